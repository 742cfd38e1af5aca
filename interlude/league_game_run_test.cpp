// A league game from the week screen through half time and back, in the
// real program with the real front end, statistics module and statistics
// update: first with a stand-in for module 3 that leaves a half's result in
// game.out each time it is entered, then played on the field by the real
// action game; and a watched exhibition whose second-half profile is
// changed at half time. Each run is checked against what the league and
// game.in2 keep of it; the league game is played twice, to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "handoff_fixture.h"
#include "io/lists.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"
#include "tests/watched_game.h"

namespace {

using namespace ridgeback::test;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kPregame = 506, kHalftime = 631, kFinal = 635, kQuit = 800;
constexpr int kFirstPlayBox = 11, kWeekPlay = 5, kPregamePlay = 6, kWeekClose = 63;

// The program started with the seed switch, on a script.
VoskResult seededRun(const RunFolder& f, const Script& s, int timeoutSeconds) {
  VoskOptions o = scriptedRun(f, s, timeoutSeconds);
  o.args = {"/S5"};
  return runVosk(f, o);
}

// From the title screen to the week screen of the shipped league's copy.
void toTheWeekScreen(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen).await(kWeekTable);
}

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
  toTheWeekScreen(s);
  // The week's first game, played with nobody at the controls.
  s.press(kWeekTable, kFirstPlayBox, 800).press(kWeekTable, kWeekPlay, 500);
  s.await(kPregame).press(kPregame, kPregamePlay, 1500);
  // Half time leaves by itself; the final screen waits for its button.
  s.await(kHalftime, 120000).shot("halftime.png", 1500);
  s.await(kFinal, 120000).shot("final.png", 1500).press(kFinal, 4, 500);
  s.await(kWeekScreen, 300000).await(kWeekTable).shot("week-after.png", 1500);
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);

  VoskResult r = seededRun(f, s, 600);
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

// The same league game played on the field: the real action game plays it
// tick by tick with nobody at the controls, hands over to the statistics
// module at half time and after the last play, and the statistics update
// takes the result in. Module 6 is the real one inside a keeper that copies
// game.out as each hand-off left it and the game.in2 the module wrote.
struct FieldOutcome {
  int status = -1;
  std::string errors, keeper, half, final, in2, kept, league;
};

using watchedgame::BlocksOf;

// What the league kept of the game: its score in the schedule, each
// team's record, and its figures taken in once.
void checkTheLeagueKeptIt(const RunFolder& f, const std::string& finalOut = "handoff-2.out") {
  const auto gdis = BlocksOf(f.file("game.bki"), handoff::kGdiTag);
  const auto ldis = BlocksOf(f.file("game.bki"), handoff::kLdiTag);
  const auto gdos = BlocksOf(f.file(finalOut), handoff::kGdoTag);
  EXPECT_EQ(gdis.size(), 1u);
  EXPECT_EQ(ldis.size(), 1u);
  EXPECT_EQ(gdos.size(), 1u);
  if (gdis.size() != 1 || ldis.size() != 1 || gdos.size() != 1) return;
  handoff::GdiBlock gdi;
  handoff::LdiBlock ldi;
  handoff::GdoBlock gdo;
  std::string why;
  EXPECT_TRUE(handoff::ReadGdi(gdis[0].data(), gdis[0].size(), &gdi, &why)) << why;
  EXPECT_TRUE(handoff::ReadLdi(ldis[0].data(), ldis[0].size(), &ldi, &why)) << why;
  EXPECT_TRUE(handoff::ReadGdo(gdos[0].data(), gdos[0].size(), &gdo, &why)) << why;
  EXPECT_EQ(gdi.gameSim, 1) << "watched";
  EXPECT_EQ(gdi.qtrLength, 0) << "six-minute quarters";
  for (int side = 0; side < 2; ++side) EXPECT_EQ(gdi.side[side].passValid, 0) << "the computer's club";

  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(f.path());
  League::CreatePools();
  {
    League league(".", "ROSTA97", 1);
    Schedule* schedule = league.GetSchedule();
    EXPECT_NE(schedule, nullptr);
    if (schedule && schedule->SelectGame(ldi.week, ldi.gameNumber) >= 0) {
      EXPECT_EQ(schedule->GetGameFlag(1), 0) << "played";
      for (int side = 0; side < 2; ++side) {
        int found = -1;
        for (int k = 0; k < 2; ++k)
          if (schedule->GetGameSide(0, k) == (uint8_t)gdi.side[side].teamId) found = k;
        ASSERT_GE(found, 0);
        EXPECT_EQ(schedule->GetGameSide(1, found), handoff::GdoTotalPoints(gdo, side)) << "side " << side;
      }
    } else {
      ADD_FAILURE() << "no game " << (int)ldi.week << "/" << (int)ldi.gameNumber << " in the schedule";
    }
    league.ComputeRecords(1);
    const int points[2] = {handoff::GdoTotalPoints(gdo, 0), handoff::GdoTotalPoints(gdo, 1)};
    for (int side = 0; side < 2; ++side) {
      Team* t = league.GetTeam((uint8_t)gdi.side[side].teamId);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->GetWins(), points[side] > points[1 - side] ? 1 : 0);
      EXPECT_EQ(t->GetLosses(), points[side] < points[1 - side] ? 1 : 0);
      EXPECT_EQ(t->GetTies(), points[side] == points[1 - side] ? 1 : 0);
    }
    Statfile* db = league.OpenStatfile(0);
    EXPECT_NE(db, nullptr);
    if (db) {
      int taken = 0;
      db->ForEachRecord(kStatGameTakenIn, [&](const uint8_t*) { ++taken; });
      EXPECT_EQ(taken, 1) << "the game is taken in once";
      // The team figures of the season are the final block's, not the
      // half-time block's added to them.
      for (int side = 0; side < 2; ++side) {
        const int16_t id = (uint8_t)gdi.side[side].teamId;
        const uint16_t* w = gdo.team[side].words;
        uint8_t rec[kStatRecordSize];
        for (int16_t type : {(int16_t)110, (int16_t)144}) {
          ASSERT_TRUE(db->GetRecord(type, id, rec)) << type;
          EXPECT_EQ(StatRecordValue(rec, 0), (int16_t)(w[0] + w[1] + w[2])) << "first downs, type " << type;
          for (int i = 0; i < 3; ++i) EXPECT_EQ(StatRecordValue(rec, i + 1), (int16_t)w[i]) << type;
        }
        ASSERT_TRUE(db->GetRecord(146, id, rec));
        EXPECT_EQ(StatRecordValue(rec, 1), (int16_t)w[7]) << "penalties";
        EXPECT_EQ(StatRecordValue(rec, 2), (int16_t)w[8]) << "penalty yards";
        EXPECT_EQ(StatRecordValue(rec, 3), (int16_t)w[9]) << "time of possession";
      }
      league.CloseStatfile();
    }
  }
  League::DestroyPools();
  std::filesystem::current_path(old);
}

// A run folder for games on the field: the shipped leagues and playbook,
// the real modules, module 6 inside its keeper.
void prepareFieldFolder(const RunFolder& f) {
  leaguetest::useBuildData();
  watchedgame::PrepareFieldFolder(f, {"Concourse.so", "Scrimmage.so", "Tallyman.so"});
}

void keepArtefacts(const RunFolder& f, const std::string& keepAs, const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  fs::create_directories(INTERLUDE_ARTEFACTS);
  for (const std::string& n : names)
    if (f.exists(n))
      fs::copy_file(f.file(n), std::string(INTERLUDE_ARTEFACTS) + "/" + keepAs + n, fs::copy_options::overwrite_existing);
}

FieldOutcome playOnTheField(const std::string& keepAs) {
  RunFolder f;
  prepareFieldFolder(f);
  sixMinuteQuarters(f.path());

  constexpr int kPanel = 632, kPlansTab = 79, kHomeOffProfile = 425;
  constexpr int kGameMs = 3600000;
  Script s;
  toTheWeekScreen(s);
  s.press(kWeekTable, kFirstPlayBox, 800).press(kWeekTable, kWeekPlay, 500);
  s.await(kPregame).press(kPregame, kPregamePlay, 1500);
  s.await(kHalftime, kGameMs).shot("halftime.png", 1500);
  // Both clubs are the computer's: the plans tab shows their plans, which
  // cannot be changed; the screen then leaves by itself.
  s.press(kPanel, kPlansTab, 500).shot("halftime-plans.png", 1000).press(kPanel, kHomeOffProfile, 500);
  s.shot("halftime-locked.png", 1000);
  s.await(kFinal, kGameMs).shot("final.png", 1500).press(kFinal, 4, 500);
  s.await(kWeekScreen, 600000).await(kWeekTable).shot("week-after.png", 1500);
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);

  VoskResult r = seededRun(f, s, 1200);
  FieldOutcome out;
  out.status = r.status;
  out.errors = r.errors;
  out.keeper = f.read("keeper.log");
  out.half = f.read("handoff-1.out");
  out.final = f.read("handoff-2.out");
  out.in2 = f.read("seen-1.in2");
  out.kept = f.read("game.bko");
  keepArtefacts(f, keepAs,
                {"halftime.png", "halftime-plans.png", "halftime-locked.png", "final.png", "week-after.png",
                 "handoff-1.out", "handoff-2.out", "seen-1.in2", "game.bki"});
  if (r.status != 0) return out;
  out.league = leagueText(f.path());

  checkTheLeagueKeptIt(f);
  return out;
}

TEST(LeagueGameRun, WatchedOnTheFieldThroughHalfTimeAndBack) {
  FieldOutcome a = playOnTheField("field-");
  ASSERT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(a.errors.find("message box"), std::string::npos) << a.errors;
  // The statistics module came twice: at half time back to the action game
  // with the second-half plans, after the last play on to the update.
  EXPECT_NE(a.keeper.find("entry 1 game.out kept next 3 game.in2 kept"), std::string::npos) << a.keeper;
  EXPECT_NE(a.keeper.find("entry 2 game.out kept next 7"), std::string::npos) << a.keeper;
  EXPECT_EQ(a.keeper.find("entry 3"), std::string::npos) << a.keeper;

  const auto half = BlocksOf(INTERLUDE_ARTEFACTS "/field-handoff-1.out", handoff::kGdoTag);
  ASSERT_EQ(half.size(), 1u);
  handoff::GdoBlock h, e;
  std::string why;
  ASSERT_TRUE(handoff::ReadGdo(half[0].data(), half[0].size(), &h, &why)) << why;
  EXPECT_EQ(h.gameOver, 0);
  EXPECT_EQ(h.periods, 3) << "written at half time";
  for (int side = 0; side < 2; ++side)
    for (int p = 2; p < 5; ++p) EXPECT_EQ(h.points[side][p], 0) << "no points after half time, side " << side;
  const auto end = BlocksOf(INTERLUDE_ARTEFACTS "/field-handoff-2.out", handoff::kGdoTag);
  ASSERT_EQ(end.size(), 1u);
  ASSERT_TRUE(handoff::ReadGdo(end[0].data(), end[0].size(), &e, &why)) << why;
  EXPECT_GE(e.periods, 4);
  EXPECT_EQ(e.firstTotal, handoff::GdoTotalPoints(e, 0) & 0xff);
  EXPECT_EQ(e.secondTotal, handoff::GdoTotalPoints(e, 1) & 0xff);
  for (int side = 0; side < 2; ++side)
    for (int p = 0; p < 2; ++p) EXPECT_EQ(e.points[side][p], h.points[side][p]) << "the first half kept";
  // The update took in the game.out the statistics module saw last.
  EXPECT_EQ(a.kept, a.final);

  // game.in2: the second-half names of game.in, home first, unchanged.
  handoff::GdiBlock gdi;
  const auto queued = BlocksOf(INTERLUDE_ARTEFACTS "/field-game.bki", handoff::kGdiTag);
  ASSERT_EQ(queued.size(), 1u);
  ASSERT_TRUE(handoff::ReadGdi(queued[0].data(), queued[0].size(), &gdi, &why)) << why;
  std::string expected;
  for (int side = 0; side < 2; ++side)
    for (int entry = 0; entry < 4; ++entry) {
      expected += gdi.side[side].planPath[4 + entry] + '\0';
      expected += gdi.side[side].planName[4 + entry] + '\0';
    }
  EXPECT_EQ(a.in2, expected);
}

// The same seeded league game watched twice hands over the same files.
TEST(LeagueGameRun, TwoWatchedRunsOfOneSeedHandOverTheSame) {
  FieldOutcome a = playOnTheField("field-");
  ASSERT_EQ(a.status, 0) << a.errors;
  FieldOutcome b = playOnTheField("field-again-");
  ASSERT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(a.half, b.half);
  EXPECT_EQ(a.final, b.final);
  EXPECT_EQ(a.in2, b.in2);
  EXPECT_EQ(a.league, b.league);
}

// An exhibition between two computer clubs, watched on the field: at half
// time the home side's offensive profile is changed in the chooser, and
// game.in2 carries the new name in its place; the second half is played
// and the final screen shown.
TEST(LeagueGameRun, AWatchedExhibitionTakesASecondHalfProfileChosenAtHalfTime) {
  constexpr int kSetup = 505, kSetupPanel = 508, kControllers = 614, kHomeControllers = 627,
                kRoadControllers = 628, kHomeComputer = 9, kRoadComputer = 15, kControllersContinue = 32;
  constexpr int kPanel = 632, kPlansTab = 79, kHomeOffProfile = 425, kChooser = 633, kChooserList = 1,
                kChooserSelect = 8, kHomePlans = 345;
  constexpr int kPregameOptions = 128, kOptions = 510, kSixMinutes = 1;
  constexpr int kGameMs = 3600000;
  // The chooser lists the offensive profiles of the run folder by name.
  constexpr int kChosenRow = 0;
  constexpr char kChosen[] = "OFF1.PRF";
  RunFolder f;
  prepareFieldFolder(f);
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 1).await(kSetup).await(kSetupPanel);
  s.press(kSetup, 8).await(kControllers).press(kHomeControllers, kHomeComputer, 1500);
  s.press(kRoadControllers, kRoadComputer, 500).press(kControllers, kControllersContinue, 500);
  // Six-minute quarters, as in the league's game.
  s.await(kPregame).press(kPregame, kPregameOptions, 1500).await(kOptions).press(kOptions, kSixMinutes, 500);
  s.press(kPregame, kPregamePlay, 500);
  s.await(kHalftime, kGameMs).press(kPanel, kPlansTab, 1500).await(kHomePlans);
  s.press(kPanel, kHomeOffProfile, 500).await(kChooser).shot("chooser.png", 1000);
  s.pick(kChooser, kChooserList, kChosenRow, 300).press(kChooser, kChooserSelect, 300);
  s.shot("halftime-changed.png", 1000);
  // Left alone after the change, the half-time screen of two computer
  // clubs moves on by itself.
  s.await(kFinal, kGameMs).shot("exhibition-final.png", 1500).press(kFinal, 4, 500);
  s.await(kMenu, 600000).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskResult r = seededRun(f, s, 1200);
  keepArtefacts(f, "exhibition-",
                {"chooser.png", "halftime-changed.png", "exhibition-final.png", "handoff-1.in", "handoff-1.out",
                 "handoff-2.out", "seen-1.in2"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  handoff::GdiBlock gdi;
  ASSERT_NO_FATAL_FAILURE(watchedgame::ReadWatchedExhibition(f, &gdi));
  // The sixteen names: the home side's offensive profile is the one chosen,
  // the other fifteen those game.in gave for the second half.
  std::string why;
  EXPECT_NE(gdi.side[0].planName[4], kChosen) << "a change";
  std::string expected;
  for (int side = 0; side < 2; ++side)
    for (int entry = 0; entry < 4; ++entry) {
      expected += gdi.side[side].planPath[4 + entry] + '\0';
      expected += (side == 0 && entry == 0 ? std::string(kChosen) : gdi.side[side].planName[4 + entry]) + '\0';
    }
  EXPECT_EQ(f.read("seen-1.in2"), expected);
  const auto ends = BlocksOf(f.file("handoff-2.out"), handoff::kGdoTag);
  ASSERT_EQ(ends.size(), 1u);
  handoff::GdoBlock e;
  ASSERT_TRUE(handoff::ReadGdo(ends[0].data(), ends[0].size(), &e, &why)) << why;
  EXPECT_GE(e.periods, 4) << "the second half was played";
}

// The statistics asked for during the watched league game (F2, then Y):
// the action game saves the game and hands over a block of kind 1, the
// statistics module shows it under its own title without the plans and
// writes no game.in2, and the game goes on from where it stood, through
// half time to its end; the league takes in the final block alone.
TEST(LeagueGameRun, StatisticsAskedForDuringAWatchedLeagueGame) {
  constexpr int kGameMs = 3600000;
  RunFolder f;
  prepareFieldFolder(f);
  sixMinuteQuarters(f.path());
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen).await(kWeekTable);
  s.press(kWeekTable, kFirstPlayBox, 800).press(kWeekTable, kWeekPlay, 500);
  s.await(kPregame).press(kPregame, kPregamePlay, 1500);
  // A minute into the game, F2 and Y in turn until the statistics come: keys
  // that come between the plays are read and dropped, so the first F2 that
  // reaches a play call or a play asks, and the Y after it answers.
  s.line("+60000 every 1500 key F2,Y until requester " + std::to_string(kHalftime));
  s.shot("view.png", 1500);
  // It leaves by itself; the game goes on to half time.
  s.shot("resumed.png", 40000);
  s.await(kHalftime, kGameMs).shot("halftime.png", 1500);
  s.await(kFinal, kGameMs).press(kFinal, 4, 1500);
  s.await(kWeekScreen, 600000).await(kWeekTable);
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.args = {"/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 1200;
  VoskResult r = runVosk(f, o);
  keepArtefacts(f, "view-", {"view.png", "resumed.png", "halftime.png", "handoff-1.out", "handoff-2.out", "handoff-3.out"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  const std::string keeper = f.read("keeper.log");
  EXPECT_NE(keeper.find("entry 1 game.out kept next 3 game.in2 none"), std::string::npos) << keeper;
  EXPECT_NE(keeper.find("entry 2 game.out kept next 3 game.in2 kept"), std::string::npos) << keeper;
  EXPECT_NE(keeper.find("entry 3 game.out kept next 7"), std::string::npos) << keeper;
  EXPECT_EQ(keeper.find("entry 4"), std::string::npos) << keeper;
  handoff::GdoBlock view, half;
  std::string why;
  const auto first = BlocksOf(f.file("handoff-1.out"), handoff::kGdoTag);
  const auto second = BlocksOf(f.file("handoff-2.out"), handoff::kGdoTag);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_TRUE(handoff::ReadGdo(first[0].data(), first[0].size(), &view, &why)) << why;
  ASSERT_TRUE(handoff::ReadGdo(second[0].data(), second[0].size(), &half, &why)) << why;
  EXPECT_EQ(view.gameOver, 1) << "a statistics view during play";
  EXPECT_LT(view.periods, 3) << "asked for in the first half";
  EXPECT_EQ(half.gameOver, 0);
  EXPECT_EQ(half.periods, 3) << "half time";
  checkTheLeagueKeptIt(f, "handoff-3.out");
}

}  // namespace
