// Requesters and the event dispatch, on requesters built in memory.
#include "requester.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gadgets.h"
#include "golden/golden.h"
#include "vosk/host/host.h"
#include "reqjson.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"
#include "winfont.h"

#include <cstdio>
#include <cstring>

using nlohmann::json;

namespace {

// Gadget numbers in the order record() received them. It is a global because setHandleFunc takes a
// plain function with nowhere to carry test state. Tests compare the whole sequence, so an extra
// report fails them as surely as a missing one.
std::vector<int> g_got;
void record(int16_t n) { g_got.push_back(n); }

// Gives a test the screen, a chain of requesters built from JSON and synthetic mouse clicks.
// Events are handled inside Handle(), so a test can look at g_got as soon as click() returns.
class Dispatch : public ::testing::Test {
 protected:
  // The popup, active and rollover gadgets are set through static functions of CRequester and
  // belong to no single requester, so init() runs at both ends of a test. g_got is a global as
  // well and has to be emptied here.
  void SetUp() override {
    golden::OpenTestScreen();
    fSWCursorOn = 0;
    CRequester::init();
    g_got.clear();
  }
  // init() runs before the requesters are deleted, while gadgets that the class-wide state may
  // refer to still exist. sModule returns to 1 because some tests switch it to 3 and it decides
  // what Escape does.
  void TearDown() override {
    CRequester::init();
    DeleteAllRequesters(nullptr);
    sModule = 1;
  }
  // Builds one requester and links it in: the first becomes the head of the chain, later ones are
  // added to that head. TearDown deletes the chain, so a test does not delete what it gets from
  // here. The last argument of build is false here; the tests that draw cells from an archive call
  // build themselves with true.
  CRequester* make(const char* src) {
    reqjson::Problems p;
    CRequester* r = reqjson::build(json::parse(src), "t", p, false);
    r->fixFunctions(0);
    r->aftLoad();
    r->setHandleFunc(record);
    if (GetHeadRequester())
      GetHeadRequester()->addRequester(r);
    else
      SetHeadRequester(r);
    return r;
  }
  // A full press: the down event carries MK_LBUTTON, the up event at the same point carries no
  // button flag. Coordinates are those of the window, so a gadget at x 10 with width 50 is hit
  // from 10 to 59.
  void click(int x, int y) {
    CMouseEvent d(kEvMouseDown, hwndApp, 1, x, y, MK_LBUTTON);
    d.Handle();
    CMouseEvent u(kEvMouseUp, hwndApp, 1, x, y, 0);
    u.Handle();
  }
};

// The gadgets overlap from x 30 to 59. The click at 40 lies in both and goes to 5, which is listed
// first; 75 lies in 6 alone, which shows that 6 can be clicked at all.
TEST_F(Dispatch, FirstGadgetOfTheRingTakesAnOverlappingClick) {
  make(R"({"number": 1, "gadgets": [
      {"number": 5, "x": 10, "y": 10, "width": 50, "height": 20, "text": "top"},
      {"number": 6, "x": 30, "y": 10, "width": 50, "height": 20, "text": "under"}]})");
  click(40, 15);
  EXPECT_EQ(g_got, std::vector<int>{5});
  click(75, 15);
  EXPECT_EQ(g_got, (std::vector<int>{5, 6}));
}

// The click lands well inside the gadget, so the empty g_got comes from the number and not from a
// miss. A gadget that has to report needs a number other than 0.
TEST_F(Dispatch, GadgetNumberZeroNeverReachesTheHandler) {
  make(R"({"number": 1, "gadgets": [{"number": 0, "x": 10, "y": 10, "width": 50, "height": 20, "text": "zero"}]})");
  click(20, 15);
  EXPECT_TRUE(g_got.empty());
}

// With a popup gadget set, ring order no longer decides. The point (20, 15) lies in list 3, which
// comes first in the ring, and in gadget 9, yet 9 gets the click because its number is higher.
TEST_F(Dispatch, PopupListGivesTheClickToTheHighestNumberUnderIt) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 3, "kind": "list", "x": 10, "y": 10, "width": 100, "height": 60, "chain": 9},
      {"number": 9, "x": 10, "y": 10, "width": 100, "height": 20, "text": "over", "chain": 3}]})");
  CGadget* list = r->findAnyGadget(3);
  CRequester::setPopupGadget(list);
  click(20, 15);
  EXPECT_EQ(g_got, std::vector<int>{9});
  // A mouse move outside the list reaches the requesters; a click closes it.
  CMouseEvent m(kEvMouseMove, hwndApp, 0, 300, 300, 0);
  m.Handle();
  EXPECT_EQ(CRequester::getPopupGadget(), list);
  // Closing does two things: the popup pointer is cleared and the list itself is hidden. The click
  // at (300, 300) is outside both gadgets.
  click(300, 300);
  EXPECT_EQ(CRequester::getPopupGadget(), nullptr);
  EXPECT_TRUE(list->isHidden());
}

// Escape asks for closing by posting WM_CLOSE to the window, so the test looks in the message
// queue. With sModule 3 the key is left unhandled (0) and nothing is posted; with 1 it is handled
// (1) and the message is there.
TEST_F(Dispatch, EscapeClosesOnlyInTheLeagueFrontEnd) {
  make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  MSG msg;
  // Empties the queue, since a WM_CLOSE left from earlier would be taken for the answer to this
  // key.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  sModule = 3;
  CKeyboardEvent e3(kEvKeyDown, VK_ESCAPE, 1, 0);
  EXPECT_EQ(e3.Handle(), 0);
  EXPECT_FALSE(PeekMessageA(&msg, hwndApp, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  sModule = 1;
  CKeyboardEvent e1(kEvKeyDown, VK_ESCAPE, 1, 0);
  EXPECT_EQ(e1.Handle(), 1);
  EXPECT_TRUE(PeekMessageA(&msg, hwndApp, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(Dispatch, EscapeClosesOnlyWhileTheLinkIsNeitherSettingUpNorSetUp) {
  make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  sModule = 1;
  // status: 0 idle, 1 released, 2 transport loaded (setting up), 3 set up
  const struct { int status; bool closes; } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}};
  for (auto& c : cases) {
    AMultiPlayer.SetStatus(c.status);
    CKeyboardEvent e(kEvKeyDown, VK_ESCAPE, 1, 0);
    e.Handle();
    // PM_REMOVE takes the message out as it is checked, so a close posted for one status cannot be
    // counted for the next.
    EXPECT_EQ(PeekMessageA(&msg, hwndApp, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0, c.closes) << "status " << c.status;
  }
  // The link status is global and outlasts the test; left at 4, it would keep Escape from closing
  // in later tests.
  AMultiPlayer.SetStatus(0);
}

TEST_F(Dispatch, KeysGoToTheKeyboardHandlerWithoutAnActiveGadget) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  // Static so that the handler can reach it: a lambda converts to a plain function pointer only
  // when it captures nothing. It is reset on the next line because a static keeps its value if the
  // test is repeated in one run.
  static unsigned seen;
  seen = 0;
  r->setKeyboardHandler([](CKeyboardEvent* e) {
    seen = e->getKeyCode();
    return 1;
  });
  CKeyboardEvent e(kEvKeyDown, 'Q', 1, 0);
  EXPECT_EQ(e.Handle(), 1);
  EXPECT_EQ(seen, (unsigned)'Q');
}

// Redrawing is recorded at two levels. Enable marks the gadget with kGadRedraw but leaves the
// requester's kReqPartialPending clear, so a caller that wants an update has to ask for it
// separately. clearRedraw() comes first so that flags left from building do not count.
TEST_F(Dispatch, EnableAloneDoesNotAskForAnUpdate) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  r->clearRedraw();
  CGadget* g = r->findAnyGadget(2);
  g->Enable(0, 0);
  g->Enable(1, 0);
  EXPECT_FALSE(r->testFlags(kReqPartialPending));
  EXPECT_TRUE(g->testFlags(kGadRedraw));
}

// The centring offset is added to the current x, not to a remembered start. From x 0 the first
// call gives some offset d, and the second adds the same d again for 2d. Code that centres
// repeatedly must put x back first.
TEST_F(Dispatch, CentringMovesTheGadgetEachTime) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "x": 0, "width": 200, "text": ""}]})");
  CGadget* g = r->findAnyGadget(2);
  setCenterString(g, "ab");
  int once = g->getX();
  EXPECT_GT(once, 0);
  setCenterString(g, "ab");
  EXPECT_EQ(g->getX(), 2 * once);
}

// Hiding starts at the head and reaches b through the chain. A hidden requester can still be found
// by number with findRequester, while the lookup by point, FindRequester, passes it over.
TEST_F(Dispatch, HideAllHidesTheWholeChain) {
  CRequester* a = make(R"({"number": 1, "gadgets": []})");
  CRequester* b = make(R"({"number": 2, "gadgets": []})");
  a->hideAll();
  EXPECT_TRUE(a->isHidden());
  EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(a->findRequester(2), b);
  EXPECT_EQ(FindRequester(5, 5), nullptr);
}

// The state selects the picture, and several conditions can hold at once, so the order of the
// steps shows which one wins. All the images are given, so no state is missing its picture.
TEST_F(Dispatch, GadgetStatesFollowTheirRules) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "attributes": ["toggle", "rollover"], "text": "t",
       "images": {"normal": "drawn", "pressed": "drawn", "rollover": "drawn", "on": "drawn", "disabled": "drawn"}}]})");
  auto* g = static_cast<CBoolGadget*>(r->findAnyGadget(2));
  EXPECT_EQ(g->getState(), 0);
  CRequester::setRolloverGadget(g);
  EXPECT_EQ(g->getState(), 2);
  // The gadget is still the rollover gadget here, so 3 instead of 2 means that toggled on outranks
  // rollover.
  g->setToggleState(1, 0);
  EXPECT_EQ(g->getState(), 3);  // toggled on with an image for it
  g->setToggleState(0, 0);
  CRequester::setRolloverGadget(nullptr);
  g->Enable(0, 0);
  EXPECT_EQ(g->getState(), 4);
  // The gadget is still disabled, so 1 instead of 4 means that selected outranks disabled.
  g->Select(1);
  EXPECT_EQ(g->getState(), 1);
}

TEST_F(Dispatch, NumberFormats) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "style": 8}, {"number": 3, "style": 8, "attributes": ["decimal"]},
      {"number": 4, "style": 8, "attributes": ["pair"]}]})");
  char buf[32];
  auto* a = static_cast<CBoolGadget*>(r->findAnyGadget(2));
  auto* d = static_cast<CBoolGadget*>(r->findAnyGadget(3));
  auto* p = static_cast<CBoolGadget*>(r->findAnyGadget(4));
  setGadNumber(r->getGadgets(), 2, -12);
  numGadToString(a, buf);
  EXPECT_STREQ(buf, "-12");
  // A decimal keeps its tenths in the low four bits and the whole part above them. The sign has to
  // be stored apart from the whole part: here that is 0, which could not carry a minus, and the
  // text must still be "-0.5".
  d->setNumber((int32_t)(0x80000000u | 0x8000 | (0 << 4) | 5));
  numGadToString(d, buf);
  EXPECT_STREQ(buf, "-0.5");
  // A pair packs the separator character from bit 16, the first number from bit 8 and the second
  // in the low byte. The second is padded to two digits, so 3 and 5 give "3:05" and not "3:5".
  p->setNumber((int32_t)(0x80000000u | (':' << 16) | (3 << 8) | 5));
  numGadToString(p, buf);
  EXPECT_STREQ(buf, "3:05");
  // For a plain number, zero is told apart by the return value 0, so a caller should look at that
  // before using the buffer.
  a->setNumber(0);
  EXPECT_EQ(numGadToString(a, buf), 0);
}

}  // namespace

namespace {

class Gadgets : public Dispatch {
 protected:
  // Selects the box first because characters go to the selected box, then sends them one at a time
  // through the dispatch, so the box's own filter sees each. The box stays selected afterwards.
  void typeInto(CEditGadget* e, const char* text) {
    e->Select(1);
    for (const char* p = text; *p; ++p) {
      CKeyboardEvent k(kEvChar, *p, 1);
      k.Handle();
    }
  }
};

// Style 2 keeps digits, brackets, spaces, hyphens and full stops. The x and the * are dropped one
// by one, and typing goes on after a refused character.
TEST_F(Gadgets, TelephoneFieldsTakeDigitsAndTheirMarks) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "kind": "edit", "style": 2, "max": 30, "width": 300, "height": 20}]})");
  auto* e = static_cast<CEditGadget*>(r->findAnyGadget(2));
  typeInto(e, "(555) 12-3.4x*");
  EXPECT_STREQ(e->getString(nullptr), "(555) 12-3.4");
}

// Style 4 keeps letters, digits and the underscore but drops the full stop and the space, so
// "my_file.v2 x" becomes "my_filev2x".
TEST_F(Gadgets, FileNameAndPasswordFields) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "edit", "style": 4, "max": 30, "width": 300, "height": 20},
      {"number": 3, "kind": "edit", "style": 1, "max": 30, "y": 30, "width": 300, "height": 20}]})");
  auto* f = static_cast<CEditGadget*>(r->findAnyGadget(2));
  typeInto(f, "my_file.v2 x");
  EXPECT_STREQ(f->getString(nullptr), "my_filev2x");
  // Releases the first box before the second is selected, so that the two are not selected
  // together.
  f->Select(0);
  auto* p = static_cast<CEditGadget*>(r->findAnyGadget(3));
  typeInto(p, "abc");
  // The box holds "abc" but is measured as the three asterisks it shows. Measuring the real
  // letters would give positions that do not fit the visible text.
  EXPECT_EQ(p->textWidth(0, 3), CWinFont::getStrWidth(0, "***"));
}

// The click that takes the focus from an edit box also does what it was
// aimed at: it presses the button, or puts the focus in the next box.
TEST_F(Gadgets, TheClickThatLeavesAnEditBoxPressesWhatIsUnderIt) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "edit", "max": 30, "x": 10, "y": 10, "width": 200, "height": 20},
      {"number": 3, "kind": "edit", "max": 30, "x": 10, "y": 40, "width": 200, "height": 20},
      {"number": 4, "x": 10, "y": 80, "width": 80, "height": 24, "text": "Next"}]})");
  auto* first = static_cast<CEditGadget*>(r->findAnyGadget(2));
  auto* second = static_cast<CEditGadget*>(r->findAnyGadget(3));
  click(20, 20);
  ASSERT_TRUE(first->isSelected());
  // Sent by hand and not through typeInto, which would select the box itself and hide a click that
  // had failed to give it the focus.
  for (char c : std::string("ab")) {
    CKeyboardEvent k(kEvChar, c, 1);
    k.Handle();
  }
  EXPECT_STREQ(first->getString(nullptr), "ab");
  g_got.clear();
  click(20, 50);
  EXPECT_FALSE(first->isSelected());
  EXPECT_TRUE(second->isSelected()) << "the next box takes the focus on the same click";
  g_got.clear();
  click(40, 90);
  EXPECT_FALSE(second->isSelected());
  ASSERT_FALSE(g_got.empty());
  // The last number is the one compared, so a report made by the box as it loses the focus would
  // not upset the test.
  EXPECT_EQ(g_got.back(), 4) << "the button pressed by the click that left the box";
}

// The same with the pointer moved as a hand moves it, in steps over the
// other gadgets, and pressed where it stops: the first press that leaves
// the box takes the focus from it and presses what it lands on.
TEST_F(Gadgets, AfterPointerMotionTheClickThatLeavesAnEditBoxStillPressesWhatIsUnderIt) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "edit", "max": 30, "x": 10, "y": 10, "width": 200, "height": 20},
      {"number": 3, "kind": "edit", "max": 30, "x": 10, "y": 40, "width": 200, "height": 20},
      {"number": 4, "x": 10, "y": 80, "width": 80, "height": 24, "text": "Next"}]})");
  auto* first = static_cast<CEditGadget*>(r->findAnyGadget(2));
  auto* second = static_cast<CEditGadget*>(r->findAnyGadget(3));
  // Moves in eight equal steps with no button held. Multiplying before dividing makes the last
  // step land exactly on the target: from 20 to 150 the first step is 20 + 130 / 8 = 36 and the
  // eighth is 150.
  auto moveTo = [](int fromX, int fromY, int x, int y) {
    for (int step = 1; step <= 8; ++step) {
      CMouseEvent m(kEvMouseMove, hwndApp, 0, fromX + (x - fromX) * step / 8, fromY + (y - fromY) * step / 8, 0);
      m.Handle();
    }
  };
  click(20, 20);
  ASSERT_TRUE(first->isSelected());
  typeInto(first, "ab");
  g_got.clear();
  moveTo(20, 20, 150, 50);
  EXPECT_TRUE(first->isSelected()) << "moving over the next box leaves the focus where it is";
  click(150, 50);
  EXPECT_FALSE(first->isSelected());
  EXPECT_TRUE(second->isSelected());
  typeInto(second, "cd");
  g_got.clear();
  // Down over the button and across it, then pressed near its edge.
  moveTo(150, 50, 30, 120);
  moveTo(30, 120, 85, 100);
  // The button reaches from x 10 to 89 and from y 80 to 103, so (85, 100) is just inside its lower
  // right corner.
  click(85, 100);
  EXPECT_FALSE(second->isSelected());
  ASSERT_FALSE(g_got.empty());
  EXPECT_EQ(g_got.back(), 4) << "the button pressed by the first click after the motion";
  EXPECT_STREQ(first->getString(nullptr), "ab");
  EXPECT_STREQ(second->getString(nullptr), "cd");
}

// max is 100 and twenty characters are typed, so the count cannot be what stops them. With
// visibleWidth the text must fit the box's width less 6, here 54 pixels, and letters that would
// pass this are refused.
TEST_F(Gadgets, VisibleWidthLimitsWhatFits) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "edit", "max": 100, "width": 60, "height": 20, "attributes": ["visibleWidth"]}]})");
  auto* e = static_cast<CEditGadget*>(r->findAnyGadget(2));
  typeInto(e, "wwwwwwwwwwwwwwwwwwww");
  int n = (int)std::strlen(e->getString(nullptr));
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 20);
  EXPECT_LE(CWinFont::getStrWidth(0, e->getString(nullptr)), 60 - 6);
}

// The chain runs 2, 3, 4 and back to 2. A click in list 2 gives list 3 the same row, while the
// independent list 4 loses its selection. The clicked list alone reports, so g_got holds a single
// 2.
TEST_F(Gadgets, ChainedListsTakeTheSameRowUnlessIndependent) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "list", "x": 0, "y": 0, "width": 100, "height": 160, "chain": 3},
      {"number": 3, "kind": "list", "x": 110, "y": 0, "width": 100, "height": 160, "chain": 4},
      {"number": 4, "kind": "list", "x": 220, "y": 0, "width": 100, "height": 160, "attributes": ["independent"], "chain": 2}]})");
  static const char* rows[] = {"a", "b", "c", "d"};
  for (int n = 2; n <= 4; ++n) {
    auto* l = static_cast<CListGadget*>(r->findAnyGadget((int16_t)n));
    // A list stores untyped pointers and asks this function for the text of each. The items here
    // are string literals, which outlive the list.
    l->setGetFunc([](CListGadget*, int, void* item) { return static_cast<const char*>(item); });
    for (const char* s : rows) l->Add((void*)s);
  }
  auto* c = static_cast<CListGadget*>(r->findAnyGadget(4));
  // Gives list 4 a selection beforehand, so that the -1 checked later shows it being cleared and
  // not a list that never had one.
  c->setCurSel(1);
  auto* a = static_cast<CListGadget*>(r->findAnyGadget(2));
  // One pixel below the top edge of the third row, which is index 2.
  int y = a->getWindowY() + 2 * a->getItemHeight() + 1;
  click(a->getWindowX() + 5, y);
  EXPECT_EQ(a->getCurSel(), 2);
  EXPECT_EQ(static_cast<CListGadget*>(r->findAnyGadget(3))->getCurSel(), 2);
  EXPECT_EQ(c->getCurSel(), -1);
  EXPECT_EQ(g_got, std::vector<int>{2});
}

TEST_F(Gadgets, AFullRedrawAfterThePointerMovedDrawsEveryRow) {
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_DATA_DIR);
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "list", "x": 10, "y": 10, "width": 100, "height": 160}]})");
  auto* l = static_cast<CListGadget*>(r->findAnyGadget(2));
  l->setGetFunc([](CListGadget*, int, void* item) { return static_cast<const char*>(item); });
  static const char* rows[] = {"MMMM", "MMMM", "MMMM", "MMMM"};
  for (const char* s : rows) l->Add((void*)s);
  constexpr int kRowColour = 200;
  l->setUnselColor(kRowColour);
  // Pixels of a row's colour in each row's band.
  auto drawn = [&](int colour) {
    // The off-screen buffer holds one byte a pixel in rows of 640, so a pixel is at y * 640 + x. A
    // count of 0 means that nothing in the band has that colour, either because the row is not
    // drawn or because it is lit.
    std::vector<int> n;
    const int h = l->getItemHeight();
    for (int row = 0; row < 4; ++row) {
      int c = 0;
      for (int y = l->getWindowY() + row * h; y < l->getWindowY() + (row + 1) * h; ++y)
        for (int x = l->getWindowX(); x < l->getWindowX() + 100; ++x) c += pucOsbBuffer[y * 640 + x] == colour;
      n.push_back(c);
    }
    return n;
  };
  DrawAllRequesters(nullptr, 0);
  for (int c : drawn(kRowColour)) ASSERT_GT(c, 0) << "every row drawn";
  // The pointer lights row 1: the next draw of the list alone redraws only
  // its lit rows. A whole redraw in between (the screen cleared first)
  // draws them all.
  l->setRolloverSel(1, 1);
  DrawAllRequesters(nullptr, 0);
  const std::vector<int> plain = drawn(kRowColour);
  EXPECT_GT(plain[0], 0);
  EXPECT_EQ(plain[1], 0) << "the lit row in its own colour";
  EXPECT_GT(plain[2], 0);
  EXPECT_GT(plain[3], 0);
  // The lit row uses colour 254. Without this check, the 0 found for row 1 above could also mean
  // that the row was missing.
  EXPECT_GT(drawn(254)[1], 0);
  // The pointer on row 3 and the list's own update: rows 1 and 3 change,
  // the others stay as drawn.
  l->setRolloverSel(3, 1);
  // Row 1 has to go back to the plain colour and row 3 has to lose it. Redrawing just the newly
  // lit row would leave row 1 lit.
  r->Update();
  const std::vector<int> after = drawn(kRowColour);
  EXPECT_GT(after[0], 0);
  EXPECT_GT(after[1], 0);
  EXPECT_GT(after[2], 0);
  EXPECT_EQ(after[3], 0);
}

// Every list and row that rowTexts is asked for, in order.
std::vector<std::pair<int, int>> g_rowCalls;
// Has text for two rows and returns null for the rest, which stands for an empty row. The list
// must go on asking after a null, as the test expects a call for every visible row.
const char* rowTexts(int16_t list, int16_t row) {
  g_rowCalls.push_back({list, row});
  static const char* texts[] = {"first", "second"};
  return row < 2 ? texts[row] : nullptr;
}

TEST_F(Gadgets, RowListsAskTheModuleRoutineAndLetEveryWindowRowBeClicked) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "kind": "list", "x": 0, "y": 0, "width": 100, "height": 160},
      {"number": 3, "kind": "list", "x": 110, "y": 0, "width": 100, "height": 160}]})");
  auto* l = static_cast<CListGadget*>(r->findAnyGadget(2));
  auto* plain = static_cast<CListGadget*>(r->findAnyGadget(3));
  ASSERT_GT(l->getItemHeight(), 0);
  const int rows = l->getRowsVisible();
  // A later click goes to row index 3, so at least four rows have to be visible.
  ASSERT_GE(rows, 4);
  setListGetFunc(rowTexts);
  // Turns list 2 into a row list, whose texts come from the routine and not from added items. The
  // row passed is 3 and the selection becomes index 2. A number that no list has gives null, as
  // with 9 below.
  EXPECT_EQ(setListGad(r, 2, 1, 3), l);
  EXPECT_TRUE(l->isRowList());
  EXPECT_EQ(l->getCurSel(), 2) << "the cursor row counts from 1";
  EXPECT_EQ(setListGad(r, 9, 1, 1), nullptr);
  // Drops any calls made while the list was being set up, so that the count is that of a single
  // Draw.
  g_rowCalls.clear();
  l->Draw(nullptr);
  ASSERT_EQ((int)g_rowCalls.size(), rows) << "one call per window row";
  for (int i = 0; i < rows; ++i) EXPECT_EQ(g_rowCalls[(size_t)i], std::make_pair(2, i));
  g_rowCalls.clear();
  plain->Draw(nullptr);
  EXPECT_TRUE(g_rowCalls.empty()) << "a list of items is not asked";
  // A click on a row, empty or not, selects it and sets the changed flag.
  click(l->getWindowX() + 5, l->getWindowY() + 3 * l->getItemHeight() + 1);
  EXPECT_EQ(l->getCurSel(), 3);
  EXPECT_TRUE(l->testFlags(kGadMarked));
  // Cleared by hand so that the flag does not stay set from the click just checked.
  l->setFlags(kGadMarked, 0);
  click(plain->getWindowX() + 5, plain->getWindowY() + 1);
  EXPECT_FALSE(plain->testFlags(kGadMarked)) << "no items, no rows";
  // The special row cannot be chosen; 0 leaves every row open.
  setSpecialListPos(2);
  click(l->getWindowX() + 5, l->getWindowY() + 1 * l->getItemHeight() + 1);
  EXPECT_EQ(l->getCurSel(), 3);
  setSpecialListPos(0);
  click(l->getWindowX() + 5, l->getWindowY() + 1 * l->getItemHeight() + 1);
  EXPECT_EQ(l->getCurSel(), 1);
  // Without a cursor mode nothing is selected; the window never scrolls.
  setListGad(r, 2, 0, 2);
  EXPECT_EQ(l->getCurSel(), -1);
  l->setTopIndex(5);
  EXPECT_EQ(l->getTopIndex(), 0);
  // Without a routine a row list draws and asks nobody. The routine is set for all lists, so this
  // also keeps rowTexts from being called in later tests.
  setListGetFunc(nullptr);
  g_rowCalls.clear();
  l->Draw(nullptr);
  EXPECT_TRUE(g_rowCalls.empty());
}

// The knob, both arrows and the slider form one ring through their chain numbers, which is what
// isWired() confirms. With range 0 the only position is 0, so setPos(5) gives 0 and the knob rests
// at getKnobMin().
TEST_F(Gadgets, SliderWithoutRangeKeepsItsKnobAtTheStart) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 4, "kind": "knob", "x": 20, "width": 10, "height": 12, "chain": 5},
      {"number": 5, "kind": "arrow", "direction": 0, "width": 12, "height": 12, "chain": 6},
      {"number": 6, "kind": "arrow", "direction": 1, "x": 150, "width": 12, "height": 12, "chain": 7},
      {"number": 7, "kind": "slider", "width": 162, "height": 12, "attributes": ["horizontal"], "range": 0, "chain": 4}]})");
  auto* s = static_cast<CSliderGadget*>(r->findAnyGadget(7));
  ASSERT_TRUE(s->isWired());
  EXPECT_EQ(s->setPos(5), 0);
  s->fixKnobPos();
  EXPECT_EQ(s->getKnob()->getX(), s->getKnobMin());
  // Hits the second arrow, which starts at x 150. There is nowhere to step to, so the position
  // stays and the handler hears nothing.
  click(156, 6);
  EXPECT_EQ(s->getPos(), 0);
  EXPECT_TRUE(g_got.empty());
}

// The chain goes from arrow 5 to the slider and back, without a knob or a second arrow. The slider
// stays unwired, and a click on the arrow that is there leaves the position at 0. The range is 9,
// so this is not the case of an empty range.
TEST_F(Gadgets, SliderWithABrokenChainIsLeftUnwired) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 5, "kind": "arrow", "direction": 0, "width": 12, "height": 12, "chain": 7},
      {"number": 7, "kind": "slider", "x": 20, "width": 162, "height": 12, "range": 9, "chain": 5}]})");
  auto* s = static_cast<CSliderGadget*>(r->findAnyGadget(7));
  EXPECT_FALSE(s->isWired());
  click(6, 6);
  EXPECT_EQ(s->getPos(), 0);
}

}  // namespace

#include "uitest_archive.h"

namespace {

// Adds nothing to the fixture but a suite name. Most of its tests write an archive, build with it
// and delete their requesters themselves instead of leaving that to TearDown.
class Palettes : public Dispatch {};

TEST_F(Palettes, RangeZeroFallsBackToTheFoundRangeAndGadgetPalettesAreTakenIn) {
  std::string dir = uitest::useArchiveFolder("palettes");
  uitest::ArchiveBuilder a;
  auto& bg = a.cell("BACK", 64, 48, 12);
  bg.ownPalette = true;
  // This colour fills the entries the cell does not use, and 30 to 39 are the ones it does.
  // setPaletteEntries has to find that range itself: entry 30 is taken over with green 2, while
  // entry 29 stays 0 and does not become 250.
  for (int i = 0; i < 256; ++i) bg.pal[i] = {250, 0, 250};
  for (int i = 30; i < 40; ++i) bg.pal[i] = {1, 2, 3};
  // Eleven gadget cells, each with its own colour at entry 100 + k.
  for (int k = 0; k < 11; ++k) {
    auto& c = a.cell(std::string("G").append(std::to_string(k)), 4, 4, 9);
    c.x = 4 * k;
    c.ownPalette = true;
    for (int i = 0; i < 256; ++i) c.pal[i] = {250, 0, 250};
    // Each cell has one entry of its own, so one that is not merged can be told from the rest: for
    // k = 3, entry 103 has red 13.
    c.pal[100 + k] = {(unsigned char)(10 + k), 0, 0};
  }
  a.write(dir, "PAL");
  json src = json::parse(R"({"number": 1, "background": {"archive": "PAL", "cell": "BACK"}, "gadgets": []})");
  for (int k = 0; k < 11; ++k) {
    const std::string cell = std::string("G").append(std::to_string(k));
    src["gadgets"].push_back({{"number", k + 1}, {"x", 4 * k}, {"width", 4}, {"height", 4}, {"cellPosition", true},
                              {"images", {{"normal", {{"archive", "PAL"}, {"cell", cell}}}, {"pressed", "none"}}}});
  }
  reqjson::Problems p;
  CRequester* r = reqjson::build(src, "pal", p, true);
  // errors[0] is read only when the assertion fails, since the message is built just then, and at
  // that point the list is not empty.
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  SetHeadRequester(r);
  // 256 entries of three bytes. Clearing them means that whatever is found afterwards was put
  // there by the next call.
  std::memset(CRequester::getPalette(), 0, 768);
  CRequester::setPaletteEntries(r->getBkgndBitmap());
  EXPECT_EQ(CRequester::getPalette()[30].g, 2);
  EXPECT_EQ(CRequester::getPalette()[29].r, 0);
  std::memset(CRequester::getPalette(), 0, 768);
  DrawAllRequesters(nullptr, 1);
  // Every gadget drawn brings its own entries into the palette.
  int merged = 0;
  for (int k = 0; k < 11; ++k)
    if (CRequester::getPalette()[100 + k].r == 10 + k) ++merged;
  EXPECT_EQ(merged, 11);
  delete r;
}

// There are two sets of colours: the window palette, read by shown(), and the colour table of the
// off-screen bitmap, read by offscreen(). selectPalette(1) changes both, selectPalette(0) the
// table alone, so the two can differ.
TEST_F(Palettes, OnlySelectingWithRealizeRealizesAndUpdatesLeaveThePaletteAlone) {
  auto shown = [](int i) {
    PALETTEENTRY e{};
    GetPaletteEntries(hpalApp, (UINT)i, 1, &e);
    return (int)e.peRed;
  };
  auto offscreen = [](int i) {
    RGBQUAD q{};
    GetDIBColorTable(hdcOsbBuffer, (UINT)i, 1, &q);
    return (int)q.rgbRed;
  };
  CRequester::getPalette()[100] = {1, 1, 1};
  CRequester::selectPalette(1);
  EXPECT_EQ(shown(100), 1);
  EXPECT_EQ(offscreen(100), 1);
  CRequester::getPalette()[100] = {77, 1, 1};
  CRequester::selectPalette(0);  // the off-screen colours only
  EXPECT_EQ(offscreen(100), 77);
  EXPECT_EQ(shown(100), 1);
  // Drawing what changed shows it without realizing the palette.
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "x": 10, "y": 10, "width": 50, "height": 20, "text": "x"}]})");
  // Invalidates first with no rectangle and then with the whole screen. Neither form, nor the
  // update after them, may bring the waiting 77 into the window palette; that takes
  // selectPalette(1).
  r->invalidateRect(nullptr);
  RECT area{0, 0, 640, 480};
  r->invalidateRect(&area);
  UpdateAllRequesters(nullptr, 1);
  EXPECT_EQ(shown(100), 1);
  CRequester::selectPalette(1);
  EXPECT_EQ(shown(100), 77);
}

// Two areas invalidated apart are redrawn as one rectangle of background:
// a gadget lying between them is drawn again over it, not lost.
TEST_F(Palettes, AGadgetBetweenTwoInvalidatedAreasComesBack) {
  std::string dir = uitest::useArchiveFolder("union");
  uitest::ArchiveBuilder a;
  a.cell("BACK", 120, 40, 12);
  a.cell("MID", 20, 20, 9);
  a.write(dir, "UNI");
  json src = json::parse(R"({"number": 1, "background": {"archive": "UNI", "cell": "BACK"}, "gadgets": [
      {"number": 1, "x": 0, "y": 0, "width": 10, "height": 10, "text": "a"},
      {"number": 2, "x": 50, "y": 10, "width": 20, "height": 20,
       "attributes": ["atGadget"], "images": {"normal": {"archive": "UNI", "cell": "MID"}, "pressed": "none"}},
      {"number": 3, "x": 110, "y": 30, "width": 10, "height": 10, "text": "c"}]})");
  reqjson::Problems p;
  CRequester* r = reqjson::build(src, "union", p, true);
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  r->fixFunctions(0);
  r->aftLoad();
  SetHeadRequester(r);
  DrawAllRequesters(nullptr, 1);
  // The pixel (60, 20) lies in the middle gadget, which covers x 50 to 69 and y 10 to 29 in colour
  // 9.
  ASSERT_EQ(vm_dstptr[20 * 640 + 60], 9);
  // Gadget 1 is in the top left corner and gadget 3 in the bottom right one, so a rectangle around
  // both covers the whole background, with gadget 2 inside it.
  r->findAnyGadget(1)->Hide();
  r->findAnyGadget(3)->Invalidate();
  UpdateAllRequesters(nullptr, 1);
  EXPECT_EQ(vm_dstptr[20 * 640 + 60], 9) << "the middle gadget is there again";
  EXPECT_EQ(vm_dstptr[5 * 640 + 5], 12) << "the hidden one is background";
  // Takes the requester out of the head before it is deleted, so that TearDown does not reach it
  // again.
  SetHeadRequester(nullptr);
  delete r;
}

// A popup over a screen: what the screen draws again under the popup,
// through the update or straight to the page, goes under the popup again.
TEST_F(Palettes, WhatAScreenDrawsUnderAPopupStaysUnderIt) {
  std::string dir = uitest::useArchiveFolder("over");
  uitest::ArchiveBuilder a;
  a.cell("BACK", 200, 60, 12);
  a.cell("KNOB", 20, 20, 9);
  uitest::TestCell& top = a.cell("TOP", 40, 40, 5);
  // Puts the popup over x 40 to 79 and y 0 to 39. That covers the first knob, at 50 to 69, and
  // stays clear of the second, at 150 to 169.
  top.x = 40;
  top.y = 0;
  a.write(dir, "OVR");
  reqjson::Problems p;
  CRequester* screen = reqjson::build(json::parse(R"({"number": 1, "background": {"archive": "OVR", "cell": "BACK"},
      "gadgets": [{"number": 2, "x": 50, "y": 10, "width": 20, "height": 20, "attributes": ["atGadget"],
                   "images": {"normal": {"archive": "OVR", "cell": "KNOB"}, "pressed": "none"}},
                  {"number": 3, "x": 150, "y": 10, "width": 20, "height": 20, "attributes": ["atGadget"],
                   "images": {"normal": {"archive": "OVR", "cell": "KNOB"}, "pressed": "none"}}]})"),
                                      "over", p, true);
  CRequester* popup = reqjson::build(json::parse(R"({"number": 2, "background": {"archive": "OVR", "cell": "TOP"}})"),
                                     "over", p, true);
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  for (CRequester* r : {screen, popup}) {
    r->fixFunctions(0);
    r->aftLoad();
  }
  SetHeadRequester(screen);
  // A requester added to the chain lies over those before it, so pixels under the popup show its
  // colour 5 and not the knob's 9.
  screen->addRequester(popup);
  DrawAllRequesters(nullptr, 1);
  ASSERT_EQ(vm_dstptr[20 * 640 + 60], 5) << "the popup is over the knob";
  ASSERT_EQ(vm_dstptr[20 * 640 + 160], 9);
  // Asked for by the screen and drawn by the update.
  screen->findAnyGadget(2)->setRedraw();
  UpdateAllRequesters(nullptr, 1);
  EXPECT_EQ(vm_dstptr[20 * 640 + 60], 5);
  // Drawn straight, then the popup put back over it.
  CGadget* knob = screen->findAnyGadget(2);
  // Draw goes straight to the page and takes no account of what lies above, so the knob shows
  // through with 9. A caller that draws this way has to put the popup back with
  // RedrawRequestersOver, giving it the gadget's window rectangle.
  knob->Draw(nullptr);
  ASSERT_EQ(vm_dstptr[20 * 640 + 60], 9);
  RECT w;
  knob->getWindowRect(&w);
  EXPECT_TRUE(RequesterOver(screen, w));
  RedrawRequestersOver(screen, w);
  EXPECT_EQ(vm_dstptr[20 * 640 + 60], 5);
  // A gadget beside the popup is drawn and nothing over it.
  screen->findAnyGadget(3)->getWindowRect(&w);
  EXPECT_FALSE(RequesterOver(screen, w));
  screen->findAnyGadget(3)->setRedraw();
  UpdateAllRequesters(nullptr, 1);
  EXPECT_EQ(vm_dstptr[20 * 640 + 160], 9);
  EXPECT_EQ(vm_dstptr[20 * 640 + 60], 5);
  SetHeadRequester(nullptr);
  // The popup leaves the chain before it is deleted, so the screen no longer refers to it when its
  // own turn comes.
  screen->removeRequester(popup);
  delete popup;
  delete screen;
}

}  // namespace

namespace {

TEST_F(Dispatch, RingAndBackgroundOperations) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "text": "a", "images": {"normal": {"archive": "ART", "cell": "GLINT_01"}, "pressed": "none"}},
      {"number": 3, "text": "b"}, {"number": 4, "text": "c"}]})");
  // The name is made from the format and the number, here GLINT_01, and matched against the cells
  // of the gadgets' images.
  EXPECT_EQ(r->findAnyGadget("GLINT_%02d", 1), r->findAnyGadget(2));
  EXPECT_EQ(r->findAnyGadget("GLINT_%02d", 2), nullptr);
  CGadget* g3 = r->findAnyGadget(3);
  CRequester::setActiveGadget(g3);
  // Takes the gadget out of the ring and hands it back still usable, as adding it again shows. The
  // active gadget is cleared too, or it would point to one no longer in the ring.
  EXPECT_EQ(r->deleteGadget(g3, 1), g3);
  EXPECT_EQ(CRequester::getActiveGadget(), nullptr);
  EXPECT_EQ(r->findAnyGadget(3), nullptr);
  // A gadget is added at the front of the ring, not at its old place, and the front is tried first
  // when gadgets overlap.
  r->addGadget(g3);
  EXPECT_EQ(r->getGadgets(), g3);
  // findGadget passes over hidden gadgets and findAnyGadget does not, so code that wants to show
  // one again must use the latter.
  r->hideGadget(4);
  EXPECT_EQ(r->findGadget(4), nullptr);
  EXPECT_NE(r->findAnyGadget(4), nullptr);
  // The comparison gives 0 for the same and 1 for different. No background against no bitmap
  // counts as the same.
  EXPECT_EQ(r->compareBkgndBitmap(nullptr), 0);
  auto* b = new CBOABitmap();
  b->SetFilename("ART");
  b->SetCellName("BACK");
  r->setBkgndBitmap(b, 1);
  EXPECT_EQ(r->getBkgndBitmap(), b);
  CBOABitmap same;
  // File and cell names are compared without regard to case, so "art" and "back" match "ART" and
  // "BACK".
  same.SetFilename("art");
  same.SetCellName("back");
  EXPECT_EQ(r->compareBkgndBitmap(&same), 0);
  r->setBkgndBitmap(nullptr, 1);
  EXPECT_EQ(r->getBkgndBitmap(), nullptr);
  EXPECT_EQ(r->compareBkgndBitmap(&same), 1);
}

}  // namespace
