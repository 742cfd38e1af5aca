// The referee's signal clips over the field, alone and through the frame
// seam.
#include "referee_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame_services.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/vm.h"
#include "win.h"

using namespace kittest;

namespace {

// Takes an entry number from 0 to 255, not a byte offset into the palette, which has three bytes
// an entry.
bool ClipEntry(int i) { return (i >= 136 && i <= 143) || (i >= 192 && i <= 207); }

class Referee : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    std::filesystem::create_directories(dir_ + "/flc");
    for (const char* name : {"mholding.flc", "mfldgoal.flc"})
      std::filesystem::copy_file(std::string(RIDGEBACK_DATA_DIR) + "/flc/" + name, dir_ + "/flc/" + name);
    fieldBackdrop();
    CurrentFieldLook().surface = 1;
    LoadFieldPalette();
    // Kept as the reference for the shown palette, both while a clip is open and after it has
    // closed.
    std::memcpy(field_, FieldPalette(), sizeof field_);
  }
  void TearDown() override {
    // The open clip lives in a static of the module, so a test that stops early would leave it to
    // the next one; closing without a clip does nothing.
    CloseRefereeClip();
    CurrentFieldLook() = FieldLook();
    KitScreen::TearDown();
  }
  uint8_t field_[768];
};

TEST_F(Referee, ClipNamesOfTheCalls) {
  EXPECT_STREQ(RefereeClipName(257), "Xholding.flc");
  EXPECT_STREQ(RefereeClipName(266), "Xholding.flc");
  EXPECT_STREQ(RefereeClipName(270), "Xintrfer.flc");
  EXPECT_STREQ(RefereeClipName(273), "Xillpass.flc");
  EXPECT_STREQ(RefereeClipName(515), "Xnogood.flc");
  EXPECT_STREQ(RefereeClipName(524), "Xtimeout.flc");
  // 518 lies between two handled codes and has no clip.
  EXPECT_EQ(RefereeClipName(518), nullptr);
  EXPECT_EQ(RefereeClipName(0), nullptr);
  EXPECT_STREQ(RefereePaletteName(3), "refaturf.pal");
}

TEST_F(Referee, APenaltyOnMudKeepsTheFieldsColours) {
  OpenRefereeClip(RefereeClipName(266), 1, 1);
  EXPECT_STREQ(RefereeClipPath(), ".\\flc\\mholding.flc");
  uint8_t ref[kPaletteFileBytes];
  ASSERT_TRUE(LoadPalette(ref, "refmud.pal"));
  // 768 bytes are 256 entries of three: byte 410 belongs to entry 136 and must come from the
  // referee palette.
  for (int i = 0; i < 768; ++i) {
    const int entry = i / 3;
    EXPECT_EQ(ShownPalette()[i], ClipEntry(entry) ? ref[i] : field_[i]) << "entry " << entry;
  }
  // The clip plays centred at row 41 and draws only its own entries and
  // the fixed ones the field keeps.
  int frames = 0;
  // Cleared so that a pixel the clip wrote shows as non-zero in the count below.
  std::memset(vm_buffptr, 0, 640 * 480);
  const uint32_t t0 = GetTickCount();
  while (frames < 14 && RefereeClipOpen()) {
    RefereeClipFrame();
    ++frames;
  }
  // Paced at the clip's 100 ms a frame.
  EXPECT_GE(GetTickCount() - t0, 12u * 100);  // the pass's last frame waits for nothing
  int drawn = 0;
  // A picture 200 wide centred on 640 columns starts at (640 - 200) / 2 = 220, so it covers
  // columns 220 to 419 and, 240 high, rows 41 to 280.
  for (int y = 41; y < 41 + 240; ++y)
    for (int x = 220; x < 420; ++x) {
      const int v = vm_buffptr[y * 640 + x];
      drawn += v != 0;
      EXPECT_FALSE((v >= 56 && v < 136) || (v >= 144 && v < 192) || (v >= 208 && v < 224)) << x << "," << y;
    }
  EXPECT_EQ(drawn, 200 * 240);
  // One pixel above and one to the left of the picture stay untouched.
  EXPECT_EQ(vm_buffptr[40 * 640 + 320], 0);
  EXPECT_EQ(vm_buffptr[41 * 640 + 219], 0);
  CloseRefereeClip();
  EXPECT_EQ(std::memcmp(ShownPalette(), field_, 768), 0) << "the field's palette is back";
}

TEST_F(Referee, TheCallThroughTheSeam) {
  GameFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver driver(frame, presentation);
  driver.setup.mode = sim::kModeExhibition;
  driver.setup.weather.surface = 1;
  driver.setup.gameOptions |= sim::kOptionRefereeClips;
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  // A signal: the clip until 120 frame ticks pass; the screen comes back.
  const uint32_t t0 = GetTickCount();
  EXPECT_EQ(driver.frame.RefereeCall(266, nullptr, nullptr, nullptr, 0, 0, 120), 0);
  // 120 ticks of 17 ms are 2040 ms; the bound is one tick less, 2023 ms.
  EXPECT_GE(GetTickCount() - t0, 120u * 17 - 17);
  EXPECT_STREQ(RefereeClipPath(), ".\\flc\\mholding.flc");
  EXPECT_TRUE(asBackdrop());
  EXPECT_EQ(std::memcmp(ShownPalette(), field_, 768), 0);
  // A choice a computer side answers with its default.
  ArmAutoAnswer(30, -1);
  const char* choices[] = {"Accept", "Decline"};
  // The answer counts from 0, so 1 is Decline, the default handed in.
  EXPECT_EQ(driver.frame.RefereeCall(514, nullptr, nullptr, choices, 2, 1, 0), 1);
  EXPECT_STREQ(RefereeClipPath(), ".\\flc\\mfldgoal.flc");
  EXPECT_TRUE(asBackdrop());
  // Without the clips option no clip is opened.
  driver.setup.gameOptions = 0;
  driver.setup.weather.surface = 3;
  driver.frame.RefereeCall(515, nullptr, nullptr, nullptr, 0, 0, 120);
  // A clip for 515 on surface 3 would have left ".\flc\tnogood.flc" here; the old path shows that
  // none was opened.
  EXPECT_STREQ(RefereeClipPath(), ".\\flc\\mfldgoal.flc");
}

}  // namespace
