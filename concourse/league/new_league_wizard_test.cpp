#include "new_league_wizard.h"

#include <sys/stat.h>

#include <filesystem>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "league/draft_order.h"

using namespace frontendtest;

namespace {

constexpr int kLeagueMenuScreen = 225;

class Wizard : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    NewLeagueSettings = InitialNewLeagueSettings();
  }
  void TearDown() override {
    if (WizardPage()) CancelWizard();
    FreeLeagueMenuEffects();
    Concourse::TearDown();
  }
  bool shown(int number) const { return requester(number) && !requester(number)->isHidden(); }
  void press(int number, int gadget) {
    ASSERT_TRUE(shown(number)) << number;
    requester(number)->getHandleFunc()((int16_t)gadget);
  }
  // The summary, then the file popup with the name typed, then create.
  void createFromSummary(const char* name) {
    ASSERT_TRUE(shown(kWizardSummary));
    press(kWizardSummary, 9);
    ASSERT_TRUE(shown(kWizardFile));
    gadgetOf(kWizardFile, 14)->setString(name);
    press(kWizardFile, 16);
  }
  void createQuick(const char* name) {
    NewLeagueWizard();
    press(kWizardType, 27);
    createFromSummary(name);
  }
  bool exists(const std::string& name) { return std::filesystem::exists(file(name)); }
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
  League back(dir_.c_str(), "Test League", 1);
  EXPECT_EQ(TeamsOf(back.TeamList()).size(), 30u);
  EXPECT_EQ(back.GetLeagueType(), 0);
  EXPECT_EQ(back.GetQtrLength(), 2);
  EXPECT_EQ(back.GetFatigue() + back.GetFumbles() + back.GetInjuries() + back.GetInterceptions() +
                back.GetPenalties() + back.GetClock40(),
            6);
  EXPECT_EQ(back.GetFastSim(), 0);
  EXPECT_STREQ(back.GetTrophyName(), "New BOWL");
  ASSERT_NE(back.GetSchedule(), nullptr);
  for (Team* t : TeamsOf(back.TeamList())) {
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
  for (int custom : {8, 2}) EXPECT_TRUE(gadgetOf(kWizardSize, custom)->isDisabled()) << custom;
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
    for (auto& slot : r->Data()->slots)
      if (slot.id) ++players;
    EXPECT_EQ(players, 0) << t->GetCity();
  }
}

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
  EXPECT_EQ(NewLeagueSettings.rules, 0x3E | 0x40);
  EXPECT_EQ(NewLeagueSettings.noRetirement, 1);
  // The summary's switches and lists change the same settings.
  press(kWizardType, 27);
  EXPECT_EQ(textOf(kWizardSummary, 57), "Fast Sim");
  EXPECT_EQ(textOf(kWizardSummary, 55), "Advanced");
  EXPECT_FALSE(gadgetOf(kWizardSummary, 23)->isHidden()) << "fatigue off";
  press(kWizardSummary, 23);
  EXPECT_EQ(NewLeagueSettings.rules & 1, 1);
  EXPECT_TRUE(gadgetOf(kWizardSummary, 23)->isHidden());
  EXPECT_FALSE(gadgetOf(kWizardSummary, 24)->isHidden());
  press(kWizardSummary, 56);
  auto* quarters = static_cast<CListGadget*>(gadgetOf(kWizardSummary, 50));
  EXPECT_FALSE(quarters->isHidden()) << "the label opens its list";
  quarters->setCurSel(1);
  press(kWizardSummary, 50);
  EXPECT_EQ(NewLeagueSettings.quarter, 1);
  EXPECT_EQ(textOf(kWizardSummary, 56), "12 Minutes");
  EXPECT_TRUE(quarters->isHidden());
  press(kWizardSummary, 3);
  EXPECT_TRUE(shown(kWizardSimulation)) << "back from the summary";
}

TEST_F(Wizard, CancelKeepsThePageChoicesButNotTheSize) {
  NewLeagueWizard();
  press(kWizardType, 26);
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
    FILE* f = std::fopen(file("My League.trn").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old", f);
    std::fclose(f);
  }
  createQuick("my league");
  ASSERT_TRUE(shown(kWizardReplace));
  EXPECT_FALSE(gadgetOf(kWizardReplace, 2)->isHidden());
  press(kWizardReplace, 3);
  EXPECT_TRUE(shown(kWizardFile)) << "no goes back to the name";
  EXPECT_TRUE(exists("My League.trn"));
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
  press(kWizardReplace, 3);
  press(kWizardFile, 17);
}

TEST_F(Wizard, AFolderThatCannotBeWrittenChangesNothing) {
  // The superuser writes every plain folder, but not /proc.
  std::string folder = file("locked");
  const bool root = ::geteuid() == 0;
  if (root) {
    folder = "/proc";
  } else {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
  }
  League* before = CurrentLeague;
  NewLeagueWizard();
  press(kWizardType, 27);
  press(kWizardSummary, 9);
  ASSERT_EQ(_chdir(folder.c_str()), 0);
  gadgetOf(kWizardFile, 14)->setString("Locked");
  const size_t boxes = this->boxes();
  press(kWizardFile, 16);
  EXPECT_EQ(this->boxes(), boxes + 1) << "a message names the folder";
  EXPECT_TRUE(shown(kWizardFile));
  EXPECT_EQ(CurrentLeague, before);
  press(kWizardFile, 17);
  _chdir(dir_.c_str());
  if (!root) ::chmod(folder.c_str(), 0755);
}

}  // namespace
