// The replay: its transport, the control panel, and a recorded play of a
// seeded game played back with scripted keys, saved as a tape and played
// again from the tape, the frames captured.
#include "scrimmage/game/field/replay_playback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "vosk/host/ini.h"
#include "paths.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/game/field/camera_screen.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/field_presentation.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/replay_panel.h"
#include "scrimmage/game/field/replay_presentation.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/field/tape_files.h"
#include "scrimmage/game/field/test_field_look.h"
#include "scrimmage/game/frame/box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/game/frame/kit_test_support.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/game/frame/screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/box_check.h"
#include "tests/golden/golden.h"
#include "tests/shipped/shipped_folder.h"
#include "tests/temp_dir.h"
#include "vm/vm.h"

namespace {

// Each case applies one panel result and then one step, as a pass of the replay loop does. Fast
// forward from 118 of 120 reaches 120, which is past the end, so the frame becomes 119 and the
// speed 0.
TEST(ReplayTransport, JumpsAndStepsStopAtTheEnds) {
  struct Case {
    const char* why;
    // The start frame, result and tape length go in; the last two numbers are the expected frame
    // and speed after the step.
    int from, result, frames, frame, speed;
  } cases[] = {
      {"to the first frame", 60, 5, 120, 0, 0},   {"to the last frame", 60, 11, 120, 119, 0},
      {"fast backward from 1", 1, 6, 120, 0, 0},  {"backward from 0", 0, 7, 120, 0, 0},
      {"fast forward", 10, 10, 120, 12, 2},       {"fast forward to the end", 118, 10, 120, 119, 0},
      {"play", 10, 9, 120, 11, 1},                {"stop", 10, 4, 120, 10, 0},
  };
  for (const Case& c : cases) {
    Playback p;
    p.frame = c.from;
    bool paused = false;
    ASSERT_TRUE(ApplyPanelResult(p, c.result, c.frames, &paused)) << c.why;
    StepPlayback(p, c.frames, paused);
    EXPECT_EQ(p.frame, c.frame) << c.why;
    EXPECT_EQ(p.speed, c.speed) << c.why;
  }
  Playback p;
  bool paused = false;
  // 13 lies just past the last button and is not the redraw value 16, so it must be refused.
  EXPECT_FALSE(ApplyPanelResult(p, 13, 120, &paused)) << "an unknown result";
}

// The pause is released by a change of result, not by the result itself, so the same button is
// applied twice here with the pause set again in between.
TEST(ReplayTransport, ATransportButtonReleasesThePause) {
  Playback p;
  p.frame = 5;
  bool paused = true;
  ASSERT_TRUE(ApplyPanelResult(p, 8, 120, &paused));
  EXPECT_TRUE(paused) << "pause itself";
  ASSERT_TRUE(ApplyPanelResult(p, 9, 120, &paused));
  EXPECT_FALSE(paused);
  paused = true;
  ASSERT_TRUE(ApplyPanelResult(p, 9, 120, &paused));
  EXPECT_TRUE(paused) << "the same result as the pass before";
  // The speed is already 1 at this point, so it is the pause alone that holds the frame at 5.
  StepPlayback(p, 120, paused);
  EXPECT_EQ(p.frame, 5) << "paused frames stay";
}

// One frame is a tenth of a second, so frame 37 reads 3.7, and the seconds are padded to two
// places.
TEST(ReplayTransport, PacingAndTheRunningTime) {
  EXPECT_EQ(FrameTicks(false), 7);
  EXPECT_EQ(FrameTicks(true), 14);
  char text[16];
  EXPECT_STREQ(ReplayTimeText(37, text), "Time: 3.7");
  EXPECT_STREQ(ReplayTimeText(0, text), "Time: 0.0");
  EXPECT_STREQ(ReplayTimeText(199, text), "Time:19.9");
}

// A recorded play of a seeded game: the game stops once the play's clip
// has been stored, with the ring holding the play.
struct PlayStored {};
// Records a play as a shown game would, then breaks out of RunGame by throwing.
class StoppingReplay : public ReplayPresentation {
 public:
  using ReplayPresentation::ReplayPresentation;
  // The frame loop of a shown game moves the camera before every tick.
  void RecordTick() override {
    UpdateCamera();
    ReplayPresentation::RecordTick();
  }
  void StorePlayClip() override {
    // The clip is stored before the throw, so the ring is complete when the game stops. Clips of
    // 30 frames or fewer let the game run on, which gives the tests below enough tape to play.
    ReplayPresentation::StorePlayClip();
    if (TheReplayRing().frames > 30) throw PlayStored{};
  }
};

// Counts the settings screens the replay opens.
class SettingsFrame : public sim::HeadlessFrameServices {
 public:
  // These overrides only count, so the replay's keys can be tested without opening real screens.
  void RunDetailOptions() override { ++detail; }
  void RunGameSettings() override { ++settings; }
  int detail = 0, settings = 0;
};

// Gives every test a ring that already holds one recorded play. SetUp runs a seeded game
// unattended until that play has been stored, then switches it to a shown exhibition game with a
// person on side 0. TearDown detaches the game and puts back the window procedure and the shared
// screen state.
class Replay : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    InitDataDisc();
    ReleaseSharedArchive();
    golden::OpenTestScreen();
    sModule = 3;
    // Kept so that TearDown can give the window its own procedure back.
    oldProc_ = (WNDPROC)GetWindowLongPtrA(hwndApp, GWL_WNDPROC);
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)kittest::ModuleProc);
    SetFocus(hwndApp);
    WaitForMessageQueueToEmpty(0);
    // Drains keys left in the queue, which the panel could otherwise take for its own.
    while (vm_getkey()) {
    }
    ResetPointers();
    InitControls();
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
    ActiveSide = 0;
    NextModule = -1;
    ScreenGame() = ScreenGameState{};
    ResetDirtyRects();
    vm_dstptr = vm_srcptr = vm_buffptr;
    full_clip();
    ASSERT_TRUE(OpenTestField(models));
    PresentationRandom.Seed(1);
    MakeTapeFolders();
    Settings.InitializeFile("Setup.ini");
    ReadClipSetting();
    ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
    std::string error;
    ASSERT_TRUE(sim::ReadGameIn("game.in", &in, &error)) << error;
    BindReplayGame(&g);
    InitReplayRing(sim::kModeUnattended);
    field.Attach(&g);
    ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
    LoadAnimData();
    // The exception is the expected end: if the limit of 3000 is reached without a long enough
    // play, setup fails here.
    ASSERT_THROW(g.RunGame(3000), PlayStored);
    frames = TheReplayRing().frames;
    // From here the game is shown, and a person watches.
    g.setup.mode = sim::kModeExhibition;
    ShowGame(&g);
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
    ActiveSide = 0;
  }
  void TearDown() override {
    platform::headless::clearScript();
    field.Attach(nullptr);
    BindReplayGame(nullptr);
    CloseTestField();
    FreeInterfaceShapes();
    FreeDirtyRects();
    ResetPointers();
    InitControls();
    ScreenGame() = ScreenGameState{};
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)oldProc_);
    sModule = 1;
    ShippedFolder::TearDown();
  }
  // Times count from the moment of this call on the headless clock. PlayTape does not return until
  // the replay is left, so a test has to queue its whole script, including the key that leaves,
  // before calling it.
  static void at(int ms, const std::string& event) {
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + (uint64_t)ms) + " " + event);
  }
  static void key(int ms, const std::string& vk) { at(ms, "key " + vk); }
  std::string shot(const std::string& name) { return dir_ + "/" + name + ".png"; }

  // The order of these members matters: replay refers to inner, field to replay, and g to frame
  // and field, so each is built after what it uses and destroyed before it.
  sim::GameIn in;
  SettingsFrame frame;
  sim::HeadlessPresentationServices inner;
  StoppingReplay replay{inner};
  FieldPresentation field{replay};
  sim::GameDriver g{frame, field};
  ModelSet models;
  WNDPROC oldProc_ = nullptr;
  int frames = 0;
};

// The first half plays the ring straight from the recorded game and checks that the game comes
// back unchanged; the second half sends the same frames through a tape file.
TEST_F(Replay, APlayIsPlayedBackSavedAndPlayedAgainFromItsTape) {
  ASSERT_GT(frames, 30);
  EXPECT_TRUE(replay.TapeHoldsPlay());
  const int16_t ballSpot = g.situation.ballSpot;
  const std::string lastName = g.personnel[0].records[3].lastName;
  // Taken before the replay so that a single extra draw from the simulation's random numbers would
  // show up afterwards.
  const uint16_t draws = SimulationRandom.DrawCount();
  // Play, a shot, pause, to the first frame, slow motion and play, a shot,
  // leave. A frame lasts 7 ticks of 17 ms (14 slowed).
  key(200, "O");
  at(1500, "shot " + shot("replay_playing"));
  key(1600, "I");
  key(2000, "T");
  at(2400, "shot " + shot("replay_first"));
  // Virtual key 221 is the closing bracket, the key of button 12.
  key(2500, "221");
  key(2600, "O");
  at(4000, "shot " + shot("replay_slow"));
  key(4100, "ESCAPE");
  const uint32_t start = GetTickCount();
  EXPECT_EQ(PlayTape(), 0);
  const uint32_t took = GetTickCount() - start;
  // Escape comes at 4100 ms, so the replay cannot end sooner. The upper bound leaves room for the
  // last slowed frame, 14 x 17 = 238 ms.
  EXPECT_GE(took, 4100u);
  EXPECT_LT(took, 4600u);
  const Playback& p = CurrentPlayback();
  EXPECT_TRUE(TheReplayPanel().slow);
  // Slowed from frame 0 for 1.5 s: 1500 / (14 x 17) frames after the one
  // the pass that read the key steps at once.
  EXPECT_GE(p.frame, 6);
  // 1500 / 238 is about 6.3, and the immediate step makes it about 7; the range allows one frame
  // either way for the phase of the clock.
  EXPECT_LE(p.frame, 8);
  for (const char* name : {"replay_playing", "replay_first", "replay_slow"})
    EXPECT_TRUE(std::filesystem::exists(shot(name))) << name;
  EXPECT_TRUE(golden::CapturedFrameMatches("replay_panel_first", shot("replay_first")));
  // The game is given back as it was.
  EXPECT_EQ(TheReplayRing().playing, 0);
  EXPECT_FALSE(ScreenGame().replayShowing);
  EXPECT_EQ(g.situation.ballSpot, ballSpot);
  EXPECT_EQ(g.personnel[0].records[3].lastName, lastName);
  EXPECT_EQ(SimulationRandom.DrawCount(), draws) << "the replay's players draw nothing of the game's";
  EXPECT_EQ(TheReplayRing().frames, frames);

  // Saved as a tape, loaded back and played from the last frame backward.
  ASSERT_EQ(SaveTape(1, kTapeFolderUser, "The play"), kTapeSaved);
  // Starting a recording empties the ring, so the frames found after LoadTape must have come from
  // the file.
  StartTapeRecording();
  ASSERT_EQ(TheReplayRing().frames, 0);
  ASSERT_EQ(LoadTape(1, kTapeFolderUser), frames);
  // Virtual key 219 is the opening bracket, button 11, which jumps to the last frame; U then plays
  // backward from there.
  key(200, "219");
  key(400, "U");
  at(900, "shot " + shot("tape_backward"));
  key(1000, "ESCAPE");
  EXPECT_EQ(PlayTape(), 0);
  // Leaving does not go through ApplyPanelResult, so the speed of the last transport button is
  // still there to check.
  EXPECT_EQ(CurrentPlayback().speed, -1);
  EXPECT_LT(CurrentPlayback().frame, frames - 1);
  // About 600 ms of backward play at 7 x 17 = 119 ms a frame is 5 steps, plus the immediate one,
  // so the frame ends near frames - 7.
  EXPECT_GT(CurrentPlayback().frame, frames - 8);
  EXPECT_TRUE(golden::CapturedFrameMatches("replay_tape_backward", shot("tape_backward")));
}

// Fast forward runs for some 500 ms, roughly 5 steps of 2 frames. That stays short of the end of a
// tape of more than 30 frames, where the speed would drop to 0.
TEST_F(Replay, PauseThenFastForwardReleasesThePause) {
  key(200, "I");
  at(600, "shot " + shot("paused"));
  key(700, "P");
  key(1200, "ESCAPE");
  PlayTape();
  EXPECT_FALSE(TheReplayPanel().paused);
  EXPECT_EQ(CurrentPlayback().speed, 2);
}

// The panel's buttons clicked with the mouse, by whoever watches: play,
// pause (the frame then stays), and leave.
TEST_F(Replay, ThePanelTakesTheMouse) {
  struct Case {
    // The two numbers are the controllers of side 0 and side 1. ActiveSide stays 0 in both cases,
    // so the second one has a computer on the side whose pointer is used.
    const char* who;
    int first, second;
  };
  const Case cases[] = {{"a person at the keyboard", kControllerKeyboard1, kControllerComputer},
                        {"the computer on both sides", kControllerComputer, kControllerComputer}};
  // The camera screen under the panel, as the module connects it.
  ConnectReplayScreens();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    SetSideController(0, c.first);
    SetSideController(1, c.second);
    // Play (button 9), pause (8), then leave (1); Escape only ends a run
    // whose clicks went nowhere.
    at(300, "move 407 457");
    at(350, "click 407 457");
    at(900, "move 372 457");
    at(950, "click 372 457");
    // Two frames (7 ticks of 17 ms each) after the click, whatever the tick
    // clock's phase: the pause has been taken by then.
    at(1250, "shot " + shot("mouse-paused"));
    at(1600, "shot " + shot("mouse-still"));
    at(1700, "move 127 457");
    at(1750, "click 127 457");
    at(4000, "key ESCAPE");
    const uint32_t start = GetTickCount();
    PlayTape();
    EXPECT_LT(GetTickCount() - start, 3000u) << "left by its button";
    // Closing the panel does not clear the pause, so it can still be read after the replay has
    // returned.
    EXPECT_TRUE(TheReplayPanel().paused);
    // The pause holds the frame but keeps the speed that play had set.
    EXPECT_EQ(CurrentPlayback().speed, 1) << "played";
    EXPECT_GT(CurrentPlayback().frame, 0);
    // The shots are 350 ms apart, nearly three frames of normal play, and the running time is
    // drawn in them, so a pause that failed would change the picture.
    EXPECT_EQ(ridgeback::test::readFile(shot("mouse-paused")), ridgeback::test::readFile(shot("mouse-still")))
        << "paused, the frame stays";
    // Drops the Escape still waiting at 4000 ms, which would otherwise land in the next case.
    platform::headless::clearScript();
  }
  // The connected screens are global, so they are emptied again for the tests that follow.
  SetReplayCameraScreen(ReplayCameraScreen());
  SetReplayTapeDialog(nullptr);
}

int cameraAnswer = 0;
int cameraFrames = 0;
// Gives its answer once and then falls back to 0, so one assignment stands for one action in the
// camera screen however many passes follow.
int CameraFrame() {
  ++cameraFrames;
  const int a = cameraAnswer;
  cameraAnswer = 0;
  return a;
}

// Walks through the states of steering with the panel alone, without the replay loop: switched on
// by key, controls handed over, handed back, and finally steering ended by the camera screen.
TEST_F(Replay, SteeringHandsTheControlsToTheCameraScreenAndBack) {
  ReplayCameraScreen screen;
  // Open and close stay null, which the panel accepts and skips.
  screen.frame = CameraFrame;
  SetReplayCameraScreen(screen);
  OpenReplayPanel();
  ReplayPanel& panel = TheReplayPanel();
  // Runs passes for the given time and keeps the last result that was not 0, since a button is
  // reported in a single pass and the passes after it return 0.
  auto pass = [&](int ms) {
    const uint32_t until = GetTickCount() + (uint32_t)ms;
    int r = 0;
    while (GetTickCount() < until) {
      PumpScreenMessages();
      const int got = ReadReplayPanel();
      if (got) r = got;
      SleepUntil(GetTickCount() + 17);
    }
    return r;
  };
  // F9 reaches button 4 because opening the panel centred the pointer on the play button, and the
  // key is lent to that button while the pointer is over the panel.
  key(50, "F9");
  EXPECT_EQ(pass(200), 4);
  EXPECT_TRUE(panel.steering);
  EXPECT_FALSE(panel.cameraHasInput);
  // Held for 70 ms, which spans several passes; the first of them sees the direction as new and
  // hands the controls over.
  at(50, "keydown DOWN");
  at(120, "keyup DOWN");
  pass(200);
  EXPECT_TRUE(panel.cameraHasInput) << "down hands the controls over";
  // Answer 2 takes the controls back but leaves steering on, unlike answer 4 below.
  cameraAnswer = 2;
  EXPECT_EQ(pass(100), kPanelRedraw);
  EXPECT_FALSE(panel.cameraHasInput) << "back to the panel";
  EXPECT_TRUE(panel.steering);
  cameraAnswer = 4;
  EXPECT_EQ(pass(100), kPanelRedraw);
  EXPECT_FALSE(panel.steering) << "the camera screen left";
  EXPECT_GT(cameraFrames, 0);
  CloseReplayPanel();
  SetReplayCameraScreen(ReplayCameraScreen());
}

// Checks the shipped files against what the panel code relies on: 13 entries in both, and lit
// cells that exactly cover their buttons.
TEST_F(Replay, ThePanelsArtHasItsCells) {
  ShapeTable* shapes = LoadShapes("vcr.shp");
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->count(), 13);
  BoxLayout* box = LoadBox("vcr");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 13);
  // Every button lies inside the panel and has a lit face of its size.
  const BoxRegion& panel = box->regions[0];
  // Button positions are relative to the panel, so they are compared with its width and height and
  // not with screen coordinates.
  for (int i = 1; i <= 12; ++i) {
    const BoxRegion& r = box->regions[(size_t)i];
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, panel.width) << i;
    EXPECT_LE(r.y + r.height, panel.height) << i;
    EXPECT_EQ(shapes->cell(i)->width, r.width) << i;
    EXPECT_EQ(shapes->cell(i)->height, r.height) << i;
  }
  EXPECT_EQ(shapes->cell(0)->width, panel.width);
  EXPECT_LE(panel.y + panel.height, 480);
  FreeBox(box);
  FreeShapes(shapes);
}

}  // namespace

namespace {

// -1 means the dialog has not run. The value has to be caught inside the dialog, because PlayTape
// restores the game's look before it returns.
int uniformDuringReplay = -1;
int LoadOtherTape() {
  // Returning the frame count tells the replay that a tape was loaded, which sets off the later
  // restoring.
  const int n = LoadTape(2, kTapeFolderUser);
  uniformDuringReplay = CurrentFieldLook().team[1].uniform[0][0];
  return n;
}

// A tape with a different uniform is saved, the game's own is put back, and the tape is then
// loaded from within a replay of the game.
TEST_F(Replay, AnotherGamesTapeShowsItsUniformsAndTheGamesOwnComeBack) {
  FieldLook& look = CurrentFieldLook();
  const uint8_t own = look.team[1].uniform[0][0];
  look.team[1].uniform[0][0] = 7;
  StartTapeRecording();
  for (int i = 0; i < 5; ++i) RecordFrame();
  ASSERT_EQ(SaveTape(2, kTapeFolderUser, "Another game"), kTapeSaved);
  look.team[1].uniform[0][0] = own;
  ASSERT_EQ(LoadTape(1, kTapeFolderUser), 0) << "no such tape";
  // The ring holds this game's frames again.
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, nullptr));
  StartTapeRecording();
  for (int i = 0; i < 9; ++i) RecordFrame();
  g.setup.mode = sim::kModeExhibition;
  SetReplayTapeDialog(LoadOtherTape);
  // W is the key of button 2, which opens the tape dialog.
  key(200, "W");
  key(600, "ESCAPE");
  PlayTape();
  SetReplayTapeDialog(nullptr);
  EXPECT_EQ(uniformDuringReplay, 7) << "the tape's uniforms while it plays";
  EXPECT_EQ(look.team[1].uniform[0][0], own) << "the game's own afterwards";
  // The ring held 9 frames before the dialog, so 5 shows that the look is restored but the frames
  // are not.
  EXPECT_EQ(TheReplayRing().frames, 5) << "the ring keeps the loaded tape";
}

TEST_F(Replay, ThePlayersNamedInThePlayText) {
  const char* name = (const char*)TheReplayRing().header + clip::kNames;
  const char* position = (const char*)TheReplayRing().header + clip::kShortNames;
  // An empty name would be found in any text and prove nothing.
  ASSERT_NE(name[0], 0);
  std::snprintf(g.summary.text, sizeof g.summary.text, "%s #12 X %s runs.", position, name);
  EXPECT_TRUE(PlayerNamedInPlayText(0, 0));
  // The same name without the position before it, so one of the two texts is missing and the
  // player must not match.
  std::snprintf(g.summary.text, sizeof g.summary.text, "%s runs.", name);
  EXPECT_FALSE(PlayerNamedInPlayText(0, 0)) << "both texts";
  EXPECT_FALSE(PlayerNamedInPlayText(2, 0));
  EXPECT_FALSE(PlayerNamedInPlayText(0, 11));
}

}  // namespace

namespace {

// The panel is closed and reopened around the first settings screen, so F7 and Escape also prove
// that the replay carries on afterwards.
TEST_F(Replay, TheSettingsScreensOpenOverTheReplay) {
  key(200, "F3");
  key(400, "F7");
  key(600, "ESCAPE");
  PlayTape();
  EXPECT_EQ(frame.detail, 1);
  EXPECT_EQ(frame.settings, 1);
  EXPECT_FALSE(ScreenGame().replayShowing);
}

// Compares the first 25 bytes of each frame before and after a steered replay, to show that the
// frames played over change and later ones do not.
TEST_F(Replay, ASteeredCameraIsRecordedOverTheTape) {
  ReplayRing& ring = TheReplayRing();
  std::vector<std::string> before;
  for (int i = 0; i < ring.frames; ++i)
    before.emplace_back((const char*)ring.stream.base() + RingSlot(i) * kReplayFrameBytes, 25);
  // Another camera than the one the play was filmed with.
  CameraSettings& s = TheFieldCamera().settings;
  // With the camera of the recording the rewritten bytes could come out the same, so the settings
  // are changed first.
  s.mode = kCameraBroadcast;
  s.broadcastView = 6;
  key(100, "F9");
  // Steering alone records nothing; the camera is written while playing forward at speed 1.
  key(300, "O");
  key(1000, "ESCAPE");
  PlayTape();
  const int reached = CurrentPlayback().frame;
  ASSERT_GT(reached, 3);
  int changed = 0;
  for (int i = 0; i < ring.frames; ++i) {
    const std::string now((const char*)ring.stream.base() + RingSlot(i) * kReplayFrameBytes, 25);
    if (now != before[(size_t)i]) {
      ++changed;
      // The replay steps once more as it leaves, so the frame reached is one past the last one
      // drawn and recorded.
      EXPECT_LE(i, reached) << "only the frames played over";
    }
  }
  // Frames 0 to reached - 1 were written over; the bound lets one of them come out with the same
  // bytes.
  EXPECT_GE(changed, reached - 1);
}

}  // namespace

namespace {

// A person watching: the end of play's question answered with "Replay".
class WatchingFrame : public SettingsFrame {
 public:
  // The first choice, 0, asks for the replay. Other questions get their default, or 0 when there
  // are no choices, so the game goes on.
  int AskChoice(const char* title, const char* const*, int count, int defaultAnswer, int16_t) override {
    if (title && std::string(title) == "Instant Replay") {
      ++asked;
      return 0;
    }
    return count > 0 ? defaultAnswer : 0;
  }
  int asked = 0;
};

struct Replayed {};
// Stands between the game and the replay to note the ring's length, leave the replay by itself and
// then end the game.
class CountingReplay : public ReplayPresentation {
 public:
  using ReplayPresentation::ReplayPresentation;
  void RecordTick() override {
    UpdateCamera();
    ReplayPresentation::RecordTick();
  }
  void PlayTape() override {
    framesBefore = TheReplayRing().frames;
    // Queued before the call below, which does not return until the replay is left.
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 300) + " key ESCAPE");
    ReplayPresentation::PlayTape();
    // Thrown once the replay has finished, so the checks after the game see the state it gave
    // back.
    throw Replayed{};
  }
  int framesBefore = 0;
};

// Uses its own driver and services in place of the fixture's, so that the end of the play asks its
// question and the answer leads into PlayTape.
TEST_F(Replay, TheEndOfAShownPlayOffersTheInstantReplay) {
  WatchingFrame watching;
  sim::HeadlessPresentationServices quiet;
  CountingReplay counting{quiet};
  FieldPresentation shown{counting};
  sim::GameDriver d{watching, shown};
  BindReplayGame(&d);
  shown.Attach(&d);
  std::string error;
  ASSERT_TRUE(d.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  d.setup.mode = sim::kModeExhibition;
  d.setup.gameOptions |= sim::kOptionSummaryBox;  // the play's box, and the question after it
  ShowGame(&d);
  // Both sides the computer's: the game plays on by itself.
  SetSideController(0, kControllerComputer);
  try {
    const sim::GameDriver::GameEnd e = d.RunGame(3000);
    // A normal return means that the game ended or ran out of its limit without a replay.
    ADD_FAILURE() << "no replay: next module " << e.nextModule << " after " << e.ticks << " ticks";
  } catch (const Replayed&) {
  }
  EXPECT_EQ(watching.asked, 1);
  EXPECT_GT(counting.framesBefore, 4) << "the play and its lead-in";
  EXPECT_FALSE(ScreenGame().replayShowing);
  // The driver and presentation are local, so they are detached before they go out of scope, and
  // the fixture's game is bound again for TearDown.
  shown.Attach(nullptr);
  ShowGame(nullptr);
  BindReplayGame(&g);
}

}  // namespace
