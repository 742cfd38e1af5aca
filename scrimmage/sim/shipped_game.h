// Test fixture: a game between two clubs of the shipped full league, played
// by a driver over the headless services, in a working folder of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_driver.h"
#include "headless_services.h"
#include "play_calling.h"
#include "shipped_folder.h"

namespace sim {

class ShippedGame : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    for (int t = 0; t < 2; ++t) {
      std::strcpy(setup.team[t].leagueName, "ROSTA97");
      setup.team[t].teamId = (uint8_t)(t + 1);
    }
  }
  void StartGame() {
    std::string error;
    ASSERT_TRUE(g.StartGame(setup, &error)) << error;
  }
  // Both teams' calls from their play lists (`choose` (team, computer call)
  // may give another), applied with their personnel, the defence's read of
  // the offence, and the ratings the players take into the play, as the
  // play call does once the personnel is set.
  template <class Choose>
  void ApplyBothCalls(Choose choose) {
    for (int t = 0; t < 2; ++t) {
      const int code = choose(t, ComputerChoice(g, t));
      g.calls[t].computerCall = (int16_t)code;
      ASSERT_TRUE(ApplyCall(g, t, code, true));
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    for (int t = 0; t < 2; ++t) g.rosters[t].ApplyEnergyToPlayers();
  }
  void ApplyBothCalls() {
    ApplyBothCalls([](int, int code) { return code; });
  }

  GameSetup setup;
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
};

}  // namespace sim
