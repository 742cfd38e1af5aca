// The award records' types and keys are part of the league files: leagues
// saved before must read the same, so each name is held to its number.
#include "award_records.h"

#include <gtest/gtest.h>

namespace {

TEST(AwardRecords, TypesAreTheFilesOnes) {
  EXPECT_EQ(kStatGameStars, 15);
  EXPECT_EQ(kStatAllPro, 47);
  EXPECT_EQ(kStatHonours, 79);
}

// The expected numbers are written out apart from the key builders, so a changed formula fails
// here even when writers and readers still agree with each other.
TEST(AwardRecords, KeysAsTheFilesHoldThem) {
  struct Case {
    const char* what;
    int key, want;
  };
  // An all-pro key puts place, conference and position + 1 in hex digits: 2, 1 and 10 give 0x200 |
  // 0x10 | 0xB = 0x21B. Honour keys keep year % 100, so 2100 becomes 0, and conference 1's offence
  // is 91 + 2 = 93.
  const Case cases[] = {
      {"the first game's star", GameStarKey(0), 1},
      {"the week's star", kWeekStarKey, 99},
      {"consensus quarterback, conference 0", AllProKey(0, 0, 0), 0x001},
      {"first-team tackle, conference 0", AllProKey(1, 0, 7), 0x108},
      {"second-team linebacker, conference 1", AllProKey(2, 1, 10), 0x21B},
      {"the last place of the last position", AllProKey(4, 1, 14), 0x41F},
      {"coach of the year", kCoachOfYearKey, 4096},
      {"most valuable player of 2027", HonourKey(2027, kHonourMostValuable), 27 << 8 | 90},
      {"conference 1's offence of 2100", HonourKey(2100, HonourOfConference(kHonourOffence, 1)), 0 << 8 | 93},
      {"conference 1's defence of 1999", HonourKey(1999, HonourOfConference(kHonourDefence, 1)), 99 << 8 | 94},
      {"rookie of 2024", HonourKey(2024, kHonourRookie), 24 << 8 | 99},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.want) << c.what;
}

// Position + 1 is at most 15, so it stays in the low four bits and the conference reads back
// intact. The largest key here, 0x41F = 1055, stays below 4096.
TEST(AwardRecords, NoAllProKeyMeetsTheCoachOfTheYear) {
  for (int place = 0; place < 5; ++place)
    for (int conference = 0; conference < 2; ++conference)
      for (int position = 0; position < 15; ++position) {
        const int key = AllProKey(place, conference, position);
        EXPECT_NE(key, kCoachOfYearKey);
        EXPECT_EQ(AllProConference(key), conference) << key;
      }
  EXPECT_EQ(HonourCodeOf(HonourKey(2031, kHonourRookie)), kHonourRookie);
}

}  // namespace
