// The game in progress: save, restore and save again, the second half's
// start, and damaged files kept aside.
#include "saved_game.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/play_log.h"
#include "scrimmage/sim/play_select.h"
#include "scrimmage/base/frame/controls.h"
#include "shipped_folder.h"
#include "tests/kill_writer.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts the second half's kick choices.
class CountingFrame : public sim::HeadlessFrameServices {
 public:
  void SecondHalfChoice() override {
    ++choices;
    HeadlessFrameServices::SecondHalfChoice();
  }
  int choices = 0;
};

class SavedGame : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
    std::string error;
    ASSERT_TRUE(sim::ReadGameIn("game.in", &in, &error)) << error;
  }
  // A game begun on a driver and played for ticks.
  void Begin(sim::GameDriver& g, uint32_t ticks) {
    std::string error;
    ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 7, in.firstHalfPlans, &error)) << error;
    if (ticks) g.RunGame(ticks);
  }
  // A driver set up for the same game, as the module has it before it
  // restores.
  void Prepare(sim::GameDriver& g) {
    std::string error;
    ASSERT_TRUE(g.PrepareGame(in.setup, 7, in.firstHalfPlans, &error)) << error;
  }
  sim::GameIn in;
};

TEST_F(SavedGame, SaveRestoreAndSaveAgainGiveTheSameBytes) {
  {
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Begin(g, 3000);
    ASSERT_TRUE(SaveGameFile(g, "first.sav"));
  }
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  Prepare(g);
  std::string error;
  ASSERT_TRUE(LoadSavedGameBlocks(g, "first.sav", &error)) << error;
  ASSERT_TRUE(SaveGameFile(g, "second.sav"));
  const std::string first = Bytes("first.sav");
  EXPECT_GT(first.size(), 60u + 2 + 2 * 730 + 20 + 5 + 2 + 2 + 1105 + 12 + 1472 - 1);
  EXPECT_EQ(Bytes("second.sav"), first);
  EXPECT_FALSE(std::ifstream("first.sav.tmp").good()) << "the temporary is gone";
}

// At the half's start the kick-off's call starts the play clock afresh, as
// the game never stopped does; within the half the saved clock goes on.
TEST_F(SavedGame, TheSecondHalfBeginsWithItsKickChoiceOnlyAtItsStart) {
  struct Case {
    int secondsGone;
    int choices;
    int playClock;  // at the next call
  } cases[] = {{0, 1, 40}, {7, 0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsGone);
    {
      sim::HeadlessFrameServices frame;
      sim::HeadlessPresentationServices presentation;
      sim::GameDriver g(frame, presentation);
      Begin(g, 0);
      g.situation.quarter = 2;
      g.situation.gameClock.Set((int16_t)(g.setup.quarterMinutes * 60 - c.secondsGone));
      g.situation.playClock.Set(13);
      ASSERT_TRUE(SaveGameFile(g, "game.sav"));
    }
    CountingFrame frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Prepare(g);
    std::string error;
    ASSERT_EQ(RestoreGameFile(g, &error), RestoreResult::kRestored) << error;
    EXPECT_EQ(frame.choices, c.choices);
    EXPECT_EQ(g.situation.quarter, 2);
    sim::SelectPlays(g, sim::kListKickoff);
    EXPECT_EQ(g.situation.playClock.Seconds(), c.playClock);
  }
}

TEST_F(SavedGame, NoFileIsNoSavedGame) {
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  Prepare(g);
  std::string error;
  EXPECT_EQ(RestoreGameFile(g, &error), RestoreResult::kNone);
  Write("game.sav", "");
  EXPECT_EQ(RestoreGameFile(g, &error), RestoreResult::kNone) << "an empty file";
}

TEST_F(SavedGame, ADamagedFileIsKeptAsideAndNotResumed) {
  std::string good;
  {
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Begin(g, 2000);
    ASSERT_TRUE(SaveGameFile(g, "game.sav"));
    good = Bytes("game.sav");
  }
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the situation", good.substr(0, 30)},
      {"cut in the statistics", good.substr(0, 64)},
      {"cut before the camera", good.substr(0, good.size() - 1472)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"one byte too many", good + "x"},
      {"a statistics count past the file", good.substr(0, 60) + std::string("\xff\x7f", 2) + good.substr(62)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("game.sav.bad");
    Write("game.sav", c.bytes);
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Prepare(g);
    std::string error;
    EXPECT_EQ(RestoreGameFile(g, &error), RestoreResult::kDamaged);
    EXPECT_NE(error.find("game.sav"), std::string::npos) << error;
    EXPECT_FALSE(std::ifstream("game.sav").good());
    EXPECT_EQ(Bytes("game.sav.bad"), c.bytes) << "kept aside as it was";
  }
}

// With the play log on, every game that starts afresh keeps the last one's
// log under the first free numbered name: a queue of three games leaves the
// first two as play00.log and play01.log and the third in play.log. A game
// resumed from game.sav goes on writing its own log.
TEST_F(SavedGame, AQueueOfGamesKeepsEveryGamesPlayLog) {
  in.setup.playLog = true;
  for (int game = 0; game < 3; ++game) {
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Prepare(g);
    ASSERT_TRUE(g.playLog.on);
    std::string error;
    ASSERT_EQ(RestoreGameFile(g, &error), RestoreResult::kNone) << error;
    sim::AppendPlayLog(g, ("game " + std::to_string(game)).c_str());
  }
  const char* const logs[] = {"play00.log", "play01.log", "play.log"};
  for (int game = 0; game < 3; ++game)
    EXPECT_NE(Bytes(logs[game]).find("game " + std::to_string(game)), std::string::npos) << logs[game];
  EXPECT_FALSE(std::ifstream("play02.log").good());
  {
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    Begin(g, 0);
    ASSERT_TRUE(SaveGameFile(g, "game.sav"));
  }
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  Prepare(g);
  std::string error;
  ASSERT_EQ(RestoreGameFile(g, &error), RestoreResult::kRestored) << error;
  EXPECT_FALSE(std::ifstream("play02.log").good()) << "a resumed game is no new game";
  EXPECT_NE(Bytes("play.log").find("game 2"), std::string::npos);
}

// A save killed at any moment leaves the saved game it found or the one it
// was writing, whole: the game goes on from either.
TEST_F(SavedGame, AKilledSaveLeavesAWholeSavedGame) {
  sim::HeadlessFrameServices frame[2];
  sim::HeadlessPresentationServices presentation[2];
  sim::GameDriver early(frame[0], presentation[0]), later(frame[1], presentation[1]);
  Begin(early, 500);
  Begin(later, 3000);
  sim::GameDriver* games[2] = {&early, &later};
  EXPECT_EQ(ridgeback::test::killWhileWriting("game.sav", 100, [&](int k) { return SaveGameFile(*games[k]); }), "");
  sim::HeadlessFrameServices again;
  sim::HeadlessPresentationServices shown;
  sim::GameDriver g(again, shown);
  Prepare(g);
  std::string error;
  EXPECT_EQ(RestoreGameFile(g, &error), RestoreResult::kRestored) << error;
}

// A league game both sides of which the computer plays, as a watched game
// on the play-calling screen: it saves between plays as the module does,
// and at the save numbered stopAt it stops, as when the user quits there.
// A whole game notes each save's quarter in quarters.
class StoppingFrame : public sim::HeadlessFrameServices {
 public:
  void PlayCallingScreen(int32_t listType) override {
    driver().select.screenResult = sim::AutoSelect(driver(), listType);
  }
  void SaveGame() override {
    // Every save, as the module's: the save itself restarts a running game
    // clock.
    saved = SaveGameFile(driver(), "game.sav");
    quarters.push_back(driver().situation.quarter);
    if (++saves == stopAt) ExitModule(1);
  }
  int saves = 0, stopAt = -1;
  bool saved = false;
  std::string quarters;
};

// Each of these runs in a process of its own, as the module does after a
// restart: a fresh start or a resume from game.sav, played to its end or
// to a stop. A finished game's last result block goes to result.bin and the
// quarter of each of its saves to quarters.bin.
void PlayInAChild(const sim::GameIn& in, int stopAt, bool resume) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int status = 2;
    try {
      StoppingFrame frame;
      frame.stopAt = stopAt;
      sim::HeadlessPresentationServices presentation;
      sim::GameDriver g(frame, presentation);
      sim::GameSetup setup = in.setup;
      setup.mode = sim::kModeLeague;
      setup.team[0].controller = setup.team[1].controller = kControllerComputer;
      std::string error;
      bool begun = g.PrepareGame(setup, 7, in.firstHalfPlans, &error);
      if (begun && resume) begun = RestoreGameFile(g, &error) == RestoreResult::kRestored;
      if (begun) {
        try {
          if (!resume) g.OpenNewGame();
          g.EnterFirstPlay(resume);
        } catch (const sim::ModuleExit&) {
        }
        const sim::GameDriver::GameEnd end = g.RunGame();
        if (stopAt < 0) {
          Write("result.bin", std::string(frame.lastResult.begin(), frame.lastResult.end()));
          Write("quarters.bin", frame.quarters);
        }
        status = end.nextModule != -1 && (stopAt < 0 || frame.saved) ? 0 : 3;
      } else {
        std::fprintf(stderr, "the game did not begin: %s\n", error.c_str());
      }
    } catch (...) {
      std::fprintf(stderr, "the game stopped on a fault\n");
      status = 4;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A game stopped between plays and resumed in a new process plays on as
// the game that was never stopped: the same result, byte for byte. The
// stops: after the first play, the tenth and the thirtieth, the last of the
// first half, the second of the second half and the last of the game. (At the second half's start the
// module leaves the game through its own half-time save, not between plays.)
TEST_F(SavedGame, AResumedGameEndsAsTheGameThatWasNeverStopped) {
  PlayInAChild(in, -1, false);
  const std::string whole = Bytes("result.bin");
  const std::string quarters = Bytes("quarters.bin");
  ASSERT_GT(whole.size(), 100u);
  ASSERT_GT(quarters.size(), 50u);
  const int lastOfHalf = (int)quarters.rfind('\1') + 1;
  ASSERT_GT(lastOfHalf, 30);
  for (int stopAt : {1, 10, 30, lastOfHalf, lastOfHalf + 3, (int)quarters.size() - 1}) {
    SCOPED_TRACE(stopAt);
    std::remove("game.sav");
    std::remove("result.bin");
    PlayInAChild(in, stopAt, false);
    ASSERT_TRUE(std::ifstream("game.sav").good());
    PlayInAChild(in, -1, true);
    EXPECT_TRUE(Bytes("result.bin") == whole) << "the resumed game differs";
  }
}

}  // namespace
