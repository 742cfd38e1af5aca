/*
 * Drives the new league wizard through its requesters and checks what each page shows, what it
 * stores and what ends up on disk. A test types or toggles gadgets, then hands a gadget number to
 * the page's own handler, which stores the choices and moves to another page. The results are read
 * from NewLeagueSettings, WizardTeams and CurrentLeague, and finished leagues are loaded again
 * from the test's folder, so that what was written is judged and not what is still in memory. The
 * settings outlive a visit of the wizard, so the fixture resets them before each test and cancels
 * a wizard left open after it.
 */
#include "new_league_wizard.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "league/draft_order.h"
#include "league_chooser.h"

using namespace frontendtest;

namespace {

// The screen at the head once the wizard has ended, whether by a finished league or by a cancel.
constexpr int kLeagueMenuScreen = 225;

class Wizard : public Concourse {
 protected:
  // The module and a current league must be there before a test opens the wizard, since the team
  // pages fall back on the current league as their source. The settings are put back last because
  // they are global: a size or control chosen by one test would otherwise be the starting choice
  // of the next.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    NewLeagueSettings = InitialNewLeagueSettings();
  }
  // Several tests end with a page still open. The wizard has to be cancelled while the base
  // fixture's module is still up, and the null check skips this for tests that finished or
  // cancelled it themselves.
  void TearDown() override {
    if (WizardPage()) CancelWizard();
    FreeLeagueMenuEffects();
    Concourse::TearDown();
  }
  // A requester that does not exist counts as not shown, so a page can be asked about before it
  // was first opened.
  bool shown(int number) const { return requester(number) && !requester(number)->isHidden(); }
  // Calls the page's handler directly with the gadget number. A failed assertion in here returns
  // from this helper alone and the test goes on, which is why tests assert the page again before
  // they rely on it.
  void press(int number, int gadget) {
    ASSERT_TRUE(shown(number)) << number;
    requester(number)->getHandleFunc()((int16_t)gadget);
  }
  // The summary, then the file popup with the name typed, then create.
  void createFromSummary(const char* name) {
    ASSERT_TRUE(shown(kWizardSummary));
    press(kWizardSummary, 9);
    ASSERT_TRUE(shown(kWizardFile));
    // The typed name replaces the one the popup offers. It becomes the base name of the files and
    // also the league's name, so "Test League" gives Test League.lge and a league called Test
    // League.
    gadgetOf(kWizardFile, 14)->setString(name);
    press(kWizardFile, 16);
  }
  // Gadget 27 jumps from the first page straight to the summary, so the league is made from
  // whatever NewLeagueSettings holds. The outcome is left unchecked, because for a name already
  // taken the replacement question comes up instead of a new league.
  void createQuick(const char* name) {
    NewLeagueWizard();
    press(kWizardType, 27);
    createFromSummary(name);
  }
  bool exists(const std::string& name) { return std::filesystem::exists(file(name)); }
  CListGadget* listOf(int number, int gadget) { return static_cast<CListGadget*>(gadgetOf(number, gadget)); }
  // The rows carry Team pointers as item data. The cities are returned in list order, so comparing
  // them with a sorted vector checks the order of the list as well as its contents.
  std::vector<std::string> rows(int number, int gadget) {
    std::vector<std::string> out;
    CListGadget* l = listOf(number, gadget);
    for (int i = 0; i < l->getCount(); ++i) out.push_back(static_cast<Team*>(l->getItemData(i))->GetCity());
    return out;
  }
  // A row of a team list pressed, as a click on it does.
  void pick(int number, int gadget, int row) {
    // The row has to be selected before the handler runs, because the handler takes the team from
    // the list's current selection.
    listOf(number, gadget)->setCurSel(row);
    press(number, gadget);
  }
  // 202 with the size and custom names and teams as asked, then next.
  void customSize(int sizeButton, bool names, bool teams, const char* name = nullptr) {
    // The size buttons run backwards: the size index is 14 minus the button, so 14 is index 0 with
    // 8 teams, 11 is index 3 with 18 and 9 is index 5 with 30. A name is typed on the first page,
    // before any league is built, so the league starts out with it.
    NewLeagueWizard();
    if (name) gadgetOf(kWizardType, 36)->setString(name);
    press(kWizardType, 26);
    click(kWizardSize, sizeButton);
    click(kWizardSize, names ? 8 : 3);
    click(kWizardSize, teams ? 2 : 1);
    press(kWizardSize, 18);
  }
  // The names of a team's players, sorted.
  static std::vector<std::string> playerNames(League& league, Team* team) {
    // A slot with id 0 is empty and is skipped. A player already attached to his slot is used
    // directly, otherwise he is looked up by id. Sorting makes two rosters comparable whatever
    // their slot order. A roster that cannot be loaded gives an empty list, so a caller should
    // check that the list is not empty before comparing, or two failures would look equal.
    std::vector<std::string> out;
    Roster* r = league.LoadRoster(team);
    if (!r) return out;
    for (auto& slot : r->Data()->slots) {
      if (!slot.id) continue;
      RosPlayer* p = slot.player ? slot.player : league.FindPlayer(slot.id, 1);
      if (p) out.push_back(std::string(p->GetFirstName()) + " " + p->GetLastName());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<Team*> leagueTeams() { return TeamsOf(CurrentLeague->TeamList()); }
};

TEST_F(Wizard, TheFirstVisitFinishedAtOnceMakesAThirtyTeamCareerLeague) {
  NewLeagueWizard();
  ASSERT_TRUE(shown(kWizardType));
  EXPECT_EQ(head(), kWizardScreen);
  EXPECT_TRUE(gadgetOf(kWizardType, 1)->testFlags(kGadToggledOn)) << "career";
  EXPECT_EQ(textOf(kWizardType, 36), "New League");
  EXPECT_TRUE(golden::PresentedFrameMatches("new_league_type"));
  press(kWizardType, 27);
  ASSERT_TRUE(shown(kWizardSummary));
  EXPECT_FALSE(shown(kWizardType));
  EXPECT_EQ(textOf(kWizardSummary, 17), "Career League");
  EXPECT_EQ(textOf(kWizardSummary, 52), "30 Team");
  EXPECT_EQ(textOf(kWizardSummary, 215), "Default Rosters");
  EXPECT_EQ(textOf(kWizardSummary, 56), "15 Minutes");
  EXPECT_EQ(textOf(kWizardSummary, 57), "Regular Sim");
  EXPECT_EQ(textOf(kWizardSummary, 248), "New BOWL");
  for (int on : {24, 39, 38, 40, 41, 89}) EXPECT_FALSE(gadgetOf(kWizardSummary, on)->isHidden()) << on;
  EXPECT_FALSE(gadgetOf(kWizardSummary, 37)->isHidden()) << "retirement: the off switch";
  EXPECT_TRUE(golden::PresentedFrameMatches("new_league_summary"));
  press(kWizardSummary, 9);
  ASSERT_TRUE(shown(kWizardFile));
  EXPECT_EQ(textOf(kWizardFile, 14), "New League");
  EXPECT_NE(textOf(kWizardFile, 13).find(std::filesystem::path(dir_).filename().string()), std::string::npos)
      << "the folder";
  // The folder is the test's own: the frame shows a fixed one.
  gadgetOf(kWizardFile, 13)->setString("C:\\LEAGUES");
  // The folder text was changed behind the requester's back, so everything is redrawn before the
  // frame is compared.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("new_league_file"));
  gadgetOf(kWizardFile, 14)->setString("Test League");
  press(kWizardFile, 16);
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_EQ(head(), kLeagueMenuScreen);
  EXPECT_EQ(WizardPage(), nullptr);
  EXPECT_STREQ(CurrentLeague->GetLeagueName(), "Test League");
  EXPECT_TRUE(exists("Test League.lge"));
  // Loaded from the files just written, apart from the CurrentLeague object, so the checks below
  // cover the saving too.
  League back(dir_.c_str(), "Test League", 1);
  EXPECT_EQ(TeamsOf(back.TeamList()).size(), 30u);
  EXPECT_EQ(back.GetLeagueType(), 0);
  // The quarter length is kept as the index of the choice, not in minutes: 2 stands for 15
  // minutes.
  EXPECT_EQ(back.GetQtrLength(), 2);
  // Six ground rules, each counting 1 when on, so a sum of 6 means that all of them were saved as
  // on.
  EXPECT_EQ(back.GetFatigue() + back.GetFumbles() + back.GetInjuries() + back.GetInterceptions() +
                back.GetPenalties() + back.GetClock40(),
            6);
  EXPECT_EQ(back.GetFastSim(), 0);
  EXPECT_STREQ(back.GetTrophyName(), "New BOWL");
  ASSERT_NE(back.GetSchedule(), nullptr);
  for (Team* t : TeamsOf(back.TeamList())) {
    // The roster is loaded first, so that its completeness is judged on the players in the
    // league's files.
    back.LoadRoster(t);
    EXPECT_TRUE(t->RosterIsComplete()) << t->GetCity();
    EXPECT_EQ(t->GetControl(), 0);
    EXPECT_EQ(t->GetRosterLocked(), 0);
  }
}

TEST_F(Wizard, DraftRostersLeaveTheRostersEmptyAndTheLeagueAtTheDraft) {
  NewLeagueWizard();
  press(kWizardType, 26);
  ASSERT_TRUE(shown(kWizardSize));
  // No league has been built yet, so the custom choices and the size are still open. Once a name
  // or team page has built one, the size buttons are disabled.
  for (int custom : {8, 2}) EXPECT_FALSE(gadgetOf(kWizardSize, custom)->isDisabled()) << custom;
  EXPECT_FALSE(gadgetOf(kWizardSize, 14)->isDisabled());
  click(kWizardSize, 14);  // 8 teams
  press(kWizardSize, 18);
  ASSERT_TRUE(shown(kWizardTeams));
  click(kWizardTeams, 21);  // human
  click(kWizardTeams, 11);  // draft rosters
  press(kWizardTeams, 5);
  EXPECT_EQ(NewLeagueSettings.sizeIndex, 0);
  EXPECT_EQ(NewLeagueSettings.control, 1);
  EXPECT_EQ(NewLeagueSettings.rosters, 0);
  EXPECT_EQ(textOf(kWizardSummary, 215), "Draft Rosters");
  EXPECT_EQ(textOf(kWizardSummary, 52), "8 Team");
  createFromSummary("Draft League");
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(CurrentLeague->GetStage(), 4);
  // The caller owns the loaded draft order, hence the unique_ptr.
  std::unique_ptr<DraftOrder> order(CurrentLeague->LoadDraftOrder());
  EXPECT_NE(order, nullptr);
  League back(dir_.c_str(), "Draft League", 1);
  EXPECT_EQ(TeamsOf(back.TeamList()).size(), 8u);
  EXPECT_EQ(back.GetStage(), 4);
  for (Team* t : TeamsOf(back.TeamList())) {
    EXPECT_EQ(t->GetControl(), 1);
    EXPECT_EQ(t->GetRosterLocked(), 1) << "a human team's roster is locked";
    Roster* r = back.LoadRoster(t);
    ASSERT_NE(r, nullptr);
    int players = 0;
    // A drafting league still has a roster for each team, with every slot's id at 0. An empty
    // roster is therefore told by counting used slots, not by a null roster.
    for (auto& slot : r->Data()->slots)
      if (slot.id) ++players;
    EXPECT_EQ(players, 0) << t->GetCity();
  }
}

// Walks forward from type through size, teams, levels and rules to simulation, then back page by
// page to the first. The settings are compared after the way back, which shows that leaving a page
// backwards does not undo what was stored.
TEST_F(Wizard, ThePagesGoOnAndBackAndKeepWhatTheyStore) {
  NewLeagueWizard();
  press(kWizardType, 26);
  press(kWizardSize, 18);
  press(kWizardTeams, 4);
  ASSERT_TRUE(shown(kWizardLevels));
  click(kWizardLevels, 16);
  click(kWizardLevels, 12);
  press(kWizardLevels, 4);
  ASSERT_TRUE(shown(kWizardRules));
  click(kWizardRules, 61);
  click(kWizardRules, 64);  // fatigue off
  click(kWizardRules, 79);  // no retirement on
  press(kWizardRules, 7);
  ASSERT_TRUE(shown(kWizardSimulation));
  click(kWizardSimulation, 33);
  // This is the back button, yet the fast simulation bit is found set below, so the page stores
  // its choice when left in this direction too.
  press(kWizardSimulation, 16);
  EXPECT_TRUE(shown(kWizardRules)) << "back";
  press(kWizardRules, 6);
  EXPECT_TRUE(shown(kWizardLevels));
  press(kWizardLevels, 3);
  EXPECT_TRUE(shown(kWizardTeams));
  press(kWizardTeams, 3);
  EXPECT_TRUE(shown(kWizardSize));
  press(kWizardSize, 17);
  EXPECT_TRUE(shown(kWizardType));
  EXPECT_EQ(NewLeagueSettings.action, 2);
  EXPECT_EQ(NewLeagueSettings.playCalling, 1);
  EXPECT_EQ(NewLeagueSettings.quarter, 0);
  // The six rule bits together are 0x3F. Fatigue is bit 0, and switching it off leaves 0x3E. Fast
  // simulation adds bit 6, 0x40, which makes 0x7E.
  EXPECT_EQ(NewLeagueSettings.rules, 0x3E | 0x40);
  EXPECT_EQ(NewLeagueSettings.noRetirement, 1);
  // The summary's switches and lists change the same settings.
  press(kWizardType, 27);
  EXPECT_EQ(textOf(kWizardSummary, 57), "Fast Sim");
  EXPECT_EQ(textOf(kWizardSummary, 55), "Advanced");
  EXPECT_FALSE(gadgetOf(kWizardSummary, 23)->isHidden()) << "fatigue off";
  // Each rule has a pair of gadgets on the summary of which one is visible. Pressing the off
  // gadget 23 sets bit 0, turning 0x7E into 0x7F, and puts the on gadget 24 in its place.
  press(kWizardSummary, 23);
  EXPECT_EQ(NewLeagueSettings.rules & 1, 1);
  EXPECT_TRUE(gadgetOf(kWizardSummary, 23)->isHidden());
  EXPECT_FALSE(gadgetOf(kWizardSummary, 24)->isHidden());
  press(kWizardSummary, 56);
  auto* quarters = static_cast<CListGadget*>(gadgetOf(kWizardSummary, 50));
  EXPECT_FALSE(quarters->isHidden()) << "the label opens its list";
  // Row 1 of the list is quarter index 1, so the label changes to 12 minutes and the list closes
  // again.
  quarters->setCurSel(1);
  press(kWizardSummary, 50);
  EXPECT_EQ(NewLeagueSettings.quarter, 1);
  EXPECT_EQ(textOf(kWizardSummary, 56), "12 Minutes");
  EXPECT_TRUE(quarters->isHidden());
  // The summary was reached by the shortcut from the first page, but back still leads to the page
  // that comes before it in the full order.
  press(kWizardSummary, 3);
  EXPECT_TRUE(shown(kWizardSimulation)) << "back from the summary";
}

TEST_F(Wizard, CancelKeepsThePageChoicesButNotTheSize) {
  NewLeagueWizard();
  press(kWizardType, 26);
  // Button 12 would be size index 2. Index 5 from the initial settings must survive the cancel.
  click(kWizardSize, 12);
  press(kWizardSize, 16);
  EXPECT_EQ(NewLeagueSettings.sizeIndex, 5) << "202 stores nothing on cancel";
  EXPECT_EQ(head(), kLeagueMenuScreen);
  NewLeagueWizard();
  press(kWizardType, 26);
  press(kWizardSize, 18);
  click(kWizardTeams, 21);
  press(kWizardTeams, 2);
  EXPECT_EQ(NewLeagueSettings.control, 1) << "211 stores on cancel";
  EXPECT_EQ(head(), kLeagueMenuScreen);
  NewLeagueWizard();
  press(kWizardType, 26);
  press(kWizardSize, 18);
  EXPECT_TRUE(gadgetOf(kWizardTeams, 21)->testFlags(kGadToggledOn)) << "kept for the next visit";
}

TEST_F(Wizard, TheFileNameMustBePlainAndAnExistingLeagueIsReplacedOnlyOnYes) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"a/b", false}, {"a\\b", false}, {"c:x", false}, {"..", false}, {".x", false},
               {"", false},    {"a\tb", false}, {"My League", true}};
  for (const Case& c : cases) EXPECT_EQ(PlainLeagueName(c.name), c.plain) << c.name;
  NewLeagueWizard();
  press(kWizardType, 27);
  press(kWizardSummary, 9);
  // A refused name leaves the popup open, so the next one can be typed without going through the
  // summary again.
  for (const char* bad : {"a/b", "..", ".x", ""}) {
    gadgetOf(kWizardFile, 14)->setString(bad);
    press(kWizardFile, 16);
    EXPECT_TRUE(shown(kWizardFile)) << bad;
  }
  press(kWizardFile, 17);
  EXPECT_FALSE(shown(kWizardFile));
  EXPECT_TRUE(shown(kWizardSummary));
  // An existing league of the name is asked about; no keeps it.
  createFromSummary("My League");
  ASSERT_TRUE(exists("My League.lge"));
  {
    // A side file with the old league's base name serves as a marker: it must outlast a no and
    // disappear with a yes.
    FILE* f = std::fopen(file("My League.trn").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old", f);
    std::fclose(f);
  }
  // The name differs from the existing league's in case alone and still has to bring up the
  // question.
  createQuick("my league");
  ASSERT_TRUE(shown(kWizardReplace));
  EXPECT_FALSE(gadgetOf(kWizardReplace, 2)->isHidden());
  press(kWizardReplace, 3);
  EXPECT_TRUE(shown(kWizardFile)) << "no goes back to the name";
  EXPECT_TRUE(exists("My League.trn"));
  // The popup kept the typed name, so pressing create again asks the same question.
  press(kWizardFile, 16);
  ASSERT_TRUE(shown(kWizardReplace));
  press(kWizardReplace, 2);
  EXPECT_FALSE(exists("My League.trn")) << "the old league's side files went with it";
  EXPECT_EQ(head(), kLeagueMenuScreen);
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(TeamsOf(CurrentLeague->TeamList()).size(), 30u);
  // The shipped leagues cannot be replaced.
  createQuick("rosta97");
  ASSERT_TRUE(shown(kWizardReplace));
  EXPECT_TRUE(gadgetOf(kWizardReplace, 2)->isHidden()) << "only no";
  // The question is closed first and then the file popup, which leaves the wizard on its summary
  // for TearDown to cancel.
  press(kWizardReplace, 3);
  press(kWizardFile, 17);
}

TEST_F(Wizard, TheCustomPagesFollowTheSizeAndFixIt) {
  customSize(11, true, true);  // 18 teams
  ASSERT_TRUE(shown(kWizardNames18));
  ASSERT_NE(WizardLeague(), nullptr) << "the name page builds the league";
  League* l = WizardLeague();
  ASSERT_EQ(l->GetConferenceCount(), 2);
  EXPECT_EQ(TeamsOf(l->TeamList()).size(), 18u);
  // Two conferences of two divisions: each box shows its group's name.
  const int conferenceBoxes[2] = {22, 24};
  const int divisionBoxes[2][2] = {{23, 25}, {26, 27}};
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(l->GetConference(c)->GetDivisionCount(), 2) << c;
    EXPECT_EQ(textOf(kWizardNames18, conferenceBoxes[c]), l->GetConference(c)->GetName()) << c;
    for (int d = 0; d < 2; ++d)
      EXPECT_EQ(textOf(kWizardNames18, divisionBoxes[c][d]), l->GetDivision(c, d)->GetName()) << c << d;
  }
  EXPECT_EQ(textOf(kWizardNames18, 21), "New League");
  EXPECT_EQ(textOf(kWizardNames18, 28), "New BOWL");
  // The box takes 23 characters, which with the terminator fill a 24 byte name.
  EXPECT_EQ(static_cast<CEditGadget*>(gadgetOf(kWizardNames18, 22))->getNumChars(), 23);
  press(kWizardNames18, 4);
  ASSERT_TRUE(shown(kWizardTeams18)) << "next: the team page, as teams are custom";
  EXPECT_EQ(textOf(kWizardTeams18, 64), l->GetConference(0)->GetName());
  // One list per division, two for each conference. Their rows together must account for each of
  // the 18 teams.
  EXPECT_EQ(rows(kWizardTeams18, 59).size() + rows(kWizardTeams18, 60).size() + rows(kWizardTeams18, 61).size() +
                rows(kWizardTeams18, 62).size(),
            18u);
  press(kWizardTeams18, 8);
  ASSERT_TRUE(shown(kWizardNames18)) << "back: the name page, as names are custom";
  press(kWizardNames18, 3);
  ASSERT_TRUE(shown(kWizardSize));
  // The built league fixes the size: its conferences, divisions and teams come from the template
  // of that size, so another size can no longer be picked.
  for (int n : {14, 13, 12, 11, 10, 9}) EXPECT_TRUE(gadgetOf(kWizardSize, n)->isDisabled()) << n;
  click(kWizardSize, 9);
  press(kWizardSize, 18);
  ASSERT_TRUE(shown(kWizardNames18)) << "the size stays";
  // The same pointer shows that going on from the size page again keeps the league under
  // construction, with the names and teams already entered, and does not build a new one.
  EXPECT_EQ(WizardLeague(), l);
  press(kWizardNames18, 4);
  press(kWizardTeams18, 9);
  ASSERT_TRUE(shown(kWizardTeams));
  press(kWizardTeams, 3);
  EXPECT_TRUE(shown(kWizardTeams18)) << "back from 211: the team page";
  press(kWizardTeams18, 10);
  ASSERT_TRUE(shown(kWizardSummary));
  EXPECT_EQ(textOf(kWizardSummary, 52), "18 Team");
  EXPECT_TRUE(gadgetOf(kWizardSummary, 52)->isDisabled());
  // Cancel on a custom page stores nothing and drops the league.
  press(kWizardSummary, 3);
  press(kWizardSimulation, 16);
  press(kWizardRules, 6);
  press(kWizardLevels, 3);
  press(kWizardTeams, 3);
  press(kWizardTeams18, 8);
  gadgetOf(kWizardNames18, 23)->setString("Lost Division");
  press(kWizardNames18, 2);
  EXPECT_EQ(WizardLeague(), nullptr);
  EXPECT_EQ(head(), kLeagueMenuScreen);
  EXPECT_FALSE(WizardTeams.namesChanged);
}

TEST_F(Wizard, EachSizeHasItsNameAndTeamPage) {
  struct Case {
    int sizeButton, names, teams;
    size_t teamCount;
  } cases[] = {{14, kWizardNames8, kWizardTeams8, 8},     {13, kWizardNames10, kWizardTeams10, 10},
               {12, kWizardNames10, kWizardTeams10, 12},  {11, kWizardNames18, kWizardTeams18, 18},
               {10, kWizardNames28, kWizardTeams28, 28},  {9, kWizardNames28, kWizardTeams28, 30}};
  // The sizes are tried one after another in one test, which works because each cancel drops the
  // league. A league left over would hold the size page to the size before it. 10 and 12 teams
  // share their pages, as do 28 and 30, so the team count is what tells them apart.
  for (const Case& c : cases) {
    customSize(c.sizeButton, true, true);
    ASSERT_TRUE(shown(c.names)) << c.names;
    press(c.names, 4);
    ASSERT_TRUE(shown(c.teams)) << c.teams;
    EXPECT_EQ(TeamsOf(WizardLeague()->TeamList()).size(), c.teamCount);
    CancelWizard();
    EXPECT_EQ(WizardLeague(), nullptr);
  }
}

TEST_F(Wizard, ARenamedDivisionMakesTheLeagueNoLongerTheOriginal) {
  customSize(14, true, false);  // 8 teams, custom names
  ASSERT_TRUE(shown(kWizardNames8));
  EXPECT_TRUE(golden::PresentedFrameMatches("new_league_names_8"));
  const std::string before = textOf(kWizardNames8, 51);
  EXPECT_FALSE(before.empty());
  gadgetOf(kWizardNames8, 51)->setString("Harbour Division Of The Far North");
  press(kWizardNames8, 4);
  ASSERT_TRUE(shown(kWizardTeams)) << "teams are standard: on to 211";
  EXPECT_TRUE(WizardTeams.namesChanged);
  // The typed text is cut to 23 characters: "Harbour Division Of The" is 7 + 1 + 8 + 1 + 2 + 1 +
  // 3, and the rest is lost.
  EXPECT_STREQ(WizardLeague()->GetDivision(0, 0)->GetName(), "Harbour Division Of The");
  press(kWizardTeams, 5);
  createFromSummary("Renamed");
  League back(dir_.c_str(), "Renamed", 1);
  // A changed name clears the built-in teams mark in the saved league, even though its teams are
  // the template's own.
  EXPECT_EQ(back.GetBuiltInTeams(), 0);
  EXPECT_STREQ(back.GetDivision(0, 0)->GetName(), "Harbour Division Of The");
}

TEST_F(Wizard, ConferenceNamesAreKeptAndOnlyAChangeCounts) {
  customSize(9, true, false);  // 30 teams
  ASSERT_TRUE(shown(kWizardNames28));
  press(kWizardNames28, 4);
  // Next stores the boxes each time, so the flag has to come from comparing names and not from the
  // storing itself.
  EXPECT_FALSE(WizardTeams.namesChanged) << "the names as they were";
  press(kWizardTeams, 3);
  ASSERT_TRUE(shown(kWizardNames28));
  // Box 16 is the second conference and box 19 the third division in it, which the league counts
  // from zero as 1 and (1, 2).
  gadgetOf(kWizardNames28, 16)->setString("Western Conference");
  gadgetOf(kWizardNames28, 19)->setString("Coast");
  // The shortcut to the summary has to store the boxes just as next does.
  press(kWizardNames28, 5);
  ASSERT_TRUE(shown(kWizardSummary));
  EXPECT_TRUE(WizardTeams.namesChanged);
  EXPECT_STREQ(WizardLeague()->GetConference(1)->GetName(), "Western Conference");
  EXPECT_STREQ(WizardLeague()->GetDivision(1, 2)->GetName(), "Coast");
  createFromSummary("Western");
  League back(dir_.c_str(), "Western", 1);
  EXPECT_STREQ(back.GetConference(1)->GetName(), "Western Conference");
  EXPECT_STREQ(back.GetDivision(1, 2)->GetName(), "Coast");
  EXPECT_EQ(back.GetBuiltInTeams(), 0);
}

TEST_F(Wizard, AReplacedTeamBringsItsRecordAndPlayers) {
  // The name typed before the league is built is no change to its names.
  customSize(14, false, true, "Imported League");  // 8 teams, custom teams
  ASSERT_TRUE(shown(kWizardTeams8));
  League* l = WizardLeague();
  EXPECT_STREQ(l->GetLeagueName(), "Imported League");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(textOf(kWizardTeams8, 58), CurrentLeague->GetLeagueName()) << "no other league: the current one";
  EXPECT_EQ(textOf(kWizardTeams8, 45), l->GetDivision(0, 0)->GetName());
  // The source list: the current league's teams by city.
  std::vector<std::string> cities;
  for (Team* t : TeamsOf(CurrentLeague->TeamList())) cities.push_back(t->GetCity());
  std::sort(cities.begin(), cities.end());
  EXPECT_EQ(rows(kWizardTeams8, 57), cities);
  // The size of 8 has two divisions, shown in lists 41 and 43.
  EXPECT_EQ(rows(kWizardTeams8, 41).size() + rows(kWizardTeams8, 43).size(), 8u);
  EXPECT_TRUE(golden::PresentedFrameMatches("new_league_teams_8"));
  // The same row twice clears the choice.
  pick(kWizardTeams8, 41, 1);
  EXPECT_NE(WizardTeams.divisionChoice, nullptr);
  pick(kWizardTeams8, 41, 1);
  EXPECT_EQ(WizardTeams.divisionChoice, nullptr);
  EXPECT_EQ(listOf(kWizardTeams8, 41)->getCurSel(), -1);
  // One row is marked among the division lists.
  pick(kWizardTeams8, 41, 0);
  pick(kWizardTeams8, 43, 0);
  EXPECT_EQ(listOf(kWizardTeams8, 41)->getCurSel(), -1);
  Team* replaced = WizardTeams.divisionChoice;
  ASSERT_EQ(replaced, listOf(kWizardTeams8, 43)->getItemData(0));
  const std::string replacedCity = replaced->GetCity();
  // No: nothing changes.
  pick(kWizardTeams8, 57, 2);
  ASSERT_TRUE(shown(kWizardReplaceTeam));
  EXPECT_EQ(textOf(kWizardReplaceTeam, 2), cities[2]);
  EXPECT_EQ(textOf(kWizardReplaceTeam, 3), replacedCity);
  press(kWizardReplaceTeam, 5);
  EXPECT_FALSE(shown(kWizardReplaceTeam));
  EXPECT_EQ(replaced->GetCity(), replacedCity);
  EXPECT_EQ(WizardTeams.divisionChoice, nullptr) << "the lists are filled again";
  // Yes: the team takes the source team's record.
  Team* from = nullptr;
  for (Team* t : TeamsOf(CurrentLeague->TeamList()))
    if (cities[2] == t->GetCity()) from = t;
  ASSERT_NE(from, nullptr);
  // The names are taken from the source league before the replacement and kept as plain strings,
  // because CurrentLeague is a different league once the new one has been made.
  const std::vector<std::string> players = playerNames(*CurrentLeague, from);
  ASSERT_FALSE(players.empty());
  // The no cleared both lists' choices, so the pair has to be picked again.
  pick(kWizardTeams8, 43, 0);
  pick(kWizardTeams8, 57, 2);
  press(kWizardReplaceTeam, 4);
  // The replacement writes the source's record into the existing Team object. The pointer
  // therefore stays good, and its id finds the team again in the saved league further down.
  EXPECT_STREQ(replaced->GetCity(), cities[2].c_str());
  // The refilled list may have the new city in another row, so it is searched for and not expected
  // at row 0.
  const std::vector<std::string> shownNow = rows(kWizardTeams8, 43);
  EXPECT_NE(std::find(shownNow.begin(), shownNow.end(), cities[2]), shownNow.end());
  EXPECT_FALSE(WizardTeams.namesChanged) << "a replacement is no new name";
  press(kWizardTeams8, 25);
  createFromSummary("Imported");
  League back(dir_.c_str(), "Imported", 1);
  // Unlike a new division name, an imported team leaves the built-in teams mark set.
  EXPECT_EQ(back.GetBuiltInTeams(), 1);
  EXPECT_STREQ(back.GetLeagueName(), "Imported");
  Team* imported = back.GetTeam(replaced->GetId());
  ASSERT_NE(imported, nullptr);
  EXPECT_STREQ(imported->GetCity(), cities[2].c_str());
  EXPECT_EQ(playerNames(back, imported), players) << "the players of the source's file";
}

TEST_F(Wizard, TeamsComeFromAnotherLeagueChosenOnItsPage) {
  madeLeague(0);
  League* current = CurrentLeague;
  // The chooser lists leagues from the working directory, so this must be the test's folder before
  // it is opened.
  _chdir(dir_.c_str());
  customSize(14, false, true);
  ASSERT_TRUE(shown(kWizardTeams8));
  press(kWizardTeams8, 59);
  ASSERT_NE(LeagueChooserPopup(), nullptr);
  EXPECT_EQ(LeagueChooserPopup()->getId(), kWizardOtherLeague);
  // Cancel keeps the current league as the source.
  press(kWizardOtherLeague, 7);
  EXPECT_EQ(LeagueChooserPopup(), nullptr);
  EXPECT_EQ(WizardTeams.source, nullptr);
  // A league cut short: the message, and the source stays.
  {
    const auto whole = std::filesystem::file_size(file("MADE.lge"));
    std::filesystem::copy_file(file("MADE.lge"), file("CUT.lge"));
    // Cutting the file to two thirds leaves a league that is listed by name but fails to load.
    std::filesystem::resize_file(file("CUT.lge"), whole * 2 / 3);
  }
  const size_t before = boxes();
  press(kWizardTeams8, 59);
  auto choose = [&](const char* name) {
    const int row = rowOfFile(LeagueChooserEntries(), name);
    ASSERT_GE(row, 0) << name;
    listOf(kWizardOtherLeague, 2)->setCurSel(row);
    press(kWizardOtherLeague, 6);
  };
  choose("CUT.");
  // A league that fails to load gives one message box and must not take the place of the source.
  EXPECT_EQ(boxes(), before + 1);
  EXPECT_EQ(WizardTeams.source, nullptr);
  press(kWizardTeams8, 59);
  choose("MADE.");
  ASSERT_NE(WizardTeams.source, nullptr);
  // The chosen league is loaded as an object of its own, which the wizard has to let go of without
  // touching the current one.
  EXPECT_NE(WizardTeams.source, current);
  EXPECT_EQ(textOf(kWizardTeams8, 58), WizardTeams.source->GetLeagueName());
  EXPECT_EQ(rows(kWizardTeams8, 57).size(), 8u);
  // A team brought in, then its league's files gone (a chooser deletes
  // leagues): the creation stops before anything is deleted.
  pick(kWizardTeams8, 41, 0);
  pick(kWizardTeams8, 57, 0);
  press(kWizardReplaceTeam, 4);
  // The team's record is already in the new league, but its players are still to be read from the
  // source's files when the league is created. Removing one of them makes that step fail.
  std::filesystem::remove(file("MADE.pyr"));
  press(kWizardTeams8, 25);
  press(kWizardSummary, 9);
  gadgetOf(kWizardFile, 14)->setString("Gone");
  const size_t told = boxes();
  press(kWizardFile, 16);
  // One message, the popup still open, the current league unchanged and no new file: the creation
  // gave up before it had changed anything.
  EXPECT_EQ(boxes(), told + 1);
  EXPECT_TRUE(shown(kWizardFile));
  EXPECT_EQ(CurrentLeague, current);
  EXPECT_FALSE(exists("Gone.lge"));
  press(kWizardFile, 17);
  // The source league goes with a cancel; the current league stays.
  CancelWizard();
  EXPECT_EQ(WizardTeams.source, nullptr);
  EXPECT_EQ(CurrentLeague, current);
}

TEST_F(Wizard, AFolderThatCannotBeWrittenChangesNothing) {
  // The superuser writes every plain folder, but not /proc.
  std::string folder = file("locked");
  // Permission bits do not hold back the superuser, so a read-only folder would prove nothing when
  // the tests run as root.
  const bool root = ::geteuid() == 0;
  if (root) {
    folder = "/proc";
  } else {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
  }
  // Creation makes the new league current when it succeeds. A failed one must leave this pointer
  // as it was.
  League* before = CurrentLeague;
  NewLeagueWizard();
  press(kWizardType, 27);
  press(kWizardSummary, 9);
  // The folder is changed with the file popup already open, so the creation has to go by the
  // working directory at the moment create is pressed.
  ASSERT_EQ(_chdir(folder.c_str()), 0);
  gadgetOf(kWizardFile, 14)->setString("Locked");
  const size_t boxes = this->boxes();
  press(kWizardFile, 16);
  EXPECT_EQ(this->boxes(), boxes + 1) << "a message names the folder";
  EXPECT_TRUE(shown(kWizardFile));
  EXPECT_EQ(CurrentLeague, before);
  press(kWizardFile, 17);
  // The working directory goes back to the test's folder, and the locked folder gets its write
  // permission back, so that neither hinders later tests or the clearing of the folder.
  _chdir(dir_.c_str());
  if (!root) ::chmod(folder.c_str(), 0755);
}

}  // namespace
