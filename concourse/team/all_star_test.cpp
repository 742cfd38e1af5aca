// The all-star game screen on the shipped league in a working folder of the
// test's own: the squads built and shown by view, the order buttons, the
// printed titles, the view kept between visits, a failed build, leaving
// with the all-star league's files removed, and the game set up for the
// controller set-up and back.
#include <gtest/gtest.h>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/report.h"
#include "front_end.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/gameplan.h"
#include "league/league.h"
#include "league/player.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/team.h"
#include "team/all_star.h"
#include "team/player_lists.h"

using frontendtest::Concourse;

namespace {

// Drives the all-star screen through its handlers and compares the state, the gadgets, the report
// and the files on disk with what each step should leave. The fixture starts the module with a
// current league and the offence view, and frees the screen state after each test. Most tests call
// open, then press or pickRow, and read the result back with rows, shownPlayers or textOf. The
// handlers are called directly, so a test sets any selection or toggle that a real click would
// have set first.
class AllStar : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    // The view survives FreeAllStarScreen, so without this a test that ended on the defence would
    // change what the next one sees.
    SetAllStarView(kViewOffence);
  }
  void TearDown() override {
    // Frees the all-star league while the fixture's own surroundings are still up.
    FreeAllStarScreen();
    Concourse::TearDown();
  }
  void open() {
    AllStarGameScreen(nullptr, nullptr);
    ASSERT_EQ(head(), kAllStarScreen849);
  }
  void press(int number, int gadget) {
    CRequester* r = requester(number);
    ASSERT_NE(r, nullptr) << number;
    // Skips the gadget's own click handling: nothing is toggled or selected by this call, and a
    // disabled gadget would still reach its handler.
    r->getHandleFunc()((int16_t)gadget);
  }
  // Picks a row of a popup's list as a click would.
  void pickRow(int number, int list, int row) {
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(number, list));
    ASSERT_NE(l, nullptr) << number << " " << list;
    // The handlers read the row with getCurSel, so the selection has to be in place before the
    // press.
    l->setCurSel(row);
    press(number, list);
  }
  // Gives the texts as drawn, through the list's own text function. A missing list and an empty
  // one both return no rows, so a check for emptiness alone does not prove that the list exists.
  std::vector<std::string> rows(int number, int list) {
    std::vector<std::string> out;
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(number, list));
    if (!l) return out;
    for (int r = 0; r < l->getCount(); ++r) out.push_back(l->getGetFunc()(l, r, l->getItemData(r)));
    return out;
  }
  std::vector<RosPlayer*> shownPlayers() {
    std::vector<RosPlayer*> out;
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(kAllStarColumns, kAllStarColumnGadgets[0]));
    // The first column's item data are the players themselves, in screen order; the loop ends at
    // once if the column is missing.
    for (int r = 0; l && r < l->getCount(); ++r) out.push_back(static_cast<RosPlayer*>(l->getItemData(r)));
    return out;
  }
  bool shown(int number) {
    CRequester* r = requester(number);
    // A popup that was never opened counts as not shown, the same as a hidden one.
    return r && r->isVisible();
  }
  // The league's base name: its file name without the extension.
  static std::string baseOf(League* l) {
    std::string n = l ? l->GetFileName() : "";
    // "ASG0000.lge" gives "ASG0000"; a name without a dot is returned whole, because find then
    // gives npos.
    return n.substr(0, n.find('.'));
  }
  // The working folder's files of the all-star league (its base name).
  std::vector<std::string> filesOf(const std::string& base) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // The dot right after the base keeps out longer names: for "ASG0000" a file "ASG00001.lge"
        // has a 1 in that place. The comparison is case-sensitive.
        if (n.size() > base.size() && n.compare(0, base.size(), base) == 0 && n[base.size()] == '.') out.push_back(n);
      }
      closedir(d);
    }
    return out;
  }
  std::string printedTitle() { return Report.name ? Report.name : ""; }
  std::string heading2() {
    // Stops at the end mark or at the last line of the report, whichever comes first, and returns
    // the first second-level heading.
    for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i)
      if (Report.lines[i].kind == kReportHeading2) return ReportText(Report.lines[i], 0);
    return "";
  }
};

// Checks the whole screen after a successful build: the popups that are open, team 1 in the
// header, the filled lists, and columns that hold nothing but offence players.
TEST_F(AllStar, TheSquadsAreBuiltAndTheOffenceShown) {
  open();
  EXPECT_EQ(AllStarMode(), 1);
  League* star = AllStarLeague();
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(gadgetOf(kAllStarScreen849, kAllStarPlay)->isEnabled());
  EXPECT_TRUE(shown(kAllStarHeader));
  EXPECT_TRUE(shown(kAllStarColumns));
  EXPECT_FALSE(shown(kAllStarSide));
  EXPECT_FALSE(shown(kAllStarGroup));
  EXPECT_FALSE(shown(kAllStarBuilding));
  EXPECT_TRUE(gadgetOf(kAllStarHeader, kAllStarTeamList)->isHidden());
  EXPECT_EQ(AllStarShownTeam(), star->GetTeam(1));
  EXPECT_EQ(textOf(kAllStarHeader, kAllStarLeagueName), CurrentLeague->GetLeagueName());
  EXPECT_EQ(textOf(kAllStarHeader, kAllStarTeamName),
            std::string(star->GetTeam(1)->GetCity()) + " " + star->GetTeam(1)->GetNickname());
  EXPECT_EQ(rows(kAllStarHeader, kAllStarTeamList),
            (std::vector<std::string>{star->GetTeam(1)->GetCity(), star->GetTeam(2)->GetCity()}));
  EXPECT_EQ(rows(kAllStarSide, kAllStarSideList), (std::vector<std::string>{"Offense", "Defense", "Injured"}));
  EXPECT_EQ(rows(kAllStarGroup, kAllStarGroupList), (std::vector<std::string>{"ALL", "QB", "RB", "REC", "OL", "K"}));
  EXPECT_EQ(textOf(kAllStarColumns, kAllStarSideLabel), "  Offense");
  EXPECT_EQ(textOf(kAllStarColumns, kAllStarGroupLabel), "  All");
  // The offence of team 1's roster, the thirteen columns in step.
  std::vector<RosPlayer*> players = shownPlayers();
  ASSERT_FALSE(players.empty());
  // The columns are separate lists read side by side, so a different row count in one of them
  // would put texts beside the wrong player.
  for (int c = 1; c < 13; ++c)
    EXPECT_EQ(rows(kAllStarColumns, kAllStarColumnGadgets[c]).size(), players.size()) << c;
  Roster* roster = star->GetTeam(1)->GetRoster();
  ASSERT_NE(roster, nullptr);
  for (RosPlayer* p : players) {
    // SlotOf is negative for a player who is not on the roster, so this ties the rows to team 1.
    EXPECT_GE(roster->SlotOf(p), 0);
    int32_t g = p->GetPositionGroup(), pos = p->GetPosition();
    // Quarterbacks and kickers are matched by position, the other offence players by group.
    EXPECT_TRUE(pos == kPosQB || g == kGroupRB || g == kGroupREC || g == kGroupOL || pos == kPosK) << pos;
  }
  // Gadget 80 is the third column, the name, written as last name, comma, first name.
  EXPECT_EQ(rows(kAllStarColumns, 80)[0], std::string(players[0]->GetLastName()) + ", " + players[0]->GetFirstName());
}

// The cases run in order on one open screen and build on each other: row 3 means view 23 because
// the case before it chose the defence.
TEST_F(AllStar, TheViewTable) {
  open();
  struct Case {
    int sideRow, groupRow;  // -1: not picked
    int view;
    const char *side, *group;
    std::vector<std::string> groups;
    int selected;
  } cases[] = {
      {1, -1, 20, "  Defense", "  All", {"ALL", "DL", "LB", "DB", "P"}, 0},
      {-1, 3, 23, "  Defense", "  DB", {"ALL", "DL", "LB", "DB", "P"}, 3},
      {-1, 4, 24, "  Defense", "  P", {"ALL", "DL", "LB", "DB", "P"}, 4},
      {0, -1, 10, "  Offense", "  All", {"ALL", "QB", "RB", "REC", "OL", "K"}, 0},
      {-1, 1, 11, "  Offense", "  QB", {"ALL", "QB", "RB", "REC", "OL", "K"}, 1},
      {-1, 3, 13, "  Offense", "  Rec", {"ALL", "QB", "RB", "REC", "OL", "K"}, 3},
      {-1, 5, 15, "  Offense", "  K", {"ALL", "QB", "RB", "REC", "OL", "K"}, 5},
      {2, -1, 50, "  Injured", "  All", {}, -1},
      // The injured view ignores the group list.
      {-1, 2, 50, "  Injured", "  All", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    if (c.sideRow >= 0) {
      press(kAllStarHeader, kAllStarShowSide);
      EXPECT_TRUE(shown(kAllStarSide));
      pickRow(kAllStarSide, kAllStarSideList, c.sideRow);
      EXPECT_FALSE(shown(kAllStarSide));
    } else {
      press(kAllStarHeader, kAllStarShowGroup);
      EXPECT_TRUE(shown(kAllStarGroup));
      auto* l = dynamic_cast<CListGadget*>(gadgetOf(kAllStarGroup, kAllStarGroupList));
      ASSERT_NE(l, nullptr);
      // The injured view leaves the group list empty, so no row can be selected there and the
      // handler is pressed without one; the view must then stay 50.
      if (l->getCount() > c.groupRow) l->setCurSel(c.groupRow);
      press(kAllStarGroup, kAllStarGroupList);
      EXPECT_FALSE(shown(kAllStarGroup));
    }
    EXPECT_EQ(AllStarView(), c.view);
    EXPECT_EQ(textOf(kAllStarColumns, kAllStarSideLabel), c.side);
    EXPECT_EQ(textOf(kAllStarColumns, kAllStarGroupLabel), c.group);
    EXPECT_EQ(rows(kAllStarGroup, kAllStarGroupList), c.groups);
    // The injured case has -1 here because its empty list has no row to compare.
    if (c.selected >= 0) {
      auto* l = dynamic_cast<CListGadget*>(gadgetOf(kAllStarGroup, kAllStarGroupList));
      EXPECT_EQ(l->getCurSel(), c.selected);
    }
    // The rows are the view's players.
    std::set<RosPlayer*> want;
    // The expected players are worked out from the roster's slots, independently of the code that
    // filled the columns.
    Roster* roster = AllStarShownTeam()->GetRoster();
    for (int i = 0; i < kRosterSlots; ++i) {
      RosterSlot& s = roster->Data()->slots[i];
      // A slot needs both a player and an id to count as filled.
      if (!s.player || !s.id) continue;
      RosPlayer* p = s.player;
      if (c.view == 50) {
        // A player belongs to the injured view if he has injury time left or sits in the injured
        // section, even if just one of these holds.
        if (p->GetInjuryTime() || SectionOfSlot(i) == kSectionInjured) want.insert(p);
        continue;
      }
      // The code list ends with -1, and a code may match either the position or the position
      // group. The set keeps a player once even if several codes match.
      for (const int32_t* code = ViewPositionCodes(c.view); *code != -1; ++code)
        if (p->GetPosition() == *code || p->GetPositionGroup() == *code) want.insert(p);
    }
    std::vector<RosPlayer*> got = shownPlayers();
    // Compared as sets, since the order of the rows is tested elsewhere.
    EXPECT_EQ(std::set<RosPlayer*>(got.begin(), got.end()), want);
  }
}

// The same id opens a hidden popup and closes a visible one, so each popup is pressed twice.
TEST_F(AllStar, TheExitIdTogglesTheListPopups) {
  open();
  press(kAllStarSide, kAllStarPopupExit);
  EXPECT_TRUE(shown(kAllStarSide));
  press(kAllStarSide, kAllStarPopupExit);
  EXPECT_FALSE(shown(kAllStarSide));
  press(kAllStarGroup, kAllStarPopupExit);
  EXPECT_TRUE(shown(kAllStarGroup));
  press(kAllStarGroup, kAllStarPopupExit);
  EXPECT_FALSE(shown(kAllStarGroup));
}

// Follows three presses on one screen: a plain order, a rating, and a plain order again. Toggles
// left by one step are the starting point of the next.
TEST_F(AllStar, TheOrderButtons) {
  open();
  CRequester* c = requester(kAllStarColumns);
  ASSERT_NE(c, nullptr);
  auto on = [&](int n) { return c->findAnyGadget((int16_t)n)->isToggled() != 0; };
  auto set = [&](int n) { c->findAnyGadget((int16_t)n)->setFlags(kGadToggledOn, 1); };
  // A plain button clears every other one.
  for (int n : {7, 9, 14, 2, 4}) set(n);
  set(3);
  press(kAllStarColumns, 3);
  for (int n : {2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14}) EXPECT_FALSE(on(n)) << n;
  EXPECT_TRUE(on(3));
  std::vector<RosPlayer*> got = shownPlayers();
  Roster* roster = AllStarShownTeam()->GetRoster();
  for (size_t i = 1; i < got.size(); ++i)
    EXPECT_LE(roster->GetNumber(got[i - 1]->GetId()), roster->GetNumber(got[i]->GetId())) << "by number";
  // A rating button clears only the plain ones.
  set(8);
  set(10);
  press(kAllStarColumns, 10);
  for (int n : {2, 3, 4, 5}) EXPECT_FALSE(on(n)) << n;
  EXPECT_TRUE(on(8));
  EXPECT_TRUE(on(10));
  // Acceleration and strength over the grouped offence (key 11): within a
  // group the weighted sum falls.
  got = shownPlayers();
  ASSERT_FALSE(got.empty());
  auto weight = [](RosPlayer* p) { return p->GetRating(0) + p->GetRating(7); };
  for (size_t i = 1; i < got.size(); ++i)
    if (got[i - 1]->GetPositionGroup() == got[i]->GetPositionGroup() &&
        got[i - 1]->GetPosition() == got[i]->GetPosition()) {
      EXPECT_GE(weight(got[i - 1]), weight(got[i])); }
  // Gadget 2 is the group label and the by-position button.
  EXPECT_EQ(textOf(kAllStarColumns, 2), "  All");
  press(kAllStarColumns, 2);
  EXPECT_TRUE(on(2));
  // Pressing a plain button again clears the two ratings left on by the step before.
  for (int n : {3, 4, 5, 8, 10}) EXPECT_FALSE(on(n)) << n;
}

TEST_F(AllStar, PrintTitles) {
  open();
  struct Case {
    int view;
    const char* title;
  } cases[] = {{10, "Offensive Roster"}, {20, "Defensive Roster"}, {50, "Injured Roster"}, {11, "Team Roster"},
               {15, "Team Roster"},      {21, "Team Roster"},      {24, "Team Roster"}};
  Team* t = AllStarShownTeam();
  ASSERT_NE(t, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    // This stores the view without refilling the columns, which is why the team is picked again
    // before printing.
    SetAllStarView(c.view);
    // Shown again by picking the team anew.
    pickRow(kAllStarHeader, kAllStarTeamList, 0);
    press(kAllStarColumns, kAllStarPrint);
    EXPECT_EQ(printedTitle(), std::string(CurrentLeague->GetLeagueName()) + " Pro Bowl, " + t->GetCity() + " " + c.title);
    EXPECT_EQ(heading2(), c.title);
  }
  // The rows: the header, then one per shown player, the columns' texts.
  SetAllStarView(10);
  pickRow(kAllStarHeader, kAllStarTeamList, 0);
  press(kAllStarColumns, kAllStarPrint);
  std::vector<std::vector<std::string>> lines;
  for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i) {
    const ReportLine& line = Report.lines[i];
    // Headings and rules are also report lines, so they are passed over to leave the table's rows.
    if (line.kind != kReportCellsLine) continue;
    std::vector<std::string> cells;
    for (int k = 0; k < ReportRowCells(line); ++k) cells.push_back(ReportText(line, k));
    lines.push_back(cells);
  }
  // One line more than there are players, for the captions.
  ASSERT_EQ(lines.size(), shownPlayers().size() + 1);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"Pos", "No.", "Name", "Injy", "Yr", "SP", "AC", "AG", "ST", "HA", "EN",
                                                 "IN", "DI"}));
  // The first printed player is compared cell by cell with the first row on the screen, which
  // catches a shifted column.
  for (int c = 0; c < 13; ++c) EXPECT_EQ(lines[1][(size_t)c], rows(kAllStarColumns, kAllStarColumnGadgets[c])[0]);
}

// Opens the team list from the name, picks row 1, which is team id 2, and checks that the header
// and the players have changed with it.
TEST_F(AllStar, TheOtherTeam) {
  open();
  League* star = AllStarLeague();
  press(kAllStarHeader, kAllStarTeamName);
  EXPECT_TRUE(gadgetOf(kAllStarHeader, kAllStarTeamList)->isVisible());
  pickRow(kAllStarHeader, kAllStarTeamList, 1);
  EXPECT_TRUE(gadgetOf(kAllStarHeader, kAllStarTeamList)->isHidden());
  EXPECT_EQ(AllStarShownTeam(), star->GetTeam(2));
  EXPECT_EQ(textOf(kAllStarHeader, kAllStarTeamName),
            std::string(star->GetTeam(2)->GetCity()) + " " + star->GetTeam(2)->GetNickname());
  // Each player shown must have a slot on the second team's roster, so rows left over from team 1
  // would fail here.
  for (RosPlayer* p : shownPlayers()) EXPECT_GE(star->GetTeam(2)->GetRoster()->SlotOf(p), 0);
}

TEST_F(AllStar, BackRemovesTheAllStarLeaguesFilesAndTheViewIsKept) {
  open();
  ASSERT_NE(AllStarLeague(), nullptr);
  // Read while the league still exists; back deletes the object and its name with it.
  const std::string base = baseOf(AllStarLeague());
  // Without this the later check for no files would also pass if none had ever been written.
  EXPECT_FALSE(filesOf(base).empty()) << base;
  press(kAllStarHeader, kAllStarShowSide);
  pickRow(kAllStarSide, kAllStarSideList, 1);
  EXPECT_EQ(AllStarView(), 20);
  press(kAllStarScreen849, kAllStarBack);
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_TRUE(filesOf(base).empty()) << filesOf(base)[0];
  EXPECT_EQ(AllStarMode(), -1);
  EXPECT_EQ(AllStarLeague(), nullptr);
  // The next visit builds again, on the defence.
  open();
  EXPECT_EQ(AllStarMode(), 1);
  // The side picked before leaving is still in use, though the league and the screen state are
  // new.
  EXPECT_EQ(textOf(kAllStarColumns, kAllStarSideLabel), "  Defense");
  EXPECT_EQ(rows(kAllStarGroup, kAllStarGroupList), (std::vector<std::string>{"ALL", "DL", "LB", "DB", "P"}));
}

// Covers the failed mode and the way out of it: the notice instead of the squads, play disabled,
// and a second build after another league is chosen.
TEST_F(AllStar, AFailedBuildOpensItsNotice) {
  // A league of teams without players cannot give all-star squads.
  makeLeague("EMPTYLG", 1, {});
  delete CurrentLeague;
  CurrentLeague = new League(dir_.c_str(), "EMPTYLG", 1);
  open();
  EXPECT_EQ(AllStarMode(), 2);
  EXPECT_EQ(AllStarLeague(), nullptr);
  EXPECT_TRUE(shown(kAllStarFailed));
  EXPECT_FALSE(shown(kAllStarBuilding));
  // The header is opened after a successful build and not before, so here it does not exist at
  // all, not even hidden.
  EXPECT_EQ(requester(kAllStarHeader), nullptr);
  EXPECT_TRUE(gadgetOf(kAllStarScreen849, kAllStarPlay)->isDisabled());
  // Its gadget opens the league chooser; another league builds again.
  press(kAllStarFailed, kAllStarFailedOk);
  EXPECT_NE(requester(kAllStarChooser), nullptr);
  // Stands in for the chooser's own answer. The press above comes first because chooseLeague fills
  // in the select gadget that the answer is compared with.
  AllStarLeagueChosen(kAllStarOtherLeague, dir_.c_str(), "ROSTA97", 0);
  EXPECT_EQ(AllStarMode(), 1);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "ROSTA97");
  // The team of the replaced league must not stay current once that league has been deleted.
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_FALSE(shown(kAllStarFailed));
  EXPECT_TRUE(gadgetOf(kAllStarScreen849, kAllStarPlay)->isEnabled());
  // Anything but the chooser's select changes nothing.
  League* star = AllStarLeague();
  // Gadget 8 is not the select gadget, so the handler returns before it deletes anything; the same
  // league pointer afterwards confirms it.
  AllStarLeagueChosen(8, nullptr, nullptr, 0);
  EXPECT_EQ(AllStarLeague(), star);
}

TEST_F(AllStar, AnotherLeagueReplacesTheSquadsAndTheirFiles) {
  open();
  const std::string base = baseOf(AllStarLeague());
  press(kAllStarScreen849, kAllStarOtherLeague);
  EXPECT_NE(requester(kAllStarChooser), nullptr);
  AllStarLeagueChosen(kAllStarOtherLeague, dir_.c_str(), "ROSTA97", 0);
  EXPECT_EQ(AllStarMode(), 1);
  ASSERT_NE(AllStarLeague(), nullptr);
  std::vector<std::string> left = filesOf(base);
  // The old files are deleted before the new build, so the new league may get the same base name.
  // The files found are then the new ones, and the check applies just when the names differ.
  if (baseOf(AllStarLeague()) != base) { EXPECT_TRUE(left.empty()); }
}

// Follows play into the controller set-up, compares CurrentSetup and CurrentGame for both sides,
// then goes back and expects the squads untouched.
TEST_F(AllStar, PlayingSetsTheGameUpAndBackShowsTheSameSquads) {
  open();
  League* star = AllStarLeague();
  ASSERT_NE(star, nullptr);
  const std::string base = baseOf(star);
  press(kAllStarHeader, kAllStarShowSide);
  // Moves off the default view so that the return can show it was kept.
  pickRow(kAllStarSide, kAllStarSideList, 1);
  press(kAllStarScreen849, kAllStarPlay);
  EXPECT_EQ(head(), kControllerScreen);
  EXPECT_EQ(SetupKind, kSetupAllStar);
  ASSERT_NE(CurrentSetup, nullptr);
  ASSERT_NE(CurrentGame, nullptr);
  EXPECT_STREQ(CurrentGame->GetTitle(), "Pro Bowl");
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputLocal16);
  EXPECT_EQ(CurrentGame->GetQtrLength(), 0);
  EXPECT_EQ(CurrentGame->GetJersey(0), 1);
  EXPECT_EQ(CurrentGame->GetJersey(1), 0);
  EXPECT_EQ(CurrentSetup->GetJersey(), 1);
  EXPECT_EQ(CurrentSetup->GetQtrLength(), 0);
  EXPECT_EQ(CurrentSetup->GetInputDevice(0), kInputLocal16);
  EXPECT_EQ(CurrentSetup->GetLeagueGame(), 0);
  // By slot: half 0 offence profile and plan, defence profile and plan; then half 1.
  const char* const plans[8] = {"OFF1.PRF", "OFF.PLN", "DEF1.PRF", "DEF.PLN", "OFF2.PRF", "OFF.PLN", "DEF2.PRF", "DEF.PLN"};
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    Team* t = CurrentGame->GetTeam(side);
    ASSERT_NE(t, nullptr);
    // The ids show that slot 0 got team 1 and slot 1 got team 2, though these teams belong to the
    // leagues loaded for the slots.
    EXPECT_EQ(t->GetId(), side + 1);
    EXPECT_STREQ(CurrentSetup->GetLeagueFile(side), star->GetFileName());
    EXPECT_EQ(CurrentSetup->GetTeamId(side), side + 1);
    EXPECT_STREQ(CurrentSetup->GetTeamCity(side), t->GetCity());
    EXPECT_EQ(t->GetControl(), 1);
    EXPECT_EQ(t->GetRosterLocked(), 1);
    EXPECT_EQ(t->GetPlayCallingMode(), 0);
    EXPECT_EQ(t->GetArcadeMode(), 0);
    for (int s = 0; s < 8; ++s) {
      EXPECT_STREQ(CurrentGame->GetPlanSlot(side, s)->GetName(), plans[s]) << s;
      EXPECT_STREQ(CurrentGame->GetPlanSlot(side, s)->GetPath(), "") << s;
    }
  }
  // Back from the controller set-up: the same squads, nothing built anew.
  EXPECT_TRUE(gadgetOf(kControllerScreen, kControllerBack)->isEnabled());
  press(kControllerScreen, kControllerBack);
  EXPECT_EQ(head(), kAllStarScreen849);
  // The same pointer means that coming back did not build a new league.
  EXPECT_EQ(AllStarLeague(), star);
  EXPECT_EQ(AllStarMode(), 1);
  EXPECT_TRUE(shown(kAllStarHeader));
  EXPECT_TRUE(shown(kAllStarColumns));
  EXPECT_EQ(textOf(kAllStarColumns, kAllStarSideLabel), "  Defense");
  EXPECT_TRUE(gadgetOf(kAllStarScreen849, kAllStarPlay)->isEnabled());
  std::vector<std::string> names;
  if (DIR* d = opendir(dir_.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // Looks for any all-star league file, not just this one's: the extension may be in either
      // case, the prefix must be in capitals.
      if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".lge") == 0 && n.compare(0, 3, "ASG") == 0)
        names.push_back(n);
    }
    closedir(d);
  }
  // Exactly one name is expected, so a second build that left its file behind would show up here.
  EXPECT_EQ(names, (std::vector<std::string>{base + ".lge"})) << "no second all-star league";
}

// Uses real clicks through the menus instead of direct handler calls, so the way to the screen is
// tested along with the screen.
TEST_F(AllStar, ThePlayMenusRostersOpensIt) {
  MainMenuScreen();
  click(kMainMenu, 30);
  ASSERT_EQ(top()->getId(), kPlayMenu);
  click(kPlayMenu, 3);
  EXPECT_EQ(head(), kAllStarScreen849);
  EXPECT_EQ(AllStarMode(), 1);
}

// With the flag at 1 the return leads to this screen and builds the squads; with 0 it leads to
// screen 225 and leaves the mode at -1.
TEST_F(AllStar, TheRatingsEditorsReturnOpensItWhenTheRecordsFlagIsSet) {
  struct Case {
    uint8_t flag;
    int screen;
  } cases[] = {{1, kAllStarScreen849}, {0, 225}};
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.flag);
    // Without this the second case would still see the mode that the first one left behind.
    FreeAllStarScreen();
    Plyredit out;
    ASSERT_NE(out.Write(CurrentLeague, c.flag), 0);
    ReturnFromRatingsEditor();
    EXPECT_EQ(head(), c.screen);
    EXPECT_EQ(AllStarMode(), c.flag ? 1 : -1);
  }
}

}  // namespace
