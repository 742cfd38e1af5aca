// The screen framework: which file a number comes from, the load modes, the
// popups, the gadget routines and the transitions.
#include "screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_testutil.h"
#include "vosk/host/host.h"
#include "ui/fx.h"
#include "ui/gadgets.h"

using frontendtest::FrontEnd;

namespace {

// Builds the JSON of one 60 by 20 toggle button. extra is pasted in right after the attributes, so
// it has to start with its own comma.
std::string button(int n, int x, int y, const char* text, const char* extra = "") {
  return "{\"number\": " + std::to_string(n) + ", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"width\": 60, \"height\": 20, \"text\": \"" + text + "\", \"attributes\": [\"toggle\"]" + extra + "}";
}

// gadgets is a comma-joined list without a trailing comma. extra lands between the number and the
// gadgets and must bring its leading comma, as the position and size of requester 41 do.
std::string requester(int number, const std::string& gadgets, const char* extra = "") {
  return "{\"number\": " + std::to_string(number) + extra + ", \"gadgets\": [" + gadgets + "]}";
}

// Text of a requester's gadget 1, which tells the files apart.
std::string from(CRequester* r) {
  // A null requester or a missing gadget 1 leaves the text empty, so a failed load shows up as a
  // wrong text instead of a crash.
  CGadget* g = r ? r->findAnyGadget(1) : nullptr;
  char text[64] = {};
  if (g) g->getString(text);
  return text;
}

// Gives each test its own small pair of requester files. The base SetUp runs first, then both
// files are written, and only then are they opened; a test that needs other requesters rewrites a
// file and opens the pair again before it loads.
class Framework : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    // Both files hold 699 and 700: the number alone chooses the file.
    frontendtest::writeRequesterFile(
        file("req_new.req"),
        {requester(699, button(1, 0, 0, "first file")), requester(700, button(1, 0, 0, "first file")),
         requester(40, button(1, 10, 10, "one") + "," + button(2, 80, 10, "two") + "," + button(3, 150, 10, "three")),
         requester(41, button(1, 10, 10, "one"), ", \"x\": 100, \"y\": 100, \"width\": 200, \"height\": 100")});
    frontendtest::writeRequesterFile(file("req_new2.req"), {requester(699, button(1, 0, 0, "second file")),
                                                            requester(700, button(1, 0, 0, "second file"))});
    OpenRequesterFiles();
  }
  void TearDown() override {
    // The effects switch is a global that a test may leave at 0. Setting it here also covers a
    // test that a failed ASSERT ends early.
    fReqFXOn = 1;
    FrontEnd::TearDown();
  }
};

}  // namespace

// 699 and 700 lie on either side of kSecondFileFrom. The last check goes through a popup opener,
// which must choose the file by the same rule.
TEST_F(Framework, TheNumberChoosesTheFile) {
  EXPECT_EQ(from(LoadRequester(kLoadScreen, 699, nullptr, nullptr, nullptr)), "first file");
  EXPECT_EQ(from(LoadRequester(kLoadScreen, 700, nullptr, nullptr, nullptr)), "second file");
  EXPECT_EQ(from(OpenPopupRequester(699)), "first file");
}

TEST_F(Framework, ModesReplacePopOrReuse) {
  CRequester* screen = nullptr;
  CGadget* first = nullptr;
  CRequester* r = LoadRequester(kLoadScreen, 40, &screen, &first, nullptr);
  // The out pointers must agree with the return value: the same requester, and the gadget its ring
  // starts with.
  EXPECT_EQ(r, screen);
  EXPECT_EQ(first, r->getGadgets());
  EXPECT_EQ(GetHeadRequester(), r);
  EXPECT_EQ(fLoadedRequester, 1);

  CRequester* popup = OpenPopupRequester(41);
  // The chain is a ring, so the head's previous requester is the last one, which is the one on
  // top.
  EXPECT_EQ(GetHeadRequester()->getPrevious(), popup) << "a popup goes on top";
  // A popup already in the chain (hidden) is moved on top, not read again.
  popup->Hide();
  // 699 now covers the hidden 41. Without it 41 would already be last, and the next load could not
  // show that it moves.
  CRequester* other = OpenPopupRequester(699);
  EXPECT_EQ(GetHeadRequester()->getPrevious(), other);
  EXPECT_EQ(OpenPopupRequester(41), popup);
  EXPECT_EQ(GetHeadRequester()->getPrevious(), popup);

  // The reuse modes take one from the chain, or read one not in it.
  EXPECT_EQ(LoadRequester(kLoadReuse, 699, nullptr, nullptr, nullptr), other);
  // The chain was 40, 699, 41 before this load. Reuse returns the same object and also raises it,
  // which gives 40, 41, 699.
  EXPECT_EQ(GetHeadRequester()->getPrevious(), other);
  CRequester* read = LoadRequester(kLoadReuse1, 700, nullptr, nullptr, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(from(read), "second file");
  // Expects 40, 41, 699 and 700 once each; a requester read again instead of reused would make the
  // count larger. The loop tests at its end because it starts on the head, which is also where the
  // ring closes.
  int count = 0;
  CRequester* c = GetHeadRequester();
  do {
    ++count;
    c = c->getNext();
  } while (c != GetHeadRequester());
  EXPECT_EQ(count, 4);

  // Mode 2 with number 0 only clears the chain.
  EXPECT_EQ(LoadRequester(kLoadScreen, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetHeadRequester(), nullptr);
}

TEST_F(Framework, EveryButtonIsOffAfterALoad) {
  CRequester* r = LoadRequester(kLoadScreen, 40, nullptr, nullptr, nullptr);
  // Toggles are set on requesters that are already in the chain, because a reused requester could
  // carry old button states along, while one read afresh could not.
  OpenPopupRequester(41)->findAnyGadget(1)->setFlags(kGadToggledOn, 1);
  for (int n : {1, 2, 3}) r->findAnyGadget((int16_t)n)->setFlags(kGadToggledOn, 1);
  CRequester* again = OpenPopupRequester(41);
  EXPECT_FALSE(again->findAnyGadget(1)->testFlags(kGadToggledOn));
  // r stays valid here: only mode 2 deletes the chain, and this load takes 40 from it.
  LoadRequester(kLoadReuse, 40, nullptr, nullptr, nullptr);
  for (int n : {1, 2, 3}) EXPECT_FALSE(r->findAnyGadget((int16_t)n)->testFlags(kGadToggledOn)) << n;
}

TEST_F(Framework, PopupOpenersSetTheirFlags) {
  LoadRequester(kLoadScreen, 40, nullptr, nullptr, nullptr);
  CRequester* modal = OpenPopupWithFlag8(41);
  EXPECT_TRUE(modal->testFlags(kReqModal));
  CRequester* exit = OpenPopupWithExit(699, 99);
  EXPECT_TRUE(exit->testFlags(kReqExitPopup));
  // The exit number is kept on the requester itself, to be handed to its handler later.
  EXPECT_EQ(exit->getExitGadId(), 99);
}

TEST(FrameworkDeath, ARequesterInNeitherPlaceStopsTheModuleNamingIt) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The threadsafe style runs the statement in a freshly started process, so the data folder, the
  // screen and the files are all set up inside it. The pattern leaves the line number open but
  // demands the requester's number, and its parentheses are escaped because it is a regular
  // expression.
  EXPECT_EXIT(
      {
        frontendtest::useBuildData();
        golden::OpenTestScreen();
        OpenRequesterFiles();
        LoadRequester(kLoadPopup, 699, nullptr, nullptr, nullptr);
      },
      ::testing::ExitedWithCode(1), "Screens \\(requester 699\\):[0-9]+ \\(A screen");
}

TEST_F(Framework, GadgetRoutines) {
  CRequester* r = LoadRequester(kLoadScreen, 40, nullptr, nullptr, nullptr);
  // The gadget routines take a gadget of the ring rather than the requester, so this pointer
  // serves as the start of their searches.
  CGadget* first = r->getGadgets();
  CGadget* one = r->findAnyGadget(1);
  CGadget* two = r->findAnyGadget(2);

  // A label and its partner.
  EnableGadgetPair(first, 1, 2, 0, 1);
  // Disabling gives the label the unselected colour 9 and disables the partner; enabling brings
  // back colour 7 and the partner.
  EXPECT_EQ(one->getUnselColor(), 9);
  EXPECT_TRUE(two->isDisabled());
  EXPECT_FALSE(two->testFlags(kGadToggledOn));
  EnableGadgetPair(first, 1, 2, 1, 0);
  EXPECT_EQ(one->getUnselColor(), 7);
  EXPECT_FALSE(two->isDisabled());
  EnableGadgetPair(first, 1, 77, 0, 0);  // a partner not on the screen: nothing
  // The label keeps 7 although enable was 0: without its partner the label is left alone too.
  EXPECT_EQ(one->getUnselColor(), 7);

  // A button disabled is also off.
  two->setFlags(kGadToggledOn, 1);
  EnableToggleGadget(r, 2, 0, 1);
  EXPECT_TRUE(two->isDisabled());
  EXPECT_FALSE(static_cast<CBoolGadget*>(two)->isOn());
  EnableToggleGadget(r, 2, 1, 0);
  EXPECT_TRUE(two->isEnabled());

  // Pair tables.
  const uint16_t table[] = {5, 1, 6, 2, 7, 3, 0xFFFF, 0};
  // Key 6 is paired with gadget 2, and the look-up back from the toggled gadget gives 6 again. The
  // closing pair {0xFFFF, 0} ends the walk in both directions, by its key in one and by its gadget
  // number in the other.
  ToggleGadgetForValue(first, table, 6);
  EXPECT_TRUE(two->testFlags(kGadToggledOn));
  EXPECT_EQ(ToggledGadgetKey(first, table), 6);
  ClearToggles(r);
  // 0 means that no listed gadget is toggled, so a table should not use 0 as a real key.
  EXPECT_EQ(ToggledGadgetKey(first, table), 0);
  ToggleGadgetForValue(first, table, 9);  // no such key
  EXPECT_EQ(ToggledGadgetKey(first, table), 0);

  // The marked gadget.
  EXPECT_EQ(FindMarkedGadget(first), nullptr);
  r->findAnyGadget(3)->setFlags(kGadMarked, 1);
  EXPECT_EQ(FindMarkedGadget(first), r->findAnyGadget(3));
  int16_t remembered = 4;
  // The mark alone is not enough: the gadget's kind is checked as well, and the remembered 4 must
  // stay untouched.
  EXPECT_EQ(ListScrollChanged(remembered), 0) << "a marked button is not a list";
  EXPECT_EQ(remembered, 4);
  EXPECT_EQ(ScaleListHeight(one, 3), 0);
  EXPECT_EQ(ScaleListHeight(nullptr, 3), 0);
  // Has no result to compare; the test passes here if null is simply accepted.
  DrawGadget(nullptr);
}

// The chain numbers link the parts in a ring: list 3, slider 4, knob 5, arrows 6 and 7, and back
// to 3. The slider is as high as the list, 160 pixels.
TEST_F(Framework, ListsAndTheirSliders) {
  frontendtest::writeRequesterFile(file("req_new.req"), {R"({"number": 42, "gadgets": [
      {"number": 3, "kind": "list", "x": 10, "y": 10, "width": 200, "height": 160, "chain": 4},
      {"number": 5, "kind": "knob", "x": 212, "y": 32, "width": 18, "height": 22, "chain": 6},
      {"number": 4, "kind": "slider", "x": 212, "y": 10, "width": 18, "height": 160, "range": 10, "units": 8,
       "chain": 5},
      {"number": 6, "kind": "arrow", "direction": 0, "x": 212, "y": 10, "width": 18, "height": 20, "chain": 7},
      {"number": 7, "kind": "arrow", "direction": 1, "x": 212, "y": 150, "width": 18, "height": 20, "chain": 3}]})"});
  OpenRequesterFiles();
  CRequester* r = LoadRequester(kLoadScreen, 42, nullptr, nullptr, nullptr);
  auto* list = static_cast<CListGadget*>(r->findAnyGadget(3));
  auto* slider = static_cast<CSliderGadget*>(r->findAnyGadget(4));
  ASSERT_GT(list->getItemHeight(), 0);
  // Worked out from the item height, so the test does not depend on the height of the font.
  int rows = list->getHeight() / list->getItemHeight();
  struct Case {
    int count, range, knob;
  } cases[] = {{0, 0, 160}, {1, 1, 160}, {8, 8, 160}, {16, 16, 80}, {64, 64, 20}};
  // The knob shrinks in proportion once there are more than 8 rows: 160 * 8 / 16 = 80 and 160 * 8
  // / 64 = 20. Up to 8 it fills the whole 160. The return value is the number of rows that fit,
  // whatever the count.
  for (auto& c : cases) {
    EXPECT_EQ(SizeListSlider(r->getGadgets(), 4, 3, c.count), rows) << c.count;
    EXPECT_EQ(slider->getRange(), c.range) << c.count;
    EXPECT_EQ(slider->getKnobHeight(), c.knob) << c.count;
  }
  EXPECT_EQ(SizeListSlider(r->getGadgets(), 4, 99, 5), 0) << "a list not on the screen";
  // The list's height of 160 times the factor 2.
  EXPECT_EQ(ScaleListHeight(list, 2), 320);

  // A marked list reports when its row under the top changed; rows count
  // from 1, so the top row is not taken for "none".
  for (int i = 0; i < 20; ++i) list->Add(nullptr);
  // Index 3 is row 4 when counted from 1. The first call finds -1 remembered, stores 4 and returns
  // 0; the second finds 4 and returns it.
  list->setCurSel(3);
  list->setFlags(kGadMarked, 1);
  int16_t remembered = -1;
  EXPECT_EQ(ListScrollChanged(remembered), 0);
  EXPECT_EQ(remembered, 4);
  // Each call takes the mark off the list, so it has to be set again before the next one.
  list->setFlags(kGadMarked, 1);
  EXPECT_EQ(ListScrollChanged(remembered), 4);
  EXPECT_FALSE(list->testFlags(kGadMarked));
  // Index 0 counts as 1. It differs from the remembered 4, so the first call returns 0 and the
  // second 1.
  list->setCurSel(0);
  list->setFlags(kGadMarked, 1);
  EXPECT_EQ(ListScrollChanged(remembered), 0);
  list->setFlags(kGadMarked, 1);
  EXPECT_EQ(ListScrollChanged(remembered), 1) << "the top row";
  ScrollLinkedLists(r->getGadgets(), 3, 0);
}

TEST_F(Framework, AClickedListIsFoundOnTheRequesterRaisedOverTheScreen) {
  frontendtest::writeRequesterFile(file("req_new.req"),
                                   {requester(40, button(1, 10, 10, "screen")),
                                    R"({"number": 44, "gadgets": [
      {"number": 3, "kind": "list", "x": 10, "y": 10, "width": 200, "height": 160}]})"});
  OpenRequesterFiles();
  LoadRequester(kLoadScreen, 40, nullptr, nullptr, nullptr);
  CRequester* over = LoadRequester(kLoadReuse1, 44, nullptr, nullptr, nullptr);
  ASSERT_NE(over, GetHeadRequester());
  // Only shown requesters are searched, so the one just loaded must be shown before its list can
  // be found.
  over->Show(1);
  auto* list = static_cast<CListGadget*>(over->findAnyGadget(3));
  // Five rows must end above the click 150 pixels down that is expected to hit nothing, so an item
  // may be at most 30 pixels high.
  for (int i = 0; i < 5; ++i) list->Add(nullptr);
  ASSERT_GT(list->getItemHeight(), 0);
  EXPECT_EQ(TopShownRequester(), over);
  // The toolkit marks the list a click lands on, the same row or a new one;
  // a click under the last row marks nothing.
  const int x = list->getWindowX() + 5, rowY = list->getWindowY() + list->getItemHeight() / 2;
  int16_t remembered = 0;
  struct Case {
    int row;
    int16_t result, remembered;
  } cases[] = {{2, 0, 3}, {2, 3, 3}, {1, 0, 2}, {1, 2, 2}};
  // The cases build on one another through remembered. Clicking index 2 stores 3 and returns 0,
  // and the same click again returns 3; index 1 then stores 2 and returns 0, and its repeat
  // returns 2.
  for (const Case& c : cases) {
    list->mouseDown(x, rowY + c.row * list->getItemHeight(), 1, 0);
    list->mouseUp(x, rowY + c.row * list->getItemHeight(), 1, 0);
    EXPECT_TRUE(list->testFlags(kGadMarked)) << c.row;
    EXPECT_EQ(ListScrollChanged(remembered), c.result) << c.row;
    EXPECT_EQ(remembered, c.remembered) << c.row;
  }
  // Index 1 again, which matches the 2 remembered from the last case, so the value comes back at
  // once.
  list->mouseDblClick(x, rowY + list->getItemHeight(), 1, 0);
  EXPECT_EQ(ListScrollChanged(remembered), 2) << "a double click marks it too";
  // The call before has cleared the mark, so a mark found now could only come from this click.
  list->mouseDown(x, list->getWindowY() + 150, 1, 0);
  EXPECT_FALSE(list->testFlags(kGadMarked)) << "no row there";
  over->Hide();
  // With the upper requester hidden the search falls back to the head.
  EXPECT_EQ(TopShownRequester(), GetHeadRequester());
}

TEST_F(Framework, RevealingTakesFiftyMillisecondsAGadgetWithEffects) {
  std::string gadgets;
  // Two rows of five buttons; steps of 62 and 30 pixels keep the 60 by 20 buttons from
  // overlapping.
  for (int n = 1; n <= 10; ++n)
    gadgets.append(n > 1 ? "," : "").append(button(n, 10 + 62 * ((n - 1) % 5), 10 + 30 * ((n - 1) / 5), "g"));
  frontendtest::writeRequesterFile(file("req_new.req"), {requester(43, gadgets)});
  OpenRequesterFiles();
  const int16_t all[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};
  for (int effects : {1, 0}) {
    fReqFXOn = effects;
    CRequester* r = LoadRequester(kLoadScreen, 43, nullptr, nullptr, nullptr);
    // Hidden first, so that being visible afterwards is the work of RevealGadgets.
    for (int n = 1; n <= 10; ++n) r->findAnyGadget((int16_t)n)->Hide();
    DWORD start = GetTickCount();
    RevealGadgets(r, all);
    // Ten gadgets at kRevealStepMs each make 10 * 50 = 500 ms with the effects on; without them
    // there is no wait between gadgets.
    DWORD took = GetTickCount() - start;
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(r->findAnyGadget((int16_t)n)->isVisible()) << n;
    if (effects)
      EXPECT_GE(took, 500u);
    else
      EXPECT_LT(took, 5u);
  }
}

TEST_F(Framework, GlintsAreHiddenUpToTheFirstMissingOne) {
  // Glints 1-5 and 7 of the house archive: 6 is missing, so 7 stays.
  std::string gadgets;
  // Each gadget's number is 10 plus its cell's, so the cell after the gap, GLINT_07, sits on
  // gadget 17.
  for (int n : {1, 2, 3, 4, 5, 7}) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "GLINT_%02d", n);
    gadgets += std::string(gadgets.empty() ? "" : ",") + "{\"number\": " + std::to_string(10 + n) +
               ", \"x\": " + std::to_string(20 * n) + ", \"y\": 10, \"width\": 15, \"height\": 15, "
               "\"images\": {\"normal\": {\"archive\": \"FRONT\", \"cell\": \"" + cell +
               "\"}, \"pressed\": {\"archive\": \"FRONT\", \"cell\": \"" + cell + "\"}}}";
  }
  gadgets += ",{\"number\": 30, \"x\": 200, \"y\": 100, \"width\": 15, \"height\": 15, \"images\": {\"normal\": "
             "{\"archive\": \"FRONT\", \"cell\": \"TWNK0001\"}, \"pressed\": {\"archive\": \"FRONT\", \"cell\": "
             "\"TWNK0001\"}}}";
  frontendtest::writeRequesterFile(file("req_new.req"), {requester(44, gadgets)});
  OpenRequesterFiles();
  CRequester* r = LoadRequester(kLoadScreen, 44, nullptr, nullptr, nullptr);
  HideGlintGadgets(r);
  for (int n : {1, 2, 3, 4, 5}) EXPECT_TRUE(r->findAnyGadget((int16_t)(10 + n))->isHidden()) << n;
  EXPECT_TRUE(r->findAnyGadget(17)->isVisible());
  // Gadget 30 is the one that shows TWNK0001, and it is still found after the glints were hidden.
  EXPECT_EQ(FindTwinkleGadget(r), r->findAnyGadget(30));
  HideGlintGadgets(nullptr);
  EXPECT_EQ(FindTwinkleGadget(nullptr), nullptr);
}

TEST_F(FrontEnd, ZoomAndSpinHideBothCursorsAndPutThemBack) {
  OpenRequesterFiles();  // the shipped files, from the data disc
  LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
  CRequester* popup = OpenPopupRequester(800);
  // The zoom and spin calls below are made with a popup that has a background bitmap, so a shipped
  // requester without one would not do here.
  ASSERT_NE(popup->getBkgndBitmap(), nullptr);
  // Both cursors start switched on; otherwise the checks after the transitions could not tell
  // restored from never touched.
  fSWCursorOn = 1;
  fCursorOn = 1;
  // Fills background buffer 2, the buffer number passed to every transition below.
  CFX::prepareBkgnd(2, nullptr);
  DWORD start = GetTickCount();
  ZoomOpenRequester(popup, 100, 100, 2);
  // The limit lies below the nominal 8 * 50 = 400 ms, which leaves room for timing differences.
  EXPECT_GE(GetTickCount() - start, 300u) << "eight steps of 50 ms";
  EXPECT_EQ(fSWCursorOn, 1);
  EXPECT_EQ(fCursorOn, 1);
  SpinOpenRequester(popup, 2);
  SpinCloseRequester(popup, 2);
  ZoomCloseRequester(popup, 100, 100, 2);
  EXPECT_EQ(fSWCursorOn, 1);
  EXPECT_EQ(fCursorOn, 1);
  fReqFXOn = 0;
  start = GetTickCount();
  ZoomOpenRequester(popup, 100, 100, 2);
  EXPECT_LT(GetTickCount() - start, 60u) << "without effects it is one step";
  fSWCursorOn = 0;
  // This test runs on the plain FrontEnd fixture, without the TearDown of Framework that resets
  // the switch, so it does so itself.
  fReqFXOn = 1;
}

TEST_F(FrontEnd, SlidingInShowsTheGadgetAtItsPlace) {
  OpenRequesterFiles();
  CRequester* r = LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
  CGadget* title = r->findAnyGadget(24);
  title->Hide();
  // Draws the screen without the title before the first frame number is taken, so that this
  // drawing is not counted as part of the slide.
  DrawAllRequesters(nullptr, 1);
  platform::headless::Frame before;
  platform::headless::lastFrame(&before);
  SlideInGadget(title, 1);
  platform::headless::Frame after;
  platform::headless::lastFrame(&after);
  EXPECT_TRUE(title->isVisible());
  EXPECT_GT(after.number - before.number, 100u) << "the slide shows its steps";
  // Without effects it only shows the gadget.
  fReqFXOn = 0;
  title->Hide();
  platform::headless::lastFrame(&before);
  SlideInGadget(title, 1);
  platform::headless::lastFrame(&after);
  EXPECT_TRUE(title->isVisible());
  // One frame at most: the gadget is drawn at its place with no steps in between.
  EXPECT_LE(after.number - before.number, 1u);
  fReqFXOn = 1;
}
