#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Run {
  int code;
  std::string output;
};

Run probe(const std::string& filter) {
  std::string command = std::string(RIDGEBACK_TEST_BIN_DIR) + "/stop_probe --gtest_filter=" + filter + " 2>&1";
  Run run{-1, ""};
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
  for (const char* filter : {"Probe.StopsPartWay", "Probe.Ends:Probe.StopsAfterOthers"}) {
    Run run = probe(filter);
    std::string name = std::string(filter).substr(std::string(filter).rfind(':') + 1);
    EXPECT_EQ(run.code, 1) << filter << "\n" << run.output;
    EXPECT_NE(run.output.find("the program stopped inside a test: " + name), std::string::npos) << run.output;
  }
}

TEST(StopGuard, StopsATestExpectsStillPass) {
  Run run = probe("Probe.ExpectsTheStop*:Probe.ChildStops:Probe.Ends");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 4 tests"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("stopped inside a test"), std::string::npos) << run.output;
}

}  // namespace
