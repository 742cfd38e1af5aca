// Fifty seasons of the shipped 30-team league in one process, stage by
// stage as the season office, the draft room on its clock and the week
// screen run them (the fast simulation's game code for every game), with
// the checks of the three-season test after every stage: nobody in two
// places, every roster legal, the pools' files and readers agreeing, every
// record its games. Each violation is printed as it is found, and after
// every season the league's size; the last line counts the violations
// (exit status 1 when there were any). RIDGEBACK_SOAK_SEASONS=n plays n
// seasons.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "season_cycle_testutil.h"

namespace {

int seasonsWanted() {
  const char* n = std::getenv("RIDGEBACK_SOAK_SEASONS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 50;
}

int violations = 0;

class LeagueSoak : public seasoncycle::SeasonCycle {
 protected:
  void printSize(const char* when, double seconds) {
    std::printf("%-8s %3d %6d %6d %6d %8d %8d %7d %8.1f\n", when, season, size.onRosters, size.freeAgents,
                size.college, size.playerFileIds, size.nextPlayerId, violations, seconds);
    std::fflush(stdout);
  }
};

TEST_F(LeagueSoak, FiftySeasons) {
  afterStage = [](const std::string& stage, const std::vector<std::string>& found) {
    for (const std::string& f : found) {
      ++violations;
      std::printf("VIOLATION %s: %s\n", stage.c_str(), f.c_str());
    }
    std::fflush(stdout);
  };
  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::printf("%-8s %3s %6s %6s %6s %8s %8s %7s %8s\n", "when", "season", "roster", "agents", "college",
              "file ids", "next id", "faults", "seconds");
  CurrentLeague->Data()->leagueType = 0;
  check("as shipped");
  printSize("shipped", seconds());
  playToChampion();
  ASSERT_FALSE(HasFatalFailure());
  printSize("champion", seconds());
  const int wanted = seasonsWanted();
  for (int n = 0; n < wanted; ++n) {
    wholeSeason();
    ASSERT_FALSE(HasFatalFailure()) << "season " << season;
    printSize("champion", seconds());
  }
  std::printf("%d seasons, %d violations, %.1f s\n", wanted, violations, seconds());
  EXPECT_EQ(violations, 0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("RIDGEBACK_BACKEND", "headless", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
