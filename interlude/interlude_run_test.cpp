// The statistics module in the real program: the chain's test modules
// stand in for the front end (which finds the hand-off files written here
// and hands over to module 6) and for the action game and the statistics
// update (which log what they find).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "handoff_fixture.h"
#include "tests/run_vosk.h"

namespace {

using interludetest::GameIn;
using interludetest::GameOut;
using interludetest::MakeGdi;
using interludetest::MakeGdo;
using interludetest::QueuedGame;
using interludetest::SideSpec;
using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

// One run of the program in a folder of its own. The constructor lays out leagues, modules, plan
// and settings; files() must come before start(), because the program reads the hand-off files
// while it runs, and log() has something to tell only after start() has returned.
struct ChainRun {
  RunFolder folder;
  VoskResult result;
  explicit ChainRun(const std::string& plan) {
    folder.copyShippedLeagues();
    folder.copyModules(CHAIN_MODULE_DIR, {"Concourse.so", "Scrimmage.so", "Tallyman.so"});
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Interlude.so"});
    folder.write("chain.plan", plan);
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  }
  void files(const std::vector<uint8_t>& in, const std::vector<uint8_t>& out) {
    interludetest::WriteFile(folder.file("game.in"), in);
    interludetest::WriteFile(folder.file("game.out"), out);
  }
  void start(const std::string& script, int idleSeconds = 120) {
    VoskOptions o;
    o.script = script;
    o.env.push_back("RIDGEBACK_FRAME_DIR=" + folder.path());
    o.env.push_back("RIDGEBACK_IDLE_LIMIT=" + std::to_string(idleSeconds));
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    o.timeoutSeconds = 180;
    result = runVosk(folder, o);
  }
  std::string log() const { return folder.read("chain.log"); }
};

// Teams 5 and 9 outside a league. Device 4 is the computer; the tests pass 1 and 2 for people.
QueuedGame exhibition(int homeDevice, int roadDevice) {
  SideSpec h, r;
  h.team = 5;
  r.team = 9;
  h.device = homeDevice;
  r.device = roadDevice;
  return {MakeGdi(h, r), false, 0};
}

TEST(InterludeRun, TwoComputersLeaveHalfTimeAfterTwentySeconds) {
  ChainRun run("Concourse 6\nScrimmage 0 files\n");
  run.files(GameIn({exhibition(4, 4)}), GameOut(MakeGdo(0, 2, {7, 3}, {0, 10})));
  // The second picture is due 2000 ms after the first, 21 seconds after the screen came up. The
  // deadline of 20000 ms falls between them, so the first picture must exist and the second must
  // not.
  run.start(Script().await(631).shot("at19.png", 19000).shot("at21.png", 2000).text());
  EXPECT_EQ(run.result.status, 0) << run.result.errors;
  EXPECT_NE(run.log().find("Scrimmage step=1"), std::string::npos) << run.log();
  // Leaving half time removes game.out and the one-game database and writes game.in2 for the
  // second half.
  EXPECT_NE(run.log().find("game.out=0 game.in2=1 game.dat=0 game.idx=0"), std::string::npos) << run.log();
  EXPECT_TRUE(run.folder.exists("at19.png"));
  EXPECT_FALSE(run.folder.exists("at21.png"));
}

TEST(InterludeRun, TwoPeopleWaitForTheirPress) {
  ChainRun run("Concourse 6\nScrimmage 0 files\n");
  run.files(GameIn({exhibition(1, 2)}), GameOut(MakeGdo(0, 2, {7, 3}, {0, 10})));
  // Sixty seconds is three times the auto-advance, so a deadline armed by mistake would have left
  // the screen before the picture. The press is on gadget 4, the leave button.
  run.start(Script().await(631).shot("at60.png", 60000).press(631, 4, 100).text());
  EXPECT_EQ(run.result.status, 0) << run.result.errors;
  EXPECT_TRUE(run.folder.exists("at60.png"));
  EXPECT_NE(run.log().find("Scrimmage step=1"), std::string::npos) << run.log();
}

TEST(InterludeRun, EscapeLeavesAsTheLeaveButtonDoes) {
  ChainRun run("Concourse 6\nScrimmage 0 files\n");
  run.files(GameIn({exhibition(1, 2)}), GameOut(MakeGdo(0, 2, {7, 3}, {0, 10})));
  // The idle step sees scan code 1 and presses the leave button of the screen on show, so the same
  // files must be left as after a press.
  run.start(Script().await(631).key("ESCAPE", 500).text());
  EXPECT_EQ(run.result.status, 0) << run.result.errors;
  EXPECT_NE(run.log().find("game.out=0 game.in2=1 game.dat=0"), std::string::npos) << run.log();
}

TEST(InterludeRun, LastQueuedGameGoesOnToTheUpdate) {
  ChainRun run("Concourse 6\nTallyman 0 files\n");
  QueuedGame g = exhibition(1, 2);
  // Both devices are people's, so only game mode 3, in which nobody watches, arms the deadline.
  // The script presses nothing: the final screen has to go by itself.
  g.gdi.gameSim = 3;
  run.files(GameIn({g}), GameOut(MakeGdo(0, 4, {7, 3, 0, 0}, {0, 10, 0, 3})));
  run.start(Script().await(635).text());
  EXPECT_EQ(run.result.status, 0) << run.result.errors;
  EXPECT_NE(run.log().find("Tallyman step=1"), std::string::npos) << run.log();
  // A finished game has no second half, hence no game.in2.
  EXPECT_NE(run.log().find("game.in2=0 game.dat=0"), std::string::npos) << run.log();
}

TEST(InterludeRun, DamagedHandoffFilesEndWithAClearError) {
  struct Case {
    const char* file;
    int cut;  // bytes cut off the end
  } cases[] = {{"game.in", 10}, {"game.out", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ChainRun run("Concourse 6\nScrimmage 0 files\n");
    std::vector<uint8_t> in = GameIn({exhibition(1, 2)});
    std::vector<uint8_t> out = GameOut(MakeGdo(0, 2, {7, 3}, {0, 10}));
    // Only the file named by the case is shortened; the other is written whole, so the message can
    // come from the damaged one alone. The cut falls at the end, in the stadium block of game.in
    // or the result block of game.out.
    std::vector<uint8_t>& damaged = std::string(c.file) == "game.in" ? in : out;
    damaged.resize(damaged.size() - c.cut);
    run.files(in, out);
    run.start("", 30);
    EXPECT_NE(run.result.errors.find(std::string("message box: Game statistics: ") + c.file + " cannot be read"),
              std::string::npos)
        << run.result.errors;
    // The module ends with the error instead of handing over, so the action game's module never
    // logs a line.
    EXPECT_EQ(run.log().find("Scrimmage"), std::string::npos) << run.log();
    // Nothing the reader refused is lost.
    EXPECT_EQ(interludetest::ReadFile(run.folder.file(c.file)), damaged);
  }
}

}  // namespace
