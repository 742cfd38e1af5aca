// Tests only: a driver over the headless services with bare players placed
// by hand. Team 0 has the ball and attacks +y from the ball at (0, 0).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_driver.h"
#include "headless_services.h"
#include "test_players.h"

namespace sim {

// The ball at the centre spot, team 0 on offence attacking +y, both sides
// on the field: where a hand-placed test field starts.
inline void StartHandPlacedField(GameDriver& g) {
  g.situation.ballSpot = 0;
  g.situation.ballX = 0;
  g.situation.offence = 0;
  g.situation.defence = 1;
  g.situation.Team(0).direction = 1;
  g.situation.Team(1).direction = 0;
  for (int t = 0; t < 2; ++t) g.sides[t].onField = true;
}

class HandPlacedField : public ::testing::Test {
 protected:
  void SetUp() override { StartHandPlacedField(g); }
  // A running player (sequence 34) of ratings 50, speed and acceleration
  // 100, in the play's list and the next free slot of his side.
  PLAYER& Add(int team, int16_t x, int16_t y) {
    auto p = std::make_unique<BarePlayer>();
    p->team = team;
    p->offence = team == 0;
    p->fieldTeam = &g.sides[team];
    p->sideFlags = team == 0 ? 0 : kSideAttacksMinusY;
    p->x = x;
    p->y = y;
    p->id = (int16_t)(100 + owned.size());
    p->formationSlot = (uint8_t)owned.size();
    for (uint8_t& r : p->ratings) r = 50;
    p->ratings[kSpeed] = 100;
    p->ratings[kAcceleration] = 100;
    p->startSpeed = 100;
    p->ApplyMovementRatings(g.movement);
    p->anim.sequence = 34;
    PLAYER& ref = *p;
    for (PLAYER*& slot : g.sides[team].players)
      if (!slot) {
        slot = &ref;
        break;
      }
    g.play.players[g.play.playerCount++] = &ref;
    owned.push_back(std::move(p));
    return ref;
  }
  // Takes everybody off the field.
  void Clear() {
    owned.clear();
    g.play.playerCount = 0;
    for (FieldTeam& s : g.sides)
      for (PLAYER*& p : s.players) p = nullptr;
  }

  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
  std::vector<std::unique_ptr<BarePlayer>> owned;
};

}  // namespace sim
