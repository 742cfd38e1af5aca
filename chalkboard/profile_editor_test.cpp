// The coaching profile editors: situations by bands and numbers, weights,
// play fields, the range and stop clock, the PAT editor, Copy Situation,
// the substitution percentages and the profile printout.
#include "profile_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "club_fixture.h"
#include "editor.h"
#include "editor_menu.h"
#include "editor_testutil.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "platform/headless.h"
#include "platform/printing.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/stock_library.h"
#include "plays/team_player.h"
#include "print_command.h"
#include "plan_windows.h"
#include "print_job.h"
#include "profile_views.h"
#include "software_cursor.h"

namespace {

using platform::printing::Records;

// Sets up the globals the profile editors work on and clears them away again, so that a test can
// drive the editors as a user would. A test opens a dialog or calls an editor function, sends it
// clicks, spins or scripted presses, then compares three places: the record being edited
// (EditRecord or PatRecord), the bytes stored in EditorProfile, and the control texts. The helpers
// cover plan slots, control texts, up-down steps and list boxes. Because the editors share
// globals, a test that changes one which SetUp does not reset has to put it back itself.
class ProfileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    // A fatal failure inside Open returns from Open alone, so SetUp has to look for it and stop
    // before building on a screen that is not there.
    if (HasFatalFailure()) return;
    InitCommonControls();
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    ReplaceStockMap("STOCK98.MAP");
    // The standard map is a precondition for the tests that place plays: with another map loaded,
    // placing is refused, as AReadOnlyProfileTakesNoPlay checks.
    ASSERT_TRUE(UsingStandardStockMap());
    EditorPlan = new GamePlanData();
    EditorProfile = new CoachingProfile();
    // The profile counts as loaded and as an offence profile (side 1). Tests of the defence set
    // side to 0 after this.
    EditorProfile->loaded = 1;
    EditorProfile->side = 1;
    EditorProfile->fileName = "TESTPRO";
    // The chosen bands, the selected field, the PAT flag and the window states are globals that
    // outlive a test, so they go back to their starting values here. Tests rely on it: many place
    // a play without selecting a field first and expect it in field 0.
    for (int16_t& b : BandChoice) b = 0;
    EditDirty = 0;
    SelectedPlayField = 0;
    PatEditorActive = false;
    FgRangeShown = 35;
    // The zone texts are built from the range, so they are rebuilt to agree with FgRangeShown;
    // otherwise a range set by an earlier test would still stand in the labels.
    BuildZoneTexts(35);
    EditorWindows = EditorWindowState();
    InstallProfileEditors();
    DisplayMode = 0;
    // Script lines left over from an earlier test would press buttons in the dialogs of this one.
    platform::headless::clearScript();
  }
  void TearDown() override {
    platform::headless::clearScript();
    // The windows go before the plan and the profile they display, so that no window is left over
    // data already deleted. googletest runs TearDown even after a fatal failure in SetUp; deleting
    // a pointer that is still null does nothing.
    DestroyProfileWindows();
    DestroyPlanWindows();
    delete EditorPlan;
    EditorPlan = nullptr;
    delete EditorProfile;
    EditorProfile = nullptr;
    delete EditorStockMap;
    EditorStockMap = nullptr;
    SetEditorDataFolder(nullptr);
    screen_.Close();
  }
  // A loaded offence plan with the stock play name in slot.
  void planWith(int slot, const char* name) {
    EditorPlan->New(1);
    EditorPlan->loaded = 1;
    StockRef ref;
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with an empty slot.
    ASSERT_EQ(CurrentStockMap().FindRef(name, &ref), 1) << name;
    PlanSlot record{};
    record.SetStock(ref);
    ASSERT_EQ(EditorPlan->SetSlot(&record, (int16_t)slot), 1);
  }
  static std::string text(HWND dialog, int id) {
    char buf[300] = {};
    GetDlgItemTextA(dialog, id, buf, sizeof buf);
    return buf;
  }
  // One step of an up-down as the control makes it: asked first, then
  // moved from where it stands after the answer, then told.
  static void spin(HWND dialog, int id, int delta) {
    HWND control = GetDlgItem(dialog, id);
    NMUPDOWN n{};
    n.hdr.hwndFrom = control;
    n.hdr.idFrom = (uintptr_t)id;
    n.hdr.code = UDN_DELTAPOS;
    n.iPos = (int)SendMessageA(control, UDM_GETPOS32, 0, 0);
    n.iDelta = delta;
    // The dialog answers the question through DWLP_MSGRESULT, so an old answer is cleared first. A
    // nonzero value afterwards means the step is refused, and the control then stays where it is
    // with no scroll message sent.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    SendMessageA(dialog, WM_NOTIFY, (WPARAM)id, (LPARAM)&n);
    if (GetWindowLongPtrA(dialog, DWLP_MSGRESULT)) return;
    // The position is read again because the handler may have moved the control itself while
    // answering. Using the iPos from before the question would then count from a stale place and
    // hide a step taken twice.
    const int pos = (int)SendMessageA(control, UDM_GETPOS32, 0, 0) + delta;
    SendMessageA(control, UDM_SETPOS32, 0, pos);
    // WM_VSCROLL carries the position in 16 bits, so it is cut to a short and then to a WORD; the
    // control handle in lParam tells the dialog which up-down moved.
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)pos), (LPARAM)control);
  }
  // Reads a list box line by line. LB_GETTEXT is not told the buffer's size, so the lines must
  // stay below 300 characters; an error count of -1 gives an empty result.
  static std::vector<std::string> listLines(HWND dialog, int id) {
    std::vector<std::string> out;
    const int n = (int)SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char buf[300] = {};
      SendDlgItemMessageA(dialog, id, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
      out.push_back(buf);
    }
    return out;
  }
  // Opened first in SetUp and closed last in TearDown, so the rest of the fixture lives within it.
  editortest::TempFolderScreen screen_;
};

// ---- weights and percentages ---------------------------------------------------------------

TEST(ProfileWeights, PercentagesRoundHalfUpAndMakeAHundred) {
  // The rule is (100 * weight + total div 2) div total, then a correction so that the three add up
  // to 100. For 0 10 1 the total is 11: (0 + 5) div 11 = 0, (1000 + 5) div 11 = 91 and (100 + 5)
  // div 11 = 9, which needs no correction. A total of 0 gives three zeros instead of a division by
  // zero.
  struct Case {
    uint16_t w[3];
    int pct[3];
  } cases[] = {
      {{1, 1, 1}, {34, 33, 33}},  // each (1 + 100) div 3, the missing 1 to the first
      {{3, 0, 4}, {43, 0, 57}},   // (3 + 300) div 7 and (3 + 400) div 7
      {{1, 0, 0}, {100, 0, 0}},
      {{2, 2, 3}, {28, 29, 43}},  // 29, 29, 43: the one too many comes off the first smallest
      {{0, 10, 1}, {0, 91, 9}},
      {{0, 0, 0}, {0, 0, 0}},  // only a damaged file holds one
  };
  for (const Case& c : cases) {
    int pct[3];
    WeightPercentages(c.w, pct);
    EXPECT_EQ(std::vector<int>(pct, pct + 3), std::vector<int>(c.pct, c.pct + 3)) << c.w[0] << c.w[1] << c.w[2];
  }
}

// A weight must lie in 0 to 10, and the three weights of a situation may not all be 0, since the
// percentages would then have no total to divide by. A refused change has to leave the edit
// record, the stored bytes and the modified flag as they were.
TEST_F(ProfileEditorTest, AWeightChangeThatWouldLeaveNoWeightIsRefused) {
  struct Case {
    const char* what;
    uint16_t before[3];
    int field, value;
    bool taken;
    uint16_t after[3];
  } cases[] = {
      {"lowering the only weight", {1, 0, 0}, 0, 0, false, {1, 0, 0}},
      {"lowering one of two", {1, 2, 0}, 1, 0, true, {1, 0, 0}},
      {"above ten", {10, 0, 0}, 0, 11, false, {10, 0, 0}},
      {"below zero", {0, 0, 1}, 0, -1, false, {0, 0, 1}},
      {"raising", {1, 0, 0}, 2, 4, true, {1, 0, 4}},
  };
  for (const Case& c : cases) {
    SelectSituationNumber(0);
    for (int i = 0; i < 3; ++i) EditRecord.choice[i].weight = c.before[i];
    // The starting weights go into the stored situation as well as the edit record, so both agree
    // before the change. The flag is cleared afterwards, so what it shows later comes from
    // ChangeWeight alone.
    EditorProfile->StoreSituation(EditRecord, 0);
    EditorProfile->modified = 0;
    EXPECT_EQ(ChangeWeight(c.field, c.value), c.taken) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(EditRecord.choice[i].weight, c.after[i]) << c.what;
      // A situation is six bytes, a play byte and a weight byte for each of its three choices, so
      // the weight of choice i is at 2 * i + 1. The mask is needed because the first weight byte
      // also carries the stop clock bit.
      EXPECT_EQ(EditorProfile->Situation(0)[2 * i + 1] & kWeightMask, c.after[i]) << c.what << ": stored at once";
    }
    EXPECT_EQ(EditorProfile->modified, c.taken ? 1 : 0) << c.what;
  }
}

// ---- bands, numbers and descriptions -------------------------------------------------------

TEST_F(ProfileEditorTest, LongYardsInsideTheFiveShowZoneOne) {
  OpenProfileDialog();
  ASSERT_NE(ProfileDialog, nullptr);
  SelectBand(kZoneGroup, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ProfileDialog, kFirstZoneRadio)));
  SelectBand(kYardsGroup, 2);
  EXPECT_EQ(BandChoice[kZoneGroup], 1);
  EXPECT_EQ(EditBands.fieldZone, 1);
  EXPECT_EQ(IsDlgButtonChecked(ProfileDialog, kFirstZoneRadio + 1), (UINT)BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ProfileDialog, kFirstZoneRadio))) << "\"<DEF 5\"";
  const std::vector<std::string> lines = listLines(ProfileDialog, kDescriptionList);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "6 to 10 yards to go");
  EXPECT_EQ(lines[4], "between the DEF 5 and 35");
  // The number shown is that of zone 1.
  SituationBands b;
  b.Set(0, 0, 2, 1, 0);
  // Numbers count from 0 inside and from 1 on screen, hence the added 1.
  EXPECT_EQ(text(ProfileDialog, kSituationEdit), std::to_string(b.number + 1));
}

TEST_F(ProfileEditorTest, SituationThirtySixIsTwoToFiveInsideTheFive) {
  OpenProfileDialog();
  // Yards band 0 takes the first 35 numbers, 5 zones times 7 spreads. Index 35, displayed as 36,
  // is therefore the first of yards band 1, with zone and spread back at 0.
  SelectSituationNumber(35);
  EXPECT_EQ(std::vector<int16_t>(BandChoice, BandChoice + 5), (std::vector<int16_t>{0, 0, 1, 0, 0}));
  const std::vector<std::string> lines = listLines(ProfileDialog, kDescriptionList);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "2 to 5 yards to go");
  EXPECT_EQ(lines[4], "inside the DEF 5");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ProfileDialog, kFirstZoneRadio)));
  // The greying works in both directions: with zone 0 chosen it is the long yards radio that
  // cannot be picked.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ProfileDialog, kFirstYardsRadio + 2)));
  EXPECT_EQ(text(ProfileDialog, kSituationEdit), "36");
  // The same situation by its radios.
  SelectSituationNumber(0);
  SelectBand(kYardsGroup, 1);
  EXPECT_EQ(EditBands.number, 35);
}

// Long yards are offered unless the zone is 0, and inside the five is offered as long as the yards
// band is 0 or 1. Yards 1 with zone 0 therefore offers zone 0 but no long yards, while yards 1
// with zone 2 offers both. Each rule guards the other group, so no single click can reach the
// missing pair.
TEST_F(ProfileEditorTest, TheEnablingRulesFollowYardsAndZone) {
  struct Case {
    int yards, zone;
    bool longYards, insideFive;
  } cases[] = {{0, 0, false, true}, {1, 0, false, true}, {1, 2, true, true}, {2, 1, true, false}, {3, 4, true, false}};
  for (const Case& c : cases) {
    const BandEnabling e = SituationEnabling(c.yards, c.zone);
    EXPECT_EQ(e.longYards, c.longYards) << c.yards << " " << c.zone;
    EXPECT_EQ(e.insideFive, c.insideFive) << c.yards << " " << c.zone;
  }
}

TEST_F(ProfileEditorTest, TheScreenLineAndStopClockInTheDescription) {
  // The last number, index 2519, has the highest band in all five groups, so the expected text
  // shows the final wording of each. No dialog is open here: the texts come from the globals
  // alone.
  SelectSituationNumber(kSituations - 1);
  SetStopClock(true);
  EXPECT_EQ(SituationDescriptionLine(),
            "Description:  STOP CLOCK; Less than :15 in half, fourth down and more than 10 yards to go; inside the "
            "OFF 5; behind by 8+ points.");
  // The list version is a separate layout: it pads the heading with more spaces and gives the flag
  // a line of its own, without the semicolon.
  EXPECT_EQ(SituationDescriptionLines()[0], "Description:      STOP CLOCK");
}

TEST_F(ProfileEditorTest, TheRangeGoesIntoTheZoneLabelsAndTexts) {
  OpenProfileDialog();
  EditorProfile->modified = 0;
  // The accepted range is 5 to 50, tried from just outside at both ends. A refused value must not
  // mark the profile as modified.
  EXPECT_FALSE(SetFgRange(4));
  EXPECT_FALSE(SetFgRange(51));
  EXPECT_EQ(EditorProfile->modified, 0);
  ASSERT_TRUE(SetFgRange(40));
  EXPECT_EQ(EditorProfile->fgRange, 40);
  EXPECT_EQ(EditorProfile->modified, 1);
  // The range is the border between zones 1 and 2, so one change has to reach two labels, two
  // description texts, the radios and the edit. At 40 zone 1 ends at DEF 40 and zone 2 starts
  // there.
  EXPECT_STREQ(ZoneOneLabel, "DEF 5-40");
  EXPECT_STREQ(ZoneTwoLabel, "DEF 40-OFF 35");
  EXPECT_STREQ(ZoneText(1), "between the DEF 5 and 40");
  EXPECT_STREQ(ZoneText(2), "between DEF 40 and OFF 35");
  EXPECT_EQ(text(ProfileDialog, kFirstZoneRadio + 1), "DEF 5-40");
  EXPECT_EQ(text(ProfileDialog, kFirstZoneRadio + 2), "DEF 40-OFF 35");
  EXPECT_EQ(text(ProfileDialog, kRangeEdit), "40");
}

// ---- play fields --------------------------------------------------------------------------

TEST_F(ProfileEditorTest, ASlotShowsItsLabelAndNameUntilThePlanLosesIt) {
  ASSERT_NO_FATAL_FAILURE(planWith(5, "ISTICK"));
  OpenProfileDialog();
  SelectSituationNumber(100);
  SelectPlayField(1);
  ASSERT_EQ(PlacePlayInProfileSlot(5, PlaySource::PlanSlot), 1);
  // A play taken from the plan is stored as kSlotChoice plus the slot number, not as a play of its
  // own. The field thus follows what the plan holds in slot 5, and specificPlays counts such a
  // reference.
  EXPECT_EQ(EditRecord.choice[1].play, kSlotChoice + 5);
  EXPECT_EQ(EditorProfile->Situation(100)[2], kSlotChoice + 5) << "stored at once";
  EXPECT_EQ(EditorProfile->specificPlays, 1);
  EXPECT_EQ(text(ProfileDialog, kFirstPlayField + 1), "2-2 - ISTICK");
  EXPECT_EQ(EditRecord.choice[1].weight, 0) << "the weight stays";
  // An empty slot places nothing.
  EXPECT_EQ(PlacePlayInProfileSlot(6, PlaySource::PlanSlot), 0);
  // Cleared elsewhere, the field turns into category 0.
  EditorPlan->ClearSlot(5);
  // The refresh is what notices that slot 5 is empty; clearing the slot does not touch the profile
  // itself. The reference then falls back to category 0, so the field does not go on naming a play
  // that has gone.
  RefreshSituationViews();
  EXPECT_EQ(EditRecord.choice[1].play, 0);
  EXPECT_EQ(text(ProfileDialog, kFirstPlayField + 1), CategoryName(0));
}

// The same number means different things by source and side: palette place 2 stores 7 for the
// offence but 5 for the defence, while type code 38 stores 7 for both. In the table -1 stands for
// a pick that must be refused, such as a palette place out of range or an empty slot.
TEST_F(ProfileEditorTest, EachViewSaysWhatItsIndexMeans) {
  struct Case {
    const char* what;
    uint8_t side;
    int index;
    PlaySource from;
    int stored;
  } cases[] = {
      {"offence palette 2", 1, 2, PlaySource::ScreenPalette, 7},
      {"defence palette 2", 0, 2, PlaySource::ScreenPalette, 5},
      {"defence palette 15", 0, 15, PlaySource::ScreenPalette, 21},
      {"offence palette 27 is outside", 1, 27, PlaySource::ScreenPalette, -1},
      {"the kick's code", 1, 256, PlaySource::PlayTypeCode, 16},
      {"any run's code", 0, 3328, PlaySource::PlayTypeCode, 23},
      {"offence long pass left", 1, 38, PlaySource::PlayTypeCode, 7},
      {"defence long pass", 0, 38, PlaySource::PlayTypeCode, 7},
      {"run left", 0, 4, PlaySource::PlayTypeCode, 2},
      {"special plays give categories", 1, 19, PlaySource::Category, 19},
      {"an empty slot", 1, 3, PlaySource::PlanSlot, -1},
  };
  for (const Case& c : cases) {
    EditorProfile->side = c.side;
    SelectSituationNumber(7);
    // Play 3 is stored beforehand, and no accepted case stores 3. A refused pick can then be told
    // from one that wrote something, since the byte must still be 3.
    EditRecord.choice[0].play = 3;
    EditorProfile->StoreSituation(EditRecord, 7);
    EXPECT_EQ(PlacePlayInProfileSlot(c.index, c.from), c.stored >= 0 ? 1 : 0) << c.what;
    EXPECT_EQ(EditorProfile->Situation(7)[0], c.stored >= 0 ? c.stored : 3) << c.what;
  }
}

// The plan windows name their picks with PlanPick, and PlaceInProfileSlot and PlaceInPatSlot
// translate them for the open editor. A play type is passed as its place in the window, so 2
// becomes category 23 and 3 becomes 16. The picks all land in field 0, each replacing the one
// before.
TEST_F(ProfileEditorTest, ThePlanWindowsHandTheirPicksToTheOpenEditor) {
  ASSERT_NO_FATAL_FAILURE(planWith(4, "ISTICK"));
  OpenProfileDialog();
  EXPECT_NE(PlanWindows.plays, nullptr) << "the plan's window beside the editor";
  SelectSituationNumber(20);
  struct Case {
    int index;
    PlanPick from;
    int stored;
  } cases[] = {{4, PlanPick::kSlot, kSlotChoice + 4},
               {19, PlanPick::kSpecialCategory, 19},
               {2, PlanPick::kPlayType, 23},  // the window's third edit: any run
               {3, PlanPick::kPlayType, 16}};
  for (const Case& c : cases) {
    PlaceInProfileSlot(c.index, c.from);
    EXPECT_EQ(EditorProfile->Situation(20)[0], c.stored) << c.index;
  }
  OpenPatDialog();
  PlaceInPatSlot(11, PlanPick::kPlayType);  // a long pass left
  // The PAT situations are numbered from 0 on their own, so this byte belongs to the first PAT
  // situation and not to regular situation 0.
  EXPECT_EQ(EditorProfile->PatSituation(0)[0], 7);
  // Hiding the plan windows hides the editor with them.
  HideProfileWindows();
  EXPECT_FALSE(IsWindowVisible(PatDialog));
  EXPECT_TRUE(EditorWindows.patEditor.hidden);
}

TEST_F(ProfileEditorTest, AReadOnlyProfileTakesNoPlay) {
  const auto refs = CurrentStockMap().refs;
  SetEditorDataFolder(nullptr);
  // The same refs are written out under another file name, so it is the map in use that differs
  // and not its contents. That alone makes the profile refuse plays.
  ASSERT_EQ(WriteStockMapFile("TEAM.MAP", refs, 1), 1);
  ReplaceStockMap("TEAM.MAP");
  ASSERT_FALSE(UsingStandardStockMap());
  const int oldQuery = QueryStockMapSetting;
  QueryStockMapSetting = 0;
  // The note box is a plain function pointer, so the lambda cannot capture and the counter has to
  // be static. A static keeps its value between runs of the test, hence the separate reset.
  static int notes;
  notes = 0;
  SetStockNoteBox([](const char*, const char*) { ++notes; });
  SelectSituationNumber(0);
  EXPECT_EQ(PlacePlayInProfileSlot(5, PlaySource::Category), 0);
  // The refusal has to tell the user once, and the stored byte stays at category 0.
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(EditorProfile->Situation(0)[0], 0);
  SetStockNoteBox(nullptr);
  // The setting and the note box are globals the fixture does not restore, so the test puts them
  // back.
  QueryStockMapSetting = oldQuery;
}

// ---- stop clock ---------------------------------------------------------------------------

TEST_F(ProfileEditorTest, AStopClockChangeIsStoredAtOnce) {
  OpenProfileDialog();
  SelectSituationNumber(12);
  EditorProfile->modified = 0;
  // Sends the dialog the message a click would cause. The handler is what counts here, so the
  // stored bit is checked before any other situation is selected.
  SendMessageA(ProfileDialog, WM_COMMAND, MAKEWPARAM(kStopClockYes, BN_CLICKED), 0);
  EXPECT_EQ(EditRecord.stopClock, 1);
  // The flag shares byte 1 with the weight of choice 0, which is why it is tested with its own bit
  // instead of comparing the whole byte.
  EXPECT_TRUE(EditorProfile->Situation(12)[1] & kStopClockBit) << "before another situation is shown";
  EXPECT_EQ(EditorProfile->modified, 1);
  // Opening the PAT editor keeps it.
  OpenPatDialog();
  EXPECT_TRUE(EditorProfile->Situation(12)[1] & kStopClockBit);
  EXPECT_EQ(ProfileDialog, nullptr) << "the PAT dialog destroys the profile editor";
  OpenProfileDialog();
  SelectSituationNumber(12);
  // The editor has been built anew, so the radio can be checked just because the flag was read
  // back from the stored situation.
  EXPECT_EQ(IsDlgButtonChecked(ProfileDialog, kStopClockYes), (UINT)BST_CHECKED);
  SendMessageA(ProfileDialog, WM_COMMAND, MAKEWPARAM(kStopClockNo, BN_CLICKED), 0);
  EXPECT_FALSE(EditorProfile->Situation(12)[1] & kStopClockBit);
}

// ---- the dialog's controls ------------------------------------------------------------------

TEST_F(ProfileEditorTest, TheDialogStepsNumbersWeightsAndUndo) {
  OpenProfileDialog();
  ASSERT_NE(ProfileDialog, nullptr);
  EXPECT_EQ(text(ProfileDialog, kSituationEdit), "1");
  EXPECT_EQ(text(ProfileDialog, kFirstWeightEdit), "1");
  EXPECT_EQ(text(ProfileDialog, kFirstPercentEdit), "100");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ProfileDialog, kUndoButton)));
  // Two steps from index 0 lead to index 2, which the edit shows as 3. The weight steps that
  // follow all belong to that situation.
  spin(ProfileDialog, kSituationSpin, 1);
  spin(ProfileDialog, kSituationSpin, 1);
  // The weights run 1 0 0, then 1 1 0, then 0 1 0. The next step would give 0 0 0 and is refused,
  // and three steps on field 2 end at 0 1 3. With a total of 4 the percentages are (100 + 2) div 4
  // = 25 and (300 + 2) div 4 = 75.
  spin(ProfileDialog, kFirstWeightSpin + 1, 1);
  spin(ProfileDialog, kFirstWeightSpin, -1);
  spin(ProfileDialog, kFirstWeightSpin + 1, -1);  // the last weight: refused
  for (int i = 0; i < 3; ++i) spin(ProfileDialog, kFirstWeightSpin + 2, 1);
  EXPECT_EQ(EditBands.number, 2);
  EXPECT_EQ(text(ProfileDialog, kSituationEdit), "3");
  // 1 1 0, then lowering field 1 to 0 leaves 0 1 0, then 0 1 3.
  EXPECT_EQ(EditRecord.choice[0].weight, 0);
  EXPECT_EQ(EditRecord.choice[1].weight, 1);
  EXPECT_EQ(EditRecord.choice[2].weight, 3);
  EXPECT_EQ(text(ProfileDialog, kFirstPercentEdit + 1), "25");
  EXPECT_EQ(text(ProfileDialog, kFirstPercentEdit + 2), "75");
  EXPECT_EQ(text(ProfileDialog, kFirstWeightEdit + 2), "3") << "one step a click";
  // The control and its edit must agree. If the dialog moved the up-down itself and also let the
  // step through, three clicks would not end at 3.
  EXPECT_EQ(SendDlgItemMessageA(ProfileDialog, kFirstWeightSpin + 2, UDM_GETPOS32, 0, 0), 3);
  EXPECT_EQ(text(ProfileDialog, kFirstWeightEdit + 1), "1");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ProfileDialog, kUndoButton)));
  // One press takes back all the weight steps made in this situation together, from 0 1 3 to 1 0
  // 0, and the stored bytes follow the edit record.
  SendMessageA(ProfileDialog, WM_COMMAND, MAKEWPARAM(kUndoButton, BN_CLICKED), 0);
  EXPECT_EQ(EditRecord.choice[0].weight, 1);
  EXPECT_EQ(EditRecord.choice[2].weight, 0);
  EXPECT_EQ(EditorProfile->Situation(2)[5] & kWeightMask, 0);
}

// Greying is worked out from MenuInputs alone, so no window is opened. 40028 needs a profile that
// names slots, and 40030, 40031 and 40032 need a loaded profile. An editor on show greys its own
// command, while a hidden one leaves it enabled and also enables 40050, which brings hidden
// windows back.
TEST_F(ProfileEditorTest, TheMenuOffersTheEditorsByWhatIsLoadedAndOpen) {
  struct Case {
    const char* what;
    bool loaded, slots, profileOpen, profileHidden, patOpen, patHidden;
    std::vector<UINT> greyed, enabled;
  } cases[] = {
      {"nothing loaded", false, false, false, false, false, false, {40028, 40030, 40031, 40032, 40050}, {}},
      {"a profile of categories", true, false, false, false, false, false, {40028, 40050}, {40030, 40031, 40032}},
      {"a profile naming slots", true, true, false, false, false, false, {40050}, {40028, 40030, 40031, 40032}},
      {"its editor shown", true, false, true, false, false, false, {40030, 40050}, {40031}},
      {"its editor hidden", true, false, true, true, false, false, {}, {40030, 40050}},
      {"the PAT editor shown", true, false, false, false, true, false, {40031, 40050}, {40030}},
      {"the PAT editor hidden", true, false, false, false, true, true, {}, {40031, 40050}},
  };
  for (const Case& c : cases) {
    MenuInputs in;
    in.profileLoaded = c.loaded;
    in.profileNamesSlots = c.slots;
    in.windows.profileEditor = {c.profileOpen, c.profileHidden};
    in.windows.patEditor = {c.patOpen, c.patHidden};
    const std::vector<MenuGrey> g = MenuGreying(in);
    auto greyed = [&](UINT id) {
      for (const MenuGrey& m : g)
        if (!m.byPosition && m.id == id) return m.greyed;
      // Without this failure an id absent from the result would count as enabled, and the checks
      // for enabled items would pass for a menu item that was not there.
      ADD_FAILURE() << id << " missing";
      return false;
    };
    for (UINT id : c.greyed) EXPECT_TRUE(greyed(id)) << c.what << " " << id;
    for (UINT id : c.enabled) EXPECT_FALSE(greyed(id)) << c.what << " " << id;
  }
}

// Control ids are used as first id plus index throughout the editors, so a gap in a template would
// make such a lookup give null. The lists hold the single ids, and the loops below add the runs,
// leaving out ids already listed and 1506, which is not asked for.
TEST_F(ProfileEditorTest, TheTemplatesHoldEveryControlTheEditorsUse) {
  struct Case {
    int dialog;
    std::vector<int> ids;
  } cases[] = {
      {kProfileDialogId, {1208, 1209, 1206, 1207, 1238, 1239, 1223, 1224, 1225, 1196, 1197, 1198, 1199, 1200, 1201,
                          1202, 1203, 1204, 1498, 1191, 1193}},
      {kPatDialogId, {1500, 1501, 1522, 1523, 1524, 1525, 1526, 1527, 1528, 1529, 1530, 1533, 1534, 1535, 1531, 1532}},
      {kCopyDialogId, {1174, 1175, 1576, 1, 2}},
      {kSubsDialogId, {1, 2}},
  };
  for (int id = 1210; id <= 1237; ++id)
    if (id < 1223 || id > 1225) cases[0].ids.push_back(id);
  for (int id = 1502; id <= 1521; ++id)
    if (id != 1506) cases[1].ids.push_back(id);
  for (int id = 1169; id <= 1195; ++id)
    if (id != 1174 && id != 1175) cases[2].ids.push_back(id);
  for (int id = 1240; id <= 1264; ++id) cases[3].ids.push_back(id);
  for (const Case& c : cases) {
    // The dialog procedure handles nothing, so what is tested is the template itself and not what
    // an editor adds when it starts.
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(c.dialog), hwndApp,
                                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(d, nullptr) << c.dialog;
    for (int id : c.ids) EXPECT_NE(GetDlgItem(d, id), nullptr) << c.dialog << " " << id;
    DestroyWindow(d);
  }
}

// ---- the PAT editor -------------------------------------------------------------------------

TEST_F(ProfileEditorTest, PatSituationsByBandsAndNumbers) {
  OpenPatDialog();
  ASSERT_NE(PatDialog, nullptr);
  EXPECT_TRUE(PatEditorActive);
  EXPECT_EQ(text(PatDialog, kPatNumberEdit), "1");
  // A new profile's extra points: the kick at weight 1 everywhere.
  for (int p = 0; p < kPatSituations; ++p) {
    SelectPatNumber(p);
    EXPECT_EQ(PatRecord.choice[0].play, kCatFieldGoal) << p;
    EXPECT_EQ(PatRecord.choice[0].weight, 1) << p;
    EXPECT_EQ(text(PatDialog, kFirstPatPlayField), CategoryName(kCatFieldGoal)) << p;
  }
  // PAT numbers are minutes band times 15 plus spread band, so 59 is 3 * 15 + 14, the last of both
  // groups.
  SelectPatNumber(59);
  EXPECT_EQ(PatBandsShown.minutesBand, 3);
  EXPECT_EQ(PatBandsShown.spreadBand, 14);
  EXPECT_EQ(text(PatDialog, kPatNumberEdit), "60");
  EXPECT_EQ(IsDlgButtonChecked(PatDialog, kFirstPatSpreadRadio + 14), (UINT)BST_CHECKED);
  EXPECT_EQ(PatDescriptionLines(),
            (std::vector<std::string>{"Description:", "Less than 1 min. in half,", "behind by 13+ points."}));
  EXPECT_EQ(PatDescriptionLine(), "Description:  Less than 1 min. in half, behind by 13+ points.");
  // The only weight cannot go to 0, and nothing is stored.
  EditorProfile->modified = 0;
  EXPECT_FALSE(ChangePatWeight(0, 0));
  EXPECT_EQ(PatRecord.choice[0].weight, 1);
  EXPECT_EQ(EditorProfile->modified, 0);
  // A play goes into the PAT situation, the regular one stays.
  SendMessageA(PatDialog, WM_COMMAND, MAKEWPARAM(kFirstPatMinutesRadio + 1, BN_CLICKED), 0);
  // A click on a minutes radio changes that band alone. The spread stays at 14, which gives 1 * 15
  // + 14 = 29.
  EXPECT_EQ(PatBandsShown.number, 15 + 14);
  // Field 2 owns bytes 4 and 5 of the record. With weights 1 0 2 its percentage is (200 + 1) div 3
  // = 67, the figure the edit has to show.
  SelectPlayField(2);
  ASSERT_EQ(PlacePlayInProfileSlot(kCatFakeFieldGoalPass, PlaySource::Category), 1);
  ASSERT_TRUE(ChangePatWeight(2, 2));
  EXPECT_EQ(EditorProfile->PatSituation(29)[4], kCatFakeFieldGoalPass);
  EXPECT_EQ(EditorProfile->PatSituation(29)[5], 2);
  // PlacePlayInProfileSlot serves both editors and PatEditorActive tells it which record to use,
  // so regular situation 0 must still hold category 0 in the same field.
  EXPECT_EQ(EditorProfile->Situation(0)[4], 0);
  EXPECT_EQ(text(PatDialog, kFirstPatPercentEdit + 2), "67");
  // The close box ends it; Undo is dropped with it.
  SendMessageA(PatDialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(PatDialog, nullptr);
  EXPECT_FALSE(PatEditorActive);
}

// ---- Copy Situation -------------------------------------------------------------------------

TEST(CopySituationCount, TheCrossProductLeavesOutTheFiveWithLongYards) {
  SituationBands source;
  source.Decode(0);
  struct Case {
    const char* what;
    void (*tick)(CopySelection&);
    int count;
  } cases[] = {
      {"every box",
       [](CopySelection& s) {
         for (auto* g : {s.minutes, s.zones}) std::fill(g, g + 5, 1);
         for (auto* g : {s.downs, s.yards}) std::fill(g, g + 4, 1);
         std::fill(s.spreads, s.spreads + 7, 1);
       },
       2520},
      {"6-10 and <DEF 5 only",
       [](CopySelection& s) {
         // The selection is emptied first, so nothing from the source's boxes remains. What is
         // ticked covers just the pair that does not exist, and the product is 0.
         s = CopySelection();
         s.minutes[0] = s.downs[0] = s.spreads[0] = 1;
         s.yards[2] = 1;
         s.zones[0] = 1;
       },
       0},
      {"the source alone", [](CopySelection&) {}, 1},
      {"all zones with short yards", [](CopySelection& s) { std::fill(s.zones, s.zones + 5, 1); }, 5},
      {"all zones with long yards",
       [](CopySelection& s) {
         // The short yards box of the source is unticked, leaving long yards by themselves. Zone 0
         // drops out and four of the five zones count.
         s.yards[0] = 0;
         s.yards[3] = 1;
         std::fill(s.zones, s.zones + 5, 1);
       },
       4},
  };
  for (const Case& c : cases) {
    CopySelection s = CopySelectionOf(source);
    c.tick(s);
    EXPECT_EQ(CopyTargetCount(s), c.count) << c.what;
  }
  PatBands pat;
  pat.Decode(0);
  CopySelection p = PatCopySelectionOf(pat);
  EXPECT_EQ(CopyTargetCount(p), 1);
  std::fill(p.patMinutes, p.patMinutes + 4, 1);
  std::fill(p.patSpreads, p.patSpreads + 15, 1);
  // The PAT groups have no forbidden pair, so the full product stands: 4 * 15 = 60.
  EXPECT_EQ(CopyTargetCount(p), 60);
}

TEST_F(ProfileEditorTest, CopyRefusesWhatCannotCopyAndKeepsTheSelectionOpen) {
  SituationBands source;
  // Index 40 is 35 + 5: yards band 1, zone 0 and spread 5. CopySelectionOf ticks the boxes of
  // those bands, and the cases change them from there.
  source.Decode(40);
  struct Case {
    const char* what;
    void (*tick)(CopySelection&);
    const char* message;
  } cases[] = {
      {"nothing covered",
       [](CopySelection& s) {
         std::fill(s.yards, s.yards + 4, 0);
         s.yards[2] = 1;
         std::fill(s.zones, s.zones + 5, 0);
         s.zones[0] = 1;
       },
       "Your selections will not copy anything"},
      {"the source's own boxes", [](CopySelection&) {}, "You have chosen the current situation only"},
      {"nothing to copy",
       [](CopySelection& s) {
         // Another down is ticked so that the selection reaches beyond the source. The refusal can
         // then come just from having neither plays nor clock chosen.
         s.downs[3] = 1;
         s.what[0] = s.what[1] = 0;
       },
       "You must select what to copy"},
  };
  for (const Case& c : cases) {
    CopySelection s = CopySelectionOf(source);
    c.tick(s);
    const CopyOutcome out = RunCopy(s, source.number);
    EXPECT_STREQ(out.message, c.message) << c.what;
    // A message and a closed dialog exclude each other: the user keeps the ticked boxes and can
    // correct them. The profile must not be marked modified either.
    EXPECT_FALSE(out.closes) << c.what;
    EXPECT_EQ(EditorProfile->modified, 0) << c.what;
  }
}

// The first entry of what stands for the plays and the second for the clock. With the plays off a
// copy may change one bit in each target, so the plays of a target have to survive; with both on
// the source's whole record is taken over.
TEST_F(ProfileEditorTest, ClockAloneSetsTheFlagAndKeepsThePlays) {
  SituationBands source;
  source.Decode(0);
  ProfileEdit e{};
  e.choice[0] = {kCatPunt, 2};
  e.choice[1] = {kCatRunLeft, 1};
  e.stopClock = 1;
  EditorProfile->StoreSituation(e, 0);
  // A play that differs from the source is put into one target by hand. It would be lost if the
  // clock copy wrote more than the flag.
  EditorProfile->Situation(9)[0] = kCatShortLeft;
  CopySelection all = CopySelectionOf(source);
  for (auto* g : {all.minutes, all.zones}) std::fill(g, g + 5, 1);
  for (auto* g : {all.downs, all.yards}) std::fill(g, g + 4, 1);
  std::fill(all.spreads, all.spreads + 7, 1);
  all.what[0] = 0;
  static int steps;
  steps = 0;
  CopyOutcome out = RunCopy(all, 0);
  EXPECT_EQ(out.message, nullptr);
  EXPECT_TRUE(out.closes);
  // All 2520 situations are covered, and the source is not counted as copied: 2520 - 1 = 2519.
  EXPECT_EQ(out.copied, 2519);
  EXPECT_FALSE(Mouse.busy) << "the normal cursor is back";
  for (int n = 1; n < kSituations; ++n) ASSERT_TRUE(EditorProfile->Situation(n)[1] & kStopClockBit) << n;
  EXPECT_EQ(EditorProfile->Situation(9)[0], kCatShortLeft) << "its plays stay";
  // Clearing the flag the same way.
  EditorProfile->Situation(0)[1] &= (uint8_t)~kStopClockBit;
  RunCopy(all, 0);
  EXPECT_FALSE(EditorProfile->Situation(2519)[1] & kStopClockBit);
  // Plays and clock: the source's six bytes everywhere, one step a situation.
  all.what[0] = 1;
  SetProfileCopyStep([] { ++steps; });
  // Called directly instead of through RunCopy, so that the test's own step callback is the one in
  // place. The callback has to run once for each situation copied, and it is removed again because
  // it is a global.
  const int copied = EditorProfile->CopySituation(0, all.minutes, all.downs, all.yards, all.zones, all.spreads, all.what);
  SetProfileCopyStep(nullptr);
  EXPECT_EQ(copied, 2519);
  EXPECT_EQ(steps, 2519);
  EXPECT_EQ(EditorProfile->Situation(2519)[0], kCatPunt);
  // Byte 3 is the weight of choice 1, so this checks that the copy went past the first play of the
  // record.
  EXPECT_EQ(EditorProfile->Situation(2519)[3], 1);
}

TEST_F(ProfileEditorTest, APatCopyWithEveryBoxChangesFiftyNine) {
  PatBands source;
  source.Decode(7);
  ProfileEdit e{};
  e.choice[0] = {kCatFakeFieldGoalRun, 3};
  // Storing uses one numbering for both kinds: PAT situation p is kSituations + p. RunCopy and
  // PatSituation take the PAT number by itself, here 7.
  EditorProfile->StoreSituation(e, kSituations + 7);
  CopySelection s = PatCopySelectionOf(source);
  EXPECT_STREQ(RunCopy(s, 7).message, "You have chosen the current situation only");
  std::fill(s.patMinutes, s.patMinutes + 4, 1);
  std::fill(s.patSpreads, s.patSpreads + 15, 1);
  const CopyOutcome out = RunCopy(s, 7);
  EXPECT_EQ(out.message, nullptr);
  EXPECT_EQ(out.copied, 59);
  for (int p = 0; p < kPatSituations; ++p) EXPECT_EQ(EditorProfile->PatSituation(p)[0], kCatFakeFieldGoalRun) << p;
}

// Copies through the real dialog. The source is index 3, which is spread band 3 with the other
// bands at 0, so ticking the remaining minutes boxes gives five situations that differ in minutes
// alone.
TEST_F(ProfileEditorTest, TheCopyDialogStoresThePendingEditAndCopies) {
  OpenProfileDialog();
  SelectSituationNumber(3);
  SelectPlayField(0);
  PlacePlayInProfileSlot(kCatRunClock, PlaySource::Category);
  // Tick every minutes box, then OK: five situations (the source's four
  // others), one message-free close.
  for (const char* l : {"+0 await 123", "+10 press 123 1170", "+10 press 123 1171", "+10 press 123 1172",
                        "+10 press 123 1173", "+10 press 123 1"})
    platform::headless::addScriptLine(l);
  // The script is queued before the click, because the Copy dialog runs inside this call and the
  // checks follow as soon as it returns.
  SendMessageA(ProfileDialog, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED), 0);
  SituationBands b;
  for (int m = 0; m < 5; ++m) {
    b.Set(m, 0, 0, 0, 3);
    EXPECT_EQ(EditorProfile->Situation(b.number)[0], kCatRunClock) << m;
  }
  // A down that was not ticked must keep category 0; without this check a copy that ignored the
  // boxes would pass as well.
  b.Set(0, 1, 0, 0, 3);
  EXPECT_EQ(EditorProfile->Situation(b.number)[0], 0) << "another down";
}

TEST_F(ProfileEditorTest, TheCopyDialogRefusesTheSourceAloneAndStaysOpen) {
  OpenProfileDialog();
  SelectSituationNumber(0);
  EditorProfile->modified = 0;
  // OK on the source's own boxes is refused and the selection stays up;
  // another box, then Cancel, copies nothing.
  for (const char* l : {"answer dialog 114 = 1111", "+0 await 123", "+10 press 123 1", "+50 press 123 1181",
                        "+10 press 123 2"})
    platform::headless::addScriptLine(l);
  SendMessageA(ProfileDialog, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED), 0);
  EXPECT_EQ(EditorProfile->modified, 0);
}

// ---- substitution percentages ---------------------------------------------------------------

TEST(SubPercentages, OutNeverStaysAboveIn) {
  struct Case {
    const char* what;
    int pair;
    bool in;
    int delta;
    SubPair before, after;
    bool taken;
  } cases[] = {
      {"receivers' out past their in raises the in", 3, false, 5, {85, 85}, {90, 90}, true},
      {"kickers' in below their out lowers the out", 7, true, -10, {70, 75}, {65, 65}, true},
      {"within the pair nothing moves", 0, true, 5, {70, 85}, {70, 90}, true},
      {"past 100", 1, true, 1, {70, 100}, {70, 100}, false},
      {"below 0", 1, false, -1, {0, 10}, {0, 10}, false},
  };
  for (const Case& c : cases) {
    // The working pairs are a global shared with the dialog, so all are reset before the one under
    // test is set.
    for (SubPair& p : SubPairsWork) p = SubPair();
    SubPairsWork[c.pair] = c.before;
    EXPECT_EQ(StepSubPercentage(c.pair, c.in, c.delta), c.taken) << c.what;
    EXPECT_EQ(SubPairsWork[c.pair].outPercent, c.after.outPercent) << c.what;
    EXPECT_EQ(SubPairsWork[c.pair].inPercent, c.after.inPercent) << c.what;
  }
  EXPECT_EQ(SubPairOfRow(3, true), 3);
  // The rows do not follow the pairs straight through. The offence's row 4 is pair 7, because the
  // defence's rows begin at pair 4, and a row the defence does not have gives -1.
  EXPECT_EQ(SubPairOfRow(4, true), 7);
  EXPECT_EQ(SubPairOfRow(0, false), 4);
  EXPECT_EQ(SubPairOfRow(3, false), -1);
}

// What the dialog looked like once it was set up. It is kept in a global because the window is
// gone by the time DialogBoxParamA returns.
struct SubsLook {
  std::string title, labels[3];
  bool rowFourShown = true, rowFiveShown = true;
} subsLook;

INT_PTR SubsProbe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The real procedure runs first, so at WM_INITDIALOG the title and labels are in place and
  // unused rows are already hidden when they are read below. Its result is passed on unchanged,
  // which keeps the dialog's behaviour the same as without the probe.
  const INT_PTR r = SubsDialogProc(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) {
    char buf[100] = {};
    GetWindowTextA(dialog, buf, sizeof buf);
    subsLook.title = buf;
    for (int i = 0; i < 3; ++i) {
      GetDlgItemTextA(dialog, 1260 + i, buf, sizeof buf);
      subsLook.labels[i] = buf;
    }
    subsLook.rowFourShown = IsWindowVisible(GetDlgItem(dialog, 1246)) && IsWindowVisible(GetDlgItem(dialog, 1263));
    subsLook.rowFiveShown = IsWindowVisible(GetDlgItem(dialog, 1258)) && IsWindowVisible(GetDlgItem(dialog, 1264));
  }
  return r;
}

TEST_F(ProfileEditorTest, TheSubstitutionDialogEditsACopyAndWritesItOnOk) {
  EditorProfile->subPairs[3] = {85, 85};
  EditorProfile->modified = 0;
  // Receivers' out up five, Cancel: nothing changes.
  for (const char* l : {"+0 await 125", "+10 spin 125 1247 +5", "+10 press 125 2"})
    platform::headless::addScriptLine(l);
  // Opened with SubsProbe in place of the editor's own call, to catch the title and the rows. The
  // changed value lives in the working copy, so Cancel leaves the profile's pair at 85.
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSubsDialogId), hwndApp, SubsProbe, 0);
  EXPECT_EQ(EditorProfile->subPairs[3].outPercent, 85);
  EXPECT_EQ(EditorProfile->modified, 0);
  EXPECT_EQ(subsLook.title, "Offensive Substitution Percentages");
  EXPECT_TRUE(subsLook.rowFourShown && subsLook.rowFiveShown);
  // The same with OK writes both values back; kickers' in below its out.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 125", "+10 spin 125 1247 +5", "+10 spin 125 1259 -20", "+10 press 125 1"})
    platform::headless::addScriptLine(l);
  // Out 85 + 5 = 90 pulls in up to 90 in pair 3. In pair 7 the in falls by 20 to 65, which pulls
  // its out down to 65. OK writes the pairs back and marks the profile as modified.
  EXPECT_EQ(RunSubsDialog(), 1);
  EXPECT_EQ(EditorProfile->subPairs[3].outPercent, 90);
  EXPECT_EQ(EditorProfile->subPairs[3].inPercent, 90);
  EXPECT_EQ(EditorProfile->subPairs[7].inPercent, 65);
  EXPECT_EQ(EditorProfile->subPairs[7].outPercent, 65);
  EXPECT_EQ(EditorProfile->modified, 1);
}

TEST_F(ProfileEditorTest, ADefenceProfileShowsThreeRowsAndStepsItsPairs) {
  EditorProfile->side = 0;
  // Row 1's in spin steps pair 4 (defensive linemen).
  for (const char* l : {"+0 await 125", "+10 spin 125 1251 +2", "+10 press 125 1"})
    platform::headless::addScriptLine(l);
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSubsDialogId), hwndApp, SubsProbe, 0);
  EXPECT_EQ(subsLook.title, "Defensive Substitution Percentages");
  EXPECT_EQ(subsLook.labels[0], "Def. Linemen");
  EXPECT_EQ(subsLook.labels[1], "Linebackers");
  EXPECT_EQ(subsLook.labels[2], "Def. Backs");
  EXPECT_FALSE(subsLook.rowFourShown);
  EXPECT_FALSE(subsLook.rowFiveShown);
  // The in of pair 4 goes from 85 to 87. Pair 0 must stay at 85, as it would be the one stepped if
  // the row number were used as the pair number without regard to the side.
  EXPECT_EQ(EditorProfile->subPairs[4].inPercent, 87);
  EXPECT_EQ(EditorProfile->subPairs[0].inPercent, 85);
}

// ---- the printout ---------------------------------------------------------------------------

ProfileFilter everything() { return ProfileFilter(); }

// Checks the layout as a list of lines. Kind 0 is the heading of the regular table, 1 the PAT
// heading, 2 a regular row and 3 a PAT row. A page holds 76 lines, a heading and 75 more, so 2520
// rows fill 33 pages and put 45 on the next. A PAT heading and 29 PAT rows complete that page, and
// the other 31 go on the last one.
TEST(ProfilePrintLayoutTest, EverySituationWithPatLogic) {
  const std::vector<PrintedLine> lines = ProfilePrintLayout(1, true, everything());
  int regular = 0, pat = 0, patHeadingsInside = 0, lastPage = 0;
  std::vector<int> perPage(60, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    const PrintedLine& l = lines[i];
    ++perPage[l.page];
    regular += l.kind == 2;
    pat += l.kind == 3;
    // A line is at the top when the line before it has another page number. A PAT heading found
    // elsewhere is the one where the PAT rows begin partway down a page.
    const bool top = i == 0 || lines[i - 1].page != l.page;
    if (top) { EXPECT_TRUE(l.kind == 0 || l.kind == 1) << "page " << l.page << " starts with its heading"; }
    if (l.kind == 1 && !top) ++patHeadingsInside;
    if (top && l.kind == 1) { EXPECT_EQ(lines[i + 1].kind, 3); }
    lastPage = l.page;
  }
  EXPECT_EQ(regular, 2520);
  EXPECT_EQ(pat, 60);
  EXPECT_EQ(patHeadingsInside, 1);
  EXPECT_EQ(lines.front().page, 2) << "after the title page";
  // Pages start at 2 because of the title page. The last page is left out, since it holds just
  // what remains.
  for (int p = 2; p < lastPage; ++p) EXPECT_EQ(perPage[p], 76) << p;
}

TEST(ProfilePrintLayoutTest, APatRowAtAPagesTopHasOnlyThePageHeading) {
  // 75 regular rows fill page 1 with its heading.
  ProfileFilter f;
  // The filter leaves 5 minutes, 3 downs, 1 yards band, 5 zones and 1 spread, so 5 * 3 * 5 = 75
  // rows. With the heading that is exactly 76 lines.
  std::fill(f.downs + 3, f.downs + 4, 0);
  f.yards[1] = f.yards[2] = f.yards[3] = 0;
  std::fill(f.spreads + 1, f.spreads + 7, 0);
  const std::vector<PrintedLine> lines = ProfilePrintLayout(1, false, f);
  // The second page holds one heading and the 60 PAT rows. A PAT heading for the new table and
  // another for the new page would make 62.
  ASSERT_EQ(lines.size(), 76u + 61u);
  EXPECT_EQ(lines[75].page, 1);
  EXPECT_EQ(lines[76].page, 2);
  EXPECT_EQ(lines[76].kind, 1);
  EXPECT_EQ(lines[77].kind, 3);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const PrintedLine& l) { return l.kind == 1; }), 1);
  // No PAT logic and no row: nothing but the title page.
  ProfileFilter none;
  std::fill(none.minutes, none.minutes + 5, 0);
  EXPECT_TRUE(ProfilePrintLayout(0, true, none).empty());
}

TEST_F(ProfileEditorTest, RowTextsNameCategoriesSlotsAndTheRange) {
  ASSERT_NO_FATAL_FAILURE(planWith(2, "ISTICK"));
  // The row must take the range from the profile it prints. The editor's own zone texts still
  // stand at 35 here, so a text with 35 in zone 1 would mean the wrong source was used.
  EditorProfile->fgRange = 42;
  ProfileEdit e{};
  e.choice[0] = {kSlotChoice + 5, 1};  // an empty slot
  e.choice[1] = {kSlotChoice + 2, 2};
  e.choice[2] = {kCatPunt, 0};
  e.stopClock = 1;
  SituationBands b;
  b.Set(1, 2, 1, 1, 3);
  EditorProfile->StoreSituation(e, b.number);
  std::vector<std::string> row = ProfileRowTexts(*EditorProfile, b.number, false);
  // Seven columns for the number, the five bands and the clock, then four for each choice: name,
  // type, weight and percentage. That is 7 + 3 * 4 = 19, and choice i starts at 7 + 4 * i.
  ASSERT_EQ(row.size(), 19u);
  EXPECT_EQ(row[0], std::to_string(b.number + 1));
  EXPECT_EQ(row[1], ">2-5");
  EXPECT_EQ(row[2], "3");
  EXPECT_EQ(row[3], "2-5");
  EXPECT_EQ(row[4], "DEF 5-42");
  EXPECT_EQ(row[5], "Tied");
  EXPECT_EQ(row[6], "Yes ");
  // An empty slot prints dashes for name and type but keeps its weight and percentage. With
  // weights 1 2 0 the shares are 33, 67 and 0.
  EXPECT_EQ(row[7], "--------");
  EXPECT_EQ(row[8], "-----");
  EXPECT_EQ(row[9], "1  ");
  EXPECT_EQ(row[10], "33% ");
  EXPECT_EQ(row[11], "ISTICK  ");
  PlanSlot dive;
  ASSERT_TRUE(EditorPlan->GetSlot(&dive, 2));
  EXPECT_EQ(row[12], kOffenceCategoryNames[CategoryOfPlayType(dive.displayBits())]);
  EXPECT_EQ(row[14], "67% ");
  // A category has no play name, so dashes stand in the name column and the category goes in the
  // type column. This is the reverse of what a missing name means for an empty slot, where both
  // are dashes.
  EXPECT_EQ(row[15], "--------");
  EXPECT_EQ(row[16], "Punt ");
  EXPECT_EQ(row[18], "0%  ");
  b.Set(0, 0, 0, 2, 0);
  EXPECT_EQ(ProfileRowTexts(*EditorProfile, b.number, false)[4], "DEF 42-OFF 35");
  // A row whose weights add up to 0 prints 0 % for each.
  EditorProfile->Situation(0)[1] = 0;
  row = ProfileRowTexts(*EditorProfile, 0, false);
  EXPECT_EQ(row[10], "0%  ");
  EXPECT_EQ(row[6], "No  ");
  // A PAT row: its bands' ranges.
  row = ProfileRowTexts(*EditorProfile, 59, true);
  // A PAT row has three columns before its choices, so 3 + 3 * 4 = 15, and the type of the first
  // choice is at index 4.
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[0], "60");
  EXPECT_EQ(row[1], "0-1");
  EXPECT_EQ(row[2], "Behind by 13+");
  EXPECT_EQ(row[4], "FGPAT");
}

TEST_F(ProfileEditorTest, AUserSpecificPlayNamesItsTypeByItsTypeBits) {
  EditorPlan->New(1);
  EditorPlan->loaded = 1;
  PlanSlot custom{};
  // The name prints without its extension, and the type column must still name the pass instead of
  // just saying that the play is the user's own.
  custom.SetCustom(0x26 | 1, 0, 254, "MYPASS.PLY");  // a long pass left, shown as user-specific
  ASSERT_EQ(EditorPlan->SetSlot(&custom, 9), 1);
  ProfileEdit e{};
  e.choice[0] = {kSlotChoice + 9, 1};
  EditorProfile->StoreSituation(e, 0);
  const std::vector<std::string> row = ProfileRowTexts(*EditorProfile, 0, false);
  EXPECT_EQ(row[7], "MYPASS  ");
  EXPECT_EQ(row[8], "PsLLt");
}

// Adds what printing needs to the editor fixture: a roster, a print job and a recorder that keeps
// the printed texts by page. The base SetUp runs first and its TearDown last, so the profile
// exists for as long as the print job does.
class ProfilePrintTest : public ProfileEditorTest {
 protected:
  void SetUp() override {
    ProfileEditorTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directory("printout");
    editortest::fillRoster(roster_);
    roster_.city = "Ridgeback City";
    roster_.nickname = "Hounds";
    roster_.abbreviation = "RBC";
    roster_.coach = "A. Coach";
    roster_.leagueName = "ROSTA97";
    roster_.divisionName = "North";
    // CurrentRoster points at a member of the fixture, so TearDown has to null it before the
    // fixture object goes. The conference is left unfilled, and the title page test expects no
    // line for it.
    CurrentRoster = &roster_;
    ActivePlay = nullptr;
    EditorPrintJob = new PrintJob();
    ProfilePrintout = PrintProfile;
    PrintFilter = ProfileFilter();
    // Old records are dropped before recording starts, so a test can count on its own printout
    // being the one that Records holds.
    platform::printing::ClearRecords();
    platform::printing::Recording(true);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
  }
  void TearDown() override {
    platform::printing::Recording(false);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    delete EditorPrintJob;
    EditorPrintJob = nullptr;
    CurrentRoster = nullptr;
    ProfileEditorTest::TearDown();
  }
  // Returns the texts of one page of the latest record, with the title page as page 0. There must
  // be a record, so a test checks the size of Records first.
  std::vector<std::string> pageTexts(int page) {
    std::vector<std::string> out;
    for (const auto& t : Records().back().texts)
      if (t.page == page) out.push_back(t.text);
    return out;
  }
  EditorRoster roster_;
};

TEST_F(ProfilePrintTest, ADefenceProfilePrintsItsTitlePageAndTables) {
  EditorProfile->side = 0;
  EditorProfile->fgRange = 42;
  // Two dialogs come up in turn, 128 and then 147, and OK is pressed in each. The second wait
  // keeps its press from being sent before that dialog exists.
  for (const char* l : {"+0 await 128", "+10 press 128 1", "+0 await 147", "+10 press 147 1"})
    platform::headless::addScriptLine(l);
  PrintCommand();
  EXPECT_EQ(EditorPrintJob->whatToPrint, kPrintProfile);
  ASSERT_EQ(Records().size(), 1u);
  const auto& r = Records().back();
  EXPECT_TRUE(r.finished);
  const std::vector<std::string> title = pageTexts(0);
  // Compares whole strings, so a label inside a longer text does not count as found.
  auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_TRUE(has(title, "TESTPRO"));
  EXPECT_TRUE(has(title, "Hounds"));
  EXPECT_FALSE(has(title, "Conference: ")) << "the team has no conference";
  EXPECT_TRUE(has(title, "Field Goal Range: 42 yard line"));
  EXPECT_TRUE(has(title, "Def. Linemen") && has(title, "Linebackers") && has(title, "Def. Backs"));
  EXPECT_FALSE(has(title, "Quarterbacks"));
  // One out percentage for each of the three defence pairs.
  EXPECT_EQ(std::count(title.begin(), title.end(), "70%"), 3);
  // The tables: 2520 + 60 rows with their headings, every page's footer.
  const int pages = 36;
  // 2580 rows at 76 lines a page round up to 34 pages. The headings take up lines too and push the
  // tables to 35 pages, and the title page makes it 36.
  EXPECT_EQ(PrintFilter.count.pages, 34) << "the dialog's count leaves out the title page and the headings";
  EXPECT_EQ(r.pageEnds, 1 + 35) << "the title page and the table pages";
  const std::vector<std::string> first = pageTexts(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], "SIT#");
  EXPECT_TRUE(has(first, "DEF 5-42"));
  // The recorder counts pages from 0 and the footer from 1, so page 1 here carries the footer of
  // page 2.
  EXPECT_TRUE(has(first, "TESTPRO    Page 2 of " + std::to_string(pages)));
  EXPECT_TRUE(has(pageTexts(35), "PAT#"));
  EXPECT_TRUE(has(pageTexts(35), "TESTPRO    Page 36 of 36"));
  EXPECT_TRUE(has(pageTexts(35), "Behind by 13+"));
  int patHeadings = 0;
  for (const auto& t : r.texts) patHeadings += t.text == "PAT#";
  EXPECT_EQ(patHeadings, 2) << "before the first PAT row and at the top of the next page";
  // The document kept for a reviewer.
  ASSERT_FALSE(r.file.empty());
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  std::filesystem::copy_file(r.file, std::string(RIDGEBACK_ARTEFACT_DIR) + "/print_profile_defence.pdf",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace


namespace {

// ---- Generalize and the menu's commands -------------------------------------------------------

int generalizeSaves;
// Stands in for the save dialog in the case where the user does save: it counts the call and
// clears the modified flag, as a finished save would.
void savingProfile() {
  ++generalizeSaves;
  EditorProfile->modified = 0;
}

TEST_F(ProfileEditorTest, GeneralizeAsksAboutAChangedProfileFirst) {
  ASSERT_NO_FATAL_FAILURE(planWith(2, "ISTICK"));
  PlanSlot record;
  ASSERT_TRUE(EditorPlan->GetSlot(&record, 2));
  // The category that slot 2's play should turn into, worked out from the play's own type bits, so
  // the expectation follows the stock play.
  const uint8_t general = CategoryOfPlayType(record.displayBits());
  void (*const savedSaver)() = SaveProfileDialog;
  struct Case {
    const char* what;
    uint8_t modified;
    const char* answer;  // the choice dialog's button, or null when nothing is asked
    void (*saver)();
    bool generalised;
    int saves;
  } cases[] = {
      {"an unchanged profile goes straight on", 0, nullptr, nullptr, true, 0},
      {"Cancel", 1, "1132", nullptr, false, 0},
      {"Generalize", 1, "1111", nullptr, true, 0},
      {"Save... that saves", 1, "1112", savingProfile, true, 1},
      {"Save... without a save", 1, "1112", nullptr, false, 0},
  };
  for (const Case& c : cases) {
    platform::headless::clearScript();
    if (c.answer) platform::headless::addScriptLine(std::string("answer dialog 114 = ") + c.answer);
    ProfileEdit e{};
    e.choice[0] = {(uint16_t)(kSlotChoice + 2), 1};
    EditorProfile->StoreSituation(e, 0);
    // Set after StoreSituation, so that storing the test's record cannot decide whether the
    // command sees a changed profile.
    EditorProfile->modified = c.modified;
    SaveProfileDialog = c.saver;
    generalizeSaves = 0;
    EditorCommand(40028);
    // Generalizing replaces the slot reference with its category and brings the count of specific
    // plays to 0. When the user cancels, or picks Save and nothing is saved, the reference and the
    // count must both remain.
    EXPECT_EQ(EditorProfile->Situation(0)[0], c.generalised ? general : kSlotChoice + 2) << c.what;
    EXPECT_EQ(EditorProfile->specificPlays, c.generalised ? 0 : 1) << c.what;
    EXPECT_EQ(generalizeSaves, c.saves) << c.what;
  }
  // The save hook is a global the fixture does not touch, so the earlier one is put back for other
  // tests.
  SaveProfileDialog = savedSaver;
}

TEST_F(ProfileEditorTest, TheMenuOpensHidesAndShowsTheEditorWindows) {
  EditorCommand(40030);
  ASSERT_NE(ProfileDialog, nullptr);
  // The mode says which editor has the field's attention: 3 for the profile editor, 4 for the PAT
  // editor and 0 when neither is on show.
  EXPECT_EQ(editorMode, 3);
  EXPECT_TRUE(IsWindowVisible(ProfileDialog));
  EXPECT_TRUE(EditorWindows.profileEditor.exists && !EditorWindows.profileEditor.hidden);
  // Its close box only hides it; the field takes the mouse again.
  SendMessageA(ProfileDialog, WM_CLOSE, 0, 0);
  EXPECT_NE(ProfileDialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(ProfileDialog));
  EXPECT_TRUE(EditorWindows.profileEditor.hidden);
  EXPECT_EQ(editorMode, 0);
  // Brings the same hidden window back and restores its mode; it does not build a new one.
  EditorCommand(40050);
  EXPECT_TRUE(IsWindowVisible(ProfileDialog));
  EXPECT_EQ(editorMode, 3);
  // The PAT editor takes its place; its close box ends it.
  EditorCommand(40031);
  // The two editors exclude each other, so opening one destroys the other and the window state has
  // to record both changes.
  EXPECT_EQ(ProfileDialog, nullptr);
  ASSERT_NE(PatDialog, nullptr);
  EXPECT_EQ(editorMode, 4);
  EXPECT_TRUE(EditorWindows.patEditor.exists);
  EXPECT_FALSE(EditorWindows.profileEditor.exists);
  SendMessageA(PatDialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(PatDialog, nullptr);
  EXPECT_FALSE(EditorWindows.patEditor.exists);
  EXPECT_EQ(editorMode, 0);
  // The substitution percentages from the menu; Cancel.
  for (const char* l : {"+0 await 125", "+10 press 125 2"}) platform::headless::addScriptLine(l);
  EditorCommand(40032);
  EXPECT_EQ(EditorProfile->modified, 0);
  // SetUp does not reset the mode, so it is left at 0 here.
  editorMode = 0;
}

}  // namespace
