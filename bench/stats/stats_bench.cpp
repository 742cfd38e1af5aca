// The intake of one game's statistics into a league's statistics database:
// a game of two teams with 40 player lines each, entered again and again
// as the weeks of a season would enter it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "io/awards.h"
#include "vosk/host/host.h"
#include "league/game_statistics.h"
#include "league/handoff_layout.h"
#include "league/player.h"
#include "league/statfile.h"

namespace {

constexpr int kLinesPerSide = 40;

struct Fixture {
  std::string folder;
  std::vector<uint8_t> stream;
  int recordsPerGame = 0;  // records added without award points
  Fixture() {
    char tmpl[] = "/tmp/rbbench-stats-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    folder = tmpl;
    handoff::GdoBlock g;
    g.periods = 4;
    uint8_t p0[5] = {7, 3, 7, 7, 0}, p1[5] = {0, 10, 7, 0, 0};
    for (int i = 0; i < 5; ++i) {
      g.points[0][i] = p0[i];
      g.points[1][i] = p1[i];
    }
    recordsPerGame = 2 * 12;  // team totals of both sides
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < 7; ++i) g.team[s].words[i] = (uint16_t)(3 + i);
      for (int n = 0; n < kLinesPerSide; ++n) {
        handoff::GdoLine l;
        l.playerId = (uint16_t)(100 + s * 100 + n % 30);
        l.kind = (uint16_t)(n % 16);
        for (int k = 0; k < 8; ++k) l.values[k] = (int16_t)(1 + (n + k) % 9);
        g.team[s].lines.push_back(l);
        recordsPerGame += l.kind == 15 ? 1 : 7;
      }
    }
    std::vector<uint8_t> bytes = handoff::WriteGdo(g);
    stream.assign(bytes.begin() + 3, bytes.end());
  }
  ~Fixture() {
    std::string rm = "rm -rf '" + folder + "'";
    if (std::system(rm.c_str()) != 0) return;
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// The league as the awards see it: every line's player on his team.
class BenchLeague : public StatLeague {
 public:
  BenchLeague() {
    static const int32_t kPositions[30] = {kPosQB, kPosHB, kPosFB, kPosWR, kPosWR, kPosTE, kPosC,  kPosG,
                                           kPosG,  kPosT,  kPosT,  kPosDE, kPosDE, kPosDT, kPosLB, kPosLB,
                                           kPosLB, kPosCB, kPosCB, kPosS,  kPosS,  kPosK,  kPosP,  kPosWR,
                                           kPosHB, kPosLB, kPosCB, kPosDE, kPosTE, kPosQB};
    for (int s = 0; s < 2; ++s) {
      for (int n = 0; n < 30; ++n) {
        auto p = std::make_unique<RosPlayer>();
        uint16_t id = (uint16_t)(100 + s * 100 + n);
        p->SetId(id);
        p->SetPosition(kPositions[n]);
        p->SetPositionGroup(PositionGroupOf(kPositions[n]));
        p->SetYears(3);
        team_[id] = (int8_t)(s + 1);
        players_[id] = std::move(p);
      }
    }
  }
  int16_t TeamConference(int8_t teamId) override { return teamId == 1 ? 0 : 1; }
  RosPlayer* RosterPlayer(int8_t teamId, uint16_t id) override {
    auto it = players_.find(id);
    return it != players_.end() && team_[id] == teamId ? it->second.get() : nullptr;
  }
  void LoadAllRosters() override {}
  RosPlayer* FindPlayer(uint16_t id) override {
    auto it = players_.find(id);
    return it != players_.end() ? it->second.get() : nullptr;
  }
  int16_t ConferenceCount() override { return 2; }
  int16_t SeasonsPlayed() override { return 1; }
  int16_t YearCreated() override { return 2024; }
  int16_t SizeIndex() override { return 0; }
  // Not the last game of its week: the intake and the game's awards only.
  int16_t CurrentWeek() override { return 3; }
  int16_t GamesInWeek(int16_t) override { return 4; }
  int16_t PlayedGamesInWeek() override { return 0; }
  int16_t RegularSeasonWeeks() override { return 16; }
  void ComputeRecords() override {}
  int16_t TeamCount() override { return 2; }
  StatTeamRecord TeamAt(int16_t i) override { return StatTeamRecord{(int8_t)(i + 1), 1, 1, 20, 20}; }
  int TeamHasPlayer(int8_t teamId, uint16_t id) override { return team_.count(id) && team_[id] == teamId; }

 private:
  std::map<uint16_t, std::unique_ptr<RosPlayer>> players_;
  std::map<uint16_t, int8_t> team_;
};

void Enter(Statfile& db, const Fixture& f) {
  MemoryStream in(f.stream.data(), (int32_t)f.stream.size());
  int8_t s0 = 0, s1 = 0;
  int16_t periods = db.ReadGameStatistics(in, 1, &s0, 2, &s1, 0, 0);
  benchmark::DoNotOptimize(periods);
}

// Statistics alone: every line into the player's, the team's and the
// opponent's records of the week, the season and the career.
void BM_GameIntake(benchmark::State& state) {
  Fixture& f = TheFixture();
  StatLeagueStandIn = nullptr;
  Statfile db(f.folder.c_str(), "intake");
  for (auto _ : state) Enter(db, f);
  state.counters["records/s"] =
      benchmark::Counter((double)state.iterations() * f.recordsPerGame, benchmark::Counter::kIsRate);
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameIntake)->Unit(benchmark::kMicrosecond);

// With a league loaded: award points of every line and player, and the
// player of the game.
void BM_GameIntakeWithAwards(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_BENCH_RUN_DIR);
  av.InitValues();
  RosPlayer::CreatePools();
  {
    BenchLeague league;
    StatLeagueStandIn = &league;
    Statfile db(f.folder.c_str(), "awards");
    for (auto _ : state) Enter(db, f);
    StatLeagueStandIn = nullptr;
  }
  RosPlayer::DestroyPools();
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameIntakeWithAwards)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
