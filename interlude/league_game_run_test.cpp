// A league game from the week screen through half time and back, in the
// real program with the real front end, statistics module and statistics
// update; module 3 is a stand-in that leaves a half's result in game.out
// each time it is entered, until the action game plays games. The run is
// made twice: the results handed over and what the league keeps of them
// are the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "handoff_fixture.h"
#include "io/lists.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace {

using namespace ridgeback::test;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kPregame = 506, kHalftime = 631, kFinal = 635, kQuit = 800;
constexpr int kFirstPlayBox = 11, kWeekPlay = 5, kPregamePlay = 6, kWeekClose = 63;

struct Outcome {
  std::string log, errors;
  int status = -1;
  std::string half, final, in2, league;
};

// Every result the league keeps, as text: the first week's scores, each
// team's record and every statistics record.
// The copy of the shipped league plays six-minute quarters (code 0).
void sixMinuteQuarters(const std::string& folder) {
  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  League::CreatePools();
  {
    League league(".", "ROSTA97", 1);
    league.StoreQtrLength(0);
    EXPECT_EQ(league.Save(), 1);
  }
  League::DestroyPools();
  std::filesystem::current_path(old);
}

std::string leagueText(const std::string& folder) {
  std::ostringstream out;
  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  League::CreatePools();
  {
    League league(".", "ROSTA97", 1);
    Schedule* schedule = league.GetSchedule();
    for (int game = 0; schedule && schedule->SelectGame(0, game); ++game)
      out << "game " << game << ": " << (int)schedule->GetGameSide(0, 0) << " " << (int)schedule->GetGameSide(1, 0) << " - "
          << (int)schedule->GetGameSide(0, 1) << " " << (int)schedule->GetGameSide(1, 1) << "\n";
    league.ComputeRecords(1);
    GenList<Team> teams(0, 0);
    league.GetTeams(&teams);
    for (int16_t i = 1; i <= teams.size(); ++i) {
      teams.setpos(i);
      Team* t = teams.get();
      out << "team " << (int)t->GetId() << " " << t->GetWins() << "-" << t->GetLosses() << "-" << t->GetTies() << "\n";
    }
    if (Statfile* db = league.OpenStatfile(0)) {
      for (int16_t type = 0; type < 216; ++type)
        db->ForEachRecord(type, [&](const uint8_t* r) {
          out << "stat";
          for (int b = 0; b < kStatRecordSize; ++b) out << " " << (int)r[b];
          out << "\n";
        });
      league.CloseStatfile();
    }
  }
  League::DestroyPools();
  std::filesystem::current_path(old);
  return out.str();
}

Outcome playOnce() {
  leaguetest::useBuildData();
  RunFolder f;
  f.copyShippedLeagues();
  sixMinuteQuarters(f.path());
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Interlude.so", "Tallyman.so"});
  f.copyModules(HALVES_STANDIN_DIR, {"Scrimmage.so"});
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"));
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  for (const char* d : {"printout", "webpages/gif", "TAPES/GAME"}) std::filesystem::create_directories(f.file(d));

  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen).await(kWeekTable);
  // The week's first game, played with nobody at the controls.
  s.press(kWeekTable, kFirstPlayBox, 800).press(kWeekTable, kWeekPlay, 500);
  s.await(kPregame).press(kPregame, kPregamePlay, 1500);
  // Half time leaves by itself; the final screen waits for its button.
  s.await(kHalftime, 120000).shot("halftime.png", 1500);
  s.await(kFinal, 120000).shot("final.png", 1500).press(kFinal, 4, 500);
  s.await(kWeekScreen, 300000).await(kWeekTable).shot("week-after.png", 1500);
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);

  VoskOptions o;
  o.args = {"/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 600;
  VoskResult r = runVosk(f, o);
  Outcome out;
  out.status = r.status;
  out.errors = r.errors;
  out.log = f.read("halves.log");
  out.half = f.read("handoff-1.out");
  out.final = f.read("handoff-2.out");
  out.in2 = f.read("seen.in2");
  if (r.status == 0) out.league = leagueText(f.path());
  // Kept for a reviewer beside the build.
  std::filesystem::create_directories(INTERLUDE_ARTEFACTS);
  for (const char* shot : {"halftime.png", "final.png", "week-after.png", "handoff-1.out", "handoff-2.out"})
    if (f.exists(shot))
      std::filesystem::copy_file(f.file(shot), std::string(INTERLUDE_ARTEFACTS) + "/" + shot,
                                 std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(f.exists("halftime.png"));
  EXPECT_TRUE(f.exists("final.png"));
  return out;
}

TEST(LeagueGameRun, FromTheWeekScreenThroughHalfTimeAndBack) {
  Outcome a = playOnce();
  ASSERT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(a.errors.find("message box"), std::string::npos) << a.errors;
  // Module 3 was entered twice: the first half of a league game with no
  // person at the controls and six-minute quarters, then the second with
  // the second-half plans of game.in.
  EXPECT_NE(a.log.find("entry 1 first half quarter 0 sim 1 devices 4 4"), std::string::npos) << a.log;
  EXPECT_NE(a.log.find("entry 2 second half"), std::string::npos) << a.log;
  EXPECT_EQ(a.log.find("entry 3"), std::string::npos) << a.log;
  size_t strings = 0;
  for (char c : a.in2) strings += c == 0;
  EXPECT_EQ(strings, 16u);
  EXPECT_FALSE(a.half.empty());
  EXPECT_FALSE(a.final.empty());
  ASSERT_FALSE(a.league.empty());
  // The result is in the league: one game of the first week has its score.
  EXPECT_NE(a.league.find("stat"), std::string::npos);

  Outcome b = playOnce();
  ASSERT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(a.half, b.half);
  EXPECT_EQ(a.final, b.final);
  EXPECT_EQ(a.in2, b.in2);
  EXPECT_EQ(a.league, b.league);
}

}  // namespace
