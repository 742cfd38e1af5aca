// The profile screen and its requesters: bands, numbers and weights by
// their gadgets, the plan views and palettes, the PAT requester, the copy
// requesters, the commands, and the screen's golden frames.
#include "profile_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_flow_fixture.h"
#include "editor_menu.h"
#include "editor_mouse.h"
#include "headless.h"
#include "plays/stock_library.h"
#include "profile_editor.h"
#include "profile_views.h"
#include "software_cursor.h"
#include "vm/vm.h"

namespace {

using editorflow::EditorFlow;
namespace fs = std::filesystem;

constexpr int kMain = kProfileScreen, kPat = kPatScreen;

// Drives the open screen with synthetic mouse and key events and scripted dialog answers, then
// checks gadget texts, the profile's bytes and the editor's globals. Each test starts on a freshly
// reset offence profile named TESTPRO, without opening the screen itself. An ASSERT inside a
// helper leaves only that helper; the test body goes on, already marked as failed.
class ProfileScreenTest : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    handOff();
    start();
    // A fatal assertion inside the steps above does not stop this function by itself, so the
    // failure is asked for before the globals below are touched.
    if (HasFatalFailure()) return;
    // The profile object is created once and then reused by later tests, so Reset has to clear
    // what an earlier test wrote into it.
    if (!EditorProfile) EditorProfile = new CoachingProfile();
    EditorProfile->Reset();
    EditorProfile->loaded = 1;
    EditorProfile->side = 1;
    EditorProfile->fileName = "TESTPRO";
    // These view settings are globals that outlive a test. Mode 4 shows the play types and needs
    // no plan, so a test that does not care about plans can open the screen at once.
    ProfileDisplayMode = 4;
    GridFirstSlot = 0;
    SelectedPlayField = 0;
    InitCommonControls();
    InstallProfileEditors();
    // Answers left in the script queue would otherwise be taken by the first dialog of the next
    // test.
    platform::headless::clearScript();
  }
  // A test may end with the PAT or a copy requester still up, so closing is repeated until the
  // flag drops, and this happens before the base fixture tears down the program beneath the
  // screen.
  void TearDown() override {
    while (ProfileScreenOpen) CloseProfileScreen();
    EditorFlow::TearDown();
  }
  // A loaded offence plan with stock plays in the slots given.
  void plan(std::initializer_list<std::pair<int, const char*>> plays, int side = 1) {
    // Starts from a new plan, so slots not listed are empty. Slots count from 0 and are labelled
    // in fours: slot 5 is "2-2", since 5 / 4 + 1 = 2 and 5 % 4 + 1 = 2.
    EditorPlan->New(side);
    EditorPlan->loaded = 1;
    EditorPlan->name = "TESTPLAN";
    for (const auto& [slot, name] : plays) {
      // The play is looked up by name in the current stock map, so the map has to be in place
      // before a test calls this.
      StockRef ref;
      ASSERT_EQ(CurrentStockMap().FindRef(name, &ref), 1) << name;
      PlanSlot record{};
      record.SetStock(ref);
      ASSERT_EQ(EditorPlan->SetSlot(&record, (int16_t)slot), 1);
    }
  }
  void open() {
    ASSERT_EQ(OpenProfileScreen(), 1);
    ASSERT_TRUE(IsProfileEditorOpen());
  }
  // Ids are looked up within one requester because they are not unique across them: 135 and 136
  // exist in both the PAT requester and its copy requester. A requester that is not there gives
  // null.
  static CGadget* gadget(int req, int id) {
    CRequester* r = ProfileScreenPart(req);
    return r ? r->findAnyGadget((int16_t)id) : nullptr;
  }
  // A missing gadget reads as an empty string, the same as a gadget without text, so presence has
  // to be checked through gadget() when it matters.
  static std::string text(int req, int id) {
    CGadget* g = gadget(req, id);
    char buf[300] = {0};
    if (g) g->getString(buf);
    return buf;
  }
  static bool on(int req, int id) { return IsGadgetToggled(ProfileScreenPart(req), id); }
  // Both conditions count: a gadget that is visible but disabled, such as a band not offered, is
  // not usable, and neither is an enabled one that is hidden.
  static bool usable(int req, int id) {
    CGadget* g = gadget(req, id);
    return g && g->isEnabled() && g->isVisible();
  }
  static bool shown(int req) {
    CRequester* r = ProfileScreenPart(req);
    return r && r->isVisible();
  }
  // A click at the gadget's middle, as the mouse gives it.
  static void click(int req, int id) {
    CGadget* g = gadget(req, id);
    ASSERT_NE(g, nullptr) << req << " " << id;
    // The events carry window coordinates, not the id, so the program's own hit testing decides
    // what receives the click. This is what lets tests click a gadget that should refuse.
    const int x = g->getWindowX() + g->getWidth() / 2, y = g->getWindowY() + g->getHeight() / 2;
    CMouseEvent d(kEvMouseDown, hwndApp, 1, x, y, MK_LBUTTON);
    d.Handle();
    // The release is sent at the same point with no button flag, completing the click that the
    // press began.
    CMouseEvent u(kEvMouseUp, hwndApp, 1, x, y, 0);
    u.Handle();
  }
  // The click gives the entry the keyboard and Return commits the text. What is typed replaces the
  // old number: "36" typed over "1" gives 36, not 136.
  static void type(int req, int id, const std::string& s) {
    click(req, id);
    for (char c : s) {
      CKeyboardEvent e(kEvChar, c, 1);
      e.Handle();
    }
    CKeyboardEvent ret(kEvKeyDown, VK_RETURN, 1, 0);
    ret.Handle();
  }
  // Has to be called before the action that raises the message, since the box is answered from the
  // script while the click is still being handled.
  static void answerOk() { platform::headless::addScriptLine("answer dialog 114 = 1111"); }
  // The team's own stock map, which makes the profile read-only; the notes
  // it shows are counted.
  void useTeamMap() {
    // The team map gets the same references as the current one, so plays still resolve as before
    // and just the map's standing as the standard one changes.
    const auto refs = CurrentStockMap().refs;
    ASSERT_EQ(WriteStockMapFile("TEAM.MAP", refs, 1), 1);
    ReplaceStockMap("TEAM.MAP");
    ASSERT_FALSE(UsingStandardStockMap());
    // The setting is saved here and put back by standardMapAgain, because it is a global shared
    // with the other tests.
    oldQuery_ = QueryStockMapSetting;
    QueryStockMapSetting = 0;
    notes = 0;
    // Replaces the message box by a counter, so a refusal can be counted and needs no scripted
    // answer.
    SetStockNoteBox([](const char*, const char*) { ++notes; });
  }
  // TearDown does not undo useTeamMap, so a test that calls the one also calls this before it
  // ends.
  void standardMapAgain() {
    SetStockNoteBox(nullptr);
    QueryStockMapSetting = oldQuery_;
    ReplaceStockMap("STOCK98.MAP");
  }
  // Static so that the captureless lambda in useTeamMap can reach it; reset to 0 there each time.
  static inline int notes = 0;
  int oldQuery_ = 0;
};

// ---- opening --------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, OpensOnSituationOneWithThePlayTypesWithoutAPlan) {
  EditorPlan->Clear();
  // The 4-play view is asked for on purpose while no plan is loaded; opening has to fall back to
  // mode 4, which is checked below.
  ProfileDisplayMode = 1;
  open();
  EXPECT_TRUE(shown(kMain));
  for (int r : {kCopyScreen, kDefencePaletteScreen, kPat, kPatCopyScreen}) EXPECT_FALSE(shown(r)) << r;
  EXPECT_TRUE(shown(kOffencePaletteScreen)) << "no plan: the play types";
  EXPECT_EQ(ProfileDisplayMode, 4);
  EXPECT_EQ(text(kMain, kNumberEntry), "1");
  for (int first : {kFirstMinutesGadget, kFirstDownGadget, kFirstYardsGadget, kFirstZoneGadget, kFirstSpreadGadget})
    EXPECT_TRUE(on(kMain, first)) << first;
  EXPECT_EQ(text(kMain, kDescriptionLine), SituationDescriptionLine());
  EXPECT_EQ(text(kMain, kPlanNameText), "Not Loaded");
  EXPECT_EQ(text(kMain, kProfileNameText), "TESTPRO");
  EXPECT_EQ(text(kMain, kSideText), "Offense");
  EXPECT_FALSE(gadget(kMain, kUndoCommand)->isVisible()) << "nothing to undo yet";
  // A reset profile starts with category 0 in the first field at weight 1 and nothing in the
  // others, so that one choice takes 100%.
  EXPECT_EQ(text(kMain, kFirstPlayGadget), CategoryName(0));
  EXPECT_EQ(text(kMain, kFirstPercentText), "100%");
}

TEST_F(ProfileScreenTest, TheMainScreensProfileButtonOpensIt) {
  CGadget* four = MainRequester->findAnyGadget(4);
  ASSERT_NE(four, nullptr);
  EXPECT_TRUE(four->isEnabled());
  // Calls the main screen's handler directly with the button's id, while closing below goes
  // through a real click.
  MainScreenHandler(4);
  EXPECT_TRUE(IsProfileEditorOpen());
  EXPECT_TRUE(AnyRequesterOpen()) << "the field takes no mouse editing meanwhile";
  click(kMain, kCloseCommand);
  EXPECT_FALSE(IsProfileEditorOpen());
  EXPECT_FALSE(AnyRequesterOpen());
  EXPECT_FALSE(ProfileScreenPart(kMain));
}

TEST_F(ProfileScreenTest, WithoutAProfileTheSideIsAskedAndCancelGivesUp) {
  EditorProfile->loaded = 0;
  // "Select a side": Defense, then the chooser cancelled.
  platform::headless::addScriptLine("answer dialog 114 = 1112");
  // Answers are used in the order the dialogs appear, so the side comes first and the chooser's
  // cancel second. Cancelling makes the open return 0 and leaves no screen behind.
  platform::headless::addScriptLine("answer dialog 126 = 2");
  EXPECT_EQ(OpenProfileScreen(), 0);
  EXPECT_FALSE(IsProfileEditorOpen());
}

TEST_F(ProfileScreenTest, TheRequestersHoldEveryGadgetOfTheirTables) {
  // Both ends are included: range(2, 28) gives 27 ids, matching the 27 palette buttons checked
  // further down.
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  auto join = [](std::vector<std::vector<int>> parts) {
    std::vector<int> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  const std::vector<std::pair<int, std::vector<int>>> tables = {
      {kMain, join({range(598, 622), {679, 592, 593, 571, 574, 577, 1169, 1170, 1171, 573, 576, 579},
                    range(623, 628), {680, 594, 595, 1285, 1286, 596, 597, 580, 557, 558, 559, 581},
                    range(583, 591), range(534, 543), range(545, 550), {1055, 1056}, range(923, 954), {500}})},
      {kOffencePaletteScreen, range(2, 28)},
      {kCopyScreen, range(29, 58)},
      {kDefencePaletteScreen, range(59, 74)},
      {kPat, join({{75, 76}, range(78, 96), range(119, 136)})},
      {kPatCopyScreen, join({range(97, 115), {135, 136, 137}})},
  };
  open();
  for (const auto& [req, ids] : tables)
    for (int id : ids) EXPECT_NE(gadget(req, id), nullptr) << req << " " << id;
  // The palettes' buttons carry the names of their categories.
  for (int i = 0; i < 27; ++i) EXPECT_EQ(text(kOffencePaletteScreen, 2 + i), kOffenceCategoryNames[kOffencePalette[i]]);
  // A button's position is not its category: the palette table maps button i to a category, and
  // the name is taken from that category.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(text(kDefencePaletteScreen, 59 + i), kDefenceCategoryNames[kDefencePalette[i]]);
  // The 4-play view's cells.
  for (int i = 0; i < 4; ++i) {
    CGadget* g = gadget(kMain, kFirstFourPlayCell + i);
    ASSERT_NE(g, nullptr);
    // Cells share one row and step by the pitch, which is larger than the cell width, so there is
    // a gap between neighbours that belongs to no cell.
    EXPECT_EQ(g->getWindowX(), kFourPlayLeft + i * kFourPlayPitch);
    EXPECT_EQ(g->getWindowY(), kFourPlayTop);
    EXPECT_EQ(g->getWidth(), kFourPlayWidth);
    EXPECT_EQ(g->getHeight(), kFourPlayHeight);
  }
}

TEST_F(ProfileScreenTest, ANewMainScreenTakesTheOpenProfileScreenWithIt) {
  open();
  // The PAT requester is opened as well, so the rebuild has to end a nested editor and not just
  // the profile screen.
  click(kMain, kPatCommand);
  ASSERT_TRUE(AnyRequesterOpen());
  BuildMainScreen();
  EXPECT_FALSE(IsProfileEditorOpen());
  EXPECT_FALSE(PatEditorActive);
  EXPECT_EQ(ProfileScreenPart(kMain), nullptr);
  // With the screen gone, the view must not claim the click although the point lies inside its
  // first cell. The handlers called next have to return without touching requesters that no longer
  // exist.
  EXPECT_FALSE(ClickFourPlayView(kFourPlayLeft + 5, kFourPlayTop + 5));
  ProfileScreenHandler(kNextSituation);  // from a screen no longer there: nothing
  PatScreenHandler(kPatNext);
  CopyScreenHandler(57);
  // And it opens again over the new main screen.
  MainScreenHandler(4);
  EXPECT_TRUE(IsProfileEditorOpen());
  EXPECT_NE(ProfileScreenPart(kMain), nullptr);
}

// ---- bands and numbers -------------------------------------------------------------------------

TEST_F(ProfileScreenTest, LongYardsLeaveTheInsideFiveAndTheNumberPicksBands) {
  open();
  // Inside the DEF 5 the long yards are not offered; chosen anyway (the
  // routine's own case), the zone becomes 1 and "<DEF 5" goes.
  EXPECT_FALSE(usable(kMain, kFirstYardsGadget + 2));
  EXPECT_FALSE(usable(kMain, kFirstYardsGadget + 3));
  // Calls the band routine directly, because a click on the disabled gadget would not reach it.
  SelectBand(kYardsGroup, 2);
  EXPECT_TRUE(on(kMain, kFirstYardsGadget + 2));
  EXPECT_TRUE(on(kMain, kFirstZoneGadget + 1)) << "zone 1";
  EXPECT_FALSE(usable(kMain, kFirstZoneGadget)) << "\"<DEF 5\" unavailable";
  EXPECT_NE(text(kMain, kDescriptionLine).find("between the DEF 5 and 35"), std::string::npos);
  // By the gadgets: ">10" from zone 1, then back to "0-1" and "<DEF 5".
  click(kMain, kFirstYardsGadget + 3);
  EXPECT_TRUE(on(kMain, kFirstYardsGadget + 3));
  // The order matters: "<DEF 5" cannot be chosen while a long yards band is on, so the yards go
  // back to "0-1" first and the zone follows.
  click(kMain, kFirstYardsGadget);
  click(kMain, kFirstZoneGadget);
  EXPECT_EQ(EditBands.number, 0);
  // Situation 36 by its number: yards "2-5" inside the DEF 5.
  type(kMain, kNumberEntry, "36");
  // The screen counts situations from 1 and the bands from 0, so 36 typed is number 35 here.
  EXPECT_EQ(EditBands.number, 35);
  EXPECT_TRUE(on(kMain, kFirstYardsGadget + 1));
  EXPECT_TRUE(on(kMain, kFirstZoneGadget));
  EXPECT_TRUE(usable(kMain, kFirstZoneGadget));
  EXPECT_FALSE(on(kMain, kFirstYardsGadget + 2)) << "the old band is cleared";
  const std::string line = text(kMain, kDescriptionLine);
  EXPECT_NE(line.find("2 to 5 yards to go"), std::string::npos) << line;
  EXPECT_NE(line.find("inside the DEF 5"), std::string::npos) << line;
  // Next and previous stop at the ends.
  click(kMain, kNextSituation);
  EXPECT_EQ(text(kMain, kNumberEntry), "37");
  type(kMain, kNumberEntry, "1");
  click(kMain, kPreviousSituation);
  EXPECT_EQ(EditBands.number, 0);
  type(kMain, kNumberEntry, "2520");
  // 2520 is the last situation, stored as 2519. Next stays there instead of wrapping round to the
  // first.
  click(kMain, kNextSituation);
  EXPECT_EQ(EditBands.number, 2519);
}

TEST_F(ProfileScreenTest, ANumberOutsideTheRangeIsRefusedAndPutBack) {
  open();
  // Situation 12 is chosen first so that "put back" can be told apart from a return to the opening
  // situation 1.
  type(kMain, kNumberEntry, "12");
  // One value above the range, one below it, and one that is not a number. Each raises a message,
  // hence an answer queued before each entry.
  for (const char* typed : {"2521", "0", "x7"}) {
    answerOk();
    type(kMain, kNumberEntry, typed);
    EXPECT_EQ(EditBands.number, 11) << typed;
    EXPECT_EQ(text(kMain, kNumberEntry), "12") << typed;
  }
}

// ---- weights, stop clock, range ----------------------------------------------------------------

TEST_F(ProfileScreenTest, WeightsStepByTheirGadgetsAndShowPercentages) {
  open();
  EditorProfile->modified = 0;
  // Lowering the one remaining weight would leave a total of 0, so the step is ignored: nothing is
  // stored, and no undo is offered.
  click(kMain, kFirstWeightDown);
  EXPECT_EQ(EditRecord.choice[0].weight, 1) << "the only weight stays";
  EXPECT_EQ(EditorProfile->modified, 0);
  EXPECT_FALSE(gadget(kMain, kUndoCommand)->isVisible());
  click(kMain, kFirstWeightUp);
  click(kMain, kFirstWeightUp);
  // The first weight goes from 1 to 3 and the second from 0 to 1. The total is 4, so the shares
  // are 3/4 = 75%, 1/4 = 25% and 0%.
  click(kMain, kFirstWeightUp + 1);
  EXPECT_EQ(text(kMain, kFirstWeightText), "3");
  EXPECT_EQ(text(kMain, kFirstWeightText + 1), "1");
  EXPECT_EQ(text(kMain, kFirstPercentText), "75%");
  // Percent texts lie three ids apart from one choice to the next, whereas the weight texts and
  // their up and down gadgets are consecutive.
  EXPECT_EQ(text(kMain, kFirstPercentText + 3), "25%");
  EXPECT_EQ(text(kMain, kFirstPercentText + 6), "0%");
  // A situation is stored as byte pairs: the play at 0, 2, 4 and its weight at 1, 3, 5. The mask
  // is needed because the first weight byte also carries the stop clock bit.
  EXPECT_EQ(EditorProfile->Situation(0)[1] & kWeightMask, 3) << "stored at once";
  EXPECT_TRUE(gadget(kMain, kUndoCommand)->isVisible());
  click(kMain, kUndoCommand);
  EXPECT_EQ(EditorProfile->Situation(0)[1] & kWeightMask, 1);
  EXPECT_EQ(text(kMain, kFirstWeightText), "1");
}

TEST_F(ProfileScreenTest, StopClockAndAudiblesAreStoredAtOnce) {
  open();
  click(kMain, kStopClockCheck);
  EXPECT_TRUE(EditorProfile->Situation(0)[1] & kStopClockBit);
  EXPECT_NE(text(kMain, kDescriptionLine).find("STOP CLOCK; "), std::string::npos);
  // Audibles belong to the whole profile and not to a situation. The value is set to 1 first so
  // that the click has a known state to switch off, and the modified flag is cleared so that its
  // change shows.
  EditorProfile->audibles = 1;
  EditorProfile->modified = 0;
  click(kMain, kAudiblesCheck);
  EXPECT_EQ(EditorProfile->audibles, 0u);
  EXPECT_EQ(EditorProfile->modified, 1);
}

TEST_F(ProfileScreenTest, TheRangeMovesTheZoneLabelsAndStopsAtItsEnds) {
  open();
  // The range is the border between zones 1 and 2, so one entry has to change the labels on both
  // sides of it, and the description line as well.
  type(kMain, kRangeEntry, "40");
  EXPECT_EQ(EditorProfile->fgRange, 40);
  EXPECT_EQ(text(kMain, kZoneOneText), "DEF 5-40");
  EXPECT_EQ(text(kMain, kZoneTwoText), "DEF 40-OFF 35");
  EXPECT_EQ(text(kMain, kFirstZoneGadget + 1), "DEF 5-40");
  click(kMain, kFirstZoneGadget + 2);
  EXPECT_NE(text(kMain, kDescriptionLine).find("between DEF 40 and OFF 35"), std::string::npos);
  // No answer is queued here because an out-of-range value is dropped silently, unlike a bad
  // situation number.
  type(kMain, kRangeEntry, "60");
  EXPECT_EQ(EditorProfile->fgRange, 40) << "kept, without a message";
  EXPECT_EQ(text(kMain, kRangeEntry), "40");
  // 5 and 50 are the ends of the range, and each step beyond them leaves the value as it was.
  type(kMain, kRangeEntry, "5");
  click(kMain, kRangeDown);
  EXPECT_EQ(EditorProfile->fgRange, 5);
  type(kMain, kRangeEntry, "50");
  click(kMain, kRangeUp);
  EXPECT_EQ(EditorProfile->fgRange, 50);
}

TEST_F(ProfileScreenTest, AReadOnlyProfileKeepsItsWeightsRangeAndClock) {
  open();
  // The map is replaced after the screen is open, so the refusals below have to come from a check
  // made at the time of each click.
  useTeamMap();
  EditorProfile->modified = 0;
  for (int id : {kFirstWeightUp, kRangeUp, kStopClockCheck, kAudiblesCheck, kCopyCommand}) click(kMain, id);
  // One note for each of the five clicks, so no refusal is silent or repeated.
  EXPECT_EQ(notes, 5);
  EXPECT_EQ(EditorProfile->modified, 0);
  // The whole byte is compared without the mask: weight 1 and the stop clock bit still clear.
  EXPECT_EQ(EditorProfile->Situation(0)[1], 1);
  EXPECT_EQ(EditorProfile->fgRange, 35);
  EXPECT_FALSE(on(kMain, kStopClockCheck));
  EXPECT_FALSE(shown(kCopyScreen));
  standardMapAgain();
}

// ---- the plan views -----------------------------------------------------------------------------

TEST_F(ProfileScreenTest, TheFourPlayViewPlacesTheSlotOfItsPageAndCell) {
  plan({{0, "ISTICK"}, {1, "GUNCHECK"}, {5, "ISTICK"}});
  open();
  ASSERT_TRUE(SetProfileDisplayMode(1));
  EXPECT_FALSE(shown(kOffencePaletteScreen));
  EXPECT_TRUE(usable(kMain, 534)) << "page 1";
  EXPECT_FALSE(usable(kMain, kFirstGridCell));
  // The cases run in order on one field, and play is what the field holds afterwards. A click that
  // places nothing must therefore leave the previous case's play.
  struct Case {
    const char* what;
    int page, x, y;
    bool taken;
    int play;
  } cases[] = {
      {"cell 2 of page 1", 0, kFourPlayLeft + kFourPlayPitch + 60, kFourPlayTop + 70, true, kSlotChoice + 1},
      {"between two cells", 0, kFourPlayLeft + kFourPlayWidth + 3, kFourPlayTop + 70, false, kSlotChoice + 1},
      {"below the cells", 0, kFourPlayLeft + 10, kFourPlayTop + kFourPlayHeight, false, kSlotChoice + 1},
      {"cell 2 of page 2", 1, kFourPlayLeft + kFourPlayPitch + 1, kFourPlayTop, true, kSlotChoice + 5},
      {"an empty slot takes nothing", 1, kFourPlayLeft + 5, kFourPlayTop + 5, true, kSlotChoice + 5},
  };
  for (const Case& c : cases) {
    click(kMain, c.page == 0 ? 534 : 535);
    // A page holds four slots, so the slot is page * 4 + cell: cell 2 of page 2 is 1 * 4 + 1 = 5.
    // The first cell of that page is slot 4, which is empty: the click is taken, yet the field
    // keeps slot 5.
    EXPECT_EQ(FourPlayPage, c.page) << c.what;
    EXPECT_EQ(ClickFourPlayView(c.x, c.y), c.taken) << c.what;
    EXPECT_EQ(EditRecord.choice[0].play, c.play) << c.what;
  }
  EXPECT_EQ(text(kMain, kFirstPlayGadget), "2-2 - ISTICK");
  // The editor's mouse dispatch hands the view its clicks.
  click(kMain, 534);
  // The second field is selected, so the play goes to byte 2 of the situation, and the first
  // field's pair is left alone.
  SelectPlayField(1);
  ASSERT_NE(MouseSteps.profileEditorHitTest, nullptr);
  EXPECT_EQ(MouseSteps.profileEditorHitTest(kFourPlayLeft + 5, kFourPlayTop + 5, 0), 1);
  EXPECT_EQ(EditorProfile->Situation(0)[2], kSlotChoice + 0);
  // Another mode, or a copy requester up, leaves the view's clicks alone.
  ASSERT_TRUE(SetProfileDisplayMode(2));
  EXPECT_FALSE(ClickFourPlayView(kFourPlayLeft + 5, kFourPlayTop + 5));
  ASSERT_TRUE(SetProfileDisplayMode(1));
  // Back in mode 1 the view would take the click again, so the refusal below is due to the copy
  // requester alone.
  click(kMain, kCopyCommand);
  ASSERT_TRUE(shown(kCopyScreen));
  EXPECT_FALSE(ClickFourPlayView(kFourPlayLeft + 5, kFourPlayTop + 5));
}

TEST_F(ProfileScreenTest, TheGridShowsLabelsAndNamesAndPlacesItsSlot) {
  plan({{5, "ISTICK"}, {40, "GUNCHECK"}});
  open();
  ASSERT_TRUE(SetProfileDisplayMode(2));
  EXPECT_TRUE(usable(kMain, kFirstGridCell + 5));
  EXPECT_EQ(text(kMain, kFirstGridCell + 5), "2-2 ISTICK");
  EXPECT_EQ(gadget(kMain, kFirstGridCell + 5)->getUnselColor(), 9) << "an offence plan's stock play";
  // An empty slot still shows its label, without a play name behind it.
  EXPECT_EQ(text(kMain, kFirstGridCell + 6), "2-3");
  click(kMain, kFirstGridCell + 5);
  EXPECT_EQ(EditRecord.choice[0].play, kSlotChoice + 5);
  EXPECT_EQ(text(kMain, kFirstPlayGadget), "2-2 - ISTICK");
  // The grid now begins at slot 32: 32 / 4 + 1 = 9 gives "9-1". Cell 8 is then slot 40, and 40 / 4
  // + 1 = 10 + 1 gives "11-1".
  click(kMain, kLastGridSlots);
  EXPECT_EQ(text(kMain, kFirstGridCell), "9-1");
  EXPECT_EQ(text(kMain, kFirstGridCell + 8), "11-1 GUNCHECK");
  // The slot cleared elsewhere: the field turns into category 0.
  EditorPlan->ClearSlot(5);
  // The profile still refers to slot 5 after the plan has dropped it. The refresh finds the dead
  // reference and turns the field into category 0.
  RefreshSituationViews();
  EXPECT_EQ(text(kMain, kFirstPlayGadget), CategoryName(0));
}

TEST_F(ProfileScreenTest, TheSpecialPlaysPlaceTheirCategories) {
  // An empty but loaded plan is enough: the special plays need a plan to be present, not plays in
  // its slots.
  plan({});
  open();
  ASSERT_TRUE(SetProfileDisplayMode(3));
  EXPECT_TRUE(usable(kMain, kGridFrame));
  EXPECT_EQ(text(kMain, kFirstGridCell + 0), "Kickoff");
  EXPECT_EQ(text(kMain, kFirstGridCell + 8), "Field Goal/PAT");
  EXPECT_EQ(text(kMain, kFirstGridCell + 12), "Stock");
  EXPECT_FALSE(usable(kMain, kFirstGridCell + 4)) << "the kickoff has no name cell";
  struct Case {
    int cell, category;
  } cases[] = {{8 + 4, 16}, {16 + 4, 19}, {9 + 4, 17}, {17 + 4, 20}, {10 + 4, 18}, {18 + 4, 21}};
  for (const Case& c : cases) {
    click(kMain, kFirstGridCell + c.cell);
    EXPECT_EQ(EditRecord.choice[0].play, c.category) << c.cell;
  }
}

TEST_F(ProfileScreenTest, ThePalettesPlaceTheirSidesCategories) {
  open();
  ASSERT_TRUE(shown(kOffencePaletteScreen));
  for (int i : {0, 5, 14, 26}) {
    click(kOffencePaletteScreen, 2 + i);
    EXPECT_EQ(EditRecord.choice[0].play, kOffencePalette[i]) << i;
  }
  EXPECT_EQ(text(kOffencePaletteScreen, 2 + 20), "FGPAT");
  CloseProfileScreen();
  // The side is changed while the screen is closed, because opening is what picks the palette to
  // show.
  EditorProfile->side = 0;
  open();
  EXPECT_FALSE(shown(kOffencePaletteScreen));
  ASSERT_TRUE(shown(kDefencePaletteScreen));
  EXPECT_EQ(text(kMain, kSideText), "Defense");
  for (int i : {0, 6, 15}) {
    click(kDefencePaletteScreen, 59 + i);
    EXPECT_EQ(EditRecord.choice[0].play, kDefencePalette[i]) << i;
  }
}

TEST_F(ProfileScreenTest, APlanModeWithoutAPlanIsRefused) {
  EditorPlan->Clear();
  open();
  for (int mode : {1, 2, 3}) {
    answerOk();
    EXPECT_FALSE(SetProfileDisplayMode(mode)) << mode;
    EXPECT_EQ(ProfileDisplayMode, 4);
  }
  // Through the command's choice box: "4 Plays" with a plan.
  plan({{0, "ISTICK"}});
  // The same box that was refused before now leads to mode 1, since a plan is loaded. The answer
  // picks "4 Plays".
  platform::headless::addScriptLine("answer dialog 114 = 1111");
  click(kMain, kDisplayCommand);
  EXPECT_EQ(ProfileDisplayMode, 1);
}

// ---- the PAT requester ------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, ThePatRequesterEditsTheExtraPoints) {
  open();
  click(kMain, kPatCommand);
  ASSERT_TRUE(shown(kPat));
  EXPECT_TRUE(PatEditorActive);
  EXPECT_FALSE(usable(kMain, kFirstMinutesGadget)) << "the regular bands lie under it";
  EXPECT_EQ(text(kPat, kPatNumberEntry), "1");
  EXPECT_EQ(text(kPat, kFirstPatPlayGadget), CategoryName(16)) << "a new profile's extra point";
  EXPECT_EQ(text(kMain, kDescriptionLine), "Description:  More than 5 mins. in half, ahead by 12+ points.");
  type(kPat, kPatNumberEntry, "60");
  // The 60 extra-point situations are 4 minutes bands times 15 spread bands, so number 60 has the
  // last band of both groups on.
  EXPECT_TRUE(on(kPat, kFirstPatMinutesGadget + 3));
  EXPECT_TRUE(on(kPat, kFirstPatSpreadGadget + 14));
  EXPECT_EQ(text(kMain, kDescriptionLine), "Description:  Less than 1 min. in half, behind by 13+ points.");
  answerOk();
  type(kPat, kPatNumberEntry, "61");
  // After the refused 61 the former situation stays, number 59 counted from 0.
  EXPECT_EQ(PatBandsShown.number, 59);
  // The only weight cannot go to 0, and nothing is stored.
  EditorProfile->modified = 0;
  click(kPat, kFirstPatWeightDown);
  EXPECT_EQ(PatRecord.choice[0].weight, 1);
  EXPECT_EQ(EditorProfile->modified, 0);
  // The third choice's weight lies in byte 5. With 1 beside the first choice's 1, each has half,
  // hence 50%.
  click(kPat, kFirstPatWeightUp + 2);
  EXPECT_EQ(EditorProfile->PatSituation(59)[5] & kWeightMask, 1);
  EXPECT_EQ(text(kPat, kFirstPatPercentText), "50%");
  // A play from the palette goes into the PAT situation.
  click(kPat, kFirstPatPlayGadget + 2);
  // The click before this selected the third field. The palette is shared with the regular editor,
  // so its target depends on which editor is active.
  click(kOffencePaletteScreen, 2 + 3);
  EXPECT_EQ(EditorProfile->PatSituation(59)[4], kOffencePalette[3]);
  EXPECT_EQ(EditorProfile->Situation(0)[4], 0) << "the regular situation keeps its plays";
  // The close gadget ends the PAT editor first.
  click(kMain, kCloseCommand);
  EXPECT_FALSE(shown(kPat));
  EXPECT_FALSE(PatEditorActive);
  EXPECT_TRUE(IsProfileEditorOpen());
  EXPECT_TRUE(usable(kMain, kFirstMinutesGadget));
  EXPECT_EQ(text(kMain, kDescriptionLine), SituationDescriptionLine());
  // Ending the PAT editor must hand the weight gadgets back to the regular situation. Situation 0
  // changes, and regular situation 59, which has the number last used in the PAT editor, does not.
  click(kMain, kFirstWeightUp);
  EXPECT_EQ(EditorProfile->Situation(0)[1] & kWeightMask, 2) << "the regular situation is the pending one again";
  EXPECT_EQ(EditorProfile->Situation(59)[1] & kWeightMask, 1) << "the regular situation of that number is left";
}

// ---- the copy requesters -------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, CopyCountsItsBoxesAndCopiesToEverySituation) {
  open();
  // Gives the third choice a weight that a reset profile does not have, a mark that can be looked
  // for in byte 5 of each situation after the copy.
  click(kMain, kFirstWeightUp + 2);
  click(kMain, kCopyCommand);
  ASSERT_TRUE(shown(kCopyScreen));
  // The requester opens with the boxes of the source's own bands switched on, so the count starts
  // at 1. The clicks below add the remaining bands; clicking one of these would switch it off.
  for (int id : {30, 33, 52, 39, 44, 51, 54}) EXPECT_TRUE(on(kCopyScreen, id)) << id;
  EXPECT_EQ(text(kCopyScreen, 29), "1");
  for (int id : {31, 32, 35, 36, 34, 37, 38, 53, 55, 56, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50})
    click(kCopyScreen, id);
  EXPECT_EQ(text(kCopyScreen, 29), "2520");
  click(kCopyScreen, 57);
  EXPECT_FALSE(shown(kCopyScreen));
  // The long copy shows a busy pointer, which has to be gone when the requester closes.
  EXPECT_FALSE(Mouse.busy);
  for (int n = 0; n < kSituations; ++n) ASSERT_EQ(EditorProfile->Situation(n)[5] & kWeightMask, 1) << n;
}

TEST_F(ProfileScreenTest, CopyRefusalsKeepTheRequesterUp) {
  open();
  struct Case {
    const char* what;
    // Boxes toggle, so a listed box that is on at opening goes off. {52, 55} swaps the yards band
    // for a long one that cannot occur inside the DEF 5. In the last case 31 adds situations, so
    // the refusal comes from 51 and 54 being off.
    std::vector<int> clicks;  // from the source's own boxes
  } cases[] = {
      {"the current situation only", {}},
      {"nothing: 6-10 with <DEF 5", {52, 55}},
      {"nothing to copy", {31, 51, 54}},
  };
  for (const Case& c : cases) {
    click(kMain, kCopyCommand);
    ASSERT_TRUE(shown(kCopyScreen)) << c.what;
    for (int id : c.clicks) click(kCopyScreen, id);
    // Cleared just before the attempt, so that a copy made despite the message would show as a
    // change.
    EditorProfile->modified = 0;
    answerOk();
    click(kCopyScreen, 57);
    EXPECT_TRUE(shown(kCopyScreen)) << c.what;
    EXPECT_EQ(EditorProfile->modified, 0) << c.what;
    // Cancelling and opening again sets the boxes afresh, so no case inherits the clicks of the
    // one before.
    click(kCopyScreen, 58);
    EXPECT_FALSE(shown(kCopyScreen)) << c.what;
  }
}

TEST_F(ProfileScreenTest, ThePatCopyChangesTheOther59) {
  open();
  click(kMain, kPatCommand);
  click(kPat, kFirstPatWeightUp + 1);
  click(kPat, kPatCopyCommand);
  ASSERT_TRUE(shown(kPatCopyScreen));
  EXPECT_EQ(text(kPatCopyScreen, 135), "1");
  // 97 and 101 are left out because they are the source's own boxes and already on. Four minutes
  // boxes, 97 to 100, times fifteen spread boxes, 101 to 115, give 60.
  for (int id = 98; id <= 100; ++id) click(kPatCopyScreen, id);
  for (int id = 102; id <= 115; ++id) click(kPatCopyScreen, id);
  EXPECT_EQ(text(kPatCopyScreen, 135), "60");
  click(kPatCopyScreen, 136);
  EXPECT_FALSE(shown(kPatCopyScreen));
  for (int n = 0; n < kPatSituations; ++n) ASSERT_EQ(EditorProfile->PatSituation(n)[3] & kWeightMask, 1) << n;
}

// ---- substitution percentages and the other commands --------------------------------------------------------

TEST_F(ProfileScreenTest, TheSubstitutionButtonRunsTheDialog) {
  open();
  // The lines are queued before the click because the dialog runs inside it. The receivers' out
  // goes from 70 up by 20 to 90, and their in follows to the same value.
  for (const char* l : {"+0 await 125", "+10 spin 125 1247 +20", "+10 press 125 1"})
    platform::headless::addScriptLine(l);
  click(kMain, kSubsCommand);
  EXPECT_EQ(EditorProfile->subPairs[3].outPercent, 90);
  EXPECT_EQ(EditorProfile->subPairs[3].inPercent, 90);
  EXPECT_TRUE(IsProfileEditorOpen());
}

// ---- the commands ---------------------------------------------------------------------------------------

TEST_F(ProfileScreenTest, LoadAsksTheSideAndRefreshesTheScreen) {
  CoachingProfile other;
  other.loaded = 1;
  other.side = 0;
  other.fgRange = 42;
  ASSERT_EQ(WriteProfileFile("DEFPRO.prf", other, nullptr), 1);
  open();
  // Moves away from situation 1 so that the return to it after loading can be seen.
  type(kMain, kNumberEntry, "100");
  // "Select a side": Defense; the chooser lists the defence file.
  for (const char* l : {"answer dialog 114 = 1112", "+0 await 126", "+10 pick 126 1090 0", "+10 press 126 1"})
    platform::headless::addScriptLine(l);
  click(kMain, kLoadCommand);
  EXPECT_EQ(EditorProfile->fileName, "DEFPRO");
  EXPECT_FALSE(EditorProfile->IsOffense());
  EXPECT_EQ(text(kMain, kProfileNameText), "DEFPRO");
  EXPECT_EQ(text(kMain, kSideText), "Defense");
  EXPECT_EQ(text(kMain, kRangeEntry), "42");
  EXPECT_EQ(text(kMain, kZoneOneText), "DEF 5-42");
  EXPECT_EQ(text(kMain, kNumberEntry), "1") << "situation 1 again";
  EXPECT_TRUE(shown(kDefencePaletteScreen));
  EXPECT_FALSE(shown(kOffencePaletteScreen));
}

// A profile loaded from the window's menu while the screen is up: the
// screen shows it on a fresh undo copy, so Undo is withdrawn and can never
// put the former profile's situations into the new one.
TEST_F(ProfileScreenTest, AMenuLoadWithdrawsTheScreensUndo) {
  CoachingProfile other;
  other.loaded = 1;
  other.side = 1;
  other.fgRange = 40;
  ASSERT_EQ(WriteProfileFile("MENUPRO.prf", other, nullptr), 1);
  open();
  click(kMain, kFirstWeightUp);
  click(kMain, kFirstWeightUp);
  ASSERT_TRUE(gadget(kMain, kUndoCommand)->isVisible());
  // Leaves edits in two situations, so the old undo copy differs from the profile in more than the
  // one on display.
  type(kMain, kNumberEntry, "100");
  click(kMain, kFirstWeightUp);
  EditorProfile->modified = 0;
  for (const char* l : {"+0 await 126", "+10 pick 126 1090 0", "+10 press 126 1"})
    platform::headless::addScriptLine(l);
  EditorCommand(40047);
  ASSERT_EQ(EditorProfile->fileName, "MENUPRO");
  EXPECT_TRUE(IsProfileEditorOpen());
  EXPECT_FALSE(gadget(kMain, kUndoCommand)->isVisible());
  EXPECT_EQ(text(kMain, kNumberEntry), "1") << "situation 1 of the new profile";
  EXPECT_EQ(text(kMain, kRangeEntry), "40");
  EXPECT_EQ(text(kMain, kProfileNameText), "MENUPRO");
  // The loaded bytes are kept and Undo is then called directly, since its gadget is hidden. Equal
  // bytes show that the undo copy was taken from the new profile.
  const std::vector<uint8_t> loaded(EditorProfile->situations, EditorProfile->situations + kSituationBytes);
  UndoSituationEdits();
  EXPECT_EQ(std::vector<uint8_t>(EditorProfile->situations, EditorProfile->situations + kSituationBytes), loaded);
  // The screen stores into the new profile as before.
  click(kMain, kFirstWeightUp);
  EXPECT_TRUE(gadget(kMain, kUndoCommand)->isVisible());
}

TEST_F(ProfileScreenTest, GeneralizeTurnsSlotsIntoCategories) {
  plan({{0, "ISTICK"}});
  open();
  ASSERT_TRUE(SetProfileDisplayMode(2));
  click(kMain, kFirstGridCell);
  ASSERT_EQ(EditorProfile->Situation(0)[0], kSlotChoice + 0);
  EditorProfile->modified = 0;
  click(kMain, kGeneralizeCommand);
  // Plays from kSlotChoice upwards mean a plan slot and lower ones a category, so this shows that
  // the reference to slot 0 has been replaced.
  EXPECT_LT(EditorProfile->Situation(0)[0], kSlotChoice);
  EXPECT_EQ(text(kMain, kFirstPlayGadget), CategoryName(EditorProfile->Situation(0)[0]));
  EXPECT_FALSE(gadget(kMain, kUndoCommand)->isVisible()) << "a new undo copy";
}

TEST_F(ProfileScreenTest, SaveOnlyWithTheStandardStockMap) {
  open();
  useTeamMap();
  click(kMain, kSaveCommand);
  // The save stops at the note, before any chooser opens, so no script line is needed for this
  // click.
  EXPECT_EQ(notes, 1);
  EXPECT_FALSE(fs::exists("TESTPRO.prf"));
  // The standard map has to be back before the second attempt; otherwise that would be refused too
  // and leave the queued chooser lines unused.
  standardMapAgain();
  // With it the chooser saves, and the names follow.
  for (const char* l : {"+0 await 126", "+300 edit 126 1267 SAVEDSCR", "+100 press 126 1"})
    platform::headless::addScriptLine(l);
  click(kMain, kSaveCommand);
  EXPECT_TRUE(fs::exists("SAVEDSCR.prf"));
  EXPECT_EQ(text(kMain, kProfileNameText), "SAVEDSCR");
}

// ---- the 4-play view's drawing ------------------------------------------------------------------------

TEST_F(ProfileScreenTest, TheFourPlayViewDrawsTheDiagramsOfItsPage) {
  plan({{0, "ISTICK"}, {1, "GUNCHECK"}, {2, "D43CVR2"}});
  // Marks the fourth slot as a play that could not be found, so its cell gets the message instead
  // of a diagram.
  EditorPlan->missing[3] = 1;
  open();
  ASSERT_TRUE(SetProfileDisplayMode(1));
  DrawAllRequesters(GetHeadRequester(), 1);
  // Cell by cell: the mini field's turf, the caption's colour 251, the
  // missing play's colour 255.
  auto count = [](int cell, int colour) {
    // Counts the pixels of one palette colour inside a cell, reading the 640-pixel-wide frame
    // directly. The results describe the last drawing, so a change of view has to be drawn again
    // before counting.
    int n = 0;
    const int left = kFourPlayLeft + cell * kFourPlayPitch;
    for (int y = kFourPlayTop; y < kFourPlayTop + kFourPlayHeight; ++y)
      for (int x = left; x < left + kFourPlayWidth; ++x) n += vm_dstptr[y * 640 + x] == colour;
    return n;
  };
  constexpr int kTurf = 131;
  for (int cell = 0; cell < 3; ++cell) {
    // The limits are far below a full cell, 120 * 30 = 3600 turf pixels and 20 for a caption, so
    // the test shows that something was drawn without fixing its exact shape.
    EXPECT_GT(count(cell, kTurf), 120 * 30) << cell;
    EXPECT_GT(count(cell, 251), 20) << cell << ": its caption";
  }
  EXPECT_GT(count(3, 255), 20) << "PLAY NOT FOUND";
  EXPECT_GT(count(3, kTurf), 120 * 30) << "an empty mini field";
  // The next page has no plays: the fields alone.
  click(kMain, 535);
  // Redrawn because the page change matters here: captions left from page 1 would still be counted
  // in the old frame.
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_EQ(count(0, 251), 0);
  EXPECT_EQ(count(0, 252), 0) << "no offence lines";
}

}  // namespace
