/*
 * Exercises the taking in of results, the backups, the suspended games and the remote merge
 * against league and game files written to disk for each test. A typical intake test writes a
 * league, then the game queue, then a result block, loads the game with LoadPlayedGame and calls
 * ReadGameOut. That order matters: the queue refers to teams of a stored league, and the injuries
 * are looked up on rosters that must be loaded first. CurrentGame, CurrentLeague,
 * CurrentRosterLeague and GameInProgress are globals shared with the code under test, so the
 * fixture and helpers set them up and put them back. Checks are then made on both the objects in
 * memory and the files left on disk.
 */
#include "game_results.h"

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game_setup.h"
#include "headless.h"
#include "game_statistics.h"
#include "handoff_layout.h"
#include "io/playerfile.h"
#include "league.h"
#include "league_maker.h"
#include "statfile.h"
#include "playerpool.h"
#include "roster_management.h"
#include "statistic.h"
#include "team_news.h"

namespace {

using leaguetest::exists;
using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

// Players 100-104 on team 1, 105-109 on team 2.
void WriteLeagueWithPlayers(const std::string& folder, const char* name, int type) {
  LeagueShape shape;
  shape.type = type;
  leaguetest::writeLeague(folder, name, shape);
  {
    // The player file gets a scope of its own, so it is written and closed before the league is
    // opened below and its rosters point at these ids.
    PlayerRdWr players;
    ASSERT_TRUE(players.Open((folder + "/" + name + ".pyr").c_str()));
    for (int id = 100; id < 110; ++id) {
      std::memset(players.Record(), 0, PlayerRdWr::kRecordSize);
      // The id fills the first two bytes, low byte first; ids 100 to 109 fit in the low one, so
      // the high byte stays 0.
      players.Record()[0] = (uint8_t)id;
      players.Record()[1] = 0;
      ASSERT_TRUE(players.Write());
    }
    players.Close();
  }
  League l(folder.c_str(), name, 1);
  for (int t = 0; t < 2; ++t) {
    Roster* r = l.GetTeam(t + 1)->GetRoster();
    // Slot s of roster t gets id 100 + 5 * t + s: the second slot (s = 1) of team 2 (t = 1) holds
    // 106. The tests rely on this to know whose injury goes to which team.
    for (int s = 0; s < 5; ++s) r->Data()->slots[s].id = (uint16_t)(100 + 5 * t + s);
  }
  l.Save();
}

// A valid result with fixed scores and two statistics lines; a test varies the injuries, or
// changes the returned block before it is written. The outer vector holds injury lists, the inner
// one the {player id, time} pairs of a list.
handoff::GdoBlock SampleResult(std::vector<std::vector<handoff::GdoInjury>> injuries) {
  handoff::GdoBlock b;
  b.periods = 4;
  // The rows add up to the totals set below: 7 + 3 + 7 + 7 + 0 = 24 and 0 + 10 + 0 + 7 + 0 = 17.
  const uint8_t points[2][5] = {{7, 3, 7, 7, 0}, {0, 10, 0, 7, 0}};
  std::memcpy(b.points, points, sizeof points);
  b.firstTotal = 24;
  b.secondTotal = 17;
  handoff::GdoLine rush;
  // Player 100 is on team 1 and player 106 on team 2, so each side has a line of its own. The
  // values 12 and 87 come back as the first two values of the rushing records checked further
  // down.
  rush.playerId = 100;
  rush.kind = 0;
  rush.values[0] = 12;
  rush.values[1] = 87;
  rush.values[2] = 21;
  rush.values[3] = 1;
  b.team[0].lines.push_back(rush);
  handoff::GdoLine tackle;
  tackle.playerId = 106;
  tackle.kind = 8;
  tackle.values[0] = 7;
  b.team[1].lines.push_back(tackle);
  b.injuryLists = std::move(injuries);
  return b;
}

// The payload is binary and may hold zero bytes; building the string from the iterator range keeps
// its full length, where a C string would end at the first zero.
std::string Block(const char* tag, const std::vector<uint8_t>& payload) {
  return leaguetest::block(tag, std::string(payload.begin(), payload.end()));
}

// Gives each test a fresh CurrentGame and no game in progress. CurrentLeague is not set here:
// LoadPlayedGame fills it in, so a test that loads no game leaves it null.
class GameResults : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    GameInProgress = 0;
    CurrentGame = new Game;
  }
  void TearDown() override {
    // Both globals are set to null after the delete, so that the next test cannot meet a stale
    // pointer. Deleting a null CurrentLeague does nothing, which covers the tests that loaded
    // none.
    delete CurrentGame;
    CurrentGame = nullptr;
    delete CurrentLeague;
    CurrentLeague = nullptr;
    LeagueFixture::TearDown();
  }

  // game.org with the given games of league LG: each {home, road, type};
  // written by a record of its own as the front end writes them.
  void WriteGames(const std::vector<std::vector<int>>& games) {
    // This league serves the writing alone. The Game below holds pointers to it and its teams, so
    // the inner block ends that Game's life before the league is deleted.
    League* league = new League(dir_.c_str(), "LG", 1);
    {
      Game g;
      int number = 0;
      for (const std::vector<int>& game : games) {
        for (int side = 0; side < 2; ++side) {
          g.SetLeague(side, league);
          // Side 0 is the home team: {1, 2, ...} makes team 1 the home side and team 2 the road
          // side.
          g.SetTeam(side, league->GetTeam(game[side]));
          // An optional fourth number is the input device for both sides; without it the computer
          // plays both. The rotation tests use it to tell a game that can be continued from one
          // that cannot.
          g.SetInputDevice(side, game.size() > 3 ? game[3] : kInputComputer);
        }
        g.SetLeagueGameType(game[2]);
        g.SetWeek(1);
        // Numbers count from 0 in the order given, so the second game of a list is number 1. The
        // suspended-game lookup is tested with these numbers.
        g.SetGameNumber((int8_t)number++);
        g.SetGameSim(2);
        g.WriteGameIn(0);
      }
    }
    delete league;
  }

  int8_t InjuryOf(uint16_t id) {
    for (int t = 1; t <= 2; ++t)
      if (RosPlayer* p = CurrentLeague->GetTeam(t)->GetPlayer(id)) return (int8_t)(p->GetInjuryTime() != 0);
    return -1;
  }
  // Searches both rosters, since a test knows the id but need not name the team. 0 stands for a
  // healthy player and also for an id on neither roster.
  uint16_t InjuryTime(uint16_t id) {
    for (int t = 1; t <= 2; ++t)
      if (RosPlayer* p = CurrentLeague->GetTeam(t)->GetPlayer(id)) return p->GetInjuryTime();
    return 0;
  }
  // Tries the type numbers 0 to 215 with this id as the key and stops at the first record found,
  // so a test need not know which type a line was filed under.
  bool HasStatistics(Statfile& db, int id) {
    uint8_t rec[kStatRecordSize];
    for (int t = 0; t < 216; ++t)
      if (db.GetRecord((int16_t)t, (int16_t)id, rec)) return true;
    return false;
  }
};

// Follows one result the whole way: scores, statistics, injuries, team news, player file and
// finally the schedule. Of its three injuries, 101 is a passing one, 106 ends a career, and 555 is
// on neither team and must not disturb the others.
TEST_F(GameResults, AResultIsTakenIntoTheLeague) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{1, 2, kRegularSeasonGame}});
  writeFile("game.out", Block("GDO:", handoff::WriteGdo(SampleResult({{{101, 5}, {106, 9999}, {555, 3}}}))));
  ASSERT_TRUE(exists("game.org"));

  Team* home = nullptr;
  Team* road = nullptr;
  ASSERT_EQ(CurrentGame->LoadPlayedGame(1, &home, &road), 1);
  ASSERT_NE(CurrentLeague, nullptr);
  ASSERT_TRUE(home && road);
  EXPECT_EQ(home->GetId(), 1);
  EXPECT_EQ(road->GetId(), 2);
  // Must come before ReadGameOut: the injuries are applied to players found on the loaded rosters.
  CurrentLeague->LoadAllRosters();
  Statfile* db = CurrentLeague->OpenStatfile(0);
  ASSERT_NE(db, nullptr);

  // The return value is the number of periods in the block, 4 here, not a plain success flag.
  EXPECT_EQ(ReadGameOut(1, db, 0), 4);
  EXPECT_EQ(CurrentGame->GetScore(0), 24);
  EXPECT_EQ(CurrentGame->GetScore(1), 17);
  EXPECT_TRUE(HasStatistics(*db, 100));
  EXPECT_TRUE(HasStatistics(*db, 106));
  EXPECT_EQ(InjuryTime(101), 5);
  EXPECT_EQ(InjuryTime(106), 9999);
  EXPECT_EQ(InjuryTime(102), 0);
  // The career-ending injury is news and the pool went again.
  TeamNewsRecords news;
  ASSERT_TRUE(ReadTeamNewsFile(dir_.c_str(), "LG", &news));
  ASSERT_EQ(news.injuries.size(), 1u);
  EXPECT_EQ(news.injuries[0].team, 2);
  EXPECT_EQ(news.injuries[0].id, 106);
  EXPECT_EQ(CurrentLeague->Data()->freeAgents, nullptr);
  EXPECT_EQ(CurrentLeague->GetPoolPositionList(0), nullptr);
  // The career-ending injury went to the player file at once.
  RosPlayer stored(*CurrentLeague->GetPlayerFile(), 106);
  EXPECT_EQ(stored.GetInjuryTime(), 9999);

  // The schedule result from the scores.
  ASSERT_NE(CurrentLeague->GetSchedule(), nullptr);
  // The result is entered into the schedule here by hand from the scores ReadGameOut left in
  // CurrentGame; ComputeRecords then works out the wins, and 24 to 17 is one for the home team.
  CurrentLeague->GetSchedule()->SetResult(CurrentGame->GetWeek(), CurrentGame->GetGameNumber(),
                                          (uint8_t)CurrentGame->GetScore(0), (uint8_t)CurrentGame->GetScore(1), 0);
  CurrentLeague->ComputeRecords(1);
  EXPECT_GE(home->GetWins(), 1);

  EXPECT_EQ(ReadGameOut(2, db, 0), 0) << "no second result";
  // The count comes out one above the blocks in the file: one block gives 2.
  EXPECT_EQ(CountGameOutBlocks(), 2);
}

// Records the league's transactions; makes a free agent for any section.
class Signings : public RosterLeague {
 public:
  // Notes the call and moves nobody: rosters and pool stay as they were. Handing the mode back
  // lets the caller see the trade as done whenever it passes a nonzero mode.
  int32_t DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3],
                  int32_t mode) override {
    trades.push_back({team0, (int)ids0[0], team1, (int)ids1[0], mode});
    return mode;
  }
  RosPlayer* CreatePoolPlayer(int32_t section) override {
    PlayerPool* pool = CurrentLeague->GetPlayerPool(2, 1);
    GenList<RosPlayer>* list = CurrentLeague->GetPoolPositionList(section);
    // Without a loaded pool or a list for the section there is nowhere to put a player, so none is
    // made and no number is used up.
    if (!pool || !list) return nullptr;
    RosPlayer* p = new RosPlayer();
    // Ids run from 600 upward, clear of the roster ids 100 to 109, so a signing can be told from a
    // player of the league.
    p->SetId((uint16_t)(600 + made++));
    p->SetPositionGroup(SectionPositionGroup(section));
    // The same player goes into the pool and into the position list of his section, so that a
    // search through either one finds him.
    pool->Add(p);
    list->end();
    list->linkin(p);
    return p;
  }
  int32_t OfferComputerTrades(uint16_t, RosPlayer* const[4], const int32_t[2]) override { return 0; }
  void FreeStatistic(Statistic*) override {}
  std::vector<std::vector<int>> trades;
  int made = 0;
};

// The result of a game of teams 1 and 2 with these injuries taken in, with
// the league's transactions recorded: {team 0, first id 0, team 1, first
// id 1, mode} each.
std::vector<std::vector<int>> TakeInWithSignings(const std::string& folder, std::vector<handoff::GdoInjury> injuries,
                                                 const std::function<void()>& writeGames) {
  WriteLeagueWithPlayers(folder, "LG", 0);
  // The caller passes the writing of the games as a function because WriteGames belongs to the
  // fixture. It has to run here, after the league files exist and before LoadPlayedGame reads the
  // queue.
  writeGames();
  writeFile("game.out", Block("GDO:", handoff::WriteGdo(SampleResult({std::move(injuries)}))));
  Team* home = nullptr;
  Team* road = nullptr;
  EXPECT_EQ(CurrentGame->LoadPlayedGame(1, &home, &road), 1);
  CurrentLeague->LoadAllRosters();
  Signings league;
  // The recorder is a local object, so the global must point back to the former league before this
  // function returns, or it would be left dangling.
  RosterLeague* saved = CurrentRosterLeague;
  CurrentRosterLeague = &league;
  EXPECT_EQ(ReadGameOut(1, nullptr, 0), 4);
  CurrentRosterLeague = saved;
  return league.trades;
}

TEST_F(GameResults, APlayerLostForGoodIsReplacedFromTheFreeAgents) {
  // Player 107 is the third on team 2 and is lost for good; 102 of team 1 is out for 3 and needs
  // no replacement. One trade is expected: first made free agent 600, from team 0 to team 2.
  const auto trades = TakeInWithSignings(dir_, {{107, 9999}, {102, 3}}, [&] { WriteGames({{1, 2, kRegularSeasonGame}}); });
  ASSERT_EQ(trades.size(), 1u) << "one career-ending injury, one signing";
  EXPECT_EQ(trades[0][0], 0) << "from the free agents";
  EXPECT_EQ(trades[0][1], 600);
  EXPECT_EQ(trades[0][2], 2) << "for the injured player's team";
  EXPECT_EQ(trades[0][4], 1) << "accepted and carried out";
  EXPECT_EQ(CurrentLeague->Data()->freeAgents, nullptr);
}

// Two players of a team lost for good in one game: each is replaced by a
// free agent of his own, never the same one twice.
TEST_F(GameResults, TwoPlayersLostForGoodTakeTwoFreeAgents) {
  // Both are on team 2. The recording DoTrade takes nobody out of the pool, so the intake itself
  // has to see to it that the second signing is another player.
  const auto trades = TakeInWithSignings(dir_, {{107, 9999}, {108, 9999}}, [&] { WriteGames({{1, 2, kRegularSeasonGame}}); });
  ASSERT_EQ(trades.size(), 2u);
  EXPECT_NE(trades[0][1], trades[1][1]) << "the same free agent signed twice";
}

TEST_F(GameResults, ASingleSeasonLeagueHasNoCareerEndingInjuries) {
  // Type 1 is the single-season league; the other tests write type 0.
  WriteLeagueWithPlayers(dir_, "LG", 1);
  WriteGames({{1, 2, kRegularSeasonGame}});
  // The fast simulation's two lists: both are taken in.
  writeFile("game.out", Block("GDO:", handoff::WriteGdo(SampleResult({{{101, 9999}}, {{107, 4}}}))));
  Team* home = nullptr;
  Team* road = nullptr;
  ASSERT_EQ(CurrentGame->LoadPlayedGame(1, &home, &road), 1);
  CurrentLeague->LoadAllRosters();
  EXPECT_EQ(ReadGameOut(1, nullptr, 0), 4);
  EXPECT_EQ(CurrentGame->GetScore(0), 24);
  // The 9999 that ends a career in a type 0 league is stored as 4999 here, so it makes no news and
  // calls for no free agent. The shorter injury of 107 is taken unchanged.
  EXPECT_EQ(InjuryTime(101), 4999);
  EXPECT_EQ(InjuryTime(107), 4);
  TeamNewsRecords news;
  ReadTeamNewsFile(dir_.c_str(), "LG", &news);
  EXPECT_TRUE(news.injuries.empty());
  EXPECT_EQ(CurrentLeague->Data()->freeAgents, nullptr) << "the pool was never loaded";
}

TEST_F(GameResults, ADamagedResultChangesNothing) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{1, 2, kRegularSeasonGame}});
  std::vector<uint8_t> good = handoff::WriteGdo(SampleResult({{{101, 5}}}));
  // Three bytes short, the block's contents end before its own counts say they should.
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  std::vector<uint8_t> badKind = good;
  // Overwrites a single byte of the first statistics line, past the header and the words of both
  // teams, leaving the length of the block as it was.
  badKind[handoff::kGdoTeams + 2 * handoff::kGdoTeamWords + 6] = 16;
  std::vector<uint8_t> noPeriods = good;
  noPeriods[handoff::kGdoPeriods] = 0;  // a game that played no period
  // 128 points: more than the league's signed byte holds, refused rather
  // than taken as 127.
  handoff::GdoBlock rout = SampleResult({{{101, 5}}});
  for (int p = 0; p < 4; ++p) rout.points[0][p] = 32;
  std::vector<uint8_t> tooHigh = handoff::WriteGdo(rout);
  std::vector<std::vector<uint8_t>> cases = {cut, badKind, noPeriods, tooHigh};
  for (size_t i = 0; i < cases.size(); ++i) {
    writeFile("game.out", Block("GDO:", cases[i]));
    // The same CurrentGame serves all four cases; the readers are closed so that each pass starts
    // on the newly written file.
    CurrentGame->CloseReaders();
    Team* home = nullptr;
    Team* road = nullptr;
    ASSERT_EQ(CurrentGame->LoadPlayedGame(1, &home, &road), 1);
    CurrentLeague->LoadAllRosters();
    Statfile* db = CurrentLeague->OpenStatfile(0);
    EXPECT_EQ(ReadGameOut(1, db, 0), 0) << i;
    EXPECT_FALSE(ResultsError().empty()) << i;
    // The score, the injury and the statistics are checked one by one because a refusal halfway
    // through would leave some of them entered.
    EXPECT_EQ(CurrentGame->GetScore(0), 0) << i;
    EXPECT_EQ(InjuryTime(101), 0) << i;
    EXPECT_FALSE(HasStatistics(*db, 100)) << i;
    // The intake's check names the game it refuses.
    std::string refused;
    // CheckGameOut counts the refused blocks without entering anything; here the single block is
    // refused, so the answer is 1.
    EXPECT_EQ(CheckGameOut(&refused), 1) << i;
    EXPECT_NE(refused.find(road->GetCity()), std::string::npos) << refused;
    EXPECT_NE(refused.find(home->GetCity()), std::string::npos) << refused;
  }
  writeFile("game.out", Block("GDO:", good));
  // The list of refused games may be left out by passing null; the undamaged block then gives 0.
  EXPECT_EQ(CheckGameOut(nullptr), 0);
}

// A line of no player is kept for the teams only: no record of id 0, and
// no record whose key holds more than the line gave it.
TEST_F(GameResults, ALineOfNoPlayerCountsForTheTeamsOnly) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{1, 2, kRegularSeasonGame}});
  handoff::GdoBlock b = SampleResult({});
  handoff::GdoLine nobody;
  nobody.playerId = 0;
  nobody.kind = 0;
  nobody.values[0] = 3;
  nobody.values[1] = 30;
  // Added to the side that already has player 100's rushing line, so the team's sum has to combine
  // the two.
  b.team[0].lines.push_back(nobody);
  writeFile("game.out", Block("GDO:", handoff::WriteGdo(b)));
  Team* home = nullptr;
  Team* road = nullptr;
  ASSERT_EQ(CurrentGame->LoadPlayedGame(1, &home, &road), 1);
  CurrentLeague->LoadAllRosters();
  Statfile* db = CurrentLeague->OpenStatfile(0);
  ASSERT_EQ(ReadGameOut(1, db, 0), 4);
  GenList<Statistic> all(0, 1);
  for (int type = 0; type < 82; ++type) {
    all.cleanup();
    db->ReadStatList(&all, (int16_t)type, 0);
    // Walks the whole list of each type, as one record with id 0 under a type would be enough to
    // break the rule.
    for (int16_t r = all.start(); r == kListOk; r = all.fwd()) EXPECT_NE(all.get()->id, 0) << "type " << type;
  }
  // The team's rushing is the two lines together: the player's 12 for 87
  // and the 3 for 30 of nobody.
  uint8_t rec[kStatRecordSize];
  // Type 98 is keyed by team id and holds 12 + 3 = 15 and 87 + 30 = 117. Type 2 is keyed by player
  // id, and player 100 keeps his own 87 there.
  ASSERT_TRUE(db->GetRecord(98, (int16_t)home->GetId(), rec));
  EXPECT_EQ(StatRecordValue(rec, 0), 15);
  EXPECT_EQ(StatRecordValue(rec, 1), 117);
  ASSERT_TRUE(db->GetRecord(2, 100, rec));
  EXPECT_EQ(StatRecordValue(rec, 1), 87);
  Statistic s;
  // The file refuses id 0 itself, so the rule holds for callers other than ReadGameOut too.
  EXPECT_EQ(db->Add(s, 2, 0), kStatNoId);
}

TEST_F(GameResults, AMissingResultFileEndsTheModule) {
  // ReadGameOut ends the process here, so it has to run in a child. The threadsafe style starts
  // the test program anew for that child instead of going on from a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadGameOut(1, nullptr, 0), ::testing::ExitedWithCode(1), "");
}

TEST_F(GameResults, RotationKeepsAGameThatCanBeContinued) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  // A joystick on both sides and a game.sav beside the queue make this a game that can be
  // continued, so the unforced call returns 1, leaves the files in place and copies the save to
  // gamesav.bak.
  WriteGames({{1, 2, kRegularSeasonGame, kInputJoystick1}});
  writeFile("game.in", readFile("game.org"));
  writeFile("game.sav", "saved");
  writeFile("game.out", "out");
  EXPECT_EQ(RotateGameFiles(0), 1);
  EXPECT_EQ(GameInProgress, 1);
  EXPECT_TRUE(exists("game.in"));
  EXPECT_TRUE(exists("game.org"));
  EXPECT_EQ(readFile("gamesav.bak"), "saved");

  // Forced: everything goes to its backup.
  std::string org = readFile("game.org");
  // With 1 the same game is moved although it could go on. The contents of game.org are read
  // beforehand because the file is gone afterwards.
  EXPECT_EQ(RotateGameFiles(1), 0);
  EXPECT_EQ(GameInProgress, 0);
  EXPECT_FALSE(exists("game.in"));
  EXPECT_FALSE(exists("game.org"));
  EXPECT_FALSE(exists("game.out"));
  EXPECT_FALSE(exists("game.sav"));
  EXPECT_EQ(readFile("game.bki"), org);
  EXPECT_EQ(readFile("game.bko"), "out");
  EXPECT_EQ(readFile("game.bks"), "saved");
}

// A remote side rules out continuing even though game.sav exists, so the unforced call moves the
// files. An older backup of the same name is replaced.
TEST_F(GameResults, RotationMovesAGameWithARemoteSideAtOnce) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{1, 2, kRegularSeasonGame, kInputRemote}});
  writeFile("game.sav", "saved");
  writeFile("game.bki", "older");
  // Boxes shown so far stay in the list, so the test compares counts instead of expecting exactly
  // one.
  size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(RotateGameFiles(0), 0);
  EXPECT_EQ(GameInProgress, 0);
  EXPECT_FALSE(exists("game.org"));
  EXPECT_NE(readFile("game.bki"), "older");
  EXPECT_EQ(readFile("game.bks"), "saved");
  // The user is told it cannot be resumed and where its files are.
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  const std::string box = platform::headless::messageBoxes().back();
  EXPECT_NE(box.find("cannot be resumed"), std::string::npos) << box;
  EXPECT_NE(box.find("game.bki, game.bko and game.bks"), std::string::npos) << box;
  // Without game.sav nothing is kept either, and nothing is told.
  WriteGames({{1, 2, kRegularSeasonGame, kInputJoystick1}});
  boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(RotateGameFiles(0), 0);
  EXPECT_FALSE(exists("game.org"));
  // A finished two-player game (no game.sav) goes to its backups silently.
  WriteGames({{1, 2, kRegularSeasonGame, kInputRemote}});
  EXPECT_EQ(RotateGameFiles(0), 0);
  EXPECT_EQ(platform::headless::messageBoxes().size(), boxes);
}

TEST_F(GameResults, SuspendListAndRestore) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  // An exhibition of teams 3 and 4 in progress.
  WriteGames({{3, 4, kNotLeagueGame}});
  writeFile("game.in", readFile("game.org"));
  writeFile("game.sav", "saved");
  writeFile("stats.out", "stats");
  GameInProgress = 1;
  // The lowest free number is taken, so the first game goes to GAME0000 and the next to GAME0001.
  // Working files that do not exist, such as game.out here, are simply not in the folder.
  ASSERT_EQ(SuspendGame(), 1);
  EXPECT_EQ(GameInProgress, 0);
  EXPECT_FALSE(exists("game.in"));
  EXPECT_FALSE(exists("game.sav"));
  EXPECT_TRUE(exists("GAME0000/game.org"));
  EXPECT_TRUE(exists("GAME0000/stats.out"));
  EXPECT_FALSE(exists("GAME0000/game.out"));

  // A league game suspended second.
  WriteGames({{5, 6, kRegularSeasonGame}, {7, 8, kRegularSeasonGame}});
  writeFile("game.sav", "second");
  ASSERT_EQ(SuspendGame(), 1);
  EXPECT_TRUE(exists("GAME0001/game.sav"));
  // A folder whose only game has its result is dropped from the list.
  ::mkdir("GAME0002", 0777);
  writeFile("GAME0002/game.org", readFile("GAME0000/game.org"));
  writeFile("GAME0002/game.out", Block("GDO:", handoff::WriteGdo(SampleResult({}))));
  // A folder whose game copy is cut inside a block is kept and listed as
  // damaged; it is not restored.
  ::mkdir("GAME0003", 0777);
  std::string cut = readFile("GAME0000/game.org");
  cut.resize(cut.size() - 7);
  writeFile("GAME0003/game.org", cut);

  League league(dir_.c_str(), "LG", 2);
  SuspendedList* list = CurrentGame->GetSuspendedList("Exb", "Lge");
  ASSERT_NE(list, nullptr);
  // The second call returns the same list and ignores its labels. The list stays until
  // FreeSuspendedList, so indexes taken from it remain usable meanwhile.
  EXPECT_EQ(CurrentGame->GetSuspendedList("x", "y"), list) << "built once";
  ASSERT_EQ(list->Size(), 3);
  EXPECT_FALSE(exists("GAME0002"));
  EXPECT_TRUE(exists("GAME0003/game.org"));
  // Listed after the games that can be resumed.
  const int damaged = 2;
  EXPECT_TRUE(list->IsDamaged(damaged));
  EXPECT_STREQ(Game::GetSuspendedFolderName(list, damaged), "GAME0003");
  EXPECT_STREQ(list->Get(damaged), "Damaged: GAME0003 cannot be read");
  EXPECT_EQ(CurrentGame->RestoreSuspendedGame(damaged), 0) << "a damaged copy is not restored";
  EXPECT_TRUE(exists("GAME0003/game.org"));
  std::vector<std::string> texts, folders;
  for (int i = 0; i < damaged; ++i) {
    EXPECT_FALSE(list->IsDamaged(i));
    texts.push_back(list->Get(i));
    folders.push_back(Game::GetSuspendedFolderName(list, i));
  }
  // The order of the two resumable games is not fixed, so the exhibition's index is found by its
  // folder name, and 1 - exb is the league game's.
  int exb = folders[0] == "GAME0000" ? 0 : 1;
  EXPECT_EQ(folders[exb], "GAME0000");
  EXPECT_EQ(folders[1 - exb], "GAME0001");
  // The road team is named first: the game {3, 4} has team 3 at home and reads "team 4 at team 3".
  EXPECT_EQ(texts[exb], std::string("Exb: ") + league.GetTeam(4)->GetCity() + " at " + league.GetTeam(3)->GetCity());
  EXPECT_EQ(texts[1 - exb], std::string("Lge: ") + league.GetTeam(6)->GetCity() + " at " + league.GetTeam(5)->GetCity());
  EXPECT_EQ(Game::GetSuspendedFolderName(list, 3), nullptr);
  EXPECT_EQ(Game::GetSuspendedFolderName(list, -1), nullptr);

  // The league's suspended games by game number, for the week read last.
  CurrentGame->FindSuspendedLeagueGames(&league);
  // GAME0001 holds two games of week 1, numbers 0 and 1, so both lead to the same entry. Numbers
  // without a suspended game give -1.
  EXPECT_EQ(CurrentGame->GetSuspendedFolder(1, 0), 1 - exb);
  EXPECT_EQ(CurrentGame->GetSuspendedFolder(1, 1), 1 - exb);
  EXPECT_EQ(CurrentGame->GetSuspendedFolder(1, 2), -1);
  EXPECT_EQ(CurrentGame->GetSuspendedFolder(1, 15), -1);
  EXPECT_EQ(CurrentGame->GetSuspendedFolder(2, 0), -1) << "another week";

  // Restoring brings the files back and removes the folder.
  EXPECT_EQ(CurrentGame->RestoreSuspendedGame(exb), 1);
  EXPECT_FALSE(exists("GAME0000"));
  EXPECT_EQ(readFile("game.sav"), "saved");
  EXPECT_EQ(readFile("stats.out"), "stats");
  EXPECT_TRUE(exists("game.in"));
  SiteStadiumValue = -1;
  // Asked after the restore has removed the folder, the entry still gives its home team, 3. An
  // index past the end gives 0.
  EXPECT_EQ(CurrentGame->ReadSuspendedSite(exb), 1);
  EXPECT_EQ(SiteHomeTeamId, 3);
  EXPECT_EQ(CurrentGame->RestoreSuspendedGame(5), 0);
  EXPECT_EQ(CurrentGame->ReadSuspendedSite(5), 0);
  CurrentGame->FreeSuspendedList();
}

// A restore whose copy fails stops before any working file is replaced,
// and the suspended game keeps its folder and every file of it.
TEST_F(GameResults, AFailedRestoreKeepsItsFolder) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{3, 4, kNotLeagueGame}});
  writeFile("game.in", readFile("game.org"));
  writeFile("game.sav", "saved");
  ASSERT_EQ(SuspendGame(), 1);
  const std::string org = readFile("GAME0000/game.org");
  // Differs from the suspended copy, so the check below can tell whether the working file was
  // replaced.
  writeFile("game.in", "the working queue");
  // Each file is first copied to a name ending in .xxx; a directory of that name makes this one
  // copy fail.
  ASSERT_EQ(::mkdir("game.sav.xxx", 0755), 0);  // the copy of game.sav cannot be made
  ASSERT_NE(CurrentGame->GetSuspendedList("Exb", "Lge"), nullptr);
  ASSERT_EQ(CurrentGame->GetSuspendedList("Exb", "Lge")->Size(), 1);
  // The failure ends the process, so it runs in a child. What the child did to the files on disk
  // remains visible here, while the list in this process is untouched and can be used for the
  // second try.
  EXPECT_EXIT(CurrentGame->RestoreSuspendedGame(0), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(readFile("GAME0000/game.org"), org);
  EXPECT_EQ(readFile("GAME0000/game.sav"), "saved");
  EXPECT_TRUE(exists("GAME0000/game.in"));
  EXPECT_EQ(readFile("game.in"), "the working queue");
  // Copies made before the failure must be cleared away as well, or they would lie about beside
  // the working files.
  EXPECT_FALSE(exists("game.in.xxx"));
  EXPECT_FALSE(exists("game.org.xxx"));
  // With the obstacle gone it restores.
  ::rmdir("game.sav.xxx");
  EXPECT_EQ(CurrentGame->RestoreSuspendedGame(0), 1);
  EXPECT_FALSE(exists("GAME0000"));
  EXPECT_EQ(readFile("game.sav"), "saved");
  CurrentGame->FreeSuspendedList();
}

TEST_F(GameResults, AllFolderNumbersTakenLeavesTheFiles) {
  // Fills GAME0000 to GAME0127, all 128 numbers, so SuspendGame finds none free and must return 0
  // before it moves anything.
  for (int i = 0; i < kSuspendedFolderLimit; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "GAME%.4d", i);
    ::mkdir(name, 0777);
  }
  writeFile("game.sav", "saved");
  EXPECT_EQ(SuspendGame(), 0);
  EXPECT_TRUE(exists("game.sav"));
  EXPECT_FALSE(ResultsError().empty());
}

TEST_F(GameResults, CountingResults) {
  // No game.out at all gives 1, in step with one above the number of blocks: two blocks give 3.
  EXPECT_EQ(CountGameOutBlocks(), 1);
  std::string two = Block("GDO:", handoff::WriteGdo(SampleResult({}))) + Block("GDO:", handoff::WriteGdo(SampleResult({})));
  writeFile("game.out", two);
  EXPECT_EQ(CountGameOutBlocks(), 3);
}

TEST_F(GameResults, RemoteWeekFilesAreMergedAndTheLiveQueueStays) {
  writeFile("GAME0101.in", "in-a");
  writeFile("GAME0101.out", "out-a");
  writeFile("GAME0102.in", "in-b");
  writeFile("GAME0102.out", "out-b");
  writeFile("game.in", "live queue");
  EXPECT_EQ(MergeRemoteResults(), 1);
  std::string org = readFile("game.org"), out = readFile("game.out");
  // Either order is accepted, since the order in which the week files are found is not fixed.
  EXPECT_TRUE(org == "in-ain-b" || org == "in-bin-a") << org;
  EXPECT_EQ(out.size(), 10u);
  // The fourth letter of game.org and the fifth of game.out name the pair that went in first. They
  // must agree, because game n is matched with the n-th result.
  EXPECT_EQ(org.substr(3, 1) == "a", out.substr(4, 1) == "a") << "the pairs stay in step";

  DeleteRemoteFiles();
  EXPECT_FALSE(exists("GAME0101.in"));
  EXPECT_FALSE(exists("GAME0102.out"));
  EXPECT_FALSE(exists("game.org"));
  EXPECT_FALSE(exists("game.out"));
  EXPECT_TRUE(exists("game.in")) << "the live queue is not a week file";

  EXPECT_EQ(MergeRemoteResults(), 0) << "nothing to merge";
  writeFile("GAME0103.out", "lonely");
  // A result file with no .in of the same name is not enough to merge, so the answer is again 0.
  EXPECT_EQ(MergeRemoteResults(), 0) << "a result without its game";
}

TEST_F(GameResults, ReplayingAGameFromAFile) {
  WriteLeagueWithPlayers(dir_, "LG", 0);
  WriteGames({{2, 1, kRegularSeasonGame}});
  writeFile("saved.gam", readFile("game.org"));
  // Removes the queue so that the game can come from saved.gam alone.
  std::remove("game.org");
  EXPECT_TRUE(CurrentGame->LoadGameFromFile("saved.gam"));
  ASSERT_NE(CurrentGame->GetTeam(0), nullptr);
  EXPECT_EQ(CurrentGame->GetTeam(0)->GetId(), 2);
  EXPECT_FALSE(CurrentGame->LoadGameFromFile("missing.gam"));
}

TEST_F(GameResults, NoGameToLoadRotatesTheFiles) {
  writeFile("game.org", "");
  writeFile("game.in", "x");
  GameInProgress = 1;
  // Deliberately invalid pointers, compared but not followed: they show that the call sets both to
  // null when there is no game, instead of leaving them as they were.
  Team* home = reinterpret_cast<Team*>(1);
  Team* road = reinterpret_cast<Team*>(1);
  // The empty game.org holds no game, so the call returns 0 and rotates the files as well: the
  // flag is cleared and game.in gives way to a backup.
  EXPECT_EQ(CurrentGame->LoadPlayedGame(0, &home, &road), 0);
  EXPECT_EQ(home, nullptr);
  EXPECT_EQ(road, nullptr);
  EXPECT_EQ(GameInProgress, 0);
  EXPECT_FALSE(exists("game.in"));
  EXPECT_TRUE(exists("game.bki"));
}

}  // namespace
