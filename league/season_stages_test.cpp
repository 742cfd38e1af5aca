#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cities.h"
#include "handoff_layout.h"
#include "io/awards.h"
#include "vosk/host/host.h"
#include "league.h"
#include "player_ids.h"
#include "playerpool.h"
#include "statfile.h"
#include "statistic.h"
#include "league_maker.h"
#include "team_news.h"
#include "trades.h"

namespace {

using leaguetest::LeagueShape;

class Stages : public leaguetest::LeagueFixture {
 protected:
  void make(int stage, int type = 1) {
    useTemplates();
    LeagueShape shape;
    shape.sizeIndex = 0;
    shape.type = type;
    shape.stage = stage;
    leaguetest::writeLeague(dir_, "LG", shape);
  }
  // The default league of the run folder: the fixture's league under the
  // default's name, with its champions and free agents.
  void makeDefaultLeague() {
  make(9);
  for (const char* ext : {".lge", ".pyr"}) {
    std::string bytes = leaguetest::readFile(dir_ + "/LG" + ext);
    leaguetest::writeFile(dir_ + "/_DEFAULT" + (std::string(ext) == ".lge" ? ".LGE" : ext), bytes);
  }
  std::string champion(36, '\0');
  champion.replace(0, 1, "A");
  champion.replace(18, 1, "B");
  leaguetest::writeFile(dir_ + "/_DEFAULT.lgc", leaguetest::block("LGC:", champion));
  leaguetest::writeFile(dir_ + "/_DEFAULT.pyf", leaguetest::block("PPD:", leaguetest::u16(0)));
  }
  int stageOnFile() {
    League back(dir_.c_str(), "LG", 1);
    return back.GetStage();
  }
};

// Which requests each stage takes: the stage after the request, and
// whether the request returned that it now holds.
TEST_F(Stages, RequestTable) {
  struct Case {
    int from, request, after, result;
  } cases[] = {
      {12, 0, 12, 0}, {0, 1, 1, 1},  {2, 1, 1, 1},  {3, 1, 3, 0},  {0, 2, 0, 0},  {1, 2, 2, 1},
      {1, 3, 3, 1},   {2, 3, 2, 0},  {5, 4, 4, 1},  {7, 4, 7, 0},  {6, 4, 6, 0},  {0, 4, 4, 1},
      {4, 5, 5, 1},   {3, 5, 3, 0},  {4, 6, 6, 1},  {5, 6, 5, 0},  {7, 8, 8, 1},  {6, 8, 6, 0},
      {3, 9, 9, 1},   {13, 9, 9, 1}, {9, 10, 10, 1}, {2, 11, 11, 1}, {5, 7, 5, 0}, {9, 0, 9, 0},
      {9, 14, 9, 0},  {9, -1, 9, 0},
  };
  for (const Case& c : cases) {
    make(c.from);
    {
      League l(dir_.c_str(), "LG", 1);
      ASSERT_EQ(l.GetStage(), c.from);
      EXPECT_EQ(l.DoStage(c.request), c.result) << c.from << " -> " << c.request;
      EXPECT_EQ(l.GetStage(), c.after) << c.from << " -> " << c.request;
    }
    // A changed stage byte was saved.
    EXPECT_EQ(stageOnFile(), c.after) << c.from << " -> " << c.request;
  }
}

// A result shows in the standings at once: the next look at a record or
// sort by standings counts it, without reading the league again.
TEST_F(Stages, AResultIsInTheStandingsAtOnce) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  Schedule* s = l.GetSchedule();
  ASSERT_EQ(s->FindCurrentWeek(), 1);
  ASSERT_TRUE(s->SelectGame(1, 1));
  Team* home = s->GetGameTeam(0);
  Team* road = s->GetGameTeam(1);
  ASSERT_TRUE(home && road);
  l.ComputeRecords(0);
  const uint16_t wins = home->GetWins(), losses = road->GetLosses(), points = home->GetPointsFor();
  l.RecordGameResult(1, 1, 30, 0, 0);
  EXPECT_EQ(home->GetWins(), wins + 1);
  EXPECT_EQ(home->GetPointsFor(), points + 30);
  EXPECT_EQ(road->GetLosses(), losses + 1);
  GenList<Team> sorted(0, 0);
  l.GetTeams(&sorted);
  l.SortTeams(&sorted, 1);
  sorted.start();
  EXPECT_GE(sorted.get()->GetWins(), home->GetWins());
}

TEST_F(Stages, ResultsOpenThePlayoffsAndEndTheSeason) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  Schedule* s = l.GetSchedule();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->FindCurrentWeek(), 1);
  // The last open week: a tie in the final makes side 1 champion.
  int games = s->GetInfo(1, 1);
  for (int g = 0; g < games; ++g) l.RecordGameResult(1, g, 10, 10, 1);
  EXPECT_EQ(l.GetStage(), 13);
  l.Save();
  std::string champions = leaguetest::readFile(dir_ + "/LG.lgc");
  ASSERT_FALSE(champions.empty());
  Team* side1 = l.GetTeam(1);  // the fixture's first game of week 1 has team 2 at home, team 1 away
  ASSERT_NE(side1, nullptr);
  EXPECT_NE(champions.find(side1->GetCity()), std::string::npos);
  League back(dir_.c_str(), "LG", 1);
  EXPECT_EQ(back.GetStage(), 13);
}

TEST_F(Stages, SigningAfterTrainingCampIsRecorded) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  // No players: the signing of nobody for nobody still goes through the
  // routine and records the transaction in stage 7 and later only.
  uint16_t none[3] = {0, 0, 0};
  l.Data()->stage = 6;
  l.DoTrade(1, none, 0, none, 1);
  TradeList early(dir_.c_str(), "LG");
  EXPECT_EQ(early.size(), 0);
  uint16_t a[3] = {150, 0, 0}, b[3] = {0, 0, 0};
  l.Data()->stage = 7;
  l.DoTrade(1, a, 0, b, 1);
  TradeList later(dir_.c_str(), "LG");
  ASSERT_EQ(later.size(), 1);
  later.start();
  EXPECT_EQ(later.get()->GetTeam(1), 0);
}

TEST_F(Stages, ProposingToAUsersTeamRecordsAProposal) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  l.GetTeam(2)->SetRosterLocked(1);
  uint16_t a[3] = {120, 0, 0}, b[3] = {130, 0, 0};
  EXPECT_EQ(l.DoTrade(1, a, 2, b, 0), 0);
  TradeList list(dir_.c_str(), "LG");
  EXPECT_EQ(list.size(), 1);
  l.DoTrade(1, a, 2, b, 0);  // again: nothing added
  TradeList again(dir_.c_str(), "LG");
  EXPECT_EQ(again.size(), 1);
  l.DoTrade(1, a, 2, b, 3);  // withdrawn
  TradeList gone(dir_.c_str(), "LG");
  EXPECT_EQ(gone.size(), 0);
}

TEST_F(Stages, CareerPoolSigningCancelsTheReleasedPlayersTrades) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  // A pending trade led by player 300 of team 1, and one by the pool player
  // 400 on side 1 of another.
  TradeList list;
  uint16_t p300[3] = {300}, p301[3] = {301}, p400[3] = {400}, p500[3] = {500};
  AddTrade(&list, 1, p300, 2, p301, 0);
  AddTrade(&list, 3, p500, 4, p400, 0);
  SaveTradeList(&list, dir_.c_str(), "LG");
  // Team 1 signs pool player 400 and releases player 300 (the form the
  // computer's signings use: team 0 is the pool).
  l.DoTrade(0, p400, 1, p300, 1);
  TradeList after(dir_.c_str(), "LG");
  ASSERT_EQ(after.size(), 1);  // 300's proposal is gone
  after.start();
  EXPECT_EQ(after.get()->GetTeam(0), 3);
  EXPECT_EQ(after.get()->GetState(), kTradeProposed);  // 400's trade is not his to cancel
}

TEST_F(Stages, SingleSeasonLeagueStartsANewSeason) {
  make(9);
  {
    League l(dir_.c_str(), "LG", 1);
    Schedule* s = l.GetSchedule();
    for (int g = 0; g < s->GetInfo(1, 1); ++g) l.RecordGameResult(1, g, 21, 7, 0);
    ASSERT_EQ(l.GetStage(), 13);
    l.Save();
  }
  League l(dir_.c_str(), "LG", 1);
  uint8_t seasons = l.GetSeasonsPlayed();
  EXPECT_EQ(l.DoStage(0), 1);
  EXPECT_EQ(l.GetSeasonsPlayed(), (uint8_t)(seasons + 1));
  League back(dir_.c_str(), "LG", 1);
  EXPECT_EQ(back.GetStage(), 0);
  EXPECT_EQ(back.GetSeasonsPlayed(), l.GetSeasonsPlayed());
  EXPECT_EQ(l.DoStage(1), 1);
  EXPECT_EQ(l.DoStage(3), 1);
  EXPECT_EQ(l.DoStage(4), 1);
  EXPECT_EQ(l.DoStage(6), 1);
  EXPECT_EQ(l.DoStage(9), 1);
}

// The count of seasons played is one byte: a league past 255 seasons stays
// a league with seasons behind it, never one whose first season is to come.
TEST_F(Stages, ALeaguePast255SeasonsKeepsItsCountAtTheTop) {
  for (int played : {254, 255}) {
    make(13);
    {
      League l(dir_.c_str(), "LG", 1);
      l.Data()->seasonsPlayed = (uint8_t)played;
      ASSERT_EQ(l.Save(), 1);
    }
    League l(dir_.c_str(), "LG", 1);
    ASSERT_EQ(l.DoStage(0), 1) << played;
    EXPECT_EQ(l.GetSeasonsPlayed(), 255) << played;
    League back(dir_.c_str(), "LG", 1);
    EXPECT_EQ(back.GetSeasonsPlayed(), 255) << played;
  }
}

}  // namespace

namespace {

TEST_F(Stages, DefaultLeagueCopyTakesItsSideFiles) {
  makeDefaultLeague();
  leaguetest::writeFile(dir_ + "/_DEFAULT.lg2", std::string(40, 'x'));
  EXPECT_EQ(EnsureDefaultLeague(), 1);
  for (const char* ext : {".lge", ".lgc", ".pyr", ".pyf", ".lg2"})
    EXPECT_TRUE(leaguetest::exists(dir_ + "/HARBOR" + ext)) << ext;
  EXPECT_EQ(leaguetest::readFile(dir_ + "/HARBOR.lg2"), std::string(40, 'x'));
  // A second start leaves the working league alone.
  leaguetest::writeFile(dir_ + "/HARBOR.lgc", "kept");
  EXPECT_EQ(EnsureDefaultLeague(), 1);
  EXPECT_EQ(leaguetest::readFile(dir_ + "/HARBOR.lgc"), "kept");
}

// The league file is the last of the copy: a copy cut short before it is
// made again whole at the next start, and one that cannot be made leaves
// no league file behind it.
TEST_F(Stages, AnInterruptedDefaultCopyIsRedone) {
  makeDefaultLeague();
  // What an earlier copy left when it was stopped.
  leaguetest::writeFile(dir_ + "/HARBOR.lgc", "199");
  leaguetest::writeFile(dir_ + "/HARBOR.pyr", "cut");
  leaguetest::writeFile(dir_ + "/HARBOR.lg2", "old side file");
  leaguetest::writeFile(dir_ + "/HARBOR.lge.xxx", "half");
  EXPECT_EQ(EnsureDefaultLeague(), 1);
  for (const char* ext : {".lge", ".lgc", ".pyr", ".pyf"})
    EXPECT_EQ(leaguetest::readFile(dir_ + "/HARBOR" + ext),
              leaguetest::readFile(dir_ + "/_DEFAULT" + (std::string(ext) == ".lge" ? ".LGE" : ext)))
        << ext;
  EXPECT_FALSE(leaguetest::exists(dir_ + "/HARBOR.lg2")) << "the default league has none";
  EXPECT_FALSE(leaguetest::exists(dir_ + "/HARBOR.lge.xxx"));
  League harbor(dir_.c_str(), "HARBOR", 1);
  EXPECT_EQ(harbor.TeamList().size(), 8);

  // A side file that cannot be copied stops the copy before the league.
  for (const char* ext : {".lge", ".lgc", ".pyr", ".pyf"}) ::unlink((dir_ + "/HARBOR" + ext).c_str());
  ::unlink((dir_ + "/_DEFAULT.pyf").c_str());
  EXPECT_EXIT(EnsureDefaultLeague(), ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(leaguetest::exists(dir_ + "/HARBOR.lge"));
}

TEST_F(Stages, PoolListsTakeReleasedPlayersBeyondTheirCount) {
  make(9);
  League l(dir_.c_str(), "LG", 1);
  ASSERT_NE(l.GetPlayerPool(1, 1), nullptr);
  GenList<RosPlayer>* kickers = l.GetPoolPositionList(7);
  ASSERT_NE(kickers, nullptr);
  std::vector<RosPlayer> released(5);
  for (RosPlayer& p : released) {
    kickers->end();
    EXPECT_EQ(kickers->linkin(&p), kListOk);
  }
  EXPECT_EQ(kickers->size(), 5);
  kickers->cleanup(0);
  l.FreePlayerPool(1);
}

}  // namespace

namespace {

TEST_F(Stages, CareerLeagueNewSeasonMakesACollegeClassAndRunsToTheSeason) {
  make(13, 0);
  League l(dir_.c_str(), "LG", 1);
  const uint16_t firstId = l.Data()->nextPlayerId;
  SeedRandom(77);
  EXPECT_EQ(l.DoStage(0), 1);
  EXPECT_TRUE(leaguetest::exists(dir_ + "/LG.pyc"));
  EXPECT_TRUE(leaguetest::exists(dir_ + "/LG.dft"));
  // At least the population targets of the 8-team size, all new.
  int32_t targets = 0;
  for (int i = 0; i < 15; ++i) targets += PopulationTarget(0, i);
  EXPECT_GE(l.Data()->nextPlayerId - firstId, targets);
  {
    League back(dir_.c_str(), "LG", 1);
    EXPECT_EQ(back.GetStage(), 0);
    EXPECT_EQ(back.Data()->nextPlayerId, l.Data()->nextPlayerId);
    PlayerPool* college = back.GetPlayerPool(0, 0);
    ASSERT_NE(college, nullptr);
    EXPECT_EQ(college->size(), l.Data()->nextPlayerId - firstId);
  }
  EXPECT_EQ(l.DoStage(1), 1);
  EXPECT_EQ(l.DoStage(3), 1);  // the undrafted class become free agents
  {
    League back(dir_.c_str(), "LG", 1);
    EXPECT_EQ(back.GetStage(), 3);
    EXPECT_EQ(back.GetPlayerPool(1, 0)->size(), l.Data()->nextPlayerId - firstId);
    EXPECT_EQ(back.GetPlayerPool(0, 0)->size(), 0);
  }
  l.FreePlayerPool(0);
  l.FreePlayerPool(1);
  EXPECT_EQ(l.DoStage(4), 1);
  EXPECT_EQ(l.DoStage(6), 1);
  // The computer fills every roster from the free agents.
  l.FillAllRosters();
  for (int id = 1; id <= 8; ++id) {
    Roster* r = l.LoadRoster(l.GetTeam(id));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsComplete()) << id;
  }
  l.ReleaseAllRosters();
  l.DoStage(7);
  if (l.GetStage() == 7) { EXPECT_EQ(l.DoStage(8), 1); }
  EXPECT_EQ(l.DoStage(9), 1);
  League back(dir_.c_str(), "LG", 1);
  EXPECT_EQ(back.GetStage(), 9);
  for (int id = 1; id <= 8; ++id) {
    Roster* r = back.LoadRoster(back.GetTeam(id));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsComplete()) << id;
  }
}

}  // namespace

namespace {

// Every shipped template reads into a league of its size, with the
// conference layout the schedule templates assume.
TEST_F(Stages, ShippedTemplatesMakeNewLeagues) {
  useTemplates();
  for (int size : {3, 5}) {
    LeagueShape shape;
    shape.sizeIndex = size;
    leaguetest::writeLeague(dir_, size == 3 ? "_DEFAULT" : "ROSTA97", shape);
  }
  std::rename((dir_ + "/_DEFAULT.lge").c_str(), (dir_ + "/_DEFAULT.LGE").c_str());
  std::rename((dir_ + "/ROSTA97.lge").c_str(), (dir_ + "/ROSTA97.LGE").c_str());
  for (int size = 0; size < 7; ++size) {
    League l;
    l.SetSizeIndex(size);
    NewLeagueFromTemplate(l);
    EXPECT_EQ(l.TeamList().size(), TeamsForSize(size)) << size;
    EXPECT_EQ(l.GetConferenceCount(), leaguetest::conferenceCount(size)) << size;
    EXPECT_STREQ(l.GetLeagueName(), "New League");
    const std::vector<int>& divisions = leaguetest::divisionSizes(size);
    int d = 0;
    for (int c = 0; c < l.GetConferenceCount(); ++c)
      for (int k = 0; k < l.GetConference(c)->GetDivisionCount(); ++k, ++d)
        EXPECT_EQ(l.GetConference(c)->GetDivision(k)->GetTeamCount(), divisions[(size_t)d]) << size;
    EXPECT_EQ(d, (int)divisions.size());
    for (int id = 1; id <= TeamsForSize(size); ++id) {
      Team* t = l.GetTeam(id);
      ASSERT_NE(t, nullptr);
      EXPECT_GT(t->GetLogo(), 0);
      EXPECT_NE(t->GetRosterSource(), nullptr);
    }
    if (size == 4 || size == 5) { EXPECT_STRNE(l.GetTrophyName(), ""); }
  }
}

}  // namespace

namespace {

TEST_F(Stages, AnEightTeamLeagueIsOneConferenceOfTwoDivisionsAndPlaysOffInIt) {
  useTemplates();
  LeagueShape shape;
  shape.sizeIndex = 3;
  leaguetest::writeLeague(dir_, "_DEFAULT", shape);  // the rosters' source
  std::rename((dir_ + "/_DEFAULT.lge").c_str(), (dir_ + "/_DEFAULT.LGE").c_str());
  League l;
  l.SetSizeIndex(0);
  NewLeagueFromTemplate(l);
  ASSERT_EQ(l.GetConferenceCount(), 1);
  ASSERT_EQ(l.GetConference(0)->GetDivisionCount(), 2);
  for (int d = 0; d < 2; ++d) EXPECT_EQ(l.GetDivision(0, d)->GetTeamCount(), 4) << d;
  for (int id = 1; id <= 8; ++id) EXPECT_EQ(l.GetTeam(id)->GetConference(), 0) << id;
  l.ResetSchedule(0);
  Schedule* s = l.GetSchedule();
  ASSERT_NE(s, nullptr);
  const int regular = s->GetInfo(3, 0);
  ASSERT_EQ(regular, 14);
  // Each division's first team wins it, its second is a wild card.
  std::map<int, int> strength;
  std::set<int> want;
  for (int d = 0; d < 2; ++d) {
    GenList<Team> teams(4, 0);
    l.GetDivisionTeams(&teams, 0, d);
    int rank = 0;
    for (int16_t k = teams.start(); k == kListOk; k = teams.fwd(), ++rank) {
      strength[teams.get()->GetId()] = 3 - rank;
      if (rank < 2) want.insert(teams.get()->GetId());
    }
  }
  ASSERT_EQ(strength.size(), 8u);
  for (int w = 0; w < regular; ++w)
    for (int g = 0; g < s->GetInfo(1, w); ++g) {
      ASSERT_EQ(s->SelectGame(w, g), 1);
      const int a = s->GetGameSide(0, 0), b = s->GetGameSide(0, 1);
      l.RecordGameResult(w, g, (uint8_t)(10 + 7 * strength[a]), (uint8_t)(10 + 7 * strength[b] + (a < b ? 1 : 0)), 0);
    }
  ASSERT_EQ(s->FindCurrentWeek(), regular);
  ASSERT_EQ(s->GetInfo(1, regular), 2);
  std::set<int> seeded;
  for (int g = 0; g < 2; ++g) {
    ASSERT_EQ(s->SelectGame(regular, g), 1);
    for (int side = 0; side < 2; ++side) seeded.insert(s->GetGameSide(0, side));
  }
  EXPECT_EQ(seeded, want) << "two division winners and two wild cards of the one conference";
}

TEST_F(Stages, ANewLeagueIsCompletedAtItsFirstSave) {
  useTemplates();
  LeagueShape shape;
  shape.sizeIndex = 3;
  leaguetest::writeLeague(dir_, "_DEFAULT", shape);
  std::rename((dir_ + "/_DEFAULT.lge").c_str(), (dir_ + "/_DEFAULT.LGE").c_str());
  {
    League l;
    l.SetSizeIndex(0);
    NewLeagueFromTemplate(l);
    l.SetPath(dir_.c_str());
    l.SetFileName("FRESH.lge");
    l.Data()->firstSave = 1;
    l.WriteLeague("FRESH");
  }
  ASSERT_TRUE(leaguetest::exists(dir_ + "/FRESH.pyr"));
  ASSERT_TRUE(leaguetest::exists(dir_ + "/FRESH.pyf"));
  League back(dir_.c_str(), "FRESH", 1);
  EXPECT_EQ(back.TeamList().size(), 8);
  PlayerPool* agents = back.GetPlayerPool(1, 0);
  ASSERT_NE(agents, nullptr);
  int32_t targets = 0;
  for (int i = 0; i < 15; ++i) targets += PopulationTarget(0, i);
  EXPECT_EQ(agents->size(), targets);  // the source rosters are empty
  for (int id = 1; id <= 8; ++id) {
    char profile[9];
    back.GetTeam(id)->GetDraftProfile(profile);
    EXPECT_EQ(std::string(profile).substr(0, 7), "DEFAULT");
  }
}

}  // namespace

namespace {

class Shipped : public leaguetest::LeagueFixture {
 protected:
  void copyShipped() {
    useTemplates();
    for (const char* base : {"_DEFAULT", "ROSTA97"})
      for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
        leaguetest::writeFile(dir_ + "/" + base + ext,
                              leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
  }
};

// A league whose free agents or college class hold players a roster holds
// too (as a draft or a signing left them before the pools were saved with
// the rosters) is mended when the pool is read: the roster keeps him, the
// pool gives him up, and its next save is without him.
TEST_F(Shipped, APlayerOnARosterAndInAPoolStaysOnTheRoster) {
  copyShipped();
  std::vector<uint16_t> onRoster;
  {
    League l(dir_.c_str(), "ROSTA97", 1);
    for (int id : {3, 17})
      for (int slot : {0, 5}) onRoster.push_back(l.GetTeam(id)->GetRoster()->Data()->slots[slot].id);
  }
  for (const char* ext : {".pyf", ".pyc"}) {
    const bool agents = ext[3] == 'f';
    std::string ids = agents ? leaguetest::readFile(dir_ + "/ROSTA97.pyf").substr(10) : "";
    for (uint16_t id : onRoster) ids += leaguetest::u16(id);
    leaguetest::writeFile(dir_ + "/ROSTA97" + ext,
                          leaguetest::block("PPD:", leaguetest::u16((uint16_t)(ids.size() / 2)) + ids));
    size_t before = 0;
    {
      League l(dir_.c_str(), "ROSTA97", 1);
      PlayerPool* pool = l.GetPlayerPool(agents ? 1 : 0, 0);
      ASSERT_NE(pool, nullptr);
      before = (size_t)pool->size();
      l.LoadAllRosters();
      for (uint16_t id : onRoster) {
        EXPECT_EQ(pool->Find(id), nullptr) << ext << " " << id;
        EXPECT_NE(l.FindPlayer(id, 0), nullptr) << ext << " " << id;
      }
      EXPECT_EQ(before, ids.size() / 2 - onRoster.size()) << ext;
      EXPECT_TRUE(pool->IsChanged()) << ext;
      l.SaveChangedPools();
    }
    League back(dir_.c_str(), "ROSTA97", 1);
    PlayerPool* pool = back.GetPlayerPool(agents ? 1 : 0, 0);
    EXPECT_EQ((size_t)pool->size(), before) << ext;
    EXPECT_FALSE(pool->IsChanged()) << ext << ": mended twice";
  }
}

TEST_F(Shipped, LeaguesLoadAtEveryLevelWithCompleteRosters) {
  copyShipped();
  for (auto [base, teams] : {std::pair<const char*, int>{"_DEFAULT", 18}, {"ROSTA97", 30}}) {
    for (int level = 0; level <= 4; ++level) {
      League l;
      EXPECT_EQ(l.ReadLeagueChecked(dir_.c_str(), base, level), 0) << base << " level " << level;
    }
    League l(dir_.c_str(), base, 1);
    ASSERT_EQ(l.TeamList().size(), teams) << base;
    EXPECT_GT(l.GetSchedule()->GetInfo(0, 0), 0);
    EXPECT_STRNE(l.GetTrophyName(), "");
    for (int id = 1; id <= teams; ++id) {
      Team* t = l.GetTeam(id);
      Roster* r = l.LoadRoster(t);
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->IsComplete()) << base << " team " << id;
      for (int slot = 0; slot < kFirstReserveSlot; ++slot) {
        RosPlayer* p = r->Data()->slots[slot].player;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetPositionGroup(), SectionPositionGroup(SectionOfSlot(slot))) << base << " " << id << " " << slot;
      }
      EXPECT_GT(t->GetLogo(), 0);
    }
    EXPECT_GT(l.GetPlayerPool(1, 0)->size(), 0);
  }
  // The quick-start defaults are teams of the full league.
  League full(dir_.c_str(), "ROSTA97", 1);
  EXPECT_NE(full.GetTeam(4), nullptr);
  EXPECT_NE(full.GetTeam(23), nullptr);
}

TEST_F(Shipped, AWholeSeasonOnTheDefaultLeague) {
  copyShipped();
  ASSERT_EQ(EnsureDefaultLeague(), 1);
  SeedRandom(4);
  {
    League l(dir_.c_str(), "HARBOR", 1);
    Schedule* s = l.GetSchedule();
    int guard = 0;
    for (int32_t week = s->FindCurrentWeek(); week >= 0 && guard < 40; week = s->FindCurrentWeek(), ++guard) {
      for (int g = 0, n = s->GetInfo(1, week); g < n; ++g) {
        if (!s->SelectGame(week, g) || !s->GetGameFlag(1)) continue;
        l.StartWeekGame(s->GetGameTeam(0), s->GetGameTeam(1));
        l.RecordGameResult(week, g, (uint8_t)RandomRange(0, 45), (uint8_t)RandomRange(0, 45), 0);
      }
      l.Save();
      League back(dir_.c_str(), "HARBOR", 1);
      EXPECT_EQ(back.GetStage(), l.GetStage());
      EXPECT_EQ(back.GetSchedule()->FindCurrentWeek(), s->FindCurrentWeek());
    }
    EXPECT_EQ(l.GetStage(), 13);
  }
  EXPECT_FALSE(leaguetest::readFile(dir_ + "/HARBOR.lgc").empty());
  League l(dir_.c_str(), "HARBOR", 1);
  const uint16_t before = l.Data()->nextPlayerId;
  EXPECT_EQ(l.DoStage(0), 1);
  EXPECT_GT(l.Data()->nextPlayerId, before);  // a new college class
  TeamNewsRecords news;
  ASSERT_TRUE(ReadTeamNewsFile(dir_.c_str(), "HARBOR", &news));
  EXPECT_GE(news.retirements.size(), 18u * 4);  // each team retires at least four
  League back(dir_.c_str(), "HARBOR", 1);
  EXPECT_EQ(back.GetStage(), 0);
  EXPECT_EQ(back.GetSeasonsPlayed(), l.GetSeasonsPlayed());
}

}  // namespace

namespace {

// Big statistic lines for a side's starters: the quarterback, a back, two
// receivers and a linebacker, so that careers gather award points.
void StarterLines(Roster& r, handoff::GdoTeam& side) {
  auto line = [&](int slot, uint16_t kind, std::initializer_list<int16_t> values) {
    uint16_t id = r.Data()->slots[slot].id;
    if (id < PlayerRdWr::kFirstId) return;
    handoff::GdoLine l;
    l.playerId = id;
    l.kind = kind;
    int i = 0;
    for (int16_t v : values) l.values[i++] = v;
    side.lines.push_back(l);
  };
  line(0, 1, {34, 365, 48, 3, 25, 0, 1, 0});
  line(2, 0, {24, 141, 33, 2});
  line(5, 2, {8, 132, 41, 1});
  line(6, 2, {7, 118, 36, 1});
  line(20, 8, {11});
}

// The season to its end as the results intake takes it in: each game's
// statistics go into the league's database with the league bound, then
// the score into the schedule.
void PlaySeasonWithStatistics(League& l, const std::string& folder) {
  LeagueWorkScope scope(&l);
  Schedule* s = l.GetSchedule();
  ASSERT_NE(s, nullptr);
  for (int guard = 0; guard < 40; ++guard) {
    const int32_t week = s->FindCurrentWeek();
    if (week < 0) break;
    Statfile* db = l.OpenStatfile(1);
    ASSERT_NE(db, nullptr);
    if (s->CountPlayedGames() == 0) db->ClearSpan(0);
    const int mode = week >= s->GetInfo(3, 0) ? 1 : 0;
    for (int g = 0, n = s->GetInfo(1, week); g < n; ++g) {
      if (!s->SelectGame(week, g) || !s->GetGameFlag(1)) continue;
      Team* home = s->GetGameTeam(0);
      Team* road = s->GetGameTeam(1);
      ASSERT_TRUE(home && road);
      l.StartWeekGame(home, road);
      handoff::GdoBlock b;
      b.periods = 4;
      for (int p = 0; p < 4; ++p) {
        b.points[0][p] = (uint8_t)RandomRange(0, 10);
        b.points[1][p] = (uint8_t)RandomRange(0, 10);
      }
      StarterLines(*l.LoadRoster(home), b.team[0]);
      StarterLines(*l.LoadRoster(road), b.team[1]);
      const std::vector<uint8_t> bytes = handoff::WriteGdo(b);
      leaguetest::writeFile(folder + "/stats.gdo", std::string(bytes.begin(), bytes.end()));
      DOSFILE in;
      ASSERT_TRUE(in.xopen((folder + "/stats.gdo").c_str()));
      in.seek(handoff::kGdoPeriods, 0);
      int8_t score0 = 0, score1 = 0;
      ASSERT_EQ(db->ReadGameStatistics(in, (int8_t)home->GetId(), &score0, (int8_t)road->GetId(), &score1,
                                       (int16_t)mode, (int8_t)g),
                4);
      in.close();
      l.RecordGameResult(week, g, (uint8_t)score0, (uint8_t)score1, 0);
    }
    l.CloseStatfile();
    l.SavePlayers();
    l.Save();
  }
  EXPECT_EQ(l.GetStage(), 13);
}

// From a new season's stage 0 through the drafts and the pre-season to
// the regular season, the rosters filled from the free agents.
void RunUpToTheSeason(League& l) {
  for (int stage : {1, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(l.DoStage(stage), 1) << "stage " << stage;
  l.FillAllRosters();
}

// Three seasons of the full-size league with the awards: the stars who
// retire go into the hall of fame (statistic type 80), and their career
// award records (type 78) go with their careers. A hall-of-famer's id is
// never handed out again.
TEST_F(Shipped, ThreeSeasonsOfTheFullLeagueFillTheHallOfFame) {
  copyShipped();
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_RUN_DIR);
  av = AwardValue();
  ASSERT_EQ(av.InitValues(), 1);
  SeedRandom(19);
  auto l = std::make_unique<League>(dir_.c_str(), "ROSTA97", 1);
  l->Data()->leagueType = 0;  // a career league
  std::set<uint16_t> retired, lastRetired;
  int reused = 0;
  for (int season = 0; season < 3; ++season) {
    PlaySeasonWithStatistics(*l, dir_);
    const uint16_t counter = l->Data()->nextPlayerId;
    ASSERT_EQ(l->DoStage(0), 1) << "season " << season << ": " << l->StageMessage();
    TeamNewsRecords news;
    ASSERT_TRUE(ReadTeamNewsFile(dir_.c_str(), "ROSTA97", &news));
    EXPECT_FALSE(news.retirements.empty());
    lastRetired.clear();
    for (const CEIDiskData& r : news.retirements) {
      retired.insert(r.id);
      lastRetired.insert(r.id);
    }
    // The retired of this season are none of the new class.
    LeagueWorkScope scope(l.get());
    CollegePool college(dir_.c_str(), "ROSTA97", *l->GetPlayerFile());
    for (int16_t r = college.start(); r == kListOk; r = college.fwd()) {
      EXPECT_EQ(lastRetired.count(college.get()->GetId()), 0u);
      reused += college.get()->GetId() < counter ? 1 : 0;
    }
    RunUpToTheSeason(*l);
  }
  EXPECT_GT(reused, 0) << "the classes took no id given back";
  LeagueWorkScope scope(l.get());
  Statfile* db = l->OpenStatfile(1);
  GenList<Statistic> hall(0, 1);
  const int32_t members = db->ReadStatList(&hall, 80, 0);
  EXPECT_GT(members, 0) << "nobody in the hall of fame";
  uint8_t rec[kStatRecordSize];
  l->LoadAllRosters();
  for (int16_t r = hall.start(); r == kListOk; r = hall.fwd()) {
    const uint16_t id = (uint16_t)hall.get()->id;
    EXPECT_EQ(retired.count(id), 1u) << id;
    EXPECT_GE(hall.get()->GetField(1), av.Get("HallOfFame", "MinPointsForEligibility"));
    EXPECT_EQ(db->GetRecord(78, (int16_t)id, rec), 0) << id;
    EXPECT_EQ(l->FindPlayer(id, 0), nullptr) << "hall-of-famer " << id << " is a player again";
  }
  for (uint16_t id : lastRetired) EXPECT_EQ(db->GetRecord(78, (int16_t)id, rec), 0) << id;
  l->ReleaseAllRosters();
  l->CloseStatfile();
}

// Every file of a folder, by name.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = leaguetest::readFile(e.path().string());
  return out;
}

// A trade file whose trades name every id of a range: none of them is free.
void TradesNaming(const std::string& path, uint16_t first, uint16_t end) {
  std::string records;
  uint16_t count = 0;
  for (uint32_t id = first; id < end; id += 6, ++count) {
    std::string t(1, (char)1);
    for (int k = 0; k < 3; ++k) t += leaguetest::u16((int)std::min<uint32_t>(id + k, end - 1));
    t += (char)2;
    for (int k = 3; k < 6; ++k) t += leaguetest::u16((int)std::min<uint32_t>(id + k, end - 1));
    t += leaguetest::u32(0);
    records += t;
  }
  leaguetest::writeFile(path, leaguetest::block("TRN:", leaguetest::u16(count) + records));
}

// A new season that cannot have the player ids of its college class is
// refused before anything is saved: every file of the league stays byte
// for byte, and the season asked for again retires its players once.
TEST_F(Shipped, ANewSeasonWithoutIdsLeavesTheLeagueAsItWas) {
  copyShipped();
  ASSERT_EQ(EnsureDefaultLeague(), 1);
  SeedRandom(5);
  const uint16_t nearTheEnd = kPlayerIdLimit - 60;
  uint8_t seasons = 0;
  {
    League l(dir_.c_str(), "HARBOR", 1);
    l.Data()->leagueType = 0;
    l.Data()->stage = 13;
    l.Data()->nextPlayerId = nearTheEnd;
    seasons = l.GetSeasonsPlayed();
    ASSERT_EQ(l.Save(), 1);
  }
  TradesNaming(dir_ + "/HARBOR.trn", PlayerRdWr::kFirstId, nearTheEnd);
  const auto before = FolderFiles(dir_);
  {
    League l(dir_.c_str(), "HARBOR", 1);
    EXPECT_EQ(l.DoStage(0), 0);
    EXPECT_EQ(l.GetStage(), 13);
    EXPECT_EQ(l.GetSeasonsPlayed(), seasons);
    EXPECT_NE(std::string(l.StageMessage()).find("player numbers"), std::string::npos) << l.StageMessage();
    // The league in memory is the league on file.
    League onFile(dir_.c_str(), "HARBOR", 1);
    for (int id = 1; id <= 18; ++id)
      for (int slot = 0; slot < kRosterSlots; ++slot)
        ASSERT_EQ(l.GetTeam(id)->GetRoster()->Data()->slots[slot].id,
                  onFile.GetTeam(id)->GetRoster()->Data()->slots[slot].id);
  }
  const auto after = FolderFiles(dir_);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name << " changed";

  // With ids free again the season starts, and its players retire once.
  ::unlink((dir_ + "/HARBOR.trn").c_str());
  League l(dir_.c_str(), "HARBOR", 1);
  ASSERT_EQ(l.DoStage(0), 1) << l.StageMessage();
  EXPECT_EQ(l.GetSeasonsPlayed(), seasons + 1);
  TeamNewsRecords news;
  ASSERT_TRUE(ReadTeamNewsFile(dir_.c_str(), "HARBOR", &news));
  std::set<uint16_t> once;
  for (const CEIDiskData& r : news.retirements) EXPECT_TRUE(once.insert(r.id).second) << r.id;
  EXPECT_GE(news.retirements.size(), 18u * 4);
  EXPECT_LT(l.Data()->nextPlayerId, kPlayerIdLimit);
}

// Runs the new season of the league in folder in a child, with the given
// seed; returns the child (the caller waits for it or kills it).
pid_t NewSeasonInAChild(const std::string& folder, unsigned seed) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    SeedRandom(seed);
    League l(folder.c_str(), "ROSTA97", 1);
    ::_exit(l.DoStage(0) == 1 ? 0 : 4);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The end of a career season killed at random moments: read again, the
// league is as before the new season or as after it, and the new season
// asked for again ends as one clean run does, byte for byte in every file
// (the league, its players and pools, news, champions and the statistics
// history). RIDGEBACK_ROLLOVER_KILLS sets how many kills (a long run by
// hand; the figures are printed).
TEST_F(Shipped, ANewSeasonKilledAtAnyMomentEndsAsOneCleanRun) {
  const char* asked = std::getenv("RIDGEBACK_ROLLOVER_KILLS");
  const int kills = asked ? std::atoi(asked) : 12;
  copyShipped();
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_RUN_DIR);
  av = AwardValue();
  ASSERT_EQ(av.InitValues(), 1);
  SeedRandom(23);
  const std::string before = dir_ + "/before", clean = dir_ + "/clean";
  std::filesystem::create_directories(before);
  {
    League l(dir_.c_str(), "ROSTA97", 1);
    l.Data()->leagueType = 0;  // a career league
    PlaySeasonWithStatistics(l, dir_);
    ASSERT_EQ(l.Save(), 1);
  }
  CloseAllStreams();
  for (const auto& [name, bytes] : FolderFiles(dir_))
    if (name.rfind("ROSTA97", 0) == 0 && name.find(".gdo") == std::string::npos)
      leaguetest::writeFile(before + "/" + name, bytes);
  std::filesystem::copy(before, clean);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitFor(NewSeasonInAChild(clean, 31)), 0);
  const double cleanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto want = FolderFiles(clean);
  ASSERT_EQ(want.count("ROSTA97.ckp"), 0u);
  {
    League after;
    ASSERT_EQ(after.ReadLeagueChecked(clean.c_str(), "ROSTA97", 0), 0);
    ASSERT_EQ(after.GetStage(), 0);
    ASSERT_EQ(want.count("ROSTA97.pyc"), 1u) << "no college class";
    ASSERT_EQ(want.count("ROSTA97.tmn"), 1u) << "no retirements";
  }

  std::mt19937 random((unsigned)std::chrono::steady_clock::now().time_since_epoch().count());
  std::uniform_real_distribution<double> moment(0.0, cleanSeconds);
  int killed = 0, done = 0, runs = 0, underWay = 0;
  for (int k = 0; k < kills && !HasFailure(); ++k) {
    const std::string work = dir_ + "/work";
    std::filesystem::remove_all(work);
    std::filesystem::copy(before, work);
    // One kill, or a kill of the run that puts a killed one right.
    for (int again = 0; again < 2; ++again) {
      const pid_t pid = NewSeasonInAChild(work, 31);
      ++runs;
      std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
      ::kill(pid, SIGKILL);
      const int status = WaitFor(pid);
      ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status;
      killed += status != 0 ? 1 : 0;
      // A kill inside the work leaves its list of copies (or their
      // temporaries) beside the league.
      for (const auto& [name, bytes] : FolderFiles(work))
        if (name.find(".ckp") != std::string::npos) {
          ++underWay;
          break;
        }
      League l;
      ASSERT_EQ(l.ReadLeagueChecked(work.c_str(), "ROSTA97", 1), 0) << "kill " << k << ": " << l.ReadError();
      ASSERT_TRUE(l.GetStage() == 13 || l.GetStage() == 0) << "kill " << k << ": stage " << (int)l.GetStage();
      if (l.GetStage() == 0) {
        ++done;
        break;
      }
    }
    CloseAllStreams();
    League onFile;
    ASSERT_EQ(onFile.ReadLeagueChecked(work.c_str(), "ROSTA97", 0), 0);
    if (onFile.GetStage() != 0) { ASSERT_EQ(WaitFor(NewSeasonInAChild(work, 31)), 0) << "kill " << k; }
    const auto got = FolderFiles(work);
    for (const auto& [name, bytes] : want) {
      auto it = got.find(name);
      if (it == got.end())
        ADD_FAILURE() << name << " is missing after kill " << k;
      else
        EXPECT_TRUE(it->second == bytes) << name << " differs from one clean run after kill " << k;
    }
    for (const auto& [name, bytes] : got) EXPECT_EQ(want.count(name), 1u) << name << " is left after kill " << k;
  }
  std::printf("new season of the full league (clean %.2f s): %d kills over %d runs (%d inside the work, %d "
              "ended by themselves); all ended as one clean run: %s\n",
              cleanSeconds, killed, runs, underWay, done, HasFailure() ? "no" : "yes");
  EXPECT_GT(underWay, 0) << "no kill came inside the work";
}

// The id allocation of 200 seasons of the full-size league, without
// games: each season's retired leave the rosters, the class takes new ids
// for their places and for the free agents it brings, and the ids that
// nothing keeps are handed out again. The counter never reaches the limit;
// an id that the statistics keep (a hall-of-famer's, a career's) is never
// handed out again, and no roster holds an id twice.
TEST_F(Shipped, TwoHundredSeasonsNeverRunOutOfPlayerIds) {
  copyShipped();
  SeedRandom(200);
  League l(dir_.c_str(), "ROSTA97", 1);
  LeagueWorkScope scope(&l);
  Statfile* db = l.OpenStatfile(0);
  ASSERT_NE(db, nullptr);
  std::set<uint16_t> kept;  // ids the statistics keep for ever
  uint16_t lastRetired = 0;
  for (int season = 0; season < 200; ++season) {
    std::set<uint16_t> retiring;
    int holes = 0;
    for (Team* t : TeamsOf(l.TeamList())) {
      RosterData& r = *t->GetRoster()->Data();
      for (RosterSlot& s : r.slots) {
        if (s.id == 0 || RandomRange(0, 7) != 0) continue;
        retiring.insert(s.id);
        s.id = 0;
      }
      for (int i = 0; i < kFirstInjuredSlot; ++i) holes += r.slots[i].id == 0 ? 1 : 0;
    }
    // A few of the retired keep a career in the statistics, one makes the
    // hall of fame.
    int careers = 0;
    for (uint16_t id : retiring) {
      if (careers++ >= 12) break;
      StatisticHALLOFAME record;
      record.value[1] = 3000;
      db->Add(record, careers == 1 ? 80 : 66, (int16_t)id);
      kept.insert(id);
      lastRetired = id;
    }
    PlayerIds ids(ReusablePlayerIds(l, retiring, false), l.Data()->nextPlayerId);
    const int classSize = holes + 250;
    ASSERT_GE(ids.Available(), classSize) << "season " << season;
    std::vector<uint16_t> taken;
    for (int i = 0; i < classSize; ++i) {
      const uint16_t id = ids.Take();
      ASSERT_NE(id, 0) << "season " << season;
      ASSERT_EQ(kept.count(id), 0u) << "id " << id << " of a kept career handed out again";
      ASSERT_EQ(retiring.count(id), 0u) << "id " << id << " retired this very season";
      taken.push_back(id);
    }
    l.Data()->nextPlayerId = ids.Next();
    size_t next = 0;
    std::set<uint16_t> onRosters;
    for (Team* t : TeamsOf(l.TeamList()))
      for (int i = 0; i < kFirstInjuredSlot; ++i) {
        RosterSlot& s = t->GetRoster()->Data()->slots[i];
        if (s.id == 0) s.id = taken[next++];
        ASSERT_TRUE(onRosters.insert(s.id).second) << "id " << s.id << " twice";
      }
  }
  EXPECT_LT(l.Data()->nextPlayerId, kPlayerIdLimit);
  // Without ids handed out again the counter would have passed the limit
  // long ago: 200 classes of at least 250.
  EXPECT_LT(l.Data()->nextPlayerId, PlayerRdWr::kFirstId + 200 * 250);
  EXPECT_NE(lastRetired, 0);
  l.CloseStatfile();
}

// The cut to free agency with a nearly full pool: the players the pool
// has room for go into it, the others stay on their rosters, and nobody is
// lost; the stage says so.
TEST_F(Shipped, TheCutToFreeAgencyLosesNobodyWhenThePoolIsFull) {
  copyShipped();
  ASSERT_EQ(EnsureDefaultLeague(), 1);
  std::set<uint16_t> rostered;
  int32_t room = 0;
  {
    League l(dir_.c_str(), "HARBOR", 1);
    FreeAgentPool* agents = static_cast<FreeAgentPool*>(l.GetPlayerPool(1, 0));
    ASSERT_NE(agents, nullptr);
    l.LoadRoster(nullptr);
    uint16_t id = l.Data()->nextPlayerId;
    room = 50;
    while (agents->size() < kFreeAgentCapacity - room) {
      RosPlayer* p = agents->CreatePlayer(kPosWR, id++, "Free", "Agent");
      ASSERT_NE(p, nullptr);
      p->WriteBack(*l.GetPlayerFile());
    }
    l.Data()->nextPlayerId = id;
    agents->Save(dir_.c_str(), "HARBOR");
    l.FreePlayerPool(1);
    for (Team* t : TeamsOf(l.TeamList()))
      for (const RosterSlot& s : t->GetRoster()->Data()->slots)
        if (s.id) rostered.insert(s.id);
    ASSERT_EQ(l.Save(), 1);
    const int32_t stayed = l.CutRostersToFreeAgency(0, nullptr);
    EXPECT_EQ(stayed, (int32_t)rostered.size() - room);
    EXPECT_NE(std::string(l.StageMessage()).find("stay on their rosters"), std::string::npos);
    EXPECT_EQ(l.GetStage(), 4);
  }
  League back(dir_.c_str(), "HARBOR", 1);
  FreeAgentPool* agents = static_cast<FreeAgentPool*>(back.GetPlayerPool(1, 0));
  EXPECT_EQ(agents->size(), kFreeAgentCapacity);
  int onRosters = 0, pooled = 0;
  for (uint16_t id : rostered) {
    bool found = false;
    for (Team* t : TeamsOf(back.TeamList()))
      for (const RosterSlot& s : t->GetRoster()->Data()->slots) found = found || s.id == id;
    onRosters += found ? 1 : 0;
    if (!found) {
      EXPECT_NE(agents->Find(id), nullptr) << "player " << id << " lost";
      pooled += agents->Find(id) ? 1 : 0;
    }
  }
  EXPECT_EQ(pooled, room);
  EXPECT_EQ(onRosters, (int)rostered.size() - room);
}

TEST_F(Shipped, AllStarLeaguesFromTheDefaultLeague) {
  copyShipped();
  League source(dir_.c_str(), "_DEFAULT", 1);
  for (int n = 0; n < 2; ++n) {
    League* star = source.CreateProBowlLeague(RIDGEBACK_RUN_DIR, "_default.ras");
    ASSERT_NE(star, nullptr);
    EXPECT_STREQ(star->GetFileName(), n == 0 ? "ASG0000.LGE" : "ASG0001.LGE");
    EXPECT_EQ(star->GetLeagueType(), 2);
    EXPECT_STREQ(star->GetLeagueName(), "Pro Bowl");
    ASSERT_EQ(star->TeamList().size(), 2);
    // The city field holds 16 characters: the conference names' whole
    // words that fit.
    for (int c = 0; c < 2; ++c) {
      const std::string conference = source.GetConference(c)->GetName(), city = star->GetTeam(c + 1)->GetCity();
      EXPECT_EQ(city, FitNameToWords(conference.c_str(), 16));
      EXPECT_LE(city.size(), 16u);
      EXPECT_EQ(conference.compare(0, city.size(), city), 0);
      EXPECT_TRUE(city.size() == conference.size() || conference[city.size()] == ' ') << conference;
      // Named after the conference, not after a club of the template.
      const std::string nickname = star->GetTeam(c + 1)->GetNickname();
      if (city.size() < conference.size())
        EXPECT_EQ(city + " " + nickname, conference.substr(0, city.size() + 1 + nickname.size()));
      else
        EXPECT_EQ(nickname, "All-Stars");
    }
    EXPECT_EQ(star->GetTeam(1)->GetCityNumber(), 55);
    delete star;
    std::string base = n == 0 ? "ASG0000" : "ASG0001";
    League back(dir_.c_str(), base.c_str(), 1);
    for (int id = 1; id <= 2; ++id) {
      Roster* r = back.LoadRoster(back.GetTeam(id));
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->IsComplete()) << base << " team " << id;
    }
  }
}

TEST(CityNames, ANameFitsItsFieldByWholeWords) {
  const struct {
    const char* name;
    const char* city;
  } cases[] = {
      {"Atlantic Conference", "Atlantic"},
      {"Pacific Conference", "Pacific"},
      {"Sixteen Letters!", "Sixteen Letters!"},
      {"North East Coast League", "North East Coast"},
      {"Two  Spaces Before Cut", "Two  Spaces"},
      {"Extraordinarilylongname", "Extraordinarilyl"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitNameToWords(c.name, 16), c.city) << c.name;
  EXPECT_EQ(FitNameToWords(nullptr, 16), "");
}

}  // namespace
