/*
 * Builds string tables in memory to check the reader's offsets and bounds, then drives FatalError
 * through its ways out. FatalError does not return, so those tests run it in a child process and
 * match its exit code and standard error. The hook, the start folder and the window handle are
 * globals that steer the stop; tests that set the first two in the parent reset them at their end.
 * The last test reads the real data files.
 */
#include "fatal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "testutil.h"

using leaguetest::u16;

namespace {

// A string table of several groups, laid out as the reader expects.
std::string table(const std::vector<std::vector<std::string>>& groups) {
  // The words are the end offset, a base for each group and an offset for each string. Two groups
  // of three strings give 1 + 2 + 6 = 9 words or 18 bytes, so first is 16 and the text begins at
  // byte 18.
  size_t g = groups.size();
  size_t entries = 0;
  for (auto& gr : groups) entries += gr.size();
  size_t words = 1 + g + entries;
  std::vector<int> w(words);
  size_t first = words * 2 - 2;  // offset of the first string (byte first+2)
  size_t at = first;
  size_t wi = 1 + g;
  std::string strings;
  for (size_t i = 0; i < g; ++i) {
    // In that example the bases are 2 and 5. The first one always equals g, and the reader relies
    // on this when it takes the same word as the group count.
    w[1 + i] = (int)(wi - 1);  // B(g): entries begin after this word index
    for (auto& s : groups[i]) {
      w[wi++] = (int)at;
      strings += s;
      strings += '\0';
      at += s.size() + 1;
    }
  }
  // The last string has no following entry, so the reader takes its end from here.
  w[0] = (int)at;
  std::string out;
  for (int v : w) out += u16(v);
  return out + strings;
}

class StringTable : public leaguetest::WorkDir {};

TEST_F(StringTable, ReadsEveryStringOfTwoGroups) {
  leaguetest::writeFile("t.dat", table({{"alpha", "be", "gamma"}, {"one", "two", "three!"}}));
  struct Case {
    int group, index;
    const char* want;
  } cases[] = {{0, 0, "alpha"}, {0, 1, "be"}, {0, 2, "gamma"}, {1, 0, "one"}, {1, 1, "two"}, {1, 2, "three!"}};
  for (auto& c : cases) {
    char* s = StringTableLoad("t.dat", (int16_t)c.group, (int16_t)c.index);
    ASSERT_NE(s, nullptr) << c.group << "/" << c.index;
    EXPECT_STREQ(s, c.want);
    delete[] s;
  }
}

TEST_F(StringTable, EntriesOutsideTheTableGiveNothing) {
  leaguetest::writeFile("t.dat", table({{"a", "b"}}));
  // One group with two strings has its last entry at byte 6; index 2 would be at byte 8.
  EXPECT_EQ(StringTableLoad("t.dat", 0, 2), nullptr);
  EXPECT_EQ(StringTableLoad("t.dat", 1, 0), nullptr);
  EXPECT_EQ(StringTableLoad("t.dat", -1, 0), nullptr);
  EXPECT_EQ(StringTableLoad("missing.dat", 0, 0), nullptr);
  EXPECT_EQ(StringTableFile(nullptr, 0, 0), nullptr);
  // Offsets beyond the file.
  leaguetest::writeFile("bad.dat", u16(900) + u16(1) + u16(4) + "xy");
  // The single entry is also the last, so the string would run from 4 to the end word, 900, far
  // past the 8 bytes of the file.
  EXPECT_EQ(StringTableLoad("bad.dat", 0, 0), nullptr);
  leaguetest::writeFile("short.dat", "\x01");
  // One byte is not enough for even the first word.
  EXPECT_EQ(StringTableLoad("short.dat", 0, 0), nullptr);
}

TEST(StringBreakLines, BackslashesBecomeLineFeeds) {
  char s[] = "one\\two\\";
  StringBreakLines(s);
  EXPECT_STREQ(s, "one\ntwo\n");
  // Passes if it returns: null is accepted and ignored.
  StringBreakLines(nullptr);
}

class FatalErrorDeath : public leaguetest::WorkDir {};

// Stays -1 until the hook has run, which tells a hook not called from one called with 0.
int shutdownFlag = -1;
void RecordShutdown(int flag) {
  shutdownFlag = flag;
  std::printf("shutdown %d\n", flag);
}

TEST_F(FatalErrorDeath, WithoutSourceExitsWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FatalError(nullptr, 10, 5), ::testing::ExitedWithCode(5), "");
}

TEST_F(FatalErrorDeath, ReportsSourceLineAndMessageText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ModuleShutdownHook = RecordShutdown;
  // The message file is the build's, found on the data disc; the report's
  // console lines go to standard error here so the test can read them.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        FatalError("Game", 77, 4);
      },
      ::testing::ExitedWithCode(1), "shutdown 1\nRidgeback had to stop.\nGame:77 \\(The game hand-off file");
  // Code 0 looks up no text, so the parentheses are empty, and END follows at once because no
  // detail was set.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        FatalError("Poolaloc", 101, 0);
      },
      ::testing::ExitedWithCode(1), "Poolaloc:101 \\(\\)\nEND");
  // The hook is global and would otherwise run in the stops of later tests.
  ModuleShutdownHook = nullptr;
}

// A main window, as the program has one.
HWND MakeMainWindow() {
  static WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FatalTestMain";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "FatalTestMain", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// With a main window the report also goes to a message box.
TEST_F(FatalErrorDeath, MessageBoxWhenTheWindowExists) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An abort ends the child by a signal, so a window that cannot be made fails the exit code check
  // instead of quietly testing a stop without a box.
  EXPECT_EXIT(
      {
        hwndApp = MakeMainWindow();
        if (!hwndApp) std::abort();
        FatalError("Team", 12, 14);
      },
      ::testing::ExitedWithCode(1), "message box: AssertVm: Team:12 \\(The league that this team");
  // Without a source file the box shows the code alone, and the code is also the exit status.
  EXPECT_EXIT(
      {
        hwndApp = MakeMainWindow();
        if (!hwndApp) std::abort();
        FatalError(nullptr, 12, 6);
      },
      ::testing::ExitedWithCode(6), "message box: AssertVm: exit\\(6\\)");
}

void FailingShutdown(int) { FatalError("Shutdown", 1, 0); }

// A stop raised by the shut-down itself does not shut down again.
TEST_F(FatalErrorDeath, StopDuringShutdownStillReports) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ModuleShutdownHook = FailingShutdown;
  // The report names Shutdown, not Outer: the inner stop skips the hook, prints and exits, so the
  // outer one does not get to its own report.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        FatalError("Outer", 5, 0);
      },
      ::testing::ExitedWithCode(1), "Shutdown:1 \\(\\)\nEND");
  ModuleShutdownHook = nullptr;
}

TEST_F(FatalErrorDeath, ShutdownFlagIsZeroForACodeWithoutSource) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ModuleShutdownHook = RecordShutdown;
  // The hook prints to standard output, which is not matched here, so an exit handler writes the
  // flag to standard error.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "flag=%d", shutdownFlag); });
        FatalError(nullptr, 1, 9);
      },
      ::testing::ExitedWithCode(9), "flag=0");
  ModuleShutdownHook = nullptr;
}

TEST_F(FatalErrorDeath, ReturnsToTheStartFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(::mkdir("start", 0755), 0);
  std::string start = "C:" + dir_ + "/start";
  std::snprintf(StartFolder, sizeof StartFolder, "%s", start.c_str());
  // Exit handlers run after FatalError has changed folder, so the handler sees where the program
  // ended up.
  EXPECT_EXIT(
      {
        std::atexit([] {
          char buf[4096];
          std::fprintf(stderr, "cwd=%s", ::getcwd(buf, sizeof buf) ? buf : "?");
        });
        FatalError(nullptr, 1, 3);
      },
      ::testing::ExitedWithCode(3), "cwd=.*/start");
  StartFolder[0] = 0;
}

}  // namespace

namespace {

class ShippedTables : public leaguetest::WorkDir {};

// The build's string tables, read from the data disc.
TEST_F(ShippedTables, InjuryAndMessageTexts) {
  for (int i = 0; i < 33; ++i) {
    char* s = StringTableLoad("injury.dat", 0, (int16_t)i);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_GT(std::strlen(s), 3u) << i;
    delete[] s;
  }
  // The texts are 0 to 32; a table that gains one needs this bound and the loop's changed
  // together.
  EXPECT_EQ(StringTableLoad("injury.dat", 0, 33), nullptr);
  char* first = StringTableLoad("injury.dat", 0, 0);
  EXPECT_STREQ(first, "Sprained Ankle");
  delete[] first;
  // Every code the league side stops with has a text.
  for (int code : {4, 5, 6, 7, 10, 11, 12, 14, 15, 20, 21, 23, 24, 25, 27, 31, 33, 34, 36, 38, 44, 47, 50, 51}) {
    char* s = StringTableLoad("msg.dat", 0, (int16_t)code);
    ASSERT_NE(s, nullptr) << code;
    EXPECT_GT(std::strlen(s), 20u) << code;
    delete[] s;
  }
  // Entry 0 exists but is empty, which is a string to free and not the null of a missing entry.
  char* none = StringTableLoad("msg.dat", 0, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none, "");
  delete[] none;
}

}  // namespace
