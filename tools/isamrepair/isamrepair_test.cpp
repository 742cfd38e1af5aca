// The repair tool on a pair that a crash left open without its journal, on a
// pair in good order, and on files that are not a statistics database.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "isam/isam.h"
#include "isam/treecheck.h"
#include "league/statistics_pair.h"

namespace {

// Gives each test a fresh temporary folder as its current directory, so bare names such as "lg"
// mean the same files to the test and to the tool it starts.
class Repair : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name over the X's in place.
    char tmpl[] = "/tmp/isamrepair-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Closes what a test left open, also after an ASSERT ended it early; then the process leaves
    // the folder before it is removed.
    CLISAM();
    if (chdir("/") != 0) return;
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
  }
  // Runs the tool and returns its exit status, its output in *out.
  int run(const std::string& args, std::string* out) {
    // Both streams go into one file, as the tool prints successes to stdout but failures and its
    // usage to stderr.
    std::string cmd = std::string(ISAMREPAIR) + " " + args + " > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    out->clear();
    if (FILE* f = std::fopen("out.txt", "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, f)) *out += buf;
      std::fclose(f);
    }
    // -1 stands for a tool that did not exit normally, which no expected status matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir_;
};

// Ends with CLISAM so that the tool, a separate process, finds the pair closed.
void makePair(const char* name, int records) {
  ASSERT_EQ(StartStatisticsEngine(), 0);
  StatisticsPair p(name);
  ASSERT_EQ(CREIFIL(&p.def), 0);
  for (int id = 1; id <= records; ++id) {
    // The id is stored low byte first: 700 becomes 188, 2. One byte alone would repeat after 256
    // records.
    uint8_t r[20] = {5, 0, (uint8_t)id, (uint8_t)(id >> 8), (uint8_t)id, 0};
    ASSERT_EQ(ADDREC(0, r), 0);
  }
  ASSERT_EQ(CLISAM(), 0);
}

// Overwrites a single byte in place; "r+b" keeps the rest of the file, where "wb" would empty it.
void setFlag(const char* file) {
  FILE* f = std::fopen(file, "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 56, SEEK_SET);
  std::fputc(255, f);
  std::fclose(f);
}

TEST_F(Repair, RebuildsAPairLeftOpen) {
  makePair("lg", 700);
  setFlag("lg.dat");
  // With the index cut short, the 700 keys checked below have to come from the data file.
  ASSERT_EQ(truncate("lg.idx", 1024), 0);
  std::string out;
  ASSERT_EQ(run("lg", &out), 0) << out;
  EXPECT_NE(out.find("lg: rebuilt, 700 records kept"), std::string::npos) << out;
  ASSERT_EQ(StartStatisticsEngine(), 0);
  StatisticsPair p("lg");
  ASSERT_EQ(OPNIFIL(&p.def), 0);
  EXPECT_EQ(DATENT(0), 700);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, 700u);
}

TEST_F(Repair, ReportsWhatItCannotRebuild) {
  makePair("good", 10);
  std::string out;
  // One failed pair is enough for status 1, yet the good pair named before it is still rebuilt.
  EXPECT_EQ(run("good missing", &out), 1);
  EXPECT_NE(out.find("good: rebuilt, 10 records kept"), std::string::npos) << out;
  EXPECT_NE(out.find("missing: not rebuilt (error 12)"), std::string::npos) << out;
  FILE* f = std::fopen("junk.dat", "wb");
  std::fputs("this is not a data file of the engine at all, not at all ... ... ... ... ... ... ... ... ... ... ... ... ...", f);
  std::fclose(f);
  EXPECT_EQ(run("junk", &out), 1);
  EXPECT_NE(out.find("junk: not rebuilt (error 13): the data file is not a statistics data file"), std::string::npos)
      << out;
  EXPECT_EQ(run("", &out), 2);
  EXPECT_NE(out.find("usage"), std::string::npos) << out;
}

}  // namespace
