// Test fixture: a game between two clubs of the shipped full league, played
// by a driver over the headless services, in a working folder of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_driver.h"
#include "headless_services.h"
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

  GameSetup setup;
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
};

}  // namespace sim
