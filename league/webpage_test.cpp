#include "webpage.h"

#include "headless.h"
#include "program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testutil.h"
#include "tests/desktop_sandbox.h"

namespace {

using Args = std::vector<std::string>;

TEST(WebCommand, CutAtThePlaceholderAndPathAsOneArgument) {
  struct Case {
    const char* command;
    Args want;
  } cases[] = {
      {"browser \"%1\" -new -x", {"browser", "/tmp/my page.htm"}},
      {"browser %1 -new", {"browser", "/tmp/my page.htm"}},
      {"browser -x", {"browser", "-x", "/tmp/my page.htm"}},
      {"\"/opt/my browser/run\" --flag \"%1\"", {"/opt/my browser/run", "--flag", "/tmp/my page.htm"}},
  };
  for (auto& c : cases) EXPECT_EQ(WebCommandArguments(c.command, "/tmp/my page.htm"), c.want) << c.command;
}

// A stand-in for the desktop's programs: records its arguments.
class WebPage : public leaguetest::WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    // The shell runs the desktop's programs here, as outside a headless run.
    desktop_.Enter(dir_);
  }
  void TearDown() override {
    desktop_.Leave();
    WorkDir::TearDown();
  }
  // A program that records its arguments, says what it is told to and
  // ends with the given status.
  void program(const std::string& name, int status = 0, const std::string& says = "") {
    desktop_.Program(name, status, says);
  }
  std::string argsOf(const std::string& name) { return desktop_.ArgsOf(name); }
  ridgeback::test::DesktopSandbox desktop_;
};

TEST_F(WebPage, OpensThroughTheDesktopOpener) {
  program("xdg-open");
  program("xdg-mime", 0, "browser.desktop");
  EXPECT_EQ(HaveWebBrowser("page.htm"), 1);
  EXPECT_EQ(argsOf("xdg-mime"), "query|default|text/html|");
  EXPECT_EQ(OpenWebPage("/tmp/a page; rm -rf x.htm", 1), 1);
  EXPECT_EQ(argsOf("xdg-open"), "/tmp/a page; rm -rf x.htm|");
}

TEST_F(WebPage, FallsBackToTheRegisteredCommand) {
  program("mybrowser");
  ::mkdir("config", 0755);
  ::mkdir("share", 0755);
  ::mkdir("share/applications", 0755);
  leaguetest::writeFile("config/mimeapps.list", "[Default Applications]\ntext/html=my.desktop;other.desktop\n");
  leaguetest::writeFile("share/applications/my.desktop",
                        "[Desktop Entry]\nName=My\nExec=mybrowser --new %U --extra\n");
  char buffer[260];
  ASSERT_EQ(RegDefaultValue(RegRoot::ClassesRoot, ".htm", buffer), 0);
  EXPECT_STREQ(buffer, "my.desktop");
  ASSERT_EQ(RegDefaultValue(RegRoot::ClassesRoot, "my.desktop\\shell\\open\\command", buffer), 0);
  EXPECT_STREQ(buffer, "mybrowser --new \"%1\" --extra");
  EXPECT_NE(RegDefaultValue(RegRoot::ClassesRoot, "none.desktop\\shell\\open\\command", buffer), 0);
  EXPECT_NE(RegDefaultValue(RegRoot::CurrentUser, ".htm", buffer), 0);

  EXPECT_EQ(HaveWebBrowser("page.htm"), 1);
  EXPECT_EQ(OpenWebPage("/tmp/x y.htm", 1), 1);
  EXPECT_EQ(argsOf("mybrowser"), "--new|/tmp/x y.htm|");
}

TEST_F(WebPage, NothingToOpenWith) {
  EXPECT_EQ(HaveWebBrowser("page.htm"), 0);
  EXPECT_EQ(OpenWebPage("/tmp/x.htm", 1), 0);
}

// The opener being there is not a browser: the desktop must have a
// program for web pages, and an opener that finds none has failed.
TEST_F(WebPage, AnOpenerWithoutABrowserIsNone) {
  program("xdg-open", 3);
  program("xdg-mime", 0, "");
  EXPECT_EQ(HaveWebBrowser("page.htm"), 0);
  EXPECT_EQ(OpenWebPage("/tmp/x.htm", 1), 0);
  EXPECT_EQ(argsOf("xdg-open"), "/tmp/x.htm|");
  // With a registered command the page still opens, through it.
  program("mybrowser");
  ::mkdir("config", 0755);
  ::mkdir("share", 0755);
  ::mkdir("share/applications", 0755);
  leaguetest::writeFile("config/mimeapps.list", "[Default Applications]\ntext/html=my.desktop\n");
  leaguetest::writeFile("share/applications/my.desktop", "[Desktop Entry]\nExec=mybrowser %f\n");
  EXPECT_EQ(HaveWebBrowser("page.htm"), 1);
  EXPECT_EQ(OpenWebPage("/tmp/y.htm", 1), 1);
  EXPECT_EQ(argsOf("mybrowser"), "/tmp/y.htm|");
  // A query that fails is no answer.
  program("xdg-mime", 1, "browser.desktop");
  std::string out;
  EXPECT_EQ(platform::RunForOutput({"xdg-mime", "query"}, &out), 1);
  EXPECT_EQ(out, "browser.desktop\n");
  EXPECT_EQ(platform::RunForOutput({"no-such-program"}, &out), 127);
}

}  // namespace
