// The player editor over the roster screen on the shipped league in a
// working folder of the test's own, team 1 run by a human: the two views,
// the fields stored at once and refused, the position changes with and
// without room, the changed flag on the way back, and the biography report
// read back from its text file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "headless.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "team/player_editor.h"
#include "team/player_editor_testutil.h"
#include "team/player_stats_pages.h"
#include "team/roster_screen.h"
#include "team/transfers.h"
#include "ui/gadgets.h"

namespace {

// Drives the editor without a script: a test takes a player with at(), opens him, then types into
// a field or calls a handler, and reads back the record, the roster, the field texts and which
// requesters are up. Entries go through the gadget's own release routine and choices through the
// position list's handler, so what is tested is the wiring as well as the storing. Everything
// hangs on the roster and current team prepared before each test. Where a test opens a second
// player, it closes the first editor with the frame's close gadget.
class PlayerEditorTest : public playereditortest::Editor {
 protected:
  // The base sets itself up first, then team 1 is prepared; the tests use roster_ and CurrentTeam
  // at once and count on both steps.
  void SetUp() override {
    Editor::SetUp();
    prepare(1);
  }
  // Typed into a field and left: the field's release routine.
  void type(int number, int gadget, const char* text) {
    // A failed assertion here leaves only this helper, not the test that called it. The test then
    // goes on with nothing typed, so the first failure reported is the one to read.
    CGadget* g = gadgetOf(number, gadget);
    ASSERT_NE(g, nullptr) << gadget;
    ASSERT_TRUE(g->isEdit()) << gadget;
    auto* e = static_cast<CEditGadget*>(g);
    ASSERT_NE(e->getReleaseFunc(), nullptr) << gadget;
    // The text must be in the gadget before the release routine runs, since the routine is handed
    // only the gadget number and has to take the text from the field. The field may shorten the
    // text at this point, as the rating fields do with three characters.
    e->setString(text);
    e->HandleReleaseFunc((short)gadget);
  }
  // Chooses the row of the position list showing the abbreviation.
  void choose(const char* abbreviation) {
    // A list that is not there, or a gadget of another type, gives null from the cast and stops
    // the helper before the rows are read.
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(kEditorPositions, kEditorPositionList));
    ASSERT_NE(l, nullptr);
    // Rows are found by the text the list itself would draw, so a test names a position as the
    // user sees it and does not depend on row numbers.
    for (int i = 0; i < l->getCount(); ++i)
      if (std::string(l->getGetFunc()(l, i, l->getItemData(i))) == abbreviation) {
        // The handler gets just the gadget number, so the row has to be selected first. The helper
        // returns right after it because a choice can close the list, and the loop must not go on
        // reading it.
        l->setCurSel(i);
        playereditor::PositionHandler(kEditorPositionList);
        return;
      }
    // Reached when no row shows the abbreviation; without it the test would go on as if a choice
    // had been made.
    FAIL() << abbreviation << " is not a choice";
  }
  // Returns a value, so it cannot use the fatal assertions. A missing list gives no rows instead,
  // and the comparison in the test fails on that.
  std::vector<std::string> listRows() {
    std::vector<std::string> rows;
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(kEditorPositions, kEditorPositionList));
    for (int i = 0; l && i < l->getCount(); ++i) rows.push_back(l->getGetFunc()(l, i, l->getItemData(i)));
    return rows;
  }
  // Fills every open place of the reserves and of the section.
  void fillOpenPlaces(int section) {
    // An id of 0 marks an open place. Each one gets an id of its own counted up from 9000, so
    // three open places become 9000, 9001 and 9002. Only the id is written, not the player
    // pointer, so code walking the slots afterwards must check the pointer too.
    uint16_t id = 9000;
    auto fill = [&](int from, int to) {
      for (int i = from; i < to; ++i)
        if (roster_->Data()->slots[i].id == 0) roster_->Data()->slots[i].id = id++;
    };
    // Both ranges stop before their upper bound: the section runs from its first slot for its
    // size, and the reserves end where the injured slots begin, so the injured places stay as they
    // were.
    fill(SectionFirstSlot(section), SectionFirstSlot(section) + RosterSectionSize(section));
    fill(kFirstReserveSlot, kFirstInjuredSlot);
  }
};

TEST_F(PlayerEditorTest, TheTablesOfTheEditor) {
  struct Height {
    int inches;
    const char* text;
  };
  // The mark follows the digits, however many.
  for (const Height& h : std::vector<Height>{{7, "7\""}, {72, "72\""}, {100, "100\""}, {0, "0\""}}) {
    char text[16];
    HeightText(h.inches, text, sizeof text);
    EXPECT_STREQ(text, h.text) << h.inches;
  }
  EXPECT_STREQ(PositionAdvice(kPosQB), "Quarterbacks should be intelligent and strong.");
  EXPECT_STREQ(PositionAdvice(kPosWR), "Wide receivers should have good hands and be speedy.");
  EXPECT_STREQ(PositionAdvice(kPosP), "Punters should be strong and disciplined.");
  // The codes run from 0 to 14, so -1 and 15 are the nearest ones outside at either end.
  EXPECT_EQ(PositionAdvice(-1), nullptr);
  EXPECT_EQ(PositionAdvice(15), nullptr);
  struct Choice {
    int position;
    std::vector<int32_t> choices;
  };
  // A position that can change is in its own list, so the user may pick what the player already
  // is. Positions that share a list get it in the same order whichever of them asks: CB, S and WR
  // each give CB, S, WR. An empty list stands for a returned count of 0.
  const std::vector<Choice> choices = {
      {kPosQB, {}},    {kPosTE, {}},   {kPosLB, {}},   {kPosK, {}}, {kPosP, {}},
      {kPosFB, {kPosHB, kPosFB}},      {kPosHB, {kPosHB, kPosFB}},  {kPosWR, {kPosCB, kPosS, kPosWR}},
      {kPosCB, {kPosCB, kPosS, kPosWR}}, {kPosS, {kPosCB, kPosS, kPosWR}}, {kPosC, {kPosC, kPosG, kPosT}},
      {kPosG, {kPosC, kPosG, kPosT}},  {kPosT, {kPosC, kPosG, kPosT}}, {kPosDE, {kPosDE, kPosDT}},
      {kPosDT, {kPosDE, kPosDT}},
  };
  for (const Choice& c : choices) {
    int32_t got[3] = {};
    // Only the first n entries are compared. The rest of the array keeps its zeros and must not be
    // read as choices, because the count is what ends the list.
    const int n = PositionChoices(c.position, got);
    EXPECT_EQ(std::vector<int32_t>(got, got + n), c.choices) << c.position;
  }
  // In field order, so field 51 + i edits ratings[i]: 51 is speed, 56 is endurance, 58 is
  // discipline. Fields 50 and 59, next to the range, give -1.
  const int ratings[8] = {kSpeed, kAcceleration, kAgility, kStrength, kHands, kEndurance, kIntelligence, kDiscipline};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(RatingOfField(51 + i), ratings[i]);
  EXPECT_EQ(RatingOfField(50), -1);
  EXPECT_EQ(RatingOfField(59), -1);
}

TEST_F(PlayerEditorTest, AHumanRunTeamsPlayerOpensOnTheEditingView) {
  RosPlayer* p = at(kPosWR);
  open(p);
  EXPECT_TRUE(shown(kEditorFrame));
  EXPECT_TRUE(shown(kEditorPersonal));
  EXPECT_TRUE(shown(kEditorRatings));
  EXPECT_FALSE(shown(kEditorBiography));
  EXPECT_FALSE(shown(kStatsTabBar));
  EXPECT_TRUE(on(kEditorFrame, kEditorEditTab));
  EXPECT_FALSE(on(kEditorFrame, kEditorBioTab));
  // All three show for a team the user runs; for a computer-run team the editing tab is hidden.
  for (int tab : {kEditorEditTab, kEditorBioTab, kEditorClose}) EXPECT_TRUE(gadgetOf(kEditorFrame, tab)->isVisible()) << tab;
  EXPECT_EQ(textOf(kEditorPersonal, kFieldFirstName), p->GetFirstName());
  EXPECT_EQ(textOf(kEditorPersonal, kFieldLastName), p->GetLastName());
  EXPECT_EQ(textOf(kEditorPersonal, kFieldNumber), std::to_string(roster_->GetNumber(p->GetId())));
  EXPECT_EQ(textOf(kEditorPersonal, kFieldPosition), "WR");
  EXPECT_EQ(textOf(kEditorPersonal, kFieldTeam), CurrentTeam->GetCity());
  EXPECT_EQ(textOf(kEditorPersonal, kFieldHeight), std::to_string(p->GetHeight()) + "\"");
  // The biography is not up yet, but its fields are already filled: opening fills both views, and
  // the tabs only change which one is seen.
  EXPECT_EQ(textOf(kEditorBiography, kBioLastName), p->GetLastName());
  EXPECT_EQ(textOf(kEditorBiography, kBioHeight), std::to_string(p->GetHeight()) + "\"");
  EXPECT_EQ(textOf(kEditorRatings, 51), std::to_string(p->GetRating(kSpeed)));
  EXPECT_EQ(textOf(kEditorRatings, 58), std::to_string(p->GetRating(kDiscipline)));
  EXPECT_EQ(textOf(kEditorRatings, kAdviceField), "Wide receivers should have good hands and be speedy.");
  // This limit decides what the rating test below can type: a third digit never reaches the range
  // check.
  EXPECT_EQ(static_cast<CEditGadget*>(gadgetOf(kEditorRatings, 53))->getNumChars(), 2);
  EXPECT_FALSE(gadgetOf(kEditorPersonal, kChangePosition)->getFlagsWord() & kGadDisabled);
  // The card drawn into the editing view's gadgets.
  EXPECT_TRUE(gadgetOf(kEditorPersonal, kEditCardBack)->isVisible());
  // The biography tab and back.
  playereditor::TabHandler(kEditorBioTab);
  // The tab bar of the statistics comes and goes with the biography, while the personal fields and
  // ratings belong to the editing view.
  EXPECT_TRUE(shown(kEditorBiography));
  EXPECT_TRUE(shown(kStatsTabBar));
  EXPECT_FALSE(shown(kEditorPersonal));
  EXPECT_TRUE(on(kEditorFrame, kEditorBioTab));
  EXPECT_FALSE(on(kEditorFrame, kEditorEditTab));
  playereditor::TabHandler(kEditorEditTab);
  EXPECT_TRUE(shown(kEditorPersonal));
  EXPECT_FALSE(shown(kEditorBiography));
}

// Whatever the card or another picture left in 230-245, the frame puts its
// own background's colours back there each time it is drawn; a whole
// redraw then lays the shown photo's own range over them last, so that the
// card shows the player's face in his colours.
TEST_F(PlayerEditorTest, TheFramesHookRestoresTheCardsEntries) {
  open(at(kPosWR));
  CRequester* frame = requester(kEditorFrame);
  ASSERT_NE(frame->getAfterDraw(), nullptr);
  CBOABitmap* b = frame->getBkgndBitmap();
  ASSERT_NE(b, nullptr);
  const VOZ_RGB* own = b->GetPaletteEntries();
  ASSERT_NE(own, nullptr);
  VOZ_RGB* palette = CRequester::getPalette();
  // A marker colour in all sixteen entries, 230 to 245 inclusive, so that an entry the hook leaves
  // alone shows up as 1, 2, 3.
  for (int i = 230; i <= 245; ++i) palette[i] = VOZ_RGB{1, 2, 3};
  // Draws the frame alone, so the photo's colours are not laid over the background's before the
  // comparison.
  frame->Draw(nullptr);
  for (int i = 230; i <= 245; ++i) {
    EXPECT_EQ(palette[i].r, own[i].r) << i;
    EXPECT_EQ(palette[i].g, own[i].g) << i;
    EXPECT_EQ(palette[i].b, own[i].b) << i;
  }
  // Guards the loop above: were the background's own colour equal to the marker, the entry would
  // match even if nothing had been put back.
  EXPECT_FALSE(own[230].r == 1 && own[230].g == 2 && own[230].b == 3);
  CGadget* photo = gadgetOf(kEditorPersonal, kEditCardPhoto);
  // Has to hold before the photo's bitmap and its palette are read on the next lines.
  ASSERT_TRUE(photo->isVisible()) << "a player of the stock league has his photo";
  const VOZ_RGB* face = VozCellPalette(photo->getBitmap(0)->GetCellPtr());
  ASSERT_NE(face, nullptr);
  // Now everything is drawn, and the photo's range must win over what the frame's hook has just
  // put back. The order matters: with the hook last, the face would be shown in the background's
  // colours.
  DrawAllRequesters(nullptr, 1);
  for (int i = 230; i <= 245; ++i) EXPECT_EQ(palette[i].r, face[i].r) << i;
  // The photo and the background must differ in entry 230, or that entry could not tell which of
  // the two was laid last.
  EXPECT_FALSE(face[230].r == own[230].r && face[230].g == own[230].g && face[230].b == own[230].b);
}

TEST_F(PlayerEditorTest, AComputerRunTeamsPlayerOpensOnTheBiographyAndTabThreeActsAsFour) {
  // Has to come before the player is opened, as the view is chosen on opening.
  CurrentTeam->SetControl(0);
  open(at(kPosQB));
  EXPECT_TRUE(shown(kEditorBiography));
  EXPECT_TRUE(shown(kStatsTabBar));
  EXPECT_FALSE(shown(kEditorPersonal));
  EXPECT_FALSE(shown(kEditorRatings));
  EXPECT_TRUE(on(kEditorFrame, kEditorBioTab));
  EXPECT_FALSE(gadgetOf(kEditorFrame, kEditorEditTab)->isVisible()) << "no editing tab";
  ASSERT_NE(CardState().page, nullptr);
  // The biography opens with a statistics page already chosen to suit the position; for a
  // quarterback it is passing.
  EXPECT_EQ(CardState().page->getId(), kPassingPage);
  // The tab is hidden, so the handler is called directly. It must treat the editing tab like the
  // biography tab and leave the passing page up, or a computer-run player could be edited.
  playereditor::TabHandler(kEditorEditTab);
  EXPECT_TRUE(shown(kEditorBiography));
  EXPECT_FALSE(shown(kEditorPersonal));
  EXPECT_TRUE(shown(kPassingPage));
}

TEST_F(PlayerEditorTest, TheFieldsAreStoredAtOnceAndShownInTheirTwins) {
  RosPlayer* p = at(kPosHB);
  open(p);
  // Seventeen characters typed, twelve kept: "Bartholomew" is eleven and the hyphen is the
  // twelfth. The shortened name must be what is stored and what both views show, so the field
  // cannot keep a longer text than the record.
  type(kEditorPersonal, kFieldFirstName, "Bartholomew-Jonas");
  EXPECT_STREQ(p->GetFirstName(), "Bartholomew-");
  EXPECT_EQ(textOf(kEditorPersonal, kFieldFirstName), "Bartholomew-");
  EXPECT_EQ(textOf(kEditorBiography, kBioFirstName), "Bartholomew-");
  type(kEditorPersonal, kFieldLastName, "Quill");
  EXPECT_STREQ(p->GetLastName(), "Quill");
  EXPECT_EQ(textOf(kEditorBiography, kBioLastName), "Quill");
  type(kEditorPersonal, kFieldYears, "7");
  EXPECT_EQ(p->GetYears(), 7);
  EXPECT_EQ(textOf(kEditorBiography, kBioYears), "7");
  type(kEditorPersonal, kFieldWeight, "231");
  EXPECT_EQ(p->GetWeight(), 231);
  EXPECT_EQ(textOf(kEditorBiography, kBioWeight), "231");
  struct Height {
    const char* typed;
    int stored;
    const char* shown;
  };
  // The inch mark is optional when typed and always there when shown: 74 and 70" are both read as
  // plain figures, and the mark is put back behind the digits. The heights run from one digit to
  // three, so nothing may count on two.
  for (const Height& h : std::vector<Height>{{"7", 7, "7\""}, {"74", 74, "74\""}, {"101", 101, "101\""},
                                             {"70\"", 70, "70\""}}) {
    type(kEditorPersonal, kFieldHeight, h.typed);
    EXPECT_EQ(p->GetHeight(), h.stored) << h.typed;
    EXPECT_EQ(textOf(kEditorPersonal, kFieldHeight), h.shown) << h.typed;
    EXPECT_EQ(textOf(kEditorBiography, kBioHeight), h.shown) << h.typed;
  }
}

// Text that is no number leaves the stored value and shows it again.
TEST_F(PlayerEditorTest, TextThatIsNoNumberIsRefused) {
  RosPlayer* p = at(kPosT);
  open(p);
  // Taken before the first entry, since the refused texts have to leave exactly these values.
  const int years = p->GetYears(), weight = p->GetWeight(), height = p->GetHeight();
  struct Case {
    int field;
    const char* typed;
    std::string shown;
  };
  // In 2o5 the middle character is a letter. A reader that stops at the first character that is no
  // digit would store 2, so the whole text has to be a number. A lone inch mark leaves no digits
  // once the mark is taken off and is refused like an empty field.
  for (const Case& c : std::vector<Case>{{kFieldYears, "x", std::to_string(years)},
                                         {kFieldYears, "", std::to_string(years)},
                                         {kFieldWeight, "2o5", std::to_string(weight)},
                                         {kFieldHeight, "tall", std::to_string(height) + "\""},
                                         {kFieldHeight, "\"", std::to_string(height) + "\""}}) {
    type(kEditorPersonal, c.field, c.typed);
    EXPECT_EQ(textOf(kEditorPersonal, c.field), c.shown) << c.typed;
  }
  EXPECT_EQ(p->GetYears(), years);
  EXPECT_EQ(p->GetWeight(), weight);
  EXPECT_EQ(p->GetHeight(), height);
}

TEST_F(PlayerEditorTest, TheNumberIsRefusedWhenWornOrOutsideTheByte) {
  RosPlayer* p = at(kPosHB);
  RosPlayer* mate = at(kPosQB);
  open(p);
  const int own = roster_->GetNumber(p->GetId());
  // A number nobody wears.
  int free = -1;
  // Takes the first number from 0 to 99 for which the roster's check does not answer 0xFFFF. The
  // loop ends as soon as free is no longer negative; if it stays at -1, the assertion below stops
  // the test.
  for (int n = 0; n <= 99 && free < 0; ++n)
    if (roster_->CheckNumber(-1, n, p->GetId()) != 0xFFFF) free = n;
  ASSERT_GE(free, 0);
  struct Case {
    std::string typed;
    int stored;
  };
  const int mates = roster_->GetNumber(mate->GetId());
  // If the two wore the same number, refusing the team mate's would look the same as accepting it.
  ASSERT_NE(mates, own);
  // The number is kept in a byte. Narrowed too early, 300 would turn into 44 and -1 into 255, so
  // the range has to be checked on the figure as typed. 100 would fit the byte and is refused all
  // the same. The free number comes last and is the one that is stored.
  for (const Case& c : std::vector<Case>{{std::to_string(mates), own}, {"100", own}, {"300", own}, {"-1", own},
                                         {"x", own}, {std::to_string(free), free}}) {
    // Puts his own number back before each case, so that a number wrongly accepted in one case
    // does not spoil the next.
    roster_->SetNumber(p->GetId(), (uint8_t)own);
    type(kEditorPersonal, kFieldNumber, c.typed.c_str());
    EXPECT_EQ(roster_->GetNumber(p->GetId()), c.stored) << c.typed;
    EXPECT_EQ(textOf(kEditorPersonal, kFieldNumber), std::to_string(c.stored)) << c.typed;
    EXPECT_EQ(textOf(kEditorBiography, kBioNumber), std::to_string(c.stored)) << c.typed;
  }
}

TEST_F(PlayerEditorTest, ARatingOutsideTheRangeShowsTheOldValue) {
  RosPlayer* p = at(kPosCB);
  open(p);
  const int endurance = p->GetRating(kEndurance);
  // The sixth of the fields that start at 51, so 51 + 5.
  const int enduranceField = 56;
  // The field keeps two characters, so 120 cannot be typed whole; what
  // is outside 0-99 or no number puts the old value back.
  for (const char* typed : {"-5", "x", ""}) {
    type(kEditorRatings, enduranceField, typed);
    EXPECT_EQ(p->GetRating(kEndurance), endurance) << typed;
    EXPECT_EQ(textOf(kEditorRatings, enduranceField), std::to_string(endurance)) << typed;
  }
  // Cut to 12 by the field, which is within the range, so no refusal follows and the old value
  // does not come back.
  type(kEditorRatings, enduranceField, "120");
  EXPECT_EQ(textOf(kEditorRatings, enduranceField), "12") << "two characters kept";
  // 0 and 99 are the two ends of the range and both are accepted. Zero is a rating like the others
  // and must not be taken for an empty field, which is refused.
  type(kEditorRatings, enduranceField, "0");
  EXPECT_EQ(p->GetRating(kEndurance), 0);
  type(kEditorRatings, 51, "99");
  EXPECT_EQ(p->GetRating(kSpeed), 99);
  EXPECT_EQ(textOf(kEditorRatings, 51), "99");
}

TEST_F(PlayerEditorTest, ThePlayersWhoCannotChangePosition) {
  for (int position : {kPosQB, kPosTE, kPosLB, kPosK, kPosP}) {
    RosPlayer* p = at(position);
    open(p);
    EXPECT_TRUE(gadgetOf(kEditorPersonal, kChangePosition)->getFlagsWord() & kGadDisabled) << position;
    // Called directly, past the disabled gadget: the handler must refuse by itself and not rely on
    // the gadget being greyed out.
    playereditor::FieldHandler(kChangePosition);
    EXPECT_FALSE(shown(kEditorPositions)) << position;
    EXPECT_EQ(p->GetPosition(), position);
    // Closed before the next round opens another player.
    playereditor::TabHandler(kEditorClose);
  }
}

TEST_F(PlayerEditorTest, AReceiverToSafetyMovesIntoAnOpenDefensiveBackPlace) {
  RosPlayer* back = at(kPosS);
  // Releasing a safety makes sure that the defensive backs have an open place; without one the
  // change could end in the message tested further down.
  ASSERT_EQ(ReleaseToFreeAgents(CurrentTeam, back), 0);
  RosPlayer* p = at(kPosWR);
  open(p);
  // Kept from before the change, since the move is judged by the slot being another one
  // afterwards.
  const int before = roster_->SlotOf(p);
  playereditor::FieldHandler(kChangePosition);
  ASSERT_TRUE(shown(kEditorPositions));
  EXPECT_EQ(listRows(), (std::vector<std::string>{"CB", "S", "WR"}));
  choose("S");
  EXPECT_EQ(p->GetPosition(), kPosS);
  // Receivers and defensive backs are different groups with different sections, so the code, the
  // group and the slot have to change together. A player whose group and section disagree would be
  // looked for in the wrong place.
  EXPECT_EQ(p->GetPositionGroup(), kGroupDB);
  EXPECT_EQ(SectionOfSlot(roster_->SlotOf(p)), SectionForPosition(kGroupDB));
  EXPECT_NE(roster_->SlotOf(p), before);
  EXPECT_EQ(textOf(kEditorPersonal, kFieldPosition), "S");
  EXPECT_EQ(textOf(kEditorRatings, kAdviceField), "Safeties should have good hands and be speedy.");
  EXPECT_FALSE(shown(kEditorPositions));
}

TEST_F(PlayerEditorTest, WithoutRoomTheMessageShowsAndHeStaysAReceiver) {
  // Done before the choice is made, so that the search for a place finds neither the section nor
  // the reserves open.
  fillOpenPlaces(SectionForPosition(kGroupDB));
  RosPlayer* p = at(kPosWR);
  open(p);
  const int before = roster_->SlotOf(p);
  // Message boxes add up, so the tests compare the count before and after instead of expecting a
  // fixed number.
  const size_t shownBefore = boxes();
  playereditor::FieldHandler(kChangePosition);
  choose("S");
  ASSERT_EQ(boxes(), shownBefore + 1);
  const std::string box = platform::headless::messageBoxes().back();
  EXPECT_NE(box.find("Error Setting New Player Position"), std::string::npos) << box;
  EXPECT_NE(box.find("Sorry, no room in roster for desired change."), std::string::npos) << box;
  // Code, group and slot must all be the old ones. The change is refused as a whole; a new code
  // left with the old slot would put a safety among the receivers.
  EXPECT_EQ(p->GetPosition(), kPosWR);
  EXPECT_EQ(p->GetPositionGroup(), kGroupREC);
  EXPECT_EQ(roster_->SlotOf(p), before);
  EXPECT_EQ(textOf(kEditorPersonal, kFieldPosition), "WR");
}

TEST_F(PlayerEditorTest, TheChangesWithinAGroupAndBetweenTheBacks) {
  // A cornerback to safety: the code only.
  RosPlayer* cb = at(kPosCB);
  open(cb);
  const int slot = roster_->SlotOf(cb);
  playereditor::FieldHandler(kChangePosition);
  choose("S");
  EXPECT_EQ(cb->GetPosition(), kPosS);
  EXPECT_EQ(cb->GetPositionGroup(), kGroupDB);
  EXPECT_EQ(roster_->SlotOf(cb), slot);
  playereditor::TabHandler(kEditorClose);
  // A cornerback to receiver needs a receiver's place: none.
  fillOpenPlaces(SectionForPosition(kGroupREC));
  RosPlayer* other = nullptr;
  // The first cornerback is a safety by now, so another one is needed. The pointer is checked as
  // well as the id because the places just filled have an id without a player. The loop does not
  // stop at a match, so the last cornerback in slot order is taken.
  for (auto& s : roster_->Data()->slots)
    if (s.player && s.id && s.player->GetPosition() == kPosCB && s.player != cb) other = s.player;
  ASSERT_NE(other, nullptr);
  open(other);
  const size_t shownBefore = boxes();
  playereditor::FieldHandler(kChangePosition);
  choose("WR");
  EXPECT_EQ(boxes(), shownBefore + 1);
  EXPECT_EQ(other->GetPosition(), kPosCB);
  EXPECT_EQ(other->GetPositionGroup(), kGroupDB);
  playereditor::TabHandler(kEditorClose);
  // A receiver choosing receiver again: nothing.
  RosPlayer* wr = at(kPosWR);
  open(wr);
  const int wrSlot = roster_->SlotOf(wr);
  playereditor::FieldHandler(kChangePosition);
  choose("WR");
  EXPECT_EQ(wr->GetPosition(), kPosWR);
  EXPECT_EQ(wr->GetPositionGroup(), kGroupREC);
  EXPECT_EQ(roster_->SlotOf(wr), wrSlot);
  EXPECT_EQ(boxes(), shownBefore + 1);
  // The exit closes the choice.
  playereditor::FieldHandler(kChangePosition);
  ASSERT_TRUE(shown(kEditorPositions));
  // Leaves the list without a choice, so the position stays as it was.
  playereditor::PositionHandler(kEditorPositionExit);
  EXPECT_FALSE(shown(kEditorPositions));
}

TEST_F(PlayerEditorTest, TheChangedFlagOnTheWayBack) {
  struct Case {
    const char* what;
    int field;  // 0: no edit
    bool number;
    bool changed;
  };
  // The release of a field sets the flag whether or not the text differs, so a weight left as it
  // was still counts as changed. A new number does not set it: the number is kept by the roster,
  // not in the player's record.
  for (const Case& c : std::vector<Case>{{"no edit", 0, false, false},
                                         {"a field left with its old value", kFieldWeight, false, true},
                                         {"the number alone", kFieldNumber, true, false}}) {
    RosPlayer* p = at(kPosG);
    open(p);
    // The round before may have left the flag set, as the weight case does, so it has to be clear
    // again by the time the next editor is open.
    ASSERT_FALSE(RosterScreenChanged());
    if (c.number) {
      int free = -1;
      // His own number is skipped, because typing it again would change nothing and the case would
      // prove nothing.
      for (int n = 50; n <= 99 && free < 0; ++n)
        if (roster_->CheckNumber(-1, n, p->GetId()) != 0xFFFF && n != roster_->GetNumber(p->GetId())) free = n;
      ASSERT_GE(free, 0);
      type(kEditorPersonal, kFieldNumber, std::to_string(free).c_str());
      ASSERT_EQ(roster_->GetNumber(p->GetId()), free);
    } else if (c.field) {
      // The text shown is typed back unchanged, so only the leaving of the field is tested.
      type(kEditorPersonal, c.field, textOf(kEditorPersonal, c.field).c_str());
    }
    playereditor::TabHandler(kEditorClose);
    EXPECT_EQ(RosterScreenChanged(), c.changed) << c.what;
    EXPECT_EQ(EditedPlayer(), nullptr);
    // From the frame up to the statistics tab bar nothing of the editor may stay up, whichever
    // view was open when it was closed.
    for (int n = kEditorFrame; n <= kStatsTabBar; ++n) EXPECT_FALSE(shown(n)) << c.what << " " << n;
    EXPECT_TRUE(shown(kRosterHeader)) << "the roster screen is back";
  }
}

TEST_F(PlayerEditorTest, TheRostersDoubleClickOpensTheEditor) {
  // The roster screen reaches the editor through this pointer; without it the double click has
  // nothing to call.
  EXPECT_EQ(RosterScreenPlayerEditor, &PlayerEditor);
  RosterScreen();
  auto* l = dynamic_cast<CListGadget*>(gadgetOf(kRosterLists, 31));
  ASSERT_NE(l, nullptr);
  l->setCurSel(0);
  // The handler is given four zeros, which say nothing about where the click fell, so the list has
  // to be the last gadget and have a row selected, as after a real click.
  CRequester::setLastGadget(l);
  rosterscreen::MainDoubleClick(0, 0, 0, 0);
  ASSERT_NE(EditedPlayer(), nullptr);
  EXPECT_EQ(EditedPlayer()->GetPosition(), kPosQB) << "the first row";
  EXPECT_TRUE(shown(kEditorPersonal));
}

// The biography report's rows in order, read back from its text file.
TEST_F(PlayerEditorTest, TheBiographyReport) {
  std::filesystem::create_directory(file("printout"));
  Settings.InitializeFile("Setup.ini");
  // Only the text file is wanted here: no page and no paper.
  Settings.SetString("Printing", "Html", "Off");
  Settings.SetString("Printing", "File", "On");
  Settings.SetString("Printing", "Printer", "Off");
  RosPlayer* p = at(kPosQB);
  StatisticPass pass;
  pass.value[0] = 30;   // attempts
  pass.value[1] = 250;  // yards
  pass.value[2] = 41;   // longest
  pass.value[3] = 2;    // touchdowns
  pass.value[4] = 20;   // completions
  pass.value[5] = 1;    // interceptions
  // The 32 added to the code puts the line in the season's figures. That is why the report has 30
  // attempts for the season and 0 for the last game and the career.
  stats()->Add(pass, kStatPass + 32, (int16_t)p->GetId());
  open(p);
  // Set in the record after the editor was opened, past the height field. The report must show
  // 75", so it cannot print the height as it was at opening.
  p->SetHeight(75);
  playereditor::TabHandler(kEditorBioTab);
  // The passing page has to be up before the print is asked for, as the report ends with the
  // passing rows.
  ASSERT_TRUE(shown(kPassingPage));
  playereditor::RatingsHandler(kRatingsPrint);
  const std::string title = std::string("Bio - ") + CurrentTeam->GetCity() + " - " + p->GetFirstName() + " " +
                            p->GetLastName();
  std::ifstream in(file("printout/" + title + ".txt"));
  ASSERT_TRUE(in) << title;
  std::vector<std::string> lines;
  // Line ends and trailing blanks are cut and empty lines dropped, so the rows are compared by
  // their order and not by the layout.
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // The labels in order, each with its value.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Player Bio", ""},
      {std::string(p->GetFirstName()) + " " + p->GetLastName(), ""},
      {std::string("of the ") + CurrentTeam->GetCity() + " " + CurrentTeam->GetNickname(), ""},
      {"Last Name", p->GetLastName()},
      {"First Name", p->GetFirstName()},
      {"Number", std::to_string(roster_->GetNumber(p->GetId()))},
      {"Position", "QB"},
      {"Team", CurrentTeam->GetCity()},
      {"Status", "A"},
      {"Years", std::to_string(p->GetYears())},
      {"Height", "75\""},
      {"Weight", std::to_string(p->GetWeight())},
      {"Speed", std::to_string(p->GetRating(kSpeed))},
      {"Acceleration", std::to_string(p->GetRating(kAcceleration))},
      {"Agility", std::to_string(p->GetRating(kAgility))},
      {"Strength", std::to_string(p->GetRating(kStrength))},
      {"Hands", std::to_string(p->GetRating(kHands))},
      {"Endurance", std::to_string(p->GetRating(kEndurance))},
      {"Intelligence", std::to_string(p->GetRating(kIntelligence))},
      {"Discipline", std::to_string(p->GetRating(kDiscipline))},
      {"ATT", "COMP"},
      {"Last Game", "0"},
      {"Season", "30"},
      {"Career", "0"},
  };
  // Each label is looked for from the line after the last one found, which is what proves the
  // order: a row printed too early is not found any more. An empty value means that the label
  // alone is enough.
  size_t from = 0;
  for (const auto& [label, value] : rows) {
    size_t found = std::string::npos;
    for (size_t i = from; i < lines.size() && found == std::string::npos; ++i) {
      const std::string& l = lines[i];
      const size_t at = l.find(label);
      // The value has to stand to the right of its label on the same line, so ATT with COMP checks
      // the order of two column heads.
      if (at != std::string::npos && (value.empty() || l.find(value, at + label.size()) != std::string::npos)) found = i;
    }
    // Must stop the test on a miss: npos + 1 wraps round to 0 and the search would start again
    // from the top.
    ASSERT_NE(found, std::string::npos) << label << " " << value << " after line " << from << "\n" << all;
    from = found + 1;
  }
  // The season's passing row: nine columns, the rating with one decimal.
  std::string season;
  // Keeps the last line that matches, and the label has to start the line or follow a blank.
  for (const auto& l : lines)
    if (l.find("Season") == 0 || l.find(" Season") != std::string::npos) season = l;
  std::istringstream cells(season);
  std::vector<std::string> words;
  for (std::string w; cells >> w;) words.push_back(w);
  // The label is a word too, so nine words are the label and eight figures.
  ASSERT_EQ(words.size(), 9u) << season;
  EXPECT_EQ(words[1], "30");
  EXPECT_EQ(words[2], "20");
  // 20 completions in 30 attempts are 66.67 percent, and the report cuts this to 66 instead of
  // rounding to 67. The columns also differ from the order of pass.value: completions come second
  // here but are value 4 there.
  EXPECT_EQ(words[3], "66");
  EXPECT_EQ(words[4], "250");
  EXPECT_EQ(words[5], "41");
  // Only the decimal point is checked, not the rating itself.
  EXPECT_NE(words[8].find('.'), std::string::npos) << words[8];
}

TEST_F(PlayerEditorTest, GoldenFrames) {
  RosPlayer* wr = at(kPosWR);
  open(wr);
  // Everything is drawn again before each comparison, so that the frame compared shows the state
  // just reached.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("player_editor_editing"));
  playereditor::FieldHandler(kChangePosition);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("player_editor_position"));
  playereditor::PositionHandler(kEditorPositionExit);
  playereditor::TabHandler(kEditorClose);
  RosPlayer* qb = at(kPosQB);
  StatisticPass pass;
  pass.value[0] = 31;
  pass.value[1] = 287;
  pass.value[2] = 52;
  pass.value[3] = 3;
  pass.value[4] = 22;
  pass.value[5] = 1;
  // The same line goes in under three codes 32 apart, before the player is opened, so the page has
  // more than the season's row to show.
  stats()->Add(pass, kStatPass, (int16_t)qb->GetId());
  stats()->Add(pass, kStatPass + 32, (int16_t)qb->GetId());
  stats()->Add(pass, kStatPass + 64, (int16_t)qb->GetId());
  open(qb);
  playereditor::TabHandler(kEditorBioTab);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("player_editor_passing"));
  playereditor::TabHandler(kEditorClose);
  RosPlayer* k = at(kPosK);
  StatisticPAT pat;
  pat.value[0] = 3;
  pat.value[1] = 3;
  stats()->Add(pat, kStatPAT + 32, (int16_t)k->GetId());
  StatisticFG fg;
  // Two figures packed into one value, 2 in the high byte and 1 in the low one, which makes 513.
  // The other entries are not set here.
  fg.value[3] = (int16_t)((2 << 8) | 1);
  stats()->Add(fg, kStatFG + 32, (int16_t)k->GetId());
  open(k);
  playereditor::TabHandler(kEditorBioTab);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("player_editor_kicking"));
}

}  // namespace
