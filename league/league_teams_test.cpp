#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "league.h"
#include "league_maker.h"
#include "random.h"
#include "roster.h"
#include "schedule_templates.h"
#include "statfile.h"
#include "team_news.h"
#include "trades.h"

namespace {

using leaguetest::exists;
using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

struct Result {
  int home, homePoints, away, awayPoints;
};

// Replaces the league's schedule by played regular weeks of these games
// and marks every record stale.
void playWeeks(League& l, const std::vector<std::vector<Result>>& weeks) {
  l.NewSchedule();
  ScheduleRecord* r = l.GetSchedule()->Record();
  r->regularWeeks = (uint8_t)weeks.size();
  for (size_t w = 0; w < weeks.size(); ++w) {
    r->weeks[w].count = (uint8_t)weeks[w].size();
    for (size_t g = 0; g < weeks[w].size(); ++g) {
      const Result& x = weeks[w][g];
      r->weeks[w].games[g] = {(uint8_t)x.home, (uint8_t)x.homePoints, (uint8_t)x.away, (uint8_t)x.awayPoints, 0, 0};
    }
  }
  l.ComputeRecords(1);
}

std::vector<int> sortedIds(League& l, const std::vector<int>& ids, int mode) {
  GenList<Team> list(30, 0);
  for (int id : ids) {
    list.end();
    list.linkin(l.GetTeam(id));
  }
  l.SortTeams(&list, mode);
  std::vector<int> out;
  zDLCursor c;
  c.init(&list, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) out.push_back(static_cast<Team*>(c.get())->GetId());
  return out;
}

class LeagueTeamsTest : public leaguetest::LeagueFixture {
 protected:
  League* open(int sizeIndex, const char* base = "lt", uint32_t seed = 1) {
    LeagueShape shape;
    shape.sizeIndex = sizeIndex;
    shape.seed = seed;
    leaguetest::writeLeague(dir_, base, shape);
    return new League(dir_.c_str(), base, 1);
  }
};

TEST_F(LeagueTeamsTest, TeamListsOfTheLeague) {
  League* l = open(4);
  GenList<Team> all(30, 0), conf(30, 0), div(30, 0);
  EXPECT_EQ(l->GetTeams(nullptr), 28);
  EXPECT_EQ(l->GetTeams(&all), 28);
  EXPECT_EQ(all.size(), 28);
  EXPECT_EQ(l->GetConferenceTeams(&conf, 1), 14);
  EXPECT_EQ(l->GetDivisionTeams(&div, 1, 2), 4);
  div.start();
  EXPECT_EQ(div.get()->GetId(), 25);
  GenList<Team> none(30, 0);
  EXPECT_EQ(l->GetConferenceTeams(&none, 2), 0);
  // A list that is full takes no more.
  GenList<Team> small(5, 0);
  l->GetTeams(&small);
  EXPECT_EQ(small.size(), 5);
  GenList<Team> training(30, 0);
  int left = 0;
  for (int id = 1; id <= 28; ++id) left += !l->GetTeam(id)->TrainingIsComplete();
  EXPECT_EQ(l->GetTeamsWithTrainingLeft(&training), left);
  GenList<Team> hurt(30, 0);
  EXPECT_EQ(l->GetTeamsNeedingReplacements(&hurt), 0);
  delete l;
}

TEST_F(LeagueTeamsTest, RegularSeasonStandings) {
  League* l = open(2);
  l->Data()->stage = 9;
  // 1 and 3 both 1-0 with 21 points for; 1 allowed fewer. 5 is 0-0-1, 7
  // lost; 9 and 11 have the same record to the point (city decides: team
  // 11 is "City 89").
  playWeeks(*l, {{{1, 21, 2, 10}, {3, 21, 4, 14}, {5, 7, 6, 7}, {8, 30, 7, 0}, {9, 3, 10, 0}, {11, 3, 12, 0}}});
  EXPECT_EQ(sortedIds(*l, {3, 1}, 1), (std::vector<int>{1, 3}));
  EXPECT_EQ(sortedIds(*l, {7, 5, 3}, 1), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(sortedIds(*l, {9, 11}, 1), (std::vector<int>{11, 9}));
  // Sorted twice, the same order.
  const std::vector<int> all = {12, 1, 5, 9, 3, 7, 11, 2, 6, 10, 4, 8};
  EXPECT_EQ(sortedIds(*l, all, 1), sortedIds(*l, sortedIds(*l, all, 1), 1));
  // By city (team n is "City 100-n") and by id.
  EXPECT_EQ(sortedIds(*l, {1, 12, 5}, 0), (std::vector<int>{12, 5, 1}));
  EXPECT_EQ(sortedIds(*l, {5, 12, 1}, 2), (std::vector<int>{1, 5, 12}));
  EXPECT_EQ(sortedIds(*l, {5, 12, 1}, 9), (std::vector<int>{5, 12, 1}));
  EXPECT_EQ(l->GetTeam(1)->GetWins(), 1);
  EXPECT_EQ(l->GetTeam(5)->GetTies(), 1);
  EXPECT_EQ(l->GetTeam(5)->GetWinPercentage(), 100);
  delete l;
}

TEST_F(LeagueTeamsTest, PlayoffTieBreaksByDivision) {
  // 12 teams: one conference of divisions 1-4, 5-8, 9-12.
  League* l = open(2);
  // Team 1: beats division rival 2 by one, loses to 9 by 30.
  // Team 3: loses to division rival 4 by one, beats 10 by 30.
  // Team 5: beats 10 by 30, loses to division rival 6 by one.
  playWeeks(*l, {{{1, 10, 2, 9}, {4, 1, 3, 0}, {5, 30, 10, 0}}, {{9, 30, 1, 0}, {3, 30, 11, 0}, {6, 1, 5, 0}}});
  l->Data()->stage = 12;
  // Same division: the division record (kind 1) comes first and favours 1.
  EXPECT_EQ(sortedIds(*l, {3, 1}, 1), (std::vector<int>{1, 3}));
  // Different divisions never use kinds 1 and 4: conference records are
  // even, so the conference margin (kind 5) puts 5 ahead.
  EXPECT_EQ(sortedIds(*l, {1, 5}, 1), (std::vector<int>{5, 1}));
  // In the regular season the points for decide instead.
  l->Data()->stage = 11;
  EXPECT_EQ(sortedIds(*l, {1, 3}, 1), (std::vector<int>{3, 1}));
  // Head to head comes first of all.
  playWeeks(*l, {{{1, 10, 5, 0}}, {{9, 50, 1, 0}, {5, 50, 11, 0}}});
  l->Data()->stage = 12;
  EXPECT_EQ(sortedIds(*l, {5, 1}, 1), (std::vector<int>{1, 5}));
  delete l;
}

TEST_F(LeagueTeamsTest, PlayersFromRostersPoolsAndTheFile) {
  League* l = open(0);
  {
    RosPlayer p;
    p.Generate(0, 150, "Len", "Loaded", -1);
    l->LoadRoster(nullptr);
    p.WriteBack(*l->GetPlayerFile());
  }
  l->ClosePlayerFile();
  EXPECT_EQ(l->FindPlayer(150, 0), nullptr);
  RosPlayer* found = l->FindPlayer(150, 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetId(), 150);
  EXPECT_EQ(found->GetRosterStatus(), 0xFF);
  delete found;

  // A free agent is found in the pool, the pool first.
  FreeAgentPool* pool = static_cast<FreeAgentPool*>(l->GetPlayerPool(1, 0));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(l->GetPlayerPool(2, 0), pool);
  EXPECT_EQ(l->GetPlayerPool(5, 0), nullptr);
  RosPlayer* agent = pool->CreatePlayer(4, 160, "Free", "Agent");
  EXPECT_EQ(l->FindPlayer(160, 0), agent);
  l->FreePlayerPool(1);
  EXPECT_EQ(l->FindPlayer(160, 0), nullptr);
  delete l;
}

TEST_F(LeagueTeamsTest, PoolPositionListsTakePlayersLinkedLater) {
  League* l = open(0);
  FreeAgentPool* pool = static_cast<FreeAgentPool*>(l->GetPlayerPool(1, 0));
  uint16_t id = 200;
  for (int i = 0; i < 40; ++i) pool->CreatePlayer(0, id++, "Q", "B");
  for (int i = 0; i < 7; ++i) pool->CreatePlayer(13, id++, "K", "K");
  for (int i = 0; i < 3; ++i) pool->CreatePlayer(2, id++, "H", "B");
  l->GetPlayerPool(1, 1);
  GenList<RosPlayer>* qbs = l->GetPoolPositionList(0);
  ASSERT_NE(qbs, nullptr);
  EXPECT_EQ(qbs->size(), 40);
  EXPECT_EQ(l->GetPoolPositionList(7)->size(), 7);
  EXPECT_EQ(l->GetPoolPositionList(1)->size(), 3);
  EXPECT_EQ(l->GetPoolPositionList(9), nullptr);
  EXPECT_EQ(l->GetPoolPositionLists()[0], qbs);
  // Best first.
  qbs->start();
  int32_t last = 1 << 30;
  do {
    EXPECT_LE(qbs->get()->GetOverall(kDefaultPositionWeights), last);
    last = qbs->get()->GetOverall(kDefaultPositionWeights);
  } while (qbs->fwd() == kListOk);
  // Players released into the pool are linked in later: none is dropped.
  RosPlayer extra[3];
  qbs->end();
  for (RosPlayer& p : extra) EXPECT_EQ(qbs->linkin(&p), kListOk);
  EXPECT_EQ(qbs->size(), 43);
  for (RosPlayer& p : extra) UnlinkFromList(qbs, &p);
  EXPECT_EQ(qbs->size(), 40);
  l->FreePoolPositionLists();
  EXPECT_EQ(l->GetPoolPositionList(0), nullptr);
  delete l;
}

TEST_F(LeagueTeamsTest, CreatingPoolPlayers) {
  League* l = open(0);
  l->GetPlayerPool(1, 1);
  const uint16_t next = l->Data()->nextPlayerId;
  RosPlayer* p = l->CreatePoolPlayer(13, 7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), next);
  EXPECT_EQ(l->Data()->nextPlayerId, next + 1);
  EXPECT_EQ(p->GetPosition(), 13);
  EXPECT_EQ(l->GetPoolPositionList(7)->size(), 1);
  // He is in the player file.
  RosPlayer* back = l->LoadPlayer(next);
  EXPECT_EQ(back->GetId(), next);
  EXPECT_EQ(back->GetPosition(), 13);
  delete back;

  // A full pool takes no one, and no id is used.
  FreeAgentPool* pool = static_cast<FreeAgentPool*>(l->GetPlayerPool(1, 0));
  uint16_t id = 1000;
  while (pool->size() < pool->Capacity()) pool->CreatePlayer(4, id++, "W", "R");
  const uint16_t before = l->Data()->nextPlayerId;
  EXPECT_EQ(l->CreatePoolPlayer(4, 2), nullptr);
  EXPECT_EQ(l->Data()->nextPlayerId, before);
  EXPECT_EQ(pool->size(), kFreeAgentCapacity);
  delete l;
}

TEST_F(LeagueTeamsTest, SavedRosters) {
  League* l = open(0);
  Team* t = l->GetTeam(2);
  // Without a saved file the team's own roster comes back and stays.
  Roster* own = l->LoadSavedRoster(t);
  EXPECT_EQ(own, t->GetRoster());
  l->FreeSavedRoster(own);
  EXPECT_EQ(t->GetRoster(), own);
  l->SaveRosters();
  EXPECT_TRUE(exists(dir_ + "/lt.rst"));
  Roster* saved = l->LoadSavedRoster(t);
  ASSERT_NE(saved, nullptr);
  EXPECT_NE(saved, t->GetRoster());
  EXPECT_EQ(saved->GetTeamId(), 2);
  EXPECT_EQ(std::memcmp(saved->Data()->training, own->Data()->training, sizeof own->Data()->training), 0);
  l->FreeSavedRoster(saved);
  l->ReleaseAllRosters();
  delete l;
}

TEST_F(LeagueTeamsTest, ChampionsAndDraftOrderFiles) {
  League* l = open(0);
  EXPECT_EQ(l->GetChampions()->Size(), 0);
  l->FreeChampions();
  ChampionHistory::Append(dir_.c_str(), "lt", "Alpha", 20, "Beta", 17);
  ChampionList* c = l->GetChampions();
  ASSERT_EQ(c->Size(), 1);
  EXPECT_STREQ(c->Get(0), "1996 - Alpha 20, Beta 17");
  EXPECT_EQ(l->GetChampions(), c);
  DraftOrder* d = l->LoadDraftOrder();
  EXPECT_EQ(d->size(), 0);
  d->AddPick(3, 1);
  l->SaveDraftOrder(d);
  delete d;
  d = l->LoadDraftOrder();
  EXPECT_EQ(d->GetInfo(1), 3);
  delete d;
  writeFile(dir_ + "/lt.trn", "trades");
  l->DeleteTrades();
  EXPECT_FALSE(exists(dir_ + "/lt.trn"));
  delete l;
}

// A champion is added to a copy of the history that then takes its place:
// when the copy cannot be made the history stays as it was, whole.
TEST_F(LeagueTeamsTest, AChampionIsAddedThroughACopyOfTheHistory) {
  const std::string history = dir_ + "/lt.lgc", copy = history + ".tmp";
  ChampionHistory::Append(dir_.c_str(), "lt", "Alpha", 20, "Beta", 17);
  const std::string one = readFile(history);
  ASSERT_FALSE(one.empty());
  // A folder that is not empty stands in the copy's way.
  ASSERT_EQ(::mkdir(copy.c_str(), 0755), 0);
  writeFile(copy + "/in the way", "x");
  ChampionHistory::Append(dir_.c_str(), "lt", "Gamma", 31, "Delta", 3);
  EXPECT_EQ(readFile(history), one);
  std::filesystem::remove_all(copy);
  ChampionHistory::Append(dir_.c_str(), "lt", "Gamma", 31, "Delta", 3);
  EXPECT_FALSE(exists(copy));
  ChampionList* list = ChampionHistory::Load(dir_.c_str(), "lt", 1996);
  ASSERT_EQ(list->Size(), 2);
  EXPECT_STREQ(list->Get(0), "1996 - Alpha 20, Beta 17");
  EXPECT_STREQ(list->Get(1), "1997 - Gamma 31, Delta 3");
  delete list;
}

TEST_F(LeagueTeamsTest, TheStatisticsDatabaseIsOpenedOnceAndKept) {
  League* l = open(0);
  Statfile* f = l->OpenStatfile(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(l->OpenStatfile(0), f);
  l->CloseStatfile();
  EXPECT_EQ(l->Data()->statfile, nullptr);
  l->OpenStatfile(0);
  delete l;  // closes it
  EXPECT_TRUE(exists(dir_ + "/lt.dat") || exists(dir_ + "/LT.DAT") || exists(dir_ + "/lt.idx"));
}

TEST_F(LeagueTeamsTest, RecordedTradesCountedAndRejected) {
  League* l = open(0);
  l->Data()->stage = 9;
  GenList<Trade>* list = l->LoadTrades();
  const uint16_t a[3] = {101, 0, 0}, b[3] = {102, 103, 0};
  AddTrade(list, 1, a, 2, b, kTradeProposed);
  AddTrade(list, 3, b, 4, a, kTradeProposed);
  AddTrade(list, 5, a, 6, b, kTradeAccepted);
  SaveTradeList(list, dir_.c_str(), "lt");
  delete list;
  EXPECT_EQ(l->CountTrades(kTradeProposed), 2);
  EXPECT_EQ(l->CountTrades(kTradeAccepted), 1);
  EXPECT_EQ(l->CountTrades(kTradeRejected), 0);
  // While saving is off the file keeps them.
  const std::string before = readFile(dir_ + "/lt.trn");
  l->Data()->saveEnabled = 0;
  l->RejectOpenTrades();
  EXPECT_EQ(readFile(dir_ + "/lt.trn"), before);
  l->Data()->saveEnabled = 1;
  l->RejectOpenTrades();
  EXPECT_EQ(l->CountTrades(kTradeProposed), 0);
  EXPECT_EQ(l->CountTrades(kTradeRejected), 2);
  EXPECT_EQ(l->CountTrades(kTradeAccepted), 1);
  l->DeleteTrades();
  EXPECT_EQ(l->CountTrades(kTradeAccepted), 0);
  // No news file: no lines.
  TeamNews* news = l->ReadTeamNews(1);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->GetItemCount(), 0);
  delete news;
  delete l;
}

TEST_F(LeagueTeamsTest, ArrangingAllRostersReleasesTheirPlayers) {
  League* l = open(0);
  l->ArrangeAllRosters(1);
  EXPECT_FALSE(l->GetTeam(1)->GetRoster()->PlayersLoaded());
  l->GetTeam(2)->SetRosterLocked(1);
  l->ArrangeAllRosters(0);
  for (int id = 1; id <= 8; ++id) EXPECT_FALSE(l->GetTeam(id)->GetRoster()->PlayersLoaded()) << id;
  delete l;
}

TEST_F(LeagueTeamsTest, ASeasonOfEverySize) {
  useTemplates();
  for (int size = 0; size < 6; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string base = "season" + std::to_string(size);
    League* l = open(size, base.c_str(), 300 + (uint32_t)size);
    SeedRandom(size * 31 + 5);
    l->ResetSchedule(size >= 4 ? size - 3 : 0);
    Schedule* s = l->GetSchedule();
    const int regular = s->GetInfo(3, 0), playoff = s->GetInfo(4, 0);
    int w;
    while ((w = s->FindCurrentWeek()) >= 0 && w < regular)
      for (int g = 0; g < s->GetInfo(1, w); ++g)
        s->SetResult(w, g, (uint8_t)(RandomAbs() % 40), (uint8_t)(RandomAbs() % 40), 0);
    l->ComputeRecords(1);
    l->Data()->stage = 12;
    for (int p = 0; p < playoff; ++p) {
      ASSERT_EQ(s->FindCurrentWeek(), regular + p);
      s->BuildPlayoffWeek(size);
      for (int g = 0; g < s->GetInfo(1, regular + p); ++g) {
        ASSERT_EQ(s->SelectGame(regular + p, g), 1);
        ASSERT_NE(s->GetGameTeam(0), nullptr);
        ASSERT_NE(s->GetGameTeam(1), nullptr);
        const uint8_t a = (uint8_t)(RandomAbs() % 40);
        uint8_t b = (uint8_t)(RandomAbs() % 40);
        if (b == a) ++b;  // play-off games are not drawn
        s->SetResult(regular + p, g, a, b, 1);
      }
    }
    EXPECT_EQ(s->FindCurrentWeek(), -1);
    // The final: its winner is champion and goes into the champions file.
    s->SelectGame(s->GetInfo(0, 0) - 1, 0);
    Team* home = s->GetGameTeam(0);
    Team* away = s->GetGameTeam(1);
    const bool homeWon = s->GetGameSide(1, 0) > s->GetGameSide(1, 1);
    Team* champion = homeWon ? home : away;
    Team* runnerUp = homeWon ? away : home;
    ChampionHistory::Append(l->GetPath(), l->GetFileName(), champion->GetCity(), s->GetGameSide(1, homeWon ? 0 : 1),
                            runnerUp->GetCity(), s->GetGameSide(1, homeWon ? 1 : 0));
    l->FreeChampions();
    ChampionList* champions = l->GetChampions();
    ASSERT_EQ(champions->Size(), 1);
    EXPECT_NE(std::string(champions->Get(0)).find(champion->GetCity()), std::string::npos);

    // The draft order of the new season: worst first, the runner-up next to
    // last and the champion last.
    l->Data()->stage = 13;
    GenList<Team> standings(30, 0);
    l->GetTeams(&standings);
    l->SortTeams(&standings, 1);
    DraftOrder order;
    order.Build(&standings, s);
    const int n = l->GetTeams(nullptr);
    ASSERT_EQ(order.size(), n);
    standings.end();
    Team* worst = standings.get();
    if (worst == champion || worst == runnerUp) {
      standings.bkwd();
      worst = standings.get();
      if (worst == champion || worst == runnerUp) {
        standings.bkwd();
        worst = standings.get();
      }
    }
    EXPECT_EQ(order.GetPick(0) & 0xFF, worst->GetId());
    EXPECT_EQ(order.GetPick(n - 1) & 0xFF, champion->GetId());
    EXPECT_EQ(order.GetPick(n - 2) & 0xFF, runnerUp->GetId());
    std::set<int> ids;
    for (int i = 0; i < n; ++i) {
      ids.insert(order.GetPick(i) & 0xFF);
      EXPECT_EQ(order.GetPick(i) >> 8, 1);
    }
    EXPECT_EQ((int)ids.size(), n);
    // Each pick after the runner-up's place has no better record than the
    // one before it... from the worst up.
    for (int i = 1; i < n - 2; ++i)
      EXPECT_GE(l->GetTeam(order.GetPick(i) & 0xFF)->GetWinPercentage(),
                l->GetTeam(order.GetPick(i - 1) & 0xFF)->GetWinPercentage());
    l->SaveDraftOrder(&order);
    delete l;
    DraftOrder back(dir_.c_str(), base.c_str());
    EXPECT_EQ(back.size(), n);
    EXPECT_EQ(back.GetPick(0), order.GetPick(0));
  }
}

TEST_F(LeagueTeamsTest, TheFormulaRewritesOnlyTheScheduleOfAThirtyTeamLeague) {
  useTemplates();
  League* l = open(5, "thirty", 77);
  SeedRandom(4);
  l->ResetSchedule(1);
  // Number the teams as a new season does: conference, division, then
  // standings.
  int running = 1;
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d) {
      GenList<Team> div(5, 0);
      l->GetDivisionTeams(&div, c, d);
      l->SortTeams(&div, 1);
      div.start();
      do {
        div.get()->SetRunningNumber((uint8_t)running++);
      } while (div.fwd() == kListOk);
    }
  l->Save();
  delete l;
  const std::string path = dir_ + "/thirty.lge";
  const std::string before = readFile(path);
  ASSERT_EQ(CreateSchedule(path.c_str()), 1);
  const std::string after = readFile(path);
  ASSERT_EQ(after.size(), before.size());
  const size_t at = before.find("S03:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(after.substr(0, at + 8), before.substr(0, at + 8));
  EXPECT_NE(after.substr(at + 8), before.substr(at + 8));
  EXPECT_EQ(readFile(dir_ + "/thirty.BAK"), before);
  League back(dir_.c_str(), "thirty", 1);
  Schedule* s = back.GetSchedule();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInfo(3, 0), 17);
  EXPECT_EQ(s->GetInfo(4, 0), 4);
  // Every team plays 16 games, 8 at home, and meets its division rivals
  // twice.
  for (int id = 1; id <= 30; ++id) {
    int games = 0, home = 0;
    std::map<int, int> met;
    for (int w = 0; w < 17; ++w) {
      const uint16_t g = s->FindTeamGame((uint8_t)id, w);
      if (g == kNoGame) continue;
      s->SelectGame(w, g);
      ++games;
      const bool isHome = s->GetGameSide(0, 0) == id;
      home += isHome;
      ++met[s->GetGameSide(0, isHome ? 1 : 0)];
    }
    EXPECT_EQ(games, 16) << id;
    EXPECT_EQ(home, 8) << id;
    Team* t = back.GetTeam(id);
    for (auto& [other, n] : met) {
      Team* o = back.GetTeam(other);
      const bool rival = o->GetConference() == t->GetConference() && o->GetDivision() == t->GetDivision();
      EXPECT_EQ(n, rival ? 2 : 1) << id << " against " << other;
    }
  }
}

}  // namespace
