/*
 * Exercises the shared screen routines on requesters, bitmaps and palettes loaded under the
 * front-end fixture, and StepSequence on a plain table of lambdas. The font test writes its own
 * requester file and compares the result with a separate search of the font list. The colour tests
 * read the result back from BufferHeader and, for ramps, from the bitmap's palette as well. Tests
 * that change the link status, the effects switch or the mono output set them again before they
 * end.
 */
#include "screen_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_testutil.h"
#include "io/mono.h"
#include "twoplayer/multiplayer.h"
#include "ui/winfont.h"
#include "ui/voz.h"

using frontendtest::FrontEnd;

namespace {

// Builds requester 50 with a single gadget, number 1, and loads it as a screen. The files are
// closed and opened again so that the newly written one is read. Closing also deletes the chain,
// so a gadget from an earlier call must not be used afterwards. The text goes into the JSON
// unescaped and so must hold no quotes or backslashes.
CGadget* namedGadget(CRequester*& r, int width, int font, const char* text) {
  frontendtest::writeRequesterFile("req_new.req", {"{\"number\": 50, \"gadgets\": [{\"number\": 1, \"x\": 10, \"y\": 10, "
                                                   "\"width\": " + std::to_string(width) +
                                                   ", \"height\": 40, \"font\": " + std::to_string(font) +
                                                   ", \"text\": \"" + text + "\"}]}"});
  CloseRequesterFiles();
  OpenRequesterFiles();
  r = LoadRequester(kLoadScreen, 50, nullptr, nullptr, nullptr);
  return r->findAnyGadget(1);
}

// The expected font, found without touching a gadget. from is an index into the list, not a font
// number, and when nothing fits the result is the list's last font, 15.
int firstFitting(int from, const char* text, int width) {
  int last = 15;
  for (int i = from; kScreenFonts[i] != -1; ++i) {
    last = kScreenFonts[i];
    if (CWinFont::getStrWidth(last, text) <= width) return last;
  }
  return last;
}

}  // namespace

TEST_F(FrontEnd, FittingANameIntoItsGadget) {
  CRequester* r = nullptr;
  const char* name = "Harbor City Longshoremen";
  // From the largest font down to the first that fits.
  CGadget* g = namedGadget(r, 200, 4, name);
  FitGadgetTextFont(g);
  EXPECT_EQ(g->getFont(), firstFitting(0, name, 200));
  EXPECT_LE(CWinFont::getStrWidth(g->getFont(), name), 200);
  // Font 4 is too wide for this name at 200, which proves the search moved on instead of keeping
  // the starting font.
  EXPECT_NE(g->getFont(), 4);
  // Nothing fits a gadget this narrow: the last font of the list stays.
  g = namedGadget(r, 12, 4, name);
  FitGadgetTextFont(g);
  EXPECT_EQ(g->getFont(), 15);
  // The search starts at the gadget's own font: font 0 comes after 2 in the
  // list, so a name that would fit font 2 still takes 0.
  g = namedGadget(r, 600, 0, "Short");
  FitGadgetTextFont(g);
  EXPECT_EQ(g->getFont(), 0);
  // A font the list does not hold starts at the list's first.
  g = namedGadget(r, 600, 11, "Short");
  FitGadgetTextFont(g);
  EXPECT_EQ(g->getFont(), 4);
  FitGadgetTextFont(nullptr);
}

TEST(StepSequence, StepsRunInTurnAndStepZeroFinishes) {
  // Static because lambdas that convert to plain function pointers cannot capture; cleared so that
  // a repeated run starts empty.
  static std::vector<int> ran;
  ran.clear();
  static const StepRoutine table[] = {[] { ran.push_back(0); }, [] { ran.push_back(1); }, [] { ran.push_back(2); },
                                      nullptr};
  StepSequence s;
  s.GoTo(1);  // no table yet
  EXPECT_TRUE(ran.empty());
  s.Start(table);
  EXPECT_EQ(s.GetStep(), 1);
  s.GoTo(s.GetStep() + 1);
  EXPECT_TRUE(s.Running());
  s.GoTo(0);
  EXPECT_FALSE(s.Running());
  // The table went with step 0, so this call runs nothing and the record stays 1, 2, 0.
  s.GoTo(2);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 0}));
}

TEST_F(FrontEnd, TheBusyOverlayComesAndGoes) {
  OpenRequesterFiles();
  // Gives the chain a head first, so that the overlay is added behind it and is reached below as
  // the head's previous requester.
  LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
  mono.init(MONO::MONO_DEBUGGER, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DisableScreen(), 1);
  CRequester* busy = GetHeadRequester()->getPrevious();
  EXPECT_EQ(busy->getId(), kBusyOverlay);
  EXPECT_TRUE(busy->isVisible());
  EXPECT_TRUE(busy->testFlags(kReqModal));
  EXPECT_EQ(EnableScreen(), 1);
  EXPECT_TRUE(busy->isHidden());
  std::string lines = testing::internal::GetCapturedStderr();
  mono.init(MONO::MONO_OFF, 0);
  EXPECT_NE(lines.find("DisableScreen - OK  "), std::string::npos) << lines;
  EXPECT_NE(lines.find("EnableScreen         "), std::string::npos) << lines;
  // Enabling without the overlay is harmless.
  LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
  EXPECT_EQ(EnableScreen(), 1);
}

TEST_F(FrontEnd, APictureInItsOwnColours) {
  CBOABitmap b;
  b.SetFilename("FRONT");
  b.SetCellName("MENUBG");
  ASSERT_TRUE(b.LoadCell(1));
  ASSERT_EQ(b.GetPalFrom(), 10);
  ASSERT_EQ(b.GetPalTo(), 181);
  ApplyBitmapPalette(&b);
  const VOZ_RGB* pal = VozCellPalette(b.GetCellPtr());
  // Both ends of the range 10 to 181 and two entries inside it, so a count that is one short would
  // show at 181.
  for (int i : {10, 60, 150, 181}) {
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbRed, pal[i].r) << i;
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbGreen, pal[i].g) << i;
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbBlue, pal[i].b) << i;
  }
  ApplyBitmapPalette(nullptr);
}

TEST_F(FrontEnd, TheLinkChoosesWhichGadgetSlidesIn) {
  OpenRequesterFiles();
  CRequester* r = LoadRequester(kLoadScreen, 700, nullptr, nullptr, nullptr);
  CGadget* one = r->findAnyGadget(1);
  CGadget* two = r->findAnyGadget(3);
  // With effects off the gadget is shown at once, without a slide or its sound.
  fReqFXOn = 0;
  for (int status : {0, 3}) {
    one->Hide();
    two->Hide();
    AMultiPlayer.SetStatus(status);
    SlideInModeGadget(one, two);
    EXPECT_EQ(one->isVisible() != 0, status == 0);
    EXPECT_EQ(two->isVisible() != 0, status == 3);
  }
  AMultiPlayer.SetStatus(0);
  fReqFXOn = 1;
}

TEST_F(FrontEnd, AClubColourRampedFromFullTowardsHalf) {
  CBOABitmap b;
  b.SetFilename("FRONT");
  b.SetCellName("MENUBG");
  ASSERT_TRUE(b.LoadCell(1));
  const uint8_t colour[3] = {63, 32, 10};  // 6-bit components
  // One entry keeps the whole colour, times 4.
  SetColorRamp(colour, 200, 200, &b, 1);
  EXPECT_EQ(BufferHeader.bmiColors[200].rgbRed, 252);
  EXPECT_EQ(BufferHeader.bmiColors[200].rgbGreen, 128);
  EXPECT_EQ(BufferHeader.bmiColors[200].rgbBlue, 40);
  // Eleven entries: entry i is each component x 4 x (1 - i / 11 x 0.5).
  SetColorRamp(colour, 214, 224, &b, 0);
  const VOZ_RGB* pal = VozCellPalette(b.GetCellPtr());
  for (int i = 0; i < 11; ++i) {
    // Multiplied out before the one division, so it truncates once: the last red entry is 252 x 12
    // / 22, which gives 137.
    auto want = [&](int c) { return c * 4 * (22 - i) / 22; };
    EXPECT_EQ(BufferHeader.bmiColors[214 + i].rgbRed, want(63)) << i;
    EXPECT_EQ(BufferHeader.bmiColors[214 + i].rgbGreen, want(32)) << i;
    EXPECT_EQ(BufferHeader.bmiColors[214 + i].rgbBlue, want(10)) << i;
    EXPECT_EQ(pal[214 + i].r, want(63)) << "the bitmap's palette too";
  }
  EXPECT_EQ(BufferHeader.bmiColors[224].rgbRed, 63 * 4 * 12 / 22);
  SetColorRamp(colour, 10, 5, &b, 0);  // an empty range: nothing
  SetColorRamp(nullptr, 10, 12, nullptr, 0);
}
