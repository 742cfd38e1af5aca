// The shell's look-up and open of documents on a desktop of the test's
// own: an XDG tree and stand-in programs on a PATH of their own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "headless.h"
#include "tests/desktop_sandbox.h"
#include "tests/temp_dir.h"
#include "win.h"

namespace {

using ridgeback::test::readFile;
using ridgeback::test::writeFile;

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path;
    desktop_.Enter(dir_);
  }
  void TearDown() override { desktop_.Leave(); }
  // A stand-in that writes its arguments to NAME.args and ends with status.
  void program(const std::string& name, int status = 0) { desktop_.Program(name, status); }
  std::string argsOf(const std::string& name) { return desktop_.ArgsOf(name); }
  // A desktop whose web-page program is a desktop entry with this Exec.
  void browser(const std::string& exec) {
    std::filesystem::create_directories(dir_ + "/config");
    std::filesystem::create_directories(dir_ + "/share/applications");
    writeFile(dir_ + "/config/mimeapps.list", "[Added Associations]\ntext/html=other.desktop\n\n"
                                              "[Default Applications]\ntext/html=web.desktop;other.desktop\n");
    writeFile(dir_ + "/share/applications/web.desktop", "[Desktop Entry]\nName=Web\nExec=" + exec + "\n");
  }
  ridgeback::test::TempDir tmp_;
  std::string dir_;
  ridgeback::test::DesktopSandbox desktop_;
};

TEST_F(Shell, TheWebPageProgramComesFromTheDesktopsDefaults) {
  char program[260] = "x";
  // No list, no entry: nothing to open web pages with.
  EXPECT_EQ(FindExecutableA((dir_ + "/test.htm").c_str(), nullptr, program), SE_ERR_NOASSOC);
  EXPECT_STREQ(program, "");
  // A list naming an entry that is not there is no program either.
  std::filesystem::create_directories(dir_ + "/config");
  writeFile(dir_ + "/config/mimeapps.list", "[Default Applications]\ntext/html=gone.desktop\n");
  EXPECT_LE(FindExecutableA("test.htm", dir_.c_str(), program), 32);

  browser("/opt/web/bin/webview --new-window %U");
  EXPECT_GT(FindExecutableA((dir_ + "/test.htm").c_str(), nullptr, program), 32);
  EXPECT_STREQ(program, "/opt/web/bin/webview");
  EXPECT_GT(FindExecutableA("page.HTML", dir_.c_str(), program), 32) << "the type by its extension, any case";
  // Another type has no program here.
  EXPECT_EQ(FindExecutableA((dir_ + "/notes.txt").c_str(), nullptr, program), SE_ERR_NOASSOC);
}

TEST_F(Shell, OpenRunsTheOpenerWithThePathAsOneArgument) {
  program("xdg-open");
  std::string page = dir_ + "/my page; echo x.htm";
  writeFile(page, "<html></html>");
  EXPECT_GT(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  EXPECT_EQ(argsOf("xdg-open"), page + "|");
  // Only "open" is known.
  EXPECT_EQ(ShellExecuteA(nullptr, "print", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
}

TEST_F(Shell, WithoutTheOpenerTheDefaultApplicationOpensIt) {
  program("webview");
  browser("webview --new-window %f --private");
  std::string page = dir_ + "/test.htm";
  writeFile(page, "<html></html>");
  EXPECT_GT(ShellExecuteA(nullptr, "open", "test.htm", nullptr, dir_.c_str(), SW_SHOWNORMAL), 32);
  EXPECT_EQ(argsOf("webview"), "--new-window|" + page + "|");
}

TEST_F(Shell, AnOpenerThatFailsIsAFailure) {
  program("xdg-open", 4);
  std::string page = dir_ + "/test.htm";
  writeFile(page, "");
  EXPECT_LE(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  // Nothing at all to open it with.
  ::unlink((dir_ + "/bin/xdg-open").c_str());
  EXPECT_EQ(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
}

TEST_F(Shell, HeadlessItOnlyTellsAndFinds) {
  platform::headless::useRealShell(false);
  program("xdg-open");
  char program[260] = "";
  testing::internal::CaptureStderr();
  EXPECT_GT(FindExecutableA((dir_ + "/test.htm").c_str(), nullptr, program), 32);
  EXPECT_GT(ShellExecuteA(nullptr, "open", (dir_ + "/test.htm").c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("shell: find " + dir_ + "/test.htm\n"), std::string::npos) << told;
  EXPECT_NE(told.find("shell: open " + dir_ + "/test.htm\n"), std::string::npos) << told;
  ::usleep(200000);
  EXPECT_FALSE(ridgeback::test::pathExists(dir_ + "/xdg-open.args")) << "nothing was started";
}

// Help opens the help book the build wrote beside the help file's name, at
// the contents or at a context's topic.
TEST_F(Shell, HelpOpensTheBookAtItsTopicInTheBrowser) {
  program("xdg-open");
  std::string real = std::filesystem::canonical(dir_).string();
  writeFile(dir_ + "/Ridgeback98.htm", "<html></html>");
  EXPECT_TRUE(WinHelpA(nullptr, (dir_ + "/Ridgeback98.hlp").c_str(), HELP_INDEX, 0));
  EXPECT_EQ(argsOf("xdg-open"), "file://" + real + "/Ridgeback98.htm#contents|");

  // A name relative to the current folder, with the other separator, and
  // bytes a URL must escape.
  std::filesystem::create_directories(dir_ + "/my #1 folder/OffFrm");
  writeFile(dir_ + "/my #1 folder/Football.htm", "<html></html>");
  char was[4096];
  ASSERT_TRUE(::getcwd(was, sizeof was));
  ASSERT_EQ(::chdir((dir_ + "/my #1 folder/OffFrm").c_str()), 0);
  BOOL opened = WinHelpA(nullptr, "..\\Football.hlp", HELP_CONTEXT, 81);
  ASSERT_EQ(::chdir(was), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(argsOf("xdg-open"), "file://" + real + "/my%20%231%20folder/Football.htm#81|");
}

TEST_F(Shell, HelpWithoutItsBookOpensNothing) {
  program("xdg-open");
  EXPECT_FALSE(WinHelpA(nullptr, (dir_ + "/Missing.hlp").c_str(), HELP_CONTEXT, 55));
  EXPECT_TRUE(WinHelpA(nullptr, (dir_ + "/Missing.hlp").c_str(), HELP_QUIT, 0)) << "closing help always works";
  EXPECT_FALSE(WinHelpA(nullptr, "", HELP_INDEX, 0));
  ::usleep(200000);
  EXPECT_FALSE(ridgeback::test::pathExists(dir_ + "/xdg-open.args")) << "nothing was started";
}

TEST_F(Shell, HeadlessHelpTellsThePageAndTopic) {
  platform::headless::useRealShell(false);
  program("xdg-open");
  writeFile(dir_ + "/Football.htm", "<html></html>");
  std::string real = std::filesystem::canonical(dir_).string();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(WinHelpA(nullptr, (dir_ + "/Football.hlp").c_str(), HELP_CONTEXT, 246));
  EXPECT_TRUE(WinHelpA(nullptr, (dir_ + "/Football.hlp").c_str(), HELP_CONTENTS, 0));
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("help: open " + real + "/Football.htm#246\n"), std::string::npos) << told;
  EXPECT_NE(told.find("help: open " + real + "/Football.htm#contents\n"), std::string::npos) << told;
  ::usleep(200000);
  EXPECT_FALSE(ridgeback::test::pathExists(dir_ + "/xdg-open.args")) << "nothing was started";
}

}  // namespace
