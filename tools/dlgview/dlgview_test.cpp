// dlgview, headless, shows every shipped template: each opens, a frame of
// it is kept for a reviewer, and Escape closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace {

TEST(Dlgview, ShowsEveryTemplate) {
  ridgeback::test::TempDir dir;
  std::vector<std::string> names, pages;
  for (auto& e : std::filesystem::directory_iterator(RIDGEBACK_SOURCE_DIR "/data/dialogs")) {
    if (e.path().extension() != ".json") continue;
    std::string stem = e.path().stem().string();
    if (stem.rfind("menu-", 0) == 0) continue;  // a menu, not a template
    // "0114-choice" is template 114; "MP_GAME" is its own name.
    names.push_back(std::isdigit((unsigned char)stem[0]) ? std::to_string(std::atoi(stem.c_str())) : stem);
    // A wizard's page shows in a wizard: "dialog: sheet" and the page.
    std::ifstream in(e.path());
    std::stringstream all;
    all << in.rdbuf();
    if (all.str().find("\"WS_CHILD\"") != std::string::npos) pages.push_back(names.back());
  }
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 12u);
  std::string script, args;
  int t = 200;
  std::string artefacts = RIDGEBACK_TEST_BIN_DIR "/../dialog_artefacts";
  std::filesystem::create_directories(artefacts);
  for (const std::string& n : names) {
    script += std::to_string(t) + " await " + n + "\n+300 shot " + artefacts + "/" + n + ".png\n+100 key ESCAPE\n";
    t += 1000;
    args += " " + n;
  }
  std::ofstream(dir.path + "/script") << script;
  std::string out = dir.path + "/out", err = dir.path + "/err";
  std::string cmd = "RIDGEBACK_BACKEND=headless RIDGEBACK_SCRIPT=" + dir.path + "/script ASAN_OPTIONS=detect_leaks=0 " +
                    RIDGEBACK_RUN_DIR "/dlgview" + args + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  std::ifstream o(out), e(err);
  std::stringstream so, se;
  so << o.rdbuf();
  se << e.rdbuf();
  EXPECT_EQ(status, 0) << se.str();
  for (const std::string& n : names) {
    bool page = std::find(pages.begin(), pages.end(), n) != pages.end();
    EXPECT_NE(so.str().find("template " + n + " ended " + (page ? "0" : "2")), std::string::npos)
        << n << "\n" << so.str() << se.str();
    EXPECT_NE(se.str().find("dialog: " + n + " "), std::string::npos) << n;
    EXPECT_TRUE(std::filesystem::exists(artefacts + "/" + n + ".png")) << n;
  }
  EXPECT_EQ(se.str().find("headless: script"), std::string::npos) << se.str();
}

}  // namespace
