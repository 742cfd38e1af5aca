// The league data tool on the shipped sources and damaged copies of them:
// a woman's name among the players' first names, or weather a city could
// never have, is refused with the source line named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/temp_dir.h"

namespace {

class LeagueDataTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/leaguedata_tool_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src' '" + dir + "/out'").c_str()), 0);
    ASSERT_EQ(std::system(("cp '" RIDGEBACK_SOURCE_DIR "/data/league/'*.txt '" + dir + "/src/'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  // Replaces the first occurrence of was in a source file.
  void Edit(const std::string& file, const std::string& was, const std::string& now) {
    std::string path = dir + "/src/" + file;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find(was);
    ASSERT_NE(at, std::string::npos) << was;
    text.replace(at, was.size(), now);
    std::ofstream(path) << text;
  }
  std::string Run(int* status) {
    return ridgeback::test::runCommand(std::string("'") + LEAGUEDATA_TOOL + "' '" + dir + "/src' '" + dir + "/out'", status);
  }
  std::string dir;
};

TEST_F(LeagueDataTool, TheShippedSourcesBuild) {
  int status = 0;
  std::string out = Run(&status);
  EXPECT_EQ(status, 0) << out;
}

TEST_F(LeagueDataTool, FirstNamesAreMensNamesByHowCommonTheyWere) {
  int status = 0;
  std::string out = Run(&status);
  ASSERT_EQ(status, 0) << out;
  std::ifstream in(dir + "/out/namef.dat", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, int> count;
  size_t names = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\0', at);
    ASSERT_NE(end, std::string::npos);
    ++count[bytes.substr(at, end - at)];
    ++names;
    at = end + 1;
  }
  EXPECT_EQ(count["Michael"], 48);
  EXPECT_EQ(count["Zack"], 1);
  EXPECT_EQ(count.count("Jennifer"), 0u);
  EXPECT_GT(count.size(), 300u);
  // The copies of a common name are spread over the file.
  size_t first = bytes.find("Michael"), last = bytes.rfind("Michael");
  EXPECT_LT(first, bytes.size() / 20);
  EXPECT_GT(last, bytes.size() - bytes.size() / 20);

  Edit("first_names.txt", "\nMichael 48\n", "\nJennifer 48\n");
  out = Run(&status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("first_names.txt:9: 'Jennifer' is a woman's name"), std::string::npos) << out;
}

TEST_F(LeagueDataTool, ImpossibleWeatherIsRefused) {
  struct Case {
    const char* was;
    const char* now;
    const char* message;
  } cases[] = {
      // Humidity 80 would be drawn up to 105 % at the turn of the year.
      {"Seattle|9|EDCCC|w|75|", "Seattle|9|EDCCC|w|80|", "Seattle: humidity 80 would be drawn up to 105 %"},
      // Letter C gives 5 % of the September games below 30 F.
      {"Green Bay|13|EDBAA|", "Green Bay|13|CDBAA|", "Green Bay draws 5 % of its Sep games in band 0 (5-30 F)"},
      // A deep-winter November.
      {"Green Bay|13|EDBAA|", "Green Bay|13|EDAAA|", "Green Bay draws 50 % of its Nov games in band 0"},
  };
  for (const Case& c : cases) {
    SetUp();
    Edit("cities.txt", c.was, c.now);
    int status = 0;
    std::string out = Run(&status);
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("cities.txt:"), std::string::npos) << out;
  }
}

}  // namespace
