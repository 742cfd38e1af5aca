/*
 * Exercises the field camera through its one global instance: where it stands and how it zooms in
 * the different modes, how the settings block is checked, saved and restored, and what the view
 * slots recall. A typical test fills the shared settings, calls UpdateCamera and reads the
 * resulting position, angles or focal length back from TheFieldCamera. IsOnScreen answers for the
 * view last set, so it has to follow an update or an explicit SetView. The camera and its game
 * binding outlive a single test, so the fixture resets both before each one.
 */
#include "scrimmage/game/field/field_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/test_support.h"
#include "scrimmage/sim/test_field.h"
#include "tests/golden/golden.h"
#include "vm/vm.h"

namespace {

std::string shippedDefaults() { return scrtest::readFile(std::string(RIDGEBACK_DATA_DIR) + "/CAMS.CFG"); }

// Tests that need a live play bind g themselves; the rest run without a game, which leaves the
// target at the centre spot.
class Cameras : public scrtest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    golden::OpenTestScreen();
    shipped = shippedDefaults();
    ASSERT_EQ(shipped.size(), (size_t)kCameraBlockBytes);
    // The test works on its own copy of the block, so it can replace CAMS.CFG later. The base
    // SetUp has to run first to provide the folder.
    disc("CAMS.CFG", shipped);
    sim::StartHandPlacedField(g);
    BindCameraGame(nullptr);
    TheFieldCamera() = FieldCamera();
  }
  void TearDown() override {
    // The camera keeps a plain pointer to g, which dies with the fixture, so the binding is
    // dropped first.
    BindCameraGame(nullptr);
    WorkFolder::TearDown();
  }
  CameraSettings& settings() { return TheFieldCamera().settings; }

  // Members are constructed in this order, and g is built from both services, so they must stay
  // above it.
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g{frame, presentation};
  std::string shipped;
};

// Areas count across from the offence's left, 1-3 short, 4-6 medium, 7-9 long, so turning the
// offence round mirrors x as well as y: (-2000, 1000) is area 1 going up, (2000, 1000) is area 1
// going down.
TEST_F(Cameras, TargetAreasAreMirroredForAnOffenceGoingDown) {
  const int16_t L = 1000;
  // Attacking +y: area 1 is the left column, the short band behind the
  // line up to 450 beyond it.
  AreaBox up = TargetAreaBox(1, L, true);
  EXPECT_EQ(up.x0, -2580);
  EXPECT_EQ(up.x1, -860);
  EXPECT_EQ(up.y0, -5580);
  EXPECT_EQ(up.y1, L + 450);
  // Attacking -y: the right-hand column, from L - 450 toward +y up to 5580.
  AreaBox down = TargetAreaBox(1, L, false);
  EXPECT_EQ(down.x0, 860);
  EXPECT_EQ(down.x1, 2580);
  // y0 is the edge on the offence's own side and y1 the one downfield, so going down y0 is the
  // larger: 5580 against 550. Users of the box cannot assume y0 < y1.
  EXPECT_EQ(down.y0, 5580);
  EXPECT_EQ(down.y1, L - 450);
  // The last three points test the edges. An x of 3000 lies outside the 2580 limit but still
  // counts to the outer column, and the medium band includes its far edge: y 2350 gives area 6, y
  // 2351 area 9.
  struct Case {
    FieldPoint p;
    bool plusY;
    int area;
  } cases[] = {
      {{-2000, L}, true, 1},       {{0, L + 900}, true, 5},   {{2000, L + 2000}, true, 9},
      {{2000, L}, false, 1},       {{0, L - 900}, false, 5},  {{-2000, L - 2000}, false, 9},
      {{-3000, L + 449}, true, 1}, {{3000, L + 1350}, true, 6}, {{3000, L + 1351}, true, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetAreaOf(c.p, L, c.plusY), c.area) << c.p.x << "," << c.p.y;
  // The centre of a long area keeps to 1800 beyond the line.
  EXPECT_EQ(TargetAreaCentre(8, L, true).y, (L + 1350 + L + 1800) / 2);
  // With L at 1000 the centre is (2350 + 2800) / 2 = 2575 going up and (-350 - 800) / 2 = -575
  // going down.
  EXPECT_EQ(TargetAreaCentre(8, L, false).y, (L - 1350 + L - 1800) / 2);
}

// At zoom 16 the focal length equals the distance to the target, so 4000 units give 4000. A
// distance of 20000 is cut to 16384 and one of 100 raised to 512.
TEST_F(Cameras, StaticZoomClampsTheFocalLength) {
  struct Case {
    int32_t x;
    int16_t focal;
  } cases[] = {{-20000, 16384}, {-100, 512}, {-4000, 4000}};
  for (const Case& c : cases) {
    settings() = CameraSettings();
    settings().mode = kCameraStatic;
    settings().state.staticX = c.x;
    settings().state.zoom = 16;
    settings().records[2].height = 180;  // level with the target
    UpdateCamera();
    EXPECT_EQ(TheFieldCamera().focal, c.focal) << c.x;
  }
}

// A zeroed record still has to give a usable view: the focal length falls back to 1024 and the
// distance to about 4169, while the height stays 0. The tolerance of 1 allows for rounding in the
// camera's placement.
TEST_F(Cameras, TrackObjectWithAnEmptyRecord) {
  settings() = CameraSettings();
  settings().mode = kCameraTrack;
  ResetStaticCamera();
  UpdateCamera();
  const FieldCamera& c = TheFieldCamera();
  EXPECT_EQ(c.pos[2], 0);
  EXPECT_EQ(c.focal, 1024);
  EXPECT_NEAR(TsHypot(c.pos[0] - c.target.x, c.pos[1] - c.target.y), 4169, 1);
  // The offence attacks -y without a game: the camera stands on the +y side.
  EXPECT_GT(c.pos[1], 4000);
}

TEST_F(Cameras, TrackObjectFollowsTheCarrier) {
  BindCameraGame(&g);
  g.situation.Team(0).direction = 0;  // the offence attacks -y
  ASSERT_TRUE(LoadCameraDefaults());
  settings().mode = kCameraTrack;
  settings().trackTarget = 0;
  g.ball.x = 500, g.ball.y = -1200;
  ResetStaticCamera();
  UpdateCamera();
  const FieldCamera& c = TheFieldCamera();
  EXPECT_EQ(c.target.x, 500);
  EXPECT_EQ(c.target.y, -1200);
  EXPECT_GT(c.pos[1], -1200 + 4000);
  // Height is the larger of the record's height and its focal length, so changing the focal length
  // alone can lift the camera.
  EXPECT_EQ(c.pos[2], std::max<int32_t>(settings().records[1].height, settings().records[1].focal));
  EXPECT_LT(c.angles[0], 0);  // looking down at the play
  EXPECT_TRUE(IsOnScreen({500, -1200}));
  EXPECT_FALSE(IsOnScreen({500, 3000}));  // behind the camera
}

TEST_F(Cameras, ViewSlots) {
  ASSERT_TRUE(LoadCameraDefaults());
  // The first byte of a slot is the stored mode plus one, so 0 marks it empty.
  settings().slots[0][0] = 0;
  uint8_t before[kCameraBlockBytes], after[kCameraBlockBytes];
  WriteCameraBlock(before);
  EXPECT_FALSE(RecallCameraView(2));  // slot 0 empty
  EXPECT_FALSE(RecallCameraView(1));
  EXPECT_FALSE(RecallCameraView(12));
  WriteCameraBlock(after);
  // A failed recall must leave the whole block untouched. The name timer is not part of the block,
  // so it is checked separately.
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(TheFieldCamera().nameTimer, 0);

  settings().mode = kCameraBroadcast;
  settings().broadcastView = 3;
  StoreCameraView(4);
  settings().mode = kCameraTrack;
  // Scan code 2 is slot 0, so slot 4 answers to key 6. The mode was changed after storing, which
  // shows that the recall brings it back.
  ASSERT_TRUE(RecallCameraView(6));
  EXPECT_EQ(settings().mode, kCameraBroadcast);
  EXPECT_EQ(settings().broadcastView, 3);
  EXPECT_STREQ(TheFieldCamera().name, "Broadcast - From the End Zone");
  EXPECT_EQ(TheFieldCamera().nameTimer, 180);

  settings().mode = kCameraFree;
  settings().state.freeX = 1234;
  StoreCameraView(5);
  // Clearing freeX proves that a slot carries the camera state as well as the mode.
  settings().state.freeX = 0;
  settings().mode = kCameraTrack;
  ASSERT_TRUE(RecallCameraView(7));
  EXPECT_EQ(settings().state.freeX, 1234);
  EXPECT_STREQ(TheFieldCamera().name, "Free Floating");
  // A slot byte beyond the modes is ignored.
  settings().slots[9][0] = 6;
  EXPECT_FALSE(RecallCameraView(11));
}

// Each case spoils one field in a copy of the shipped block. Offsets follow the layout: header at
// 0, state at 6 with zoom at 28, records of 12 bytes from 30 with the focal length at +10, slots
// from 186, and the replay backup at 186 + 10 * 110 = 1286.
TEST_F(Cameras, ADamagedBlockGivesTheShippedDefaults) {
  ASSERT_TRUE(CameraBlockValid(reinterpret_cast<const uint8_t*>(shipped.data()), shipped.size()));
  struct Case {
    const char* what;
    int at;
    int value;
  } cases[] = {
      {"mode 5", 0, 5},
      {"track target 7", 1, 7},
      {"target area 10", 2, 10},
      {"broadcast view 8", 3, 8},
      {"isolation slot 22", 4, 22},
      {"zoom 8", 28, 8},
      {"record focal 300", 30 + 10, 44},  // 300 = 0x012c
      {"record focal 17000", 30 + 11, 0x42},
      {"slot mode byte 6", 186, 6},
      {"slot target beyond the views", 186 + 1, 30},
      {"replay backup mode 9", 1286, 9},
  };
  for (const Case& c : cases) {
    std::string bad = shipped;
    // 300 needs both little-endian bytes set, whereas for 17000 a high byte of 0x42 is enough: the
    // value is at least 16896, above the 16384 limit.
    if (std::strcmp(c.what, "record focal 300") == 0) bad[30 + 10] = 0x2c, bad[30 + 11] = 0x01;
    else bad[c.at] = (char)c.value;
    EXPECT_FALSE(CameraBlockValid(reinterpret_cast<const uint8_t*>(bad.data()), bad.size())) << c.what;
    settings() = CameraSettings();
    // Starting from other settings ensures that a match below comes from the fallback and not from
    // values left in place.
    settings().mode = kCameraStatic;
    scrtest::MemoryFile file(bad);
    EXPECT_FALSE(LoadCameraState(file)) << c.what;
    uint8_t now[kCameraBlockBytes];
    WriteCameraBlock(now);
    // Only the first 186 bytes are compared, since the defaults cover the header, state and
    // records but not the slots or the backup.
    EXPECT_EQ(std::memcmp(now, shipped.data(), kCameraDefaultsBytes), 0) << c.what;
  }
  // A cut block reads as damaged too.
  scrtest::MemoryFile cut(shipped.substr(0, 1000));
  EXPECT_FALSE(LoadCameraState(cut));
  // Without "CAMS.CFG" every record is zero and the view still has a focal length.
  disc("CAMS.CFG", "short");
  EXPECT_FALSE(LoadCameraDefaults());
  EXPECT_EQ(settings().records[1].focal, 0);
  UpdateCamera();
  EXPECT_EQ(TheFieldCamera().focal, 1024);
}

// A slot and the replay backup are filled first, so the comparison covers every region of the
// block. Clearing the settings before loading means that the final bytes can only come from the
// file.
TEST_F(Cameras, TheBlockRoundTrips) {
  ASSERT_TRUE(LoadCameraDefaults());
  settings().isolation = 17;
  StoreCameraView(3);
  BackupCamera();
  uint8_t block[kCameraBlockBytes];
  WriteCameraBlock(block);
  scrtest::MemoryFile file;
  ASSERT_TRUE(SaveCameraState(file));
  ASSERT_EQ(file.data.size(), (size_t)kCameraBlockBytes);
  EXPECT_EQ(std::memcmp(file.data.data(), block, kCameraBlockBytes), 0);
  settings() = CameraSettings();
  scrtest::MemoryFile again(file.data);
  ASSERT_TRUE(LoadCameraState(again));
  uint8_t back[kCameraBlockBytes];
  WriteCameraBlock(back);
  EXPECT_EQ(std::memcmp(back, block, kCameraBlockBytes), 0);
}

TEST_F(Cameras, RestoreGivesBackAllTheRecordBytes) {
  for (int i = 0; i < kCameraRecords; ++i)
    settings().records[i] = {(int16_t)(100 + i), 2000 + i, 3000 + i, (int16_t)(16384 - i)};
  settings().mode = kCameraTargetArea;
  settings().targetArea = 4;
  settings().broadcastView = 2;
  settings().state.freeY = -77;
  settings().state.zoom = 99;
  const CameraSettings saved = settings();
  BackupCamera();
  // The records are cleared one by one because the backup lives inside the settings; assigning a
  // fresh CameraSettings would wipe it before the restore.
  for (CameraRecord& r : settings().records) r = CameraRecord();
  settings().mode = kCameraFree;
  settings().targetArea = 0;
  settings().state = CameraState();
  RestoreCamera();
  for (int i = 0; i < kCameraRecords; ++i) {
    EXPECT_EQ(settings().records[i].heading, saved.records[i].heading) << i;
    EXPECT_EQ(settings().records[i].distance, saved.records[i].distance) << i;
    EXPECT_EQ(settings().records[i].height, saved.records[i].height) << i;
    EXPECT_EQ(settings().records[i].focal, saved.records[i].focal) << i;  // 16372 = 0x3ff4: its high byte is the 156th
  }
  EXPECT_EQ(settings().mode, kCameraTargetArea);
  EXPECT_EQ(settings().targetArea, 4);
  EXPECT_EQ(settings().state.freeY, -77);
  EXPECT_EQ(settings().state.zoom, 99);
}

TEST_F(Cameras, OnScreenUpToColumn629) {
  FieldCamera& c = TheFieldCamera();
  c.pos[0] = 0, c.pos[1] = -3000, c.pos[2] = 0;
  c.angles[0] = c.angles[1] = c.angles[2] = 0;
  c.focal = 1024;
  // The pose is set by hand, so the matrix and view are refreshed directly; UpdateCamera would
  // work out a pose of its own.
  UpdateViewMatrix(&c);
  SetView(&c);
  // Zero also means not found yet, which works because x 0 is straight ahead of the camera, well
  // away from column 629.
  int16_t at629 = 0, at630 = 0;
  for (int16_t x = 0; x < 2000 && !(at629 && at630); ++x) {
    ScreenPoint sp;
    // Points outside rows 40-469 are skipped, so that only the column can decide the result of
    // IsOnScreen.
    if (!ProjectPoint({x, 0}, &sp) || sp.y < 40 || sp.y > 469) continue;
    if (sp.x == 629 && !at629) at629 = x;
    if (sp.x == 630 && !at630) at630 = x;
    if (sp.x == 629 || sp.x == 630) continue;
  }
  ASSERT_TRUE(at629 && at630) << "no field point lands on columns 629 and 630";
  EXPECT_TRUE(IsOnScreen({at629, 0}));
  EXPECT_FALSE(IsOnScreen({at630, 0}));
}

TEST_F(Cameras, EveryShippedViewLooksAtThePlay) {
  BindCameraGame(&g);
  g.situation.Team(0).direction = 1;
  g.ball.x = 300, g.ball.y = -900;
  g.situation.ballSpot = -900;
  StartCamera();  // the whole block: the view slots too
  ASSERT_EQ(settings().slots[0][0], kCameraBroadcast + 1);
  auto check = [&](const char* what) {
    UpdateCamera();
    const FieldCamera& c = TheFieldCamera();
    EXPECT_GT(c.pos[2], 100) << what;
    EXPECT_GE(c.focal, 512) << what;
    // The free camera stands where the user left it and does not follow the play, so the ball need
    // not be in view.
    if (settings().mode != kCameraFree) {
      EXPECT_TRUE(IsOnScreen({300, -900})) << what;
    }
  };
  ResetStaticCamera();
  // Modes 3 and 4 get loops of their own below, because each of their views or areas has to be
  // tried.
  for (int mode = 0; mode < 3; ++mode) {
    settings().mode = mode;
    check(CameraModeName(mode));
  }
  settings().mode = kCameraBroadcast;
  for (int v = 0; v < kBroadcastViews; ++v) {
    settings().broadcastView = (uint8_t)v;
    check(CameraTargetName(v));
  }
  settings().mode = kCameraTargetArea;
  // No on-screen check here: the camera aims at an area of the field, which need not contain the
  // ball.
  for (int a = 0; a < kTargetAreas; ++a) {
    settings().targetArea = (uint8_t)a;
    UpdateCamera();
    EXPECT_GE(TheFieldCamera().focal, 512) << a;
    EXPECT_GT(TheFieldCamera().pos[2], 100) << a;
  }
  for (int key = 2; key <= 11; ++key) {
    ASSERT_TRUE(RecallCameraView(key)) << key;
    UpdateCamera();
    EXPECT_GT(TheFieldCamera().pos[2], 100) << TheFieldCamera().name;
  }
}

// Target names depend on the current mode, so the mode is set before each lookup. Index 5 is
// Middle Medium because index 0 is the Active entry, and index 10 is the first one past the list.
TEST_F(Cameras, NamesFollowTheMode) {
  EXPECT_STREQ(CameraModeName(0), "Free Floating");
  EXPECT_STREQ(CameraModeName(4), "Target Area");
  EXPECT_EQ(CameraModeName(5), nullptr);
  settings().mode = kCameraFree;
  EXPECT_EQ(CameraTargetName(0), nullptr);
  settings().mode = kCameraStatic;
  EXPECT_STREQ(CameraTargetName(6), "Isolation");
  settings().mode = kCameraBroadcast;
  EXPECT_STREQ(CameraTargetName(7), "Toward the End Zone");
  settings().mode = kCameraTargetArea;
  EXPECT_STREQ(CameraTargetName(5), "Middle Medium");
  EXPECT_EQ(CameraTargetName(10), nullptr);
}

}  // namespace
