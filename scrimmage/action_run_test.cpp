// The action game in the real program (the headless backend) between the
// test-only front end and statistics module of tests/chain and the
// statistics update: unattended games from game.in to game.out, the queue,
// damaged game.in, and the same game as the driver plays it alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "shipped_folder.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

// The "GDO:" payloads of a game.out, in order.
std::vector<std::vector<uint8_t>> GdoPayloads(const std::string& bytes) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t length = ((uint32_t)(uint8_t)bytes[at + 4] | (uint32_t)(uint8_t)bytes[at + 5] << 8 |
                             (uint32_t)(uint8_t)bytes[at + 6] << 16 | (uint32_t)(uint8_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    if (at + 8 + length > bytes.size()) break;
    if (bytes.compare(at, 4, "GDO:") == 0)
      out.emplace_back(bytes.begin() + (long)at + 8, bytes.begin() + (long)(at + 8 + length));
    at += 8 + (size_t)length;
  }
  return out;
}

struct Game {
  sim::GameInSide home, road;
  int qtr = 0;
};

// One game's game.in as the driver's tests write it.
std::string OneGameIn(const Game& g) {
  ridgeback::test::TempDir temp;
  const std::string path = temp.file("one.in");
  EXPECT_TRUE(sim::WriteOneGameIn(path.c_str(), g.home, g.road, g.qtr, nullptr));
  return ridgeback::test::readFile(path);
}

class ActionRun : public shipped::ShippedFolder {
 protected:
  // A folder with the shipped leagues, the test front end and statistics
  // module, the real action game and the statistics update; queue.in is
  // the front end's game.in.
  void Prepare(RunFolder& f, const std::string& queue) {
    f.copyShippedLeagues();
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && shipped::IsShippedFile(n) && !f.exists(n)) fs::copy_file(e.path(), f.file(n));
    }
    fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", f.file("STOCK"), fs::copy_options::recursive);
    f.copyModules(GAME_MODULE_DIR, {"Concourse.so", "Interlude.so"});
    f.copyModules(RIDGEBACK_RUN_DIR, {"Scrimmage.so", "Tallyman.so"});
    f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    f.write("queue.in", queue);
  }
  VoskResult Run(const RunFolder& f, const std::vector<std::string>& args = {"/S5"}, const std::string& script = "") {
    VoskOptions o;
    o.args = args;
    o.script = script;
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    o.timeoutSeconds = 600;
    return runVosk(f, o);
  }
  // The driver alone over its headless services, from the same game.in
  // and seed: its payload.
  std::vector<uint8_t> DriverPayload(const Game& game, uint16_t seed) {
    EXPECT_TRUE(sim::WriteOneGameIn("game.in", game.home, game.road, game.qtr, nullptr));
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    sim::CheckedGame c = sim::PlayCheckedGame(g, frame, seed);
    EXPECT_TRUE(c.played) << c.error;
    return c.payload;
  }
};

const Game kFirst{{"ROSTA97", 3}, {"ROSTA97", 7}, 0};
const Game kSecond{{"ROSTA97", 1}, {"ROSTA97", 2}, 0};
const Game kThird{{"_DEFAULT", 5}, {"_DEFAULT", 9}, 0};

TEST_F(ActionRun, ASeededGameGivesTheDriversPayload) {
  const std::vector<uint8_t> alone = DriverPayload(kFirst, 5);
  ASSERT_FALSE(alone.empty());
  RunFolder f;
  Prepare(f, OneGameIn(kFirst));
  // The pre-game screen stands for five seconds before the game.
  VoskResult r = Run(f, {"/S5"}, "2000 shot pregame.png\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 exit=0"), std::string::npos) << log << r.errors;
  const std::vector<std::vector<uint8_t>> blocks = GdoPayloads(f.read("round1.out"));
  ASSERT_EQ(blocks.size(), 1u) << log;
  EXPECT_EQ(blocks[0], alone) << "the module's game differs from the driver's";
  EXPECT_FALSE(f.exists("game.sav"));
  EXPECT_TRUE(f.exists("pregame.png"));
  if (const char* keep = std::getenv("RIDGEBACK_ACTION_ARTEFACTS")) {
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(f.file("pregame.png"), std::string(keep) + "/pregame.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The module shows the game on requester 600 while it plays, and the
// display changes nothing of the game.
TEST_F(ActionRun, TheDisplayShowsTheGameItDoesNotChange) {
  const std::vector<uint8_t> alone = DriverPayload(kFirst, 5);
  ASSERT_FALSE(alone.empty());
  RunFolder f;
  Prepare(f, OneGameIn(kFirst));
  ridgeback::test::Script script;
  script.await(600, 60000).shot(f.file("display.png"), 3000);
  VoskOptions o;
  o.args = {"/S5"};
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  o.timeoutSeconds = 600;
  o.script = script.text();
  VoskResult r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << "requester 600 never showed: " << r.errors;
  EXPECT_TRUE(f.exists("display.png"));
  const std::vector<std::vector<uint8_t>> blocks = GdoPayloads(f.read("round1.out"));
  ASSERT_EQ(blocks.size(), 1u) << f.read("rounds.log");
  EXPECT_EQ(blocks[0], alone);
}

TEST_F(ActionRun, AQueueOfThreeGamesGoesRoundToTheUpdate) {
  const std::string last = OneGameIn(kThird);
  RunFolder f;
  Prepare(f, OneGameIn(kFirst) + OneGameIn(kSecond) + last);
  VoskResult r = Run(f);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string log = f.read("rounds.log");
  // Back at the front end once, after the update took the queue in.
  EXPECT_NE(log.find("round=1 exit=0"), std::string::npos) << log << r.errors;
  EXPECT_EQ(log.find("round=2"), std::string::npos) << log;
  const std::vector<std::vector<uint8_t>> blocks = GdoPayloads(f.read("round1.out"));
  ASSERT_EQ(blocks.size(), 3u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    handoff::GdoBlock b;
    std::string why;
    ASSERT_TRUE(handoff::ReadGdo(blocks[i].data(), blocks[i].size(), &b, &why)) << why;
    EXPECT_EQ(b.gameOver, 0);
    EXPECT_GE(b.periods, 4);
    EXPECT_EQ(handoff::GdoTotalPoints(b, 0) & 0xff, b.firstTotal);
    EXPECT_EQ(handoff::GdoTotalPoints(b, 1) & 0xff, b.secondTotal);
    EXPECT_FALSE(b.team[0].lines.empty());
    EXPECT_FALSE(b.team[1].lines.empty());
  }
  EXPECT_NE(blocks[0], blocks[1]);
  // A second run of the same queue from the same seed plays the same games.
  RunFolder again;
  Prepare(again, OneGameIn(kFirst) + OneGameIn(kSecond) + last);
  r = Run(again);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(again.read("round1.out"), f.read("round1.out"));
}

// A tagged block: tag, length, payload.
std::string Block(const char* tag, const std::vector<uint8_t>& payload) {
  std::string out(tag, 4);
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) out += (char)(uint8_t)(n >> (8 * i));
  out.append(payload.begin(), payload.end());
  return out;
}

handoff::GdiBlock GoodGdi() {
  handoff::GdiBlock gdi;
  gdi.temp = 65;
  gdi.wind = 6;
  for (int s = 0; s < 2; ++s) {
    gdi.side[s].leagueName = "ROSTA97";
    gdi.side[s].teamId = (int8_t)(3 + 4 * s);
    gdi.side[s].inputDevice = 4;
  }
  return gdi;
}

TEST_F(ActionRun, ADamagedGameInIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // part of the box's text
  };
  std::vector<Case> cases;
  const std::string good = Block("GDI:", handoff::WriteGdi(GoodGdi()));
  cases.push_back({"cut", good.substr(0, good.size() - 20), "game.in"});
  cases.push_back({"no set-up block", Block("LDI:", handoff::WriteLdi(handoff::LdiBlock())), "no game set-up block"});
  handoff::GdiBlock g = GoodGdi();
  g.side[1].inputDevice = 0;
  cases.push_back({"no input device", Block("GDI:", handoff::WriteGdi(g)), "input device"});
  g = GoodGdi();
  g.qtrLength = 635;
  cases.push_back({"a replay's code as the quarter length", Block("GDI:", handoff::WriteGdi(g)), "quarter-length"});
  g = GoodGdi();
  g.side[0].leagueName = "../ROSTA97";
  cases.push_back({"a league outside its folder", Block("GDI:", handoff::WriteGdi(g)), "league"});
  g = GoodGdi();
  g.side[0].leagueName = "NOSUCH";
  cases.push_back({"a missing league", Block("GDI:", handoff::WriteGdi(g)), "league"});
  g = GoodGdi();
  g.side[0].teamId = 99;
  cases.push_back({"a team the league does not hold", Block("GDI:", handoff::WriteGdi(g)), "team 99"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder f;
    Prepare(f, c.bytes);
    VoskResult r = Run(f);
    ASSERT_EQ(r.status, 0) << r.errors;
    const size_t box = r.errors.find("message box: Ridgeback '98: ");
    ASSERT_NE(box, std::string::npos) << r.errors;
    const std::string text = r.errors.substr(box, r.errors.find('\n', box) - box);
    EXPECT_NE(text.find("game.in"), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // Back at the front end with exit code 0, game.in as it was, nothing
    // played.
    EXPECT_NE(f.read("rounds.log").find("round=1 exit=0"), std::string::npos) << f.read("rounds.log");
    EXPECT_EQ(f.read("round1.in"), c.bytes);
    EXPECT_FALSE(f.exists("round1.out"));
    EXPECT_FALSE(f.exists("game.sav"));
  }
}

TEST_F(ActionRun, ADamagedGameAfterAPlayedOneGoesToTheUpdate) {
  handoff::GdiBlock g = GoodGdi();
  g.side[1].inputDevice = 0;
  const std::string damaged = Block("GDI:", handoff::WriteGdi(g));
  RunFolder f;
  Prepare(f, OneGameIn(kFirst) + damaged);
  VoskResult r = Run(f);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box: Ridgeback '98: "), std::string::npos) << r.errors;
  // The update came before the front end: the played game's block is there.
  EXPECT_NE(f.read("rounds.log").find("round=1 exit=0"), std::string::npos);
  EXPECT_EQ(GdoPayloads(f.read("round1.out")).size(), 1u);
}

}  // namespace
