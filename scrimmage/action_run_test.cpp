// The action game in the real program (the headless backend) between the
// test-only front end and statistics module of tests/chain and the
// statistics update: unattended games from game.in to game.out, the queue,
// damaged game.in, and the same game as the driver plays it alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "io/files.h"
#include "league/draft_order.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/testutil.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/test_plays.h"
#include "shipped_folder.h"
#include "tests/golden/golden.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

// The payloads of every block of a tag in a file's bytes, in order.
std::vector<std::vector<uint8_t>> Payloads(const std::string& bytes, const char* tag) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t length = ((uint32_t)(uint8_t)bytes[at + 4] | (uint32_t)(uint8_t)bytes[at + 5] << 8 |
                             (uint32_t)(uint8_t)bytes[at + 6] << 16 | (uint32_t)(uint8_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    if (at + 8 + length > bytes.size()) break;
    if (bytes.compare(at, 4, tag) == 0)
      out.emplace_back(bytes.begin() + (long)at + 8, bytes.begin() + (long)(at + 8 + length));
    at += 8 + (size_t)length;
  }
  return out;
}

// The "GDO:" payloads of a game.out, in order.
std::vector<std::vector<uint8_t>> GdoPayloads(const std::string& bytes) { return Payloads(bytes, "GDO:"); }

// A played round's game (the one "GDO:" block of its round1.out), read; the
// rounds' log goes with a failure.
::testing::AssertionResult OneGameOut(const RunFolder& f, handoff::GdoBlock* b) {
  const std::vector<std::vector<uint8_t>> blocks = GdoPayloads(f.read("round1.out"));
  if (blocks.size() != 1)
    return ::testing::AssertionFailure() << blocks.size() << " results; " << f.read("rounds.log");
  std::string why;
  if (!handoff::ReadGdo(blocks[0].data(), blocks[0].size(), b, &why)) return ::testing::AssertionFailure() << why;
  return ::testing::AssertionSuccess();
}

// The run's one round ended well and left a whole game in game.out.
bool ExpectAWholeGame(const RunFolder& f, const VoskResult& r) {
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 exit=0"), std::string::npos) << log << r.errors;
  handoff::GdoBlock b;
  if (!OneGameOut(f, &b)) {
    ADD_FAILURE() << "no whole game: " << log << r.errors;
    return false;
  }
  EXPECT_GE(b.periods, 4);
  return true;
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

// A script of timed lines, written out in the order of their times (lines
// of one time keep the order they were added in).
class TimedScript {
 public:
  void line(int ms, const std::string& what) { lines_.emplace_back(ms, what); }
  // A key held for a while.
  void key(int ms, int vk, int hold = 200) {
    line(ms, "keydown " + std::to_string(vk));
    line(ms + hold, "keyup " + std::to_string(vk));
  }
  std::string text() const {
    std::vector<std::pair<int, std::string>> sorted = lines_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& l : sorted) script += std::to_string(l.first) + " " + l.second + "\n";
    return script;
  }

 private:
  std::vector<std::pair<int, std::string>> lines_;
};

class ActionRun : public shipped::ShippedFolder {
 public:
  void PrepareFolder(RunFolder& f, const std::string& queue) { Prepare(f, queue); }
  VoskResult RunFolderWith(const RunFolder& f, const std::string& script) { return Run(f, {"/S5"}, script); }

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
  // A watched exhibition one side of which a person plays at keyboard 1,
  // calling its own plays (at the intermediate action level, when arcade,
  // so that its kicks take the kick meter).
  void PrepareKeyboardGame(RunFolder& f, int side, bool arcade);
  VoskResult Run(const RunFolder& f, const std::vector<std::string>& args = {"/S5"}, const std::string& script = "") {
    VoskOptions o;
    o.args = args;
    o.script = script;
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    o.timeoutSeconds = 600;
    return runVosk(f, o);
  }
  // The real front end, action game and statistics update over a copy of
  // the shipped leagues.
  void PrepareLeagueRun(RunFolder& f) {
    leaguetest::useBuildData();
    Prepare(f, "");
    std::filesystem::remove(f.file("queue.in"));
    f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Scrimmage.so", "Tallyman.so"});
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The last regular week's open games and the play-offs in the action
  // game, the program started with `seasons` ("-ch" or "-ch1").
  void RestOfTheSeasonToItsChampion(const std::string& seasons);
  // From the title screen to the quick-start league's week screen.
  static void ToTheWeekScreen(ridgeback::test::Script& s) {
    constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
    s.await(kWeekScreen);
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
  // The screen stands while the game waits to begin: it is what the window
  // shows two seconds in.
  ASSERT_TRUE(f.exists("pregame.png"));
  EXPECT_TRUE(golden::CapturedFrameMatches("action_pregame_screen", f.file("pregame.png")));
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

// With "-l" each game of the queue keeps its play-by-play: the first two
// under numbered names, the last in play.log (each game's log replaced
// the one before it).
TEST_F(ActionRun, AQueueOfThreeGamesWithThePlayLogKeepsEveryGamesLog) {
  RunFolder f;
  Prepare(f, OneGameIn(kFirst) + OneGameIn(kSecond) + OneGameIn(kThird));
  VoskResult r = Run(f, {"/S5", "-l"});
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const char* log : {"play00.log", "play01.log", "play.log"}) {
    ASSERT_TRUE(f.exists(log)) << log;
    EXPECT_NE(f.read(log).find("Weather: "), std::string::npos) << log;
  }
  EXPECT_FALSE(f.exists("play02.log"));
  EXPECT_NE(f.read("play00.log"), f.read("play01.log"));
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

// The game.in of a watched exhibition one side of which a person plays at
// keyboard 1, calling its own plays.
std::string KeyboardGameIn(int side, bool arcade) {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.side[side].inputDevice = 16;
  gdi.side[side].playCalling = 1;
  if (arcade) gdi.side[side].arcade = 1;
  return Block("GDI:", handoff::WriteGdi(gdi));
}

void ActionRun::PrepareKeyboardGame(RunFolder& f, int side, bool arcade) { Prepare(f, KeyboardGameIn(side, arcade)); }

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

// An exhibition someone watches, between two computer teams of the shipped
// league: the pre-game screen, the coin toss, the first half on the field,
// half time through the statistics module and game.sav, the second half,
// and game.out of the whole game for the statistics module.
TEST_F(ActionRun, AWatchedExhibitionPlaysToItsEndOnTheField) {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.side[0].jersey = 1;
  gdi.qtrLength = 0;
  // The stadium block as the front end writes it.
  handoff::StdBlock stadium;
  stadium.stadiumValue = 3;
  stadium.stadiumName = "Ironworks Field";
  stadium.trophy = "Clear, 65 degrees";
  stadium.homeWins = 2;
  stadium.homeLosses = 1;
  stadium.roadWins = 1;
  stadium.roadLosses = 1;
  stadium.roadTies = 1;
  stadium.homeTeamId = 3;
  const std::string in = Block("GDI:", handoff::WriteGdi(gdi)) + Block("STD:", handoff::WriteStd(stadium));
  RunFolder f;
  Prepare(f, in);
  std::string script = "40000 shot field.png\n";
  const char* keep = std::getenv("RIDGEBACK_ACTION_ARTEFACTS");
  if (keep)
    for (int ms : {300, 1000, 3000, 4500, 5500, 7000, 10000, 20000, 60000, 120000, 200000})
      script += std::to_string(ms) + " shot at" + std::to_string(ms) + ".png\n";
  VoskResult r = Run(f, {"/S5"}, script);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("cannot be played yet"), std::string::npos) << r.errors;
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 exit=0"), std::string::npos) << log << r.errors;
  handoff::GdoBlock b;
  ASSERT_TRUE(OneGameOut(f, &b));
  EXPECT_GE(b.periods, 4);
  EXPECT_EQ(handoff::GdoTotalPoints(b, 0) & 0xff, b.firstTotal);
  EXPECT_EQ(handoff::GdoTotalPoints(b, 1) & 0xff, b.secondTotal);
  EXPECT_FALSE(f.exists("game.sav"));
  ASSERT_TRUE(f.exists("field.png")) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("action_watched_field", f.file("field.png")));
  if (keep) {
    std::filesystem::create_directories(keep);
    for (auto& e : std::filesystem::directory_iterator(f.path()))
      if (e.path().extension() == ".png")
        std::filesystem::copy_file(e.path(), std::string(keep) + "/" + e.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
}

// The module-exit message ends a watched game with its next module (here
// the front end), with the game in progress kept in game.sav and no result
// written.
TEST_F(ActionRun, TheModuleExitMessageEndsAWatchedGameWithItsModule) {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.side[0].jersey = 1;
  RunFolder f;
  Prepare(f, Block("GDI:", handoff::WriteGdi(gdi)));
  VoskResult r = Run(f, {"/S5"}, "20000 post 3024 1\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 "), std::string::npos) << log << r.errors;
  EXPECT_NE(log.find("game.out=-1"), std::string::npos) << log;
  EXPECT_EQ(log.find("game.sav=-1"), std::string::npos) << "the game in progress is kept: " << log;
  EXPECT_FALSE(f.exists("statistics.log")) << "no statistics module came between";
}

// A watched game with its sound recorded, stopped by a script that waits
// for a screen that never comes: the run ends with the wait's status, and
// the sound let go at the exit mixes nothing into freed storage.
TEST_F(ActionRun, AStuckRunWithItsSoundRecordedEndsWithTheWaitsStatus) {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.side[0].jersey = 1;
  RunFolder f;
  Prepare(f, Block("GDI:", handoff::WriteGdi(gdi)));
  VoskOptions o;
  o.args = {"/S5"};
  o.script = "20000 await requester 9999 500\n";
  o.env = {"ASAN_OPTIONS=detect_leaks=0", "RIDGEBACK_SOUND_RECORD=" + f.file("mix.wav")};
  o.timeoutSeconds = 600;
  VoskResult r = runVosk(f, o);
  EXPECT_EQ(r.status, 125) << r.errors;
  EXPECT_EQ(r.errors.find("AddressSanitizer"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("requester 9999 was not shown"), std::string::npos) << r.errors;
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

// Keeps a run's frames for a person to look at when asked to.
void KeepFrames(const RunFolder& f, const std::string& prefix) {
  const char* keep = std::getenv("RIDGEBACK_ACTION_ARTEFACTS");
  if (!keep) return;
  std::filesystem::create_directories(keep);
  for (auto& e : std::filesystem::directory_iterator(f.path()))
    if (e.path().extension() == ".png")
      std::filesystem::copy_file(e.path(), std::string(keep) + "/" + prefix + e.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
}

// The play editor's practice hand-off: the editor's offensive and defensive
// plays snapped on the field from the practice situation again and again,
// until the editor's message (the window's practice message) asks the game
// to quit; then back to the editor (module 2, here a stand-in that goes on
// to the front end) without a saved game or a result.
TEST_F(ActionRun, APracticeFromThePlayEditorPlaysAndGoesBackToIt) {
  RunFolder f;
  const std::string map = std::string(RIDGEBACK_RUN_DIR) + "/STOCK98.MAP";
  ASSERT_TRUE(sim::test::WriteStockPlay(map, true, 0, f.file("OFF.PLY")));
  ASSERT_TRUE(sim::test::WriteStockPlay(map, false, 0, f.file("DEF.PLY")));
  handoff::PracticeGdiBlock p;
  p.offenceDevice = 4;  // the computer on both sides
  p.defenceDevice = 4;
  p.teamId = 3;
  p.leagueName = "ROSTA97";
  p.offensivePlay = "OFF.PLY";
  p.defensivePlay = "DEF.PLY";
  Prepare(f, Block("GDI:", handoff::WritePracticeGdi(p)));
  f.copyModules(CHAIN_MODULE_DIR, {"Chalkboard.so"});
  f.write("chain.plan", "Chalkboard 1\n");
  // The editor's message is the Escape key of the game: its question
  // answered yes.
  VoskResult r = Run(f, {"/S5"},
                     "1500 shot practice-set.png\n6000 shot practice-play.png\n12000 shot practice-later.png\n"
                     "14000 post 3026 0\n14600 shot practice-quit.png\n14800 key Y\n");
  KeepFrames(f, "");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  const std::string chain = f.read("chain.log");
  EXPECT_NE(chain.find("Chalkboard step=0"), std::string::npos) << chain << r.errors;
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 "), std::string::npos) << log;
  EXPECT_NE(log.find("game.out=-1"), std::string::npos) << "no result: " << log;
  EXPECT_NE(log.find("game.sav=-1"), std::string::npos) << "no saved game: " << log;
  for (const char* n : {"practice-set.png", "practice-play.png", "practice-later.png", "practice-quit.png"})
    EXPECT_TRUE(f.exists(n)) << n;
  // The field is drawn and moves: the line-up and the play differ.
  EXPECT_TRUE(f.read("practice-set.png") != f.read("practice-play.png"));
  EXPECT_TRUE(golden::CapturedFrameMatches("action_practice_lineup", f.file("practice-set.png")));
}

// A league game played here keeps its clips in the game's tape archive;
// the highlight viewer of the same game (replay viewing, the same league
// block) restores the archive and plays its first clip, until the user
// leaves it for the front end.
TEST_F(ActionRun, TheHighlightViewerPlaysALeagueGamesClips) {
  handoff::LdiBlock ldi;
  ldi.week = 2;
  ldi.gameNumber = 4;
  ldi.leagueGameType = 1;
  ldi.fumbles = ldi.penalties = ldi.interceptions = 1;
  ridgeback::test::TempDir temp;
  const std::string path = temp.file("league.in");
  ASSERT_TRUE(sim::WriteOneGameIn(path.c_str(), kFirst.home, kFirst.road, 0, &ldi));
  std::string league = ridgeback::test::readFile(path);
  ASSERT_EQ(league[handoff::kGameSimFileOffset], 0) << "nobody watches it";
  RunFolder f;
  Prepare(f, league);
  // The statistics update is a stand-in here: the run is about the tapes.
  f.copyModules(CHAIN_MODULE_DIR, {"Tallyman.so"});
  f.write("chain.plan", "Tallyman 1\n");
  VoskResult r = Run(f);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_NE(f.read("rounds.log").find("round=1 exit=0"), std::string::npos) << f.read("rounds.log") << r.errors;
  const std::string archive = f.file("tapes/game/ROSTA97.34");
  ASSERT_TRUE(std::filesystem::exists(archive)) << "15 x week 2 + game 4";
  EXPECT_TRUE(std::filesystem::exists(f.file("tapes/game/c0001.vcr")));
  EXPECT_GT(std::filesystem::file_size(archive), 1000u);

  // The viewer, in a second run in the same folder; the game folder is
  // emptied first, so what plays came from the archive.
  for (auto& e : std::filesystem::directory_iterator(f.file("tapes/game")))
    if (e.path().extension() == ".vcr") std::filesystem::remove(e.path());
  std::string viewer = league;
  viewer[handoff::kGameSimFileOffset] = 2;
  f.write("queue.in", viewer);
  f.write("rounds.step", "0");
  std::filesystem::remove(f.file("rounds.log"));
  std::filesystem::remove(f.file("game.out"));
  r = Run(f, {"/S5"},
          "1000 shot viewer-first.png\n1200 key O\n2500 shot viewer-playing.png\n2600 key I\n"
          "2700 key T\n3200 shot viewer-rewound.png\n3400 key ESCAPE\n");
  KeepFrames(f, "");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("No archived VCR highlights"), std::string::npos) << r.errors;
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 "), std::string::npos) << log << r.errors;
  EXPECT_NE(log.find("game.out=-1"), std::string::npos) << "the viewer writes no result: " << log;
  EXPECT_TRUE(std::filesystem::exists(f.file("tapes/game/c0001.vcr"))) << "restored from the archive";
  for (const char* n : {"viewer-first.png", "viewer-playing.png", "viewer-rewound.png"})
    ASSERT_TRUE(f.exists(n)) << n;
  EXPECT_TRUE(f.read("viewer-first.png") != f.read("viewer-playing.png")) << "the clip plays";
  EXPECT_TRUE(golden::CapturedFrameMatches("action_highlight_first_clip", f.file("viewer-first.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("action_highlight_rewound", f.file("viewer-rewound.png")))
      << "back at its first frame, the panel's button lit";
}

// A play of a shown game replayed through the control panel with the keys
// (play, pause, to the first frame, slow motion), kept as a tape in the
// tape dialog under a title, loaded back there and played again; then the
// game goes on. The replay is asked for on the play-calling screen (F4)
// once a play has been filmed: the key is pressed every few tenths of a
// second until then, and does nothing anywhere else.
TEST_F(ActionRun, AShownPlayIsReplayedSavedAsATapeAndPlayedAgain) {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.side[0].jersey = 1;
  RunFolder f;
  Prepare(f, Block("GDI:", handoff::WriteGdi(gdi)));
  std::string script;
  for (int ms = 20000; ms <= 90000; ms += 300) script += std::to_string(ms) + " key F4\n";
  script +=
      "91000 shot replay-open.png\n91200 key O\n92500 shot replay-playing.png\n92600 key I\n93000 key T\n"
      "93400 shot replay-first.png\n93500 key 221\n93600 key O\n95000 shot replay-slow.png\n"
      "95200 key W\n96000 shot tapes.png\n96100 move 580 89\n96140 click 580 89\n96400 type FIRST DOWN\n"
      "96500 key RETURN\n96800 shot saved.png\n96900 keydown RETURN\n96960 keyup RETURN\n97200 move 580 53\n"
      "97240 click 580 53\n98000 shot loaded.png\n98100 key O\n99500 shot tape-playing.png\n99600 key ESCAPE\n"
      "101000 shot after.png\n102000 post 3024 1\n";
  VoskResult r = Run(f, {"/S5"}, script);
  KeepFrames(f, "tape-");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Kept under its title in the user's folder.
  ASSERT_TRUE(f.exists("tapes/user/h0001.vcr")) << r.errors;
  EXPECT_NE(f.read("tapes/user/h0001.vcr").find("FIRST DOWN"), std::string::npos);
  for (const char* n : {"replay-open.png", "replay-playing.png", "replay-first.png", "replay-slow.png", "tapes.png",
                        "saved.png", "loaded.png", "tape-playing.png", "after.png"})
    ASSERT_TRUE(f.exists(n)) << n;
  EXPECT_TRUE(f.read("replay-open.png") != f.read("replay-playing.png")) << "the replay plays";
  EXPECT_TRUE(f.read("replay-playing.png") != f.read("replay-first.png")) << "back to the first frame";
  EXPECT_TRUE(f.read("replay-first.png") != f.read("replay-slow.png")) << "slowed, it plays on";
  EXPECT_TRUE(golden::CapturedFrameMatches("action_tape_dialog_saved", f.file("saved.png")));
  EXPECT_TRUE(f.read("loaded.png") != f.read("tape-playing.png")) << "the loaded tape plays";
  // The game went on after the replay and was left for the front end with
  // the game in progress kept.
  const std::string log = f.read("rounds.log");
  EXPECT_NE(log.find("round=1 "), std::string::npos) << log << r.errors;
  EXPECT_NE(log.find("game.out=-1"), std::string::npos) << log;
  EXPECT_EQ(log.find("game.sav=-1"), std::string::npos) << log;
}

// The week screen's Sim road: in a copy of the shipped quick-start league
// at the start of its regular season the whole Sim column is ticked and Sim
// pressed; the week's games play one after another in the action game with
// nobody watching, the statistics update takes them in, and the week screen
// comes back. The league's scores, standings and statistics are then those
// of game.out's blocks.
TEST_F(ActionRun, TheWeekScreensSimRoadPlaysTheWeekInTheActionGame) {
  constexpr int kMenu = 504, kWeekScreen = 604, kWeekTable = 605, kTickSim = 9, kWeekSim = 6, kWeekClose = 63,
                kDisplay = 600, kQuit = 800;
  RunFolder f;
  PrepareLeagueRun(f);
  ridgeback::test::Script s;
  ToTheWeekScreen(s);
  s.press(kWeekTable, kTickSim, 300).press(kWeekTable, kWeekSim, 300);
  s.await(kDisplay, 120000).shot("display.png", 2000);
  s.await(kWeekScreen, 1800000).shot("week.png", 1500).press(kWeekScreen, kWeekClose);
  s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.args = {"/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 1500;
  VoskResult r = runVosk(f, o);
  if (const char* keep = std::getenv("RIDGEBACK_ACTION_ARTEFACTS")) {
    std::filesystem::create_directories(keep);
    for (const char* n : {"display.png", "week.png"})
      if (f.exists(n))
        std::filesystem::copy_file(f.file(n), std::string(keep) + "/sim-road-" + n,
                                   std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(f.exists("display.png"));
  EXPECT_TRUE(f.exists("week.png"));

  // The week's games as the front end queued them, and their results, kept
  // aside by the intake.
  const std::string queued = f.read("game.bki"), results = f.read("game.bko");
  const std::vector<std::vector<uint8_t>> gdis = Payloads(queued, "GDI:");
  const std::vector<std::vector<uint8_t>> ldis = Payloads(queued, "LDI:");
  const std::vector<std::vector<uint8_t>> gdos = Payloads(results, "GDO:");
  ASSERT_GT(gdis.size(), 1u) << r.errors;
  ASSERT_EQ(ldis.size(), gdis.size());
  ASSERT_EQ(gdos.size(), gdis.size()) << "one result block a game";
  CloseAllStreams();
  League::CreatePools();
  leaguetest::InFolder in(f.path());
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
  Schedule* schedule = l.GetSchedule();
  ASSERT_NE(schedule, nullptr);
  std::map<int, int> wins, losses, ties;
  for (size_t i = 0; i < gdis.size(); ++i) {
    SCOPED_TRACE(i);
    handoff::GdiBlock gdi;
    handoff::LdiBlock ldi;
    handoff::GdoBlock gdo;
    std::string why;
    ASSERT_TRUE(handoff::ReadGdi(gdis[i].data(), gdis[i].size(), &gdi, &why)) << why;
    ASSERT_TRUE(handoff::ReadLdi(ldis[i].data(), ldis[i].size(), &ldi, &why)) << why;
    ASSERT_TRUE(handoff::ReadGdo(gdos[i].data(), gdos[i].size(), &gdo, &why)) << why;
    EXPECT_EQ(gdi.gameSim, 0) << "nobody watches a Sim game";
    ASSERT_GE(schedule->SelectGame(ldi.week, ldi.gameNumber), 0);
    EXPECT_EQ(schedule->GetGameFlag(1), 0) << "played";
    int points[2];
    for (int side = 0; side < 2; ++side) {
      points[side] = handoff::GdoTotalPoints(gdo, side);
      // The schedule's side of the team game.in gave this side.
      int found = -1;
      for (int k = 0; k < 2; ++k)
        if (schedule->GetGameSide(0, k) == (uint8_t)gdi.side[side].teamId) found = k;
      ASSERT_GE(found, 0) << "team " << (int)gdi.side[side].teamId;
      EXPECT_EQ(schedule->GetGameSide(1, found), points[side]);
    }
    for (int side = 0; side < 2; ++side) {
      const int id = gdi.side[side].teamId;
      if (points[side] > points[1 - side]) ++wins[id];
      else if (points[side] < points[1 - side]) ++losses[id];
      else ++ties[id];
    }
  }
  // The standings are the blocks' results, and every team that played has
  // its season statistics.
  l.ComputeRecords(1);
  Statfile* db = l.OpenStatfile(0);
  ASSERT_NE(db, nullptr);
  int teams = 0;
  std::map<int, bool> played;
  for (auto& [id, n] : wins) played[id] = true;
  for (auto& [id, n] : losses) played[id] = true;
  for (auto& [id, n] : ties) played[id] = true;
  for (auto& [id, unused] : played) {
    SCOPED_TRACE(id);
    Team* t = l.GetTeam((uint8_t)id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWins(), wins[id]);
    EXPECT_EQ(t->GetLosses(), losses[id]);
    EXPECT_EQ(t->GetTies(), ties[id]);
    bool season = false;
    uint8_t rec[kStatRecordSize];
    for (int type = 96; type < 216 && !season; ++type)
      if (StatTypeForSpan((int16_t)type, kStatSpanSeason) == type) season = db->GetRecord((int16_t)type, (int16_t)id, rec) != 0;
    EXPECT_TRUE(season) << "season statistics of team " << id;
    ++teams;
  }
  l.CloseStatfile();
  EXPECT_EQ(teams, 2 * (int)gdis.size()) << "every team of the week played once";
}

// The replay road of a box score, every module real: a game of the
// quick-start league's first week played here with nobody watching (its
// row's Sim box and a double click), its box score from the week screen,
// the replay (105) in the highlight viewer, which restores the game's tape
// archive and plays its first clip, and back to the same box score (exit
// code 8), then to the week screen.
TEST_F(ActionRun, TheBoxScoresReplayPlaysTheGamesClipsAndComesBack) {
  constexpr int kMenu = 504, kWeekScreen = 604, kWeekTable = 605, kHomeStatus = 158, kPregame = 506, kPregamePlay = 6,
                kDisplay = 600, kBoxScore = 635, kBoxPages = 636, kReplay = 105, kBoxClose = 4, kWeekClose = 63,
                kQuit = 800;
  RunFolder f;
  PrepareLeagueRun(f);
  ridgeback::test::Script s;
  ToTheWeekScreen(s);
  // Every row's Sim box is ticked as the week opens; a game launched from
  // its row passes the match-up screen.
  s.await(kWeekTable).shot("week-before.png", 1500);
  s.doubleRow(kWeekTable, kHomeStatus, 0, 300).await(kPregame).press(kPregame, kPregamePlay, 1500);
  s.await(kDisplay, 120000).shot("display.png", 2000);
  s.await(kWeekScreen, 1800000).await(kWeekTable).shot("week-played.png", 1500);
  s.doubleRow(kWeekTable, kHomeStatus, 0, 300);
  s.await(kBoxScore).await(kBoxPages).shot("boxscore.png", 1500);
  s.press(kBoxScore, kReplay, 300);
  // The viewer's panel with the mouse: play, pause, and leave.
  s.shot("viewer-first.png", 1500);
  s.line("+100 move 407 457").line("+100 click 407 457").shot("viewer-playing.png", 1500);
  s.line("+100 move 372 457").line("+100 click 372 457").shot("viewer-paused.png", 300).shot("viewer-still.png", 1000);
  s.line("+100 move 127 457").line("+100 click 127 457");
  s.await(kBoxScore, 120000).await(kBoxPages).shot("boxscore-again.png", 1500);
  s.press(kBoxScore, kBoxClose, 300).await(kWeekScreen).await(kWeekTable).shot("week-after.png", 1500);
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.args = {"/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 900;
  VoskResult r = runVosk(f, o);
  KeepFrames(f, "boxscore-road-");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("No archived VCR highlights"), std::string::npos) << r.errors;
  for (const char* n : {"display.png", "week-played.png", "boxscore.png", "viewer-first.png", "viewer-playing.png",
                        "viewer-paused.png", "viewer-still.png", "boxscore-again.png", "week-after.png"})
    ASSERT_TRUE(f.exists(n)) << n;
  // The game kept its clips under its week and number.
  EXPECT_TRUE(std::filesystem::exists(f.file("tapes/game/ROSTA97.0")));
  EXPECT_TRUE(std::filesystem::exists(f.file("tapes/game/c0001.vcr")));
  // The viewer was handed the game shown: replay viewing of week 0's first
  // game, a league game's block.
  const std::vector<std::vector<uint8_t>> gdis = Payloads(f.read("game.bki"), "GDI:");
  const std::vector<std::vector<uint8_t>> ldis = Payloads(f.read("game.bki"), "LDI:");
  ASSERT_EQ(gdis.size(), 1u);
  ASSERT_EQ(ldis.size(), 1u);
  handoff::GdiBlock gdi;
  handoff::LdiBlock ldi;
  std::string why;
  ASSERT_TRUE(handoff::ReadGdi(gdis[0].data(), gdis[0].size(), &gdi, &why)) << why;
  ASSERT_TRUE(handoff::ReadLdi(ldis[0].data(), ldis[0].size(), &ldi, &why)) << why;
  EXPECT_EQ(gdi.gameSim, 2);
  EXPECT_EQ(ldi.week, 0);
  EXPECT_EQ(ldi.gameNumber, 0);
  // The clip plays, the pause holds it, and the front end is back on the
  // same box score.
  EXPECT_TRUE(f.read("viewer-first.png") != f.read("viewer-playing.png")) << "the clip plays";
  EXPECT_EQ(f.read("viewer-paused.png"), f.read("viewer-still.png")) << "paused, the frame stays";
  EXPECT_TRUE(golden::CapturedFrameMatches("action_boxscore_replay_paused", f.file("viewer-paused.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("action_boxscore_after_replay", f.file("boxscore-again.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("action_boxscore_week_after_replay", f.file("week-after.png")));
}

// A run of seasons with the rest of the season in the action game (the
// week screen's 104): the first week's games play unattended, the update
// takes them in, the week screen comes back and goes on by itself with the
// second week. The run is ended there by the module-exit message.
// With the leak check on, the chain through the action game and back (the
// idle menu's demonstration: the front end twice, the action game once) ends
// with status 0: no module load leaves anything behind.
TEST_F(ActionRun, ADemonstrationAndBackLeakNothingUnderTheSanitizers) {
  constexpr int kTitle = 428, kMenu = 504, kQuit = 800;
  RunFolder f;
  PrepareLeagueRun(f);
  ridgeback::test::Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.line("+185000 await requester 504 1800000").press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.script = s.text();
  o.env = {"ASAN_OPTIONS=detect_leaks=1"};
  o.timeoutSeconds = 600;
  VoskResult r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("LeakSanitizer"), std::string::npos) << r.errors;
}

TEST_F(ActionRun, ASeasonRunInTheActionGameGoesOnWeekAfterWeek) {
  constexpr int kWeekScreen = 604, kRestUnattended = 104, kDisplay = 600;
  RunFolder f;
  PrepareLeagueRun(f);
  ridgeback::test::Script s;
  ToTheWeekScreen(s);
  s.press(kWeekScreen, kRestUnattended, 500);
  s.await(kDisplay, 120000).shot("week1.png", 1000);
  s.await(kWeekScreen, 1800000).shot("between.png", 100);
  s.await(kDisplay, 120000).shot("week2.png", 1000).line("+500 post 3024 0");
  VoskOptions o;
  o.args = {"-ch1", "/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 1500;
  VoskResult r = runVosk(f, o);
  KeepFrames(f, "season-");
  ASSERT_EQ(r.status, 0) << "the second week never began: " << r.errors;
  EXPECT_TRUE(f.exists("week2.png"));
  CloseAllStreams();
  League::CreatePools();
  leaguetest::InFolder in(f.path());
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
  Schedule* schedule = l.GetSchedule();
  ASSERT_NE(schedule, nullptr);
  const int games = schedule->GetInfo(1, 0);
  ASSERT_GT(games, 0);
  for (int g = 0; g < games; ++g) {
    SCOPED_TRACE(g);
    ASSERT_GE(schedule->SelectGame(0, g), 0);
    EXPECT_EQ(schedule->GetGameFlag(1), 0) << "the first week's games are played";
  }
}

// The rest of the season in the action game (the week screen's 104) pressed
// in the last regular week: the week's open games and then every play-off
// round play unattended, the week screen comes back after each week and
// goes on by itself, and the final's winner is the league's champion. To
// keep the run short the weeks before and all but two games of the last
// one are entered as results beforehand, and the quarters last six minutes.
// With the leak check on, the run ends with status 0 after the weeks'
// module loads.
void ActionRun::RestOfTheSeasonToItsChampion(const std::string& seasons) {
  constexpr int kMenu = 504, kWeekScreen = 604, kWeekTable = 605, kRestUnattended = 104, kDisplay = 600,
                kWeekClose = 63, kQuit = 800, kOpenGames = 2, kOffice = 833, kOfficeToMenu = 11,
                kNewSeasonPanel = 834;
  RunFolder f;
  PrepareLeagueRun(f);
  int weeks = 0, regular = 0, championsBefore = 0;
  CloseAllStreams();
  League::CreatePools();
  {
    leaguetest::InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    ASSERT_EQ(l.GetStage(), 9) << "it ships at the start of its regular season";
    Schedule* schedule = l.GetSchedule();
    ASSERT_NE(schedule, nullptr);
    weeks = schedule->GetInfo(0, 0);
    regular = schedule->GetInfo(3, 0);
    ASSERT_GT(weeks, regular);
    ChampionList* before = ChampionHistory::Load(f.path().c_str(), "ROSTA97", l.GetYearCreated());
    championsBefore = before->Size();
    delete before;
    l.Data()->stage = 10;
    l.StoreQtrLength(0);
    for (int w = 0; w < regular; ++w) {
      const int games = schedule->GetInfo(1, w) - (w == regular - 1 ? kOpenGames : 0);
      for (int g = 0; g < games; ++g)
        l.RecordGameResult(w, g, (uint8_t)(10 + (w * 7 + g * 3) % 25), (uint8_t)(7 + (w * 5 + g * 11) % 24), 0);
    }
    ASSERT_EQ(schedule->FindCurrentWeek(), regular - 1);
    ASSERT_EQ(l.Save(), 1);
  }
  League::DestroyPools();
  CloseAllStreams();

  ridgeback::test::Script s;
  ToTheWeekScreen(s);
  s.await(kWeekTable).shot("week-last.png", 1500).press(kWeekScreen, kRestUnattended, 500);
  // A run of seasons ends its last on the office's new season.
  const bool run = seasons != "-ch";
  for (int w = regular - 1; w < weeks; ++w) {
    const std::string n = std::to_string(w + 1);
    s.await(kDisplay, 600000).shot("display-" + n + ".png", 2000);
    if (run && w == weeks - 1)
      s.await(kNewSeasonPanel, 1800000).shot("week-" + n + ".png", 0);
    else
      s.await(kWeekScreen, 1800000).await(kWeekTable).shot("week-" + n + ".png", 0);
  }
  if (run)
    s.press(kOffice, kOfficeToMenu, 500);
  else
    s.press(kWeekScreen, kWeekClose, 500);
  s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.args = {seasons, "/S5"};
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + f.path(), "ASAN_OPTIONS=detect_leaks=1"};
  o.timeoutSeconds = 1500;
  VoskResult r = runVosk(f, o);
  KeepFrames(f, seasons == "-ch" ? "rest-of-season-" : "season-run-end-");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("LeakSanitizer"), std::string::npos) << r.errors;

  CloseAllStreams();
  League::CreatePools();
  leaguetest::InFolder in(f.path());
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
  EXPECT_EQ(l.GetStage(), 13) << "the season is complete";
  Schedule* schedule = l.GetSchedule();
  ASSERT_NE(schedule, nullptr);
  for (int w = 0; w < weeks; ++w)
    for (int g = 0; g < schedule->GetInfo(1, w); ++g) {
      ASSERT_GE(schedule->SelectGame(w, g), 0);
      EXPECT_EQ(schedule->GetGameFlag(1), 0) << "week " << w << " game " << g;
    }
  ChampionList* after = ChampionHistory::Load(f.path().c_str(), "ROSTA97", l.GetYearCreated());
  EXPECT_EQ(after->Size(), championsBefore + 1) << "the final's winner appended";
  delete after;
  // The last week's results, the play-offs' among them, are those of
  // game.out's blocks.
  const std::vector<std::vector<uint8_t>> gdis = Payloads(f.read("game.bki"), "GDI:");
  const std::vector<std::vector<uint8_t>> ldis = Payloads(f.read("game.bki"), "LDI:");
  const std::vector<std::vector<uint8_t>> gdos = Payloads(f.read("game.bko"), "GDO:");
  ASSERT_EQ(gdis.size(), 1u) << "the final";
  ASSERT_EQ(ldis.size(), 1u);
  ASSERT_EQ(gdos.size(), 1u);
  handoff::GdiBlock gdi;
  handoff::LdiBlock ldi;
  handoff::GdoBlock gdo;
  std::string why;
  ASSERT_TRUE(handoff::ReadGdi(gdis[0].data(), gdis[0].size(), &gdi, &why)) << why;
  ASSERT_TRUE(handoff::ReadLdi(ldis[0].data(), ldis[0].size(), &ldi, &why)) << why;
  ASSERT_TRUE(handoff::ReadGdo(gdos[0].data(), gdos[0].size(), &gdo, &why)) << why;
  EXPECT_EQ(ldi.week, weeks - 1);
  EXPECT_EQ(ldi.leagueGameType, 2) << "a play-off game";
  ASSERT_GE(schedule->SelectGame(ldi.week, ldi.gameNumber), 0);
  for (int side = 0; side < 2; ++side) {
    int found = -1;
    for (int k = 0; k < 2; ++k)
      if (schedule->GetGameSide(0, k) == (uint8_t)gdi.side[side].teamId) found = k;
    ASSERT_GE(found, 0);
    EXPECT_EQ(schedule->GetGameSide(1, found), handoff::GdoTotalPoints(gdo, side));
  }
  for (int w = regular; w <= weeks; ++w) EXPECT_TRUE(f.exists("week-" + std::to_string(w) + ".png")) << w;
}

// "-ch" without a number shows the rest-of-season buttons and runs no
// seasons by itself.
TEST_F(ActionRun, TheRestOfTheSeasonInTheActionGameEndsWithItsChampion) { RestOfTheSeasonToItsChampion("-ch"); }

// A run of one season: the week screen goes on by itself and prints its
// reports each week.
TEST_F(ActionRun, ARunOfOneSeasonInTheActionGameEndsWithItsChampion) { RestOfTheSeasonToItsChampion("-ch1"); }

}  // namespace

// Virtual times of the exhibition's frames: the instant-replay choice after
// the opening kick-off's return, over the walk-back, and the line-up of the
// snap that follows.
constexpr int kReplayChoiceShotMs = 36000;
constexpr int kFieldShotMs = 40500;

// An exhibition between two computer teams of the shipped league, six-minute
// quarters, played on screen from the pre-game screen and the coin toss
// through every play call to game.out, twice with the same seed; each run
// keeps its frames at the times given. The second run's settings may be
// other ones (Setup.ini's text).
void PlayExhibitionTwice(ActionRun& t, RunFolder runs[2], const std::vector<int>& times,
                         const std::string& secondSettings = "") {
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  gdi.qtrLength = 0;
  const std::string in = Block("GDI:", handoff::WriteGdi(gdi));
  std::string script;
  for (int ms : times) script += std::to_string(ms) + " shot at" + std::to_string(ms) + ".png\n";
  // Both runs at once: each is a whole game.
  VoskOptions o;
  o.args = {"/S5"};
  o.script = script;
  o.env = {"ASAN_OPTIONS=detect_leaks=0"};
  pid_t pids[2];
  std::string errors[2];
  for (int k = 0; k < 2; ++k) {
    RunFolder& f = runs[k];
    t.PrepareFolder(f, in);
    if (k == 1 && !secondSettings.empty()) f.write("Setup.ini", secondSettings);
    errors[k] = f.file(".errors-" + std::to_string(k));
    pids[k] = ridgeback::test::startVosk(f, o, errors[k]);
  }
  VoskResult results[2];
  for (int k = 0; k < 2; ++k) results[k] = ridgeback::test::waitVosk(pids[k], errors[k], 600);
  for (int k = 0; k < 2; ++k) {
    RunFolder& f = runs[k];
    const VoskResult& r = results[k];
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string log = f.read("rounds.log");
    EXPECT_NE(log.find("round=1 exit=0"), std::string::npos) << log << r.errors;
    handoff::GdoBlock b;
    ASSERT_TRUE(OneGameOut(f, &b));
    EXPECT_GE(b.periods, 4);
    EXPECT_FALSE(f.exists("game.sav"));
  }
}

// The same frames in both runs up to the first plays (the kick-off's call,
// the replay choice and a snap).
TEST_F(ActionRun, AnExhibitionOnScreenRepeatsItsFirstCallsWithItsSeed) {
  const std::vector<int> times = {17000, kReplayChoiceShotMs, kFieldShotMs};
  RunFolder runs[2];
  PlayExhibitionTwice(*this, runs, times);
  if (HasFatalFailure()) return;
  for (int ms : times) {
    const std::string n = "at" + std::to_string(ms) + ".png";
    ASSERT_TRUE(runs[0].exists(n)) << n;
    EXPECT_EQ(runs[0].read(n), runs[1].read(n)) << n;
  }
  EXPECT_TRUE(golden::CapturedFrameMatches("exhibition_replay_choice",
                                           runs[0].file("at" + std::to_string(kReplayChoiceShotMs) + ".png")));
  EXPECT_TRUE(
      golden::CapturedFrameMatches("exhibition_field", runs[0].file("at" + std::to_string(kFieldShotMs) + ".png")));
}

// The whole game repeats its result with its seed.
TEST_F(ActionRun, AnExhibitionOnScreenGivesOneResultForOneSeed) {
  RunFolder runs[2];
  PlayExhibitionTwice(*this, runs, {});
  if (HasFatalFailure()) return;
  EXPECT_EQ(runs[0].read("round1.out"), runs[1].read("round1.out"));
}

// What is heard and how long it holds the screens does not steer the game:
// without the commentary every wait between the plays is another, and the
// result is still the seed's.
TEST_F(ActionRun, AnExhibitionWithoutItsCommentaryGivesTheSameResultForItsSeed) {
  RunFolder runs[2];
  PlayExhibitionTwice(*this, runs, {}, "[Overall]\r\nScreen=Window\r\n[Arcade]\r\nAudioPBP=Off\r\n");
  if (HasFatalFailure()) return;
  EXPECT_EQ(runs[0].read("round1.out"), runs[1].read("round1.out"));
}

// The keyboard run: the person presses fire once a second, then Escape
// until the quit question comes; the frames of a play call on the person's
// panel and of the question, from frames kept every second from the first
// (the shots keep the run's timing). The play call is the first frame from
// kKeyboardCallShotMs on (else the last before it) that shows the
// play-calling screen: where the game then is follows the plays and the
// coaches' calls.
constexpr int kKeyboardQuitMs = 119000;
constexpr int kKeyboardFirstShotMs = 90000;
constexpr int kKeyboardCallShotMs = 111000;
constexpr int kKeyboardQuestionShotMs = 120000;

// A person at the keyboard (side 0, the road team here) against the
// computer in a watched exhibition: fire (Enter) now and then answers the
// toss and the instant-replay choices and makes the person's panel ready
// with the play its focus is on, while the computer's panel (its defence
// facing the person's offence) shows only its cells; Escape on the field
// asks "OK to quit the game? (Y/N) ", the first Y takes it and brings the
// exhibition's "OK to save the game? (Y/N) " (the frame kept), and the
// second Y leaves the game unfinished.
TEST_F(ActionRun, APersonAtTheKeyboardCallsPlaysAndLeaves) {
  RunFolder f;
  PrepareKeyboardGame(f, 0, false);
  TimedScript s;
  for (int ms = 2000; ms < kKeyboardQuitMs; ms += 1000) s.key(ms, 13, 80);
  for (int ms = kKeyboardFirstShotMs; ms <= kKeyboardQuestionShotMs; ms += 1000)
    s.line(ms, "shot at" + std::to_string(ms) + ".png");
  // Escape (with fire between, as before) until the question comes, wherever
  // the game then is: Escape in a kick is not taken. Then Y until the
  // questions take it; the lines after the question keep their distance.
  s.line(kKeyboardQuitMs, "every 1000 key ESCAPE,RETURN until box OK to quit the game?");
  for (int k = 1; k <= 4; ++k) s.line(kKeyboardQuitMs + 700 * k, "key 89");
  const std::string script = s.text();
  VoskResult r = Run(f, {"/S5"}, script);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Left, not finished: no result, the game in progress kept.
  EXPECT_FALSE(f.exists("game.out"));
  EXPECT_TRUE(f.exists("game.sav"));
  // The two teams' panels of the play-calling screen fill the bands above
  // and below the scoreboard with their dark blue cells; the field view
  // has grass or stands there.
  auto showsPlayCalling = [&](int ms) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::vector<RGBQUAD> palette;
    if (!golden::ReadCapturedFrame(f.file("at" + std::to_string(ms) + ".png"), &w, &h, &pixels, &palette).empty() ||
        w != 640 || h != 480)
      return false;
    int blue = 0, all = 0;
    for (int y : {70, 100, 130, 350, 380, 410})
      for (int x = 20; x < 620; x += 10) {
        const RGBQUAD& c = palette[pixels[(size_t)y * w + x]];
        ++all;
        if (c.rgbBlue > c.rgbGreen + 20 && c.rgbBlue > c.rgbRed + 20) ++blue;
      }
    return 2 * blue > all;
  };
  int callShot = 0;
  for (int ms = kKeyboardCallShotMs; ms < kKeyboardQuitMs && !callShot; ms += 1000)
    if (showsPlayCalling(ms)) callShot = ms;
  for (int ms = kKeyboardCallShotMs - 1000; ms >= kKeyboardFirstShotMs && !callShot; ms -= 1000)
    if (showsPlayCalling(ms)) callShot = ms;
  ASSERT_NE(callShot, 0) << "no play call among the frames kept";
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_play_call", f.file("at" + std::to_string(callShot) + ".png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_quit_question",
                                           f.file("at" + std::to_string(kKeyboardQuestionShotMs) + ".png")));
}

// The samples of a recorded mix (16-bit PCM in a RIFF file) louder than a
// level; -1 when the file is not such a wave.
long LoudSamples(const std::string& bytes, int level) {
  auto u32 = [&](size_t at) {
    return (uint32_t)(uint8_t)bytes[at] | (uint32_t)(uint8_t)bytes[at + 1] << 8 |
           (uint32_t)(uint8_t)bytes[at + 2] << 16 | (uint32_t)(uint8_t)bytes[at + 3] << 24;
  };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return -1;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = u32(at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      long loud = 0;
      for (size_t i = at + 8; i + 2 <= bytes.size() && i < at + 8 + size; i += 2) {
        const int v = (int16_t)((uint8_t)bytes[i] | (uint8_t)bytes[i + 1] << 8);
        if (v > level || v < -level) ++loud;
      }
      return loud;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

// A person at the keyboard (the home team, at the intermediate action
// level, so that his kicks take the kick meter) drives against the computer
// in a watched exhibition, the frames kept every second (the shots keep the
// run's timing) and the mix recorded:
// - fire answers the toss, the prompts and snaps, up to a first down;
// - on its play-calling screen a time-out (the second button held and
//   fire), "SUBSTITUTION" on the left, a spot's first free candidate put in,
//   "OK" on the right, then down onto a play called by two quick presses;
// - fire snaps, the arrows steer the carrier;
// - at the instant replay's question left and fire choose "Replay"; on the
//   replay's panel the keys play (O), slow it (] on, ] off), pause it (I,
//   I), run it fast forward (P), fast backward (Y), backward (U), to the
//   first frame (T) and to the last ([), and Escape leaves (the pointer is
//   on the panel);
// - on the next call up and left to "SPECIAL TEAMS", down onto the punt,
//   called; fire snaps, then stops the meter's power and its aim, and the
//   punt flies;
// - Escape after the punt (again until the question comes), and Y, leave
//   the game.
// Field keys are held 200 ms: a shorter press can fall between ticks. The
// presses at the play calls are held callMs, those at the kick meter
// meterMs.
void KeyboardDrive(TimedScript& s, int callMs, int meterMs) {
  constexpr int kEnter = 13, kCtrl = 17, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
  constexpr int kKeyI = 73, kKeyO = 79, kKeyP = 80, kKeyT = 84, kKeyU = 85, kKeyY = 89, kOpenBracket = 219,
                kCloseBracket = 221;
  for (int ms = 2000; ms < 38000; ms += 1000) s.key(ms, kEnter);
  s.line(41000, "keydown " + std::to_string(kCtrl));  // the second button held: fire asks for the time-out
  s.key(41100, kEnter);
  s.line(41400, "keyup " + std::to_string(kCtrl));
  s.key(46000, kLeft);  // "SUBSTITUTION"
  s.key(46600, kEnter);
  for (int ms : {48000, 49000, 50000, 51000}) s.key(ms, kEnter);  // a spot, its candidates, one in
  s.key(52500, kRight);  // "OK"
  s.key(53200, kEnter);
  s.key(54500, kDown);  // onto a play, called by two quick presses
  s.key(55500, kEnter, callMs);
  s.key(55800, kEnter, callMs);
  s.key(59000, kEnter);  // the snap
  s.key(60000, kUp, 3000);
  s.key(61000, kRight, 1000);
  s.key(67000, kLeft);  // "Replay"
  s.key(67700, kEnter);
  const std::pair<int, int> panel[] = {{69500, kKeyO}, {71500, kCloseBracket}, {73500, kCloseBracket},
                                       {74500, kKeyI}, {76000, kKeyI},          {77000, kKeyP},
                                       {78500, kKeyY}, {80000, kKeyU},          {81500, kKeyT},
                                       {83000, kOpenBracket}, {84500, kEscape}};
  for (const auto& [ms, vk] : panel) s.key(ms, vk);
  s.key(87500, kUp);  // "SPECIAL TEAMS"
  s.key(88200, kLeft);
  s.key(88900, kEnter);
  s.key(90500, kDown);  // onto the punt, called
  s.key(92000, kEnter, callMs);
  s.key(92300, kEnter, callMs);
  s.key(95500, kEnter);  // the snap
  s.key(97500, kEnter, meterMs);  // the meter's power
  s.key(98500, kEnter, meterMs);  // and its aim
  for (int ms = 1000; ms < 121000; ms += 1000) s.line(ms, "shot s" + std::to_string(ms) + ".png");
  // Escape (fire between) until the quit question comes, wherever the game
  // is by then, and Y until the questions take it.
  s.line(120000, "every 1000 key ESCAPE,RETURN until box OK to quit the game?");
  for (int k = 1; k <= 4; ++k) s.line(120000 + 700 * k, "key 89");
}

TEST_F(ActionRun, APersonAtTheKeyboardTimesOutSubstitutesRunsWatchesTheReplayAndPunts) {
  RunFolder f;
  PrepareKeyboardGame(f, 1, true);
  TimedScript s;
  KeyboardDrive(s, 100, 200);
  const std::string script = s.text();
  VoskOptions o;
  o.args = {"/S5"};
  o.script = script;
  o.env = {"ASAN_OPTIONS=detect_leaks=0", "RIDGEBACK_SOUND_RECORD=" + f.file("mix.wav")};
  o.timeoutSeconds = 600;
  VoskResult r = runVosk(f, o);
  KeepFrames(f, "keyboard-drive-");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(f.exists("game.out"));
  EXPECT_TRUE(f.exists("game.sav"));
  // The time-out taken (two left, the clocks stopped), the candidate in on
  // the substitution screen, and the steered carrier on the field.
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_timeout", f.file("s45000.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_substitution", f.file("s52000.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_run", f.file("s61000.png")));
  // The replay in slow motion, then running fast backward, each button
  // lit on the panel as it was pressed, with the replay's running time.
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_replay_slow", f.file("s72000.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_replay_backward", f.file("s79000.png")));
  // The special-teams list with the punt under the pointer, the meter with
  // its power stopped and the aim sweeping, and the punt in the air.
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_punt_call", f.file("s91000.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_kick_meter", f.file("s98000.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_punt", f.file("s100000.png")));
  EXPECT_GT(LoudSamples(f.read("mix.wav"), 2000), 10000) << "the game's commentary and effects";
}

// The camera screen (F9, then Escape) during a person's game leaves the
// keys as it found them: Enter snaps after it as before it. The person calls
// the first play from scrimmage, looks at the camera screen at the line,
// leaves it and snaps with Enter before the play clock runs out; without
// the snap the log keeps only the kickoff.
TEST_F(ActionRun, EnterSnapsAfterTheCameraScreen) {
  RunFolder f;
  PrepareKeyboardGame(f, 1, true);
  TimedScript s;
  constexpr int kEnter = 13, kEscape = 27, kF9 = 120;
  for (int ms = 2000; ms < 26000; ms += 1000) s.key(ms, kEnter);  // the toss, the kickoff, the return
  s.key(27000, kEnter, 100);  // the play called by two quick presses
  s.key(27300, kEnter, 100);
  s.key(30000, kF9);  // at the line, the play clock running
  s.key(33000, kEscape);
  for (int ms = 35000; ms < 55000; ms += 1000) s.key(ms, kEnter);  // the snap, then on
  for (int ms : {29500, 30500, 33500, 35500}) s.line(ms, "shot s" + std::to_string(ms) + ".png");
  s.line(58000, "every 1000 key ESCAPE,RETURN until box OK to quit the game?");
  for (int k = 1; k <= 4; ++k) s.line(58000 + 700 * k, "key 89");
  const std::string script = s.text();
  VoskOptions o;
  o.args = {"/S5", "/L"};
  o.script = script;
  o.env = {"ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 600;
  VoskResult r = runVosk(f, o);
  KeepFrames(f, "camera-enter-");
  ASSERT_EQ(r.status, 0) << r.errors;
  // The log's lines are wrapped, its sentences marked: read as one text.
  std::string log;
  for (char c : f.read("play.log"))
    if (c == '\n') log += ' ';
    else if (c != '\r' && c != '\x05') log += c;
  const size_t atLine = log.find("Foundrymen's ball on their 25 yard line. First and 10 to go. 5:52");
  ASSERT_NE(atLine, std::string::npos) << log;
  const size_t played = log.find("That was", atLine);
  EXPECT_NE(played, std::string::npos) << "no play after the camera screen:\n" << log;
  EXPECT_EQ(log.find("Delay of game"), std::string::npos) << log;
}

// The program told to end (a termination signal) while a person is on the
// play-calling screen: the game leaves as it does from the field, without
// the fatal report of a call nobody made.
TEST_F(ActionRun, AnEndAskedOnThePlayCallingScreenLeavesWithoutAFault) {
  RunFolder f;
  PrepareKeyboardGame(f, 1, true);
  TimedScript s;
  for (int ms = 2000; ms < 26000; ms += 1000) s.key(ms, 13);
  s.line(26500, "shot call.png");
  s.line(27000, "post 3024 0 0");  // what the termination signal posts
  VoskResult r = Run(f, {"/S5"}, s.text());
  KeepFrames(f, "end-on-call-");
  EXPECT_EQ(r.errors.find("assert failed"), std::string::npos) << r.errors;
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(f.exists("call.png"));
}

// Whether two captured frames show the same colours over a box of the
// screen (left and top in, right and bottom out).
::testing::AssertionResult SameOverBox(const std::string& a, const std::string& b, int left, int top, int right,
                                       int bottom) {
  int w[2] = {0, 0}, h[2] = {0, 0};
  std::vector<uint8_t> pixels[2];
  std::vector<RGBQUAD> palette[2];
  const std::string* paths[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    const std::string why = golden::ReadCapturedFrame(*paths[k], &w[k], &h[k], &pixels[k], &palette[k]);
    if (!why.empty()) return ::testing::AssertionFailure() << why;
    if (w[k] < right || h[k] < bottom) return ::testing::AssertionFailure() << *paths[k] << " is too small";
  }
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const RGBQUAD& p = palette[0][pixels[0][(size_t)y * w[0] + x]];
      const RGBQUAD& q = palette[1][pixels[1][(size_t)y * w[1] + x]];
      if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
        return ::testing::AssertionFailure() << "they differ at (" << x << ", " << y << ")";
    }
  return ::testing::AssertionSuccess();
}

// The same drive with taps at the play calls and at the kick meter: of
// 20 ms, shorter than the meter's poll (30 ms), and of no length (pressed
// and let go between two polls of any screen). The two taps of the first
// call call the play: the drive runs its course to the punt's call as with
// the longer presses. At the meter the first tap stops the power (the bar
// stands still while the aim sweeps) and the second the aim: the punt flies
// and the meter is gone. A lost tap leaves the meter sweeping until the
// quit keys come.
TEST_F(ActionRun, TapsShorterThanAPollCountAtThePlayCallsAndTheKickMeter) {
  for (int hold : {20, 0}) {
    SCOPED_TRACE(hold);
    RunFolder f;
    PrepareKeyboardGame(f, 1, true);
    TimedScript s;
    KeyboardDrive(s, hold, hold);
    s.line(98250, "shot s98250.png");
    VoskOptions o;
    o.args = {"/S5"};
    o.script = s.text();
    o.env = {"ASAN_OPTIONS=detect_leaks=0"};
    o.timeoutSeconds = 300;  // a lost tap can leave the game waiting for good
    VoskResult r = runVosk(f, o);
    KeepFrames(f, "keyboard-taps-" + std::to_string(hold) + "-");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_run", f.file("s61000.png")));
    EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_replay_slow", f.file("s72000.png")));
    EXPECT_TRUE(golden::CapturedFrameMatches("keyboard_drive_punt_call", f.file("s91000.png")));
    // The meter: its power bar, its aim slider and its "AIM" label.
    constexpr int kBar[4] = {130, 146, 142, 256}, kAim[4] = {26, 278, 212, 299}, kLabel[4] = {24, 304, 62, 316};
    const std::string meter = f.file("s98000.png"), later = f.file("s98250.png"), kicked = f.file("s100000.png");
    EXPECT_TRUE(SameOverBox(meter, later, kBar[0], kBar[1], kBar[2], kBar[3])) << "the power stopped";
    EXPECT_FALSE(SameOverBox(meter, later, kAim[0], kAim[1], kAim[2], kAim[3])) << "the aim sweeping";
    EXPECT_TRUE(SameOverBox(meter, later, kLabel[0], kLabel[1], kLabel[2], kLabel[3])) << "the meter shown";
    EXPECT_FALSE(SameOverBox(meter, kicked, kLabel[0], kLabel[1], kLabel[2], kLabel[3])) << "the meter gone";
  }
}

// What a captured frame shows of a question box: its rectangle, found by
// the black double line along its bottom and up its left edge, and within
// it above the buttons the pixels of the title's colour (that of its top
// line) and those of any other colour brighter than the glass leaves the
// field under it.
struct QuestionBoxPixels {
  int left = -1, top = -1, right = -1, bottom = -1;
  int text = 0, foreign = 0;
};

QuestionBoxPixels ReadQuestionBox(const std::string& png) {
  QuestionBoxPixels q;
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> palette;
  if (!golden::ReadCapturedFrame(png, &w, &h, &pixels, &palette).empty()) return q;
  auto at = [&](int x, int y) -> const RGBQUAD& { return palette[pixels[(size_t)y * w + x]]; };
  auto black = [&](int x, int y) {
    const RGBQUAD& c = at(x, y);
    return c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0;
  };
  // The lowest black run of 100 pixels or more is the box's bottom line.
  for (int y = h - 1; y >= 0 && q.bottom < 0; --y)
    for (int x = 0, run = 0; x < w; ++x) {
      run = black(x, y) ? run + 1 : 0;
      if (run >= 100 && (x + 1 == w || !black(x + 1, y))) {
        q.left = x - run + 1;
        q.right = x;
        q.bottom = y;
        break;
      }
    }
  if (q.bottom < 0) return q;
  q.top = q.bottom;
  while (q.top > 0 && black(q.left, q.top - 1)) --q.top;
  const RGBQUAD title = at(q.left + 4, q.top);
  // The buttons are 26 rows high, 5 above the bottom.
  for (int y = q.top + 1; y < q.bottom - 31; ++y)
    for (int x = q.left + 2; x < q.right - 1; ++x) {
      const RGBQUAD& c = at(x, y);
      if (c.rgbRed == title.rgbRed && c.rgbGreen == title.rgbGreen && c.rgbBlue == title.rgbBlue)
        ++q.text;
      else if (std::max({c.rgbRed, c.rgbGreen, c.rgbBlue}) >= 100)
        ++q.foreign;
    }
  return q;
}

// A flag's accept-or-decline question put to the person at the keyboard
// (the computer fouled): the referee's clip plays while the box is up, and
// nothing of it covers the box: the box's left edge runs up past its title
// and text, and above its buttons it shows only its own text on its glass.
TEST_F(ActionRun, AFlagsQuestionStandsWholeBesideTheRefereesClip) {
  RunFolder f;
  PrepareKeyboardGame(f, 0, false);
  const std::string script =
      "2000 every 1000 key RETURN until box please choose:\n"
      "+0 present 2 shot asked.png\n"
      "+0 present 20 shot asked-later.png\n"
      "+8000 every 1000 key ESCAPE,RETURN until box OK to quit the game?\n"
      "+700 key 89\n+700 key 89\n+700 key 89\n+700 key 89\n";
  VoskResult r = Run(f, {"/S2"}, script);  // a seed whose game has a foul with a choice early
  KeepFrames(f, "flag-question-");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(f.exists("asked.png")) << "no flag's question came: " << r.errors;
  for (const char* frame : {"asked.png", "asked-later.png"}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(f.exists(frame)) << r.errors;
    const QuestionBoxPixels q = ReadQuestionBox(f.file(frame));
    ASSERT_GE(q.bottom, 0) << "no box";
    // The title, the foul's two lines and the accept and decline lines.
    EXPECT_GE(q.bottom - q.top, 31 + 5 * 10) << "from row " << q.top << " to " << q.bottom;
    EXPECT_GE(q.text, 300);
    EXPECT_EQ(q.foreign, 0);
  }
}

// A signal's box (no choice) beside the referee's clip, in two frames half a
// second apart: the box reads whole, with only its own text on its glass,
// stays as it was, and stands clear of the clip.
TEST_F(ActionRun, ARefereesSignalBoxStandsWholeBesideHisClip) {
  RunFolder f;
  // Both sides people at the keyboard: a computer side presses on, which
  // would take the box away at once.
  handoff::GdiBlock gdi = GoodGdi();
  gdi.gameSim = 1;
  for (int s = 0; s < 2; ++s) {
    gdi.side[s].inputDevice = 16;
    gdi.side[s].playCalling = 1;
  }
  Prepare(f, Block("GDI:", handoff::WriteGdi(gdi)));
  const std::string script =
      "2000 every 1000 key RETURN until box First down\n"
      "+0 present 2 shot signal.png\n"
      "+0 present 35 shot signal-later.png\n"
      "+8000 every 1000 key ESCAPE,RETURN until box OK to quit the game?\n"
      "+700 key 89\n+700 key 89\n+700 key 89\n+700 key 89\n";
  VoskResult r = Run(f, {"/S5"}, script);
  KeepFrames(f, "signal-box-");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(f.exists("signal.png") && f.exists("signal-later.png")) << "no signal came: " << r.errors;
  const QuestionBoxPixels q = ReadQuestionBox(f.file("signal.png"));
  ASSERT_GE(q.bottom, 0) << "no box";
  // Its top line, the text of one line, its glass.
  ASSERT_GE(q.bottom - q.top, 25) << "from row " << q.top << " to " << q.bottom;
  int w[2] = {0, 0}, h[2] = {0, 0};
  std::vector<uint8_t> pixels[2];
  std::vector<RGBQUAD> palette[2];
  const char* frames[2] = {"signal.png", "signal-later.png"};
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(golden::ReadCapturedFrame(f.file(frames[i]), &w[i], &h[i], &pixels[i], &palette[i]), "") << frames[i];
  ASSERT_EQ(w[0], w[1]);
  ASSERT_EQ(h[0], h[1]);
  auto rgb = [&](int i, int x, int y) {
    const RGBQUAD& c = palette[i][pixels[i][(size_t)y * w[i] + x]];
    return (uint32_t)c.rgbRed << 16 | (uint32_t)c.rgbGreen << 8 | c.rgbBlue;
  };
  const uint32_t title = rgb(0, q.left + 4, q.top);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(frames[i]);
    int text = 0, foreign = 0;
    for (int y = q.top + 1; y < q.bottom - 1; ++y)
      for (int x = q.left + 2; x < q.right - 1; ++x) {
        const uint32_t c = rgb(i, x, y);
        if (c == title) ++text;
        else if (std::max({c >> 16, (c >> 8) & 255, c & 255}) >= 100) ++foreign;
      }
    EXPECT_GE(text, 80);
    EXPECT_EQ(foreign, 0);
  }
  // The box the same in both frames (its glass not drawn again over itself,
  // no clip frame cut into it), and apart from the clip's rectangle: the
  // first-down clip on grass, centred, from row 41 (its size in its header).
  int inside = 0;
  for (int y = q.top; y <= q.bottom; ++y)
    for (int x = q.left; x <= q.right; ++x) inside += rgb(0, x, y) != rgb(1, x, y);
  EXPECT_EQ(inside, 0);
  std::ifstream clip(std::string(RIDGEBACK_DATA_DIR) + "/flc/gfrstlft.flc", std::ios::binary);
  uint8_t head[12] = {};
  ASSERT_TRUE(clip.read(reinterpret_cast<char*>(head), sizeof head)) << "no clip";
  const int clipWidth = head[8] | head[9] << 8, clipHeight = head[10] | head[11] << 8;
  const int clipLeft = (w[0] - clipWidth) / 2, clipTop = 41;
  const bool apart = q.top >= clipTop + clipHeight || q.bottom < clipTop || q.right < clipLeft ||
                     q.left >= clipLeft + clipWidth;
  EXPECT_TRUE(apart) << "box " << q.left << "," << q.top << " to " << q.right << "," << q.bottom << "; clip "
                     << clipLeft << "," << clipTop << " " << clipWidth << " x " << clipHeight;
}

// A person calling plays at keyboard 1 in a watched exhibition, keys
// pressed as a hand presses them: each key again and again at its own
// pace, held for a while or tapped shorter than a poll. Until the game
// ends the keys go on (a run that has ended reads no more of them).
struct KeyHabit {
  int vk;
  int everyMs;
  int holdMs;
  int firstMs;
  int withVk = 0;  // a key held round each press (the second button)
};

struct KeyboardPattern {
  const char* what;
  const char* seed;
  int side;
  std::vector<KeyHabit> habits;
  int leaveMs = 0;  // Escape and Y from then on, leaving the game; 0 plays it to its end
};

constexpr int kEnterKey = 13, kCtrlKey = 17, kUpKey = 38, kDownKey = 40, kRightKey = 39;

std::string PatternScript(const KeyboardPattern& p, int untilMs) {
  TimedScript s;
  for (const KeyHabit& h : p.habits)
    for (int ms = h.firstMs; ms + h.holdMs + 60 < untilMs; ms += h.everyMs) {
      if (h.withVk) s.key(ms - 60, h.withVk, h.holdMs + 120);
      s.key(ms, h.vk, h.holdMs);
    }
  return s.text();
}

// The person of the recorded keyboard game: the home side, six-minute
// quarters.
const KeyboardPattern kRecordedKeyboardGame = {
    "recorded", "/S7", 1, {{kEnterKey, 400, 50, 2000}, {kUpKey, 3000, 600, 2500}, {kRightKey, 7000, 4, 2300}}};
constexpr int kPatternUntilMs = 4 * 3600 * 1000;

// Seeded games keep the result bytes they were recorded with
// (tests/golden/seeded_*.out): unattended games with the computer on both
// sides, a watched one, and a watched one whose home side a person plays
// at keyboard 1, calling its plays. A change to how the ticks take their
// controls or play their sounds, or to how the keys reach the play
// calling, must not move a byte; a change to a rule of the game records
// them again (RIDGEBACK_UPDATE_GOLDEN=1).
TEST_F(ActionRun, SeededGamesKeepTheirRecordedResultBytes) {
  struct Case {
    const char* golden;
    std::string in;
    const char* seed;
    std::string script = "";
  };
  std::vector<Case> cases;
  cases.push_back({"seeded_unattended_first.out", OneGameIn(kFirst), "/S5"});
  cases.push_back({"seeded_unattended_third.out", OneGameIn(kThird), "/S23"});
  handoff::GdiBlock watched = GoodGdi();
  watched.gameSim = 1;
  watched.qtrLength = 0;
  cases.push_back({"seeded_watched.out", Block("GDI:", handoff::WriteGdi(watched)), "/S5"});
  cases.push_back({"seeded_keyboard.out", KeyboardGameIn(kRecordedKeyboardGame.side, false),
                   kRecordedKeyboardGame.seed, PatternScript(kRecordedKeyboardGame, kPatternUntilMs)});

  // Two runs at a time, each a whole game.
  for (size_t first = 0; first < cases.size(); first += 2) {
    const size_t last = std::min(cases.size(), first + 2);
    RunFolder folders[2];
    pid_t pids[2];
    std::string errors[2];
    for (size_t k = first; k < last; ++k) {
      RunFolder& f = folders[k - first];
      Prepare(f, cases[k].in);
      VoskOptions o;
      o.args = {cases[k].seed};
      o.script = cases[k].script;
      o.env = {"ASAN_OPTIONS=detect_leaks=0"};
      errors[k - first] = f.file(".errors");
      pids[k - first] = ridgeback::test::startVosk(f, o, errors[k - first]);
    }
    for (size_t k = first; k < last; ++k) {
      SCOPED_TRACE(cases[k].golden);
      RunFolder& f = folders[k - first];
      const VoskResult r = ridgeback::test::waitVosk(pids[k - first], errors[k - first], 600);
      EXPECT_EQ(r.status, 0) << r.errors;
      if (!ExpectAWholeGame(f, r)) continue;
      EXPECT_TRUE(golden::MatchesGoldenFile(cases[k].golden, f.read("round1.out")));
    }
  }
}

// No call a person makes at the keys stops the game with a fault: each
// pattern plays its whole game, or (leaveMs) plays on until the person
// leaves it. The home side's patterns get the person's calls made (up
// leads to "READY - BREAK!" on its panel). On the road side's panel right
// leads from the last play to the page buttons of pages 9-16, where up
// and right keep the focus, so that fire pages on, on the special-teams
// lists as well; keys that never make a person's offence ready hold the
// game at that down for good, so those patterns leave the game.
TEST_F(ActionRun, APersonCallingPlaysAtTheKeyboardPlaysAWholeGame) {
  constexpr int kLeaveMs = 480000;
  const std::vector<KeyboardPattern> patterns = {
      // The recorded keyboard game's keys (that game plays to its end in
      // SeededGamesKeepTheirRecordedResultBytes), with the second button
      // and up now and then: it pages back, from the first page round to
      // the last.
      {"enter, up held, right tapped, the second button and up", "/S7", 1,
       {{kEnterKey, 400, 50, 2000}, {kUpKey, 3000, 600, 2500}, {kRightKey, 7000, 4, 2300}, {kUpKey, 13000, 4, 6200, kCtrlKey}}},
      {"quicker, up held shorter, the second button and up", "/S11", 1,
       {{kEnterKey, 300, 30, 2000}, {kUpKey, 2500, 400, 2100}, {kRightKey, 5000, 4, 3300}, {kUpKey, 9000, 4, 4700, kCtrlKey}}},
      {"up tapped, right held long", "/S6", 1,
       {{kEnterKey, 500, 80, 2000}, {kUpKey, 2000, 4, 2700}, {kRightKey, 11000, 900, 4100}}},
      {"road side: fire each second, up held 600 ms, right tapped", "/S7", 0,
       {{kEnterKey, 1000, 50, 2000}, {kUpKey, 3000, 600, 2500}, {kRightKey, 7000, 4, 2300}}, kLeaveMs},
      {"road side: fire quicker, down held now and then", "/S7", 0,
       {{kEnterKey, 400, 50, 2000}, {kUpKey, 3000, 600, 2500}, {kRightKey, 7000, 4, 2300}, {kDownKey, 6000, 1500, 4100}},
       kLeaveMs},
      {"road side: right more often", "/S11", 0,
       {{kEnterKey, 400, 50, 2000}, {kUpKey, 3000, 600, 2500}, {kRightKey, 5000, 4, 2300}, {kDownKey, 8000, 1500, 4900}},
       kLeaveMs},
  };
  std::vector<RunFolder> folders(patterns.size());
  std::vector<pid_t> pids(patterns.size());
  std::vector<std::string> errors(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) {
    RunFolder& f = folders[k];
    PrepareKeyboardGame(f, patterns[k].side, false);
    VoskOptions o;
    o.args = {patterns[k].seed};
    const KeyboardPattern& p = patterns[k];
    o.script = PatternScript(p, p.leaveMs ? p.leaveMs : kPatternUntilMs);
    if (p.leaveMs) {
      // As APersonAtTheKeyboardCallsPlaysAndLeaves leaves its game.
      o.script += std::to_string(p.leaveMs) + " every 1000 key ESCAPE,RETURN until box OK to quit the game?\n";
      for (int n = 1; n <= 4; ++n) o.script += "+700 key 89\n";
    }
    o.env = {"ASAN_OPTIONS=detect_leaks=0"};
    errors[k] = f.file(".errors");
    pids[k] = ridgeback::test::startVosk(f, o, errors[k]);
  }
  for (size_t k = 0; k < patterns.size(); ++k) {
    SCOPED_TRACE(patterns[k].what);
    RunFolder& f = folders[k];
    const VoskResult r = ridgeback::test::waitVosk(pids[k], errors[k], 900);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors.find("assert failed"), std::string::npos) << r.errors;
    if (patterns[k].leaveMs) {
      EXPECT_FALSE(f.exists("game.out"));
      EXPECT_TRUE(f.exists("game.sav")) << r.errors;
      continue;
    }
    ExpectAWholeGame(f, r);
  }
}
