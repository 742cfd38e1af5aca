// What the team screens' runs of the real program share: the run folder
// laid out with the shipped leagues and the front end, and a scripted run
// that must end well.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "io/files.h"
#include "league/league.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace teamrun {

inline void layOut(ridgeback::test::RunFolder& f) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  EXPECT_TRUE(f.setUpPrinting()) << "the build lays out webpages/gif";
}

inline void run(ridgeback::test::RunFolder& f, const ridgeback::test::Script& s, const std::string& extraEnv = "") {
  ridgeback::test::VoskOptions o = ridgeback::test::scriptedRun(f, s);
  if (!extraEnv.empty()) o.env.push_back(extraEnv);
  auto r = ridgeback::test::runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("had to stop"), std::string::npos) << r.errors;
}

}  // namespace teamrun
