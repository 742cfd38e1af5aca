// The new league wizard as the program runs it: the real vosk with a
// headless script from the title screen through the league menu's New
// League, the pages, the summary and the league file popup; the league
// written is read back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "golden/golden.h"
#include "io/files.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

// The script's await takes one of these screen numbers alone, and press pairs it with the number
// of a gadget on that screen, so press(kPlayMenu, 2) works gadget 2 of screen 621.
constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kQuit = 800;
constexpr int kTypePage = 201, kSummary = 215, kFilePopup = 530, kInfo = 607, kLayout30 = 611;

// A fixture is made anew for each test, so the run folder f_ is never shared and a league written
// by one test cannot be found by another.
class NewLeagueRun : public ::testing::Test {
 protected:
  // The pools must stand before a test body makes its own League objects to prepare or read back
  // files; the program under test runs from the same folder. The leagues are locals of the test
  // body, so they are gone when TearDown destroys the pools.
  void SetUp() override {
    leaguetest::useBuildData();
    setUseIOBuffFlag(1);
    League::CreatePools();
    f_.copyShippedLeagues();
    f_.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
    f_.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  }
  void TearDown() override { League::DestroyPools(); }
  ridgeback::test::VoskResult run(const Script& s) {
    VoskOptions o = ridgeback::test::scriptedRun(f_, s, 120);
    return runVosk(f_, o);
  }
  RunFolder f_;
};

}  // namespace

TEST_F(NewLeagueRun, TheQuickRoadMakesAThirtyTeamCareerLeague) {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
  s.press(kLeagueMenu, 13, 1000).await(kTypePage).shot("type.png", 800);
  // Gadget 27 finishes from the type page and skips the pages between, so the league is made from
  // the wizard's starting settings. The expectations below are those defaults.
  s.press(kTypePage, 27).await(kSummary).shot("summary.png", 500);
  s.press(kSummary, 9).await(kFilePopup).shot("file.png", 800);
  // The box holds "New League" with the caret after it.
  for (int i = 0; i < 10; ++i) s.key("BACK", 50);
  s.line("+100 type Test League").key("RETURN", 200);
  // Gadget 16 creates the league. No league of this name is in the folder yet, so the script goes
  // to the league menu without a question about replacing.
  s.press(kFilePopup, 16, 300).await(kLeagueMenu).shot("menu.png", 2000);
  s.press(kLeagueMenu, 89, 500).await(kInfo).await(kLayout30).shot("info.png", 1500);
  s.press(kInfo, 8, 500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_type", f_.file("type.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_summary", f_.file("summary.png")));
  // The popup shows the run's own folder: its frame is the unit test's.
  EXPECT_TRUE(std::filesystem::exists(f_.file("file.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_menu", f_.file("menu.png")));
  ASSERT_TRUE(std::filesystem::exists(f_.file("Test League.lge"))) << r.errors;
  leaguetest::InFolder in(f_.path());
  League l(f_.path().c_str(), "Test League", 1);
  EXPECT_STREQ(l.GetLeagueName(), "Test League");
  EXPECT_EQ(TeamsOf(l.TeamList()).size(), 30u);
  EXPECT_EQ(l.GetLeagueType(), 0);
  EXPECT_EQ(l.GetStage(), 9);
  EXPECT_EQ(l.GetQtrLength(), 2);
  // The starting rules are 0x3F: bits 0 to 5 are all set, and each becomes one of these six
  // switches with the value 1, which makes the sum 6. One switch lost on the way would give 5.
  EXPECT_EQ(l.GetFatigue() + l.GetFumbles() + l.GetInjuries() + l.GetInterceptions() + l.GetPenalties() +
                l.GetClock40(),
            6);
  ASSERT_NE(l.GetSchedule(), nullptr);
  EXPECT_GT(l.GetSchedule()->GetInfo(3, 0), 0) << "a whole regular season";
  for (Team* t : TeamsOf(l.TeamList())) {
    l.LoadRoster(t);
    EXPECT_TRUE(t->RosterIsComplete()) << t->GetCity();
  }
}

namespace {

constexpr int kSizePage = 202, kNames8 = 206, kTeams8 = 210, kReplaceTeam = 217, kOtherLeague = 219,
              kControlPage = 211, kLevelsPage = 212, kRulesPage = 213, kSimulationPage = 214, kReplace = 216;

// Types over the text of an edit box: into it, to its end, the old text
// taken away, and the box left with Return.
void retype(Script& s, int requester, int gadget, int oldLength, const std::string& text) {
  // The caret is put at the end first, because Backspace takes away what stands before it. With
  // oldLength smaller than the old text, the front of that text would stay before the new one.
  s.press(requester, gadget, 200).key("END", 50);
  for (int i = 0; i < oldLength; ++i) s.key("BACK", 30);
  s.line("+100 type " + text).key("RETURN", 200);
}

// From the title screen to the wizard's first page.
void toWizard(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
  s.press(kLeagueMenu, 13, 1000).await(kTypePage, 5000);
}

// The league menu left through the main menu's quit.
void quit(Script& s) { s.press(kLeagueMenu, 11, 500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1); }

}  // namespace

TEST_F(NewLeagueRun, TheCustomRoadRenamesADivisionAndBringsInATeam) {
  // The city is read from the shipped league before the run, so the test holds no fixed city name;
  // the teams read back at the end are searched for it.
  std::string city;
  {
    leaguetest::InFolder in(f_.path());
    League shipped(f_.path().c_str(), "ROSTA97", 1);
    GenList<Team> teams(30, 0);
    shipped.GetTeams(&teams);
    shipped.SortTeams(&teams, 0);
    teams.setpos(4);
    city = teams.get()->GetCity();
  }
  Script s;
  toWizard(s);
  // Gadget 2 is the second radio button of the type page and stores league type 1, the single
  // season expected below. Gadget 26 is Next, unlike the 27 of the quick road.
  s.press(kTypePage, 2).press(kTypePage, 26).await(kSizePage);
  // Gadget 14 stores size index 0, eight teams; 8 and 2 turn the standard names and standard teams
  // off. Because the names are custom, Next (18) leads to the name page and not straight to the
  // control page.
  s.press(kSizePage, 14).press(kSizePage, 8).press(kSizePage, 2).press(kSizePage, 18).await(kNames8);
  s.shot("names.png", 800);
  retype(s, kNames8, 51, 24, "Harbour");
  s.press(kNames8, 4, 300).await(kTeams8).shot("teams.png", 800);
  s.press(kTeams8, 59, 300).await(kOtherLeague, 5000);
  // The run folder's leagues but "_DEFAULT" by name: the quick start's
  // "Harbor League", then ROSTA97's "Ridgeline League".
  s.pick(kOtherLeague, 2, 1, 300).press(kOtherLeague, 6, 1500);
  s.pick(kTeams8, 41, 0, 300).pick(kTeams8, 57, 3, 300).await(kReplaceTeam).shot("replace.png", 800);
  s.press(kReplaceTeam, 4, 800);
  s.press(kTeams8, 24, 300).await(kControlPage);
  // Gadget 21 stores control 1 and gadget 11 stores rosters 0, the draft. The levels, rules and
  // simulation pages that follow are left with their values unchanged.
  s.press(kControlPage, 21).press(kControlPage, 11).press(kControlPage, 4).await(kLevelsPage);
  s.press(kLevelsPage, 4).await(kRulesPage).press(kRulesPage, 7).await(kSimulationPage);
  s.press(kSimulationPage, 17).await(kSummary).press(kSummary, 9).await(kFilePopup, 5000);
  for (int i = 0; i < 10; ++i) s.key("BACK", 50);
  s.line("+100 type Draft League").key("RETURN", 200);
  s.press(kFilePopup, 16, 300).await(kLeagueMenu, 30000).shot("menu.png", 2000);
  quit(s);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_names", f_.file("names.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_teams", f_.file("teams.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("new_league_run_replace", f_.file("replace.png")));
  ASSERT_TRUE(std::filesystem::exists(f_.file("Draft League.lge"))) << r.errors;
  leaguetest::InFolder in(f_.path());
  League l(f_.path().c_str(), "Draft League", 1);
  EXPECT_EQ(l.GetLeagueType(), 1) << "single season";
  ASSERT_EQ(l.GetConferenceCount(), 1);
  EXPECT_EQ(l.GetConference(0)->GetDivisionCount(), 2);
  EXPECT_STREQ(l.GetDivision(0, 0)->GetName(), "Harbour");
  // The renamed division marks the names as changed, and that makes CreateNewLeague clear this
  // value after its first save.
  EXPECT_EQ(l.GetBuiltInTeams(), 0);
  EXPECT_EQ(l.GetStage(), 4);
  std::unique_ptr<DraftOrder> order(l.LoadDraftOrder());
  EXPECT_NE(order, nullptr) << "a draft order";
  std::vector<std::string> cities;
  for (Team* t : TeamsOf(l.TeamList())) {
    cities.push_back(t->GetCity());
    // Control and roster lock are both written from the one control setting, so gadget 21 on the
    // control page accounts for both values.
    EXPECT_EQ(t->GetControl(), 1) << t->GetCity();
    EXPECT_EQ(t->GetRosterLocked(), 1) << t->GetCity();
    Roster* roster = l.LoadRoster(t);
    ASSERT_NE(roster, nullptr);
    // With draft rosters the players are cut to free agency, so each slot of each team must be
    // empty, the team brought in included.
    for (auto& slot : roster->Data()->slots) EXPECT_EQ(slot.id, 0) << t->GetCity();
  }
  EXPECT_EQ(cities.size(), 8u);
  EXPECT_NE(std::find(cities.begin(), cities.end(), city), cities.end()) << city << " brought in";
}

TEST_F(NewLeagueRun, ALeagueOfTheNameIsReplacedAfterTheQuestion) {
  {
    leaguetest::InFolder in(f_.path());
    // The old league has size index 0, eight teams, while the quick road makes thirty. The team
    // count at the end therefore tells which of the two is in the file.
    leaguetest::LeagueShape shape;
    shape.sizeIndex = 0;
    leaguetest::writeLeague(f_.path(), "Test League", shape);
  }
  f_.write("Test League.trn", "old trades");
  f_.write("Test League.lgc", "old champions");
  Script s;
  toWizard(s);
  s.press(kTypePage, 27).await(kSummary).press(kSummary, 9).await(kFilePopup, 5000);
  for (int i = 0; i < 10; ++i) s.key("BACK", 50);
  s.line("+100 type Test League").key("RETURN", 200);
  // The name is taken now, so Create opens the question instead of writing; gadget 2 of the
  // question is the one that replaces.
  s.press(kFilePopup, 16, 300).await(kReplace).shot("replace.png", 800);
  s.press(kReplace, 2, 300).await(kLeagueMenu, 30000);
  quit(s);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The question stands over the popup that shows the run's own folder.
  EXPECT_TRUE(std::filesystem::exists(f_.file("replace.png")));
  for (const char* old : {"Test League.trn", "Test League.lgc"}) {
    // A file that is gone leaves this string empty and passes. A file written afresh for the new
    // league passes too, as long as nothing of the old text is in it.
    std::string now;
    if (std::filesystem::exists(f_.file(old))) now = f_.read(old);
    EXPECT_EQ(now.find("old"), std::string::npos) << old << " of the old league";
  }
  leaguetest::InFolder in(f_.path());
  League l(f_.path().c_str(), "Test League", 1);
  EXPECT_EQ(TeamsOf(l.TeamList()).size(), 30u) << "the new league";
}
