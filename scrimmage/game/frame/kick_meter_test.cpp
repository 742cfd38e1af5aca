// The kick meter's panel over the field, driven by scripted presses.
#include "kick_meter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scrimmage/base/frame/controls.h"
#include "frame_services.h"
#include "headless.h"
#include "kit_test_support.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/base/frame/timers.h"

using namespace kittest;

namespace {

class Meter : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    fieldBackdrop();
    driver_ = std::make_unique<sim::GameDriver>(frame_, presentation_);
    driver_->setup.mode = sim::kModeExhibition;
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
    q_.kickingTeam = 0;
    q_.kickMode = 2;
    q_.fieldGoal = true;
    q_.spotTowardGoal = 2700;
    q_.windDirection = 5;
    q_.windSpeed = 12;
    q_.attacksPlusY = true;
  }
  void TearDown() override {
    FreeKickMeter();
    driver_.reset();
    KitScreen::TearDown();
  }
  // The kicker's button held for 60 ms.
  static void press(int ms) {
    at(ms, "keydown SPACE");
    at(ms + 60, "keyup SPACE");
  }
  GameFrameServices frame_;
  sim::HeadlessPresentationServices presentation_;
  std::unique_ptr<sim::GameDriver> driver_;
  sim::KickMeterRequest q_;
};

TEST_F(Meter, TwoPressesMakeTheKick) {
  // The first press at once: power 17 and the bar's first travel; the
  // second a second later with the slider on its way left.
  press(1);
  press(1000);
  sim::KickRecord k;
  const uint32_t t0 = GetTickCount();
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterKicked);
  EXPECT_GE(GetTickCount() - t0, 1000u);
  EXPECT_GE(k.power, 17);
  EXPECT_LE(k.power, 18);
  EXPECT_EQ(k.zero, 0);
  // Left of the centre: the heading turns toward +x... or away, by the
  // formula with the slider's place.
  EXPECT_NE(k.direction, 0);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  const std::string folder = std::string(RIDGEBACK_TEST_BIN_DIR) + "/../kick_frames";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(platform::headless::writeFramePng(f, (folder + "/meter.png").c_str()));
  // The panel was drawn: the power bar's colour below its level.
  EXPECT_EQ(f.pixels[(size_t)256 * 640 + 135], 31);
}

TEST_F(Meter, ATimedKickerWhoDoesNotPress) {
  q_.kickMode = 1;
  q_.timeLimit = true;
  sim::KickRecord k;
  const uint32_t t0 = GetTicks();
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterTimedOut);
  EXPECT_GE(GetTicks() - t0, 600u);
  EXPECT_LE(GetTicks() - t0, 603u);
}

TEST_F(Meter, TheMetersKeys) {
  sim::KickRecord k;
  at(200, "key F7");
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterGameSettings);
  at(200, "key F3");
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterDetailOptions);
  // Backspace only restarts practice.
  at(200, "key BACKSPACE");
  press(400);
  press(600);
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterKicked);
  driver_->setup.mode = sim::kModePractice;
  at(200, "key BACKSPACE");
  EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterRestartPractice);
}

TEST_F(Meter, TheWindAsTheKickerSeesIt) {
  EXPECT_EQ(KickMeterWindIndex(q_), 5);
  q_.attacksPlusY = false;
  EXPECT_EQ(KickMeterWindIndex(q_), 1);
  q_.windDirection = 6;
  EXPECT_EQ(KickMeterWindIndex(q_), 2);
  EXPECT_EQ(KickMeterFrameTime(), 30);
  // Every wind index and the calm open their scenes.
  for (int d = 0; d < 8; ++d) {
    q_.windDirection = (uint8_t)d;
    q_.windSpeed = d == 7 ? 2 : 9;
    press(50);
    press(250);
    sim::KickRecord k;
    EXPECT_EQ(driver_->frame.KickMeter(q_, &k), sim::kMeterKicked) << d;
  }
}

}  // namespace
