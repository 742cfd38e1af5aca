// Module 8 as the program runs it: the real vosk, headless, with a front end
// built for these tests that queues a week of the shipped 30-team league;
// the statistics update takes the results in. The week's blocks must pass
// the same check as the statistical check's, a damaged queue must end with
// a message and the cancel's exit, and the screens show the week.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_check.h"
#include "golden/golden.h"
#include "hurryup.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"
#include "league/testutil.h"
#include "team_ratings.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

// Thirty teams meet in 15 games, hence the 15 blocks and report rows expected of a full week.
constexpr int kTeams = 30;

// Runs the program once in the folder f. Whatever a test wants in place beforehand, such as its
// own game.in, must be written before this call. A plan with flag=0 leaves the module waiting for
// the user, so it needs a script that continues or cancels; flag=15 goes on without one.
VoskResult run(const RunFolder& f, const std::string& plan, const std::string& script = "",
               const std::vector<std::string>& extraEnv = {}) {
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Hurryup.so", "Tallyman.so"});
  f.copyModules(FASTSIM_MODULE_DIR, {"Concourse.so"});
  f.write("fastsim.plan", plan);
  VoskOptions o;
  o.script = script;
  o.env = extraEnv;
  // Captured frames go to the run's own folder, where the tests look for their shots.
  o.env.push_back("RIDGEBACK_FRAME_DIR=" + f.path());
  // Turns off only the leak report at exit; the sanitizer's other checks stay on.
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  // Two limits end a run that hangs: the program's own idle limit and, should that not work, the
  // timeout of 240 seconds.
  o.env.push_back("RIDGEBACK_IDLE_LIMIT=600");
  o.timeoutSeconds = 240;
  return runVosk(f, o);
}

// Every "GDO:" block of a file.
std::vector<std::vector<uint8_t>> blocksOf(const std::string& path) {
  std::vector<std::vector<uint8_t>> blocks;
  BFILE in;
  // A missing file gives an empty list, the same as a file without blocks; tests that must tell
  // them apart check exists() too.
  if (!in.xopen(path.c_str())) return blocks;
  for (int n = 1;; ++n) {
    std::vector<uint8_t> payload;
    std::string error;
    const int r = handoff::ReadBlockPayload(in, handoff::kGdoTag, n, &payload, &error);
    // A damaged block fails the test but keeps the blocks read before it. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_GE(r, 0) << error;
    if (r <= 0) break;
    blocks.push_back(std::move(payload));
  }
  in.close();
  return blocks;
}

// fastsim.rosters: "game g side s team t" and the 45 ids.
std::map<std::pair<int, int>, std::vector<uint16_t>> rostersOf(const RunFolder& f) {
  std::map<std::pair<int, int>, std::vector<uint16_t>> r;
  std::istringstream in(f.read("fastsim.rosters"));
  std::string word;
  int g, s, t;
  // The labels are read into word and dropped, as is the team number; the key is the game, counted
  // from 0, and the side.
  while (in >> word >> g >> word >> s >> word >> t) {
    std::vector<uint16_t> ids(45);
    for (uint16_t& id : ids) in >> id;
    r[{g, s}] = ids;
  }
  return r;
}

// The front end's account of a run. The -1 defaults match no expected value, so a line missing
// from the report shows up as a failure.
struct Report {
  int flag = -1;
  struct Game {
    // points0 and points1 follow the sides of the block; open is 0 once the game's result has been
    // entered in the league.
    int home, road, points0, points1, overtime, open;
  };
  std::vector<Game> games;
  int wins = -1, losses = -1, ties = -1;
};

Report reportOf(const RunFolder& f) {
  Report r;
  std::istringstream in(f.read("fastsim.report"));
  std::string word;
  // Goes word by word and acts on the three keywords, so the order of the lines does not matter
  // and other words are passed over.
  while (in >> word) {
    if (word == "flag") in >> r.flag;
    if (word == "game") {
      Report::Game g;
      // The game's number is read only to step over it; rows keep the order of the report.
      int n;
      in >> n >> word >> g.home >> word >> g.road >> word >> g.points0 >> g.points1 >> word >> g.overtime >> word >>
          g.open;
      r.games.push_back(g);
    }
    if (word == "standings") in >> r.wins >> r.losses >> r.ties;
  }
  return r;
}

// Checks each block of the week against its game's rosters and rules.
void checkWeek(const RunFolder& f, const std::vector<std::vector<uint8_t>>& blocks, const char* queueFile) {
  const auto rosters = rostersOf(f);
  // Two rosters a game, 30 for a week of 15. Stopping here keeps the at() calls below from
  // throwing on a missing roster.
  ASSERT_EQ(rosters.size(), 2u * blocks.size());
  for (size_t g = 0; g < blocks.size(); ++g) {
    hurryup::QueuedGame queued;
    std::string error;
    // The queue counts its games from 1, the rosters and blocks from 0.
    ASSERT_EQ(hurryup::ReadQueuedGame(f.file(queueFile).c_str(), (int)g + 1, &queued, &error),
              hurryup::QueueStep::kGame)
        << error;
    fastsim::BoxCheck check;
    check.roster[0] = rosters.at({(int)g, 0});
    check.roster[1] = rosters.at({(int)g, 1});
    // Rules and quarter length come from the queue file, so each block is held against what was
    // asked for that game and not against the defaults of BoxCheck.
    check.rules = queued.rules;
    check.qtrLength = queued.qtrLength;
    std::vector<std::string> problems = fastsim::CheckBoxScore(blocks[g].data(), blocks[g].size(), check);
    std::string all;
    // Joined into one text so that a single failure lists every problem of the game.
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << "game " << g + 1 << ":\n" << all;
  }
}

// Adds a side's five period scores, one byte each from byte 4 on: side 0 has bytes 4 to 8, side 1
// bytes 9 to 13. The block must therefore hold at least 14 bytes.
int periodSum(const std::vector<uint8_t>& block, int side) {
  int s = 0;
  for (int p = 0; p < 5; ++p) s += block[4 + 5 * side + p];
  return s;
}

TEST(HurryupRun, TheWeekIsSimulatedWrittenAndTakenIn) {
  RunFolder f;
  auto r = run(f, "week ROSTA97 0 flag=15 seed=5\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  // The statistics update took game.out in; the front end kept it as game.bko.
  EXPECT_FALSE(f.exists("game.out"));
  // The blocks are gathered under this name before they become game.out, so a finished run leaves
  // none behind.
  EXPECT_FALSE(f.exists("game.out.xxx"));
  ASSERT_TRUE(f.exists("game.bko")) << r.errors;
  const auto blocks = blocksOf(f.file("game.bko"));
  ASSERT_EQ(blocks.size(), 15u);
  // game.bki is the queue as kept after the update; its games stand in the same order as the
  // blocks.
  checkWeek(f, blocks, "game.bki");

  const Report report = reportOf(f);
  ASSERT_EQ(report.games.size(), 15u) << f.read("fastsim.report");
  for (size_t g = 0; g < report.games.size(); ++g) {
    const Report::Game& game = report.games[g];
    EXPECT_EQ(game.open, 0) << "game " << g + 1 << " is entered";
    // The league's score must equal the sum of the periods in the block, which ties what was taken
    // in to what was written.
    EXPECT_EQ(game.points0, periodSum(blocks[g], 0)) << g;
    EXPECT_EQ(game.points1, periodSum(blocks[g], 1)) << g;
    // Byte 3 holds 5 when the game went to overtime.
    EXPECT_EQ(game.overtime, blocks[g][3] == 5 ? 1 : 0) << g;
  }
  // Every team played once.
  EXPECT_EQ(report.wins + report.losses + report.ties, kTeams);
  // A decided game adds one win and one loss, a tie adds two ties: 14 decided games and one tie
  // give 14 + 14 + 2 = 30.
  EXPECT_EQ(report.wins, report.losses);
}

// The module's state must start afresh on a second stay. A game number left at 16 would meet the
// end of the queue at once, and no 15 blocks would be written.
TEST(HurryupRun, LoadedAgainTheModuleStartsFromTheFirstGame) {
  RunFolder f;
  auto r = run(f, "week ROSTA97 0 flag=15 seed=5 twice\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // The first stay's results are kept under a name of their own, so both stays can be counted.
  ASSERT_TRUE(f.exists("first.bko"));
  EXPECT_EQ(blocksOf(f.file("first.bko")).size(), 15u);
  const auto again = blocksOf(f.file("game.bko"));
  ASSERT_EQ(again.size(), 15u) << "the second stay reads the queue from its first game";
  checkWeek(f, again, "game.bki");
}

TEST(HurryupRun, TheSameSeedWritesTheSameWeek) {
  RunFolder a, b;
  ASSERT_EQ(run(a, "week ROSTA97 0 flag=15 seed=5\n").status, 0);
  ASSERT_EQ(run(b, "week ROSTA97 0 flag=15 seed=5\n").status, 0);
  const std::string first = a.read("game.bko"), second = b.read("game.bko");
  // Without this, two runs that wrote nothing would compare equal.
  EXPECT_FALSE(first.empty());
  // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of both
  // files.
  EXPECT_TRUE(first == second) << "two runs of seed 5 differ";
  RunFolder c;
  ASSERT_EQ(run(c, "week ROSTA97 0 flag=15 seed=6\n").status, 0);
  // Shows that the seed reaches the generator; a fixed sequence would pass the comparison above.
  EXPECT_FALSE(c.read("game.bko") == first) << "another seed, another week";
}

TEST(HurryupRun, WaitingForTheUserShowsTheWeekAndCancelLeavesWithFlag16) {
  RunFolder f;
  Script s;
  s.await(hurryup::kScoreboard).shot("scoreboard.png", 500);
  s.press(hurryup::kFrameScreen, hurryup::kCancel).await(hurryup::kCancelQuestion).shot("question.png", 500);
  // "No" is answered first to show that the question closes, the week comes back and cancel can be
  // asked for again.
  s.press(hurryup::kCancelQuestion, hurryup::kNo).shot("back.png", 500);
  s.press(hurryup::kFrameScreen, hurryup::kCancel).await(hurryup::kCancelQuestion);
  s.press(hurryup::kCancelQuestion, hurryup::kYes);
  auto r = run(f, "week ROSTA97 0 flag=0 seed=5\n", s.text());
  ASSERT_EQ(r.status, 0) << r.errors;
  const Report report = reportOf(f);
  EXPECT_EQ(report.flag, hurryup::kCancelledFlag) << f.read("fastsim.report");
  // Nothing was taken in: the week is still open, game.out stays.
  ASSERT_EQ(report.games.size(), 15u);
  // open is non-zero while a game has no result in the league.
  for (const Report::Game& g : report.games) EXPECT_NE(g.open, 0);
  EXPECT_TRUE(f.exists("game.out"));
  EXPECT_FALSE(f.exists("game.bko"));
  EXPECT_EQ(blocksOf(f.file("game.out")).size(), 15u);
  ASSERT_TRUE(f.exists("scoreboard.png")) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("fastsim_week", f.file("scoreboard.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("fastsim_cancel_question", f.file("question.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("fastsim_week_back", f.file("back.png")));
}

TEST(HurryupRun, EditedTeamsWearTheGenericHelmetInTheirColours) {
  RunFolder f;
  Script s;
  s.await(hurryup::kScoreboard).shot("edited.png", 500).press(hurryup::kFrameScreen, hurryup::kContinue);
  auto r = run(f, "week ROSTA97 0 flag=0 seed=5 edited\n", s.text());
  ASSERT_EQ(r.status, 0) << r.errors;
  // The picture is the only evidence of the helmets, as neither the blocks nor the report mention
  // them.
  EXPECT_TRUE(golden::CapturedFrameMatches("fastsim_week_edited", f.file("edited.png")));
}

// The same outcome as with flag=15, reached by the button: results entered and game.out kept as
// game.bko.
TEST(HurryupRun, ContinuePressedHandsTheWeekToTheStatisticsUpdate) {
  RunFolder f;
  Script s;
  s.await(hurryup::kScoreboard).press(hurryup::kFrameScreen, hurryup::kContinue, 500);
  auto r = run(f, "week ROSTA97 0 flag=0 seed=5\n", s.text());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(f.exists("game.bko"));
  const Report report = reportOf(f);
  ASSERT_EQ(report.games.size(), 15u);
  for (const Report::Game& g : report.games) EXPECT_EQ(g.open, 0);
}

// "Continue" clicked while the week's games are still being decided (the
// button not yet enabled; the frame at the click shows no game decided):
// the click is kept, and the week goes on to the statistics update once its
// games are decided, with no second click. A lost click would leave the
// run waiting until its idle limit.
TEST(HurryupRun, ContinueClickedWhileTheGamesAreDecidedGoesOnOnceTheyAre) {
  RunFolder f;
  Script s;
  // The press comes with 1 where the test above has 500, so that it lands before the games are
  // decided, and the frame is taken right with it.
  s.await(hurryup::kScoreboard).press(hurryup::kFrameScreen, hurryup::kContinue, 1).shot("clicked.png", 0);
  auto r = run(f, "week ROSTA97 0 flag=0 seed=5\n", s.text());
  ASSERT_EQ(r.status, 0) << r.errors;
  // Proves that the click was early. A click after the last game would pass the other checks just
  // as well.
  EXPECT_TRUE(golden::CapturedFrameMatches("fastsim_continue_early", f.file("clicked.png")));
  EXPECT_TRUE(f.exists("game.bko")) << r.errors;
  const Report report = reportOf(f);
  // Still the 0 of the plan: the kept click counts as a continue and not as a cancel.
  ASSERT_EQ(report.flag, 0) << f.read("fastsim.report");
  ASSERT_EQ(report.games.size(), 15u);
  for (const Report::Game& g : report.games) EXPECT_EQ(g.open, 0);
}

// ---- queues written by the test ----------------------------------------------------------------

struct QueueGame {
  int home, road;
  bool league = true;  // an "LDI:" block follows
  std::string leagueName = "ROSTA97";
};

std::string block(const char* tag, const std::vector<uint8_t>& payload) {
  // Built from iterators, so zero bytes inside the payload are kept.
  return leaguetest::block(tag, std::string(payload.begin(), payload.end()));
}

// Writes each game as a set-up block, a league block unless the case leaves it out, and a "STD:"
// block. The league's path is the folder f, so the result is good only for a run in that same
// folder.
std::string queue(const RunFolder& f, const std::vector<QueueGame>& games) {
  std::string file;
  int n = 0;
  for (const QueueGame& g : games) {
    handoff::GdiBlock gdi;
    gdi.qtrLength = 2;
    gdi.side[0].leaguePath = gdi.side[1].leaguePath = f.path();
    gdi.side[0].leagueName = gdi.side[1].leagueName = g.leagueName;
    gdi.side[0].teamId = (int8_t)g.home;
    gdi.side[1].teamId = (int8_t)g.road;
    gdi.side[0].inputDevice = gdi.side[1].inputDevice = 4;
    file += block(handoff::kGdiTag, handoff::WriteGdi(gdi));
    if (g.league) {
      handoff::LdiBlock ldi;
      ldi.week = 0;
      // Counts from 0, while the module's messages count from 1: the game stored as 2 is reported
      // as game 3. The count also goes up for a game without a league block.
      ldi.gameNumber = (int8_t)n;
      ldi.leagueGameType = 1;
      // All four rules are on.
      ldi.fumbles = ldi.injuries = ldi.interceptions = ldi.penalties = 1;
      ldi.fastSim = 1;
      file += block(handoff::kLdiTag, handoff::WriteLdi(ldi));
    }
    // The trailing underscore keeps the name apart from the namespace std.
    handoff::StdBlock std_;
    file += block(handoff::kStdTag, handoff::WriteStd(std_));
    ++n;
  }
  return file;
}

TEST(HurryupRun, ThreeQueuedGamesGiveThreeBlocksInQueueOrder) {
  RunFolder f;
  const std::string in = queue(f, {{1, 2}, {3, 4}, {5, 6}});
  f.write("game.in", in);
  auto r = run(f, "given flag=0 seed=9\n",
               Script().await(hurryup::kScoreboard).press(hurryup::kFrameScreen, hurryup::kCancel, 300)
                   .await(hurryup::kCancelQuestion).press(hurryup::kCancelQuestion, hurryup::kYes).text());
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto blocks = blocksOf(f.file("game.out"));
  ASSERT_EQ(blocks.size(), 3u);
  // Each block's records are its own game's players: the rosters from the
  // league file, as the module reads them.
  const int teams[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  for (int g = 0; g < 3; ++g) {
    fastsim::BoxCheck check;
    for (int s = 0; s < 2; ++s) {
      fastsim::TeamBlock t;
      std::string error;
      // The rosters are loaded after the run from the league copied into the folder, so they do
      // not depend on anything the module reported.
      ASSERT_TRUE(fastsim::loadTeamRatings(teams[g][s], f.path().c_str(), "ROSTA97", t, &error)) << error;
      for (const fastsim::RosterPlayer& p : t.roster) check.roster[s].push_back(p.id);
    }
    const auto problems = fastsim::CheckBoxScore(blocks[g].data(), blocks[g].size(), check);
    EXPECT_TRUE(problems.empty()) << "game " << g + 1 << ": " << (problems.empty() ? "" : problems[0]);
  }
}

TEST(HurryupRun, GamesPastTheScoreboardsRowsAreWrittenToo) {
  RunFolder f;
  std::vector<QueueGame> games;
  // Two games more than the scoreboard has rows. The remainder keeps the teams within the league's
  // 30: game 14 is 29 against 30, and game 15 starts over with 1 against 2.
  for (int g = 0; g < 17; ++g) games.push_back({1 + 2 * (g % 15), 2 + 2 * (g % 15)});
  f.write("game.in", queue(f, games));
  auto r = run(f, "given flag=15 seed=4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_EQ(blocksOf(f.file("game.out")).size(), 17u);
}

TEST(HurryupRun, ABrokenQueueEndsWithAMessageAndTheCancelsExit) {
  struct Case {
    const char* what;
    std::vector<QueueGame> games;
    size_t cutAt;  // bytes of the file kept; 0 for all
    // Blocks expected in game.out: the games before the broken one stay written, so a fault in
    // game 3 leaves 2.
    size_t written;
    const char* message;
  } cases[] = {
      {"a game without its league block", {{1, 2}, {3, 4}, {5, 6, false}, {7, 8}}, 0, 2, "game 3 of game.in"},
      {"a set-up block cut short", {{1, 2}, {3, 4}, {5, 6}}, 0, 2, "game 3 of game.in"},
      {"a league that is not there", {{1, 2}, {3, 4, true, "NOSUCH"}}, 0, 1, "NOSUCH"},
      {"a team the league does not hold", {{1, 2}, {31, 4}}, 0, 1, "team 31"},
  };
  for (Case& c : cases) {
    RunFolder f;
    std::string in = queue(f, c.games);
    // The case is picked by its text, which must stay the same here and in the table.
    if (std::string(c.what) == "a set-up block cut short") {
      // The third "GDI:" block runs past the end of the file.
      const size_t third = in.find("GDI:", in.find("GDI:", in.find("GDI:") + 1) + 1);
      // Keeps the tag and 16 bytes after it. Cut before the tag, the file would simply be a sound
      // queue of two games and end without a message.
      in.resize(third + 20);
    }
    f.write("game.in", in);
    auto r = run(f, "given flag=15 seed=3\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
    // The plan asked for an automatic continue with 15; a broken queue must replace that with the
    // cancel's flag, or the chain would go on.
    EXPECT_EQ(reportOf(f).flag, hurryup::kCancelledFlag) << c.what;
    EXPECT_EQ(blocksOf(f.file("game.out")).size(), c.written) << c.what;
    EXPECT_FALSE(f.exists("game.bko")) << c.what << ": nothing is taken in";
  }
}

TEST(HurryupRun, AGameOutThatCannotBeWrittenIsNeverTakenIn) {
  // Three points at which writing can fail. A directory under the working name stops the file from
  // being created; /dev/full can be opened but refuses the data as a full disk does; a directory
  // named game.out stops the finished file from taking its place.
  struct Case {
    const char* what;
    void (*prepare)(const RunFolder&);
    const char* message;
    // When the file cannot even be created the plan's 15 is still there afterwards; the two later
    // failures leave the cancel's flag.
    int flag;
  } cases[] = {
      {"cannot be created",
       [](const RunFolder& f) { std::filesystem::create_directory(f.file("game.out.xxx")); },
       hurryup::kNoGameOutText, 15},
      {"a full disk",
       [](const RunFolder& f) { std::filesystem::create_symlink("/dev/full", f.file("game.out.xxx")); },
       "cannot be written to game.out", hurryup::kCancelledFlag},
      {"cannot be put in place",
       [](const RunFolder& f) {
         // A file cannot take the name of a directory, and the entry inside keeps the directory
         // from being removed as an empty one.
         std::filesystem::create_directory(f.file("game.out"));
         f.write("game.out/kept", "x");
       },
       "cannot be written to game.out", hurryup::kCancelledFlag},
  };
  for (const Case& c : cases) {
    RunFolder f;
    f.write("game.in", queue(f, {{1, 2}, {3, 4}}));
    // Must come before the run, since the names have to be taken when the module starts to write.
    c.prepare(f);
    auto r = run(f, "given flag=15 seed=3\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_EQ(reportOf(f).flag, c.flag) << c.what;
    EXPECT_FALSE(f.exists("game.bko")) << c.what;
  }
}

// No game.in is written, so the first read finds the end of the queue. That is an ordinary end and
// not a broken queue: the flag stays 15 and no message appears.
TEST(HurryupRun, AnEmptyQueueContinuesByItself) {
  RunFolder f;
  auto r = run(f, "given flag=15\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(reportOf(f).flag, hurryup::kAutoContinueFlag);
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
}

}  // namespace
