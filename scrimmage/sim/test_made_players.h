// Tests only: a game between two shipped clubs whose players are made one
// by one from hand-written plays, ratings 50 and speed 95, the ball on
// team 1's 30 with team 1 in possession, attacking -y.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_driver.h"
#include "scrimmage/base/field/anim.h"
#include "shipped_game.h"
#include "test_plays.h"

namespace sim {

class MadePlayers : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartGame();
    LoadAnimSet(setup.animationSet);
    g.situation.Team(0).direction = 1;
    g.situation.SetPossession(1);
    g.situation.PlaceBall(30);
    for (int t = 0; t < 2; ++t)
      for (OnFieldRecord& r : g.personnel[t].records) {
        r.id = 100;
        for (uint8_t& v : r.ratings) v = 50;
        r.ratings[kSpeed] = 95;
      }
    bound = g.routines;
  }
  // Team t's play from records, loaded into its side.
  void LoadPlay(int t, uint8_t side, std::vector<test::Record> records, uint8_t special = 0, uint8_t category = 0) {
    test::WritePlay(file(t ? "ONE.PLY" : "ZERO.PLY"), test::Payload(side, special, category, records));
    g.sides[t].play.LoadFile(t ? "ONE.PLY" : "ZERO.PLY");
  }
  template <typename P>
  P& Make(int slot) {
    auto p = std::make_unique<P>(g);
    P& ref = *p;
    ref.logic.Attach(g.sides[ref.team].play, slot);
    ref.InitFromSlot(slot);
    g.sides[ref.team].players[slot] = &ref;
    g.sides[ref.team].onField = true;
    g.play.players[g.play.playerCount++] = &ref;
    owned.push_back(std::move(p));
    return ref;
  }
  // Everybody off the field.
  void ClearField() {
    for (FieldTeam& s : g.sides) {
      for (PLAYER*& p : s.players) p = nullptr;
      s.onField = false;
    }
    g.play.playerCount = 0;
    owned.clear();
  }
  // The next case of a table: nobody on the field, the play's state and
  // the ball as a play starts, the driver's own routines, and an empty
  // defensive play for team 0.
  void Fresh() {
    ClearField();
    g.lineUp = PlaySetupState();
    g.play = PlayState();
    g.ball = BALL();
    g.routines = bound;
    LoadPlay(0, 0, {});
  }
  void TearDown() override {
    ClearField();
    ShippedGame::TearDown();
  }
  std::vector<std::unique_ptr<PLAYER>> owned;
  PlayerRoutines bound;
};

}  // namespace sim
