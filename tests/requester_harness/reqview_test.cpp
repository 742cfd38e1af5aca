// reqview as a process on the headless backend: the compiled sample screen
// answers scripted clicks and keys with the gadget numbers and states.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string run(const std::string& script) {
  std::string path = std::string(RIDGEBACK_TEST_BIN_DIR) + "/reqview_test.script";
  std::ofstream(path) << script;
  std::string cmd = std::string("cd ") + RIDGEBACK_RUN_DIR +
                    " && ASAN_OPTIONS=detect_leaks=0 RIDGEBACK_BACKEND=headless RIDGEBACK_SCRIPT=" + path +
                    " ./reqview req_new2.req 2990 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TEST(ReqView, GadgetsAnswerTheMouseAndKeys) {
  std::string out = run(
      "500 click 300 173\n"   // Hard
      "+100 click 250 93\n"     // the name field
      "+100 type Lee\n"
      "+100 key RETURN\n"
      "+100 click 329 251\n"    // the slider's right arrow
      "+100 click 49 211\n"     // the check box
      "+100 click 380 435\n"    // Continue
      "+100 key ESCAPE\n"
      "+500 close\n");
  EXPECT_NE(out.find("gadget 22 on"), std::string::npos) << out;
  EXPECT_NE(out.find("field 10 \"Lee\""), std::string::npos) << out;
  EXPECT_NE(out.find("gadget 30 position 1"), std::string::npos) << out;
  EXPECT_NE(out.find("gadget 25 on"), std::string::npos) << out;
  EXPECT_NE(out.find("gadget 2\n"), std::string::npos) << out;
}

}  // namespace
