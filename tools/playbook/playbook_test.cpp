// The playbook tool on small source folders: a play filed under the wrong
// category, or a source fault, fails the build with the place named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct ToolRun {
  int status;
  std::string output;
};

class PlaybookToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/playbook_tool_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src' '" + dir + "/out'").c_str()), 0);
    // The real sources give the formations, snippets and special plays.
    ASSERT_EQ(std::system(("cp -r '" RIDGEBACK_SOURCE_DIR "/data/plays/.' '" + dir + "/src/'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  void AddSource(const std::string& text) {
    std::ofstream(dir + "/src/extra.play") << text;
  }
  ToolRun RunTool() {
    std::string cmd = std::string("'") + PLAYBOOK_TOOL + "' '" + dir + "/src' '" + dir + "/out' 2>&1";
    ToolRun r{0, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) r.output += buf;
    r.status = p ? ::pclose(p) : -1;
    return r;
  }
  std::string dir;
};

TEST_F(PlaybookToolTest, TheShippedSourcesBuild) {
  ToolRun r = RunTool();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stock plays and formations"), std::string::npos);
  std::ifstream map(dir + "/out/STOCK98.MAP");
  EXPECT_TRUE(map.good());
}

TEST_F(PlaybookToolTest, AMisfiledPlayFailsTheBuild) {
  // A dive up the middle filed as a run to the left.
  AddSource(
      "play BADDIVE runleft IFORM\n"
      "  include DRIVE\n  include STALK\n  Y: block left\n"
      "  QB: move @0,-1; handoff 0.5,-4.5 HB\n  FB: lead @1,5.5\n"
      "  HB: move 0.5,-5; run inside; move @0.5,5; move @0,10\nend\n");
  ToolRun r = RunTool();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("extra.play:1: BADDIVE: filed under category 5 but its logic classifies as 6"), std::string::npos)
      << r.output;
}

TEST_F(PlaybookToolTest, SourceFaultsNameTheirPlace) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"play NOLOGIC runmid IFORM\n  include DRIVE\nend\n", "player X has no logic after the snap"},
      {"play BADCMD runmid IFORM\n  X: jump\nend\n", "extra.play:2: unknown command 'jump'"},
      {"play IISO runmid IFORM\n  QB: run\nend\n", "stock name IISO used twice"},
      {"play TOOLONGNAME runmid IFORM\nend\n", "a stock name has 1 to 8 characters"},
      {"play OFFSIDE runmid IFORM\n  X: move 40,0\nend\n", "point off the field"},
  };
  for (const Case& c : cases) {
    AddSource(c.source);
    ToolRun r = RunTool();
    EXPECT_NE(r.status, 0) << c.source;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
