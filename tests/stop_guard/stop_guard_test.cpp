/*
 * Runs the stop_probe program as a child through the shell and judges the stop guard by the
 * child's exit code and printed output. The stops have to happen in another process, since one
 * here would end this test run too. One test expects failing runs that name the place of the stop,
 * the other a run that passes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProbeRun {
  int code;
  std::string output;
};

ProbeRun probe(const std::string& filter) {
  std::string command = std::string(RIDGEBACK_TEST_BIN_DIR) + "/stop_probe --gtest_filter=" + filter + " 2>&1";
  ProbeRun run{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(StopGuard, AStopInsideATestFailsTheRunAndNamesTheTest) {
  struct Case {
    const char *filter, *named;
  } cases[] = {
      {"Probe.StopsPartWay", "Probe.StopsPartWay"},
      {"Probe.Ends:Probe.StopsAfterOthers", "Probe.StopsAfterOthers"},
      {"ProbeSuite.Ends", "ProbeSuite (outside its tests)"},
  };
  for (auto& c : cases) {
    ProbeRun run = probe(c.filter);
    EXPECT_EQ(run.code, 1) << c.filter << "\n" << run.output;
    // The newline after the name makes the match end there, so a longer name does not pass for it.
    EXPECT_NE(run.output.find(std::string("the program stopped inside a test: ") + c.named + "\n"), std::string::npos)
        << run.output;
  }
}

TEST(StopGuard, StopsATestExpectsStillPass) {
  ProbeRun run = probe("Probe.ExpectsTheStop*:Probe.ChildStops:Probe.Ends");
  EXPECT_EQ(run.code, 0) << run.output;
  // The wildcard picks two probes, which makes four with the two named in full.
  EXPECT_NE(run.output.find("[  PASSED  ] 4 tests"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("stopped inside a test"), std::string::npos) << run.output;
}

}  // namespace
