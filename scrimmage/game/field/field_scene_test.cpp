/*
 * Draws the field and its single objects into a 640 by 480 byte buffer and checks the palette
 * indexes that come out. The fixture resets the shared options, look and textures before each
 * test. A test then picks a surface, places the view and draws, in that order, because drawing
 * uses the current palette, textures and view. Whole scenes are compared with golden pictures;
 * single objects are checked by counting pixels in their colours on a plain background.
 */
#include "scrimmage/game/field/field_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/game/field/field_drawers.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/pipeline.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/base/frame/test_support.h"
#include "scrimmage/sim/ball.h"
#include "tests/golden/golden.h"
#include "vm/vm.h"

namespace {

// The shipped field data copied onto the test's data disc.
class FieldScene : public scrtest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    for (const char* name : {"arcade.tbl", "arcade.pal", "GFTEXT0.PAL", "MFTEXT0.PAL", "SFTEXT0.PAL", "backpage.64k",
                             "grass.64k", "crowd.dat", "GFTEXT0.SHP", "MFTEXT0.SHP", "SFTEXT0.SHP", "A7-26.shp"}) {
      std::string bytes = scrtest::readFile(std::string(RIDGEBACK_DATA_DIR) + "/" + name);
      ASSERT_FALSE(bytes.empty()) << name;
      disc(name, bytes);
    }
    golden::OpenTestScreen();
    // Options and look are shared by the whole program, so both go back to their defaults here; a
    // feature that one test switched off would otherwise be missing in the next.
    CurrentFieldOptions() = FieldOptions();
    FieldLook& look = CurrentFieldLook();
    look = FieldLook();
    look.shown = true;
    ASSERT_TRUE(models.LoadModels("arcade.tbl"));
    SetCurrentModelSet(&models);
    FreeFieldTextures();
    view.rect.Set(0, 0, 640, 480);
    view.UpdateCentre();
    vm_clip = 1;
  }
  void TearDown() override {
    // The current set points at this fixture's own models, so it is let go before they are
    // destroyed.
    SetCurrentModelSet(nullptr);
    FreeFieldTextures();
    FreeSurfaceArt();
    WorkFolder::TearDown();
  }
  // The surface is stored first because the palette and the textures are loaded for the surface in
  // the look. The old textures are freed so that those of the last surface do not stay in use.
  void surface(int s) {
    CurrentFieldLook().surface = s;
    LoadFieldPalette();
    FreeFieldTextures();
    LoadFieldTextures(0);
  }
  // From the press box: beyond the sideline, high, looking across.
  void broadcast() {
    view.pos[0] = -6000, view.pos[1] = -600, view.pos[2] = 2200;
    view.angles[0] = kLookDown, view.angles[1] = 0, view.angles[2] = kAcross;
    view.focal = 700;
    SetView(&view);
  }
  void draw() {
    std::memset(vm_dstptr, 0, 640 * 480);
    DrawField();
  }
  ::testing::AssertionResult matches(const char* name) {
    // Palette entries run from 0 to 63 and are stretched to 0 to 255, so 32 becomes 129. RGBQUAD
    // starts with blue, hence the reversed order of the three bytes.
    RGBQUAD pal[256];
    const uint8_t* p = FieldPalette();
    for (int i = 0; i < 256; ++i)
      pal[i] = {static_cast<BYTE>(p[3 * i + 2] * 255 / 63), static_cast<BYTE>(p[3 * i + 1] * 255 / 63),
                static_cast<BYTE>(p[3 * i] * 255 / 63), 0};
    return golden::MatchesGolden(name, 640, 480, vm_dstptr, pal);
  }
  static constexpr int16_t kLookDown = -3000;
  static constexpr int16_t kAcross = -16384;
  ModelSet models;
  TsView view;
};

TEST_F(FieldScene, BroadcastViewOnEachSurface) {
  const char* names[] = {"field_broadcast_grass", "field_broadcast_mud", "field_broadcast_snow"};
  for (int s = 0; s < 3; ++s) {
    surface(s);
    broadcast();
    draw();
    EXPECT_TRUE(matches(names[s]));
  }
}

TEST_F(FieldScene, FromTheEndZone) {
  surface(0);
  view.pos[0] = 0, view.pos[1] = -7400, view.pos[2] = 900;
  view.angles[0] = -1200, view.angles[2] = 0;
  view.focal = 600;
  SetView(&view);
  draw();
  EXPECT_TRUE(matches("field_end_zone"));
}

TEST_F(FieldScene, SkyOnly) {
  surface(0);
  broadcast();
  // The horizon works out far below row 480, so SkyHeight holds it at 480 + 50 = 530 and DrawField
  // skips the ground, lines and turf. The stadium is still drawn with the default options, but
  // must leave no pixel in this view.
  view.angles[0] = 9000;  // pitched up: the horizon falls below the screen
  SetView(&view);
  draw();
  const uint8_t sky = static_cast<uint8_t>(FieldSkyColour());
  int other = 0;
  for (int i = 0; i < 640 * 480; ++i) other += vm_dstptr[i] != sky;
  EXPECT_EQ(SkyHeight(), vm_height + 50);
  EXPECT_EQ(other, 0);
}

TEST_F(FieldScene, NoStadiumKeepsTheTurfSet) {
  surface(0);
  broadcast();
  CurrentFieldOptions().stadium = 0;
  draw();
  // Above the horizon only sky: no stands were drawn.
  const int h = SkyHeight();
  const uint8_t sky = static_cast<uint8_t>(FieldSkyColour());
  int stands = 0;
  // The row just above the horizon is left out of the count.
  for (int i = 0; i < (h - 1) * 640; ++i) stands += vm_dstptr[i] != sky;
  EXPECT_EQ(stands, 0);
  // The turf set is still the active one: a turf texture draws on a quad.
  vm_vcnt = 4;
  // The corners make a square from 100 to 300 both ways, so the pixel read at row 200, column 200
  // is its centre. A value from 144 to 167 is a ground colour and shows that the face took its
  // texels from the turf set.
  const int32_t xs[4] = {100, 300, 300, 100}, ys[4] = {100, 100, 300, 300};
  for (int i = 0; i < 4; ++i) vm_xlist[i] = xs[i], vm_ylist[i] = ys[i];
  std::memset(vm_dstptr, 0, 640 * 480);
  DrawTexturedFace(0, 0);
  EXPECT_GE(vm_dstptr[200 * 640 + 200], 144);
  EXPECT_LE(vm_dstptr[200 * 640 + 200], 167);
}

TEST_F(FieldScene, TheBallItsShadowTheGoalAndTheCatchZone) {
  surface(0);
  InstallFieldDrawers();
  // Behind the ball, looking along the field.
  view.pos[0] = 0, view.pos[1] = -300, view.pos[2] = 100;
  view.angles[0] = -2000, view.angles[2] = 0;
  SetView(&view);
  // The shadow darkens what lies under it, so the background needs a colour whose shaded form can
  // be told apart. If entry 150 shaded to itself, the whole background would count as shadow; the
  // ASSERT_NE below rules that out.
  std::memset(vm_dstptr, 150, 640 * 480);
  sim::BALL ball;
  ball.x = 0, ball.y = 0, ball.z = 40;
  ball.Project();
  // The differences between ball and view are 0, 0 - (-300) = 300 and 40 - 100 = -60. Project has
  // to run before the drawing, since it works out the distance.
  EXPECT_EQ(ball.distance, TsHypot3(0, 300, -60));
  ball.DrawShadow();
  ball.Draw();
  int leather = 0, shade = 0;
  for (int i = 0; i < 640 * 480; ++i) {
    leather += vm_dstptr[i] >= 232 && vm_dstptr[i] <= 237;
    shade += vm_dstptr[i] == FieldShadeTable()[150];
  }
  EXPECT_GT(leather, 50);
  ASSERT_NE(FieldShadeTable()[150], 150);
  EXPECT_GT(shade, 20);

  GoalPosts goal;
  goal.x = 0, goal.y = 2000;
  std::memset(vm_dstptr, 0, 640 * 480);
  goal.Project();
  goal.Draw();
  int yellow = 0;
  for (int i = 0; i < 640 * 480; ++i) yellow += vm_dstptr[i] >= 136 && vm_dstptr[i] <= 143;
  EXPECT_GT(yellow, 100);
  // With the feature off the same goal must leave the cleared buffer untouched, so this count
  // takes any pixel that is not 0.
  SetFeature(FieldFeature::GoalPosts, false);
  std::memset(vm_dstptr, 0, 640 * 480);
  goal.Draw();
  yellow = 0;
  for (int i = 0; i < 640 * 480; ++i) yellow += vm_dstptr[i] != 0;
  EXPECT_EQ(yellow, 0);

  // The ring takes the check-off colours 16, 5, 30, 18, 14 by its index.
  CatchZone zone;
  zone.x = 0, zone.y = 300;
  const uint8_t colours[] = {16, 5, 30, 18, 14};
  for (uint8_t c = 0; c < 5; ++c) {
    std::memset(vm_dstptr, 0, 640 * 480);
    zone.colour = c;
    zone.Draw();
    int n = 0, others = 0;
    // Background zeros count for neither sum. A ring in a wrong colour fails twice: too few pixels
    // in n, and some in others.
    for (int i = 0; i < 640 * 480; ++i) n += vm_dstptr[i] == colours[c], others += vm_dstptr[i] && vm_dstptr[i] != colours[c];
    EXPECT_GT(n, 50) << int(c);
    EXPECT_EQ(others, 0) << int(c);
  }
  // The drawers are installed for the whole program, so the three kinds used here are taken out
  // again.
  for (DisplayKind k : {DisplayKind::Ball, DisplayKind::Goal, DisplayKind::CatchZone}) InstallDisplayDrawer(k, nullptr);
}


TEST_F(FieldScene, EachSurfaceShipsTurfPicturesOneToThree) {
  for (int s = 0; s < 3; ++s) {
    surface(s);
    broadcast();
    // A copy, because the texture set is freed and loaded again for each picture below.
    const std::vector<uint8_t> picture0 = TurfTextures().textures.at(0).texels;
    draw();
    const std::vector<uint8_t> frame0(vm_dstptr, vm_dstptr + 640 * 480);
    for (int n = 1; n <= 3; ++n) {
      char name[16];
      // The letter comes from the surface: 0 is G, 1 is M and 2 is S, so surface 2 with picture 3
      // reads SFTEXT3.SHP.
      std::snprintf(name, sizeof name, "%cFTEXT%d.SHP", "GMS"[s], n);
      const std::string bytes = scrtest::readFile(std::string(RIDGEBACK_DATA_DIR) + "/" + name);
      ASSERT_FALSE(bytes.empty()) << name;
      disc(name, bytes);
      FreeFieldTextures();
      LoadFieldTextures(n);
      ASSERT_EQ(TurfTextures().count(), 1) << name;
      const std::vector<uint8_t>& texels = TurfTextures().textures[0].texels;
      EXPECT_NE(texels, picture0) << name;
      // Only the ground entries of the surface's palette.
      for (uint8_t t : texels) ASSERT_TRUE(t >= 144 && t <= 167) << name << " texel " << (int)t;
      // Without a turf model of its own the picture lies on picture 0's.
      CurrentFieldLook().turf = n;
      draw();
      int changed = 0;
      for (int i = 0; i < 640 * 480; ++i) changed += vm_dstptr[i] != frame0[i];
      // The view is the same as in frame0, so the pixels that differ come from the turf picture.
      // 2000 is under one percent of the 307200 on the screen.
      EXPECT_GT(changed, 2000) << name;
      if (s == 0 && n == 1) { EXPECT_TRUE(matches("field_turf_checkerboard")); }
      CurrentFieldLook().turf = 0;
    }
    FreeFieldTextures();
  }
}

}  // namespace
