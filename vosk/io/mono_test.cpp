/*
 * Drives each output kind and compares the exact bytes that reach standard error or standard
 * output. Each test selects a kind with init, captures a stream, writes and then reads the capture
 * back. The selected kind is static, so a test must choose its own and not count on what an
 * earlier one left.
 */
#include "mono.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits captured output at newlines and drops them, so a record can be compared without its line
// end.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

TEST(Mono, KindsTheSwitchSelects) {
  MONO m(0, 0, 80, 25, 0);
  struct Case {
    int kind;
    int active;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {9, 0}, {-1, 0}};
  // One object can run through all cases because init resets first; a kind outside 1 to 3 leaves
  // output off.
  for (const Case& c : cases) {
    EXPECT_EQ(m.init(c.kind, 0), c.active) << c.kind;
    EXPECT_EQ(m.IsInited(), c.active) << c.kind;
    EXPECT_EQ((int)MONO::type, c.active ? c.kind : 0) << c.kind;
  }
  // The last case left the kind off, so one must be selected again for reinit to have something to
  // repeat.
  m.init(3, 0);
  EXPECT_EQ(m.reinit(), 1);
  EXPECT_EQ(MONO::type, MONO::MONO_DEBUGGER);
  m.reset();
  EXPECT_EQ(MONO::type, MONO::MONO_OFF);
}

TEST(Mono, DisplayLinesWrapAfterRow25) {
  MONO m(0, 0, 80, 25, 0);
  m.init(MONO::MONO_DEVICE, 0);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 28; ++i) m.printf("line %d", i);
  std::vector<std::string> out = lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(out.size(), 28u);
  for (int i = 0; i < 28; ++i) {
    int row = i <= 25 ? i : i - 26;
    char want[64];
    std::snprintf(want, sizeof want, "mono %2d, 0| line %d", row, i);
    EXPECT_EQ(out[i], want);
  }
  m.reset();
}

TEST(Mono, DisplayRecordsAndClear) {
  MONO m(0, 0, 80, 25, 0);
  m.init(MONO::MONO_DEVICE, 0);
  ::testing::internal::CaptureStderr();
  // The call gives column 5 and then row 3, but the record prints the row first.
  m.printf(5, 3, "%s=%d", "x", 4);
  m.puts(7, 2, "at 2,7");
  m.PutString(1, 0, std::string(100, 'a').c_str());
  // The positioned writes above did not move the line cursor, so this still lands on row 0.
  m.printf("first");
  // Without the clear, the next line would land on row 1.
  m.clear(32);
  m.printf("home again");
  std::vector<std::string> out = lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], "mono  3, 5| x=4");
  EXPECT_EQ(out[1], "mono  2, 7| at 2,7");
  EXPECT_EQ(out[2], "mono  1, 0| " + std::string(80, 'a'));  // at most 80 characters
  EXPECT_EQ(out[3], "mono  0, 0| first");
  EXPECT_EQ(out[4], "mono clear");
  EXPECT_EQ(out[5], "mono  0, 0| home again");
  m.reset();
}

TEST(Mono, DebuggerAndConsole) {
  MONO m;
  m.init(MONO::MONO_DEBUGGER, 0);
  ::testing::internal::CaptureStderr();
  m.printf(1, 1, "no newline %d|", 1);
  m.printf("line %s", "two");
  m.PutString(0, 0, "100%");
  m.clear(32);
  // The text's own newline and the six from clear make seven at the end.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no newline 1|line two\n100%\n\n\n\n\n\n\n");
  m.init(MONO::MONO_CONSOLE, 0);
  ::testing::internal::CaptureStdout();
  m.printf("to the %s", "terminal");
  // The positioned form adds no newline, unlike the line form above.
  m.printf(0, 0, "!");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to the terminal\n!");
  m.reset();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  m.printf("off");
  m.PutString(0, 0, "off");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Mono, InitClearsWhenAsked) {
  MONO m;
  ::testing::internal::CaptureStderr();
  m.init(MONO::MONO_DEVICE, 1);
  // The second init resets the first, and each clears in its own way: a device record, then six
  // bare newlines.
  m.init(MONO::MONO_DEBUGGER, 1);
  m.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "mono clear\n\n\n\n\n\n\n");
}

}  // namespace
