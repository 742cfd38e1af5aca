/*
 * Builds small calendar files byte by byte and checks what Calender makes of them: repeated years,
 * clamped weeks, a missing row, and the exits on unusable files. Load ends the process on a bad
 * file, so those cases run as death tests in a child process. The last test writes no file and
 * walks through the real calendar week by week instead.
 */
#include "calender.h"

#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

using leaguetest::block;
using leaguetest::u16;

namespace {

class CalenderFile : public leaguetest::WorkDir {};

// Years 1997-2000, B = 1, E = 2 (W = 3). Rows hold {year's last digit,
// column} so every lookup shows which row and column it used.
std::string fourYears() {
  // The seven header bytes are the two years, B = 1, E = 2 and four rows; the year table after
  // them gives each year a row of its own.
  std::string spc = u16(1997) + u16(2000) + std::string{1, 2, 4} + std::string{1, 2, 3, 4};
  std::string f = block("SPC:", spc);
  for (int r = 0; r < 4; ++r) {
    std::string row;
    // Month 7 + r and day 10 + c: week 1 of 1999 is row 2, column 1 + 1, and so reads 9 and 12.
    for (int c = 0; c < 3; ++c) row += std::string{(char)(7 + r), (char)(10 + c)};
    f += block("SWC:", row);
  }
  return f;
}

// Week 0 reads column 1 because B is 1. Week -5 gives column -4, clamped to 0 (day 10); week 40
// gives 41, clamped to 2 (day 12).
TEST_F(CalenderFile, YearsRepeatAndWeeksClamp) {
  leaguetest::writeFile("calender.dat", fourYears());
  Calender c;
  c.Load();
  struct Case {
    int year, week, month, day;
  } cases[] = {
      {1997, 0, 7, 11},  {1998, 0, 8, 11},  {2000, 1, 10, 12}, {2001, 0, 7, 11},  // 2001 is 1997
      {2003, 0, 9, 11},                                                             // 2003 is 1999
      {1995, 0, 7, 11},                                                             // before: the first year
      {2004, 0, 10, 11},  {1997, -1, 7, 10}, {1997, -5, 7, 10}, {1997, 1, 7, 12},
      {1997, 2, 7, 12},  {1997, 40, 7, 12},
  };
  for (auto& k : cases) {
    EXPECT_EQ(c.GetDate(0, (int16_t)k.year, (int16_t)k.week), k.month) << k.year << " week " << k.week;
    EXPECT_EQ(c.GetDate(1, (int16_t)k.year, (int16_t)k.week), k.day) << k.year << " week " << k.week;
  }
  EXPECT_EQ(c.GetDate(2, 1997, 0), 0);
  unsigned char md[2];
  c.GetMonthDay(md, 1999, 1);
  EXPECT_EQ(md[0], 9);
  EXPECT_EQ(md[1], 12);
}

TEST_F(CalenderFile, MissingRowStaysZero) {
  // The header promises two rows but one SWC block follows, so 2001 points at a row that Load
  // leaves zeroed.
  std::string spc = u16(2000) + u16(2001) + std::string{0, 2, 2} + std::string{1, 2};
  std::string row = std::string{9, 1, 9, 8};
  leaguetest::writeFile("calender.dat", block("SPC:", spc) + block("SWC:", row));
  Calender c;
  c.Load();
  EXPECT_EQ(c.GetDate(0, 2000, 1), 9);
  EXPECT_EQ(c.GetDate(0, 2001, 1), 0);
}

TEST_F(CalenderFile, DamagedFilesAreRefused) {
  // The threadsafe style runs the test again in a new process for each death check, so the child
  // writes the files again on its way to its own case.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Year table cut short: 2000-2009 needs 7 + 10 bytes and the block has 9. Short row: a width of
  // 2 needs 4 bytes and the block has 2.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"row number past the rows", block("SPC:", u16(2000) + u16(2000) + std::string{0, 1, 1} + std::string{2}) +
                                       block("SWC:", std::string{9, 1})},
      {"row number zero", block("SPC:", u16(2000) + u16(2000) + std::string{0, 1, 1} + std::string{0})},
      {"year table cut short", block("SPC:", u16(2000) + u16(2009) + std::string{0, 1, 1} + std::string{1, 1})},
      {"last year before first", block("SPC:", u16(2000) + u16(1990) + std::string{0, 1, 1})},
      {"no rows", block("SPC:", u16(2000) + u16(2000) + std::string{0, 1, 0} + std::string{1})},
      {"short row", block("SPC:", u16(2000) + u16(2000) + std::string{0, 2, 1} + std::string{1}) +
                        block("SWC:", std::string{9, 1})},
  };
  for (auto& k : cases) {
    leaguetest::writeFile("calender.dat", k.file);
    // The pattern is matched against standard error, so dup2 sends standard output there as well.
    EXPECT_EXIT(
        {
          ::dup2(2, 1);
          Calender c;
          c.Load();
        },
        ::testing::ExitedWithCode(1), "Calender:[0-9]+ \\(The calendar")
        << k.what;
  }
}

TEST_F(CalenderFile, MissingFileOrBlockEndsTheModule) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The data disc holds the real calendar, so hide it.
  GlueApp.SetCD(-1);
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        Calender c;
        c.Load();
      },
      ::testing::ExitedWithCode(1), "Calender:[0-9]+ \\(");
  // Now the file opens but holds no SPC block; Load passes message 0 for that, and the pattern
  // expects empty brackets.
  leaguetest::writeFile("calender.dat", block("XXX:", "abc"));
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        Calender c;
        c.Load();
      },
      ::testing::ExitedWithCode(1), "Calender:[0-9]+ \\(\\)");
}

// The shipped calendar: week 0 is the Sunday after Labor Day; the weeks run
// on across the end of the year.
TEST_F(CalenderFile, ShippedCalendarWeeks) {
  Calender c;
  c.Load();
  EXPECT_EQ(c.FirstYear(), 1990);
  EXPECT_EQ(c.LastYear(), 2099);
  struct Case {
    int year, week, month, day;
  } cases[] = {
      {1998, 0, 9, 13},  {1998, -4, 8, 16}, {1998, 16, 1, 3},  {1998, 15, 12, 27},
      {2025, 0, 9, 7},   {2025, 16, 12, 28}, {2025, 17, 1, 4},  {2026, 0, 9, 13},
      {2099, 0, 9, 13},  {2100, 0, 9, 9},  // 2100 repeats 1990
  };
  for (auto& k : cases) {
    EXPECT_EQ(c.GetDate(0, (int16_t)k.year, (int16_t)k.week), k.month) << k.year << " week " << k.week;
    EXPECT_EQ(c.GetDate(1, (int16_t)k.year, (int16_t)k.week), k.day) << k.year << " week " << k.week;
  }
  // Every week of every year is a real date, seven days after the last.
  for (int y = 1990; y <= 2099; ++y) {
    // Week -4 is the first one checked, so it has no earlier week to be measured from.
    for (int w = -4; w < 24; ++w) {
      int m = c.GetDate(0, (int16_t)y, (int16_t)w), d = c.GetDate(1, (int16_t)y, (int16_t)w);
      ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31) << y << " " << w;
      if (w > -4) {
        int pm = c.GetDate(0, (int16_t)y, (int16_t)(w - 1)), pd = c.GetDate(1, (int16_t)y, (int16_t)(w - 1));
        if (pm == m) {
          ASSERT_EQ(d - pd, 7) << y << " " << w;
        } else {
          // Across a month's end the check is looser: the next month (12 % 12 + 1 = 1 takes
          // December to January) and a day within its first seven.
          ASSERT_TRUE(m == pm % 12 + 1 && d <= 7) << y << " " << w;
        }
      }
    }
  }
}

}  // namespace
