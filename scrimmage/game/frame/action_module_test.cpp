// The module's shell in the test's process: the command line, the seeds,
// the fatal boxes' texts, the window procedure's own messages and the
// marking of the human sides in game.in.
#include "action_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game_flow.h"
#include "vosk/host/host.h"
#include "league/handoff_layout.h"
#include "screen_state.h"
#include "scrimmage/sim/box_check.h"
#include "tests/temp_dir.h"
#include "vm/vm.h"

namespace {

// The last row shows that the first /C decides: the x after it gives 0, although the /C7 ending
// the line would give 210 by itself.
TEST(ActionCommandLine, PlayLogAndContactRadius) {
  struct Case {
    const char* line;
    bool log;
    int radius;
  } cases[] = {
      {"", false, -1},           {"/C5", false, 150},  {"/C0", false, 0},        {"/C -l", true, 0},
      {"-x /C9", false, 270},    {"/C", false, 0},     {"/C55", false, 0},       {"/Ca", false, 0},
      {"/C5 ", false, 0},        {"/L", true, -1},     {"-L /C3", true, 90},     {"/S5", false, -1},
      {"/Cx -l /C7", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ActionCommandLine o = ParseActionCmdLine(c.line);
    EXPECT_EQ(o.playLog, c.log);
    EXPECT_EQ(o.contactRadius, c.radius);
  }
  EXPECT_EQ(ParseActionCmdLine(nullptr).contactRadius, -1);
}

TEST(ActionSeeds, TheClockSeedsThePresentationAndAGivenSeedTheSimulation) {
  // The three whole turns of 64 drop out of the clock: 1209 & 63 and 1017 & 63 are both 57.
  GameSeeds s = SeedsFor(0, 1000 + 64 * 3 + 17);
  EXPECT_EQ(s.presentation, (1000 + 17) & 63);
  EXPECT_EQ(s.simulation, s.presentation) << "without a seed the clock's";
  // A given seed leaves the presentation on the clock (12345 & 63 = 57); only the simulation and
  // the stored seed take the 5.
  s = SeedsFor(5, 12345);
  EXPECT_EQ(s.simulation, 5);
  EXPECT_EQ(s.presentation, 12345 & 63);
  EXPECT_EQ(s.stored, 5);
  // 73 & 63 is 9. With the clock at 0 the 9 can only come from the given seed.
  s = SeedsFor(64 + 9, 0);
  EXPECT_EQ(s.simulation, 9) << "the low six bits of a draw count";
}

TEST(ActionFatal, TheBoxesNameTheSourceAndGiveTheAdvice) {
  const std::string text = AssertBoxText("frame/files.cpp", 42, nullptr);
  // rfind from position 0 can match only at the start, so this tests a prefix. A null extra leaves
  // one space between the parentheses.
  EXPECT_EQ(text.rfind("frame/files.cpp:42 ( )\n\nRidgeback '98 has unexpectedly quit.", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  EXPECT_NE(AssertBoxText("a", 1, "game.out").find("a:1 (game.out)\n\n"), std::string::npos);
  // A long name is cut at 79 characters, as its buffer holds.
  const std::string longName(200, 'n');
  EXPECT_EQ(AssertBoxText(longName.c_str(), 7, "x").rfind(std::string(79, 'n') + ":7 (x)", 0), 0u);
  EXPECT_EQ(SystemErrorTitle("no display"), "System Error: no display");
  EXPECT_EQ(SystemErrorText("no display").rfind("*** System Error: no display *** \n\nRidgeback", 0), 0u);
}

TEST(ActionWindow, TheModulesOwnMessages) {
  // The -1 makes sure that the 6 read below was set by the message's wParam and not left by an
  // earlier test.
  NextModule = -1;
  EXPECT_EQ(ActionWndProc(nullptr, WM_QX_MODULE_EXIT, 6, 0), 0);
  EXPECT_EQ(NextModule, 6);
  NextModule = -1;
  // Alt alone never reaches the default procedure.
  EXPECT_EQ(ActionWndProc(nullptr, WM_SYSKEYDOWN, 18, 0), 0);
  EXPECT_EQ(ActionWndProc(nullptr, WM_SYSKEYUP, 18, 0), 0);
  EXPECT_EQ(ActionWndProc(nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
  // A close asks as Escape does.
  while (vm_getkey()) {
  }
  // With the queue emptied, the next key read is this Escape. Its code is recorded here, so the
  // close is compared with what vm_getkey really returns.
  vm_setkey(27, 0);
  const short escape = vm_getkey();
  ASSERT_NE(escape, 0);
  ActionWndProc(nullptr, WM_CLOSE, 0, 0);
  EXPECT_EQ(vm_getkey(), escape);
}

// Binary mode keeps the byte count exact on Windows, where text mode would shorten CR LF pairs. A
// file that does not open gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ActionGameIn, TheHumanSidesAreMarkedInPlace) {
  ridgeback::test::TempDir temp;
  const std::string path = temp.file("game.in");
  ASSERT_TRUE(sim::WriteOneGameIn(path.c_str(), {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  const std::string before = Bytes(path);
  // Team 0 on the keyboard, team 1 the computer: the block's second side.
  const uint8_t controllers[2] = {3, 0};
  ASSERT_TRUE(MarkHumanSidesInGameIn(path.c_str(), controllers));
  const std::string after = Bytes(path);
  ASSERT_EQ(after.size(), before.size());
  handoff::GdiBlock gdi;
  // The block is read from 8 bytes into the file, so both the pointer and the size move by 8.
  ASSERT_TRUE(handoff::ReadGdi((const uint8_t*)after.data() + 8, after.size() - 8, &gdi, nullptr));
  EXPECT_EQ(gdi.side[0].passValid, 0);
  EXPECT_EQ(gdi.side[1].passValid, 1);
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  // One differing byte in a file of equal length shows that the marking rewrites a flag and leaves
  // the rest alone.
  EXPECT_EQ(changed, 1);
  // The remote player is no person here.
  const uint8_t remote[2] = {6, 5};
  // The file still holds 0 and 1 from the first call, so this call has to turn both flags: marking
  // sets a flag as well as clearing it.
  ASSERT_TRUE(MarkHumanSidesInGameIn(path.c_str(), remote));
  // The temporary string lives until the end of this full expression, so its data stays valid
  // while ReadGdi runs.
  ASSERT_TRUE(handoff::ReadGdi((const uint8_t*)Bytes(path).data() + 8, after.size() - 8, &gdi, nullptr));
  EXPECT_EQ(gdi.side[0].passValid, 1);
  EXPECT_EQ(gdi.side[1].passValid, 0);
  // A cut file is left as it is.
  const std::string cut = after.substr(0, after.size() / 2);
  // The unnamed stream is destroyed at the semicolon, which flushes and closes the file before the
  // next call opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
  EXPECT_FALSE(MarkHumanSidesInGameIn(path.c_str(), controllers));
  EXPECT_EQ(Bytes(path), cut);
}

}  // namespace
