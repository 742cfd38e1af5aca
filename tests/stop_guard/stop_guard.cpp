// The program's stop ends the process with code 0, which would pass a test
// cut short. Linked into every test program: a stop while a test runs fails
// the run instead and names the test. A death test's child and a child a
// test forks are left to end as they will; the test that waits on them
// judges how.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plain storage: the exit handler may run after static objects are gone.
// Empty while no tests run.
char runningTest[512];
pid_t testProcess = 0;

void failAStopInsideATest() {
  if (!runningTest[0] || getpid() != testProcess || ::testing::internal::InDeathTestChild()) return;
  std::fprintf(stderr, "the program stopped inside a test: %s\n", runningTest);
  std::fflush(stderr);
  std::_Exit(1);
}

// Where a stop would come: the test, else the suite's own set-up or
// tear-down, else the run's.
class StopGuard : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    testProcess = getpid();
    at("outside any test");
  }
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override { at(suite.name(), " (outside its tests)"); }
  void OnTestStart(const ::testing::TestInfo& test) override { at(test.test_suite_name(), ".", test.name()); }
  void OnTestEnd(const ::testing::TestInfo& test) override { at(test.test_suite_name(), " (outside its tests)"); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { at("outside any test"); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { runningTest[0] = 0; }

  static void at(const char* a, const char* b = "", const char* c = "") {
    std::snprintf(runningTest, sizeof runningTest, "%s%s%s", a, b, c);
  }
};

const bool installed = [] {
  std::atexit(failAStopInsideATest);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StopGuard);
  return true;
}();

}  // namespace
