// Tests that stop the program in the ways a test can; stop_guard_test runs
// them one at a time and looks at how the run ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

TEST(Probe, StopsPartWay) {
  std::exit(0);
}

TEST(Probe, ExpectsTheStop) {
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST(Probe, ExpectsTheStopInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST(Probe, ChildStops) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Probe, Ends) {}

TEST(Probe, StopsAfterOthers) {
  std::exit(0);
}

class ProbeSuite : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { std::exit(0); }
};

TEST_F(ProbeSuite, Ends) {}
