// The team hub on the shipped leagues in a working folder of the test's own:
// its panel and record lines, the plan and profile slots with "In Profile",
// the save question, the team list, the trip to the play editor and the way
// back from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "io/blockfile.h"
#include "vosk/host/ini.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/league_screens.h"
#include "league/team_data.h"
#include "ui/voz.h"
#include "team/team_hub.h"
#include "team/team_screens.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Every test starts from the same ground: the quick start league loaded, all its teams human-run
// without a password, team 1 current and the whole of it saved. Tests change the working slots or
// the league in memory, and go to reread() when they need to know what reached the file.
class Hub : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    // The hub disables all the gadgets of 827 for a computer team, so the slot and save tests need
    // human control. The test that wants a computer team sets its control back to 0 itself.
    for (Team* t : teams()) {
      t->SetControl(1);
      t->SetPassword("");
    }
    CurrentTeam = CurrentLeague->GetTeam(1);
    // The file must hold this state before a test begins; what reread() finds different later was
    // then stored by the hub.
    CurrentLeague->Save();
  }
  // Runs after tests that have already left or closed the hub too, so CloseTeamHub has to bear
  // being called twice. The hub's objects go before the base class takes down the module they were
  // opened in.
  void TearDown() override {
    CloseTeamHub();
    delete saved_;
    saved_ = nullptr;
    Concourse::TearDown();
  }
  // A failed ASSERT in a helper returns from the helper only; the test that called it runs on.
  void open() {
    TeamHubScreen();
    ASSERT_EQ(head(), kTeamHub);
  }
  // Calls the requester's handler directly, without looking at whether the gadget is enabled or
  // the requester is shown. Tests of those states ask enabled() and shown() instead.
  void press(int number, int gadget) {
    CRequester* r = requester(number);
    ASSERT_NE(r, nullptr) << number;
    r->getHandleFunc()((int16_t)gadget);
  }
  // False for a missing gadget as well as for a disabled one, so a false answer alone doesn't
  // prove that the gadget exists.
  bool enabled(int number, int gadget) {
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isEnabled();
  }
  bool shown(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  // Loads a second League from the file, leaving CurrentLeague alone. The fixture owns it: the
  // pointer, and the teams and plans reached through it, last until the next reread() or TearDown.
  League* reread() {
    delete saved_;
    saved_ = new League(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
    return saved_;
  }
  // Only the size counts, the content is filler. The stream closes on return, so the full size is
  // on disk before the next call looks at it.
  void writeSized(const std::string& name, size_t size) {
    std::ofstream f(file(name), std::ios::binary);
    f << std::string(size, 'x');
  }
  // The list's item data are read as C strings. A missing list gives no rows, which the caller's
  // check of the row count catches.
  std::vector<std::string> recordRows() {
    auto* list = dynamic_cast<CListGadget*>(gadgetOf(kHubTeamPanel, 3));
    std::vector<std::string> out;
    if (!list) return out;
    for (int i = 0; i < list->getCount(); ++i) out.push_back(static_cast<const char*>(list->getItemData(i)));
    return out;
  }
  League* saved_ = nullptr;
};

// The cases fit the remainder of the size by 4: 4000, 4001 and 0 leave 0 or 1 and carry no plan,
// while 4002, 4003 and 2 leave 2 or 3 and do. Size 2 shows that there is no lower limit beyond
// that.
TEST_F(Hub, ProfileSizeTellsWhetherItCarriesItsPlan) {
  struct Case {
    size_t size;
    bool carries;
  } cases[] = {{4000, false}, {4001, false}, {4002, true}, {4003, true}, {0, false}, {2, true}};
  for (const Case& c : cases) {
    writeSized("SIZED.PRF", c.size);
    EXPECT_EQ(ProfileCarriesPlan("", "SIZED.PRF"), c.carries) << c.size;
    // No SIZED.PLN is ever written, so a true answer here can only come from the size of
    // SIZED.PRF.
    EXPECT_EQ(ProfileCarriesPlan(dir_.c_str(), "SIZED.PLN"), c.carries) << "its own extension replaced: " << c.size;
  }
  EXPECT_FALSE(ProfileCarriesPlan("", "MISSING.PRF"));
  EXPECT_FALSE(ProfileCarriesPlan("", ""));
}

TEST_F(Hub, OpensOnTheCurrentTeamWithItsPanelAndSlots) {
  open();
  Team* t = CurrentTeam;
  EXPECT_EQ(textOf(kHubTeamPanel, 2), std::string(t->GetCity()) + " " + t->GetNickname());
  EXPECT_EQ(textOf(kHubTeamPanel, 1), CurrentLeague->GetLeagueName());
  auto rows = recordRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rfind("0 wins, 0 losses", 0), 0u) << rows[0];
  for (int s = 0; s < kHubSlotCount; ++s) {
    EXPECT_EQ(HubSlotName(s), t->GetPlans()[kHubTeamSlot[s]].GetName()) << s;
    // These four gadgets show the slot's own name. The other four may read "In Profile" in its
    // place, so for them only the stored name is checked.
    if (s == 0 || s == 1 || s == 4 || s == 5) {
      EXPECT_EQ(textOf(kHubPlans, kHubSlotGadget[s]), HubSlotName(s)) << s;
    }
  }
  CGadget* own = gadgetOf(kTeamHub, 8);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->testFlags(kGadToggledOn)) << "the hub's own tab is shown selected";
  EXPECT_EQ(enabledButtons(requester(kTeamHub)), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 13}))
      << "every tab: the hub's own is shown selected";
  EXPECT_FALSE(shown(kHubTeamList));
  EXPECT_EQ(HubPendingGadget(), kNoPendingGadget);
}

TEST_F(Hub, APlanInsideItsProfileShowsInProfile) {
  open();
  // 4302 leaves 2 by 4, so this profile carries its plan; 4300 leaves 0 and doesn't. Profile slot
  // 0 decides what plan slot 2 shows, and profile slot 4 does the same for plan slot 6, so the two
  // pairs give one case of each.
  writeSized("OWN.PRF", 4302);
  writeSized("PLAIN.PRF", 4300);
  PlanProfileChosen(4, dir_.c_str(), "OWN.PRF", 0);
  PlanProfileChosen(4, dir_.c_str(), "PLAIN.PRF", 4);
  PlanProfileChosen(4, nullptr, "MINE.PLN", 2);
  PlanProfileChosen(4, nullptr, "THEIRS.PLN", 6);
  EXPECT_EQ(textOf(kHubPlans, 6), "In Profile") << "offence plan, first half";
  EXPECT_EQ(textOf(kHubPlans, 2), "THEIRS.PLN") << "defence plan, first half";
  EXPECT_EQ(HubSlotName(2), "MINE.PLN") << "the slot keeps its plan";
  EXPECT_EQ(HubSlotFolder(0), "") << "a folder inside the run folder is kept relative";
  PlanProfileChosen(4, nullptr, nullptr, 0);
  EXPECT_EQ(HubSlotName(0), "OWN.PRF") << "nothing given, nothing changed";
}

TEST_F(Hub, NoChangeGoesOnAtOnce) {
  open();
  click(kTeamHub, 13);
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_EQ(HubPendingGadget(), kNoPendingGadget);
}

TEST_F(Hub, AChangeAsksAndSaveStoresAllSlotsAndGoesOn) {
  open();
  const std::string before5 = CurrentTeam->GetPlans()[6].GetName();
  // The first and the last slot, one with a folder and one without, so that the save is seen to
  // cover both ends of the working set.
  PlanProfileChosen(4, "plans", "NEWOFF.PRF", 0);
  PlanProfileChosen(4, nullptr, "NEWDEF.PLN", 7);
  click(kTeamHub, 13);
  EXPECT_EQ(head(), kTeamHub) << "the action waits";
  ASSERT_TRUE(shown(kHubSaveQuestion));
  EXPECT_EQ(HubPendingGadget(), 13);
  // Both changes are still unsaved here. It is the question already asked that lets the check
  // pass, not a lack of changes.
  EXPECT_EQ(CheckUnsavedPlanProfiles(teamhub::TeamHubHandler, 13), 0) << "asked once: the next check goes on";
  press(kHubSaveQuestion, 4);
  EXPECT_EQ(head(), kMainMenu) << "the pending action carried out";
  League* l = reread();
  GamePlan* p = l->GetTeam(1)->GetPlans();
  EXPECT_STREQ(p[0].GetName(), "NEWOFF.PRF");
  EXPECT_STREQ(p[0].GetPath(), "plans");
  EXPECT_STREQ(p[7].GetName(), "NEWDEF.PLN");
  EXPECT_EQ(p[6].GetName(), before5) << "the slots not changed stay";
}

// Gadget 4 of the question saves and carries on; here gadget 5 only closes it and the pending
// action is not carried out. The user has to press the tab again, and the new name is then lost.
TEST_F(Hub, AnotherAnswerClosesAndTheNextPressGoesOnUnsaved) {
  open();
  const std::string before = CurrentTeam->GetPlans()[0].GetName();
  PlanProfileChosen(4, nullptr, "NEWOFF.PRF", 0);
  click(kTeamHub, 13);
  ASSERT_TRUE(shown(kHubSaveQuestion));
  press(kHubSaveQuestion, 5);
  EXPECT_FALSE(shown(kHubSaveQuestion));
  EXPECT_EQ(head(), kTeamHub);
  click(kTeamHub, 13);
  EXPECT_EQ(head(), kMainMenu) << "no second question";
  EXPECT_EQ(reread()->GetTeam(1)->GetPlans()[0].GetName(), before) << "nothing saved";
}

TEST_F(Hub, PickingAnotherTeamDropsUnsavedChanges) {
  open();
  PlanProfileChosen(4, nullptr, "NEWOFF.PRF", 0);
  click(kHubTeamPanel, 2);
  ASSERT_TRUE(shown(kHubTeamList));
  auto* list = dynamic_cast<CListGadget*>(gadgetOf(kHubTeamList, 1));
  ASSERT_NE(list, nullptr);
  // Picks a row that is surely not the current team's: row 1 if row 0 is selected, else row 0.
  int other = list->getCurSel() == 0 ? 1 : 0;
  // The handler works on the list's selected row, so the selection has to be set before the press.
  list->setCurSel(other);
  press(kHubTeamList, 1);
  EXPECT_FALSE(shown(kHubTeamList));
  Team* picked = static_cast<Team*>(list->getItemData(other));
  EXPECT_EQ(CurrentTeam, picked);
  EXPECT_EQ(textOf(kHubTeamPanel, 2), std::string(picked->GetCity()) + " " + picked->GetNickname());
  EXPECT_EQ(HubSlotName(0), picked->GetPlans()[0].GetName());
  click(kTeamHub, 13);
  EXPECT_EQ(head(), kMainMenu) << "nothing left to ask about";
}

TEST_F(Hub, PlansOfAComputerTeamAndOfAnIncompleteRoster) {
  const int all[] = {1, 2, 3, 4, 5, 6, 7, 8, kHubEditor, kHubReload, kHubSave};
  Roster* r = CurrentLeague->LoadRoster(CurrentTeam);
  ASSERT_NE(r, nullptr);
  // An empty first slot is enough to make the roster incomplete; the assertion below confirms it
  // before the hub opens.
  r->Data()->slots[0].id = 0;
  ASSERT_FALSE(CurrentTeam->RosterIsComplete());
  open();
  // An incomplete roster bars only the trip to the play editor; the slots, reload and save stay
  // open.
  for (int n : all) EXPECT_EQ(enabled(kHubPlans, n), n != kHubEditor) << n;
  // The hub is closed and opened again so that its gadgets are set for the new control. The roster
  // is still incomplete, but now the other ten gadgets are disabled as well.
  CloseTeamHub();
  CurrentTeam->SetControl(0);
  open();
  for (int n : all) EXPECT_FALSE(enabled(kHubPlans, n)) << n;
}

TEST_F(Hub, TheTeamListCentresTheCurrentTeam) {
  open();
  auto* list = dynamic_cast<CListGadget*>(gadgetOf(kHubTeamList, 1));
  ASSERT_NE(list, nullptr);
  int visible = list->getRowsVisible();
  ASSERT_GT(visible, 0);
  // The teams are noted in row order first, because the calls below fill this same list again.
  std::vector<Team*> byCity;
  for (int i = 0; i < list->getCount(); ++i) byCity.push_back(static_cast<Team*>(list->getItemData(i)));
  const int count = (int)byCity.size();
  ASSERT_GT(count, visible);
  // The selection sits at row visible/2 - 1 of the window, within the list.
  struct Case {
    // The top row is row - visible/2 + 1, held between 0 and count - visible. With 10 rows visible
    // of 30: row 4 gives 0, row 5 gives 1, row 15 gives 11, and row 28 would give 24 but is held
    // at 20.
    int row, top;
  } cases[] = {{0, 0},
               {visible / 2 - 1, 0},
               {visible / 2, 1},
               {count / 2, count / 2 - visible / 2 + 1},
               {count - 2, count - visible},
               {count - 1, count - visible}};
  for (const Case& c : cases) {
    int want = c.top;
    EXPECT_EQ(FillTeamListRows(list, CurrentLeague, byCity[c.row]), c.row);
    EXPECT_EQ(list->getCurSel(), c.row);
    EXPECT_EQ(list->getTopIndex(), want) << "row " << c.row;
  }
  // No team selects nothing and scrolls back to the top; the last case left the list at its end,
  // so the 0 below is a real change.
  EXPECT_EQ(FillTeamListRows(list, CurrentLeague, nullptr), -1);
  EXPECT_EQ(list->getTopIndex(), 0);
}

TEST_F(Hub, TwoTeamsOfOneCitySelectTheCurrentOne) {
  Team* a = CurrentLeague->GetTeam(1);
  Team* b = CurrentLeague->GetTeam(2);
  b->SetCity(a->GetCity());
  CurrentTeam = b;
  open();
  auto* list = dynamic_cast<CListGadget*>(gadgetOf(kHubTeamList, 1));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->getCurSel(), 0);
  EXPECT_EQ(static_cast<Team*>(list->getItemData(list->getCurSel())), b) << "the row of the team, not of its city";
  // The same with the other team of the pair. A search by city would find one row for both teams,
  // so one of the two checks would fail whichever is sorted first.
  CurrentTeam = a;
  int row = FillTeamListRows(list, CurrentLeague, a);
  EXPECT_EQ(static_cast<Team*>(list->getItemData(row)), a);
}

TEST_F(Hub, TheLeaguesTeamChooserSelectsTheRowOfTheCurrentTeam) {
  Team* a = CurrentLeague->GetTeam(1);
  Team* b = CurrentLeague->GetTeam(2);
  b->SetCity(a->GetCity());
  // Both teams of the shared city are tried, since a search by city would still be right for one
  // of them.
  for (Team* current : {a, b}) {
    CurrentTeam = current;
    TeamChooserPopup(813, nullptr, nullptr);
    auto* list = dynamic_cast<CListGadget*>(gadgetOf(813, 1));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->getCurSel(), 0);
    EXPECT_EQ(static_cast<Team*>(list->getItemData(list->getCurSel())), current) << current->GetId();
    TeamChooserHandler(999);
  }
}

TEST_F(Hub, AnEditedLeagueShowsTheHelmetInTheTeamsColours) {
  CurrentLeague->SetBuiltInTeams(0);
  open();
  uint8_t colour0[3], colour2[3];
  CurrentTeam->GetColor(0, colour0);
  CurrentTeam->GetColor(2, colour2);
  const VOZ_RGB* p = CRequester::getPalette();
  // Entries 182-192 from colour 0, 196-202 from colour 2: full at the
  // first entry, towards half at the last.
  EXPECT_EQ(p[182].r, colour0[0] * 4);
  EXPECT_EQ(p[182].g, colour0[1] * 4);
  EXPECT_EQ(p[196].b, colour2[2] * 4);
  // Entry k of the eleven is the full colour times (22 - k) / 22, so k = 10 gives 12/22. A
  // component of 44 is 176 at entry 182 and 96 at entry 192. The product comes before the
  // division, as integer division cuts the remainder.
  EXPECT_EQ(p[192].r, colour0[0] * 4 * 12 / 22) << "the last of eleven entries";
  CGadget* logo = gadgetOf(kHubTeamPanel, 7);
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->getBitmap(0), nullptr);
  EXPECT_TRUE(logo->isVisible());
}

// ---- the play editor's trip ---------------------------------------------------------------

handoff::EdiBlock readEditorIn() {
  // Returned as constructed when the file won't open or holds no readable block. The reason in why
  // is not passed on; a failure shows in the caller's checks of the fields.
  handoff::EdiBlock b;
  ReadBFile f;
  if (!f.Open("editor.in")) return b;
  std::vector<uint8_t> bytes;
  std::string why;
  if (handoff::ReadBlockPayload(f, handoff::kEdiTag, 1, &bytes, &why) > 0) handoff::ReadEdi(bytes.data(), bytes.size(), &b, &why);
  f.Close();
  return b;
}

TEST_F(Hub, ThePlayEditorGetsTheTeamWithItsControllers) {
  struct Case {
    int joystick;
    uint8_t first, second;
  } cases[] = {{0, 16, 4}, {1, 1, 16}};
  for (const Case& c : cases) {
    InputDevices->SetAvailable(kInputJoystick1, c.joystick);
    // Not the fixture's team 1, so the id in the hand-off must come from the team current at the
    // click.
    CurrentTeam = CurrentLeague->GetTeam(3);
    open();
    endAsked();
    // The first round leaves the hub's exit code here; without the reset the second round would
    // pass even if the click did nothing.
    ModuleExitCode = 0;
    click(kHubPlans, kHubEditor);
    EXPECT_TRUE(endAsked());
    EXPECT_EQ(ModuleExitCode, kExitTeamHubEditor);
    EXPECT_STREQ(szEdTeamName, CurrentTeam->GetCity());
    handoff::EdiBlock b = readEditorIn();
    EXPECT_EQ(b.teamId, 3);
    EXPECT_EQ(b.leagueName, CurrentLeague->GetFileName());
    EXPECT_EQ(b.flag, 0);
    EXPECT_EQ(b.options[0], c.first) << c.joystick;
    EXPECT_EQ(b.options[1], CurrentTeam->GetArcadeMode());
    // The team's arcade mode is written beside both controllers, in options 1 and 3, whatever the
    // joystick.
    EXPECT_EQ(b.options[2], c.second) << c.joystick;
    EXPECT_EQ(b.options[3], CurrentTeam->GetArcadeMode());
    // Cleared because the next round opens the hub again in the same process.
    fExitting = 0;
  }
}

TEST_F(Hub, TheWayBackMakesTheTeamOfTheTripCurrent) {
  struct Case {
    int last;
    const char* ini;
    int want;
  } cases[] = {{5, "", 5}, {0, "[Overall]\r\nDefaultTeam=7\r\n", 7}, {0, "", 1}, {99, "[Overall]\r\nDefaultTeam=99\r\n", 1}};
  for (const Case& c : cases) {
    ridgeback::test::writeFile(file("Setup.ini"), c.ini);
    Settings.InitializeFile("Setup.ini");
    // The hand-off names team 2, which no case expects, so the team made current is seen to come
    // from iLastTeamId or the ini file and not from the hand-off.
    Playedit out(CurrentLeague, CurrentLeague->GetTeam(2), 0, 16, 0, 4, 0);
    out.WriteEditorIn();
    std::snprintf(szLastLeaguePath, sizeof szLastLeaguePath, "%s", CurrentLeague->GetPath());
    std::snprintf(szLastLeagueFile, sizeof szLastLeagueFile, "%s", CurrentLeague->GetFileName());
    iLastTeamId = c.last;
    ReturnFromPlayEditorToHub();
    EXPECT_EQ(head(), kTeamHub) << c.last;
    ASSERT_NE(CurrentTeam, nullptr);
    EXPECT_EQ(CurrentTeam->GetId(), c.want) << c.last << " " << c.ini;
    EXPECT_EQ(textOf(kHubTeamPanel, 2), std::string(CurrentTeam->GetCity()) + " " + CurrentTeam->GetNickname());
    CloseTeamHub();
  }
}

TEST_F(Hub, ADamagedHandOffIsReportedAndTheMainMenuOpens) {
  // The right tag followed by a single byte: the file is there and begins well, but its block is
  // cut short.
  ridgeback::test::writeFile(file("editor.in"), "EDI:\x10");
  size_t before = boxes();
  ReturnFromPlayEditorToHub();
  EXPECT_EQ(boxes(), before + 1);
  EXPECT_EQ(head(), kMainMenu);
}

TEST_F(Hub, TheLeaguePopupJumpsToTheLeagueScreens) {
  open();
  click(kTeamHub, 11);
  ASSERT_TRUE(shown(kHubLeagueJump));
  EXPECT_EQ(enabledButtons(requester(kHubLeagueJump)), (std::vector<int>{1, 2, 3, 4, 5, 6, 26, 600}));
  // Closes the popup and nothing more; the tab has to open it again for the jump below.
  press(kHubLeagueJump, 600);
  EXPECT_FALSE(shown(kHubLeagueJump));
  click(kTeamHub, 11);
  press(kHubLeagueJump, 1);
  EXPECT_EQ(head(), kLeagueMenu);
  // The jump has left the hub for the league menu, whose effects CloseTeamHub in TearDown is not
  // there to release.
  FreeLeagueMenuEffects();
}

TEST_F(Hub, TheDraftTabOpensTheTeamDataScreen) {
  open();
  click(kTeamHub, 4);
  EXPECT_EQ(head(), 802);
  CloseTeamDataScreen();
}

// ---- record lines -----------------------------------------------------------------------

class HubLines : public Hub {
 protected:
  Schedule* schedule() { return CurrentLeague->GetSchedule(); }
  std::vector<std::string> lines(Team* t) {
    char out[3][kRecordLineChars];
    // The records are computed anew on each call, so results entered since the last one are
    // counted in the lines.
    CurrentLeague->ComputeRecords(1);
    FormatTeamRecordLines(CurrentLeague, t, out);
    return {out[0], out[1], out[2]};
  }
  // The team's game of the week, -1 for none; its opponent's city.
  int gameOf(int team, int week, std::string* city) {
    int g = schedule()->FindTeamGame(team, week);
    if (g == 0xFFFF) return -1;
    // GetGameSide reads the selected game, so the selection has to come first. It stays on this
    // game after the return.
    schedule()->SelectGame(week, g);
    int home = (int8_t)schedule()->GetGameSide(0, 0), road = (int8_t)schedule()->GetGameSide(0, 1);
    if (city) *city = CurrentLeague->GetTeam(home == team ? road : home)->GetCity();
    return g;
  }
  // One game's result, the team's points first.
  void result(int team, int week, int pointsFor, int pointsAgainst) {
    int g = gameOf(team, week, nullptr);
    ASSERT_GE(g, 0);
    schedule()->SelectGame(week, g);
    bool home = (int8_t)schedule()->GetGameSide(0, 0) == team;
    // SetResult takes the home points first. For 24 - 17 with the team on the road, 17 and 24 are
    // stored. The points are cut to a byte, so they must stay below 256.
    schedule()->SetResult(week, g, (uint8_t)(home ? pointsFor : pointsAgainst), (uint8_t)(home ? pointsAgainst : pointsFor), 0);
  }
  void playWeek(int week) {
    for (int g = 0; g < schedule()->GetInfo(1, week); ++g) {
      schedule()->SelectGame(week, g);
      // The flag is 0 once a game is played, so a result a test has entered earlier is kept; the
      // rest end 10 - 3 for the home team.
      if (schedule()->GetGameFlag(1)) schedule()->SetResult(week, g, 10, 3, 0);
    }
  }
  int weeks() { return schedule()->GetInfo(3, 0); }
};

TEST_F(HubLines, RecordsAndWeeksAroundTheCurrentOne) {
  schedule()->FindCurrentWeek();
  ASSERT_EQ(schedule()->GetInfo(2, 0), 0);
  // Team 1 wins week 0's game; the week is still the current one.
  std::string city0, city1;
  ASSERT_GE(gameOf(1, 0, &city0), 0);
  // Only this one game of the week gets a result. The others are still open, which keeps week 0
  // the current week.
  result(1, 0, 24, 17);
  auto l = lines(CurrentTeam);
  EXPECT_EQ(l[0], "1 win, 0 losses ");
  EXPECT_EQ(l[1], "This week beat " + city0 + ", 24 - 17 ") << "this week's game is played";
  if (gameOf(1, 1, &city1) >= 0) {
    EXPECT_EQ(l[2], "Next week vs. " + city1 + " ");
  } else {
    EXPECT_EQ(l[2], "No game next week");
  }
}

TEST_F(HubLines, OneWinOneLossAndTies) {
  schedule()->FindCurrentWeek();
  int played = 0;
  const int scores[][2] = {{21, 7}, {3, 10}, {13, 13}};
  for (int week = 0; week < weeks() && played < 3; ++week) {
    // Weeks without a game are passed over, so played counts the team's games and not the weeks.
    if (gameOf(1, week, nullptr) < 0) continue;
    result(1, week, scores[played][0], scores[played][1]);
    ++played;
    auto l = lines(CurrentTeam);
    if (played == 2) {
      EXPECT_EQ(l[0], "1 win, 1 loss ");
    }
    if (played == 3) {
      EXPECT_EQ(l[0], "1 win, 1 loss, 1 tie ");
    }
  }
  ASSERT_EQ(played, 3);
}

TEST_F(HubLines, AByeAndTheLastWeek) {
  schedule()->FindCurrentWeek();
  // A team with a bye in some week after the first.
  int team = 0, bye = -1;
  for (Team* t : teams()) {
    // The bye must lie after week 0 and before the last week, with a game in the week after it, so
    // that the third line has an opponent to name.
    for (int w = 1; w + 1 < weeks() && bye < 0; ++w)
      if (gameOf(t->GetId(), w, nullptr) < 0 && gameOf(t->GetId(), w + 1, nullptr) >= 0) bye = w;
    if (bye >= 0) {
      team = t->GetId();
      break;
    }
  }
  ASSERT_GE(bye, 0) << "the shipped schedule has byes";
  // With every game before the bye played, the bye week becomes the current one: for a bye in week
  // 3, weeks 0, 1 and 2 are played.
  for (int w = 0; w < bye; ++w) playWeek(w);
  schedule()->FindCurrentWeek();
  ASSERT_EQ(schedule()->GetInfo(2, 0), bye);
  std::string next;
  gameOf(team, bye + 1, &next);
  auto l = lines(CurrentLeague->GetTeam(team));
  EXPECT_EQ(l[1], "No game this week");
  EXPECT_EQ(l[2], "Next week vs. " + next + " ");

  // The last week, this week's game played.
  for (int w = bye; w + 1 < weeks(); ++w) playWeek(w);
  schedule()->FindCurrentWeek();
  int last = weeks() - 1;
  ASSERT_EQ(schedule()->GetInfo(2, 0), last);
  int any = 0;
  for (Team* t : teams())
    if (gameOf(t->GetId(), last, nullptr) >= 0) {
      any = t->GetId();
      break;
    }
  ASSERT_GT(any, 0);
  // One result only, so the last week stays current. There is no week after it, and the third line
  // reads the same as it does before a bye.
  result(any, last, 30, 0);
  l = lines(CurrentLeague->GetTeam(any));
  EXPECT_EQ(l[1].rfind("This week beat ", 0), 0u) << l[1];
  EXPECT_EQ(l[2], "No game next week");
}

}  // namespace
