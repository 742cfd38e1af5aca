// Requesters and the event dispatch, on requesters built in memory.
#include "requester.h"

#include <gtest/gtest.h>

#include <vector>

#include "gadgets.h"
#include "golden/golden.h"
#include "launcher/host.h"
#include "reqjson.h"

using nlohmann::json;

namespace {

std::vector<int> g_got;
void record(int16_t n) { g_got.push_back(n); }

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    fSWCursorOn = 0;
    CRequester::init();
    g_got.clear();
  }
  void TearDown() override {
    CRequester::init();
    DeleteAllRequesters(nullptr);
    sModule = 1;
  }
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
  void click(int x, int y) {
    CMouseEvent d(kEvMouseDown, hwndApp, 1, x, y, MK_LBUTTON);
    d.Handle();
    CMouseEvent u(kEvMouseUp, hwndApp, 1, x, y, 0);
    u.Handle();
  }
};

TEST_F(Dispatch, FirstGadgetOfTheRingTakesAnOverlappingClick) {
  make(R"({"number": 1, "gadgets": [
      {"number": 5, "x": 10, "y": 10, "width": 50, "height": 20, "text": "top"},
      {"number": 6, "x": 30, "y": 10, "width": 50, "height": 20, "text": "under"}]})");
  click(40, 15);
  EXPECT_EQ(g_got, std::vector<int>{5});
  click(75, 15);
  EXPECT_EQ(g_got, (std::vector<int>{5, 6}));
}

TEST_F(Dispatch, GadgetNumberZeroNeverReachesTheHandler) {
  make(R"({"number": 1, "gadgets": [{"number": 0, "x": 10, "y": 10, "width": 50, "height": 20, "text": "zero"}]})");
  click(20, 15);
  EXPECT_TRUE(g_got.empty());
}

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
  click(300, 300);
  EXPECT_EQ(CRequester::getPopupGadget(), nullptr);
  EXPECT_TRUE(list->isHidden());
}

TEST_F(Dispatch, EscapeClosesOnlyInTheLeagueFrontEnd) {
  make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  MSG msg;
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

TEST_F(Dispatch, KeysGoToTheKeyboardHandlerWithoutAnActiveGadget) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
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

TEST_F(Dispatch, EnableAloneDoesNotAskForAnUpdate) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "text": "x"}]})");
  r->clearRedraw();
  CGadget* g = r->findAnyGadget(2);
  g->Enable(0, 0);
  g->Enable(1, 0);
  EXPECT_FALSE(r->testFlags(kReqPartialPending));
  EXPECT_TRUE(g->testFlags(kGadRedraw));
}

TEST_F(Dispatch, CentringMovesTheGadgetEachTime) {
  CRequester* r = make(R"({"number": 1, "gadgets": [{"number": 2, "x": 0, "width": 200, "text": ""}]})");
  CGadget* g = r->findAnyGadget(2);
  setCenterString(g, "ab");
  int once = g->getX();
  EXPECT_GT(once, 0);
  setCenterString(g, "ab");
  EXPECT_EQ(g->getX(), 2 * once);
}

TEST_F(Dispatch, HideAllHidesTheWholeChain) {
  CRequester* a = make(R"({"number": 1, "gadgets": []})");
  CRequester* b = make(R"({"number": 2, "gadgets": []})");
  a->hideAll();
  EXPECT_TRUE(a->isHidden());
  EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(a->findRequester(2), b);
  EXPECT_EQ(FindRequester(5, 5), nullptr);
}

TEST_F(Dispatch, GadgetStatesFollowTheirRules) {
  CRequester* r = make(R"({"number": 1, "gadgets": [
      {"number": 2, "attributes": ["toggle", "rollover"], "text": "t",
       "images": {"normal": "drawn", "pressed": "drawn", "rollover": "drawn", "on": "drawn", "disabled": "drawn"}}]})");
  auto* g = static_cast<CBoolGadget*>(r->findAnyGadget(2));
  EXPECT_EQ(g->getState(), 0);
  CRequester::setRolloverGadget(g);
  EXPECT_EQ(g->getState(), 2);
  g->setToggleState(1, 0);
  EXPECT_EQ(g->getState(), 3);  // toggled on with an image for it
  g->setToggleState(0, 0);
  CRequester::setRolloverGadget(nullptr);
  g->Enable(0, 0);
  EXPECT_EQ(g->getState(), 4);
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
  d->setNumber((int32_t)(0x80000000u | 0x8000 | (0 << 4) | 5));
  numGadToString(d, buf);
  EXPECT_STREQ(buf, "-0.5");
  p->setNumber((int32_t)(0x80000000u | (':' << 16) | (3 << 8) | 5));
  numGadToString(p, buf);
  EXPECT_STREQ(buf, "3:05");
  a->setNumber(0);
  EXPECT_EQ(numGadToString(a, buf), 0);
}

}  // namespace
