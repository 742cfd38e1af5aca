// The coin toss scene of an attended game between two computer sides on
// the game driver; its frames are left as PNGs in the build's
// "toss_frames" folder for a look.
#include "coin_toss.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scrimmage/base/frame/controls.h"
#include "frame_services.h"
#include "headless.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/toss.h"
#include "scrimmage/base/frame/timers.h"

using namespace kittest;

namespace {

std::string FramesFolder() {
  const std::string d = std::string(RIDGEBACK_TEST_BIN_DIR) + "/../toss_frames";
  std::filesystem::create_directories(d);
  return d;
}

std::vector<std::string>& Captured() {
  static std::vector<std::string> names;
  return names;
}
std::string captureName;

// A scripted F12 while a box is up: the frame on the window then.
int Capture(int scan) {
  platform::headless::Frame f;
  if (!captureName.empty() && platform::headless::lastFrame(&f)) {
    const std::string path = FramesFolder() + "/" + captureName + "-" + std::to_string(Captured().size() + 1) + ".png";
    if (platform::headless::writeFramePng(f, path.c_str())) Captured().push_back(path);
  }
  (void)scan;
  return 0;
}

class Toss : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    std::filesystem::create_directories(dir_ + "/flc");
    for (const char* p : {"gras", "snow"})
      for (const char* k : {"flip", "loop", "fall"})
        std::filesystem::copy_file(std::string(RIDGEBACK_DATA_DIR) + "/flc/" + p + k + ".flc",
                                   dir_ + "/flc/" + p + k + ".flc");
    driver_ = std::make_unique<sim::GameDriver>(frame_, presentation_);
    setUpGame();
  }
  void TearDown() override {
    SetKeyHook(nullptr);
    driver_.reset();
    KitScreen::TearDown();
  }
  void setUpGame() {
    driver_->setup.mode = sim::kModeExhibition;
    std::strcpy(driver_->setup.team[0].name, "Rockets");
    std::strcpy(driver_->setup.team[1].name, "Pioneers");
    driver_->setup.weather.windSpeed = 12;
    driver_->setup.weather.windDirection = 5;
    SetSideController(0, kControllerComputer);
    SetSideController(1, kControllerComputer);
  }
  struct Outcome {
    int32_t offence, defence, dir0, dir1;
    int16_t record;
    uint16_t presentationDraws;
    bool operator==(const Outcome& o) const {
      return offence == o.offence && defence == o.defence && dir0 == o.dir0 && dir1 == o.dir1 && record == o.record;
    }
  };
  Outcome toss(uint16_t simSeed, uint16_t presentationSeed) {
    SimulationRandom.Seed(simSeed);
    PresentationRandom.Seed(presentationSeed);
    driver_->frame.CoinToss();
    const sim::GameSituation& s = driver_->situation;
    return {s.offence, s.defence, s.Team(0).direction, s.Team(1).direction, driver_->tossRecord,
            PresentationRandom.DrawCount()};
  }
  GameFrameServices frame_;
  sim::HeadlessPresentationServices presentation_;
  std::unique_ptr<sim::GameDriver> driver_;
};

TEST_F(Toss, BetweenTwoComputerSides) {
  for (uint16_t seed : {1, 2, 5, 9}) {
    // The coin is the simulation generator's first draw.
    RandomGenerator peek;
    peek.Seed(seed);
    const int coin = peek.Random(2);
    const Outcome a = toss(seed, 100);
    // Heads is called by default: team 0 wins on heads.
    const int winner = sim::TossWinner(0, coin);
    EXPECT_EQ(a.record, sim::TossRecordFor(winner)) << seed;
    EXPECT_EQ(a.offence, 1 - a.defence);
    EXPECT_EQ(a.dir0, 1 - a.dir1);
    // The winner's computer receives; the other team's goal is the
    // simulation generator's second draw.
    const int goal = peek.Random(2);
    EXPECT_EQ(a.offence, 1 - winner) << seed;
    EXPECT_EQ(driver_->situation.Team(1 - winner).direction, goal == 1 ? 1 : 0) << seed;
    // Other answer delays, the same toss.
    const Outcome b = toss(seed, 2000);
    EXPECT_EQ(a, b) << seed;
    EXPECT_GE(a.presentationDraws, 100 + 3);
    // The second half: the team of the record chooses.
    driver_->frame.SecondHalfChoice();
    EXPECT_EQ(driver_->situation.offence, 1 - sim::SecondHalfChooser(a.record)) << "the chooser receives";
  }
}

TEST_F(Toss, EachQuestionTakesTheComputersDelay) {
  PrepareTossScreen(0);
  for (uint16_t seed : {0, 3, 8, 13, 21}) {
    PresentationRandom.Seed(seed);
    RandomGenerator peek = PresentationRandom;
    const int delay = 120 + peek.Random(120);
    const uint32_t t0 = GetTicks();
    EXPECT_EQ(TossQuestion("PIONEERS\nwins the toss", "Wind: 3 MPH N", seed & 1), 0);
    const uint32_t ticks = GetTicks() - t0;
    EXPECT_GE(ticks, (uint32_t)delay) << seed;
    EXPECT_LE(ticks, (uint32_t)delay + 3) << seed;
    EXPECT_GE(delay, 120);
    EXPECT_LE(delay, 239);
  }
}

TEST_F(Toss, TheSceneAsAFanSeesIt) {
  driver_->setup.weather.surface = 2;
  SetKeyHook(Capture);
  Captured().clear();
  // The call over the flip, the turning coin, then the winner's box.
  captureName = "toss";
  // Over the call (the computers answer after two seconds or more), then
  // over the winner's box.
  at(600, "key F12");
  at(1500, "key F12");
  at(6500, "key F12");
  at(7500, "key F12");
  SimulationRandom.Seed(4);
  PresentationRandom.Seed(60);
  driver_->frame.CoinToss();
  EXPECT_GT(TossFramesShown(), 12 + 6) << "the flip, six frames of its loop and the fall";
  EXPECT_TRUE(TossLoopRunning());
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  const std::string last = FramesFolder() + "/result.png";
  ASSERT_TRUE(platform::headless::writeFramePng(f, last.c_str()));
  // The result picture stands where the clip played.
  int coloured = 0;
  for (int y = 25; y < 25 + 240; ++y)
    for (int x = 200; x < 440; ++x) coloured += f.pixels[(size_t)y * 640 + x] != 0;
  EXPECT_GT(coloured, 230 * 230);
  EXPECT_EQ(f.pixels[(size_t)100 * 640 + 199], 0);
  EXPECT_EQ(f.pixels[(size_t)100 * 640 + 440], 0);
  EXPECT_FALSE(Captured().empty());
}

}  // namespace
