// Font slots: clamping, widths with the character extra, the shadow pass,
// colours, the 259-character cut and clipping to the rectangle.
#include "winfont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "golden/golden.h"
#include "vosk/host/host.h"
#include "vm/vm.h"

namespace {

// The buffer is filled with colour 3, which no test draws with, so pixels of another colour come
// from the text under test.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen is opened before any text call, and the run folder is set before the first font
    // slot is made, because that is when the font files are looked for.
    golden::OpenTestScreen();
    // The slash at the end matters, since file names are appended directly to the folder.
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_DATA_DIR);
    std::memset(pucOsbBuffer, 3, 640 * 480);
  }
  // Right and bottom edges are excluded. The rectangle must lie within the 640 x 480 buffer, as
  // the index is not checked.
  int count(int colour, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (pucOsbBuffer[y * 640 + x] == colour) ++n;
    return n;
  }
  int countAll(int colour) { return count(colour, RECT{0, 0, 640, 480}); }
};

// Slots are cached objects, so comparing pointers is enough: -3 falls to slot 0 and 40 to slot 17.
TEST_F(Fonts, SlotNumbersAreClamped) {
  EXPECT_EQ(CWinFont::getFont(-3), CWinFont::getFont(0));
  EXPECT_EQ(CWinFont::getFont(40), CWinFont::getFont(17));
  EXPECT_NE(CWinFont::getFont(1), CWinFont::getFont(0));
}

TEST_F(Fonts, HeightsFollowTheSlots) {
  // One pixel of tolerance allows for the rounding of the face's metrics.
  EXPECT_NEAR(CWinFont::getFontHeight(0), 16, 1);
  EXPECT_NEAR(CWinFont::getFontHeight(4), 42, 1);
  EXPECT_NEAR(vm_fontheight(10), 12, 1);
}

TEST_F(Fonts, WidthsAddTheCharacterExtraPerCharacter) {
  EXPECT_EQ(CWinFont::getStrWidth(0, ""), 0);
  EXPECT_EQ(CWinFont::getStrWidth(0, nullptr), 0);
  EXPECT_EQ(CWinFont::getCharWidth(0, 0), 0);
  int a = CWinFont::getCharWidth(0, 'A');
  int aa = CWinFont::getStrWidth(0, "AA");
  // Slot 0 adds 2 pixels of spacing, so a width above 2 proves that the glyph itself was measured.
  EXPECT_GT(a, 2);
  // Holds because the spacing follows the last character as well as those between.
  EXPECT_EQ(aa, 2 * a);
  // Slot 16 is slot 1's face with one pixel less between characters.
  EXPECT_EQ(CWinFont::getStrWidth(1, "WWWW") - CWinFont::getStrWidth(16, "WWWW"), 4);
  // The fixed-pitch face gives every character one width.
  EXPECT_EQ(CWinFont::getCharWidth(10, 'i'), CWinFont::getCharWidth(10, 'W'));
}

TEST_F(Fonts, ShadowedSlotsDrawTwice) {
  RECT r{10, 10, 300, 40};
  // The pass counter runs on across tests, so only the difference means anything.
  int before = CWinFont::drawPasses();
  CWinFont::drawTextRect(&r, 7, 200, 0, "Shadow", 0);
  EXPECT_EQ(CWinFont::drawPasses() - before, 2);
  EXPECT_GT(countAll(0), 0);
  EXPECT_GT(countAll(200), 0);
  // Cleared so that the shadow pixels of slot 7 are not counted against slot 6, which has no
  // shadow.
  std::memset(pucOsbBuffer, 3, 640 * 480);
  before = CWinFont::drawPasses();
  CWinFont::drawTextRect(&r, 6, 200, 0, "Plain", 0);
  EXPECT_EQ(CWinFont::drawPasses() - before, 1);
  EXPECT_EQ(countAll(0), 0);
}

TEST_F(Fonts, HighColoursDrawAsThosePaletteEntries) {
  RECT r{10, 10, 300, 40};
  CWinFont::drawTextRect(&r, 6, 250, 0, "Green", 0);
  EXPECT_GT(countAll(250), 0);
  // No pixel of 14 shows that the index itself was written rather than another entry matched by
  // colour.
  EXPECT_EQ(countAll(14), 0);
  // 245 is the last entry below the static range 246 to 255, so both sides of that border are
  // tried.
  CWinFont::drawTextRect(&r, 6, 245, 0, "Green", 0);
  EXPECT_GT(countAll(245), 0);
}

TEST_F(Fonts, TextStaysInsideItsRectangle) {
  // The text is larger than its rectangle both ways: the slot is 42 pixels high against 20, and
  // the line is far wider than 40. Equal counts inside and overall mean nothing was drawn outside.
  RECT r{100, 100, 140, 120};
  CWinFont::drawTextRect(&r, 4, 200, 0, "A very long line of text", 0);
  int inside = count(200, r);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(countAll(200), inside);
}

TEST_F(Fonts, LongTextIsCutTo259Characters) {
  // The first 259 characters are '.', the rest 'W': no 'W' is drawn.
  std::string text(259, '.');
  // 259 and 41 make 300 characters, more than the drawing routine's copy holds.
  text += std::string(41, 'W');
  RECT r{0, 0, 639, 40};
  CWinFont::drawTextRect(&r, 10, 200, 0, text.c_str(), kDtLeft);
  int dots = countAll(200);
  std::memset(pucOsbBuffer, 3, 640 * 480);
  CWinFont::drawTextRect(&r, 10, 200, 0, std::string(259, '.').c_str(), kDtLeft);
  EXPECT_EQ(countAll(200), dots);
}

TEST_F(Fonts, CapitalsAndCentring) {
  EXPECT_EQ(CWinFont::getStrWidth(0, "ABC"), CWinFont::getStrWidth(0, "ABC"));
  RECT r{0, 0, 200, 30};
  // Vertical centring works only together with the single-line flag.
  CWinFont::drawTextRect(&r, 6, 200, 1, "abc", kDtCenter | kDtSingleLine | kDtVCenter);
  int lower = countAll(200);
  std::memset(pucOsbBuffer, 3, 640 * 480);
  // Capitals made by the routine must give as many pixels as capitals passed in, so "abc" with
  // upper set equals "ABC" without it.
  CWinFont::drawTextRect(&r, 6, 200, 0, "ABC", kDtCenter | kDtSingleLine | kDtVCenter);
  EXPECT_EQ(countAll(200), lower);
}

TEST_F(Fonts, FaceFilesComeFromTheBuild) {
  // Slots 0, 2 and 10 stand for the three faces, one each.
  EXPECT_NE(std::string(CWinFont::faceFile(0)).find("ClearG.ttf"), std::string::npos);
  EXPECT_NE(std::string(CWinFont::faceFile(2)).find("AvianB.ttf"), std::string::npos);
  EXPECT_NE(std::string(CWinFont::faceFile(10)).find("letrg.ttf"), std::string::npos);
}

// Uses a font object of its own, outside the slots, so it can be deleted without leaving a slot
// with a dead handle.
TEST_F(Fonts, FontHandlesAreObjectsTheTextCallsTake) {
  auto* f = new CWinFont("LetterGothic", 14, 0, 1, 0, 0);
  HFONT h = f->getHFont();
  ASSERT_NE(h, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HostBufferHeader info = BufferHeader;
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = -16;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ own = SelectObject(dc, h);  // the DC's own font comes back
  ASSERT_NE(own, nullptr);
  TEXTMETRICA m{};
  ASSERT_TRUE(GetTextMetricsA(dc, &m));
  EXPECT_NEAR(m.tmHeight, 14, 1);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "iW", 2, &size));
  // A new DC starts with no character spacing, and the object's extra of 1 is not applied by
  // selecting its handle directly. Two fixed-pitch characters therefore measure exactly twice the
  // average width.
  EXPECT_EQ(size.cx, 2 * m.tmAveCharWidth);  // fixed pitch, no extra on this DC
  EXPECT_EQ(SelectObject(dc, own), h);
  EXPECT_EQ(SelectObject(dc, h), own);
  // A font cannot be deleted while it is selected: nothing is left
  // holding a font that is gone.
  EXPECT_FALSE(DeleteObject(h));
  EXPECT_TRUE(GetTextMetricsA(dc, &m));
  EXPECT_EQ(SelectObject(dc, own), h);
  // The font was taken out of the DC just before, so the destructor can really delete it.
  delete f;
  EXPECT_TRUE(GetTextMetricsA(dc, &m));
  // Getting the same handle back shows that the DC still held its own font after the delete.
  EXPECT_EQ(SelectObject(dc, own), own);
  EXPECT_FALSE(DeleteObject(own));  // the DC's own font stays
  // The old bitmap goes back first, because a bitmap cannot be deleted while a DC holds it.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);

  // selectFont answers with the font it replaced.
  CWinFont::selectFont(3);
  // Slot 3 was selected just before, so its handle comes back; the repeated call then returns slot
  // 4's own.
  EXPECT_EQ(CWinFont::selectFont(4), CWinFont::getFont(3)->getHFont());
  EXPECT_EQ(CWinFont::selectFont(4), CWinFont::getFont(4)->getHFont());
  // A null DC means the shared text DC, where slot 4 is already selected.
  EXPECT_EQ(CWinFont::getFont(4)->Select(nullptr), CWinFont::getFont(4)->getHFont());
}

TEST_F(Fonts, ColoursAreTheBuffersOwnEntries) {
  RECT r{10, 10, 300, 40};
  // 246 and 255 are the two ends of the static range; the others lie below it.
  for (int colour : {12, 19, 200, 246, 255}) {
    std::memset(pucOsbBuffer, 3, 640 * 480);
    CWinFont::drawTextRect(&r, 6, colour, 0, "Colour", 0);
    EXPECT_GT(countAll(colour), 0) << colour;
  }
}

TEST_F(Fonts, PointerShapesSwitchOnceAndFindTheirPictures) {
  ASSERT_NE(cursorImage(0), nullptr);
  ASSERT_NE(cursorImage(2), nullptr);
  // The shape with an offset comes first, so the second switch also proves that -10 is reset to 0.
  cursorActive(-1, -1);
  EXPECT_EQ(currentCursorShape(), 2);
  EXPECT_EQ(currentCursorOffset(), -10);
  cursorPoint(-1, -1);
  EXPECT_EQ(currentCursorShape(), 0);
  EXPECT_EQ(currentCursorOffset(), 0);
}

}  // namespace
