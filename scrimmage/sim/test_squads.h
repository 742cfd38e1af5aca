// Tests only: the hand-placed field with real players of both sides (the
// offence's OPLAYERs and the defence's DPLAYERs), for the steps that read
// what only those classes carry.
#pragma once

#include <memory>
#include <vector>

#include "carrier.h"
#include "field_tick.h"
#include "game_driver.h"
#include "movement.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/timers.h"
#include "shipped_game.h"

namespace sim {

// One tick of a play as the simulation's tick runs it: the blockers' counts
// cleared, both sides think
// (defence first), the carrier's checks, everybody moves (defence first),
// the ball.
inline void RunTick(GameDriver& g) {
  ClearBlockerCounts(g);
  const int order[2] = {g.situation.defence, g.situation.offence};
  for (int t : order)
    for (PLAYER* p : g.sides[t].players)
      if (p) {
        p->ReactionTick();
        p->Think();
      }
  CarrierTick(g);
  for (int t : order)
    for (PLAYER* p : g.sides[t].players)
      if (p) Move(*p);
  g.ball.Tick(g);
  ++GameTickCounter;
}

// Team 0 has the ball and attacks +y from the ball at (0, 0); the
// animation index of the shipped files is loaded.
class SquadField : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    LoadAnimSet(setup.animationSet);
    g.setup = setup;
    g.situation.ballSpot = 0;
    g.situation.ballX = 0;
    g.situation.offence = 0;
    g.situation.defence = 1;
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    for (int t = 0; t < 2; ++t) g.sides[t].onField = true;
  }
  // A running player (sequence 34) of ratings 50, speed and acceleration
  // 100, with a position code, in the play's list and his side's next slot.
  OPLAYER& AddO(int16_t x, int16_t y, uint32_t code = 128) { return place(std::make_unique<OPLAYER>(g), x, y, code); }
  DPLAYER& AddD(int16_t x, int16_t y, uint32_t code = 1024) { return place(std::make_unique<DPLAYER>(g), x, y, code); }
  void ClearSquads() {
    squads.clear();
    g.play.playerCount = 0;
    for (FieldTeam& side : g.sides)
      for (PLAYER*& p : side.players) p = nullptr;
  }
  // The snap has been made t ticks ago.
  void SnappedAgo(int t) {
    g.play.live = true;
    g.play.sinceSnap.Start(0);
    g.play.sinceSnap.start = (uint16_t)(g.play.sinceSnap.start - t);
  }

  std::vector<std::unique_ptr<PLAYER>> squads;

 private:
  template <typename T>
  T& place(std::unique_ptr<T> p, int16_t x, int16_t y, uint32_t code) {
    T& ref = *p;
    ref.x = x;
    ref.y = y;
    ref.positionCode = code;
    ref.id = (int16_t)(200 + squads.size());
    int slot = 0;
    for (PLAYER*& s : g.sides[ref.team].players) {
      if (!s) {
        s = &ref;
        break;
      }
      ++slot;
    }
    ref.formationSlot = (uint8_t)slot;
    for (uint8_t& r : ref.ratings) r = 50;
    ref.ratings[kSpeed] = 100;
    ref.ratings[kAcceleration] = 100;
    ref.startSpeed = 100;
    ref.ApplyMovementRatings(g.movement);
    ref.anim.SetSequence(34);
    EXPECT_LT(g.play.playerCount, kMaxFieldPlayers) << "a play has 22 players";
    if (g.play.playerCount < kMaxFieldPlayers) g.play.players[g.play.playerCount++] = &ref;
    squads.push_back(std::move(p));
    return ref;
  }
};

}  // namespace sim
