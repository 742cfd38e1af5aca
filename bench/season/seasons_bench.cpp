// Twenty seasons of the shipped 30-team league "ROSTA97" as the program
// plays them: each season from the week screen's "rest of the season fast"
// through the fast simulation and the week-end moves to the champion, then
// the season office's new season, both drafts and the training camp. After
// each season the standings and the statistics database are read; at the
// end the figures a fan judges a league by: how widely wins spread, how
// closely they follow the rosters' ratings, the season leaders and the Hall
// of Fame by position. The run's CPU seconds are the benchmark's time.
// RIDGEBACK_SEASONS=n plays n seasons; RIDGEBACK_SEASONS_TEAMS=1 prints
// every team's rating and record after each season.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fastsim.h"
#include "io/files.h"
#include "io/playerfile.h"
#include "league/league.h"
#include "league/player.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/team.h"
#include "season_league.h"
#include "season_office.h"
#include "team_ratings.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

using season_office::kLeagueMenu;
constexpr int kWeekScreen = 604, kFastSim = 602;
constexpr int kTeams = 30;

int seasonsWanted() {
  const char* n = std::getenv("RIDGEBACK_SEASONS");
  return n ? std::max(1, std::atoi(n)) : 20;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

Script toTheLeagueMenu() { return season_office::ToTheLeagueMenu(); }

Script& quit(Script& s) { return season_office::Quit(s); }

// One run of the program; false (with the reason) when it failed.
bool runProgram(const RunFolder& f, const Script& s, int timeoutSeconds, std::string* why, bool season = false) {
  VoskOptions o;
  if (season) o.args = {"-ch"};
  o.script = s.text();
  o.timeoutSeconds = timeoutSeconds;
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  const std::string errors = f.file(".errors");
  const pid_t pid = ridgeback::test::startVosk(f, o, errors);
  const auto r = ridgeback::test::waitVosk(pid, errors, o.timeoutSeconds);
  if (r.status != 0) *why = r.errors;
  return r.status == 0;
}

int weeksOf(const RunFolder& f) {
  int weeks = 0;
  LookAtLeague(f.path(), [&](League& l) { weeks = l.GetSchedule()->GetInfo(0, 0); });
  return weeks;
}

int stageOf(const RunFolder& f) {
  int stage = 0;
  LookAtLeague(f.path(), [&](League& l) { stage = l.GetStage(); });
  return stage;
}

// The season from the week screen to the champion.
bool playSeason(const RunFolder& f, std::string* why) {
  Script s = toTheLeagueMenu();
  s.press(kLeagueMenu, 90).await(kWeekScreen).press(kWeekScreen, 92);
  for (int w = 0, weeks = weeksOf(f); w < weeks; ++w) s.await(kFastSim, 900000).await(kWeekScreen, 900000);
  s.press(kWeekScreen, 63);
  return runProgram(f, quit(s), 900, why, true);
}

// The office's steps from the champion to the next season's first week.
bool nextSeason(const RunFolder& f, std::string* why) {
  for (const auto& [script, seconds] : season_office::NextSeasonRuns())
    if (!runProgram(f, script, seconds, why)) return false;
  return true;
}

struct Leader {
  int value = 0;
  int season = 0;
};

struct Figures {
  std::vector<double> wins, ratings;  // one pair per team and season
  // The season's leader of each kind, and each season's.
  std::map<std::string, std::vector<int>> leaders;
  std::map<std::string, int> hallByGroup;
  int hallMembers = 0;
  int duplicates = 0;  // players on two rosters as seasons begin
};

double meanRating(const fastsim::TeamBlock& t) {
  long sum = 0, n = 0;
  for (const fastsim::RosterPlayer& p : t.roster)
    if (p.id != 0)
      for (uint8_t r : p.ratings) {
        sum += r;
        ++n;
      }
  return n ? (double)sum / n : 0;
}

// The teams' mean ratings as a season begins.
std::vector<double> ratingsOf(const RunFolder& f, Figures* out) {
  std::vector<double> ratings(kTeams + 1, 0);
  std::map<uint16_t, int> seen;
  for (int id = 1; id <= kTeams; ++id) {
    fastsim::TeamBlock t;
    std::string error;
    if (fastsim::loadTeamRatings(id, f.path().c_str(), "ROSTA97", t, &error)) ratings[id] = meanRating(t);
    for (const fastsim::RosterPlayer& p : t.roster)
      if (p.id != 0 && ++seen[p.id] == 2) ++out->duplicates;
  }
  return ratings;
}

// A finished season's standings and leaders.
void readSeason(const RunFolder& f, const std::vector<double>& ratings, Figures* out) {
  LookAtLeague(f.path(), [&](League& l) {
    l.ComputeRecords(0);
    for (int id = 1; id <= kTeams; ++id)
      if (Team* t = l.GetTeam(id)) {
        out->wins.push_back(t->GetWins());
        out->ratings.push_back(ratings[id]);
        if (std::getenv("RIDGEBACK_SEASONS_TEAMS"))
          std::fprintf(stderr, "team %2d %-14s rating %.2f wins %d losses %d\n", id, t->GetCity(), ratings[id],
                       t->GetWins(), t->GetLosses());
      }
    Statfile* st = l.OpenStatfile(0);
    if (!st) return;
    // Season records (span 1): value 1 is the count, value 2 the yards.
    struct Kind {
      const char* what;
      int16_t kind;
      int value;
    } kinds[] = {{"sacks", kStatSack, 0},
                 {"interceptions", kStatInt, 0},
                 {"rushing yards", kStatRush, 1},
                 {"receiving yards", kStatPassRec, 1}};
    for (const Kind& k : kinds) {
      int best = 0;
      st->ForEachRecord(StatTypeForSpan(k.kind, kStatSpanSeason),
                        [&](const uint8_t* record) { best = std::max(best, (int)StatRecordValue(record, k.value)); });
      out->leaders[k.what].push_back(best);
    }
    l.CloseStatfile();
  });
}

void readHallOfFame(const RunFolder& f, Figures* out) {
  LookAtLeague(f.path(), [&](League& l) {
    Statfile* st = l.OpenStatfile(0);
    if (!st) return;
    PlayerRdWr players;
    const std::string path = f.file("ROSTA97.pyr");
    if (!players.Open(path.c_str())) return;
    st->ForEachRecord(kStatHallOfFameType, [&](const uint8_t* record) {
      RosPlayer p(players, (uint16_t)StatRecordWord(record, 1));
      ++out->hallMembers;
      ++out->hallByGroup[PositionLabel(p.GetPosition())];
    });
    players.Close();
    l.CloseStatfile();
  });
}

double standardDeviation(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m += x;
  m /= (double)v.size();
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / (double)v.size());
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= (double)a.size();
  mb /= (double)b.size();
  double s = 0, sa = 0, sb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    s += (a[i] - ma) * (b[i] - mb);
    sa += (a[i] - ma) * (a[i] - ma);
    sb += (b[i] - mb) * (b[i] - mb);
  }
  return sa > 0 && sb > 0 ? s / std::sqrt(sa * sb) : 0;
}

Figures figures;
int seasonsPlayed = 0;
double seconds = 0;

void BM_TwentySeasons(benchmark::State& state) {
  for (auto _ : state) {
    RunFolder f;
    f.copyShippedLeagues();
    f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
    for (const char* file : {"Awards.ini", "training.dat"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + file, f.file(file));
    f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    const double start = cpuSeconds();
    std::string why;
    for (int n = 0; n < seasonsWanted(); ++n) {
      const std::vector<double> ratings = ratingsOf(f, &figures);
      if (!playSeason(f, &why)) {
        state.SkipWithError(("season " + std::to_string(n + 1) + ": " + why).c_str());
        break;
      }
      readSeason(f, ratings, &figures);
      ++seasonsPlayed;
      std::fprintf(stderr, "season %d played (stage %d)\n", n + 1, stageOf(f));
      if (n + 1 < seasonsWanted() && !nextSeason(f, &why)) {
        state.SkipWithError(("the office after season " + std::to_string(n + 1) + ": " + why).c_str());
        break;
      }
    }
    readHallOfFame(f, &figures);
    seconds = cpuSeconds() - start;
    state.SetIterationTime(seconds);
  }
  state.counters["seasons"] = seasonsPlayed;
  state.counters["cpu_s"] = seconds;
}
BENCHMARK(BM_TwentySeasons)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void printFigures() {
  if (figures.wins.empty()) return;
  std::printf("\n%d seasons of ROSTA97, %zu team seasons\n", seasonsPlayed, figures.wins.size());
  std::printf("standard deviation of wins: %.2f (goal 2.8-3.4 over 17 games)\n", standardDeviation(figures.wins));
  // Ratings drift from season to season with the draft and the years:
  // each season's are taken against that season's league.
  std::vector<double> centred = figures.ratings;
  for (size_t first = 0; first + kTeams <= centred.size(); first += kTeams) {
    double mean = 0;
    for (size_t i = first; i < first + kTeams; ++i) mean += centred[i];
    mean /= kTeams;
    for (size_t i = first; i < first + kTeams; ++i) centred[i] -= mean;
  }
  std::printf("correlation of mean rating and wins within the seasons: %.2f (goal at least 0.5)\n",
              correlation(centred, figures.wins));
  std::printf("by season (standard deviation, correlation, spread of mean ratings):");
  for (size_t first = 0; first + kTeams <= figures.wins.size(); first += kTeams) {
    const std::vector<double> w(figures.wins.begin() + first, figures.wins.begin() + first + kTeams);
    const std::vector<double> r(figures.ratings.begin() + first, figures.ratings.begin() + first + kTeams);
    std::printf(" %.1f/%.2f/%.2f", standardDeviation(w), correlation(r, w), standardDeviation(r));
  }
  std::printf("\n");
  for (const auto& [what, values] : figures.leaders) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    double mean = 0;
    for (int v : values) mean += v;
    std::printf("season leader in %s: %d-%d, mean %.0f; by season", what.c_str(), *low, *high,
                mean / (double)values.size());
    for (int v : values) std::printf(" %d", v);
    std::printf("\n");
  }
  std::printf("Hall of Fame: %d members;", figures.hallMembers);
  for (const auto& [group, n] : figures.hallByGroup) std::printf(" %s %d", group.c_str(), n);
  std::printf("\nplayers on two rosters as a season begins, summed over the seasons: %d\n", figures.duplicates);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printFigures();
  return 0;
}
