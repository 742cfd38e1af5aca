// The team office as a user reaches it: the real vosk with a headless
// script from the title screen through the league information screen's
// Standings to the league sheet, its three reports, a team's city into the
// office and through each of its editors, by clicks with the pointer moved
// there; the frames kept and the league file read back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "golden/golden.h"
#include "io/files.h"
#include "league/league.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kQuit = 800, kInfo = 607;
constexpr int kInfoStandings = 49, kInfoMainMenu = 8;
constexpr int kSheet = 6, kSheetBack = 3, kSheetNews = 237, kSheetAwards = 238, kSheetHallOfFame = 239;
// The first team of the first division, in standings order.
constexpr int kSheetFirstCity = 18;
constexpr int kNewsReport = 72, kAwardsReport = 75, kHallOfFameReport = 76, kReportBack = 9;
constexpr int kOffice = 84, kOfficeTeamData = 2, kOfficeRoster = 6, kOfficeSchedule = 12, kOfficeStandings = 16;
constexpr int kPassword = 51, kPasswordField = 9, kPasswordOk = 7;
constexpr int kTeamData = 7, kTeamDataPlans = 7, kTeamDataDraftProfile = 119, kTeamDataJerseys = 117,
              kTeamDataDone = 104;
constexpr int kPlans = 90, kPlansCancel = 31, kDraftProfile = 68, kDraftProfileDone = 4, kJerseys = 162,
              kJerseysCancel = 11;
constexpr int kRosterUnit = 22, kRoster = 161, kRosterName = 63, kRosterViews = 2, kRosterSelect = 100, kRosterTrade = 105, kRosterDone = 6;
constexpr int kViews = 58, kViewsWholeRoster = 30;
constexpr int kForm = 83, kFormCancel = 63;
constexpr int kTradePlayers = 73, kTradeDone = 6;
constexpr int kKeepChanges = 150, kKeepNo = 3;
constexpr int kSchedule = 9, kScheduleEditTeam = 4;
const char kLeague[] = "ROSTA97";
// The first team of the sheet: the shipped league's first division leads with it.
const char kFirstCity[] = "Boston";

class TeamOfficeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::useBuildData();
    setUseIOBuffFlag(1);
    League::CreatePools();
    f_.copyShippedLeagues();
    f_.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
    f_.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    // The sheet's first team run by a person, behind a password.
    leaguetest::InFolder in(f_.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f_.path().c_str(), kLeague, 1), 0) << l.ReadError();
    for (int id = 1; id <= 30; ++id)
      if (Team* t = l.GetTeam(id); t && std::string(t->GetCity()) == kFirstCity) {
        t->SetControl(1);
        t->SetPassword("EAGLE");
        teamId_ = id;
      }
    ASSERT_NE(teamId_, 0);
    ASSERT_EQ(l.Save(), 1);
  }
  void TearDown() override { League::DestroyPools(); }
  // The run's frames for a person to look at, when asked for.
  void keepFrames() const {
    const char* keep = std::getenv("RIDGEBACK_RUN_ARTEFACTS");
    if (!keep) return;
    std::filesystem::create_directories(keep);
    for (auto& e : std::filesystem::directory_iterator(f_.path()))
      if (e.path().extension() == ".png")
        std::filesystem::copy_file(e.path(), std::string(keep) + "/office-" + e.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  RunFolder f_;
  int teamId_ = 0;
};

// The pointer goes to a gadget's place before each click, as a hand moves
// it: the script's press moves it first, then clicks.
TEST_F(TeamOfficeRun, FromTheTitleScreenToEveryScreenOfTheOfficeAndTheSheetsReports) {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
  s.press(kLeagueMenu, 89).await(kInfo).shot("info.png", 1500);
  s.press(kInfo, kInfoStandings).await(kSheet).shot("sheet.png", 1000);
  // The three reports, each back to the sheet.
  for (auto [button, report, name] : {std::tuple{kSheetNews, kNewsReport, "news"},
                                      std::tuple{kSheetAwards, kAwardsReport, "awards"},
                                      std::tuple{kSheetHallOfFame, kHallOfFameReport, "hall-of-fame"}}) {
    s.press(kSheet, button).await(report).shot(std::string(name) + ".png", 1000);
    s.press(report, kReportBack).await(kSheet);
  }
  // A team's city: its password typed, OK pressed by the click that
  // leaves the field, and the office.
  s.press(kSheet, kSheetFirstCity, 500).await(kPassword).type(kPassword, kPasswordField, "eagle", 300);
  s.press(kPassword, kPasswordOk, 300).await(kOffice).shot("office.png", 1000);
  // The team data editor and its three screens.
  s.press(kOffice, kOfficeTeamData).await(kTeamData).shot("team-data.png", 1000);
  s.press(kTeamData, kTeamDataPlans).await(kPlans).shot("plans.png", 1000).press(kPlans, kPlansCancel);
  s.await(kTeamData).press(kTeamData, kTeamDataDraftProfile, 500).await(kDraftProfile).shot("draft-profile.png", 1000);
  s.press(kDraftProfile, kDraftProfileDone).await(kTeamData);
  s.press(kTeamData, kTeamDataJerseys, 500).await(kJerseys).shot("jerseys.png", 1000).press(kJerseys, kJerseysCancel);
  s.await(kTeamData).press(kTeamData, kTeamDataDone, 500).await(kOffice);
  // The roster editor on its first unit, a player's form, the views popup
  // to the whole roster, and the trade flow's first screen.
  s.press(kOffice, kOfficeRoster, 500).await(kRosterUnit).shot("roster.png", 1000);
  s.press(kRosterUnit, kRosterSelect).pick(kRosterUnit, kRosterName, 0, 300).await(kForm).shot("form.png", 800);
  s.press(kForm, kFormCancel).await(kRosterUnit);
  s.press(kRosterUnit, kRosterViews, 500).await(kViews).shot("views.png", 800);
  s.press(kViews, kViewsWholeRoster).await(kRoster).shot("roster-view.png", 1000);
  s.press(kRoster, kRosterTrade, 500).await(kTradePlayers).shot("trade.png", 800);
  s.press(kTradePlayers, kTradeDone, 300).await(kRoster);
  s.press(kRoster, kRosterDone, 800).await(kOffice);
  // The team's schedule, back to the office by Edit Team; the standings.
  s.press(kOffice, kOfficeSchedule, 500).await(kSchedule).shot("schedule.png", 1000);
  s.press(kSchedule, kScheduleEditTeam).await(kOffice);
  s.press(kOffice, kOfficeStandings, 500).await(kSheet).press(kSheet, kSheetBack, 500).await(kInfo);
  s.press(kInfo, kInfoMainMenu, 500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o = ridgeback::test::scriptedRun(f_, s);
  auto r = runVosk(f_, o);
  keepFrames();
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const char* shot : {"info", "sheet", "news", "awards", "hall-of-fame", "office", "team-data", "plans",
                           "draft-profile", "jerseys", "roster", "form", "views", "roster-view", "trade", "schedule"})
    EXPECT_TRUE(f_.exists(std::string(shot) + ".png")) << shot;
}

}  // namespace
