// The kit's boxes, choice and banners on the game driver's frame seam.
#include "frame_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "overlays.h"
#include "pointer.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"

using namespace kittest;

namespace {

class Seam : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    fieldBackdrop();
    driver_ = std::make_unique<sim::GameDriver>(frame_, presentation_);
    driver_->setup.mode = sim::kModeExhibition;
  }
  void TearDown() override {
    driver_.reset();
    KitScreen::TearDown();
  }

  GameFrameServices frame_;
  sim::HeadlessPresentationServices presentation_;
  std::unique_ptr<sim::GameDriver> driver_;
};

}  // namespace

TEST_F(Seam, TheDriversFrameIsTheKits) {
  EXPECT_EQ(ScreenGame().driver, driver_.get());
  sim::FrameServices& frame = driver_->frame;
  // The banner the simulation asks for: drawn, and the referee's wave.
  const std::vector<int16_t> mixed = soundOf([&] { frame.ShowPlayBanner(kBannerKickBlocked); });
  EXPECT_FALSE(asBackdrop());
  double energy = 0;
  for (int16_t v : mixed) energy += (double)v * v;
  EXPECT_GT(energy / (double)(mixed.size() + 1), 1e5);  // the referee spoke
  // A choice box answered by a computer side: its default.
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  ArmAutoAnswer(30, -1);
  const char* choices[] = {"Accept", "Decline"};
  EXPECT_EQ(frame.AskChoice("Holding, offense: accept the penalty?", choices, 2, 1, 0), 1);
  EXPECT_TRUE(asBackdrop());
  // The boxes.
  const int bottom = frame.DrawMessageBox(nullptr, "Touchdown!", -1, -1, 0);
  EXPECT_GT(bottom, 240);
  EXPECT_FALSE(asBackdrop());
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  frame.DrawMessageBox(nullptr, "Touchdown!", -1, 200, 1);
  bool compactAtTop = false;
  for (int x = 0; x < 640; ++x) compactAtTop |= vm_buffptr[12 * 640 + x] != vm_backptr1[12 * 640 + x];
  EXPECT_TRUE(compactAtTop);
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  at(300, "key RETURN");  // the computer sides' fire releases end it at once
  frame.MessageBox("Smith is injured", -1, -1);
}

TEST_F(Seam, QuestionsOfYesOrNo) {
  sim::FrameServices& frame = driver_->frame;
  at(50, "key N");
  EXPECT_FALSE(frame.AskQuitGame());
  at(50, "key Y");
  EXPECT_TRUE(frame.AskQuitGame());
  at(50, "key Y");
  EXPECT_TRUE(frame.AskViewStatistics());
  driver_->setup.mode = sim::kModePractice;
  const uint32_t t0 = GetTickCount();
  EXPECT_FALSE(frame.AskViewStatistics());  // not asked
  EXPECT_EQ(GetTickCount(), t0);
  at(50, "key Y");
  EXPECT_TRUE(frame.AskQuitGame());
  EXPECT_TRUE(asBackdrop());
}

TEST_F(Seam, AnUnattendedGameShowsNothingAndTakesTheDefaults) {
  sim::FrameServices& frame = driver_->frame;
  driver_->setup.mode = sim::kModeUnattended;
  const uint32_t t0 = GetTickCount();
  frame.ShowPlayBanner(kBannerFumble);
  const char* choices[] = {"Accept", "Decline"};
  EXPECT_EQ(frame.AskChoice("Penalty", choices, 2, 0, 100), 0);
  EXPECT_EQ(frame.DrawMessageBox(nullptr, "x", 50, -1, 0), 50);
  frame.MessageBox("x", -1, -1);
  EXPECT_FALSE(frame.AskQuitGame());
  EXPECT_LE(GetTickCount() - t0, 2u);
  EXPECT_TRUE(asBackdrop());
  // The game's end ends the screens' loops.
  driver_->setup.mode = sim::kModeExhibition;
  driver_->setup.nextModule = 7;
  EXPECT_FALSE(frame.AskQuitGame());
  EXPECT_LE(GetTickCount() - t0, 4u);
}

// A question put to nobody in particular goes to the person when the turn
// was left with the computer's side; the other machine's side keeps it.
TEST(PromptSide, ThePersonAnswersWhenTheTurnIsTheComputers) {
  struct Case {
    int active, kind0, kind1, side;
  } cases[] = {
      {1, kControllerKeyboard1, kControllerComputer, 0}, {0, kControllerComputer, kControllerKeyboard1, 1},
      {0, kControllerKeyboard1, kControllerComputer, 0}, {1, kControllerJoystick1, kControllerKeyboard1, 1},
      {1, kControllerRemote, kControllerComputer, 1},    {1, kControllerComputer, kControllerComputer, 1},
      {1, kControllerMouse, kControllerRemote, 1},       {0, kControllerRemote, kControllerJoystick2, 0},
      {7, kControllerKeyboard1, kControllerComputer, 0},
  };
  for (const Case& c : cases) {
    InitControls();
    SetSideController(0, c.kind0);
    SetSideController(1, c.kind1);
    EXPECT_EQ(PromptSide(c.active), c.side) << c.active << " " << c.kind0 << " " << c.kind1;
  }
  InitControls();
}

// The instant replay's question after the play-calling screen left the
// turn with the computer's team, whose pointer it kept on its half of the
// screen: the person's keys choose "Replay" (Left, then Enter), on either
// side; the turn and the pointer's bounds come back afterwards.
TEST_F(Seam, APersonAnswersTheReplayQuestionWhateverTeamHadTheTurn) {
  sim::FrameServices& frame = driver_->frame;
  const char* choices[] = {"Replay", "Continue"};
  for (int person = 0; person < 2; ++person) {
    const int computer = 1 - person;
    InitControls();
    SetSideController(person, kControllerKeyboard1);
    SetSideController(computer, kControllerComputer);
    ActiveSide = (int16_t)computer;
    // Each team's pointer stays on its own panel, away from the box.
    Pointers[0].SetArea(0, 0, 640, 170);
    Pointers[1].SetArea(0, 310, 640, 170);
    std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
    at(100, "keydown LEFT");
    at(250, "keyup LEFT");
    at(500, "keydown RETURN");
    at(650, "keyup RETURN");
    EXPECT_EQ(frame.AskChoice("Instant Replay", choices, 2, 1, 120), 0) << "person at side " << person;
    EXPECT_EQ(ActiveSide, computer);
    EXPECT_EQ(Pointers[0].top, 0);
    EXPECT_EQ(Pointers[0].bottom, 169);
    EXPECT_EQ(Pointers[1].top, 310);
    EXPECT_EQ(Pointers[1].bottom, 479);
    WaitButtonRelease();
  }
}
