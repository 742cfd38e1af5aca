// The default training split's file: its items, its column order and what
// a short or missing file gives.
#include <gtest/gtest.h>

#include <string>

#include "roster.h"
#include "testutil.h"

namespace {

// 64 numbers: number n is 100 + n (cut to a signed byte when read).
std::string numbers(int count, int first = 0) {
  std::string s;
  for (int n = first; n < first + count; ++n) s += std::to_string(n) + (n % 8 == 7 ? "\n" : " ");
  return s;
}

TEST(TrainingSplit, TheFileListsTheScreenColumnsEachForRowsZeroToSeven) {
  TrainingSplit s = ParseTrainingSplit("*\n" + numbers(64));
  ASSERT_TRUE(s.Complete());
  // Number n is screen column n / 8 of row n % 8; screen column c is stored
  // byte 0, 1, 4, 7, 6, 3, 5, 2.
  const int column[8] = {0, 1, 4, 7, 6, 3, 5, 2};
  for (int n = 0; n < 64; ++n) EXPECT_EQ(s.rows[n % 8][column[n / 8]], n) << n;
  // The first line of eight is the first drill of every row.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(s.rows[r][0], r);
  EXPECT_EQ(s.RowSum(0), 0 + 8 + 16 + 24 + 32 + 40 + 48 + 56);
}

TEST(TrainingSplit, ItemsBeforeTheData) {
  struct Case {
    const char* what;
    std::string text;
    int count;
    int8_t first;
  } cases[] = {
      {"comments and blank lines before the marker", "# one\n\n   # two # three\n*\n" + numbers(64), 64, 0},
      {"the marker is any character and is dropped", "x" + numbers(64, 1), 64, 1},
      {"a marker glued to the first number", "=" + numbers(64, 5), 64, 5},
      {"a comment ends at its line", "#" + std::string(100, 'a') + "\n*" + numbers(64), 64, 0},
      // After 255 characters of a comment the rest of the line is read.
      {"a long comment's tail opens the data", "#" + std::string(255, 'a') + "b" + numbers(64, 3), 64, 3},
      {"a 65th number and anything after it are not read", "*" + numbers(65) + " junk", 64, 0},
      {"numbers cut to signed bytes", "* 300 -3 " + numbers(62, 2), 64, 44},
      {"a short file", "*" + numbers(12), 12, 0},
      {"a file of comments only", "# nothing\n", 0, 0},
      {"an empty file", "", 0, 0},
      {"a word stops the numbers", "* 1 2 three 4", 2, 1},
  };
  for (const Case& c : cases) {
    TrainingSplit s = ParseTrainingSplit(c.text);
    EXPECT_TRUE(s.found) << c.what;
    EXPECT_EQ(s.count, c.count) << c.what;
    if (c.count) {
      EXPECT_EQ(s.rows[0][0], c.first) << c.what;
    }
    EXPECT_EQ(s.Complete(), c.count == 64) << c.what;
  }
  TrainingSplit cut = ParseTrainingSplit("* 300 -3");
  EXPECT_EQ(cut.rows[0][0], 44);
  EXPECT_EQ(cut.rows[1][0], -3);
}

TEST(TrainingSplit, WhatIsWrongNamesTheFile) {
  EXPECT_EQ(TrainingSplit{}.Fault("training.dat"), "training.dat not found");
  EXPECT_EQ(ParseTrainingSplit(std::string("*").append(numbers(12))).Fault("training.dat"), "training.dat holds 12 of its 64 numbers");
  EXPECT_EQ(ParseTrainingSplit(std::string("*").append(numbers(64))).Fault("training.dat"), "");
}

class TrainingFile : public leaguetest::WorkDir {};

TEST_F(TrainingFile, ReadFromTheFolderOrNotFound) {
  const std::string path = dir_ + "/training.dat";
  EXPECT_FALSE(ReadTrainingSplit(path.c_str()).found);
  ridgeback::test::writeFile(path, "# split\n*\n" + numbers(64));
  TrainingSplit s = ReadTrainingSplit(path.c_str());
  EXPECT_TRUE(s.Complete());
  EXPECT_EQ(s.rows[7][2], 63);
}

}  // namespace
