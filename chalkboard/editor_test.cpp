// The editor's pieces in the test's own process: "pe.cfg", the fatal text,
// the main screen with its field view
// and stack, the gadget routines and the choice dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor.h"
#include "editor_testutil.h"
#include "frontframe/frame_testutil.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/resources.h"
#include "reqjson.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "ui/winfont.h"

namespace {

using leaguetest::readFile;
using leaguetest::writeFile;

// ---- "pe.cfg" -----------------------------------------------------------------------

class EditorConfigFile : public leaguetest::WorkDir {};

// The length is given explicitly because the record is full of zero bytes, which would otherwise
// end the string early.
std::string bytesOf(const EditorConfig& c) {
  uint8_t b[kConfigBytes];
  FormatEditorConfig(c, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

// Passes the string's real length on, since the parser judges a record by its size as well as its
// content.
EditorConfig parse(const std::string& s) {
  return ParseEditorConfig(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Checks the settings of a first start. In the paths the doubled backslash is one character, so
// the default is the folder name with a trailing separator.
void expectDefaults(const EditorConfig& c) {
  EXPECT_EQ(c.yardLines, 1);
  EXPECT_EQ(c.labelMode, 1);
  EXPECT_EQ(c.showAllLogic, 1);
  EXPECT_EQ(c.viewMode, 0);
  EXPECT_EQ(c.afterSnap, 1);
  for (uint16_t w : c.printWords) EXPECT_EQ(w, 0);
  EXPECT_EQ(c.offensePath, "CUSTOM\\");
  EXPECT_EQ(c.defensePath, "CUSTOM\\");
  EXPECT_EQ(c.profilePath, "CUSTOM\\");
  EXPECT_EQ(c.planPath, "CUSTOM\\");
}

TEST_F(EditorConfigFile, NoFileGivesTheFirstStartSettings) {
  expectDefaults(ParseEditorConfig(nullptr, 0));
  // One byte short of the 1058 of a whole record, and below one byte over. The zeros matter: read
  // as fields they would give yardLines 0, so a default of 1 shows that the record was turned down
  // for its length.
  expectDefaults(parse(std::string(1057, '\0')));
  expectDefaults(parse(std::string(1059, '\0')));
}

TEST_F(EditorConfigFile, WrittenAndReadBackEqual) {
  EditorConfig c;
  c.yardLines = 0;
  c.labelMode = 2;
  c.showAllLogic = 0;
  c.viewMode = 2;
  c.afterSnap = 0;
  c.printWords[0] = 7;
  // The largest value a 16-bit word holds; it must come back unchanged, as the print words are not
  // checked against a range here.
  c.printWords[1] = 65535;
  c.printWords[2] = 1274;
  c.printWords[3] = 1285;
  c.offensePath = "CUSTOM\\RUN.PLY";
  c.defensePath = "C:\\plays\\blitz.ply";
  // The longest path that fits: 259 characters and the closing zero fill the field's 260 bytes.
  c.profilePath = std::string(259, 'p');
  c.planPath = "";
  ASSERT_TRUE(WriteEditorConfigFile("pe.cfg", c));
  const std::string bytes = readFile("pe.cfg");
  // Five settings and four print words of two bytes make 18, and four paths of 260 bytes make
  // 1040, together 1058.
  ASSERT_EQ(bytes.size(), 1058u);
  // Words are stored low byte first: 1274 is 0x04FA and appears as FA 04, 1285 is 0x0505. The
  // count of 18 keeps the zero bytes in the expected string.
  EXPECT_EQ(bytes.substr(0, 18), std::string("\0\0\2\0\0\0\2\0\0\0\7\0\xff\xff\xfa\x04\x05\x05", 18));
  EXPECT_EQ(bytes.substr(18, 15), std::string("CUSTOM\\RUN.PLY\0", 15));
  const EditorConfig back = parse(bytes);
  // Writing the parsed record out again and comparing the bytes covers the fields that are not
  // compared one by one.
  EXPECT_EQ(bytesOf(back), bytes);
  EXPECT_EQ(back.profilePath, c.profilePath);
  EXPECT_EQ(back.printWords[3], 1285);
  // The write goes through a temporary file, which must be gone after success.
  EXPECT_FALSE(leaguetest::exists("pe.cfg.tmp"));
}

// One bad field costs only itself: it falls back to its default while its neighbours keep their
// values. A setting is bad when out of range, a path when its 260 bytes hold no closing zero.
TEST_F(EditorConfigFile, DamagedFieldsTakeTheirDefaults) {
  struct Case {
    const char* what;
    int at;
    std::string bytes;
    int field;  // 0-4 settings, 5-8 paths
  } cases[] = {
      {"yard lines 2", 0, std::string("\2\0", 2), 0},  {"view by 3", 2, std::string("\3\0", 2), 1},
      {"logic for 2", 4, std::string("\2\0", 2), 2},   {"formations 3", 6, std::string("\3\0", 2), 3},
      {"after snap 9", 8, std::string("\x09\0", 2), 4}, {"offence path", 18, std::string(260, 'a'), 5},
      {"defence path", 278, std::string(260, 'b'), 6},  {"profile path", 538, std::string(260, 'c'), 7},
      {"plan path", 798, std::string(260, 'd'), 8},
  };
  // The values here all differ from the defaults, so a field that was reset by mistake cannot go
  // unnoticed.
  EditorConfig good;
  good.yardLines = 0;
  good.labelMode = 0;
  good.showAllLogic = 0;
  good.viewMode = 1;
  good.afterSnap = 0;
  good.offensePath = "O";
  good.defensePath = "D";
  good.profilePath = "F";
  good.planPath = "G";
  const EditorConfig def;
  for (const Case& c : cases) {
    std::string bytes = bytesOf(good);
    // The replacement is as long as what it covers, so the record keeps its size and is not
    // refused as a whole. Paths start at 18 + 260 * n, which gives 18, 278, 538 and 798.
    bytes.replace((size_t)c.at, c.bytes.size(), c.bytes);
    const EditorConfig r = parse(bytes);
    const uint16_t got[5] = {r.yardLines, r.labelMode, r.showAllLogic, r.viewMode, r.afterSnap};
    const uint16_t want[5] = {good.yardLines, good.labelMode, good.showAllLogic, good.viewMode, good.afterSnap};
    const uint16_t defaults[5] = {def.yardLines, def.labelMode, def.showAllLogic, def.viewMode, def.afterSnap};
    // Only the damaged field may hold its default. For the path cases, numbered 5 to 8, no setting
    // matches and so none may change.
    for (int f = 0; f < 5; ++f) EXPECT_EQ(got[f], f == c.field ? defaults[f] : want[f]) << c.what << " field " << f;
    const std::string paths[4] = {r.offensePath, r.defensePath, r.profilePath, r.planPath};
    const std::string goodPaths[4] = {"O", "D", "F", "G"};
    // Path f carries the case number f + 5, so the profile path, f = 2, belongs to case field 7.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(paths[f], f + 5 == c.field ? "CUSTOM\\" : goodPaths[f]) << c.what;
  }
}

TEST_F(EditorConfigFile, AFailedWriteKeepsTheOldFile) {
  EditorConfig c;
  c.offensePath = "OLD";
  // There must be an old file first, or there would be nothing for the failed write to keep.
  ASSERT_TRUE(WriteEditorConfigFile("pe.cfg", c));
  const std::string before = readFile("pe.cfg");
  // The temporary name cannot be created: a folder holds it.
  std::filesystem::create_directory("pe.cfg.tmp");
  c.offensePath = "NEW";
  // The write fails at the temporary file, before "pe.cfg" itself is touched. Writing straight
  // into the old file would lose the settings on such a failure.
  EXPECT_FALSE(WriteEditorConfigFile("pe.cfg", c));
  EXPECT_EQ(readFile("pe.cfg"), before);
}

TEST_F(EditorConfigFile, CustomFolderKeysDefaultToTheStartFolder) {
  std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", "C:\\games\\ridge");
  // The start folder and drive have to be set before the settings are read, since they stand in
  // for keys the file lacks.
  StartDrive = 3;
  writeFile("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  ASSERT_TRUE(Settings.InitializeFile("Setup.ini"));
  ReadPlayEditorSettings();
  EXPECT_STREQ(CustomDir, "C:\\games\\ridge");
  EXPECT_EQ(CustomDisk, 3);
  writeFile("Setup.ini", "[PlayEditor]\r\nCustomDir=C:\\mine\r\nCustomDisk=e\r\n");
  // The rewritten file takes effect only when it is loaded again; ReadPlayEditorSettings reads
  // from Settings, not from the disk file.
  ASSERT_TRUE(Settings.InitializeFile("Setup.ini"));
  ReadPlayEditorSettings();
  EXPECT_STREQ(CustomDir, "C:\\mine");
  // Drives are numbered from 1 for A, and the letter may be lower case: "e" gives 5.
  EXPECT_EQ(CustomDisk, 5);
  std::snprintf(CustomDir, sizeof CustomDir, "%s", "C:\\other");
  CustomDisk = 1;
  SaveCustomDir();
  char disk[4] = {0};
  // The expected "A" differs both from the "e" loaded earlier and from the fallback "?", so it can
  // only come from the save.
  Settings.GetString("PlayEditor", "CustomDisk", "?", disk, sizeof disk);
  EXPECT_STREQ(disk, "A");
}

// ---- the fatal text ----------------------------------------------------------------------

TEST(EditorAssertText, WithAndWithoutAnExpression) {
  // The part shared by the texts below. It begins with two line breaks, and the blank in front of
  // them comes from the first part of the text.
  const std::string advice =
      "\n\nRidgeback '98 has unexpectedly quit.  At the top of the screen you\nshould see an error message with what "
      "appears to be an MS-DOS filename\nfollowed by a number.  Please write down the filename and line-number\nfor "
      "future reference should you need to contact technical support.\n\nPlease try re-running Ridgeback '98 to see "
      "if the problem occurs again.\n\nIf you continue to experience difficulties, consult the troubleshooting\n"
      "section of the Ridgeback '98 manual.\n\n";
  EXPECT_EQ(FormatAssertText("Roster", 212, "Couldn't find an appropriate player."),
            "EDITOR(PE) - assertion failed: Roster:212 (Couldn't find an appropriate player.) " + advice);
  // A null expression and an empty one give the same result, a single blank between the brackets.
  EXPECT_EQ(FormatAssertText("Pe_main", 7, nullptr), "EDITOR(PE) - assertion failed: Pe_main:7 ( ) " + advice);
  EXPECT_EQ(FormatAssertText("Pe_main", 7, ""), "EDITOR(PE) - assertion failed: Pe_main:7 ( ) " + advice);
}

// ---- the screens --------------------------------------------------------------------------

class EditorScreen : public frontendtest::FrontEnd {
 protected:
  void SetUp() override {
    frontendtest::FrontEnd::SetUp();
    fReqFXOn = 0;
    // The name must be in place before BuildMainScreen, which puts it into gadget 287.
    std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", "Ridgeback City");
    OpenRequesterFiles();
    BuildMainScreen();
  }
  // These are globals that outlive the fixture, so the picture, the pointers and the stack are
  // cleared here, before the base class takes the front end down. Otherwise the next test would
  // start with leftovers.
  void TearDown() override {
    FreeFieldPicture();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    frontendtest::FrontEnd::TearDown();
  }
  static std::string text(int id) { return editortest::MainGadgetText(id); }
  static bool shown(int id) { return editortest::MainGadgetShown(id); }
};

TEST_F(EditorScreen, TheMainScreenOpensWithItsButtonsHiddenAndNothingLoaded) {
  // The buttons stay hidden until the first idle step, which shows them further down. Gadget 21 is
  // the exception and remains hidden after it.
  for (int id : {1, 20, 19, 18, 17, 16, 15, 14, 13, 6, 5, 4, 3, 2, 21}) EXPECT_FALSE(shown(id)) << id;
  EXPECT_EQ(text(287), "Ridgeback City");
  for (int id : {288, 289, 290}) EXPECT_EQ(text(id), "Not Loaded") << id;
  const char* labels[] = {"QB", "C1", "T1", "G1", "G2", "T2", "TE1", "WR1", "WR2", "HB1", "HB3"};
  // The eleven position labels sit in gadgets 38 to 48, in this order.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(text(38 + i), labels[i]);
  // One side's toggle is on; without a play the two do nothing.
  EXPECT_NE(IsGadgetToggled(MainRequester, 15), IsGadgetToggled(MainRequester, 16));
  const bool before = IsGadgetToggled(MainRequester, 16);
  // A known value to notice a change by: a handler that acted on the press would be expected to
  // disturb it.
  chainShown = 15;
  // Presses whichever side is off at the moment; pressing the one already on would prove nothing.
  MainScreenHandler(before ? 15 : 16);
  EXPECT_EQ(IsGadgetToggled(MainRequester, 16), before);
  EXPECT_EQ(chainShown, 15);
  RunFirstIdleStep();
  for (int id : {1, 20, 19, 18, 17, 16, 15, 14, 13, 6, 5, 4, 3, 2}) EXPECT_TRUE(shown(id)) << id;
  EXPECT_FALSE(shown(21));
}

TEST_F(EditorScreen, GoldenFramesOfTheOpenedScreenAndTheFieldAtItsTop) {
  RunFirstIdleStep();
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_main_screen"));
  // The step returns how far it moved and 0 once the top is reached, so the loop needs no body.
  while (ScrollFieldUpStep() > 0) {
  }
  // Scrolling changes the field's picture, and the frame has to be drawn again before it can be
  // compared.
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_field_at_the_top"));
}

TEST_F(EditorScreen, TheButtonsThatWorkNow) {
  RunFirstIdleStep();
  // The full list is compared, so a button enabled by mistake fails the test as much as a missing
  // one. Gadget 21 is not among them.
  const std::vector<int> enabled = {2,  3,  4,  5,  6,  13, 14, 15, 16, 17, 18, 19, 20, 38, 39,
                                    40, 41, 42, 43, 44, 45, 46, 47, 48, 787, 788, 1490, 1491};
  EXPECT_EQ(frontendtest::enabledButtons(MainRequester), enabled);
}

TEST_F(EditorScreen, TheFieldScrollsInStepsWithinItsRange) {
  ASSERT_NE(Field.cell, nullptr) << "playedit.voz with GRIDIRON";
  EXPECT_EQ(Field.scroll, 630);
  // The offset is the scroll position less the view's top edge at 81. Subtracting it from a
  // picture row gives the screen row: row 810 appears at 810 - 549 = 261.
  EXPECT_EQ(FieldVerticalOffset(), 630 - 81);
  CBOABitmap* bg = FieldRequester->getBkgndBitmap();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetX(), 6);
  EXPECT_EQ(bg->GetY(), 81);
  EXPECT_EQ(bg->GetWidth(), 494);
  // The picture is taller than the view by exactly the scroll range, so at 720 the view's last row
  // is the picture's last row.
  EXPECT_EQ(Field.cell->height, bg->GetHeight() + 720);
  // The picture is also 12 pixels wider than the view, so rows in the two buffers lie at different
  // distances and each needs its own stride.
  EXPECT_EQ(Field.cell->width, 494 + 12);
  // Compares one row of the view with the picture row that the current scroll position should put
  // there, over the view's width of 494.
  auto rowMatches = [&](int viewRow) {
    const unsigned char* view = reinterpret_cast<unsigned char*>(bg->GetBits()) + (size_t)viewRow * 494;
    const unsigned char* pic = VozCellPixels(Field.cell) + (size_t)(Field.scroll + viewRow) * Field.cell->width;
    return std::memcmp(view, pic, 494) == 0;
  };
  EXPECT_TRUE(rowMatches(0));
  EXPECT_TRUE(rowMatches(200));
  // The line of scrimmage's row is a yard line: chalk from sideline to
  // sideline.
  const unsigned char* row810 = VozCellPixels(Field.cell) + (size_t)810 * Field.cell->width;
  // Columns 13, 252 and 491 lie near the left edge, in the middle and near the right edge. Row
  // 812, two rows down, must differ in the middle, or a plain field would pass as well.
  EXPECT_EQ(row810[13], row810[252]);
  EXPECT_EQ(row810[491], row810[252]);
  EXPECT_NE(row810[252], VozCellPixels(Field.cell)[(size_t)812 * Field.cell->width + 252]);

  while (ScrollFieldUpStep() > 0) {
  }
  EXPECT_EQ(Field.scroll, 0);
  // At the end of the range a step moves nothing and says so, instead of going below 0.
  EXPECT_EQ(ScrollFieldUpStep(), 0);
  EXPECT_TRUE(rowMatches(0));
  // Eight steps of 90 cover the whole range from 0 to 720.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ScrollFieldDownStep(), 90);
  EXPECT_EQ(Field.scroll, 720);
  EXPECT_EQ(ScrollFieldDownStep(), 0);
  EXPECT_EQ(FieldVerticalOffset(), 720 - 81);
  EXPECT_TRUE(rowMatches(bg->GetHeight() - 1));
  // The Home key goes back to the opening position, not to the top of the field.
  EditorKeyDown(VK_HOME, 0);
  EXPECT_EQ(Field.scroll, 630);
}

TEST(FieldPicture, YardLineRows) {
  // Three rows of turf, a chalk line, a row of hash ticks only near the
  // sides, and a band of another turf starting without a line.
  constexpr int w = 40;
  const char* rows[] = {"gggggggggggggggggggggggggggggggggggggggg", "gggggggggggggggggggggggggggggggggggggggg",
                        "cccccccccccccccccccccccccccccccccccccccc", "gggggggggggggggggggggggggggggggggggggggg",
                        "ghhhggggggggggggggggggggggggggggggghhhhg", "gggggggggggggggggggggggggggggggggggggggg",
                        "tttttttttttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttttttttttt",
                        "cccccccccccccccccccccccccccccccccccccccc"};
  constexpr int h = sizeof rows / sizeof rows[0];
  std::vector<unsigned char> px;
  // Copies w characters from each row, which leaves out the string's closing zero and keeps the
  // rows packed.
  for (const char* r : rows) px.insert(px.end(), r, r + w);
  // Only row 2 counts. Row 4 has ticks at the sides alone, row 6 is a change of turf without
  // chalk, and row 8, though chalk all across, is the last row with none below it.
  const bool want[h] = {false, false, true, false, false, false, false, false, false};
  for (int row = 0; row < h; ++row) EXPECT_EQ(IsYardLineRow(px.data(), w, h, row), want[row]) << row;
  // Row 2 was a yard line above, so the false here comes from the missing picture.
  EXPECT_FALSE(IsYardLineRow(nullptr, w, h, 2));
}

TEST_F(EditorScreen, TheYardLinesComeAndGoWithTheirSetting) {
  ASSERT_NE(Field.cell, nullptr);
  CBOABitmap* bg = FieldRequester->getBkgndBitmap();
  ASSERT_NE(bg, nullptr);
  const int w = bg->GetWidth(), h = bg->GetHeight();
  // Returns a copy, because the view's buffer is redrawn by the commands that follow and the
  // earlier state is needed for comparison.
  auto view = [&] {
    const unsigned char* b = reinterpret_cast<unsigned char*>(bg->GetBits());
    return std::vector<unsigned char>(b, b + (size_t)w * h);
  };
  const std::vector<unsigned char> lined = view();
  // With the opening scroll of 630 this is view row 180. The two asserts make sure that the rows
  // beside it can be read.
  const int line = 810 - Field.scroll;  // the line of scrimmage in the view
  ASSERT_GT(line, 1);
  ASSERT_LT(line, h - 1);
  const unsigned char chalk = lined[(size_t)line * w + 252];
  EXPECT_NE(chalk, lined[(size_t)(line - 1) * w + 252]);
  // Command 40011 switches the yard lines off, and 40010 further down switches them on again.
  EditorCommand(40011);
  EXPECT_EQ(Config.yardLines, 0);
  const std::vector<unsigned char> plain = view();
  const unsigned char* picture = VozCellPixels(Field.cell);
  const int stride = Field.cell->width;
  int rowsChanged = 0, lines = 0;
  for (int row = 0; row < h; ++row) {
    const int pr = Field.scroll + row;
    // Lines lie 45 picture rows apart, counted from row 810. The remainder is 0 for multiples on
    // either side, so rows above 810, where the difference is negative, are found too.
    lines += (pr - 810) % 45 == 0;
    const bool same = std::equal(plain.begin() + (ptrdiff_t)row * w, plain.begin() + (ptrdiff_t)(row + 1) * w,
                                 lined.begin() + (ptrdiff_t)row * w);
    if (same) continue;
    ++rowsChanged;
    // A changed row shows the picture's row above it, sidelines and all.
    EXPECT_EQ((pr - 810) % 45, 0) << row;
    EXPECT_EQ(std::memcmp(plain.data() + (size_t)row * w, picture + (size_t)(pr - 1) * stride, (size_t)w), 0) << row;
  }
  // Each changed row was shown to be a line row, so equal counts mean that no line in the view was
  // left standing.
  EXPECT_EQ(rowsChanged, lines) << "the lines every 5 yards";
  EXPECT_EQ(plain[(size_t)line * w + 252], lined[(size_t)(line - 1) * w + 252]);
  EXPECT_EQ(plain[(size_t)line * w + 13], chalk) << "the sideline stays";
  // Off stays off while the field scrolls.
  ScrollFieldUpStep();
  // The line of scrimmage moves down in the view when the field scrolls up, so its row is worked
  // out afresh.
  const int upLine = 810 - Field.scroll;
  EXPECT_NE(view()[(size_t)upLine * w + 252], chalk);
  // Back to the scroll position where the first copy was taken; without this the final comparison
  // would be of different parts of the field.
  ScrollFieldDownStep();
  EditorCommand(40010);
  EXPECT_EQ(Config.yardLines, 1);
  EXPECT_EQ(view(), lined);
}

TEST_F(EditorScreen, TheStackHoldsFour) {
  // The stack keeps plain pointers and does not mind repeats, so two requesters are enough to fill
  // it.
  CRequester* r[5] = {MainRequester, FieldRequester, MainRequester, FieldRequester, MainRequester};
  // Building the main screen in SetUp does not put it on the stack.
  EXPECT_FALSE(AnyRequesterOpen());
  for (CRequester* q : r) PushRequester(q);
  // The fifth push is dropped without harm. The loop below then pops five times, so its last pop
  // already meets an empty stack.
  EXPECT_EQ(RequesterStackSize(), 4);
  for (int i = 0; i < 5; ++i) PopRequester();
  EXPECT_EQ(RequesterStackSize(), 0);
  PopRequester();
  EXPECT_FALSE(AnyRequesterOpen());
}

// A requester with one gadget of each kind the routines tell apart.
CRequester* kindsRequester() {
  // The caller owns the requester and deletes it. Gadget 1 is a toggle button, 2 an edit field and
  // 3 a list.
  reqjson::Problems p;
  return reqjson::build(nlohmann::json::parse(R"({"number": 77, "gadgets": [
      {"number": 1, "kind": "button", "style": 1, "x": 10, "y": 10, "width": 80, "height": 20, "font": 0,
       "text": "one", "attributes": ["toggle"]},
      {"number": 2, "kind": "edit", "style": 0, "x": 10, "y": 40, "width": 120, "height": 20, "font": 0, "max": 20},
      {"number": 3, "kind": "list", "x": 10, "y": 70, "width": 120, "height": 60}]})"),
                        "kinds", p, false);
}

TEST_F(EditorScreen, GadgetRoutinesLeaveMissingAndOtherKindsAlone) {
  CRequester* r = kindsRequester();
  ASSERT_NE(r, nullptr);
  auto str = [&](int id) {
    char buf[64] = {0};
    r->findAnyGadget((int16_t)id)->getString(buf);
    return std::string(buf);
  };
  // Missing gadgets, a null requester.
  SetGadgetToggle(r, 99, 1);
  ShowGadget(r, 99, 0);
  EnableGadget(r, 99, 0);
  DisableGadget(r, 99);
  SetGadgetText(nullptr, 1, "x", 0, 1, 1);
  EXPECT_FALSE(IsGadgetToggled(r, 99));
  // Toggle-only routines on the edit gadget.
  SetToggleGadgetText(r, 2, "toggle only", 0);
  // A writable array, because SetGadgetTextFit shortens the text where it stands.
  char fit[] = "fit only";
  SetGadgetTextFit(r, 2, fit, 0, -1, -1, 1);
  SetGadgetToggle(r, 2, 1);
  // Still empty: both text routines above refuse a gadget that is not a toggle.
  EXPECT_EQ(str(2), "");
  EXPECT_FALSE(IsGadgetToggled(r, 2));
  // SetGadgetText takes an edit gadget too, not a list.
  SetGadgetText(r, 2, "edited", 0, 255, 7);
  EXPECT_EQ(str(2), "edited");
  SetGadgetText(r, 3, "list", 0, 255, 7);
  SetGadgetToggle(r, 1, 1);
  EXPECT_TRUE(IsGadgetToggled(r, 1));
  DisableGadget(r, 1);
  // Disabling a toggle also switches it off, so its state does not survive being disabled.
  EXPECT_FALSE(IsGadgetToggled(r, 1));
  EXPECT_TRUE(r->findGadget(1)->isDisabled());
  SetGadgetColours(r, 250, 251, 1, 3);
  EXPECT_EQ(r->findGadget(1)->getSelColor(), 250);
  EXPECT_NE(r->findGadget(2)->getSelColor(), 250) << "only toggle gadgets";
  delete r;
}

TEST_F(EditorScreen, TextFitCutsFromEitherEnd) {
  CRequester* r = kindsRequester();
  ASSERT_NE(r, nullptr);
  CGadget* g = r->findGadget(1);
  char end[] = "A much longer name than the button holds";
  // The last argument picks the side that is cut: 1 drops characters from the end, 0 from the
  // front. The caller's buffer holds the shortened text afterwards.
  SetGadgetTextFit(r, 1, end, 0, -1, -1, 1);
  EXPECT_LE(CWinFont::getStrWidth(0, end), g->getWidth());
  EXPECT_GT(std::strlen(end), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests that what is
  // left is the beginning of the name.
  EXPECT_EQ(std::string("A much longer name than the button holds").rfind(end, 0), 0u) << end;
  char front[] = "A much longer name than the button holds";
  SetGadgetTextFit(r, 1, front, 0, -1, -1, 0);
  EXPECT_LE(CWinFont::getStrWidth(0, front), g->getWidth());
  const std::string whole = "A much longer name than the button holds";
  // The remaining text must equal the last characters of the name, however many the font lets
  // through.
  EXPECT_EQ(whole.substr(whole.size() - std::strlen(front)), front);
  char one[] = "W";
  SetGadgetTextFit(r, 1, one, 0, -1, -1, 1);
  EXPECT_STREQ(one, "W");
  delete r;
}

TEST_F(EditorScreen, WrappedTextBreaksAtBlanksWhereItCan) {
  // The width of the sentence's own opening words, so the limit follows the font instead of being
  // a fixed number.
  const int w = CWinFont::getStrWidth(0, "You need to load a game");
  const std::string wrapped = WrapTextToWidth("You need to load a game plan to use this display mode.", 0, w);
  EXPECT_EQ(wrapped.find('\r') != std::string::npos, true);
  size_t start = 0;
  for (;;) {
    const size_t cr = wrapped.find('\r', start);
    const std::string line = wrapped.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    EXPECT_LE(CWinFont::getStrWidth(0, line.c_str()), w) << line;
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  std::string back = wrapped;
  // A break takes the place of the blank it falls on, so putting blanks back must restore the
  // sentence exactly.
  std::replace(back.begin(), back.end(), '\r', ' ');
  EXPECT_EQ(back, "You need to load a game plan to use this display mode.");
  // Without a blank the cut stays where the width ends; nothing is lost.
  const std::string word(40, 'm');
  const int ww = CWinFont::getStrWidth(0, "mmmmmmmmmm");
  const std::string cut = WrapTextToWidth(word, 0, ww);
  std::string joined = cut;
  // Inside a word the breaks are added between letters, so here they are removed, not replaced.
  joined.erase(std::remove(joined.begin(), joined.end(), '\r'), joined.end());
  EXPECT_EQ(joined, word);
  // Forty letters at ten to a line need four lines, which means at least three breaks.
  EXPECT_GE(std::count(cut.begin(), cut.end(), '\r'), 3);
  EXPECT_EQ(WrapTextToWidth("short", 0, 400), "short");
}

// ---- the choice dialog --------------------------------------------------------------------

class EditorDialog : public frontendtest::FrontEnd {
 protected:
  void SetUp() override {
    frontendtest::FrontEnd::SetUp();
    // The dialogs are built from templates in this file, so without it the tests cannot go on.
    ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
  }
  void TearDown() override {
    // Script lines left over from one test would otherwise be played into the next test's dialogs.
    platform::headless::clearScript();
    frontendtest::FrontEnd::TearDown();
  }
};

// What was seen while the dialog was open. The handles outlive their windows, so they are fit only
// for comparing with one another.
struct Shape {
  int height = 0;
  std::vector<bool> visible;
  HWND focus = nullptr;
  HWND button1 = nullptr;
  HWND button3 = nullptr;
};

// The editor's procedure, then the dialog measured and ended.
Shape measure(const char* labels, int focus) {
  // Static because the dialog procedure is passed as a plain function pointer, and such a lambda
  // cannot capture locals. They keep their values between calls, hence the reset below.
  static Shape s;
  static const char* lbls;
  static int foc;
  s = Shape{};
  lbls = labels;
  foc = focus;
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(114), hwndApp,
                  [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                    if (m != WM_INITDIALOG) return 0;
                    ChoiceParams p{"Question?", {}, 0, foc};
                    // The labels are strings laid end to end, closed by an empty one. "Yes\0No\0"
                    // gives two labels, as the compiler's own closing zero supplies the empty
                    // string.
                    for (const char* b = lbls; *b; b += std::strlen(b) + 1) p.labels[p.count++] = b;
                    ChoiceDialogProc(d, m, w, (LPARAM)&p);
                    RECT r;
                    GetWindowRect(d, &r);
                    s.height = r.bottom - r.top;
                    for (int id : kChoiceButtons) s.visible.push_back(IsWindowVisible(GetDlgItem(d, id)) != 0);
                    s.focus = GetFocus();
                    s.button1 = GetDlgItem(d, kChoiceButtons[0]);
                    s.button3 = GetDlgItem(d, kChoiceButtons[2]);
                    // Ends the dialog while it is still being set up, so the test does not wait
                    // for a button.
                    EndDialog(d, 0);
                    return 0;
                  },
                  0);
  return s;
}

TEST_F(EditorDialog, ShorterByAPitchForEachButtonNotNeeded) {
  // Written as separate literals because "\02" in one piece would be read as a single octal
  // character, not as a zero followed by the digit 2.
  const Shape eight = measure("1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0", 1);
  const Shape three = measure("Save\0Don't Save\0Cancel\0", 1);
  const Shape two = measure("Yes\0No\0", 2);
  const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(114));
  ASSERT_NE(t, nullptr);
  int y1 = 0, y2 = 0;
  for (const auto& c : t->controls) {
    if (c.id == 1111) y1 = c.y;
    if (c.id == 1112) y2 = c.y;
  }
  const SIZE base = platform::dialogBaseUnits(t->face, t->points);
  // The pitch is the distance between the first two buttons. Each position is converted to pixels
  // before subtracting, so that rounding falls as it does for the placed controls.
  const int px = platform::dialogUnitsToPixels(base, 0, y2, 1, 1).top - platform::dialogUnitsToPixels(base, 0, y1, 1, 1).top;
  EXPECT_GT(px, 0);
  // Eight buttons less three leaves five pitches, and less two leaves six.
  EXPECT_EQ(eight.height - three.height, 5 * px);
  EXPECT_EQ(eight.height - two.height, 6 * px);
  EXPECT_EQ(three.visible, (std::vector<bool>{true, true, true, false, false, false, false, false}));
  EXPECT_EQ(eight.visible, std::vector<bool>(8, true));

}

// The editor's procedure, and on a posted command the frame compared.
const char* goldenName;
// Counted from 1, like the answers, so 8 means kChoiceButtons[7]. It is global because the dialog
// procedure below has no other way to learn what to expect.
int focusWanted;
INT_PTR framed(HWND d, UINT m, WPARAM w, LPARAM l) {
  // WM_APP + 3 is 32771, the number the script posts. Other messages go on to the editor's own
  // procedure.
  if (m == WM_APP + 3) {
    // The focus button, once the dialog is shown.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kChoiceButtons[focusWanted - 1])) << goldenName;
    EXPECT_TRUE(golden::PresentedFrameMatches(goldenName));
    return TRUE;
  }
  return ChoiceDialogProc(d, m, w, l);
}

TEST_F(EditorDialog, GoldenFramesWithTwoAndEightButtons) {
  struct Case {
    const char* name;
    ChoiceParams p;
    const char* press;
    int answer;
  } cases[] = {
      {"editor_choice_two_buttons", {"Do you want to exit?", {"Yes", "No"}, 2, 1}, "1112", 2},
      {"editor_choice_eight_buttons",
       {"You need to load a game plan to use this display mode.", {"1", "2", "3", "4", "5", "6", "7", "8"}, 8, 8},
       "1135", 8},
  };
  // Over the main screen, as the editor asks.
  fReqFXOn = 0;
  // The main screen is built first because it shows behind the dialog and is part of the compared
  // frame.
  std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", "Ridgeback City");
  OpenRequesterFiles();
  BuildMainScreen();
  RunFirstIdleStep();
  for (Case& c : cases) {
    goldenName = c.name;
    focusWanted = c.p.focus;
    // The order counts: the frame is compared on the posted message, and only then does the press
    // close the dialog.
    for (const char* l : {"+0 await 114", "+100 post 32771"}) platform::headless::addScriptLine(l);
    platform::headless::addScriptLine(std::string("+100 press 114 ") + c.press);
    // The call returns only when the dialog has ended, so passing the address of the case's
    // parameters is sound.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(114), hwndApp, framed, (LPARAM)&c.p), c.answer) << c.name;
    platform::headless::clearScript();
  }
  // This fixture's TearDown clears only the script, so what the main screen opened is released
  // here.
  FreeFieldPicture();
  CloseRequesterFiles();
  MainRequester = FieldRequester = nullptr;
}

TEST_F(EditorDialog, TheAnswerIsTheButtonsNumber) {
  struct Case {
    const char* press;
    int answer;
  } cases[] = {{"1111", 1}, {"1112", 2}, {"1132", 3}};
  for (const Case& c : cases) {
    // The script answers with a control's id, while MessageDialog returns the button's place: 1132
    // is the third button and gives 3.
    platform::headless::addScriptLine(std::string("answer dialog 114 = ") + c.press);
    EXPECT_EQ(MessageDialog("Do you want to save your game plan?", "Save\0Don't Save\0Cancel\0", 0, 1), c.answer);
  }
  // The mode taken for showing a dialog must be given back by the time the answer is returned.
  EXPECT_FALSE(GdiModeHeld());
}

TEST_F(EditorDialog, TheGdiModeIsHeldOnce) {
  EXPECT_FALSE(GdiModeHeld());
  EnterGDIMode();
  // The second call is not counted: a single LeaveGDIMode below ends the mode, and a further one
  // does nothing.
  EnterGDIMode();
  EXPECT_TRUE(GdiModeHeld());
  LeaveGDIMode();
  EXPECT_FALSE(GdiModeHeld());
  LeaveGDIMode();
  EXPECT_FALSE(GdiModeHeld());
}

// Every control the editor's dialogs use is in the compiled templates.
TEST_F(EditorDialog, TheControlsUsedAreInTheTemplates) {
  const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(kChoiceDialog));
  ASSERT_NE(t, nullptr);
  std::vector<int> ids;
  for (const auto& c : t->controls) ids.push_back(c.id);
  // Looking the ids up in the compiled template catches a renumbered button here, before a lookup
  // by id fails in a running dialog.
  for (int id : kChoiceButtons) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  EXPECT_NE(std::find(ids.begin(), ids.end(), kChoiceText), ids.end());
  EXPECT_EQ(t->caption, "Tallgrass Ridgeback '98");
  // Heights are in vertical dialog units, eight to a line of text, so 24 holds three lines.
  for (const auto& c : t->controls)
    if (c.id == kChoiceText) { EXPECT_EQ(c.cy, 24) << "three lines of text"; }
}

}  // namespace
