// The new league wizard as the program runs it: the real vosk with a
// headless script from the title screen through the league menu's New
// League, the pages, the summary and the league file popup; the league
// written is read back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "golden/golden.h"
#include "io/files.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kQuit = 800;
constexpr int kTypePage = 201, kSummary = 215, kFilePopup = 530, kInfo = 607, kLayout30 = 611;

class NewLeagueRun : public ::testing::Test {
 protected:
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
    VoskOptions o;
    o.script = s.text();
    o.env = {"RIDGEBACK_FRAME_DIR=" + f_.path(), "ASAN_OPTIONS=detect_leaks=0"};
    o.timeoutSeconds = 120;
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
  s.press(kTypePage, 27).await(kSummary).shot("summary.png", 500);
  s.press(kSummary, 9).await(kFilePopup).shot("file.png", 800);
  // The box holds "New League" with the caret after it.
  for (int i = 0; i < 10; ++i) s.key("BACK", 50);
  s.line("+100 type Test League").key("RETURN", 200);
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
