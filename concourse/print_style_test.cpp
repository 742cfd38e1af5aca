// The print and web-page style screen on the shipped requesters: the four
// panels, the colour editor, the check boxes, what is kept when and what
// the test page shows.
#include "print_style.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "concourse_testutil.h"
#include "frontframe/page_style.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "options.h"
#include "tests/desktop_sandbox.h"
#include "ui/gadgets.h"

using frontendtest::Concourse;

namespace {

// Fixture for tests that drive the screen by number: a requester number picks a panel or popup, a
// gadget number picks the control on it. The helpers below look the gadget up afresh at each call,
// so a test can press a button that changes panels and then ask about the next one without holding
// old pointers.
class StyleScreen : public Concourse {
 protected:
  void SetUp() override {
    // The base set-up comes first because startModule and dir_ belong to it.
    Concourse::SetUp();
    startModule();
    ::mkdir((dir_ + "/webpages").c_str(), 0755);
    // CurrentHeading is a global that outlives a test. The secondary-heading test leaves it at 3,
    // so it goes back to 2 here; otherwise the headings panel would open on the wrong group in
    // whichever test runs next.
    CurrentHeading = 2;
  }
  CRequester* popup(int number) { return GetHeadRequester()->findRequester((int16_t)number); }
  // Null for a missing requester as well as for a missing gadget. text, visible and on build on
  // that and answer with an empty string or false.
  CGadget* gadget(int requester, int number) {
    CRequester* r = popup(requester);
    return r ? r->findAnyGadget((int16_t)number) : nullptr;
  }
  std::string text(int requester, int number) {
    char buf[300] = "";
    if (CGadget* g = gadget(requester, number)) g->getString(buf);
    return buf;
  }
  // A missing gadget counts as not visible, so EXPECT_FALSE(visible(...)) also passes when the
  // number is wrong. Pair it with a check that the same gadget shows in another state.
  bool visible(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isVisible();
  }
  bool on(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isBool() && static_cast<CBoolGadget*>(g)->isOn();
  }
  void press(int requester, int number) { click(requester, number); }
  // The editor's sliders set as a user leaves them, each move told.
  void slide(int red, int green, int blue) {
    int pos[3] = {red, green, blue};
    // Gadgets 3, 7 and 11 are the red, green and blue sliders, in the order of pos.
    int numbers[3] = {3, 7, 11};
    for (int i = 0; i < 3; ++i) {
      auto* s = static_cast<CSliderGadget*>(gadget(kColourEditor, numbers[i]));
      // A fatal assertion leaves slide but not the test that called it; the test runs on and fails
      // at its later checks.
      ASSERT_NE(s, nullptr);
      s->setPos(pos[i]);
      // Setting the position from code is followed by a direct call of the handler, which is what
      // brings the new value into the colour being edited.
      ColourEditorHandler((int16_t)numbers[i]);
    }
  }
  // Red is the lowest byte: rgb(10, 20, 30) is 0x1E140A. The tests therefore read red with & 0xFF
  // and blue with >> 16 & 0xFF.
  static uint32_t rgb(int r, int g, int b) { return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16; }
  std::string page() { return ridgeback::test::readFile(dir_ + "/test.htm"); }
  // The page panel to the headings, table headings or table panel.
  void toPanel(int panel) {
    // Starts from the page panel and presses forward one panel at a time, so the panel constants
    // must rise in screen order. For the table panel all three conditions hold and the presses are
    // 6, 6 and 120; for the headings panel just the first 6.
    if (panel >= kStyleHeadingsPanel) press(kStylePagePanel, 6);
    if (panel >= kStyleTableHeadingsPanel) press(kStyleHeadingsPanel, 6);
    if (panel >= kStyleTablePanel) press(kStyleTableHeadingsPanel, 120);
    ASSERT_EQ(OpenStylePanel(), panel);
  }
};

}  // namespace

TEST_F(StyleScreen, OpensOnThePagePanelWithTheSavedStyles) {
  ResetAllStyles();
  SetBackColour(kStylePage, rgb(10, 20, 30));
  SaveHtmlConfig();
  // The second reset wipes the colour from memory, so that finding it after the screen opens
  // proves it was read from the file.
  ResetAllStyles();
  PrintStyleScreen();
  EXPECT_EQ(head(), kStyleScreen);
  EXPECT_EQ(OpenStylePanel(), kStylePagePanel);
  EXPECT_EQ(GetBackColour(kStylePage), rgb(10, 20, 30)) << "the styles come from html.cfg";
  EXPECT_TRUE(popup(kStylePagePanel)->isVisible());
  EXPECT_FALSE(visible(kStylePagePanel, 81)) << "the alignment list waits for its button";
  EXPECT_EQ(text(kStylePagePanel, 80), "center");
  EXPECT_EQ(text(kStylePagePanel, 7), "tgsport1.gif");
  press(kStylePagePanel, 79);
  EXPECT_TRUE(visible(kStylePagePanel, 81));
  auto* list = static_cast<CListGadget*>(gadget(kStylePagePanel, 81));
  ASSERT_EQ(list->getCount(), 3);
  // The list stores items and draws them through its text function, so the test calls that
  // function the way the list would to learn what row 1 shows.
  EXPECT_STREQ(list->getGetFunc()(list, 1, list->getItemData(1)), "left");
  list->setCurSel(2);
  // setCurSel just moves the selection; the handler call stands for the user's click on the list.
  // It must then do three things, checked below: store the alignment, relabel the button and hide
  // the list again.
  StylePanelHandler(81);
  EXPECT_STREQ(GetAlign(kStyleTable), "right");
  EXPECT_EQ(text(kStylePagePanel, 80), "right");
  EXPECT_FALSE(visible(kStylePagePanel, 81));
}

TEST_F(StyleScreen, OkWithoutMovingASliderKeepsTheColour) {
  PrintStyleScreen();
  // The default colour is taken as found rather than fixed here, so this test survives a change of
  // defaults.
  uint32_t before = GetBackColour(kStylePage);
  press(kStylePagePanel, 8);
  ASSERT_NE(popup(kColourEditor), nullptr);
  EXPECT_TRUE(popup(kColourEditor)->isVisible());
  EXPECT_EQ(text(kColourEditor, 28), "Background Color");
  EXPECT_EQ(static_cast<CSliderGadget*>(gadget(kColourEditor, 3))->getRange(), 255);
  EXPECT_EQ(static_cast<CSliderGadget*>(gadget(kColourEditor, 3))->getPos(), (int)(before & 0xFF));
  EXPECT_EQ(static_cast<CSliderGadget*>(gadget(kColourEditor, 11))->getPos(), (int)(before >> 16 & 0xFF));
  // Only the edited swatch shows.
  for (const ColourSwatch& s : kColourSwatchTable) EXPECT_EQ(visible(kColourEditor, s.gadget), s.gadget == 15) << s.gadget;
  // In the editor, button 2 is OK and button 1 is Cancel. OK stores what the sliders give, so this
  // fails if opening the editor sets a slider to anything but the style's own colour.
  press(kColourEditor, 2);
  EXPECT_FALSE(popup(kColourEditor)->isVisible());
  EXPECT_EQ(GetBackColour(kStylePage), before);
}

TEST_F(StyleScreen, CancelGivesTheStartingColourBack) {
  PrintStyleScreen();
  uint32_t before = GetBackColour(kStylePage);
  press(kStylePagePanel, 8);
  slide(1, 2, 3);
  // Entry 233 is the palette colour behind the page background's swatch. It follows the sliders at
  // once, so Cancel has two things to put back: the style's colour and this entry.
  EXPECT_EQ(LogicalPalette.palPalEntry[233].peRed, 1) << "the swatch shows the colour while it moves";
  press(kColourEditor, 1);
  EXPECT_EQ(GetBackColour(kStylePage), before);
  EXPECT_EQ(LogicalPalette.palPalEntry[233].peRed, before & 0xFF);
}

TEST_F(StyleScreen, ABackgroundWithRed255IsKeptAs254AndWrittenToThePage) {
  PrintStyleScreen();
  press(kStylePagePanel, 8);
  // A red of 255 in a background stands for no background at all, so a chosen colour may not keep
  // it. Here 255, 16, 32 becomes 254, 16, 32, which the page writes as FE1020.
  slide(255, 16, 32);
  press(kColourEditor, 2);
  EXPECT_EQ(GetBackColour(kStylePage), rgb(254, 16, 32));
  press(kStylePagePanel, 2);
  EXPECT_NE(page().find("bgcolor=#FE1020"), std::string::npos) << page().substr(0, 300);
  // A text colour keeps its 255.
  toPanel(kStyleHeadingsPanel);
  // Text colours have no such marker value, so white passes through the same editor unchanged.
  press(kStyleHeadingsPanel, 13);
  slide(255, 255, 255);
  press(kColourEditor, 2);
  EXPECT_EQ(GetTextColour(kStyleMainHeading), rgb(255, 255, 255));
}

TEST_F(StyleScreen, TheHeadingsBackgroundOffTakesTheBorderAwayOnNext) {
  PrintStyleScreen();
  toPanel(kStyleHeadingsPanel);
  EXPECT_TRUE(on(kStyleHeadingsPanel, 27));
  EXPECT_TRUE(on(kStyleHeadingsPanel, 28));
  EXPECT_TRUE(on(kStyleHeadingsPanel, 132));
  EXPECT_TRUE(visible(kStyleHeadingsPanel, 11));
  EXPECT_FALSE(visible(kStyleHeadingsPanel, 52));
  EXPECT_EQ(text(kStyleHeadingsPanel, 14), "5");
  // Turning the background off at once changes the colour and what the panel shows, including a 0
  // in the border field. The border in the style itself is checked after Next, the press that
  // leaves the panel.
  press(kStyleHeadingsPanel, 28);
  EXPECT_FALSE(on(kStyleHeadingsPanel, 28));
  EXPECT_EQ(GetBackColour(kStyleMainHeading) & 0xFF, 255u) << "no background";
  EXPECT_EQ(text(kStyleHeadingsPanel, 14), "0");
  EXPECT_FALSE(visible(kStyleHeadingsPanel, 11));
  EXPECT_TRUE(visible(kStyleHeadingsPanel, 52));
  EXPECT_TRUE(gadget(kStyleHeadingsPanel, 13)->isEnabled()) << "the text colour stays";
  press(kStyleHeadingsPanel, 6);
  EXPECT_STREQ(GetBorder(kStyleMainHeading), "0");
  EXPECT_EQ(OpenStylePanel(), kStyleTableHeadingsPanel);
  // Back on, the background is a colour again (red below 255).
  press(kStyleTableHeadingsPanel, 119);
  EXPECT_FALSE(on(kStyleHeadingsPanel, 28)) << "border 0: both boxes open cleared";
  press(kStyleHeadingsPanel, 28);
  // 254 and not 255: a returning background must not carry the value that means none.
  EXPECT_EQ(GetBackColour(kStyleMainHeading) & 0xFF, 254u);
  EXPECT_EQ(text(kStyleHeadingsPanel, 14), "5");
}

TEST_F(StyleScreen, TheBorderCheckBoxShowsItsGroup) {
  PrintStyleScreen();
  toPanel(kStyleHeadingsPanel);
  // Box 27 switches the border between 0 and 5 in the style straight away, with no Next needed.
  // Gadgets 14, 9 and 10 give way to 73, 74 and 48 while it is off.
  press(kStyleHeadingsPanel, 27);
  EXPECT_STREQ(GetBorder(kStyleMainHeading), "0");
  for (int g : {14, 9, 10}) EXPECT_FALSE(visible(kStyleHeadingsPanel, g)) << g;
  for (int g : {73, 74, 48}) EXPECT_TRUE(visible(kStyleHeadingsPanel, g)) << g;
  press(kStyleHeadingsPanel, 27);
  EXPECT_STREQ(GetBorder(kStyleMainHeading), "5");
  for (int g : {14, 9, 10}) EXPECT_TRUE(visible(kStyleHeadingsPanel, g)) << g;
  press(kStyleHeadingsPanel, 29);
  EXPECT_EQ(GetFullWidth(kStyleMainHeading), 1u);
}

TEST_F(StyleScreen, TheSecondaryHeadingIsCurrentAgainOnTheNextVisit) {
  PrintStyleScreen();
  toPanel(kStyleHeadingsPanel);
  // Box 133 makes the secondary heading current. Its own buttons 205 to 208 then take the places
  // of the main heading's 9, 10, 11 and 13.
  press(kStyleHeadingsPanel, 133);
  EXPECT_EQ(CurrentHeading, 3);
  EXPECT_TRUE(on(kStyleHeadingsPanel, 133));
  for (int g : {205, 206, 208, 207}) EXPECT_TRUE(visible(kStyleHeadingsPanel, g)) << g;
  for (int g : {9, 10, 11, 13}) EXPECT_FALSE(visible(kStyleHeadingsPanel, g)) << g;
  press(kStyleHeadingsPanel, 207);
  EXPECT_EQ(text(kColourEditor, 28), "Text Color 2");
  press(kColourEditor, 1);
  // Leaves the screen and opens it again within one test, so CurrentHeading is not reset in
  // between and its value has to carry the choice over.
  press(kStyleHeadingsPanel, 4);
  PrintStyleScreen();
  toPanel(kStyleHeadingsPanel);
  EXPECT_TRUE(on(kStyleHeadingsPanel, 133));
  EXPECT_TRUE(visible(kStyleHeadingsPanel, 205));
  EXPECT_FALSE(visible(kStyleHeadingsPanel, 9));
}

TEST_F(StyleScreen, LeavingWithoutSaveRestoresTheSavedColour) {
  ResetAllStyles();
  // Writes a known file first, as leaving without Save goes back to what the file holds.
  SaveHtmlConfig();
  PrintStyleScreen();
  uint32_t saved = GetBackColour(kStylePage);
  press(kStylePagePanel, 8);
  slide(9, 9, 9);
  // The editor's OK changes the style in memory but not the file; that is why button 4 can still
  // undo it.
  press(kColourEditor, 2);
  EXPECT_EQ(GetBackColour(kStylePage), rgb(9, 9, 9));
  press(kStylePagePanel, 4);
  EXPECT_EQ(GetBackColour(kStylePage), saved);
  // 0 is the answer when none of the four panels is open.
  EXPECT_EQ(OpenStylePanel(), 0);
}

TEST_F(StyleScreen, SaveWritesTheStylesAndKeepsThem) {
  ResetAllStyles();
  SaveHtmlConfig();
  PrintStyleScreen();
  press(kStylePagePanel, 8);
  slide(40, 50, 60);
  press(kColourEditor, 2);
  toPanel(kStyleTablePanel);
  // setString fills the boxes without telling the handler. The values must therefore be picked up
  // from the boxes when Save, button 135, is pressed.
  gadget(kStyleTablePanel, 56)->setString("3");
  gadget(kStyleTablePanel, 151)->setString("7");
  press(kStyleTablePanel, 135);
  EXPECT_EQ(GetBackColour(kStylePage), rgb(40, 50, 60));
  std::string cfg = ridgeback::test::readFile(dir_ + "/html.cfg");
  // The file has one fixed size; a shorter or longer one means the layout of the saved styles has
  // changed.
  ASSERT_EQ(cfg.size(), 8028u);
  // Clears memory before loading, so the three values below can come from the file alone.
  ResetAllStyles();
  LoadHtmlConfig();
  EXPECT_EQ(GetBackColour(kStylePage), rgb(40, 50, 60));
  EXPECT_STREQ(GetBorder(kStyleTable), "3");
  EXPECT_STREQ(GetCellPadding(kStyleTable), "7");
}

TEST_F(StyleScreen, TheTableHeadingsShowTheirOwnAlignments) {
  ResetAllStyles();
  SetAlign(kStyleMainTableHeading, "right");
  SetAlign(kStyleSecondaryTableHeading, "center");
  // The column and row headings get different alignments so that a list wired to the wrong one of
  // the two shows up below.
  SetAlign(kStyleColumnHeadings, "left");
  SetAlign(kStyleRowHeadings, "right");
  SaveHtmlConfig();
  PrintStyleScreen();
  toPanel(kStyleTableHeadingsPanel);
  EXPECT_EQ(text(kStyleTableHeadingsPanel, 32), "right");
  EXPECT_EQ(text(kStyleTableHeadingsPanel, 33), "center");
  EXPECT_EQ(text(kStyleTableHeadingsPanel, 34), "left");
  EXPECT_EQ(text(kStyleTableHeadingsPanel, 35), "right");
  // List 44 belongs to the row headings.
  press(kStyleTableHeadingsPanel, 39);
  auto* list = static_cast<CListGadget*>(gadget(kStyleTableHeadingsPanel, 44));
  ASSERT_TRUE(list->isVisible());
  // Row 0 is center. The row headings must take it while the column headings keep left.
  list->setCurSel(0);
  StylePanelHandler(44);
  EXPECT_STREQ(GetAlign(kStyleRowHeadings), "center");
  EXPECT_STREQ(GetAlign(kStyleColumnHeadings), "left");
  EXPECT_EQ(text(kStyleTableHeadingsPanel, 35), "center");
  press(kStyleTableHeadingsPanel, 40);
  EXPECT_EQ(text(kColourEditor, 28), "Column Text Color");
}

TEST_F(StyleScreen, SwatchesHoldTheStylesColoursAndTheEditorLeavesTheTablePanelAlone) {
  PrintStyleScreen();
  toPanel(kStyleTablePanel);
  for (const ColourSwatch& s : kColourSwatchTable) {
    uint32_t c = 0;
    // A swatch names a style record and one of its four colours. The switch fetches that colour so
    // that it can be compared with the palette entry the swatch is drawn with.
    switch (s.slot) {
      case kSlotText: c = GetTextColour(s.record); break;
      case kSlotBackground: c = GetBackColour(s.record); break;
      case kSlotLitBorder: c = GetLitBorderColour(s.record); break;
      default: c = GetShadedBorderColour(s.record); break;
    }
    const PALETTEENTRY& e = LogicalPalette.palPalEntry[s.entry];
    EXPECT_EQ(rgb(e.peRed, e.peGreen, e.peBlue), c) << s.entry;
  }
  // The table panel's own 48 to 51 (alignment, its list button, the border
  // box and the lit border button) stay as they are around the editor.
  bool before[4];
  // The visibility is recorded rather than assumed, then compared while the editor is open and
  // again after it closes.
  for (int i = 0; i < 4; ++i) before[i] = visible(kStyleTablePanel, 48 + i);
  press(kStyleTablePanel, 55);
  EXPECT_EQ(text(kColourEditor, 28), "Table Cell Text Color");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(visible(kStyleTablePanel, 48 + i), before[i]) << 48 + i;
  press(kColourEditor, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(visible(kStyleTablePanel, 48 + i), before[i]) << 48 + i;
  EXPECT_TRUE(visible(kStyleTablePanel, 51));
  // The background box off hides its button and takes the colour away.
  if (!on(kStyleTablePanel, 53)) press(kStyleTablePanel, 53);
  press(kStyleTablePanel, 53);
  EXPECT_EQ(GetBackColour(kStyleTable) & 0xFF, 255u);
  EXPECT_FALSE(visible(kStyleTablePanel, 54));
  EXPECT_TRUE(visible(kStyleTablePanel, 171));
}

TEST_F(StyleScreen, PreviewWritesTheTestPageAndOpensIt) {
  PrintStyleScreen();
  // The host tells its shell calls on stderr, so the capture has to enclose the press. Both a find
  // and an open call must be told, the open one naming the page.
  testing::internal::CaptureStderr();
  press(kStylePagePanel, 2);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(page().find("Main Table Heading"), std::string::npos);
  EXPECT_NE(told.find("shell: find "), std::string::npos) << told;
  EXPECT_NE(told.find("shell: open "), std::string::npos) << told;
  EXPECT_NE(told.find("test.htm"), std::string::npos) << told;
}

TEST_F(StyleScreen, ThePictureChooserListsTheGifsAndNoPictureMeansNone) {
  ::mkdir((dir_ + "/webpages/gif").c_str(), 0755);
  // The extension decides, whatever its case, and not the content: all four files begin like a
  // GIF, yet notes.txt must stay out and b.GIF must be in, which makes three.
  for (const char* f : {"tgsport1.gif", "_No Picture.gif", "b.GIF", "notes.txt"})
    ridgeback::test::writeFile(dir_ + "/webpages/gif/" + f, "GIF89a");
  ResetAllStyles();
  SaveHtmlConfig();
  PrintStyleScreen();
  press(kStylePagePanel, 7);
  ASSERT_TRUE(FileChooserOpen());
  EXPECT_EQ(PictureChooserSpec.mode, 3);
  EXPECT_STREQ(PictureChooserSpec.extensions[0], "gif");
  EXPECT_EQ(PictureChooserSpec.nameBox, -1);
  EXPECT_EQ(PictureChooserSpec.deleteRequester, kPictureDelete);
  EXPECT_EQ(PictureChooserSpec.deleteMode, 4);
  EXPECT_EQ(PictureChooserSpec.overwriteRequester, -1);
  auto* list = static_cast<CListGadget*>(gadget(kPictureChooser, 36));
  ASSERT_EQ(list->getCount(), 3);
  EXPECT_STREQ(list->getGetFunc()(list, 0, list->getItemData(0)), "_No Picture.gif");
  list->setCurSel(0);
  press(kPictureChooser, 33);
  EXPECT_FALSE(FileChooserOpen());
  // The file named _No Picture.gif is stored like any other choice; it is the page writer that
  // leaves the BACKGROUND attribute out for it and writes just the colour.
  EXPECT_STREQ(GetPictureName(), "_No Picture.gif");
  EXPECT_EQ(text(kStylePagePanel, 7), "_No Picture.gif");
  press(kStylePagePanel, 2);
  EXPECT_EQ(page().find("BACKGROUND"), std::string::npos);
  EXPECT_NE(page().find("bgcolor=#"), std::string::npos);
  // Another picture is written with its folder.
  press(kStylePagePanel, 7);
  // The chooser was closed and opened again, so its list is looked up anew instead of reusing the
  // pointer from the first visit.
  list = static_cast<CListGadget*>(gadget(kPictureChooser, 36));
  list->setCurSel(1);
  press(kPictureChooser, 33);
  press(kStylePagePanel, 2);
  // Named from the test page's folder, the run folder.
  EXPECT_NE(page().find("BACKGROUND=\"webpages/gif/b.GIF\""), std::string::npos) << page().substr(0, 300);
}

TEST_F(StyleScreen, TheOptionsOpenItWhileReportsGoToWebPagesAndItReturnsThere) {
  // With the web-page target off, the button to this screen, gadget 10, must be disabled until box
  // 117 is pressed.
  Settings.SetString("Printing", "Html", "Off");
  OptionsScreen();
  ASSERT_EQ(head(), kOptionsScreen);
  EXPECT_FALSE(gadget(kOptionsGeneral, 10)->isEnabled());
  press(kOptionsGeneral, 117);
  EXPECT_TRUE(gadget(kOptionsGeneral, 10)->isEnabled());
  press(kOptionsGeneral, 10);
  EXPECT_EQ(head(), kStyleScreen);
  EXPECT_EQ(CurrentOptions(), nullptr) << "the options were let go";
  // Leaves from the second panel, to show that the way back to the options does not depend on
  // being on the page panel.
  press(kStylePagePanel, 6);
  press(kStyleHeadingsPanel, 4);
  ASSERT_EQ(head(), kOptionsScreen);
  EXPECT_TRUE(on(kOptionsGeneral, 117)) << "back with the web-page target on";
  ASSERT_NE(CurrentOptions(), nullptr);
  EXPECT_EQ(CurrentOptions()->toHtml, 1);
  EXPECT_TRUE(gadget(kOptionsGeneral, 10)->isEnabled());
  // The mark that the options opened the screen must be cleared on return, or a later visit from
  // elsewhere would end in the options too.
  EXPECT_EQ(fFromPrintStyle, 0);
}

TEST_F(StyleScreen, WithoutAProgramForWebPagesThePreviewOnlyWritesThePage) {
  ridgeback::test::DesktopSandbox desktop;
  desktop.Enter(dir_);
  // An opener that would tell it was run.
  desktop.Program("xdg-open");
  PrintStyleScreen();
  press(kStylePagePanel, 2);
  EXPECT_NE(page().find("Main Heading"), std::string::npos) << "the page is written all the same";
  ::usleep(200000);
  EXPECT_FALSE(ridgeback::test::pathExists(dir_ + "/xdg-open.args")) << "no program: nothing is opened";
  // With the desktop's program for web pages the opener gets the page.
  std::filesystem::create_directories(dir_ + "/config");
  std::filesystem::create_directories(dir_ + "/share/applications");
  // These two files together name a default program for text/html: the list points to web.desktop,
  // and that file has to exist where applications are looked up.
  ridgeback::test::writeFile(dir_ + "/config/mimeapps.list", "[Default Applications]\ntext/html=web.desktop\n");
  ridgeback::test::writeFile(dir_ + "/share/applications/web.desktop", "[Desktop Entry]\nName=Web\nExec=webview %U\n");
  press(kStylePagePanel, 2);
  std::string opened = desktop.ArgsOf("xdg-open");
  desktop.Leave();
  // Each argument is recorded with a bar after it, so a path split in two would show a second bar.
  EXPECT_EQ(opened, dir_ + "/test.htm|") << "the page as one argument";
}
