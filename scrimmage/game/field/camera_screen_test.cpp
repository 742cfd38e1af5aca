// The camera screen over the field of a real game between two shipped
// clubs: the pads' arithmetic, the pop-up lists, the player list and the
// view slots worked with scripted keys and clicks, and its loop.
#include "scrimmage/game/field/camera_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "scrimmage/game/field/field_screen_test_support.h"
#include "scrimmage/game/field/replay_panel.h"
#include "scrimmage/game/field/replay_playback.h"
#include "scrimmage/game/frame/key_commands.h"

namespace {

using namespace fieldtest;

// Holds no members of its own; settings(), adjust(), open(), at(), frames() and the game g come
// from the support header. Input is scripted with at() before the frames or the blocking call that
// will consume it, so a script placed after such a call comes too late.
class CameraScreen : public FieldScreenTest {};

TEST_F(CameraScreen, ThePadsTheModeLeavesOn) {
  struct Row {
    int mode, target;
    uint8_t move, zoom, height, turn;
    bool slots;
  };
  // The target counts as much as the mode. Target 6 takes the slot button away under Track and
  // Static but not under Broadcast, and target 0 of the target areas turns off all four pads while
  // target 4 leaves three on.
  const Row rows[] = {
      {kCameraFree, 0, kPadAll, kPadAll, kPadAll, kPadAll, true},
      {kCameraTrack, 0, kPadOff, kPadAll, kPadAll, kPadLeftRight, true},
      {kCameraTrack, 6, kPadOff, kPadAll, kPadAll, kPadLeftRight, false},
      {kCameraStatic, 1, kPadAll, kPadAll, kPadAll, kPadLeftRight, true},
      {kCameraStatic, 6, kPadAll, kPadAll, kPadAll, kPadLeftRight, false},
      {kCameraBroadcast, 6, kPadOff, kPadOff, kPadOff, kPadOff, true},
      {kCameraTargetArea, 4, kPadOff, kPadAll, kPadAll, kPadLeftRight, true},
      {kCameraTargetArea, 0, kPadOff, kPadOff, kPadOff, kPadOff, true},
  };
  for (const Row& r : rows) {
    CameraSettings s;
    s.mode = r.mode;
    // The target goes into all three fields because the mode decides which one is read; a row then
    // needs no knowledge of where its mode keeps the target.
    s.trackTarget = s.broadcastView = s.targetArea = (uint8_t)r.target;
    const CameraPads p = CameraPadsFor(s);
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " target " + std::to_string(r.target));
    EXPECT_EQ(p.mask[0], r.move);
    EXPECT_EQ(p.mask[1], r.zoom);
    EXPECT_EQ(p.mask[2], r.height);
    EXPECT_EQ(p.mask[3], r.turn);
    EXPECT_EQ(p.slotButton, r.slots);
  }
}

// Works on the free camera with heading 0, so that a forward push shows up in freeY and the step
// can be read from that one number.
TEST_F(CameraScreen, AHeldPadAcceleratesAndItsMoveStepStopsAt120) {
  FieldCamera& cam = TheFieldCamera();
  settings().mode = kCameraFree;
  settings().records[0].heading = 0;
  settings().state.freeX = settings().state.freeY = 0;
  adjust() = CameraAdjustment();
  adjust().pad = kCamsMovePad;
  adjust().dy = -1;  // forward
  // The values fit v + v / 8 + 1 in whole numbers: up to 7 the division gives 0 and v grows by 1,
  // 8 gives 8 + 1 + 1 = 10, and 16 gives 16 + 2 + 1 = 19.
  const int32_t wanted[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 19};
  for (int32_t w : wanted) {
    AdjustCameraSettings(cam);
    EXPECT_EQ(adjust().v, w);
  }
  // Up to 242 the step is v / 2; from there on 120, whatever v grows to.
  while (adjust().v < 242) AdjustCameraSettings(cam);
  // Two steps in a row are compared while v still grows between them; equal moves show that the
  // step is capped and not the growth. The move is nine times the step, 9 x 120 = 1080.
  int32_t before = settings().state.freeY;
  AdjustCameraSettings(cam);
  const int32_t step = settings().state.freeY - before;
  before = settings().state.freeY;
  AdjustCameraSettings(cam);
  EXPECT_EQ(settings().state.freeY - before, step);
  EXPECT_EQ(std::abs(step), 9 * 120);
  // The growth has its cap, the free camera its bounds.
  for (int i = 0; i < 200; ++i) AdjustCameraSettings(cam);
  // At 1080 a step the bound of 20000 is less than 19 steps away, so 200 steps reach it with room
  // to spare.
  EXPECT_EQ(adjust().v, 20000);
  EXPECT_EQ(std::abs(settings().state.freeY), 20000);
  // Let go: the step starts again from nothing.
  adjust().dy = 0;
  AdjustCameraSettings(cam);
  EXPECT_EQ(adjust().v, 0);
}

TEST_F(CameraScreen, TheZoomStopsAtItsLimits) {
  FieldCamera& cam = TheFieldCamera();
  struct Row {
    int mode, dy;
    int16_t start;
    int16_t limit;
  };
  // Up zooms in: the static zoom falls, the focal length grows.
  const Row rows[] = {{kCameraStatic, 1, 100, 320}, {kCameraStatic, -1, 100, 16},
                      {kCameraTrack, -1, 1000, 16384}, {kCameraTrack, 1, 1000, 512}};
  // The static camera zooms through state.zoom and the tracking camera through its record's focal.
  // Both get the start value, and the mode picks which one is read back.
  for (const Row& r : rows) {
    settings().mode = r.mode;
    settings().state.zoom = r.start;
    settings().records[kCameraTrack].focal = r.start;
    // A fresh adjustment for each row, or the step grown in the row before would carry over into
    // this one.
    adjust() = CameraAdjustment();
    adjust().pad = kCamsZoomPad;
    adjust().dy = r.dy;
    // Far more steps than the range needs, so that the test depends on the limit alone and not on
    // how fast the zoom moves.
    for (int i = 0; i < 3000; ++i) AdjustCameraSettings(cam);
    const int16_t got = r.mode == kCameraStatic ? settings().state.zoom : settings().records[kCameraTrack].focal;
    EXPECT_EQ(got, r.limit) << "mode " << r.mode << " dy " << r.dy;
  }
}

TEST_F(CameraScreen, HeightTurnAndDistanceKeepTheirBounds) {
  FieldCamera& cam = TheFieldCamera();
  settings().mode = kCameraTargetArea;
  settings().targetArea = 5;
  // The target areas' records follow the first three, so area 5 is records[8]. The reference stays
  // bound to the live settings and shows each change without being read again.
  CameraRecord& area = settings().records[3 + 5];
  area = {0, 3000, 2000, 1000};
  adjust() = CameraAdjustment();
  adjust().pad = kCamsHeightPad;
  // The sign runs against the value: dy -1 raises the camera to 15000 and dy 1 lowers it to 256.
  adjust().dy = -1;
  for (int i = 0; i < 500; ++i) AdjustCameraSettings(cam);
  EXPECT_EQ(area.height, 15000);
  adjust() = CameraAdjustment();
  adjust().pad = kCamsHeightPad;
  adjust().dy = 1;
  for (int i = 0; i < 500; ++i) AdjustCameraSettings(cam);
  EXPECT_EQ(area.height, 256);
  // Turning: v clamped to 256 a step, 9 x 256 a frame at most.
  adjust() = CameraAdjustment();
  adjust().pad = kCamsTurnPad;
  adjust().dx = 1;
  for (int i = 0; i < 100; ++i) AdjustCameraSettings(cam);
  // After 100 steps v is well past 256, so the next turn is the full one. The difference is cut to
  // 16 bits because the heading wraps: from 32000 a turn of 2304 lands on -31232, and -31232 -
  // 32000 wraps back to 2304.
  const int16_t h = area.heading;
  AdjustCameraSettings(cam);
  EXPECT_EQ((int16_t)(area.heading - h), 9 * 256);
  // "Active" follows the play: nothing to tune.
  settings().targetArea = 0;
  // Only the records are compared, so the rest of the settings may change. dx is still 1 from the
  // turn above and v is still large, so a record that took the adjustment would differ plainly.
  const CameraSettings before = settings();
  adjust().pad = kCamsHeightPad;
  adjust().dy = 1;
  AdjustCameraSettings(cam);
  EXPECT_EQ(std::memcmp(&before.records, &settings().records, sizeof before.records), 0);
  // The static camera's distance stays within 256-10069.
  settings().mode = kCameraStatic;
  cam.target = {0, 0, 180};
  settings().records[2] = {0, 4000, 900, 1000};
  // Places the camera from the record just written, heading 0 and distance 4000, so that the pad
  // starts from a known position around the target.
  PlaceStaticCamera();
  adjust() = CameraAdjustment();
  adjust().pad = kCamsMovePad;
  adjust().dy = 1;
  for (int i = 0; i < 400; ++i) AdjustCameraSettings(cam);
  // On the move pad dy 1 goes away from the target: the distance climbs from 4000 and stops at the
  // upper bound. The lower bound of 256 is not exercised here.
  EXPECT_EQ(settings().records[2].distance, 10069);
}

// A round trip: the record is placed as a position and measured back, and must come out as it went
// in. A change to one of the two functions has to be matched in the other.
TEST_F(CameraScreen, TheStaticCameraMeasuresBackWhereItWasPlaced) {
  FieldCamera& cam = TheFieldCamera();
  const int32_t bases[] = {0, 32768};
  const int16_t headings[] = {0, 4000, -12000, 30000};
  for (int32_t base : bases)
    for (int16_t heading : headings) {
      cam.base = base;
      cam.target = {300, -1200, 180};
      settings().records[2] = {heading, 5000, 900, 1000};
      PlaceStaticCamera();
      MeasureStaticCamera();
      // The difference is taken in 16 bits, so that headings a whole turn of 65536 apart count as
      // equal. The tolerances of 40 and 8 leave room for rounding on the way there and back.
      EXPECT_NEAR((int16_t)(settings().records[2].heading - heading), 0, 40) << base << " " << heading;
      EXPECT_NEAR(settings().records[2].distance, 5000, 8);
    }
}

TEST_F(CameraScreen, KeysCloseResetAndQueueTheSettings) {
  StartAtTheLine();
  struct Row {
    const char* key;
    int answer;
  };
  // The codes are Windows virtual keys: Esc, F9, F7, F3 and the letter A. The last has no command
  // of its own and stands for a key that leaves the screen open.
  const Row rows[] = {{"key 0x1B", kCameraClose}, {"key 0x78", kCameraClose}, {"key 0x76", kCameraGameSettings},
                      {"key 0x72", kCameraDetailOptions}, {"key 0x41", kCameraRedraw}};
  // The screen is opened and closed for each key, so that the answer to one cannot be left over
  // from another.
  for (const Row& r : rows) {
    open(false);
    at(30, r.key);
    EXPECT_EQ(frames(false, 40), r.answer) << r.key;
    CloseCameraScreen(false);
  }
  // C takes the current mode's shipped record back; D all the defaults.
  OpenCameraScreen(false);
  ASSERT_TRUE(LoadCameraDefaults());
  const CameraSettings shipped = settings();
  settings().mode = kCameraTrack;
  // Two records are spoiled on purpose. With Track as the mode, C must repair records[1] and leave
  // the 7777 in records[2]; D must then repair that one and the mode as well.
  settings().records[1].focal = 9999;
  settings().records[2].focal = 7777;
  at(30, "key 0x43");
  EXPECT_EQ(frames(false, 40), kCameraRedraw);
  EXPECT_EQ(settings().records[1].focal, shipped.records[1].focal);
  EXPECT_EQ(settings().records[2].focal, 7777);
  at(30, "key 0x44");
  EXPECT_EQ(frames(false, 40), kCameraRedraw);
  EXPECT_EQ(settings().mode, shipped.mode);
  EXPECT_EQ(settings().records[2].focal, shipped.records[2].focal);
  CloseCameraScreen(false);
}

TEST_F(CameraScreen, TheLoopLeavesOnEscapeAndQueuesTheGameSettingsOnF7) {
  StartAtTheLine();
  // The loop does not return until a key ends it, so the key has to be scheduled first.
  at(200, "key 0x1B");
  EXPECT_EQ(RunCameraScreenLoop(&g), kCameraClose);
  EXPECT_FALSE(CameraScreenIsOpen());
  EXPECT_FALSE(TheFieldCamera().screenOpen);
  EXPECT_EQ(PrecipitationMotion(), 1);
  // Esc goes back to the live play, so the play must not be marked as over; F7 below does mark it,
  // besides queuing settings of kind 0.
  EXPECT_FALSE(g.play.playOver);
  at(200, "key 0x76");
  EXPECT_EQ(RunCameraScreenLoop(&g), kCameraGameSettings);
  EXPECT_EQ(g.settingsKind, 0);
  EXPECT_TRUE(g.play.playOver);
}

TEST_F(CameraScreen, F9DuringPlayRunsTheScreenThroughItsSeam) {
  StartAtTheLine();
  KeySeams seams;
  // The lambda given to the seam captures nothing, so the game and the answer have to be static
  // for it to reach them.
  static GameDriver* shown = nullptr;
  shown = &g;
  static int answered = -1;
  seams.cameraScreen = [] { answered = RunCameraScreenLoop(shown); };
  SetKeySeams(seams);
  at(200, "key 0x1B");
  KeyCommand(kScanF9);
  // Empty seams go back in, or a later F9 would call the lambda with a game that no longer exists.
  SetKeySeams(KeySeams{});
  EXPECT_EQ(answered, kCameraClose);
}

TEST_F(CameraScreen, HoldingTheMovePadWithThePointerTurnsAndMovesTheCamera) {
  StartAtTheLine();
  settings().mode = kCameraFree;
  settings().records[0].heading = 0;  // looking up the field: right is +x
  settings().state.freeX = 0, settings().state.freeY = -3000;
  open(false);
  DrawCameraScreen();
  int x, y;
  centre(kCamsMovePad, &x, &y);
  // Pressed 12 pixels right of the pad's centre: right only.
  at(20, "move " + std::to_string(x + 12) + " " + std::to_string(y));
  at(40, "down " + std::to_string(x + 12) + " " + std::to_string(y));
  int pressed = 0;
  for (int i = 0; i < 30; ++i) {
    // The press is scripted 40 ms in, so the first frames see no pad. That is why more than 10 of
    // the 30 frames are asked for and not all of them.
    if (CameraScreenFrame() == kCameraRedraw && adjust().pad == kCamsMovePad) ++pressed;
    EXPECT_EQ(adjust().dy, 0);
    // The frame only sets the direction and the pad; the camera moves when its update applies
    // them. Without this call freeX would stay at 0.
    UpdateCamera();
    SleepUntil(GetTickCount() + 10);
    PumpScreenMessages();
  }
  EXPECT_GT(pressed, 10);
  EXPECT_GT(settings().state.freeX, 0);
  EXPECT_EQ(settings().state.freeY, -3000);
  // The release is followed by a few more frames, because v falls back to 0 only in an update that
  // sees no direction.
  at(10, "up " + std::to_string(x + 12) + " " + std::to_string(y));
  for (int i = 0; i < 5; ++i) {
    CameraScreenFrame();
    UpdateCamera();
    SleepUntil(GetTickCount() + 10);
    PumpScreenMessages();
  }
  EXPECT_EQ(adjust().v, 0);
}

TEST_F(CameraScreen, TheModeListChoosesAModeAndTheTargetsFollowIt) {
  StartAtTheLine();
  settings().mode = kCameraBroadcast;
  open(false);
  DrawCameraScreen();
  int x, y;
  centre(kCamsModeLabel, &x, &y);
  // Row 1 of the list under the label: "Track Object".
  const int row = y + 7 + 14 + 14 * 1;
  at(20, "move " + std::to_string(x) + " " + std::to_string(y));
  at(40, "down " + std::to_string(x) + " " + std::to_string(y));
  // The button stays down while the pointer moves, and the release chooses. row - 7 is y + 28, the
  // middle of row 1: the label reaches to y + 7 and row 0 takes the 14 pixels below it.
  at(80, "move " + std::to_string(x) + " " + std::to_string(row - 7));
  at(120, "up " + std::to_string(x) + " " + std::to_string(row - 7));
  EXPECT_EQ(frames(false, 60), kCameraRedraw);
  EXPECT_EQ(settings().mode, kCameraTrack);
  CloseCameraScreen(false);
}

TEST_F(CameraScreen, IsolationOpensThePlayerListFromTheReplayButIsNoBroadcastTarget) {
  StartAtTheLine();
  settings().mode = kCameraTrack;
  settings().trackTarget = 0;
  open(false);
  DrawCameraScreen();
  int x, y;
  centre(kCamsTargetLabel, &x, &y);
  // From the replay: Ball, Ball Carrier, Selected Player, Selected Off,
  // Selected Def, Isolation: row 5.
  const int top = y - 7 + 14;
  // top is y + 7, the label's lower edge. Row 5 begins 70 pixels below that and its middle is 7
  // more, so the pointer goes to y + 84.
  const std::string hold = std::to_string(x) + " " + std::to_string(top + 14 * 5 + 7);
  at(20, "move " + std::to_string(x) + " " + std::to_string(y));
  at(40, "down " + std::to_string(x) + " " + std::to_string(y));
  at(80, "move " + hold);
  at(120, "up " + hold);
  EXPECT_EQ(frames(true, 60), kCameraPlayerList);
  // Choosing "Isolation" only asks for the list; the target stays as it was until a player is
  // picked there.
  EXPECT_EQ(settings().trackTarget, 0);
  // Under Broadcast the list holds the eight views: no player to isolate.
  settings().mode = kCameraBroadcast;
  settings().broadcastView = 0;
  // Pressed a little aside: the same point again so soon is a double click.
  const std::string label = std::to_string(x + 20) + " " + std::to_string(y);
  at(20, "move " + label);
  at(40, "down " + label);
  at(80, "move " + hold);
  at(120, "up " + hold);
  EXPECT_EQ(frames(true, 60), kCameraRedraw);
  EXPECT_EQ(settings().mode, kCameraBroadcast);
  // The same row that asked for a player under Track is simply view 5 here.
  EXPECT_EQ(settings().broadcastView, 5);
  CloseCameraScreen(false);
}

TEST_F(CameraScreen, UpFromThePadsHandsTheReplayBackToThePanel) {
  StartAtTheLine();
  settings().mode = kCameraTrack;
  open(true);
  // The pointer away from the panel: directions walk the screen.
  at(10, "move 320 300");
  at(40, "keydown 0x26");
  at(80, "keyup 0x26");
  EXPECT_EQ(frames(true, 30), kCameraBackToPanel);
  // The key let go before the next test.
  SleepUntil(GetTickCount() + 200);
  PumpScreenMessages();
  CloseCameraScreen(true);
}

TEST_F(CameraScreen, ThePlayerListIsolatesTheChosenPlayer) {
  StartAtTheLine();
  // The slot expected below depends on team 1 having the ball, so the test stops here if it does
  // not.
  ASSERT_EQ(g.situation.offence, 1);
  settings().mode = kCameraTrack;
  settings().trackTarget = 0;
  std::unique_ptr<BoxLayout> l(LoadBox("plist"));
  ASSERT_TRUE(l);
  ASSERT_EQ(l->count(), kPlistRegions);
  ShowPointers();
  SetAnyDeviceMode(true);
  syncPointer();
  // Line 3 is the offence's third player: team 1's, slot 11 + 2.
  BoxSelectRegion(l.get(), 3);
  const std::string at3 = std::to_string(CurrentRegion.x + 30) + " " + std::to_string(CurrentRegion.y + 8);
  at(20, "move " + at3);
  at(60, "click " + at3);
  EXPECT_TRUE(ShowPlayerList());
  EXPECT_EQ(settings().isolation, 13);
  // Target 6 is the one that takes the slot button away in the pads test above.
  EXPECT_EQ(settings().trackTarget, 6);
  // Escape keeps the target as it was.
  settings().trackTarget = 1;
  at(40, "key 0x1B");
  EXPECT_FALSE(ShowPlayerList());
  EXPECT_EQ(settings().trackTarget, 1);
  EXPECT_EQ(settings().isolation, 13);
}

TEST_F(CameraScreen, AViewSlotStoresTheCurrentViewUnderItsName) {
  StartAtTheLine();
  settings().mode = kCameraBroadcast;
  settings().broadcastView = 3;
  // Cleared so that the first name is empty whatever the settings held before.
  std::memset(settings().slots, 0, sizeof settings().slots);
  ShowPointers();
  SetAnyDeviceMode(true);
  syncPointer();
  char name[80];
  ViewSlotName(2, name, sizeof name);
  EXPECT_STREQ(name, "");
  // The digit keys count from 1 and the slots from 0, so "3" fills slot 2; "0" comes after "9" and
  // fills slot 9.
  at(40, "key 0x33");  // "3"
  EXPECT_EQ(ShowViewSlots(), 2);
  ViewSlotName(2, name, sizeof name);
  EXPECT_STREQ(name, "Broadcast - From the End Zone");
  settings().mode = kCameraFree;
  at(40, "key 0x1B");
  EXPECT_EQ(ShowViewSlots(), -1);
  at(40, "key 0x30");  // "0": the tenth slot
  EXPECT_EQ(ShowViewSlots(), 9);
  ViewSlotName(9, name, sizeof name);
  // The free camera has no target, so its name is the mode alone, without the dash and second part
  // that Broadcast had.
  EXPECT_STREQ(name, "Free Floating");
}

TEST_F(CameraScreen, TheShippedArtHoldsWhatTheScreenNeeds) {
  std::unique_ptr<ShapeTable> shapes(LoadShapes("cams.shp"));
  ASSERT_TRUE(shapes);
  // The counts guard the header's constants, which address shapes and regions by index; art with
  // another count would shift what they point at.
  EXPECT_EQ(shapes->count(), kCamsShapes);
  std::unique_ptr<BoxLayout> cams(LoadBox("cams")), slots(LoadBox("camsass"));
  ASSERT_TRUE(cams && slots);
  EXPECT_EQ(cams->count(), kCamsRegions);
  EXPECT_EQ(slots->count(), kCamsassRegions);
  EXPECT_FALSE(LoadNavTable("cams", *cams).empty());
}

TEST_F(CameraScreen, TheScreenOverTheField) {
  StartAtTheLine();
  settings().mode = kCameraTargetArea;
  settings().targetArea = 5;
  OpenCameraScreen(false);
  // The order matters: the camera first, the scene list and the field as seen through it next, and
  // the panel last, since the field would paint over it.
  UpdateCamera();
  RefreshSceneList();
  DrawFieldScene();
  DrawCameraScreen();
  EXPECT_TRUE(Matches("camera_screen_target_area"));
  CloseCameraScreen(false);
}

TEST_F(CameraScreen, TheReplayPanelSteersThroughTheCameraScreenBelowIt) {
  StartAtTheLine();
  // The hooks must be in place before the replay panel opens, because its opening is what opens
  // the camera screen below.
  ConnectReplayScreens();
  settings().mode = kCameraTrack;
  OpenReplayPanel();
  ASSERT_TRUE(CameraScreenIsOpen());
  // The camera screen's panel sits 26 pixels lower, under the buttons.
  EXPECT_EQ(CameraScreenLayout()->regions[0].y, 36);
  syncPointer();
  ReplayPanel& panel = TheReplayPanel();
  panel.steering = true;
  // With the pointer away from both panels, "up" from the camera screen
  // hands the controls back.
  at(10, "move 320 300");
  at(40, "keydown UP");
  at(80, "keyup UP");
  int answer = 0;
  // Stops at the first redraw answer, since later frames could answer something else; the limit of
  // 20 keeps a failure from hanging the test.
  for (int i = 0; i < 20 && answer != kPanelRedraw; ++i) {
    answer = ReadReplayPanel();
    SleepUntil(GetTickCount() + 10);
    PumpScreenMessages();
  }
  EXPECT_EQ(answer, kPanelRedraw);
  EXPECT_FALSE(panel.cameraHasInput);
  EXPECT_TRUE(panel.steering);
  SleepUntil(GetTickCount() + 200);
  PumpScreenMessages();
  CloseReplayPanel();
  EXPECT_FALSE(CameraScreenIsOpen());
  // Empty hooks go back in, so that a replay panel opened by a later test does not bring the
  // camera screen with it.
  SetReplayCameraScreen(ReplayCameraScreen());
  SetReplayTapeDialog(nullptr);
}

}  // namespace
