#include "award_points.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "io/awardkeys.h"
#include "player.h"

namespace {

TEST(AwardStep, Table) {
  struct Case {
    int x, threshold, step, value, expected;
  };
  const Case cases[] = {
      {180, 100, 25, 10, 30},    // (80 / 25) x 10
      {100, 100, 25, 10, 0},     // at the threshold: nothing
      {90, 100, 25, 10, 0},      // below it: nothing, never negative
      {60, 0, 25, 10, 20},       // no threshold
      {24, 0, 25, 10, 0},        // under one step
      {50, 0, 0, 10, 0},         // no step value
      {50, 0, -5, 10, 0},        // nor a negative one
      {180, 100, 25, -3, -9},    // a negative value takes points off
      {-5, -20, 5, 2, 6},        // a negative threshold: (15 / 5) x 2
      {1000, 0, 1, 100, -31072}, // 100000 wraps at 16 bits
      {30000, -30000, 1, 1, -5536},  // so does the difference
  };
  for (const Case& c : cases)
    EXPECT_EQ(AwardStep((int16_t)c.x, (int16_t)c.threshold, (int16_t)c.step, (int16_t)c.value), c.expected)
        << c.x << " " << c.threshold << " " << c.step << " " << c.value;
}

TEST(AwardStep, SectionsOfGroups) {
  EXPECT_STREQ(AwardSectionOf(kPosQB), "QuarterBacks");
  EXPECT_STREQ(AwardSectionOf(kGroupRB), "RunningBacks");
  EXPECT_STREQ(AwardSectionOf(kGroupREC), "Receivers");
  EXPECT_STREQ(AwardSectionOf(kGroupOL), "OffensiveLinesmen");
  EXPECT_STREQ(AwardSectionOf(kGroupDL), "DefensiveLinesman");
  EXPECT_STREQ(AwardSectionOf(kPosLB), "Linebackers");
  EXPECT_STREQ(AwardSectionOf(kGroupDB), "DefensiveBacks");
  EXPECT_STREQ(AwardSectionOf(kPosK), "Kickers");
  EXPECT_STREQ(AwardSectionOf(kPosP), "Punters");
  EXPECT_EQ(AwardSectionOf(-1), nullptr);
  EXPECT_EQ(AwardSectionOf(kPosHB), nullptr);  // a position, not a group
}

// The shipped file names every key of every section once, with a value, and
// no step value is 0.
TEST(AwardsIni, ShippedFileHasEveryKey) {
  std::ifstream in(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini");
  ASSERT_TRUE(in) << "Awards.ini is not in the run folder";
  std::map<std::string, std::map<std::string, std::string>> seen;
  std::string line, section;
  int entries = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    EXPECT_FALSE(seen[section].count(line.substr(0, eq))) << "twice: " << section << " " << line;
    seen[section][line.substr(0, eq)] = line.substr(eq + 1);
    ++entries;
  }
  EXPECT_EQ(entries, kAwardValueCount);
  for (const AwardSection& s : kAwardSections) {
    for (int k = 0; k < s.count; ++k) {
      std::string key(s.keys[k]);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      ASSERT_TRUE(seen[s.name].count(key)) << s.name << " " << key;
      const std::string& v = seen[s.name][key];
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      EXPECT_TRUE(end && *end == 0 && !v.empty()) << s.name << " " << key << "=" << v;
      EXPECT_GE(n, -32768);
      EXPECT_LE(n, 32767);
      if (key.size() > 9 && key.compare(key.size() - 9, 9, "StepValue") == 0) {
        EXPECT_GE(n, 1) << key;
      }
    }
  }
}

}  // namespace
