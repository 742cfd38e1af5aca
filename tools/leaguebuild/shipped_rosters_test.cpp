// A probe of the shipped leagues' rosters as a fan would read them: the
// spread of the overall ratings at each position, how far the starters
// stand above their backups, and how ratings run with years in the league.
// The tables are printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "league/league.h"
#include "league/league_maker.h"
#include "league/roster.h"

namespace {

const char* const kLabels[15] = {"QB", "FB", "HB", "TE", "WR", "C", "G", "T", "DE", "DT", "LB", "CB", "S", "K", "P"};
// Starters at each position code of an ordinary line-up (4-3, two backs,
// one tight end, two wide receivers).
const int kStarters[15] = {1, 1, 1, 1, 2, 1, 2, 2, 2, 2, 3, 2, 2, 1, 1};

// Overall on the 0-99 scale: the weighted rating over the weights' sum (20).
int Overall(const RosPlayer* p) { return p->GetOverall(kDefaultPositionWeights) / 20; }

int Percentile(std::vector<int> v, int pct) {
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) * (size_t)pct / 100];
}

double Mean(const std::vector<int>& v) { return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / (double)v.size(); }

struct Star {
  int rating;
  std::string text;
};

struct Probe {
  std::vector<int> all[15], starters[15], backups[15];
  std::map<int, std::vector<int>> byYears;  // years band -> ratings
  std::vector<int> years;
  std::vector<Star> stars;
};

const char* const kRatingNames[8] = {"acceleration", "agility", "discipline", "endurance",
                                     "hands",        "intelligence", "speed",  "strength"};

class ShippedRosters : public leaguetest::LeagueFixture {
 protected:
  Probe Read(const char* base, int teams) {
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/" + base + ext, leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
    useTemplates();
    Probe probe;
    League l(dir_.c_str(), base, 1);
    for (int id = 1; id <= teams; ++id) {
      Roster* r = l.LoadRoster(l.GetTeam(id));
      EXPECT_NE(r, nullptr);
      if (!r) continue;
      for (int slot = 0; slot < kFirstInjuredSlot; ++slot) {
        RosPlayer* p = r->Data()->slots[slot].player;
        if (!p || p->GetId() < PlayerRdWr::kFirstId) continue;
        int pos = p->GetPosition(), rating = Overall(p);
        if (pos < 0 || pos >= 15) continue;
        probe.all[pos].push_back(rating);
        (r->GetDepth(p) <= kStarters[pos] ? probe.starters[pos] : probe.backups[pos]).push_back(rating);
        int y = p->GetYears();
        probe.years.push_back(y);
        probe.byYears[y <= 3 ? 0 : y <= 7 ? 1 : 2].push_back(rating);
        int top = 0;
        for (int n = 1; n < 8; ++n)
          if (p->GetRating(n) > p->GetRating(top)) top = n;
        char text[96];
        std::snprintf(text, sizeof text, "%s %s, %s, %s, %d years: %d (%s %d)", p->GetFirstName(), p->GetLastName(),
                      kLabels[pos], l.GetTeam(id)->GetCity(), y, rating, kRatingNames[top], p->GetRating(top));
        probe.stars.push_back({rating, text});
      }
    }
    l.ReleaseAllRosters();
    return probe;
  }

  void Print(const char* title, const Probe& probe) {
    std::printf("\n%s\n%-4s %5s %4s %6s %4s %4s   %8s %8s %5s\n", title, "pos", "count", "p10", "median", "p90", "max",
                "starters", "backups", "gap");
    for (int pos = 0; pos < 15; ++pos) {
      const Probe& p = probe;
      std::printf("%-4s %5zu %4d %6d %4d %4d   %8.1f", kLabels[pos], p.all[pos].size(), Percentile(p.all[pos], 10),
                  Percentile(p.all[pos], 50), Percentile(p.all[pos], 90), Percentile(p.all[pos], 100), Mean(p.starters[pos]));
      if (p.backups[pos].empty())
        std::printf(" %8s %5s\n", "-", "-");
      else
        std::printf(" %8.1f %5.1f\n", Mean(p.backups[pos]), Mean(p.starters[pos]) - Mean(p.backups[pos]));
    }
    const char* bands[3] = {"0-3", "4-7", "8-12"};
    std::printf("years in the league:");
    for (auto& [band, ratings] : probe.byYears)
      std::printf("  %s: %zu players, mean %.1f", bands[band], ratings.size(), Mean(ratings));
    std::printf("\nby year:");
    for (int y = 0; y <= 12; ++y) std::printf(" %d", (int)std::count(probe.years.begin(), probe.years.end(), y));
    std::printf("\nthe best:\n");
    std::vector<Star> stars = probe.stars;
    std::stable_sort(stars.begin(), stars.end(), [](const Star& a, const Star& b) { return a.rating > b.rating; });
    for (size_t i = 0; i < 5 && i < stars.size(); ++i) std::printf("  %s\n", stars[i].text.c_str());
  }
};

TEST_F(ShippedRosters, StarsStartersAndBackups) {
  for (auto [base, teams] : {std::pair<const char*, int>{"_DEFAULT", 18}, {"ROSTA97", 30}}) {
    Probe probe = Read(base, teams);
    Print(base, probe);
    int best = 0;
    double gaps = 0;
    int gapPositions = 0;
    for (int pos = 0; pos < 15; ++pos) {
      ASSERT_FALSE(probe.all[pos].empty()) << base << " " << kLabels[pos];
      best = std::max(best, Percentile(probe.all[pos], 100));
      if (probe.backups[pos].empty()) continue;
      double gap = Mean(probe.starters[pos]) - Mean(probe.backups[pos]);
      EXPECT_GT(gap, 0) << base << " " << kLabels[pos] << ": starters below their backups";
      gaps += gap;
      ++gapPositions;
    }
    // The best of the league near the top of what the league's training
    // camps make of a player (the current ratings stop rising at about nine
    // tenths of the peak), starters clearly ahead of their backups.
    EXPECT_GE(best, 82) << base;
    EXPECT_GE(gaps / gapPositions, 6.0) << base;
    // Rookies to twelve-year veterans, more young players than old.
    EXPECT_EQ(*std::min_element(probe.years.begin(), probe.years.end()), 0);
    EXPECT_EQ(*std::max_element(probe.years.begin(), probe.years.end()), 12);
    EXPECT_GT(probe.byYears[0].size(), probe.byYears[2].size()) << base;
  }
}

// A shipped league is in the regular season of its first year, at its
// first week: nothing played, and the standings read as the season's
// beginning rather than as a season that is over.
TEST_F(ShippedRosters, ALeagueStandsAtTheFirstWeekOfItsFirstSeason) {
  for (const char* base : {"_DEFAULT", "ROSTA97"}) {
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/" + base + ext,
                            leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
    useTemplates();
    League l(dir_.c_str(), base, 1);
    EXPECT_EQ(l.GetStage(), 9) << base;
    EXPECT_EQ(l.GetSeasonsPlayed(), 0) << base;
    ASSERT_NE(l.GetSchedule(), nullptr) << base;
    EXPECT_EQ(l.GetSchedule()->GetInfo(2, 0), 0) << base << ": the stored current week";
    EXPECT_EQ(l.GetSchedule()->CountPlayedGames(), 0) << base;
  }
}

// Every club has its own order of needs in the ranks' range, so that the
// computer's first draft choices (the largest need weight, kicker and
// punter passed over) spread over the positions.
TEST_F(ShippedRosters, EachClubWeighsItsNeedsItsOwnWay) {
  for (auto [base, teams] : {std::pair{"_DEFAULT", 18}, std::pair{"ROSTA97", 30}}) {
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/" + base + ext, leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
    useTemplates();
    League l(dir_.c_str(), base, 1);
    std::map<int, int> firstChoices;
    std::set<std::string> orders;
    for (int id = 1; id <= teams; ++id) {
      Roster* r = l.LoadRoster(l.GetTeam(id));
      ASSERT_NE(r, nullptr) << base << " " << id;
      const uint8_t* ranks = r->Data()->needRanks;
      std::set<int> seen;
      for (int i = 0; i < 10; ++i) {
        EXPECT_GE(ranks[i], 1) << base << " team " << id << " rank " << i;
        EXPECT_LE(ranks[i], 9) << base << " team " << id << " rank " << i;
        if (i < 9) seen.insert(ranks[i]);
      }
      EXPECT_EQ(seen.size(), 9u) << base << " team " << id << ": ranks 0-8 hold 1-9 once each";
      orders.insert(std::string((const char*)ranks, 10));
      int32_t w[10];
      r->GetNeedWeights(w);
      int best = 0;
      for (int section = 0; section < 10; ++section)
        if (section != 7 && section != 8 && w[section] > w[best]) best = section;
      ++firstChoices[best];
    }
    l.ReleaseAllRosters();
    EXPECT_GT(orders.size(), (size_t)teams / 2) << base;
    EXPECT_GE(firstChoices.size(), 4u) << base << ": the first choices spread over the sections";
    for (auto [section, count] : firstChoices) EXPECT_LE(count, teams / 2) << base << " section " << section;
  }
}

}  // namespace

namespace {

// The stock league's rostered players carry their team's number and one of
// their own (photo archive and cell, the announcer's numbers); the other
// shipped league's players carry none, as generated players do.
TEST_F(ShippedRosters, TheStockPlayersCarryTheirTeamsNumberAndTheirOwn) {
  for (auto [base, teams, stock] : {std::tuple<const char*, int, bool>{"_DEFAULT", 18, false}, {"ROSTA97", 30, true}}) {
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/" + base + ext,
                            leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
    useTemplates();
    League l(dir_.c_str(), base, 1);
    for (int id = 1; id <= teams; ++id) {
      Roster* r = l.LoadRoster(l.GetTeam(id));
      ASSERT_NE(r, nullptr) << base << " " << id;
      std::set<int> cells;
      int players = 0;
      for (auto& slot : r->Data()->slots) {
        RosPlayer* p = slot.player;
        if (!p || p->GetId() < PlayerRdWr::kFirstId) continue;
        ++players;
        if (stock) {
          EXPECT_EQ(p->GetPhotoArchive(), id) << base << " " << p->GetLastName();
          EXPECT_GE(p->GetPhotoCell(), 1);
          EXPECT_LE(p->GetPhotoCell(), 99);
          cells.insert(p->GetPhotoCell());
        } else {
          EXPECT_EQ(p->GetPhotoArchive(), 255) << base << " " << p->GetLastName();
          EXPECT_EQ(p->GetPhotoCell(), 255) << base << " " << p->GetLastName();
        }
      }
      if (stock) {
        EXPECT_EQ((int)cells.size(), players) << base << " team " << id << ": a number each";
      }
    }
    l.ReleaseAllRosters();
  }
}

}  // namespace
