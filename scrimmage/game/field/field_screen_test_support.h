// Tests only: a game between two shipped clubs at the line of scrimmage,
// drawn through the field presentation on the test screen, with the
// module's handling of keys and the mouse and a pointer that follows the
// script's moves exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/field_presentation.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/precipitation.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/test_field_look.h"
#include "scrimmage/game/frame/box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/game/frame/key_commands.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/game/frame/screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/play_calling.h"
#include "scrimmage/sim/play_end.h"
#include "scrimmage/sim/play_setup.h"
#include "scrimmage/sim/plan.h"
#include "tests/golden/golden.h"
#include "tests/shipped/shipped_folder.h"
#include "vm/vm.h"
#include "win.h"

#include "scrimmage/game/field/camera_screen.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/frame/kit_test_support.h"

namespace fieldtest {

using namespace sim;

// Fixture for tests that run the camera screen over a real game. SetUp prepares the screen, the
// input and the field; a test then calls StartAtTheLine, opens the camera screen, scripts events
// with at and runs frames. Much of the state is shared by the whole program, so TearDown has to
// undo it for the next test.
class FieldScreenTest : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    InitDataDisc();
    ReleaseSharedArchive();
    golden::OpenTestScreen();
    sModule = 3;
    // The old window procedure is kept so that TearDown can put it back.
    oldProc_ = (WNDPROC)GetWindowLongPtrA(hwndApp, GWL_WNDPROC);
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)kittest::ModuleProc);
    SetFocus(hwndApp);
    WaitForMessageQueueToEmpty(0);
    // Keys left in the buffer by an earlier test would otherwise be read by this one's first
    // frame.
    while (vm_getkey()) {
    }
    for (int t = 0; t < 2; ++t) {
      std::strcpy(setup.team[t].leagueName, "ROSTA97");
      setup.team[t].teamId = (uint8_t)(t + 1);
    }
    setup.mode = kModeExhibition;
    ASSERT_TRUE(OpenTestField(models));
    field.Attach(&g);
    SetPrecipitationMotion(1);
    // Seeded after Attach, so random numbers drawn while attaching do not shift the sequence that
    // the frames use.
    PresentationRandom.Seed(1);
    std::memset(vm_buffptr, 0, 640 * 480);
    vm_dstptr = vm_srcptr = vm_buffptr;
    full_clip();
    vm_clip = 1;
    ResetPointers();
    InitControls();
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
    ActiveSide = 0;
    CurrentRegion = CurrentRegionState{};
    ResetDirtyRects();
    mouse_button1 = mouse_button2 = 0;
    LoadRequesterArt(kGadgetSetField);
  }
  void TearDown() override {
    if (CameraScreenIsOpen()) CloseCameraScreen(false);
    SetAnyDeviceMode(false);
    // A key that the script left down would still count as held in the next test. Each gets a
    // key-up message, and the queue is emptied before the script is cleared.
    for (int vk = 1; vk < 256; ++vk)
      if (GetAsyncKeyState(vk)) PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    WaitForMessageQueueToEmpty(0);
    platform::headless::clearScript();
    UnloadRequesterArt();
    FreeInterfaceShapes();
    FreeDirtyRects();
    ResetPointers();
    InitControls();
    // The game is a member of this fixture and dies after TearDown, so the screen, the replay and
    // the presentation must drop their pointers to it first.
    ShowGame(nullptr);
    BindReplayGame(nullptr);
    field.Attach(nullptr);
    CloseTestField();
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)oldProc_);
    sModule = 1;
    ShippedFolder::TearDown();
  }
  // A game at the line: team 1 has the ball on its 25, attacking -y.
  void StartAtTheLine() {
    std::string error;
    // A failed ASSERT leaves this function but not the test that called it; the test runs on
    // unless it checks for a fatal failure.
    ASSERT_TRUE(g.StartGame(setup, &error)) << error;
    LoadAnimSet(setup.animationSet);
    LoadAnimData();
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
    // Seeded once the game has started and before the computer picks its plays, so both teams'
    // calls come out the same on each run.
    SimulationRandom.Seed(11);
    g.situation.SetPossession(1);
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    g.situation.playKind = kPlayScrimmage;
    g.situation.PlaceBall(25);
    g.call.listType = kListDown;
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, g.call.listType);
    for (int t = 0; t < 2; ++t) {
      const int code = ComputerChoice(g, t);
      g.calls[t].computerCall = (int16_t)code;
      ASSERT_TRUE(ApplyCall(g, t, code, true));
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    SetupPlay(g);
    ShowGame(&g);
    BindReplayGame(&g);
    settings().mode = kCameraBroadcast;
    settings().broadcastView = 6;
    ResetStaticCamera();
  }
  static void at(int ms, const std::string& event) {
    // Script times are absolute: at clock 5000, an event 200 ms ahead is written with the time
    // 5200.
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + (uint64_t)ms) + " " + event);
  }
  // The pointer and the mouse at the middle of the screen, so that the
  // script's moves put the pointer where they go.
  static void syncPointer() {
    for (ScreenPointer& p : Pointers) {
      p.MoveTo(320, 240);
      p.mouseSeen = false;
    }
    mouse_x = 320, mouse_y = 240;
  }
  void open(bool pointersShown) {
    OpenCameraScreen(pointersShown);
    // Done after opening, so that whatever the opening did to the pointers is overridden.
    syncPointer();
  }
  CameraSettings& settings() { return TheFieldCamera().settings; }
  CameraAdjustment& adjust() { return CameraScreenAdjustment(); }
  // Frames until one answers, at most n.
  int frames(bool replay, int n) {
    for (int i = 0; i < n; ++i) {
      // Under the replay its panel polls the controls first.
      if (replay) ReadSideInputs();
      // An answer other than 0 ends the loop at once, without the wait; 0 after n frames means
      // that none answered. Messages are pumped after the wait of about 10 ms, so input that fell
      // due meanwhile reaches the next frame.
      const int a = replay ? ReplayCameraScreenFrame() : CameraScreenFrame();
      if (a) return a;
      SleepUntil(GetTickCount() + 10);
      PumpScreenMessages();
    }
    return 0;
  }
  // The centre of a region of the camera screen.
  void centre(int region, int* x, int* y) {
    // Selecting a region fills the shared CurrentRegion, which stays on that region afterwards. A
    // region at x 100 with width 51 gives 125.
    BoxSelectRegion(CameraScreenLayout(), region);
    *x = CurrentRegion.x + CurrentRegion.width / 2;
    *y = CurrentRegion.y + CurrentRegion.height / 2;
  }
  ::testing::AssertionResult Matches(const char* name) {
    RGBQUAD pal[256];
    const uint8_t* p = FieldPalette();
    for (int i = 0; i < 256; ++i)
      pal[i] = {static_cast<BYTE>(p[3 * i + 2] * 255 / 63), static_cast<BYTE>(p[3 * i + 1] * 255 / 63),
                static_cast<BYTE>(p[3 * i] * 255 / 63), 0};
    // Compares vm_buffptr, where SetUp pointed the drawing, so a test can match a frame without
    // reading back the window.
    return golden::MatchesGolden(name, 640, 480, vm_buffptr, pal);
  }

  GameSetup setup;
  HeadlessFrameServices frame;
  // The order of these three members matters: inner is built before the field that wraps it, and
  // the field before the game that is given it. They are destroyed in reverse.
  HeadlessPresentationServices inner;
  FieldPresentation field{inner};
  GameDriver g{frame, field};
  ModelSet models;
  WNDPROC oldProc_ = nullptr;
};

}  // namespace fieldtest
