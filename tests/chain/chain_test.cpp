/*
 * Starts the program in prepared run folders and checks how it goes from module to module, from
 * the choice of the first to the way out. A plan tells the test modules what to do, one line per
 * load, and the number a module returns picks the next one. The checks then read what the modules
 * appended to chain.log, the exit status and the error text, which also reports the message boxes.
 * Tests that must act on a running program start it in the background and wait for the word
 * "waiting" in the log first.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_vosk.h"

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::VoskOptions;

namespace {

// The order here is not the chain's numbering. The plans below show 1 Concourse, 2 Chalkboard, 3
// Scrimmage, 6 Interlude, 8 Hurryup and 10 Rosterwright, while 0 ends the chain.
const std::vector<std::string> kAllModules = {"Concourse.so", "Chalkboard.so", "Scrimmage.so", "Interlude.so",
                                               "Hurryup.so",   "Tallyman.so",   "Rosterwright.so"};

// Drops blank lines, so the sizes checked below count only lines with text. A last line without
// its newline still counts, and empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (!l.empty()) out.push_back(l);
  return out;
}

// The folder keeps chain.step between runs, so a second run in the same Chain goes on with the
// next plan line instead of starting over.
struct Chain {
  RunFolder folder;
  explicit Chain(const std::string& plan, std::vector<std::string> modules = kAllModules,
                 const std::string& setup = "[Overall]\r\nScreen=Window\r\n") {
    folder.copyModules(CHAIN_MODULE_DIR, modules);
    folder.write("chain.plan", plan);
    // An empty setup writes no file at all, which is how a test gets the program's own defaults.
    if (!setup.empty()) folder.write("Setup.ini", setup);
  }
  std::vector<std::string> log() const { return lines(folder.read("chain.log")); }
};

// The log of a run of a one-line plan with the given arguments.
std::vector<std::string> runOnce(const std::string& plan, const std::vector<std::string>& args) {
  Chain c(plan);
  VoskOptions o;
  o.args = args;
  auto r = runVosk(c.folder, o);
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it can't be used in
  // a function that returns the log.
  EXPECT_EQ(r.status, 0) << r.errors;
  return c.log();
}

}  // namespace

// Walks seven loads, with Concourse three times, so that both a first load and a repeated one are
// checked for fresh globals.
TEST(ModuleChain, FollowsTheReturnedNumbersWithFreshGlobalsEachTime) {
  Chain c("Concourse 3\nScrimmage 6\nInterlude 8\nHurryup 1\nConcourse 2\nChalkboard 1\nConcourse 0\n");
  auto r = runVosk(c.folder, {});
  EXPECT_EQ(r.status, 0) << r.errors;
  auto log = c.log();
  // Must stop the test on a mismatch, since the loop below indexes expected, which has seven
  // entries, by log line.
  ASSERT_EQ(log.size(), 7u) << c.folder.read("chain.log");
  const char* expected[] = {"Concourse", "Scrimmage", "Interlude", "Hurryup", "Concourse", "Chalkboard", "Concourse"};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].rfind(expected[i], 0), 0u) << log[i];
    // The space after the 1 matters: without it, entries=10 would match too.
    EXPECT_NE(log[i].find("entries=1 "), std::string::npos) << "globals kept across loads: " << log[i];
    // A module adds this word when the plan line it reads names another module, so it catches a
    // chain that is out of step with its plan.
    EXPECT_EQ(log[i].find("UNEXPECTED"), std::string::npos) << log[i];
  }
  // The host's own module number, read while Scrimmage runs, must agree with the 3 that Concourse
  // returned.
  EXPECT_NE(log[1].find("module=3"), std::string::npos);
}

// With both switches given, -qxedit wins in either order.
TEST(ModuleChain, CommandLineChoosesTheFirstModule) {
  struct Case {
    std::vector<std::string> args;
    const char* first;
  } cases[] = {
      {{}, "Concourse"},
      {{"-up"}, "Tallyman"},
      {{"-qxedit"}, "Rosterwright"},
      {{"-up", "-qxedit"}, "Rosterwright"},
      {{"-qxedit", "-up"}, "Rosterwright"},
  };
  for (auto& k : cases) {
    // The plan names the expected module and ends at once with 0, so one log line is enough to
    // tell which module was loaded.
    auto log = runOnce(std::string(k.first) + " 0\n", k.args);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind(k.first, 0), 0u) << log[0];
  }
}

// Either - or / introduces the switch and the letter's case doesn't matter. -d7 gives 0, the same
// as no switch, and the unrelated -x doesn't keep /d1 from being found.
TEST(ModuleChain, DebugSwitchChoosesTheOutputKind) {
  struct Case {
    std::vector<std::string> args;
    const char* expect;
  } cases[] = {
      {{}, "mono=0"}, {{"-d2"}, "mono=2"}, {{"-d7"}, "mono=0"}, {{"/D3"}, "mono=3"}, {{"-x", "/d1"}, "mono=1"},
  };
  for (auto& k : cases) {
    auto log = runOnce("Concourse 0\n", k.args);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(k.expect), std::string::npos) << log[0];
  }
}

// Covers a number above the range and one below it. In the second case the chain has moved on, so
// the box must name Chalkboard, the module that returned -1, and not the first one loaded.
TEST(ModuleChain, NumberOutOfRangeShowsTheFatalBoxNamingTheLastModule) {
  struct Case {
    const char* plan;
    const char* text;
  } cases[] = {
      {"Concourse 11\n", "unable to chain executable, file not found\n --Concourse.dll (11)"},
      {"Concourse 2\nChalkboard -1\n", "unable to chain executable, file not found\n --Chalkboard.dll (-1)"},
  };
  for (auto& k : cases) {
    Chain c(k.plan);
    // Whatever the answer, the chain ends, and the program says it failed.
    VoskOptions o;
    o.script = "answer Football: Fatal Error = OK\n";
    auto r = runVosk(c.folder, o);
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(r.errors.find(std::string("message box: Football: Fatal Error: ") + k.text), std::string::npos)
        << r.errors;
  }
}

// Only Concourse is in the folder, so each 8 it returns fails to load. OK goes back to module 1,
// which reads the second plan line and fails again; Cancel then ends the chain, with status 0.
TEST(ModuleChain, MissingModuleOffersTheFrontEndOrTheEnd) {
  Chain c("Concourse 8\nConcourse 8\n", {"Concourse.so"});
  VoskOptions o;
  o.script = "answer Football: Load DLL = OK\nanswer Football: Load DLL = Cancel\n";
  auto r = runVosk(c.folder, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  auto log = c.log();
  std::string all;
  for (auto& l : log) all += l + "\n";
  ASSERT_EQ(log.size(), 2u) << all << r.errors;  // OK went back to module 1, Cancel ended
  // The box shows the name with .dll and a backslash, though the files copied into the folder end
  // in .so.
  std::string box = "message box: Football: Load DLL: " + c.folder.path() + "\\Hurryup.dll\n Error = 126";
  EXPECT_NE(r.errors.find(box), std::string::npos) << r.errors;
}

TEST(ModuleChain, ModuleWithoutEntryIsALoadError) {
  RunFolder f;
  // A shared object without QXMain: the platform's error number is shown.
  f.copyModules(CHAIN_MODULE_DIR, {"Concourse.so"});
  // Copied under the name of module 8, so the file is found and the load gets as far as looking
  // for the entry. That is what separates error 127 here from 126 for a file that isn't there.
  std::filesystem::copy_file(std::string(CHAIN_MODULE_DIR) + "/NoEntry.so", f.file("Hurryup.so"));
  f.write("chain.plan", "Concourse 8\n");
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  VoskOptions o;
  o.script = "answer Football: Load DLL = Cancel\n";
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("Hurryup.dll\n Error = 127"), std::string::npos) << r.errors;
}

// The action game runs with music off, and the flag it was entered with comes back afterwards. The
// last log line shows that this is a true restore: Concourse turned music off before the second
// visit, so it is still 0 after it and not switched on.
TEST(ModuleChain, MusicFlagIsRestoredAfterTheActionGame) {
  Chain c(
      "Concourse 3\n"
      "Scrimmage 3 setmusic=1\n"  // a change inside the action game does not survive it
      "Scrimmage 1\n"
      "Concourse 3 setmusic=0\n"  // a change in any other module does
      "Scrimmage 1\n"
      "Concourse 0\n",
      kAllModules, "[Overall]\r\nScreen=Window\r\n[Shell]\r\nMusic=On\r\n");
  auto r = runVosk(c.folder, {});
  EXPECT_EQ(r.status, 0) << r.errors;
  auto log = c.log();
  ASSERT_EQ(log.size(), 6u);
  // One entry per plan line, logged before that line's setmusic is carried out; a change therefore
  // shows at the next load at the earliest.
  const char* music[] = {"music=1", "music=0", "music=0", "music=1", "music=0", "music=0"};
  for (size_t i = 0; i < 6; ++i) EXPECT_NE(log[i].find(music[i]), std::string::npos) << i << ": " << log[i];
}

TEST(ModuleChain, SettingsDefaultWhenMissingAndPersistBetweenRuns) {
  // The first run carries out only the first plan line, since it returns 0; the second line is
  // left for the second run.
  Chain c("Concourse 0 setini=Shell/Music/Off\nConcourse 0\n", kAllModules, "");
  ASSERT_FALSE(c.folder.exists("Setup.ini"));
  auto r1 = runVosk(c.folder, {});
  EXPECT_EQ(r1.status, 0) << r1.errors;
  ASSERT_TRUE(c.folder.exists("Setup.ini"));
  // Same folder, so this run reads the Setup.ini the first one left behind.
  auto r2 = runVosk(c.folder, {});
  EXPECT_EQ(r2.status, 0) << r2.errors;
  auto log = c.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("music=1"), std::string::npos) << "default [Shell] Music is On: " << log[0];
  EXPECT_NE(log[0].find("draw=2 full=1"), std::string::npos) << "default [Overall] Screen is full screen";
  EXPECT_NE(log[1].find("music=0"), std::string::npos) << "the value written by the first run: " << log[1];
}

// Only the exact word Window gives a window. Rosterwright gets one even under Std, and the last
// case checks that the mode changes on the way into it and back again on the way out.
TEST(ModuleChain, ScreenSettingChoosesWindowOrFullScreen) {
  struct Case {
    const char* setup;
    const char* plan;
    std::vector<std::string> args;
    const char* expect;
  } cases[] = {
      {"[Overall]\r\nScreen=Window\r\n", "Concourse 0\n", {}, "draw=0 full=0"},
      {"[Overall]\r\nScreen=window\r\n", "Concourse 0\n", {}, "draw=2 full=1"},  // case matters
      {"[Overall]\r\nScreen=Std\r\n", "Concourse 0\n", {}, "draw=2 full=1"},
      {"[Overall]\r\nScreen=Std\r\n", "Rosterwright 0\n", {"-qxedit"}, "draw=0 full=0"},
      {"[Overall]\r\nScreen=Std\r\n", "Concourse 10\nRosterwright 1\nConcourse 0\n", {}, ""},
  };
  for (auto& k : cases) {
    Chain c(k.plan, kAllModules, k.setup);
    VoskOptions o;
    o.args = k.args;
    auto r = runVosk(c.folder, o);
    EXPECT_EQ(r.status, 0) << r.errors;
    auto log = c.log();
    ASSERT_FALSE(log.empty());
    // An empty expect selects the three-module check below instead of a single look at the first
    // line.
    if (*k.expect) {
      EXPECT_NE(log[0].find(k.expect), std::string::npos) << k.setup << log[0];
    } else {  // full screen, a window for module 10, full screen again
      ASSERT_EQ(log.size(), 3u);
      EXPECT_NE(log[0].find("draw=2 full=1"), std::string::npos) << log[0];
      EXPECT_NE(log[1].find("draw=0 full=0"), std::string::npos) << log[1];
      EXPECT_NE(log[2].find("draw=2 full=1"), std::string::npos) << log[2];
    }
  }
}

// Sleep has to move the tick count the module reads by the full time without the test really
// waiting: 600000 ms by the program's clock, under 30 seconds by the real one.
TEST(ModuleChain, TenMinutesOfSleepPassAtOnce) {
  Chain c("Concourse 0 sleep=600000\n");
  auto start = std::chrono::steady_clock::now();
  auto r = runVosk(c.folder, {});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 0) << r.errors;
  auto log = c.log();
  ASSERT_EQ(log.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log[0], m, std::regex("slept=(\\d+)")));
  EXPECT_GE(std::stoul(m[1]), 600000u);
  EXPECT_LT(took, std::chrono::seconds(30));
}

// The first copy sits in its message loop until the second one's message reaches it, then leaves
// normally; the second ends with 1.
TEST(ModuleChain, SecondCopyWakesTheFirstAndEnds) {
  Chain c("Concourse 0 wait2001\n");
  std::string err1 = c.folder.file("first.err"), err2 = c.folder.file("second.err");
  pid_t first = ridgeback::test::startVosk(c.folder, {}, err1);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The module installs its window procedure before it logs and flushes "waiting", so once the
  // word is there the message can't come too early. The time limit keeps a failed start from
  // hanging the test.
  while (c.folder.read("chain.log").find("waiting") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(c.folder.read("chain.log").find("waiting"), std::string::npos);

  pid_t second = ridgeback::test::startVosk(c.folder, {}, err2);
  auto r2 = ridgeback::test::waitVosk(second, err2, 30);
  auto r1 = ridgeback::test::waitVosk(first, err1, 30);
  EXPECT_EQ(r2.status, 1) << r2.errors;
  EXPECT_NE(r2.errors.find("Ridgeback is already running; its window has been brought forward.\n"),
            std::string::npos)
      << r2.errors;
  EXPECT_EQ(r1.status, 0) << r1.errors;
  auto log = c.log();
  // One module still gives two lines, because "waiting" ends the first with a newline and the
  // result starts the second.
  ASSERT_EQ(log.size(), 2u) << c.folder.read("chain.log");  // the second copy ran no module
  EXPECT_NE(log[1].find("got2001=1"), std::string::npos) << log[1];
}

// Two run folders, one runtime folder: the copy started second tells the
// first, says so, runs nothing in its own folder and ends with 1.
TEST(ModuleChain, ASecondCopyInAnotherRunFolderSharingTheRuntimeEndsWithOne) {
  Chain a("Concourse 0 wait2001\n"), b("Concourse 0\n");
  std::string errA = a.folder.file("a.err"), errB = b.folder.file("b.err");
  pid_t first = ridgeback::test::startVosk(a.folder, {}, errA);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (a.folder.read("chain.log").find("waiting") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(a.folder.read("chain.log").find("waiting"), std::string::npos);
  VoskOptions shared;
  // Points the second copy at the first one's runtime folder, so that they meet although their run
  // folders differ.
  shared.env = {"XDG_RUNTIME_DIR=" + a.folder.runtime()};
  pid_t second = ridgeback::test::startVosk(b.folder, shared, errB);
  auto rb = ridgeback::test::waitVosk(second, errB, 30);
  auto ra = ridgeback::test::waitVosk(first, errA, 30);
  EXPECT_EQ(rb.status, 1) << rb.errors;
  EXPECT_NE(rb.errors.find("Ridgeback is already running; its window has been brought forward."), std::string::npos)
      << rb.errors;
  EXPECT_EQ(ra.status, 0) << ra.errors;
  // Only the copy started second may report this; the first must not take itself for the extra
  // one.
  EXPECT_EQ(ra.errors.find("already running"), std::string::npos) << ra.errors;
  EXPECT_TRUE(b.log().empty()) << b.folder.read("chain.log");
  auto log = a.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("got2001=1"), std::string::npos) << log[1];
}

TEST(ModuleChain, CopiesInOtherRuntimeFoldersDoNotMeet) {
  // No message should come, so the wait is cut to 1500 ms; a plain wait2001 would hold the loop
  // for 30000.
  Chain a("Concourse 0 wait2001=1500\n"), b("Concourse 0\n");
  std::string err = a.folder.file("a.err");
  pid_t first = ridgeback::test::startVosk(a.folder, {}, err);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (a.folder.read("chain.log").find("waiting") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto rb = runVosk(b.folder, {});
  auto ra = ridgeback::test::waitVosk(first, err, 30);
  EXPECT_EQ(ra.status, 0) << ra.errors;
  EXPECT_EQ(rb.status, 0) << rb.errors;
  EXPECT_EQ(b.log().size(), 1u);  // the second ran its chain
  auto log = a.log();
  ASSERT_EQ(log.size(), 2u);
  // Here 0 is the wanted result: the wait ran out without a word from the other copy.
  EXPECT_NE(log[1].find("got2001=0"), std::string::npos) << log[1];
}

TEST(ModuleChain, WithoutSetupIniModulesStartFullScreenAndDrawAtOnce) {
  // Full screen makes the screen buffer again while the module is being
  // set up; what the module draws first must land in the buffer shown.
  // The action game's way out rebuilds the palette and the buffer once more.
  Chain c("Concourse 3 draw=40\nScrimmage 1 draw=50\nConcourse 0 draw=60\n", kAllModules, "");
  auto r = runVosk(c.folder, {});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("AddressSanitizer"), std::string::npos) << r.errors;
  auto log = c.log();
  ASSERT_EQ(log.size(), 3u) << r.errors;
  // Each pair is the pixel in the corner, cleared to the draw colour, and the one at 110,110
  // inside the rectangle, drawn in the colour plus one. A frame that is missing or not 640 wide
  // logs -1,-1.
  const char* shown[] = {"shown=40,41", "shown=50,51", "shown=60,61"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(log[i].find("draw=2 full=1"), std::string::npos) << log[i];
    EXPECT_NE(log[i].find(shown[i]), std::string::npos) << log[i];
  }
}

TEST(ModuleChain, ABoxThatCannotBeShownEndsTheRetry) {
  // No front end to load and no way to ask the user: the box counts as
  // Cancel, so the chain ends instead of trying module 1 for ever.
  Chain c("", {});
  VoskOptions o;
  o.script = "answer Football: Load DLL = unshown\n";
  // Should the retry never end, this limit stops the test.
  o.timeoutSeconds = 30;
  auto r = runVosk(c.folder, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box could not be shown (taken as its way out): Football: Load DLL: "),
            std::string::npos)
      << r.errors;
  size_t boxes = 0;
  // Counts the announcements of the box only. The line saying it could not be shown has other
  // words after "message box", so it is not counted twice.
  for (size_t at = r.errors.find("message box: Football: Load DLL"); at != std::string::npos;
       at = r.errors.find("message box: Football: Load DLL", at + 1))
    ++boxes;
  EXPECT_EQ(boxes, 1u) << r.errors;
}

// Each signal is tried twice: sent from outside to a module waiting in its loop, and raised by a
// module that then returns the number of another.
TEST(ModuleChain, TerminationSignalsEndTheProgramInOrder) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    // In the message loop: the module is told to leave and no other runs.
    Chain c("Concourse 2 waitexit\nChalkboard 0\n");
    std::string err = c.folder.file("run.err");
    pid_t pid = ridgeback::test::startVosk(c.folder, {}, err);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (c.folder.read("chain.log").find("waiting") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(c.folder.read("chain.log").find("waiting"), std::string::npos);
    ::kill(pid, sig);
    auto r = ridgeback::test::waitVosk(pid, err, 30);
    EXPECT_EQ(r.status, 0) << r.errors;
    auto log = c.log();
    // Both lines come from Concourse, split at "waiting"; a third would mean that Chalkboard was
    // loaded after the signal.
    ASSERT_EQ(log.size(), 2u) << c.folder.read("chain.log");
    EXPECT_NE(log[1].find("left=1"), std::string::npos) << log[1];

    // Between modules: the chain goes no further.
    Chain d("Concourse 1 raise=" + std::to_string(sig) + "\nConcourse 0\n");
    auto r2 = runVosk(d.folder, {});
    EXPECT_EQ(r2.status, 0) << r2.errors;
    // The module finishes its line and returns 1 after the signal, yet the second plan line must
    // stay unread.
    EXPECT_EQ(d.log().size(), 1u) << d.folder.read("chain.log");
  }
}

namespace {

// linkchat polls four times and stops, so the fifth call, the one that looks, falls to the chain
// after Concourse has returned.
TEST(ModuleChain, ALinksCallbacksLeaveWithTheirModule) {
  // The front end leaves a chat line waiting and its alert installed; the
  // chain's poll before the next module takes the line and runs nothing of
  // the module that is gone.
  Chain c("Concourse 8 linkchat\nHurryup 0 linklines\n");
  c.folder.copyModules(LINK_MODULE_DIR, {"Tether.so"});
  VoskOptions o;
  auto r = runVosk(c.folder, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  auto log = c.log();
  std::string all;
  for (auto& l : log) all += l + "\n";
  ASSERT_EQ(log.size(), 2u) << all << r.errors;
  // lines=0 proves that the chat line was still waiting when the module left; otherwise the
  // chain's poll would have nothing to take.
  EXPECT_NE(log[0].find("link=1 lines=0"), std::string::npos) << log[0];
  // Hurryup finds the line already stored, so the poll between the modules did take it.
  EXPECT_NE(log[1].find("lines=1 line=Bob: hello"), std::string::npos) << log[1];
  // The alert would append a line of its own to chain.log, whichever of the three callbacks it was
  // called through.
  for (auto& l : log) EXPECT_EQ(l.find("alert ran"), std::string::npos) << l;
}

}  // namespace
