// The plays drawn: chain colours, symbols and labels, the mini diagrams,
// the line primitives and their clipping, the prompt line, the choice list
// and the view menu, with golden frames of a stock play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "club_fixture.h"
#include "editor_testutil.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "platform/headless.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "plays/team_player.h"
#include "tests/temp_dir.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

using plays_test::AddBox;

using editortest::fillRoster;

// Builds the editor's main screen with its real shapes and label font, then puts a standard
// offence and defence on it. Tests draw into the 640 by 480 byte screen at vm_dstptr and check
// single pixels, count colours or compare golden frames.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    // A fatal failure inside Open returns from Open alone, so SetUp has to look for it and stop by
    // itself.
    if (HasFatalFailure()) return;
    long size = 0;
    PeShapes = LoadEditorFile("pe.bmx", &size);
    ASSERT_NE(PeShapes, nullptr);
    ASSERT_TRUE(vm_shapecheck(PeShapes, size));
    SmallFont = LoadEditorFile("PESMALL.FNX", &size);
    ASSERT_NE(SmallFont, nullptr);
    ASSERT_TRUE(vm_fontcheck(SmallFont, size));
    OpenRequesterFiles();
    ResetMouseEditing();
    // The main screen shows the side of the phase it is built in.
    CurrentPhase = kBeforeSnap;
    BuildMainScreen();
    UpdateFieldRect();
    RunFirstIdleStep();
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    // The editor's state is global and outlives a test, so each setting the tests change is given
    // its starting value here.
    editorMode = 0;
    ViewMode = 0;
    LabelMode = 1;
    ShowAllLogic = true;
    StockEditing = false;
    CurrentPhase = kBeforeSnap;
    // 14 goes with the phase before the snap; the golden test uses 14 + phase.
    chainShown = 14;
    currentBox = nullptr;
    fillRoster(roster_);
    CurrentRoster = &roster_;
    // The fixture owns both plays. OffensePlay, DefensePlay and ActivePlay merely point at them.
    offence_ = new Play;
    defence_ = new Play;
    plays_test::StandardOffense(*offence_);
    plays_test::StandardDefense(*defence_);
    offence_->AttachTeamPlayers();
    defence_->AttachTeamPlayers();
    OffensePlay = offence_;
    DefensePlay = defence_;
    ActivePlay = OffensePlay;
    TargetPlay = nullptr;
    CurrentPlayer = -1;
  }
  void TearDown() override {
    // The globals let go of the plays and the roster before these are destroyed.
    ActivePlay = OffensePlay = DefensePlay = TargetPlay = nullptr;
    CurrentRoster = nullptr;
    delete offence_;
    delete defence_;
    ResetMouseEditing();
    FreeFieldPicture();
    FreeMiniBackground();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    CloseRequesterFiles();
    CloseAllStreams();
    // The buffers from LoadEditorFile are released with free, not delete.
    std::free(PeShapes);
    std::free(SmallFont);
    PeShapes = SmallFont = nullptr;
    vm_clip = 0;
    delete EditorStockMap;
    EditorStockMap = nullptr;
    // Undoes the data folder that loadStock sets, so the next test does not start with it.
    SetEditorDataFolder(nullptr);
    screen_.Close();
  }
  // A copy of the pixels, one byte each, so that a later drawing can be compared with an earlier
  // one.
  static std::vector<unsigned char> screen() { return std::vector<unsigned char>(vm_dstptr, vm_dstptr + 640 * 480); }
  static void fillScreen(int colour) { std::memset(vm_dstptr, colour, 640 * 480); }
  static int pixel(int x, int y) { return vm_dstptr[y * 640 + x]; }
  // All four edges are included: 146 to 153 by 97 to 102 is 8 x 6 = 48 pixels. A RECT's right and
  // bottom therefore need 1 taken off.
  static int count(int colour, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) n += pixel(x, y) == colour;
    return n;
  }
  // The whole screen as the field view, unscrolled.
  static void wholeScreenView(int scroll = 0) {
    FieldView.x = 0;
    FieldView.y = 0;
    FieldView.width = 640;
    FieldView.height = 480;
    // The scroll is taken off a field row to give the screen row: with 600, row 760 is drawn at
    // 160.
    FieldView.FieldScroll = scroll;
    vm_clip = 0;
  }
  // The QB (8) checks receivers in order; player 9 takes the hand-off.
  void passPlay(std::initializer_list<int> receivers) {
    // Appends to the QB's box after the snap: the hand-off and its player, then the check command
    // with the number of receivers, then one player command for each in the order given.
    LogicBox* b = offence_->chain[8][kAfterSnap];
    b->commands.Add(kCmdHandoff, 252, 870);
    b->commands.Add(kCmdPlayer, 9, 0);
    b->commands.Add(kCmdCheckReceivers, (uint16_t)receivers.size(), 0);
    for (int r : receivers) b->commands.Add(kCmdPlayer, (uint16_t)r, 0);
  }
  // The ASSERTs return from this helper alone, so a caller goes on with whatever the play then
  // holds.
  void loadStock(Play* play, const char* name) {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    StockMap& map = CurrentStockMap();
    uint16_t length = 0;
    const int32_t offset = map.FindOffset(name, &length);
    ASSERT_GE(offset, 0) << name;
    ASSERT_EQ(ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, play), 1) << name;
  }
  EditorRoster roster_;
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  editortest::TempFolderScreen screen_;
};

// ---- colours and symbols ---------------------------------------------------------------------

TEST_F(DrawTest, ReceiversTakeTheColourOfTheirPlaceAfterTheSnapOnly) {
  // 6 and 7 are receivers, 5 the tight end, 0 a tackle (a lineman).
  passPlay({6, 7, 5, 0, 9});
  // The first three places give 255, 251 and 249. The tackle in fourth place keeps the ordinary
  // 252, as does player 10, who is not in the list. Player 9 is fifth in the list but also has the
  // hand-off, and gets 6.
  struct Case {
    int phase, player, colour;
  } cases[] = {
      {kAfterSnap, 6, 255}, {kAfterSnap, 7, 251}, {kAfterSnap, 5, 249}, {kAfterSnap, 0, 252},
      {kAfterSnap, 9, 6},   {kAfterSnap, 10, 252}, {kBeforeSnap, 5, 252}, {kBeforeSnap, 9, 252},
  };
  for (const Case& c : cases) {
    CurrentPhase = c.phase;
    EXPECT_EQ(ChainColour(*offence_, c.player), c.colour) << "phase " << c.phase << " player " << c.player;
  }
  CurrentPhase = kAfterSnap;
  // Player 5 is also a receiver in the offence's list, but here 249 is simply the defence's
  // colour.
  EXPECT_EQ(ChainColour(*defence_, 5), 249) << "a defence has no passer";
  // The third receiver's label is drawn in the colour of his place.
  wholeScreenView(600);
  // Each mode draws the label in both phases. The expected colour must be there and the other one
  // absent, so a label drawn partly in the wrong colour fails too.
  for (int mode : {0, 1, 2}) {
    LabelMode = mode;
    fillScreen(0);
    CurrentPhase = kAfterSnap;
    offence_->SelectPlayer(5);
    DrawPlayerLabel(offence_);
    EXPECT_GT(count(249, 280, 200, 330, 240), 0) << mode;
    EXPECT_EQ(count(252, 280, 200, 330, 240), 0) << mode;
    fillScreen(0);
    CurrentPhase = kBeforeSnap;
    // DrawPlayerLabel is given the play but no player: it draws the one selected last.
    offence_->SelectPlayer(5);
    DrawPlayerLabel(offence_);
    EXPECT_GT(count(252, 280, 200, 330, 240), 0) << mode;
    EXPECT_EQ(count(249, 280, 200, 330, 240), 0) << mode;
  }
}

// The same figure has one kind number on the field and another in the mini diagrams: a square is
// 15 or 18 on the field and 30 or 33 in the mini.
TEST_F(DrawTest, SymbolKindsOfTheFieldAndTheMini) {
  struct Case {
    Play* play;
    int player, field, mini;
  } cases[] = {
      {defence_, 4, 17, 32},  // linebacker: a triangle pointing down
      {defence_, 0, 18, 33},  // defensive end: a square
      {defence_, 7, 20, 34},  // cornerback: a circle
      {offence_, 2, 15, 30},  // the snapper of a regular play: a square
      {offence_, 8, 16, 31},  // QB: a circle
      {offence_, 0, 16, 31},  // a tackle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldSymbolKind(*c.play, c.player), c.field) << c.player;
    EXPECT_EQ(MiniSymbolKind(*c.play, c.player), c.mini) << c.player;
  }
  // SymbolKind goes by the position code alone. It gives a linebacker 13, where FieldSymbolKind
  // gives the defence's linebacker 17.
  EXPECT_EQ(SymbolKind(kPosDT), 14);
  EXPECT_EQ(SymbolKind(kPosLB), 13);
  EXPECT_EQ(SymbolKind(kPosS), 16);
  // A special-teams offence keeps the kinds of its codes.
  offence_->specialKind = 2;
  // Player 2 was a square (15) in the regular play; with specialKind set he gets 16.
  EXPECT_EQ(FieldSymbolKind(*offence_, 2), 16);
}

// Finds each figure's first and last inked rows and tells the figures apart by the widths of those
// two rows, then checks the height against the shape table.
TEST_F(DrawTest, SymbolShapesHaveTheirFiguresAndTheTablesHeights) {
  wholeScreenView();
  const shape* table = reinterpret_cast<const shape*>(PeShapes);
  struct Case {
    int kind;
    const char* form;
  } cases[] = {{13, "up"}, {17, "down"}, {14, "circle"}, {15, "square"}, {18, "square"}, {20, "circle"}};
  for (const Case& c : cases) {
    fillScreen(0);
    vm_fcolor = 255;
    ASSERT_EQ(DrawSymbolShape(nullptr, c.kind, 100, 100, 8), 1);
    int top = 480, bottom = -1, topWidth = 0, bottomWidth = 0;
    for (int y = 80; y < 120; ++y) {
      const int n = count(255, 80, y, 120, y);
      if (!n) continue;
      // y runs downwards, so the first inked row sets top once, while bottom and its width are
      // overwritten by each later inked row.
      if (y < top) top = y, topWidth = n;
      bottom = y;
      bottomWidth = n;
    }
    ASSERT_LE(top, bottom) << c.kind;
    EXPECT_EQ(top, 100 - 6) << c.kind;
    // Rows 94 to 107 make 14, which must equal the height the table has for the kind.
    EXPECT_EQ(bottom, 100 + 7) << c.kind;
    EXPECT_EQ(bottom - top + 1, (int)table[c.kind].height) << "the table's entry of kind " << c.kind;
    const std::string form = c.form;
    if (form == "up") {
      EXPECT_LT(topWidth, bottomWidth);
    } else if (form == "down") {
      EXPECT_GT(topWidth, bottomWidth);
    } else if (form == "square") {
      // With a last argument of 8 the square reaches 8 pixels to either side of its centre column:
      // 8 + 1 + 8 = 17.
      EXPECT_EQ(topWidth, 17);
    } else {
      EXPECT_LT(topWidth, 16);
    }
  }
  // 21 and 12 lie just outside the kinds 13 to 20; DrawSymbolShape returns 0 for them.
  EXPECT_EQ(DrawSymbolShape(nullptr, 21, 100, 100, 8), 0);
  EXPECT_EQ(DrawSymbolShape(nullptr, 12, 100, 100, 8), 0);
}

// Tries the rows on either side of both limits. For a symbol 14 high the last row drawn is 485 -
// 14 = 471, and 472 is left out.
TEST_F(DrawTest, ASymbolCloseToTheTopOrTheBottomIsNotDrawn) {
  wholeScreenView();
  LabelMode = 2;
  CurrentPhase = kBeforeSnap;
  const shape* table = reinterpret_cast<const shape*>(PeShapes);
  // Kind 16 is the QB's field symbol, and the QB is the player moved below.
  const int h = table[16].height;
  struct Case {
    int y;
    bool drawn;
  } cases[] = {{6, false}, {7, true}, {486 - h, false}, {485 - h, true}};
  for (const Case& c : cases) {
    fillScreen(0);
    // The view is unscrolled, so the box's y is the screen row as well.
    offence_->chain[8][kBeforeSnap]->y = (uint16_t)c.y;
    offence_->SelectPlayer(8);
    DrawPlayerLabel(offence_);
    EXPECT_EQ(count(252, 0, 0, 639, 479) > 0, c.drawn) << "y " << c.y;
  }
}

// The preferred player is the one whose index is in the play's snapper field. His label must have
// a frame, and another player's must have none.
TEST_F(DrawTest, ThePreferredPlayerIsFramedInEveryLabelMode) {
  wholeScreenView(600);
  defence_->snapper = 5;
  CurrentPhase = kBeforeSnap;
  for (int mode : {0, 1, 2}) {
    fillScreen(0);
    LabelMode = mode;
    defence_->SelectPlayer(5);
    DrawPlayerLabel(defence_);
    // Where player 5 of the standard defence stands: field row 760 less the scroll of 600.
    const int x = 252, y = 760 - 600;
    // The frame's top row lies above the label, in colour 1.
    const int top = mode == 2 ? y - 8 : y - 7;
    EXPECT_GT(count(1, x - 12, top, x + 12, top), 6) << "mode " << mode;
    fillScreen(0);
    defence_->SelectPlayer(4);
    DrawPlayerLabel(defence_);
    // Checked over the whole screen, which also shows that a plain label does not itself use
    // colour 1.
    EXPECT_EQ(count(1, 0, 0, 639, 479), 0) << "mode " << mode;
  }
}

// Compares single glyphs with the same text written in ordinary letters: equal width and equal ink
// mean the same picture. Digits start at 145, so 150 is 145 + 5 and shows "5".
TEST_F(DrawTest, TheLabelFontHasThePositionAndDigitGlyphs) {
  vm_fontselect(SmallFont);
  struct Case {
    int code;
    const char* text;
  } cases[] = {{128, "G"}, {131, "QB"}, {135, "WR"}, {140, "LB"}, {144, "P"}, {145, "0"}, {150, "5"}, {154, "9"}};
  for (const Case& c : cases) {
    // A glyph code is printed as a string of one character; the cast may make it negative where
    // char is signed.
    const char glyph[2] = {(char)c.code, 0};
    EXPECT_EQ(vm_str_width(glyph), vm_str_width(c.text)) << c.code;
    fillScreen(0);
    vm_fgcolor = 255;
    vm_mode = 1;
    vm_str(glyph, 10, 10);
    const int ink = count(255, 0, 0, 100, 40);
    fillScreen(0);
    vm_str(c.text, 10, 10);
    EXPECT_EQ(count(255, 0, 0, 100, 40), ink) << c.code;
    // Without this, a font that drew nothing for either string would pass the comparison.
    EXPECT_GT(ink, 0) << c.code;
  }
  // vm_mode is global and TearDown does not reset it.
  vm_mode = 0;
  for (int code = 128; code <= 154; ++code) {
    int w = 0, h = 0;
    EXPECT_EQ(vm_charsize(code, &w, &h), 1) << code;
    EXPECT_GT(w, 2) << code;
  }
  // Every position of the roster has its glyph.
  for (int position = 0; position < 15; ++position) EXPECT_GE(PositionGlyph(position), 128) << position;
}

// ---- mini diagrams ----------------------------------------------------------------------------

TEST_F(DrawTest, MiniScalingsAndPlacement) {
  // One field point with its expected result from MiniScale (sx, sy), MiniScaleSmall (smx, smy)
  // and MiniScaleLarge (lx, ly). The last row gives negative y values: the scalings do not stop at
  // the top edge.
  struct Case {
    int x, y, sx, sy, smx, smy, lx, ly;
  } cases[] = {
      {252, 810, 64, 100, 62, 75, 85, 65},
      {13, 900, 8, 122, 6, 105, 7, 119},
      {491, 300, 119, -27, 117, -95, 163, -241},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    MiniScale(x, y);
    EXPECT_EQ(x, c.sx);
    EXPECT_EQ(y, c.sy);
    // The scalings overwrite their arguments, so the point is loaded again before each call.
    x = c.x, y = c.y;
    MiniScaleSmall(x, y);
    EXPECT_EQ(x, c.smx);
    EXPECT_EQ(y, c.smy);
    x = c.x, y = c.y;
    MiniScaleLarge(x, y);
    EXPECT_EQ(x, c.lx);
    EXPECT_EQ(y, c.ly);
  }
  const shape* nine = reinterpret_cast<const shape*>(PeShapes) + 9;
  int x = 252, y = 810;
  // Mode 0 takes the small scaling, 62 and 75, and moves it by half the difference between the
  // given size and shape 9. Being 20 narrower and 10 lower gives -10 and -5.
  MiniPlacement(0, nine->width - 20, nine->height - 10, x, y);
  EXPECT_EQ(x, 62 - 10);
  EXPECT_EQ(y, 75 - 5);
  x = 252, y = 810;
  // Mode 7 uses the large scaling, which takes x 252 to 85.
  MiniPlacement(7, 10, 10, x, y);
  EXPECT_EQ(x, 85);
  x = 252, y = 810;
  // Mode 3 leaves the point unscaled.
  MiniPlacement(3, 10, 10, x, y);
  EXPECT_EQ(x, 252);
  EXPECT_EQ(y, 810);
}

// Draws the mini twice, the second time with the QB moved out at the top. Less ink must remain,
// and none of it above the rectangle.
TEST_F(DrawTest, AMiniPlayerAboveTheTopIsNotDrawn) {
  fillScreen(0);
  RECT r{100, 100, 224, 224};
  DrawMiniPlay(offence_, &r, 0, 1, nullptr);
  const int all = count(252, 100, 100, 223, 223);
  EXPECT_GT(all, 0);
  // The QB far downfield scales above the mini's top.
  offence_->chain[8][kAfterSnap]->y = 300;
  int x = 252, y = 300;
  MiniScale(x, y);
  // Checks the premise: had the new row scaled to zero or more, the test would prove nothing.
  ASSERT_LT(y, 0);
  fillScreen(0);
  DrawMiniPlay(offence_, &r, 0, 1, nullptr);
  const int fewer = count(252, 0, 0, 639, 479);
  EXPECT_LT(fewer, all);
  EXPECT_EQ(count(252, 0, 0, 639, 99), 0) << "nothing drawn above the rectangle";
  // The mini changed with the box after the snap although CurrentPhase was the one before it, so
  // the phase must be found unchanged afterwards.
  EXPECT_EQ(CurrentPhase, kBeforeSnap) << "the phase comes back";
}

// Draws the title once in a rectangle wider than the name and once in one ten pixels too narrow,
// then finds where its ink begins and ends.
TEST_F(DrawTest, MiniTitlesAreShortenedOrCentred) {
  loadStock(offence_, "ISTICK");
  const std::string name = offence_->TypeName(0xFFFF);
  ASSERT_FALSE(name.empty());
  vm_fontselect(SmallFont);
  const int nameWidth = vm_str_width(name.c_str());
  // The name must be over 20 wide so that the narrow rectangle keeps some room, and under 124 so
  // that the wide one has margins to share out.
  ASSERT_GT(nameWidth, 20);
  ASSERT_LT(nameWidth, 124);
  RECT wide{100, 100, 224, 224};
  RECT narrow{300, 100, 300 + nameWidth - 10, 224};
  auto inkColumns = [&](int l, int r, int* first, int* last) {
    *first = 640;
    *last = -1;
    // Looks for the title's colour 251 in rows 100 to 114. If there is none, first stays 640 and
    // last -1.
    for (int x = l; x <= r; ++x)
      if (count(251, x, 100, x, 114)) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
  };
  fillScreen(0);
  DrawMiniPlay(offence_, &wide, 1, 1, nullptr);
  int first, last;
  inkColumns(0, 639, &first, &last);
  const int w = vm_str_width(name.c_str());
  // For a name 60 wide the left margin is (124 - 60) / 2 = 32, so the ink may begin at 131 at the
  // earliest and end at 192 at the latest.
  EXPECT_GE(first, 100 + (124 - w) / 2 - 1);
  EXPECT_LE(last, 100 + (124 - w) / 2 + w);
  EXPECT_LE(std::abs((first - 100) - (223 - last)), 3) << "centred";
  fillScreen(0);
  DrawMiniPlay(offence_, &narrow, 1, 1, nullptr);
  inkColumns(0, 639, &first, &last);
  EXPECT_GE(first, 300);
  EXPECT_LE(last, narrow.right - 1) << "shortened to fit";
  // Needed because a title that vanished altogether would leave 640 and -1, which pass both checks
  // above.
  EXPECT_GT(count(251, 300, 100, narrow.right - 1, 114), 0);
}

TEST_F(DrawTest, DrawMiniPlayMemWithoutARectangleSaysSo) {
  // Counted beforehand, so the test asks for exactly one more box, whatever was recorded earlier.
  const size_t shown = platform::headless::messageBoxes().size();
  DrawMiniPlayMem(offence_, nullptr, "Title", -1, 0, 1);
  ASSERT_EQ(platform::headless::messageBoxes().size(), shown + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(), ": RECT is NULL in DrawMiniPlayMem");
  fillScreen(0);
  RECT r{0, 0, 122, 100};
  CurrentPhase = kAfterSnap;
  DrawMiniPlayMem(offence_, &r, "Title", 8, 0, 1);
  // 307200 - 12200 = 295000 pixels must be exceeded, so fewer are painted than the rectangle
  // holds; the next check asks for at least one inside it.
  EXPECT_GT(count(0, 0, 0, 639, 479), 640 * 480 - 122 * 100) << "drawn inside the rectangle only";
  EXPECT_LT(count(0, 0, 0, 121, 99), 122 * 100);
  EXPECT_EQ(CurrentPhase, kAfterSnap) << "the phase comes back";
}

// Previews a stock play, a play file and a plan slot. The editor's own plays must stay in place,
// and a name or file that cannot be read must leave the screen untouched.
TEST_F(DrawTest, PreviewsReadTheirPlaysApartFromTheEditors) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  fillScreen(0);
  RECT r{20, 20, 144, 144};
  Play* active = ActivePlay;
  PreviewStockPlay("ISTICK", &r, 1);
  // The preview reads into a play of its own, so the editor's pointers are the same afterwards.
  EXPECT_EQ(ActivePlay, active);
  EXPECT_EQ(OffensePlay, offence_);
  EXPECT_GT(count(252, 20, 20, 143, 143), 0);
  fillScreen(0);
  const std::vector<unsigned char> blank = screen();
  PreviewStockPlay("NOSUCH", &r, 1);
  PreviewPlayFile("missing.ply", &r, 1);
  EXPECT_EQ(screen(), blank);
  // A file play, and the same through a plan slot (drawn where the last
  // preview drew).
  loadStock(offence_, "ISTICK");
  ASSERT_EQ(WritePlayFile("ISTICK.PLY", offence_), 1);
  PreviewPlayFile("ISTICK.PLY", &r, 1);
  const std::vector<unsigned char> drawn = screen();
  EXPECT_NE(drawn, blank);
  fillScreen(0);
  // A plan slot has its name from byte 4 on. With a first byte of 0 the name is a play file's.
  uint8_t slot[265] = {};
  std::snprintf(reinterpret_cast<char*>(slot + 4), 200, "%s", "ISTICK.PLY");
  PreviewPlanSlot(slot);
  EXPECT_EQ(screen(), drawn);
  fillScreen(0);
  // With 3 in the first byte the name is a stock play's. The eight bytes copied include two zeros,
  // which end the name before what is left of ".PLY".
  slot[0] = 3;
  std::memcpy(slot + 4, "ISTICK\0\0", 8);
  PreviewPlanSlot(slot);
  EXPECT_EQ(screen(), drawn);
  // A damaged file draws nothing.
  FILE* f = std::fopen("CUT.PLY", "wb");
  ASSERT_NE(f, nullptr);
  // The length is given as 11 because the data has zeros in it, where a string function would
  // stop.
  std::fwrite("P95:\x40\0\0\0abc", 1, 11, f);
  std::fclose(f);
  fillScreen(0);
  PreviewPlayFile("CUT.PLY", &r, 1);
  EXPECT_EQ(screen(), blank);
}

// ---- chains and lines ------------------------------------------------------------------------

TEST_F(DrawTest, AZonesLineGoesToItsRoundedUpCentre) {
  wholeScreenView();
  fillScreen(0);
  Play p;
  LogicBox* b = AddBox(p, 0, kAfterSnap, 12, 100, {{kCmdPassDefense, 1, 0}, {kCmdZoneCorner, 10, 10},
                                                   {kCmdZoneCorner, 13, 13}});
  DrawChainPaths(b, 249);
  EXPECT_EQ(pixel(10, 10), 249);
  EXPECT_EQ(pixel(13, 13), 249);
  EXPECT_EQ(pixel(11, 11), 0) << "hollow";
  for (int y = 20; y < 100; y += 10) {
    EXPECT_EQ(pixel(12, y), 249) << y;
    EXPECT_EQ(pixel(11, y), 0) << y;
  }
}

// A motion without an end point is drawn to the edge of the view: to the right from 239 or less,
// to the left from 240 on.
TEST_F(DrawTest, MotionLinesRunToTheEdgeByTheSpot) {
  FieldView.x = 6;
  FieldView.y = 81;
  FieldView.width = 494;
  FieldView.height = 390;
  FieldView.FieldScroll = 0;
  struct Case {
    int x;
    bool right;
  } cases[] = {{239, true}, {240, false}, {13, true}, {491, false}};
  for (const Case& c : cases) {
    fillScreen(0);
    Play p;
    LogicBox* b = AddBox(p, 0, kBeforeSnap, c.x, 200, {{kCmdMotionContinue, 0, 0}});
    DrawChainPaths(b, 252);
    // The view covers columns 6 to 499, so 7 and 498 are the columns just inside its edges.
    EXPECT_EQ(pixel(c.right ? 498 : 7, 200), 4) << c.x;
    EXPECT_EQ(pixel(c.right ? 7 : 498, 200), 0) << c.x;
  }
  // The small diagrams turn at 239.
  struct Mini {
    int x;
    bool right;
  } minis[] = {{238, true}, {239, false}};
  for (const Mini& m : minis) {
    fillScreen(0);
    Play p;
    LogicBox* b = AddBox(p, 0, kBeforeSnap, m.x, 810, {{kCmdMotionContinue, 0, 0}});
    RECT r{100, 100, 300, 300};
    DrawChainInRect(b, &r, 7, 0);
    int x = m.x, y = 810;
    MiniPlacement(7, 200, 200, x, y);
    // The spot as MiniPlacement puts it, then 20 pixels on in the direction expected: the line
    // must reach at least that far.
    const int beyond = m.right ? 100 + x + 20 : 100 + x - 20;
    EXPECT_EQ(pixel(beyond, 100 + y), 4) << m.x;
  }
}

// An end beyond the screen is moved along the line, not just cut in one coordinate. From (100,
// 100) to (800, 300), column 639 is 539 of 700 across, so the row is 100 + 539 * 200 / 700 = 254.
TEST_F(DrawTest, LinesAreMovedOntoTheScreen) {
  struct Case {
    int x1, y1, x2, y2, ex1, ey1, ex2, ey2;
  } cases[] = {
      {-100, 100, 100, 100, 0, 100, 100, 100},
      {100, 100, 800, 300, 100, 100, 639, 254},
      {50, -50, 50, 50, 50, 0, 50, 50},
      {10, 10, 20, 20, 10, 10, 20, 20},
  };
  for (const Case& c : cases) {
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ClipLineToScreen(x1, y1, x2, y2);
    EXPECT_EQ(x1, c.ex1);
    EXPECT_EQ(y1, c.ey1);
    EXPECT_EQ(x2, c.ex2);
    EXPECT_EQ(y2, c.ey2);
  }
  fillScreen(0);
  vm_lcolor = 251;
  DrawLine(-100, 100, 100, 100, nullptr);
  EXPECT_EQ(pixel(0, 100), 251);
  EXPECT_EQ(pixel(99, 100), 251);
  // This is the byte directly before row 100 in memory, where a pixel at x -1 would land.
  EXPECT_EQ(pixel(639, 99), 0) << "nothing wraps round to the row before";
  fillScreen(0);
  DrawLine(100, 100, 800, 300, nullptr);
  EXPECT_EQ(pixel(100, 100), 251);
  EXPECT_EQ(pixel(638, 254), 251);
  EXPECT_EQ(count(251, 0, 255, 639, 479), 0);
}

// Draws a line and takes it back with the same end points, which must give the old picture again
// pixel for pixel. The ends above the view and to its right must not spoil this.
TEST_F(DrawTest, ASavedLineIsTakenBackWhole) {
  FieldView.x = 6;
  FieldView.y = 81;
  FieldView.width = 494;
  FieldView.height = 390;
  // Neighbouring pixels differ, so one put back from the wrong place shows. The values end at 250,
  // so the line's 255 differs from each of them.
  for (int i = 0; i < 640 * 480; ++i) vm_dstptr[i] = (unsigned char)(i * 7 % 251);
  const std::vector<unsigned char> before = screen();
  struct Case {
    // The third case is a single point, which must still change the screen and be restored.
    int x1, y1, x2, y2;
  } cases[] = {{20, 100, 400, 300}, {300, 50, 310, 470}, {10, 200, 10, 200}, {600, 90, 20, 95}};
  for (const Case& c : cases) {
    DrawSavedLine(c.x1, c.y1, c.x2, c.y2, 255, 1);
    EXPECT_NE(screen(), before);
    RestoreSavedLine(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(screen(), before) << c.x1 << "," << c.y1;
  }
  // Nothing of a line above the view is drawn.
  DrawSavedLine(20, 10, 300, 70, 255, 0);
  EXPECT_EQ(screen(), before);
}

// Checks the return value for each segment and, where a part lies in the view, the shortened end
// points.
TEST_F(DrawTest, SegmentsAreCutToTheViewRows) {
  FieldView.y = 81;
  FieldView.height = 390;  // rows 81-470
  struct Case {
    int x1, y1, x2, y2;
    // In the fourth case the line leaves at row 470, which is 70 of its 100 rows down, so x is 100
    // - 70 = 30. The first end keeps its place.
    int in, ex1, ey1, ex2, ey2;
  } cases[] = {
      {0, 500, 100, 600, 0, 0, 0, 0, 0},        // wholly below
      {0, 10, 100, 80, 0, 0, 0, 0, 0},          // wholly above
      {0, 0, 100, 100, 1, 81, 81, 100, 100},    // in at the top
      {100, 400, 0, 500, 1, 100, 400, 30, 470}, // out at the bottom, given upwards
      {10, 100, 20, 200, 1, 10, 100, 20, 200},  // inside
  };
  for (const Case& c : cases) {
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipToViewRows(x1, y1, x2, y2), c.in) << c.x1 << "," << c.y1;
    // For a segment wholly outside only the return value is checked, not what the coordinates then
    // hold.
    if (!c.in) continue;
    EXPECT_EQ(x1, c.ex1);
    EXPECT_EQ(y1, c.ey1);
    EXPECT_EQ(x2, c.ex2);
    EXPECT_EQ(y2, c.ey2);
  }
  fillScreen(0);
  DrawSavedLine(0, 500, 100, 600, 255, 0);
  EXPECT_EQ(count(255, 0, 0, 639, 479), 0);
}

// The dots come as two pixels set and two left out along a flat line, beginning one after the
// first end: 101, 102, then 105, 106.
TEST_F(DrawTest, DottedLinesSetPairsOfPixels) {
  wholeScreenView();
  // Field rows 110, 60 and 70 are screen rows 100, 50 and 60 with this scroll.
  FieldView.FieldScroll = 10;
  fillScreen(0);
  DrawDottedLine(100, 110, 120, 110, 7);  // row 100 on the screen
  std::vector<int> xs;
  for (int x = 95; x < 130; ++x)
    if (pixel(x, 100) == 7) xs.push_back(x);
  const std::vector<int> want = {101, 102, 105, 106, 109, 110, 113, 114, 117, 118};
  EXPECT_EQ(xs, want);
  fillScreen(0);
  DrawDottedLine(50, 60, 50, 70, 7);  // y-major: rows 50, 52 ... 60
  // Six rows of two pixels each, at columns 50 and 51.
  EXPECT_EQ(count(7, 0, 0, 639, 479), 12);
  EXPECT_EQ(pixel(51, 52), 7);
  fillScreen(0);
  DrawDottedLine(50, 60, 50, 60, 7);
  // A line of no length sets no pixel.
  EXPECT_EQ(count(7, 0, 0, 639, 479), 0);
  fillScreen(0);
  DrawDottedLine(50, 10, 50, 12, 7);  // row 0 is skipped
  EXPECT_EQ(pixel(50, 0), 0);
  EXPECT_EQ(pixel(50, 2), 7);
}

// Three boxes in one chain: the first gets no marker, the second one in 251, and the third, being
// currentBox, one in 255.
TEST_F(DrawTest, BoxMarkersOnEveryBoxAfterTheFirst) {
  wholeScreenView();
  fillScreen(0);
  Play p;
  LogicBox* first = AddBox(p, 0, kAfterSnap, 100, 100, {{kCmdMove, 150, 100}});
  LogicBox* second = AddBox(p, 0, kAfterSnap, 150, 100, {{kCmdMove, 200, 100}});
  LogicBox* third = AddBox(p, 0, kAfterSnap, 200, 100);
  currentBox = third;
  DrawBoxMarkers(first);
  EXPECT_EQ(pixel(100, 100), 0);
  // A marker is 8 by 6 pixels, from 4 left of its box to 3 right and from 3 above to 2 below. A
  // count of 48 means it is filled.
  EXPECT_EQ(count(251, 146, 97, 153, 102), 48);
  EXPECT_EQ(count(255, 196, 97, 203, 102), 48);
  (void)second;
}

// Draws one chain per kind of ending and looks for its mark: a ring after a move, shape 47 or 46
// for a motion to the right or left, and both after a reverse.
TEST_F(DrawTest, PlanDiagramLinesEndWithTheirMarks) {
  const shape* table = reinterpret_cast<const shape*>(PeShapes);
  const shape* left = table + 46;
  const shape* right = table + 47;
  ASSERT_GT(left->width, 1);
  // The reverse case puts the left mark one width back from the end, so both marks need the same
  // width.
  ASSERT_EQ(left->width, right->width);
  RECT r{100, 100, 300, 300};
  // A box's end point, placed as the diagram places it (mode 1, flag set).
  auto endOf = [&](int x, int y, int mode) {
    MiniPlacement(mode, 200, 200, x, y);
    // Mode 1 with the flag set moves the offence's diagram down by this shift, so the expected
    // point has to move with it.
    if (mode == 1) y += kThumbnailOffenceShift;
    return POINT{100 + x, 100 + y};
  };
  struct Case {
    uint16_t last;
    uint16_t spotX;
    const char* mark;
  } cases[] = {{kCmdMove, 200, "circle"}, {kCmdMotionContinue, 200, "right"}, {kCmdMotionContinue, 300, "left"},
               {kCmdMotionReverse, 200, "both"}};
  for (const Case& c : cases) {
    fillScreen(0);
    Play p;
    // The move gives the chain an end at row 720. A motion command has none, so its line stays on
    // the box's own row, 810.
    LogicBox* b = c.last == kCmdMove ? AddBox(p, 0, kAfterSnap, c.spotX, 810, {{kCmdMove, c.spotX, 720}})
                                     : AddBox(p, 0, kAfterSnap, c.spotX, 810, {{c.last, 0, 0}});
    DrawChainInRect(b, &r, 1, 1);
    POINT e = endOf(c.spotX, c.last == kCmdMove ? 720 : 810, 1);
    // The motion line runs 30 pixels from the placed spot, to the right for 200 and to the left
    // for 300, the turn being at 239.
    if (c.last != kCmdMove) e.x += c.spotX < 239 ? 30 : -30;
    const std::string mark = c.mark;
    // The marks stand centred on the end's row.
    const int top = e.y - right->height / 2;
    if (mark == "circle") {
      // The ring has a radius of 3, so its left, right and lowest pixels are tried.
      EXPECT_EQ(pixel(e.x - 3, e.y), 4) << "the ring's left";
      EXPECT_EQ(pixel(e.x + 3, e.y), 4) << "the ring's right";
      EXPECT_EQ(pixel(e.x, e.y + 3), 4);
    } else {
      const bool wantRight = mark == "right" || mark == "both";
      const bool wantLeft = mark == "left" || mark == "both";
      // Mark 47 stands right of the end point, 46 at it (or, after a
      // reverse, left of it).
      const int rightAt = e.x, leftAt = mark == "both" ? e.x - right->width : e.x;
      if (wantRight) { EXPECT_GT(count(4, rightAt, top, rightAt + right->width - 1, top + right->height - 1), 6) << mark; }
      if (wantLeft) { EXPECT_GT(count(4, leftAt, top, leftAt + left->width - 1, top + left->height - 1), 6) << mark; }
    }
  }
  // Mode 2 ends a line with an arrowhead; a box with a zone has no mark.
  fillScreen(0);
  Play p;
  LogicBox* b = AddBox(p, 0, kAfterSnap, 200, 810, {{kCmdMove, 200, 720}});
  DrawChainInRect(b, &r, 2, 0);
  int x = 200, y = 720;
  MiniPlacement(2, 200, 200, x, y);
  // The line runs upwards to its end, so the head spreads below it; the area counted goes from one
  // row above the end to six below.
  EXPECT_GT(count(4, 100 + x - 4, 100 + y - 1, 100 + x + 4, 100 + y + 6), 8) << "a filled head at the end";
  fillScreen(0);
  Play z;
  LogicBox* zb = AddBox(z, 0, kAfterSnap, 200, 810,
                        {{kCmdMove, 200, 720}, {kCmdPassDefense, 1, 0}, {kCmdZoneCorner, 150, 650}, {kCmdZoneCorner, 250, 700}});
  DrawChainInRect(zb, &r, 1, 1);
  POINT e = endOf(200, 720, 1);
  // The columns where the ring's left side would be; they stop short of the line itself.
  EXPECT_EQ(count(4, e.x - 4, e.y - 4, e.x - 2, e.y + 4), 0) << "no ring round the end";
  EXPECT_GT(count(249, 100, 100, 299, 299), 20) << "the zone in its colour";
}

// DrawChainMini scales with MiniScale and adds the view's corner, 40 and 60 here. The pass spot
// and the zone's outline are left out; the move and the line to the zone's centre remain.
TEST_F(DrawTest, PreviewChainsGoThroughTheStandardScaling) {
  FieldView.x = 40;
  FieldView.y = 60;
  fillScreen(0);
  Play p;
  LogicBox* b = AddBox(p, 0, kAfterSnap, 252, 810,
                       {{kCmdMove, 252, 720}, {kCmdPassSpot, 100, 700}, {kCmdPassDefense, 1, 0},
                        {kCmdZoneCorner, 100, 600}, {kCmdZoneCorner, 140, 640}});
  DrawChainMini(b, 252, nullptr);
  int x1 = 252, y1 = 810, x2 = 252, y2 = 720;
  MiniScale(x1, y1);
  MiniScale(x2, y2);
  for (int y = y2 + 1; y <= y1; ++y) EXPECT_EQ(pixel(40 + x1, 60 + y), 252) << y;
  // The zone gives only its line to the centre, from the move's end.
  int cx = 120, cy = 620;
  MiniScale(cx, cy);
  // Halfway between the end of the move and the zone's centre, (120, 620) before scaling.
  EXPECT_EQ(pixel(40 + (x2 + cx) / 2, 60 + (y2 + cy) / 2), 249);
  // Each pixel of 249 must lie between those two points. An outline would put some to the left of
  // the centre and above it.
  EXPECT_EQ(count(249, 0, 0, 639, 479), count(249, 40 + cx, 60 + cy, 40 + x2, 60 + y2)) << "no rectangle";
  EXPECT_EQ(count(7, 0, 0, 639, 479), 0) << "no pass line";
}

TEST_F(DrawTest, TheFieldViewsFrameHasItsBottomLine) {
  FieldView.x = 6;
  FieldView.y = 81;
  FieldView.width = 494;
  FieldView.height = 390;
  fillScreen(0);
  vm_fill = 0;
  FrameFieldView();
  EXPECT_EQ(pixel(6, 81), 1);
  EXPECT_EQ(pixel(499, 200), 1);
  // The view's last row is 81 + 390 - 1 = 470, and its last column 6 + 494 - 1 = 499.
  for (int x : {6, 100, 499}) EXPECT_EQ(pixel(x, 470), 11) << x;
  EXPECT_EQ(pixel(100, 200), 0) << "hollow without the fill flag";
  vm_fill = 1;
  vm_fcolor = 130;
  FrameFieldView();
  EXPECT_EQ(pixel(100, 200), 130);
  // TearDown leaves vm_fill alone, so it is cleared here for the tests that follow.
  vm_fill = 0;
}

// ---- the field view --------------------------------------------------------------------------

TEST_F(DrawTest, TheFieldViewDrawsThePlaysItsViewModeShows) {
  // Before the snap receivers have no colours of their own, so 252 can stand for the offence and
  // 249 for the defence when the two are counted.
  CurrentPhase = kBeforeSnap;
  const int clipBefore = vm_clip, leftBefore = vm_lclip;
  struct Case {
    int viewMode;
    bool offence, defence;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    ViewMode = c.viewMode;
    DrawAllRequesters(GetHeadRequester(), 0);
    const FieldViewRect& v = FieldView;
    EXPECT_EQ(count(252, v.x, v.y, v.x + v.width - 1, v.y + v.height - 1) > 0, c.offence) << c.viewMode;
    EXPECT_EQ(count(249, v.x, v.y, v.x + v.width - 1, v.y + v.height - 1) > 0, c.defence) << c.viewMode;
  }
  EXPECT_EQ(vm_clip, clipBefore) << "the clip comes back";
  EXPECT_EQ(vm_lclip, leftBefore);
}

// Player i's name is in gadget 38 + i of the main screen, so the QB, player 8, is in gadget 46.
TEST_F(DrawTest, PlayerNamesGoToTheSlotGadgets) {
  ShowPlayerNames(offence_);
  for (int i = 0; i < kPlayers; ++i)
    EXPECT_EQ(editortest::MainGadgetText(38 + i), offence_->slotPlayer[i]->label) << i;
  EXPECT_EQ(editortest::MainGadgetText(38 + 8), "QB1");
  // The hit test that switches plays shows the other play's names.
  ShowPlayerNames(defence_);
  EXPECT_EQ(editortest::MainGadgetText(38), "DE1");
  ASSERT_NE(MouseSteps.showPlayerNames, nullptr);
  // The hook takes no play, so ActivePlay is set first. The defence's names were showing, and "T1"
  // proves the change.
  ActivePlay = OffensePlay;
  MouseSteps.showPlayerNames();
  EXPECT_EQ(editortest::MainGadgetText(38), "T1");
}

TEST_F(DrawTest, ADraggedPlayerIsDrawnWhereTheDragMovesHim) {
  CurrentPhase = kBeforeSnap;
  LabelMode = 2;
  DrawAllRequesters(GetHeadRequester(), 0);
  // Field rows become screen rows by taking off the scroll; the checks then cover the symbol's
  // rows, 6 above to 7 below its centre.
  const int t = FieldView.FieldScroll;
  ActivePlay->StartDrag(10);  // the fullback at 252, 855
  EXPECT_EQ(count(252, 244, 855 - t - 6, 260, 855 - t + 7), 0) << "not drawn while held";
  ActivePlay->DragPlayer(400, 900);
  // 251 marks a dragged player, so he can be told from the others, who are drawn in 252.
  EXPECT_GT(count(251, 392, 900 - t - 6, 408, 900 - t + 7), 100) << "drawn in the dragged colour";
  ActivePlay->DragPlayer(420, 900);
  EXPECT_EQ(count(251, 392, 900 - t - 6, 402, 900 - t + 7), 0) << "the old place restored";
  EXPECT_GT(count(251, 412, 900 - t - 6, 428, 900 - t + 7), 100);
}

// ---- the prompt line and the choice list ---------------------------------------------------

TEST_F(DrawTest, ALongPromptBreaksAtASpace) {
  // Tries texts that need no break, then a break at a space, a single long word, and a text over
  // the limit.
  const int font = 1;
  struct Case {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"Short", 400, "Short"},
      {"Select the player to block for the runner", 0, "Select the player to block for the runner"},
  };
  for (const Case& c : cases) {
    char out[256];
    PromptLines(c.text, font, c.width, out);
    EXPECT_STREQ(out, c.shown);
  }
  const std::string text = "Click on the field where the receiver should run to next";
  const int whole = CWinFont::getStrWidth(font, text.c_str());
  char out[256];
  // Two thirds of the full width cannot hold the text, so a break has to come.
  PromptLines(text.c_str(), font, whole * 2 / 3, out);
  const std::string shown = out;
  const size_t cut = shown.find('\r');
  ASSERT_NE(cut, std::string::npos);
  // The '\r' is added and does not replace the space, so the two parts joined must give the text
  // again.
  EXPECT_EQ(shown.substr(0, cut) + shown.substr(cut + 1), text) << "no character lost";
  EXPECT_EQ(shown[cut - 1], ' ') << "the first line ends with a whole word";
  EXPECT_LE(CWinFont::getStrWidth(font, shown.substr(0, cut).c_str()), whole * 2 / 3);
  // No space before the cut: back to the estimate.
  const std::string word(60, 'W');
  const int ww = CWinFont::getStrWidth(font, word.c_str());
  PromptLines(word.c_str(), font, ww / 2, out);
  const std::string broken = out;
  // The same sum as in PromptLines: with ww 600 the width is 300 and the break comes after 30
  // characters.
  EXPECT_EQ(broken.find('\r'), (size_t)(60 / (ww / (double)(ww / 2))));
  // A text past 255 characters is cut.
  PromptLines(std::string(400, 'a').c_str(), font, 100000, out);
  // The width is far too large for a break, so the cut comes from the length limit alone.
  EXPECT_EQ(std::strlen(out), 255u);
}

// The text is long enough to need both lines. After hiding, the requester can still be asked for
// its state because HideTextPopup does not free it.
TEST_F(DrawTest, ThePromptShowsAndHides) {
  ShowPrompt("Click on the field where the receiver should run to next, then click again to end the route");
  CRequester* r = GetHeadRequester()->findRequester(kPromptScreen);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->isHidden());
  CGadget* g = r->findAnyGadget(kPromptGadget);
  ASSERT_NE(g, nullptr);
  char buf[300] = {};
  g->getString(buf);
  EXPECT_NE(std::strchr(buf, '\r'), nullptr) << "two lines";
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_prompt_two_lines"));
  HideTextPopup();
  EXPECT_TRUE(r->isHidden());
}

// The handler receives just the index, so the picks are collected outside the test, and the test
// has to clear them first.
std::vector<int> picks;
void recordPick(int index) { picks.push_back(index); }

TEST_F(DrawTest, AChoiceListCallsItsHandlerAndCloses) {
  picks.clear();
  ChoiceRecord rec;
  rec.items[0] = "one";
  rec.items[1] = "two";
  // The null hides "four" as well, so the list has two entries and not three.
  rec.items[2] = nullptr;
  rec.items[3] = "four";
  rec.handler = recordPick;
  ShowChoiceList(kChoiceScreen, kChoiceList, &rec);
  CRequester* r = GetHeadRequester()->findRequester(kChoiceScreen);
  ASSERT_NE(r, nullptr);
  auto* list = dynamic_cast<CListGadget*>(r->findAnyGadget(kChoiceList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getCount(), 2) << "a null item ends them";
  EXPECT_LT(list->getCurSel(), 0);
  list->setCurSel(1);
  // Calls the popup's handler directly, as a choice in the list would. It frees the popup, so r
  // and list must not be used after it.
  r->getHandleFunc()(kChoiceList);
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_EQ(GetHeadRequester()->findRequester(kChoiceScreen), nullptr) << "freed";
  // Closed without a pick.
  ShowChoiceList(kChoiceScreen, kChoiceList, &rec);
  r = GetHeadRequester()->findRequester(kChoiceScreen);
  ASSERT_NE(r, nullptr);
  // -1 is not the list's id, so the popup closes and picks stays as it was.
  r->getHandleFunc()(-1);
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_EQ(GetHeadRequester()->findRequester(kChoiceScreen), nullptr);
}

// Goes through the menu and its choice list by their handlers. The cases build on each other: each
// row holds all three settings as they stand after it, so a choice that disturbs another setting
// fails.
TEST_F(DrawTest, TheViewMenuSetsTheViewSettings) {
  struct Case {
    int item, choice;
    int labelMode, showAll, viewMode;
  } cases[] = {
      {0, 0, 1, 1, 0}, {0, 1, 0, 1, 0}, {0, 2, 2, 1, 0}, {1, 1, 2, 0, 0},
      {1, 0, 2, 1, 0}, {2, 1, 2, 1, 1}, {2, 2, 2, 1, 2}, {2, 0, 2, 1, 0},
  };
  LabelMode = 1;
  ShowAllLogic = true;
  ViewMode = 0;
  for (const Case& c : cases) {
    OpenViewMenu();
    CRequester* menu = GetHeadRequester()->findRequester(kViewMenuScreen);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TopOfRequesterStack(), menu);
    auto* list = dynamic_cast<CListGadget*>(menu->findAnyGadget(kViewMenuList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCount(), 3);
    list->setCurSel(c.item);
    menu->getHandleFunc()(kViewMenuList);
    EXPECT_TRUE(MouseEdit.swallowNextRelease);
    // Cleared in each round, so the next one shows that the menu sets it again.
    MouseEdit.swallowNextRelease = false;
    CRequester* choices = GetHeadRequester()->findRequester(kChoiceScreen);
    ASSERT_NE(choices, nullptr);
    auto* cl = dynamic_cast<CListGadget*>(choices->findAnyGadget(kChoiceList));
    ASSERT_NE(cl, nullptr);
    // "Show Logic Boxes..." has two choices and the others three, so an entry left over from the
    // round before would show here.
    EXPECT_EQ(cl->getCount(), c.item == 1 ? 2 : 3);
    cl->setCurSel(c.choice);
    choices->getHandleFunc()(kChoiceList);
    EXPECT_EQ(LabelMode, c.labelMode);
    EXPECT_EQ(ShowAllLogic ? 1 : 0, c.showAll);
    EXPECT_EQ(ViewMode, c.viewMode);
    EXPECT_EQ(GetHeadRequester()->findRequester(kViewMenuScreen), nullptr) << "the menu goes with the list";
    EXPECT_EQ(GetHeadRequester()->findRequester(kChoiceScreen), nullptr);
    // The menu was pushed when it opened; closing the choice list must have popped it as well as
    // freed it.
    EXPECT_FALSE(AnyRequesterOpen());
  }
  // The last case picks "both", which leaves TargetPlay alone, so it is still the defence from the
  // case before.
  EXPECT_EQ(TargetPlay, DefensePlay) << "the shown side follows the formations shown";
  // Gadget 5 of the main screen opens it; closing it changes nothing.
  MainScreenHandler(5);
  CRequester* menu = GetHeadRequester()->findRequester(kViewMenuScreen);
  ASSERT_NE(menu, nullptr);
  menu->getHandleFunc()(-1);
  EXPECT_EQ(GetHeadRequester()->findRequester(kViewMenuScreen), nullptr);
  EXPECT_FALSE(AnyRequesterOpen());
  // Still 2 from the third case.
  EXPECT_EQ(LabelMode, 2);
}

// ---- golden frames -----------------------------------------------------------------------------

TEST_F(DrawTest, GoldenFramesOfAStockPlayInEachLabelMode) {
  loadStock(offence_, "ISTICK");
  loadStock(defence_, "D43CVR2");
  ActivePlay = OffensePlay;
  ViewMode = 0;
  // The rows follow LabelMode (0 numbers, 1 positions, 2 symbols) and the columns the phase.
  const char* names[3][2] = {{"editor_play_numbers_before", "editor_play_numbers_after"},
                             {"editor_play_positions_before", "editor_play_positions_after"},
                             {"editor_play_symbols_before", "editor_play_symbols_after"}};
  for (int mode = 0; mode < 3; ++mode)
    for (int phase = 0; phase < 2; ++phase) {
      LabelMode = mode;
      CurrentPhase = phase;
      // chainShown has to move with the phase: 14 before the snap, 15 after it.
      chainShown = 14 + phase;
      DrawAllRequesters(GetHeadRequester(), 1);
      EXPECT_TRUE(golden::PresentedFrameMatches(names[mode][phase])) << names[mode][phase];
    }
}

// Takes one frame with the menu alone and one with the choice list over it. The menu is still
// there in the second, as it is freed only when the list closes.
TEST_F(DrawTest, GoldenFramesOfTheViewMenuAndItsChoiceList) {
  loadStock(offence_, "ISTICK");
  OpenViewMenu();
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_view_menu"));
  CRequester* menu = GetHeadRequester()->findRequester(kViewMenuScreen);
  ASSERT_NE(menu, nullptr);
  auto* list = dynamic_cast<CListGadget*>(menu->findAnyGadget(kViewMenuList));
  ASSERT_NE(list, nullptr);
  list->setCurSel(0);
  menu->getHandleFunc()(kViewMenuList);
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_view_menu_choices"));
}

// Puts several kinds of mini diagram on one cleared screen, side by side, so that a single frame
// covers them all.
TEST_F(DrawTest, GoldenFrameOfTheMiniDiagrams) {
  loadStock(offence_, "ISTICK");
  loadStock(defence_, "D43CVR2");
  fillScreen(0);
  RECT standard{20, 20, 144, 144};
  // The area is set anew for each diagram, before its background is drawn.
  SetMiniArea(&standard, 1);
  DrawMiniBackground(0);
  DrawMiniPlay(offence_, &standard, 1, 1, nullptr);
  RECT second{160, 20, 284, 144};
  SetMiniArea(&second, 1);
  DrawMiniBackground(0);
  DrawMiniPlay(defence_, &second, 1, 1, nullptr);
  const shape* nine = reinterpret_cast<const shape*>(PeShapes) + 9;
  int x = 20;
  for (int mode : {0, 1}) {
    // Sized from shape 9 itself, so that the rectangle fits its picture exactly.
    RECT r{x, 200, x + nine->width, 200 + nine->height};
    SetMiniArea(&r, 1);
    DrawMiniBackground(1);
    DrawMiniPlayMem(mode == 0 ? offence_ : defence_, &r, mode == 0 ? "ISTICK" : "D43CVR2", -1, mode, mode == 0);
    x += 140;
  }
  RECT large{300, 20, 500, 180};
  DrawMiniPlayMem(offence_, &large, "", 8, 6, 1);
  RECT line{300, 320, 500, 420};
  DrawMiniPlayMem(offence_, &line, "", -1, 4, 1);
  // No DrawAllRequesters call presents the screen in this test, so it is blitted before the
  // presented frame is compared.
  grBlit(nullptr);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_mini_diagrams"));
}

}  // namespace
