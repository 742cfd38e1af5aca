// Screen layouts, the input pass, the play-selection click words and the
// region routines.
#include "box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "kit_test_support.h"

using namespace kittest;

namespace {

std::string rects(const std::vector<std::vector<int>>& list) {
  std::string s;
  for (auto& r : list)
    for (int v : r) {
      s += (char)(v & 0xFF);
      s += (char)((v >> 8) & 0xFF);
    }
  return s;
}

// What the handlers saw in the last passes: one entry per call.
struct Call {
  int region, flags;
};
std::vector<Call> calls;
int recording(int flags) {
  calls.push_back({CurrentRegion.index, flags});
  return 0;
}
int answering(int flags) {
  calls.push_back({CurrentRegion.index, flags});
  return (flags & kRegionReleased) ? 100 + CurrentRegion.index : 0;
}

class Boxes : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    calls.clear();
  }
  // One pass with the active side's pointer at (x, y) and its input word.
  int pass(BoxLayout* l, const RegionHandlers& h, int x, int y, uint16_t input, int key = 0) {
    Pointers[ActiveSide].MoveTo(x, y);
    SideInput[ActiveSide] = input;
    ControlKey = key;
    return BoxHandleInput(l, h);
  }
};

}  // namespace

TEST_F(Boxes, ASeventyTwoByteFileGivesNineRegionsPlacedFromTheFirst) {
  std::vector<std::vector<int>> r = {{100, 50, 300, 200}};
  for (int i = 1; i < 9; ++i) r.push_back({10 * i, 5 * i, 20, 10});
  r[8] = {-30, -20, 20, 10};  // relative places may be negative
  work("test.box", rects(r));
  std::unique_ptr<BoxLayout> l(LoadBox("test"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->count(), 9);
  struct {
    int n, x, y, w, h;
  } cases[] = {{0, 100, 50, 300, 200}, {1, 110, 55, 20, 10}, {7, 170, 85, 20, 10}, {8, 70, 30, 20, 10}};
  for (auto& c : cases) {
    BoxSelectRegion(l.get(), c.n);
    EXPECT_EQ(CurrentRegion.index, c.n);
    EXPECT_EQ(CurrentRegion.x, c.x) << c.n;
    EXPECT_EQ(CurrentRegion.y, c.y) << c.n;
    EXPECT_EQ(CurrentRegion.width, c.w) << c.n;
    EXPECT_EQ(CurrentRegion.height, c.h) << c.n;
    EXPECT_EQ(CurrentRegion.region, &l->regions[(size_t)c.n]);
  }
  // The name's own extension gives way to "box"; the archive comes first.
  std::unique_ptr<BoxLayout> again(LoadBox("test.scx"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->count(), 9);
  work("File.dat", scrtest::archiveOf({{"arch.box", rects({{1, 2, 3, 4}})}}));
  ReleaseSharedArchive();
  std::unique_ptr<BoxLayout> archived(LoadBox("arch"));
  ASSERT_NE(archived, nullptr);
  EXPECT_EQ(archived->count(), 1);
  EXPECT_EQ(archived->regions[0].height, 4);
  // A region past the layout is a broken invariant.
  EXPECT_THROW(BoxSelectRegion(l.get(), 9), AssertFailure);
  EXPECT_THROW(BoxSelectRegion(l.get(), -1), AssertFailure);
}

TEST_F(Boxes, MissingAndDamagedLayoutsAreRefused) {
  EXPECT_EQ(LoadBox("none"), nullptr);
  std::string nine = rects({{0, 0, 10, 10}, {1, 1, 2, 2}});
  for (size_t cut : {1u, 7u, 9u, 15u}) {
    work("cut.box", nine.substr(0, cut));
    EXPECT_EQ(LoadBox("cut"), nullptr) << cut;
  }
  work("empty.box", "");
  std::unique_ptr<BoxLayout> empty(LoadBox("empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count(), 0);
  const int16_t table[] = {5, 6, 7, 8, 1, 1, 1, 1};
  std::unique_ptr<BoxLayout> made(MakeBox(table, 2));
  ASSERT_EQ(made->count(), 2);
  BoxSelectRegion(made.get(), 1);
  EXPECT_EQ(CurrentRegion.x, 6);
  EXPECT_EQ(CurrentRegion.y, 7);
}

TEST_F(Boxes, NavigationTablesBesideTheLayout) {
  std::unique_ptr<BoxLayout> l(LoadBox("none"));
  const int16_t table[] = {0, 0, 100, 100, 0, 0, 10, 10, 20, 0, 10, 10};
  std::unique_ptr<BoxLayout> three(MakeBox(table, 3));
  work("walk.nav", std::string("\0\0\0\0\0\2\0\0\1\0\0\0", 12));
  EXPECT_EQ(LoadNavTable("walk.box", *three), (std::vector<uint8_t>{0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0}));
  // Not four bytes a region, or a neighbour the layout does not hold.
  work("short.nav", std::string("\0\0\0\0\0\2\0\0\1\0\0", 11));
  EXPECT_TRUE(LoadNavTable("short", *three).empty());
  work("far.nav", std::string("\0\0\0\0\0\3\0\0\1\0\0\0", 12));
  EXPECT_TRUE(LoadNavTable("far", *three).empty());
  EXPECT_TRUE(LoadNavTable("missing", *three).empty());
}

TEST_F(Boxes, TheInputPassReportsEachRegionsFlags) {
  const int16_t table[] = {100, 100, 200, 100, 10, 10, 50, 20, 100, 10, 50, 20};
  std::unique_ptr<BoxLayout> l(MakeBox(table, 3));
  RegionHandlers h;
  h.byKind[3] = recording;
  for (auto& r : l->regions) r.kind = 3;
  l->regions[1].mask = 0x10;
  l->regions[2].mask = 0xFF;
  // A press and a release inside region 1 call its handler once, on the
  // release.
  pass(l.get(), h, 120, 115, kCtlButton1);
  EXPECT_EQ(l->active, 1);
  EXPECT_EQ(l->regions[1].pressed, 1);
  pass(l.get(), h, 120, 115, kCtlButton1 | kCtlWasButton1);
  std::vector<int> seen1;
  for (auto& c : calls)
    if (c.region == 1) seen1.push_back(c.flags);
  EXPECT_TRUE(seen1.empty());
  pass(l.get(), h, 120, 115, kCtlWasButton1);
  seen1.clear();
  for (auto& c : calls)
    if (c.region == 1) seen1.push_back(c.flags);
  EXPECT_EQ(seen1, std::vector<int>{kRegionInside | kRegionReleased});
  EXPECT_EQ(l->active, -1);
  EXPECT_EQ(l->regions[1].pressed, 0);
  // Region 2 (mask 0xFF) sees every pass: outside, then pressed, held,
  // and leaving the pressed region, which cancels the press.
  calls.clear();
  pass(l.get(), h, 210, 115, kCtlButton1);
  pass(l.get(), h, 215, 118, kCtlButton1 | kCtlWasButton1);
  pass(l.get(), h, 400, 300, kCtlButton1 | kCtlWasButton1);
  pass(l.get(), h, 215, 118, kCtlWasButton1);
  std::vector<int> seen2;
  for (auto& c : calls)
    if (c.region == 2) seen2.push_back(c.flags);
  EXPECT_EQ(seen2, (std::vector<int>{kRegionInside | kRegionPressed, kRegionInside | kRegionHeld, kRegionLeft,
                                    kRegionInside}));
  EXPECT_EQ(l->regions[2].pressed, 0);
  // A hot key calls a region's handler whatever its mask, even outside.
  l->regions[1].mask = 0;
  l->regions[1].hotKey = 28;
  calls.clear();
  pass(l.get(), h, 0, 0, 0, 28);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].region, 1);
  EXPECT_EQ(calls[0].flags, kRegionOutside | kRegionHotKey);
  // A region without a hot key never matches a pass without a key.
  calls.clear();
  l->regions[1].hotKey = 0;
  pass(l.get(), h, 0, 0, 0, 0);
  EXPECT_EQ(calls.size(), 1u);  // region 2 only, which takes every flag
}

TEST_F(Boxes, TheFirstAnswerEndsThePassAndKindSevenAlwaysAsks) {
  const int16_t table[] = {0, 0, 640, 480, 10, 10, 50, 20, 100, 10, 50, 20};
  std::unique_ptr<BoxLayout> l(MakeBox(table, 3));
  RegionHandlers h;
  h.byKind[3] = answering;
  h.general = recording;
  l->regions[1].kind = 3;
  l->regions[1].mask = kRegionReleased;
  l->regions[2].kind = kKindGeneral;
  l->regions[2].mask = 0;
  pass(l.get(), h, 20, 15, kCtlButton1);
  ASSERT_EQ(calls.size(), 1u);  // the general callback of region 2, with mask 0
  EXPECT_EQ(calls[0].region, 2);
  calls.clear();
  EXPECT_EQ(pass(l.get(), h, 20, 15, kCtlWasButton1), 101);
  ASSERT_EQ(calls.size(), 1u);  // region 2 is not asked after the answer
  EXPECT_EQ(calls[0].region, 1);
  // Initialising calls each region's handler with its kind.
  calls.clear();
  l->regions[1].pressed = 1;
  RegionHandlers init;
  init.byKind[3] = recording;
  BoxInitRegions(l.get(), init);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].flags, 3);
  EXPECT_EQ(l->regions[1].pressed, 0);
}

TEST_F(Boxes, RegionCentreAndHitTest) {
  const int16_t table[] = {100, 50, 21, 11, 0, 0, 20, 10, 0, 0, 0, 10, 0, 0, 9, 9};
  std::unique_ptr<BoxLayout> l(MakeBox(table, 4));
  BoxSelectRegion(l.get(), 0);
  int16_t x = 0, y = 0;
  GetRegionCenter(&x, &y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 55);
  BoxSelectRegion(l.get(), 1);  // at 100, 50, 20 wide
  struct {
    int x, y, in;
  } hits[] = {{100, 50, 1}, {119, 59, 1}, {99, 55, 0}, {120, 55, 0}, {110, 49, 0}, {110, 60, 0}, {-100, 50, 0},
              {65536 + 100, 50, 1}};  // taken as signed 16-bit
  for (auto& c : hits) EXPECT_EQ(InRegion(c.x, c.y), c.in) << c.x << ", " << c.y;
  BoxSelectRegion(l.get(), 2);  // no width
  EXPECT_EQ(InRegion(100, 55), 0);
  BoxSelectRegion(l.get(), 3);  // 9 wide: the centre adds 4
  CenterPointerOnRegion();
  EXPECT_EQ(Pointers[0].x, 104);
  EXPECT_EQ(Pointers[0].y, 54);
  ActiveSide = 1;
  CenterPointerOnRegion();
  EXPECT_EQ(Pointers[1].x, 104);
  ActiveSide = 2;
  EXPECT_THROW(CenterPointerOnRegion(), AssertFailure);
}

TEST_F(Boxes, ClickWordsOfButtonsAndThePlayCells) {
  // 95 regions as the play-selection panel has them: buttons 6-10 (kind
  // 1), page buttons 11-18 (kind 14), diagram cells 19-22 and name cells
  // 31-94 (kind 15).
  std::vector<int16_t> table;
  for (int i = 0; i < 95; ++i) table.insert(table.end(), {(int16_t)(i * 6), 0, 5, 5});
  std::unique_ptr<BoxLayout> l(MakeBox(table.data(), 95));
  for (int i = 6; i <= 10; ++i) l->regions[(size_t)i].kind = 1;
  for (int i = 11; i <= 30; ++i) l->regions[(size_t)i].kind = 14;
  for (int i = 19; i <= 22; ++i) l->regions[(size_t)i].kind = 15;
  for (int i = 31; i <= 94; ++i) l->regions[(size_t)i].kind = 15;
  ResetClickTimers();
  Sleep(400);  // the click timers run out
  // Stepping toward a region: right or left from a button, up or down on
  // the side's column from a play cell.
  struct {
    int side, current, target;
    uint16_t word;
  } steps[] = {
      {0, 6, 9, kCtlRight}, {0, 9, 6, kCtlLeft},   {0, 31, 6, kCtlUp},     {1, 31, 6, kCtlDown},
      {0, 33, 7, kCtlUp},   {0, 33, 8, kCtlRight}, {0, 63, 8, kCtlUp},     {0, 65, 6, kCtlLeft},
      {0, 19, 6, kCtlUp},   {0, 22, 6, kCtlLeft},   {0, 22, 9, kCtlUp}, {0, 21, 9, kCtlRight},  {0, 20, 6, kCtlLeft},
      {0, 12, 6, 0},
  };
  for (auto& s : steps) {
    ActiveSide = (int16_t)s.side;
    l->current = s.current;
    Sleep(400);
    EXPECT_EQ(NavigateToRegion(l.get(), s.target), s.word) << s.current << " -> " << s.target;
  }
  // Within 340 ms of a step the next one waits.
  ActiveSide = 0;
  l->current = 6;
  Sleep(400);
  EXPECT_EQ(NavigateToRegion(l.get(), 9), kCtlRight);
  Sleep(100);
  EXPECT_EQ(NavigateToRegion(l.get(), 9), 0);
  // On the target: a press, then holds while the click timer runs, and the
  // release once it has run out (it starts again with the release).
  l->current = 9;
  Sleep(400);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlButton1);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlWasButton1);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlButton1);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlButton1 | kCtlWasButton1);
  Sleep(200);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlButton1 | kCtlWasButton1);
  Sleep(200);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlWasButton1);
  // Elsewhere the word is the step toward the target.
  l->current = 6;
  Sleep(400);
  EXPECT_EQ(ClickRegion(l.get(), 9), kCtlRight);
  // A target column outside the four is a broken invariant.
  l->current = 31;
  Sleep(400);
  EXPECT_THROW(NavigateToRegion(l.get(), 11), AssertFailure);
  // Click words toward a code (place = code & 3, page = code >> 2).
  struct {
    int side, current, row, column, code;
    uint16_t word;
  } words[] = {
      {0, 7, 0, 0, 0, kCtlDown},  {1, 7, 0, 0, 0, kCtlUp},     {0, 12, 0, 0, 0, kCtlRight},
      {0, 23, 0, 0, 0, kCtlLeft}, {0, 30, 0, 0, 0, kCtlLeft},  {0, 40, 3, 2, 14, kCtlButton1},
      {0, 40, 1, 2, 14, kCtlButton2 | kCtlDown}, {0, 40, 5, 2, 14, kCtlButton2 | kCtlUp},
      {0, 40, 3, 0, 14, kCtlRight}, {0, 40, 3, 3, 14, kCtlLeft}, {0, 2, 0, 0, 0, 0},
  };
  for (auto& w : words) {
    ActiveSide = (int16_t)w.side;
    ResetClickTimers();
    l->current = w.current;
    PlayCursor[w.side].row = w.row;
    PlayCursor[w.side].column = w.column;
    EXPECT_EQ(ClickToWord(w.code, l.get()), w.word) << w.current << " code " << w.code;
  }
  // A pending press becomes its release.
  ActiveSide = 0;
  l->current = 40;
  PlayCursor[0] = {3, 2};
  EXPECT_EQ(ClickToWord(14, l.get()), kCtlButton1);
  EXPECT_EQ(ClickToWord(14, l.get()), kCtlWasButton1);
  EXPECT_EQ(ClickWord(0), kCtlWasButton1);
  ActiveSide = 3;
  EXPECT_THROW(ClickToWord(14, l.get()), AssertFailure);
}
