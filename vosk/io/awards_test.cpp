/*
 * Checks AwardValue against small Awards.ini files written into a work folder. Each test writes
 * its file, or none, then calls InitValues on a fresh object and reads back by position and by
 * name. The two ways differ inside: InitValues fills the values in table order, while names go
 * through a hash lookup, so the tests also hold both to the same order.
 */
#include "awards.h"

#include <cstring>
#include <string>

#include "awardkeys.h"
#include "vosk/host/host.h"
#include "testdirs.h"

using iotest::writeFile;

namespace {

class Awards : public iotest::WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    // InitValues adds the file name directly to szRunDir, so the separator has to be part of it.
    std::snprintf(szRunDir, sizeof szRunDir, "%s\\", dir_.c_str());
  }
};

// Without a file InitValues returns before it touches the values, so the zeros of the constructor
// remain.
TEST_F(Awards, MissingFileLeavesEverythingZero) {
  AwardValue a;
  EXPECT_EQ(a.Initialized(), 0);
  EXPECT_EQ(a.InitValues(), 0);
  EXPECT_EQ(a.Initialized(), 0);
  for (int i = 0; i < AwardValue::kValues; ++i) ASSERT_EQ(a.GetValue(i), 0) << i;
  EXPECT_EQ(a.Get("QuarterBacks", "PassingYardsStepValue"), 0);
}

TEST_F(Awards, KeysMissingFromTheFileAreOne) {
  writeFile("Awards.ini", "[QuarterBacks]\r\nPlaysGame=4\r\n");
  AwardValue a;
  EXPECT_EQ(a.InitValues(), 1);
  EXPECT_EQ(a.Get("QuarterBacks", "PlaysGame"), 4);
  EXPECT_EQ(a.Get("RunningBacks", "PlaysGame"), 1);
  EXPECT_EQ(a.Get("everybody", "winningTeam"), 1);
  for (int i = 0; i < AwardValue::kValues; ++i) {
    // The one key in the file is left out; the others must hold the default of 1 that InitValues
    // passes to the reader.
    if (i == AwardValue::IndexOf("QuarterBacks", "PlaysGame")) continue;
    ASSERT_EQ(a.GetValue(i), 1) << i;
  }
}

TEST_F(Awards, EveryKeyPresent) {
  // Every key with its own value: its position among the values plus 2,
  // except the step and threshold keys below.
  std::string ini;
  int index = 0;
  for (const AwardSection& s : kAwardSections) {
    ini += "[" + std::string(s.name) + "]\r\n";
    for (int k = 0; k < s.count; ++k, ++index) {
      std::string key = s.keys[k];
      // Starting at 2 keeps these values apart from the default 1 and from 0: position 0 gets 2,
      // position 197 gets 199. A key read into its neighbour's place would show.
      int value = index + 2;
      if (key == "PassingYardsStepValue" || key == "PassingYardsThreshhold") value = 0;
      ini += key + "=" + std::to_string(value) + "\r\n";
    }
  }
  writeFile("Awards.ini", ini);
  AwardValue a;
  ASSERT_EQ(a.InitValues(), 1);
  index = 0;
  int steps = 0;
  for (const AwardSection& s : kAwardSections) {
    for (int k = 0; k < s.count; ++k, ++index) {
      std::string key = s.keys[k];
      if (key.size() > 9 && key.compare(key.size() - 9, 9, "StepValue") == 0) ++steps;
      if (key == "PassingYardsStepValue") {
        EXPECT_EQ(a.GetValue(index), 1);  // a step of 0 is raised to 1
      } else if (key == "PassingYardsThreshhold") {
        EXPECT_EQ(a.GetValue(index), 0);  // a threshold of 0 stays
      } else {
        EXPECT_EQ(a.GetValue(index), index + 2) << s.name << " " << key;
      }
      // Holds only while no section repeats a key and no section name comes twice, since the
      // lookup keeps the first place of a name.
      EXPECT_EQ(AwardValue::IndexOf(s.name, s.keys[k]), index);
    }
  }
  EXPECT_EQ(index, 198);
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(a.Get("Kickers", "PointAfterPercentage "), a.GetValue(AwardValue::IndexOf("Kickers", "PointAfterPercentage ")));
  EXPECT_NE(a.Get("Kickers", "PointAfterPercentageThresshold"), 1);
  // Keys that occur in several sections are separate values.
  EXPECT_NE(a.Get("Coaches", "RookieOfYear"), a.Get("AwardBonuses", "RookieOfYear"));
  // Sections and keys are named without regard to case, as in the file.
  EXPECT_EQ(AwardValue::IndexOf("KICKERS", "pointafterpercentage "), AwardValue::IndexOf("Kickers", "PointAfterPercentage "));
  EXPECT_EQ(AwardValue::IndexOf("Kickers", "NoSuchKey"), -1);
  EXPECT_EQ(AwardValue::IndexOf("Kickers", ""), -1);
  EXPECT_EQ(AwardValue::IndexOf("NoSuchSection", "PlaysGame"), -1);
  // IndexOf gives -1 here, which GetValue answers with 0.
  EXPECT_EQ(a.Get("NoSuchSection", "PlaysGame"), 0);
}

TEST_F(Awards, OddKeysAreReadAsWritten) {
  writeFile("Awards.ini",
            "[Kickers]\r\nPointAfterPercentage =7\r\nPointAfterPercentageThresshold=9\r\n"
            "PointAfterPercentageStepValue=0\r\n[QuarterBacks]\r\nPassingYardsThreshhold=-3\r\n");
  AwardValue a;
  ASSERT_EQ(a.InitValues(), 1);
  // The space belongs to the name in the key table. InitValues trims it only for reading the file,
  // so callers of Get must still write it.
  EXPECT_EQ(a.Get("Kickers", "PointAfterPercentage "), 7);
  EXPECT_EQ(a.Get("Kickers", "PointAfterPercentageThresshold"), 9);
  EXPECT_EQ(a.Get("Kickers", "PointAfterPercentageStepValue"), 1);
  // Values are signed, and only step values of 0 are adjusted, so a negative threshold comes
  // through as written.
  EXPECT_EQ(a.Get("QuarterBacks", "PassingYardsThreshhold"), -3);
}

}  // namespace
