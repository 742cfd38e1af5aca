// The toolkit's gadgets driven through the built sample screen: what the
// handler receives for presses, keys, slider moves and list picks.
#include <gtest/gtest.h>

#include "harness.h"
#include "ui/winfont.h"

using harness::RequesterHarness;

namespace {

// Every test starts from a harness of its own, with requester 2990 as its screen, so no toggles,
// texts or selections pass from one test to the next.
class Sample : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<RequesterHarness>();
    // A failed assertion here keeps the test body from running, so the tests can use the screen's
    // gadgets without checking the load again.
    ASSERT_TRUE(h->load(2990));
    // The drop-down list waits hidden until the combo box opens it.
    h->gadget(52)->Hide();
    // Drops whatever the setup sent, so that each test sees only the numbers its own actions
    // cause.
    h->take();
  }
  std::unique_ptr<RequesterHarness> h;
};

// Checks the state between press and release: the button is selected but nothing has been sent
// yet.
TEST_F(Sample, ButtonFiresItsNumberOnRelease) {
  CGadget* b = h->gadget(2);
  POINT c = b->getWindowCenter();
  h->mouseDown(c.x, c.y);
  EXPECT_TRUE(b->isSelected());
  EXPECT_TRUE(h->received().empty());
  h->mouseUp(c.x, c.y);
  EXPECT_EQ(h->take(), std::vector<int>{2});
  EXPECT_FALSE(b->isSelected());
}

TEST_F(Sample, ReleaseOutsideTheButtonDoesNotFire) {
  CGadget* b = h->gadget(2);
  POINT c = b->getWindowCenter();
  h->mouseDown(c.x, c.y);
  // The left button stays held while the pointer leaves, which takes the selection away before the
  // release.
  h->mouseMove(c.x + 300, c.y - 200, true);
  EXPECT_FALSE(b->isSelected());
  h->mouseUp(c.x + 300, c.y - 200);
  EXPECT_TRUE(h->take().empty());
}

TEST_F(Sample, TextLabelsAreNotClickable) {
  h->press(1);
  h->press(70);
  EXPECT_TRUE(h->take().empty());
}

TEST_F(Sample, RadioGroupKeepsOneOnAndAnOnButtonDoesNotFire) {
  h->press(20);
  EXPECT_EQ(h->take(), std::vector<int>{20});
  EXPECT_TRUE(h->gadget(20)->isToggled());
  // The second press on the same radio button sends nothing and must not switch it off.
  h->press(20);
  EXPECT_TRUE(h->take().empty());
  EXPECT_TRUE(h->gadget(20)->isToggled());
  h->press(22);
  EXPECT_EQ(h->take(), std::vector<int>{22});
  EXPECT_TRUE(h->gadget(22)->isToggled());
  EXPECT_FALSE(h->gadget(20)->isToggled());
  EXPECT_FALSE(h->gadget(21)->isToggled());
}

TEST_F(Sample, CheckBoxTogglesBothWays) {
  h->press(25);
  EXPECT_TRUE(h->gadget(25)->isToggled());
  h->press(25);
  EXPECT_FALSE(h->gadget(25)->isToggled());
  // Unlike a radio button, the check box sends its number both when it goes on and when it goes
  // off.
  EXPECT_EQ(h->take(), (std::vector<int>{25, 25}));
}

TEST_F(Sample, TypingIntoANameField) {
  auto* e = h->as<CEditGadget>(10);
  h->press(10);
  EXPECT_EQ(CRequester::getActiveGadget(), e);
  // Capitals typed without Shift or Caps Lock become small letters.
  h->type("Bo 9,x");
  EXPECT_STREQ(e->getString(nullptr), "bo 9,x");
  h->key(VK_BACK);
  EXPECT_STREQ(e->getString(nullptr), "bo 9,");
  h->key(VK_HOME);
  h->key(VK_BACK);  // at the start: the whole text goes
  EXPECT_STREQ(e->getString(nullptr), "");
  h->type("abc");
  // Delete pressed straight after typing empties the field, just as Backspace does at the start.
  h->key(VK_DELETE);
  EXPECT_STREQ(e->getString(nullptr), "");
}

TEST_F(Sample, FieldsRefuseWhatTheirStyleDoesNotTake) {
  h->press(11);  // number field
  // The letter and the minus sign are dropped one by one, and the digits around them still go in.
  h->type("12a-3");
  EXPECT_STREQ(h->as<CEditGadget>(11)->getString(nullptr), "123");
  // Three digits are already there, so 4, 5 and 6 fit and the 7 is refused.
  h->type("4567");  // six characters at most
  EXPECT_STREQ(h->as<CEditGadget>(11)->getString(nullptr), "123456");
}

TEST_F(Sample, FirstKeyReplacesOnlyWithTheCursorAtTheEnd) {
  auto* e = h->as<CEditGadget>(10);
  e->setString("Old");
  e->setCursor(3);
  h->press(10);
  // Set again after the press, so that the test does not depend on where the click put the cursor.
  e->setCursor(3);
  h->type("N");
  EXPECT_STREQ(e->getString(nullptr), "n");
  // Deselecting and selecting again makes the next key a first key once more; this time the cursor
  // is at 0, so the letter is inserted and the old text stays.
  e->Select(0);
  e->setString("Old");
  e->Select(1);
  e->setCursor(0);
  h->type("x");
  EXPECT_STREQ(e->getString(nullptr), "xOld");
}

TEST_F(Sample, TabMovesToTheChainedField) {
  h->press(10);
  // Tab must do both halves of the move: field 10 loses its selection and field 11 becomes the
  // active gadget.
  h->key(VK_TAB);
  EXPECT_EQ(CRequester::getActiveGadget(), h->gadget(11));
  EXPECT_FALSE(h->gadget(10)->isSelected());
  EXPECT_TRUE(h->gadget(11)->isSelected());
}

TEST_F(Sample, ClickOutsideAFieldDeselectsIt) {
  h->press(10);
  h->click(600, 460);
  EXPECT_FALSE(h->gadget(10)->isSelected());
  EXPECT_EQ(CRequester::getActiveGadget(), nullptr);
}

TEST_F(Sample, SliderArrowsStepAndTheKnobFollows) {
  auto* s = h->as<CSliderGadget>(30);
  ASSERT_TRUE(s->getKnob());
  EXPECT_EQ(s->getPos(), 0);
  int k0 = s->getKnob()->getX();
  h->press(32);
  EXPECT_EQ(s->getPos(), 1);
  // The press was on arrow 32, but the handler hears the slider's number, 30.
  EXPECT_EQ(h->take(), std::vector<int>{30});
  EXPECT_GT(s->getKnob()->getX(), k0);
  h->press(31);
  h->press(31);  // not below 0
  EXPECT_EQ(s->getPos(), 0);
  EXPECT_EQ(s->getKnob()->getX(), s->getKnobMin());
}

TEST_F(Sample, DraggingTheKnobSetsThePosition) {
  auto* s = h->as<CSliderGadget>(30);
  h->moveSlider(30, 7);
  EXPECT_EQ(s->getPos(), 7);
  std::vector<int> got = h->take();
  ASSERT_FALSE(got.empty());
  // A drag may report more than once on its way, so only the last number is checked.
  EXPECT_EQ(got.back(), 30);
  h->moveSlider(30, 10);
  EXPECT_EQ(s->getPos(), 10);
  // Position 10 is the end of the range, so the knob must stand exactly at its maximum.
  EXPECT_EQ(s->getKnob()->getX(), s->getKnobMax());
}

TEST_F(Sample, ClickingTheSliderBodyPagesByFive) {
  auto* s = h->as<CSliderGadget>(30);
  // This point lies right of the knob, so the click pages from 0 to 5; the later one near the left
  // end pages back to 0.
  int x = s->getWindowX() + s->getWidth() - 40, y = s->getWindowY() + 11;
  h->click(x, y);
  EXPECT_EQ(s->getPos(), 5);
  h->click(s->getWindowX() + 30, y);
  EXPECT_EQ(s->getPos(), 0);
}

TEST_F(Sample, ListSelectionAndScrollingWithItsSlider) {
  std::vector<std::string> rows;
  for (int i = 0; i < 30; ++i) rows.push_back("Row " + std::to_string(i));
  h->fillList(40, rows);
  auto* l = h->as<CListGadget>(40);
  auto* s = h->as<CSliderGadget>(41);
  ASSERT_EQ(l->getSlider(), s);
  // The range is the highest possible top row: if 8 of the 30 rows were visible, it would be 22.
  EXPECT_EQ(s->getRange(), 30 - l->getRowsVisible());
  h->pickRow(40, 2);
  EXPECT_EQ(l->getCurSel(), 2);
  EXPECT_EQ(h->take(), std::vector<int>{40});
  h->press(43);  // down arrow scrolls one row
  EXPECT_EQ(l->getTopIndex(), 1);
  // After scrolling by one, the first visible row is item 1, which shows that the selection counts
  // from the start of the list and not from the top row.
  h->pickRow(40, 0);
  EXPECT_EQ(l->getCurSel(), 1);
  int page = l->getRowsVisible();
  // A click in the slider's body near its lower end scrolls by a full page of visible rows, from 1
  // to 1 + page.
  h->click(s->getWindowX() + 11, s->getWindowY() + s->getHeight() - 30);
  EXPECT_EQ(l->getTopIndex(), 1 + page);
  // The last row is 29, so 30 is one past the end and gives null.
  EXPECT_EQ(l->getItemData(30), nullptr);
  // The search ignores case: "row 7" finds "Row 7".
  EXPECT_EQ(l->Find("row 7"), 7);
}

TEST_F(Sample, RowAtTheSelectionLimitCannotBePicked) {
  h->fillList(40, {"a", "b", "c", "d"});
  auto* l = h->as<CListGadget>(40);
  // With the limit at 2, row 3 is refused and the selection stays -1, meaning none; row 1 is below
  // the limit and is taken.
  l->setCutoffSel(2);
  h->pickRow(40, 3);
  EXPECT_EQ(l->getCurSel(), -1);
  h->pickRow(40, 1);
  EXPECT_EQ(l->getCurSel(), 1);
}

TEST_F(Sample, ComboOpensItsListAndAClickOutsideClosesIt) {
  h->fillList(52, {"Low", "Medium", "High"});
  auto* l = h->as<CListGadget>(52);
  h->press(51);
  EXPECT_TRUE(l->isVisible());
  EXPECT_EQ(CRequester::getPopupGadget(), l);
  // Drops what opening the list sent, so the next check sees only the pick.
  h->take();
  h->pickRow(52, 2);
  EXPECT_EQ(l->getCurSel(), 2);
  EXPECT_EQ(h->take(), std::vector<int>{52});
  // A click outside closes the list and does nothing else.
  CGadget* b = h->gadget(2);
  POINT c = b->getWindowCenter();
  // Button 2 would send its number for this click if the open list did not use the click up.
  h->click(c.x, c.y);
  EXPECT_TRUE(l->isHidden());
  EXPECT_EQ(CRequester::getPopupGadget(), nullptr);
  EXPECT_TRUE(h->take().empty());
}

TEST_F(Sample, NumberButtonShowsItsValue) {
  // Sets the value by searching from the first gadget of the ring, then the text is read back from
  // gadget 60 itself.
  setGadNumber(h->head()->getGadgets(), 60, 7);
  char buf[32];
  numGadToString(h->gadget(60), buf);
  EXPECT_STREQ(buf, "7");
}

TEST_F(Sample, RolloverFollowsTheMouse) {
  CGadget* b = h->gadget(3);
  POINT c = b->getWindowCenter();
  h->mouseMove(c.x, c.y);
  EXPECT_EQ(CRequester::getRolloverGadget(), b);
  // State 2 is the look under the pointer, and 0 the look at rest.
  EXPECT_EQ(b->getState(), 2);
  h->mouseMove(600, 470);
  EXPECT_EQ(CRequester::getRolloverGadget(), nullptr);
  EXPECT_EQ(b->getState(), 0);
}

// Popups: the exit popup answers keys and clicks it does not take with its
// exit number; a modal one keeps clicks from the screen below.
TEST_F(Sample, ExitPopupSendsItsExitNumber) {
  // Mode 3 keeps the sample screen in the chain below the popup.
  CRequester* p = h->load(2991, 3);
  ASSERT_TRUE(p);
  p->setFlags(kReqExitPopup, 1);
  p->setExitGadId(99);
  h->take();
  // Moving the mouse alone must not send the exit number; the click at the same place does.
  h->mouseMove(20, 470);
  EXPECT_TRUE(h->take().empty());
  h->click(20, 470);
  std::vector<int> got = h->take();
  ASSERT_FALSE(got.empty());
  // Only the first number is checked, as one click is both a press and a release.
  EXPECT_EQ(got.front(), 99);
  h->keyDown('A');
  EXPECT_EQ(h->take().front(), 99);
  // Gadget 1 belongs to the popup, so the click is taken there and the exit number is not sent.
  h->press(1);
  EXPECT_EQ(h->take(), std::vector<int>{1});
}

TEST_F(Sample, ModalPopupStopsClicksBelowIt) {
  CRequester* p = h->load(2991, 3);
  p->setFlags(kReqModal, 1);
  h->take();
  // The popup has no gadget 3, so the harness finds the one on the screen below and clicks at its
  // place.
  h->press(3);  // the screen's Cancel, outside the popup
  EXPECT_TRUE(h->take().empty());
  h->press(2);  // the popup's own No lies over nothing of the screen
  EXPECT_EQ(h->take(), std::vector<int>{2});
}

TEST_F(Sample, WithoutFlagsEventsFallThroughToTheScreen) {
  // The same click as in the modal test, but with no flag set on the popup, so it reaches the
  // screen.
  h->load(2991, 3);
  h->take();
  h->press(3);
  EXPECT_EQ(h->take(), std::vector<int>{3});
}

TEST_F(Sample, PopupMovesToTheTopInsteadOfLoadingTwice) {
  CRequester* p = h->load(2991, 3);
  CRequester* again = h->load(2991, 3);
  EXPECT_EQ(p, again);
  // Counts the ring of requesters: the screen and one popup make 2, and a second copy would make
  // 3.
  int n = 0;
  CRequester* r = h->head();
  do {
    ++n;
    r = r->getNext();
  } while (r != h->head());
  EXPECT_EQ(n, 2);
}

TEST_F(Sample, HiddenHeadDrawsOnlyThePopup) {
  h->load(2991, 3);
  h->head()->Hide();
  h->drawAll();
  // The hidden screen leaves this corner at 0, while the middle is covered by the popup.
  EXPECT_EQ(h->pixel(5, 5), 0);
  EXPECT_NE(h->pixel(320, 200), 0);
}

}  // namespace
