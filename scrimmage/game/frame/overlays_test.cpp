// The boxes, the yes/no question, the banners and the clocks over the field.
#include "overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/vm.h"

using namespace kittest;

namespace {

// Each test starts with the field's requester art loaded and a known picture drawn last. The
// checks ask what differs from that picture, and tests that draw several times copy it back from
// vm_backptr1 in between.
class Overlays : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    LoadRequesterArt(kGadgetSetField);
    backdrop();
  }
};

}  // namespace

TEST_F(Overlays, MessageBoxSizeAndPlace) {
  // Width and height depend on the selected font, so the expected sizes are measured in the slot
  // that OpenMessageBox uses itself.
  UseFontSlot(SmallFontSlot());
  const int fh = FontHeight(), blank = StringWidth(" ");
  struct {
    const char* text;
    const char* title;
    int y;
  } cases[] = {{"Safety", nullptr, -1}, {"Safety", "Referee", -1}, {"Holding, offense. Ten yards.", nullptr, 40}};
  for (auto& c : cases) {
    MessageBoxSave save;
    ASSERT_TRUE(OpenMessageBox(&save, c.text, c.title, c.y, true));
    UseFontSlot(SmallFontSlot());
    const int w = StringWidth(c.text) + 2 * blank + 14;
    // One line of text takes the font height and one row. A title adds its own line and 10 rows,
    // no title adds 5, and 10 more rows are common to both.
    const int h = (fh + 1) + (c.title ? fh + 10 : 5) + 10;
    Area r = changed();
    EXPECT_EQ(r.width(), w) << c.text;
    EXPECT_EQ(r.height(), h) << c.text;
    EXPECT_EQ(r.left, (640 - w) / 2);
    EXPECT_EQ(r.top, c.y == -1 ? (480 - h) / 2 - 30 : c.y);
    EXPECT_EQ(save.x, r.left);
    EXPECT_EQ(save.y, r.top);
    EXPECT_EQ(save.width, w);
    EXPECT_EQ(save.height, h);
    CloseMessageBox(&save, true);
    EXPECT_EQ(save.pixels, nullptr);
    // Comparing the whole picture shows that the close put back the covered pixels and touched
    // nothing beside them.
    EXPECT_TRUE(asBackdrop()) << c.text;
  }
  // A long text: at most three quarters of the screen, and 14.
  MessageBoxSave save;
  // 900 pixels are well over the limit of 640 - 160 = 480, so the width comes from the cap and not
  // from the text.
  std::string wide;
  while (StringWidth(wide.c_str()) < 900) wide += "Pass interference, defense. ";
  ASSERT_TRUE(OpenMessageBox(&save, wide.c_str(), nullptr, -1, false));
  EXPECT_EQ(changed().width(), 480 + 14);
  CloseMessageBox(&save, false);
  EXPECT_TRUE(asBackdrop());
}

TEST_F(Overlays, AMessageBoxKeepsWhatItFirstCoveredAndLeavesTheRegionAlone) {
  // The first value, 10, is the x that the region must still report after the box was drawn.
  const int16_t t[] = {10, 20, 30, 40};
  std::unique_ptr<BoxLayout> l(MakeBox(t, 1));
  BoxSelectRegion(l.get(), 0);
  MessageBoxSave save;
  ASSERT_TRUE(OpenMessageBox(&save, "First down", nullptr, -1, true));
  EXPECT_EQ(CurrentRegion.index, 0);
  EXPECT_EQ(CurrentRegion.x, 10);
  EXPECT_EQ(CurrentRegion.layout, l.get());
  // Drawn again over itself, the save still holds the field.
  ASSERT_TRUE(OpenMessageBox(&save, "First down", nullptr, -1, true));
  CloseMessageBox(&save, true);
  EXPECT_TRUE(asBackdrop());
  // Closing a save that holds nothing does nothing.
  MessageBoxSave empty;
  // A marked pixel shows that closing an empty save writes nothing, not even at the zero position
  // and size it holds.
  vm_buffptr[5] = 99;
  CloseMessageBox(&empty, true);
  EXPECT_EQ(vm_buffptr[5], 99);
  EXPECT_EQ(empty.pixels, nullptr);
  CloseMessageBox(nullptr, true);
  EXPECT_FALSE(OpenMessageBox(nullptr, "x", nullptr, -1, true));
}

TEST_F(Overlays, YesOrNoTakesOnlyYAndN) {
  // Three keys that must be ignored come before the Y at 200 ms. Had one of them ended the
  // question, the elapsed time would fall short of 200.
  at(50, "key A");
  at(100, "key ESCAPE");
  at(150, "key RETURN");
  at(200, "key Y");
  uint32_t t0 = GetTickCount();
  EXPECT_TRUE(AskYesNo("OK to quit the game? (Y/N) "));
  EXPECT_GE(GetTickCount() - t0, 200u);
  EXPECT_FALSE(ScreenGame().pausedByPeer);
  EXPECT_TRUE(asBackdrop());
  // These times count from here, not from the start of the test, which is why t0 is read again
  // below.
  at(50, "key Q");
  at(120, "key N");
  t0 = GetTickCount();
  EXPECT_FALSE(AskYesNo("OK to view game statistics? (Y/N) "));
  EXPECT_GE(GetTickCount() - t0, 120u);
  // The module ending answers no.
  at(50, "post 3024 1");
  // No key is scripted, so the answer comes from the message pump ending the loop. The backdrop
  // check after it shows that the box is closed on this path too.
  EXPECT_FALSE(AskYesNo("OK to quit the game? (Y/N) "));
  EXPECT_EQ(NextModule, 1);
  EXPECT_TRUE(asBackdrop());
}

TEST_F(Overlays, TheClockShowsFiveCells) {
  int cells[5];
  struct {
    int m, s;
    std::vector<int> cells;
  } cases[] = {{9, 5, {0, 9, 10, 0, 5}}, {15, 0, {1, 5, 10, 0, 0}}, {0, 59, {0, 0, 10, 5, 9}}};
  // The cases cover a leading zero in both halves, tens in the minutes, and tens and units in the
  // seconds.
  for (auto& c : cases) {
    ClockCells(c.m, c.s, cells);
    EXPECT_EQ(std::vector<int>(cells, cells + 5), c.cells) << c.m << ":" << c.s;
  }
  // The drawn panel holds the strip's cells side by side: compare it with
  // the cells drawn one by one.
  CountdownClock game;
  // 545 seconds, shown as 09:05; the null play clock leaves the right corner alone.
  game.Set(9 * 60 + 5);
  DrawClockPanels(game, nullptr);
  std::vector<uint8_t> whole(vm_buffptr, vm_buffptr + 640 * 480);
  // Both drawings must start from the same pixels, or the byte comparison below would fail for the
  // background alone.
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  const int x = kGameClockX, y = 480 - 56;
  DrawClockPanel(x, y, kGameClockWidth, kClockPanelHeight);
  const int expected[5] = {0, 9, 10, 0, 5}, offsets[5] = {6, 24, 42, 50, 68};
  for (int i = 0; i < 5; ++i) DrawClockDigit(expected[i], x + offsets[i], y + 4);
  EXPECT_EQ(std::memcmp(whole.data(), vm_buffptr, whole.size()), 0);
  // A digit stays inside its 14-pixel window (2 for the colon).
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawClockDigit(8, 300, 200);
  Area r = changed();
  // Bounds and not exact edges, since a digit need not fill its window: 300 + 14 - 1 = 313, and
  // 300 + 2 - 1 = 301 for the colon.
  EXPECT_GE(r.left, 300);
  EXPECT_LE(r.right, 313);
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawClockDigit(10, 300, 200);
  r = changed();
  EXPECT_GE(r.left, 300);
  EXPECT_LE(r.right, 301);
}

TEST_F(Overlays, TheClocksShowOnlyBetweenPlaysOfAShownGame) {
  DrawClocks();  // no game: nothing
  EXPECT_TRUE(asBackdrop());
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver game(frame, presentation);
  ShowGame(&game);
  // Both clocks are set but not started, so the table below sees the game clock alone.
  game.situation.gameClock.Set(125);
  game.situation.playClock.Set(25);
  ScreenGameState& g = ScreenGame();
  struct {
    uint8_t mode;
    // Modes 0 and 4 are the two that DrawClocks leaves out. The last two rows take a mode that
    // draws and switch off one other condition each.
    bool running, overlay, drawn;
  } cases[] = {{1, false, true, true},  {2, false, true, true},   {0, false, true, false},
               {4, false, true, false}, {1, true, true, false},   {1, false, false, false}};
  for (auto& c : cases) {
    std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
    // Set in the driver's setup and not in the screen state, so this also checks that DrawClocks
    // picks the mode up through ShowGame.
    game.setup.mode = c.mode;
    g.playRunning = c.running;
    g.clockOverlay = c.overlay;
    DrawClocks();
    EXPECT_EQ(!asBackdrop(), c.drawn) << (int)c.mode << c.running << c.overlay;
  }
  // The play clock shows only while it runs.
  game.setup.mode = 1;
  g.playRunning = false;
  g.clockOverlay = true;
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawClocks();
  // The game clock ends at 46 + 88 - 1 = 133, so anything right of the middle would be the play
  // clock.
  EXPECT_LT(changed().right, 320);
  game.situation.playClock.Run();
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawClocks();
  EXPECT_EQ(changed().right, 640 - 90 + kPlayClockWidth - 1);
  // The driver is a local of this test, so the screen state must let go of it before it is
  // destroyed.
  ShowGame(nullptr);
}

TEST_F(Overlays, ABannerIsShownAndTheRefereeCallsIt) {
  ScreenGameState& g = ScreenGame();
  g.shown = true;
  // Unattended: nothing.
  g.mode = 0;
  uint32_t t0 = GetTickCount();
  ShowPlayBanner(kBannerFumble);
  EXPECT_TRUE(asBackdrop());
  // The tick count has not moved at all, so neither of the two waits ran.
  EXPECT_EQ(GetTickCount(), t0);
  g.mode = 1;
  const std::vector<int16_t> mixed = soundOf([&] {
    t0 = GetTickCount();
    ShowPlayBanner(kBannerFumble);
    // The two waits together: 25 + 45 ticks of 17 ms, or 1190 ms.
    EXPECT_GE(GetTickCount() - t0, 70u * 17);
  });
  Area r = changed();
  EXPECT_GT(r.width(), 200);
  EXPECT_LT(r.height(), 65);
  EXPECT_NEAR((r.left + r.right) / 2, 320, 30);
  // The referee's voice begins 25 ticks after the banner.
  size_t first = 0;
  while (first < mixed.size() && mixed[first] == 0) ++first;
  ASSERT_LT(first, mixed.size());
  // The samples are stereo pairs at 22050 a second, so the index is halved first: index 18742 is
  // pair 9371, about 425 ms in.
  EXPECT_NEAR((double)(first / 2) / 22050 * 1000, 25 * 17, 60);
  // Another index: no banner.
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  // Index 1 is the right half of the first pair, not a banner of its own.
  ShowPlayBanner(1);
  EXPECT_TRUE(asBackdrop());
  EXPECT_EQ(BannerWave(kBannerKickBlocked), 116);
  EXPECT_EQ(BannerWave(kBannerFumble), 126);
  EXPECT_EQ(BannerWave(kBannerInterception), 134);
}

// The art drawn over the field takes only the field palette's fixed
// entries: the same whatever the surface and the teams' colours.
TEST_F(Overlays, TheArtOverTheFieldUsesOnlyTheFieldsFixedColours) {
  FieldLook& look = CurrentFieldLook();
  std::vector<std::vector<uint8_t>> palettes;
  for (int surface = 0; surface < 4; ++surface)
    for (int colours = 0; colours < 2; ++colours) {
      // The look is shared state, so each round starts from a fresh one and carries nothing over
      // from the round before.
      look = FieldLook{};
      look.shown = true;
      look.surface = surface;
      // Gives the colour parts different values from 0 to 63. With colours 1, team 1, part 5 and
      // component 2 the sum is 37 + 11 + 35 + 38 = 121, which becomes 57.
      for (int t = 0; t < 2; ++t)
        for (int part = 0; part < 6; ++part)
          for (int c = 0; c < 3; ++c)
            look.team[t].uniform[part][c] = (uint8_t)((colours * 37 + t * 11 + part * 7 + c * 19) % 64);
      BuildFieldPalette();
      palettes.emplace_back(FieldPalette(), FieldPalette() + 768);
    }
  uint8_t arcade[kPaletteFileBytes];
  ASSERT_TRUE(LoadPalette(arcade, "arcade.pal"));
  // An entry starts as fixed and loses that as soon as one of the eight palettes differs from
  // "arcade.pal" in its three bytes.
  std::vector<bool> fixed(256, true);
  for (int e = 0; e < 256; ++e)
    for (auto& p : palettes)
      if (std::memcmp(&p[3 * (size_t)e], arcade + 3 * e, 3) != 0) fixed[(size_t)e] = false;
  // Guards the test itself: if the palettes did not vary, the whole table would count as fixed and
  // the pixel check below could not fail.
  EXPECT_FALSE(fixed[60]);   // a team ramp
  EXPECT_FALSE(fixed[150]);  // the surface
  for (const char* set : {"msg.shp", "gadgets.shp", "cams.shp"}) {
    std::unique_ptr<ShapeTable> t(LoadShapes(set));
    ASSERT_NE(t, nullptr) << set;
    for (int i = 0; i < t->count(); ++i) {
      const ShapeCell* c = t->cell(i);
      std::vector<uint8_t> pixels((size_t)c->width * c->height);
      // Packed cells are unpacked first, and the length must come out as width times height, so
      // that no leftover bytes are judged as pixels.
      if (c->packed())
        ASSERT_EQ(LzDecompress(pixels.data(), pixels.size(), c->data, c->packedLength), (int32_t)pixels.size());
      else
        std::memcpy(pixels.data(), c->data, pixels.size());
      for (uint8_t v : pixels) {
        if (v == 0) continue;  // not drawn
        ASSERT_TRUE(fixed[v]) << set << " cell " << i << " uses entry " << (int)v;
        EXPECT_NE(v, kShadowPixel) << set << " cell " << i;
      }
    }
  }
}

TEST_F(Overlays, GoldenBanner) {
  fieldBackdrop();
  ScreenGame().shown = true;
  ScreenGame().mode = 1;
  ScreenGame().twoPlayer = true;  // no waits
  ShowPlayBanner(kBannerInterception);
  // The banner is centred on 480 rows, so the compared rows 190 to 289 lie around its middle.
  EXPECT_TRUE(golden("overlay_banner", 40, 190, 560, 100));
}

TEST_F(Overlays, GoldenClocks) {
  fieldBackdrop();
  CountdownClock game, play;
  game.Set(9 * 60 + 5);
  play.Set(38);
  // Without this DrawClockPanels would leave the play clock out of the picture.
  play.Run();
  DrawClockPanels(game, &play);
  // Rows 400 to 479 take in both panels, whose top line is at 423.
  EXPECT_TRUE(golden("overlay_clocks", 0, 400, 640, 80));
}
