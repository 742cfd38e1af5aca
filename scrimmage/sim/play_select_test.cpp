/*
 * Exercises the play call at three depths. The Clocks tests set quarter, seconds and score by hand
 * and check the clock rules one function at a time. The UnattendedCall tests run SelectPlays in a
 * started game with fixed seeds, and the LinkedBetweenPlays tests drive BetweenPlays and EndOfPlay
 * with a scripted frame whose log shows the order of events. Tests that loop over cases put the
 * state back themselves before each one, since the fixture is built once per test.
 */
#include "play_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game_driver.h"
#include "io/files.h"
#include "plan.h"
#include "play_end.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"
#include "test_field.h"
#include "twoplayer/multiplayer.h"

namespace sim {
namespace {

// Starts each test with both clocks running, 600 seconds on the game clock and 40 on the play
// clock. Tests call SetUp again between cases, so that a clock stopped or a mark set by one case
// does not reach the next.
class Clocks : public HandPlacedField {
 protected:
  void SetUp() override {
    HandPlacedField::SetUp();
    g.selectFlags = GameDriver::PlaySelectFlags();
    g.call = PlayCallState();
    g.select = PlaySelectState();
    GameSituation& s = g.situation;
    s.gameClock.Set(600);
    s.playClock.Set(40);
    s.gameClock.Run();
    s.playClock.Run();
  }
  // Changes the reading and leaves the clock running. The ready times below depend on that, since
  // a stopped game clock makes a team ready at once.
  void Clock(int quarter, int seconds) {
    g.situation.quarter = (uint8_t)quarter;
    g.situation.gameClock.SetSeconds((int16_t)seconds);
  }
};

TEST_F(Clocks, ComputerReadyTime) {
  struct Case {
    const char* what;
    int team;
    // The lead is signed: -3 gives this team 0 points and the other 3, so a single number sets
    // both scores.
    int quarter, seconds, lead;  // the team's lead
    uint8_t mark;
    bool stopped;
    int16_t ready;
  };
  const Case cases[] = {
      {"offence leading by 3 in the fourth with 4:00 left", 0, 3, 240, 3, 0, false, 12},
      {"offence trailing in the fourth", 0, 3, 240, -3, 0, false, kReadyAtOnce},
      {"offence tied late in the fourth", 0, 3, 240, 0, 0, false, kReadyAtOnce},
      {"offence leading late in the second", 0, 1, 100, 7, 0, false, 22},
      {"offence leading in overtime", 0, 4, 500, 3, 0, false, 22},
      {"defence leading late", 1, 3, 240, 3, 0, false, 0},
      {"defence trailing late", 1, 3, 240, -3, 0, false, kReadyAtOnce},
      {"Run Clock", 0, 0, 500, 0, 1, false, 12},
      {"Kill Clock", 0, 0, 500, 0, 2, false, kReadyAtOnce},
      {"the clock stopped", 0, 0, 500, 0, 0, true, kReadyAtOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Clock(c.quarter, c.seconds);
    g.situation.Team(c.team).total = (int16_t)std::max(c.lead, 0);
    g.situation.Team(c.team ^ 1).total = (int16_t)std::max(-c.lead, 0);
    g.select.clockMark[c.team] = c.mark;
    if (c.stopped) g.situation.gameClock.Stop();
    const int16_t left = ComputerReadyTime(g, c.team);
    EXPECT_EQ(g.select.readyTime[c.team], c.ready);
    // The play clock stands at 40, so a ready time of 12 leaves 28 seconds, 0 leaves all 40, and
    // kReadyAtOnce is held at 0 instead of going negative.
    EXPECT_EQ(left, std::max(0, 40 - c.ready));
  }
  // Early in a quarter: 21 to 27, one draw.
  SetUp();
  // With 800 seconds left in the first quarter the out-of-bounds rule is off, so the offence's
  // time comes from 21 plus a draw of 0 to 6. The loop checks the bounds of many draws, not a
  // fixed sequence.
  Clock(0, 800);
  for (int i = 0; i < 50; ++i) {
    ComputerReadyTime(g, 0);
    EXPECT_GE(g.select.readyTime[0], 21);
    EXPECT_LE(g.select.readyTime[0], 27);
  }
}

TEST_F(Clocks, RunOffClock) {
  struct Case {
    int quarter, gameSeconds, playSeconds, run;
    int gameAfter, playAfter;
  };
  // The game clock's floor is 120 + 12 = 132. From 130 the allowed time is 130 - 132 = -2, so the
  // function returns before it touches either clock. From 15 on the play clock, 8 seconds shrink
  // to 15 - 12 = 3, and the game clock loses the same 3.
  const Case cases[] = {
      {1, 135, 40, 8, 132, 37},  // 2:15 with an 8-second huddle stops at 2:12
      {1, 130, 40, 8, 130, 40},  // 2:10: nothing runs
      {3, 135, 40, 8, 132, 37},
      {4, 135, 40, 8, 127, 32},  // overtime runs on
      {0, 600, 40, 8, 592, 32},
      {0, 600, 12, 8, 600, 12},  // the play clock at 12: nothing
      {0, 600, 15, 8, 597, 12},  // never below 12 on the play clock
      {0, 600, 40, 0, 600, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameSeconds);
    SetUp();
    Clock(c.quarter, c.gameSeconds);
    g.situation.playClock.SetSeconds((int16_t)c.playSeconds);
    RunOffClock(g, c.run);
    EXPECT_EQ(g.situation.gameClock.Seconds(), c.gameAfter);
    EXPECT_EQ(g.situation.playClock.Seconds(), c.playAfter);
  }
  // A stopped play clock runs nothing off.
  SetUp();
  g.situation.playClock.Stop();
  // The game clock is still running here, so its unchanged 600 shows that the play clock alone can
  // stop the run-off.
  RunOffClock(g, 8);
  EXPECT_EQ(g.situation.gameClock.Seconds(), 600);
}

TEST_F(Clocks, TheTwoMinuteWarningAndTheEndsOfPeriods) {
  struct Due {
    int quarter, seconds;
    bool given, due;
  };
  // The pair 120 and 121 fixes the edge of the warning. Quarters 0 and 2 have none however little
  // time is left, and the last row shows that a warning already given is not due again.
  const Due due[] = {
      {1, 120, false, true}, {1, 121, false, false}, {0, 60, false, false}, {2, 60, false, false},
      {3, 90, false, true},  {4, 30, false, true},   {3, 90, true, false},
  };
  for (const Due& d : due) {
    // Quarter and seconds are packed into one number for the failure message: 3090 is quarter 3
    // with 90 seconds left.
    SCOPED_TRACE(d.quarter * 1000 + d.seconds);
    SetUp();
    Clock(d.quarter, d.seconds);
    g.selectFlags.twoMinuteWarningGiven = d.given;
    EXPECT_EQ(TwoMinuteWarningDue(g), d.due);
  }
  // The clock events: the warning stops the clock.
  SetUp();
  Clock(3, 100);
  EXPECT_EQ(CheckClockEvents(g), 6);
  EXPECT_FALSE(g.situation.gameClock.IsRunning());
  // The warning has not been marked as given, so it is still due at this point and only the
  // conversion holds it back.
  g.call.listType = kListConversion;
  EXPECT_EQ(CheckClockEvents(g), 0) << "not during a conversion";
  g.call.listType = kListDown;
  // The end of a quarter, of the game, and the untimed down.
  g.selectFlags.twoMinuteWarningGiven = true;
  Clock(0, 0);
  EXPECT_EQ(CheckClockEvents(g), 7);
  Clock(3, 0);
  EXPECT_EQ(CheckClockEvents(g), 7) << "tied at the end of regulation";
  // A 3 to 0 lead turns the same 0:00 from the end of a quarter into the end of the game.
  g.situation.Team(0).total = 3;
  EXPECT_EQ(CheckClockEvents(g), 8);
  g.selectFlags.untimedDown = true;
  EXPECT_FALSE(PeriodMayEnd(g));
  EXPECT_EQ(CheckClockEvents(g), 0) << "the untimed down is played first";
  Clock(2, 0);
  EXPECT_TRUE(PeriodMayEnd(g)) << "the third quarter has no untimed down";
  g.selectFlags.untimedDown = false;
  // The 3 to 0 score still stands, so overtime is over with 300 seconds on the clock.
  Clock(4, 300);
  EXPECT_EQ(CheckClockEvents(g), 8) << "overtime ends at the first score";
  // The score is level again, which leaves the playoff setting alone to decide whether the game
  // may end tied.
  g.situation.Team(0).total = 0;
  Clock(4, 0);
  EXPECT_TRUE(GameEndsWithPeriod(g));
  g.setup.playoff = true;
  EXPECT_FALSE(GameEndsWithPeriod(g)) << "a playoff game may not end tied";
}

TEST_F(Clocks, TheStatusUpdateRunsOncePerSnappedPlay) {
  g.selectFlags.statusUpdatePending = true;
  UpdatePlayerStatusOnce(g);
  EXPECT_FALSE(g.selectFlags.statusUpdatePending);
}

// A file of bytes in memory.
class BytesFile : public AFILE {
 public:
  unsigned char isopen() override { return 1; }
  void close() override {}
  int32_t size() override { return (int32_t)bytes.size(); }
  // The origin argument is ignored: offsets count from the start of the file.
  int32_t seek(int32_t offset, int16_t) override { return at = (size_t)offset, offset; }
  uint16_t read(void* out, uint16_t n) override {
    // A read past the end gives fewer bytes than asked for, which is how a file cut short appears
    // to the loader. The subtraction is unsigned, so the position must not lie beyond the end.
    const size_t k = std::min<size_t>(n, bytes.size() - at);
    std::memcpy(out, bytes.data() + at, k);
    at += k;
    return (uint16_t)k;
  }
  // Writing appends and does not move the read position, so a test can save and then load from the
  // first byte without a seek.
  uint16_t write(const void* in, uint16_t n) override {
    bytes.insert(bytes.end(), (const uint8_t*)in, (const uint8_t*)in + n);
    return n;
  }
  int32_t hugeread(void* out, int32_t n) override { return read(out, (uint16_t)n); }
  int32_t hugewrite(const void* in, int32_t n) override { return write(in, (uint16_t)n); }
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

TEST_F(Clocks, TheFiveFlagsAreSavedAndReadBack) {
  // The values alternate, so two neighbouring flags swapped in the saved order would show in the
  // bytes 1, 0, 1, 0, 1.
  GameDriver::PlaySelectFlags& f = g.selectFlags;
  f.statusUpdatePending = true;
  f.twoMinuteWarningGiven = false;
  f.untimedDown = true;
  f.defenceTimeout = false;
  f.timeoutPlayClock = true;
  BytesFile file;
  ASSERT_TRUE(SavePlaySelFlags(g, file));
  EXPECT_EQ(file.bytes, (std::vector<uint8_t>{1, 0, 1, 0, 1}));
  // Puts the flags back to their defaults, so that the values checked below must come from the
  // file.
  f = GameDriver::PlaySelectFlags();
  ASSERT_TRUE(LoadPlaySelFlags(g, file));
  EXPECT_TRUE(f.statusUpdatePending);
  EXPECT_FALSE(f.twoMinuteWarningGiven);
  EXPECT_TRUE(f.untimedDown);
  EXPECT_FALSE(f.defenceTimeout);
  EXPECT_TRUE(f.timeoutPlayClock);
  // Cut short: refused.
  file.at = 2;
  EXPECT_FALSE(LoadPlaySelFlags(g, file));
}

class UnattendedCall : public ShippedGame {
 protected:
  // Sets up a first-quarter drive with the clock running at 700 seconds, far from the warning and
  // the end of the period, so time missing from the game clock afterwards is huddle time. It is
  // called inside the tests because some of them need the same start more than once.
  void Prepare() {
    StartGame();
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
    g.stats.EnsureStatBuffers();
    GameSituation& s = g.situation;
    s.quarter = 0;
    s.gameClock.Set(700);
    s.gameClock.Run();
    s.offence = 0;
    s.defence = 1;
    s.Team(0).direction = 1;
    s.Team(1).direction = 0;
    s.ballSpot = -900;
    s.seriesStart = -900;
    s.playKind = kPlayScrimmage;
  }
};

TEST_F(UnattendedCall, BothTeamsCallAndTheHuddleRunsOff) {
  Prepare();
  // Seeding follows Prepare, so whatever the preparation draws cannot shift the numbers
  // SelectPlays gets.
  SimulationRandom.Seed(5);
  const int32_t r = SelectPlays(g, kListRegular);
  // The computer is free to call a field goal or a timeout, so each of the three results is
  // accepted.
  EXPECT_TRUE(r == kSelectChosen || r == kSelectFieldGoal || r == kSelectTimeout) << r;
  EXPECT_NE(g.personnel[0].calledPlay, nullptr);
  EXPECT_NE(g.personnel[1].calledPlay, nullptr);
  EXPECT_EQ(g.situation.playClock.Seconds() >= 12, true);
  EXPECT_LT(g.situation.gameClock.Seconds(), 700) << "the huddle took time";
  EXPECT_EQ(GetSideController(0), kControllerComputer);
}

TEST_F(UnattendedCall, NoHuddleTimeBeforeAFourthDownPlay) {
  Prepare();
  // Down 3 is the fourth down. AutoSelect gets the down list and runs no huddle time, and the
  // noted play clock stays 0, so SelectPlays adds none either.
  g.situation.down = 3;
  SimulationRandom.Seed(5);
  SelectPlays(g, kListRegular);
  EXPECT_EQ(g.call.listType, kListDown);
  EXPECT_EQ(g.situation.gameClock.Seconds(), 700);
}

// A shown game is saved after every play, before the next call, and a
// resumed game keeps the saved play clock. The save held the clock the last
// snap left, so the first call after a resume started from it instead of
// 40 and the huddle ran off other seconds. Saved between plays and resumed,
// the call runs off what it does in the game that goes on.
TEST_F(UnattendedCall, AGameSavedBetweenPlaysResumesWithItsHuddle) {
  struct Result {
    int16_t game, play;
  };
  // Plays the same call from the same start and seed. Without a record the game goes on after
  // SaveBetweenPlays; with one, the situation is loaded from it.
  auto call = [&](const uint8_t* record) {
    Prepare();
    // A call that started from 9 would run nothing off, because RunOffClock leaves a play clock of
    // 12 or less alone. The two results would then differ.
    g.situation.playClock.Set(9);  // as the last snap left it
    if (record) {
      EXPECT_TRUE(g.situation.LoadRecord(record));
    } else {
      SaveBetweenPlays(g);
    }
    SimulationRandom.Seed(5);
    SelectPlays(g, kListRegular);
    return Result{g.situation.gameClock.Seconds(), g.situation.playClock.Seconds()};
  };
  Prepare();
  g.situation.playClock.Set(9);
  SaveBetweenPlays(g);
  uint8_t record[kSituationRecordBytes];
  g.situation.SaveRecord(record);
  const Result goesOn = call(nullptr), resumed = call(record);
  EXPECT_LT(goesOn.game, 700) << "the huddle took time";
  EXPECT_EQ(resumed.game, goesOn.game);
  EXPECT_EQ(resumed.play, goesOn.play);
}

TEST_F(UnattendedCall, AfterATimeoutThePlayClockStartsAtNinety) {
  Prepare();
  g.selectFlags.timeoutPlayClock = true;
  // With the game clock stopped AutoSelect runs no huddle time and notes no play clock, so the
  // full 90 seconds are still there to check.
  g.situation.gameClock.Stop();
  SelectPlays(g, kListRegular);
  EXPECT_FALSE(g.selectFlags.timeoutPlayClock);
  EXPECT_EQ(g.situation.playClock.Seconds(), 90);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// What the between-plays loop asks of the frame and the presentation in a
// linked game: the calls' results in turn, the other machine's pause and
// resume, the tape.
class ReplayFrame : public HeadlessFrameServices {
 public:
  // Hands out the scripted results in turn and repeats the last one when they run out. At least
  // one result must be set before a play call is made.
  void PlayCallingScreen(int32_t) override {
    const size_t at = std::min(calls++, results.size() - 1);
    driver().select.screenResult = results[at];
    log += "call ";
  }
  bool PausePeer() override {
    log += "pause ";
    return agrees;
  }
  void ResumePeer() override { log += "resume "; }
  void ChatScreen() override { log += "chat "; }
  // Logs the question so that a test comparing the whole log fails if the player is asked a second
  // time.
  bool AskQuitGame() override {
    log += "ask ";
    return true;
  }
  void QuitGame() override {
    log += "quit ";
    ExitModule(1);
  }
  std::vector<int32_t> results;
  size_t calls = 0;
  bool agrees = true;
  std::string log;
};

// Writes into the frame's log through a pointer, so events from the frame and the presentation
// appear in one string in the order they happened.
class TapePresentation : public HeadlessPresentationServices {
 public:
  explicit TapePresentation(std::string* log) : log_(log) {}
  void PlayTape() override { *log_ += "tape "; }

 private:
  std::string* log_;
};

class LinkedBetweenPlays : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    for (int t = 0; t < 2; ++t) {
      std::strcpy(setup.team[t].leagueName, "ROSTA97");
      setup.team[t].teamId = (uint8_t)(t + 1);
    }
    setup.mode = kModeExhibition;
    std::string error;
    ASSERT_TRUE(g.StartGame(setup, &error)) << error;
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
    g.stats.EnsureStatBuffers();
    GameSituation& s = g.situation;
    s.gameClock.Set(700);
    s.offence = 0;
    s.defence = 1;
    s.ballSpot = s.seriesStart = -900;
    s.playKind = kPlayScrimmage;
    AMultiPlayer.SetStatus(4);
  }
  // AMultiPlayer is a global that outlives the fixture, so the status is put back for the tests
  // that follow.
  void TearDown() override {
    AMultiPlayer.SetStatus(0);
    ShippedFolder::TearDown();
  }
  GameSetup setup;
  ReplayFrame frame;
  // The order of these members matters: the presentation points into the frame's log and the
  // driver refers to both, so the driver must be built last and destroyed first.
  TapePresentation presentation{&frame.log};
  GameDriver g{frame, presentation};
};

TEST_F(LinkedBetweenPlays, AReplayHoldsTheOtherMachineAroundTheTape) {
  struct Case {
    bool agrees;
    const char* log;
  } cases[] = {{true, "call pause tape resume call "}, {false, "call pause call "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agrees);
    frame.results = {kSelectReplay, kSelectChosen};
    // Starting the count again makes the second case begin with the replay. Left at 2, it would
    // pick the last result, kSelectChosen, at once.
    frame.calls = 0;
    frame.agrees = c.agrees;
    frame.log.clear();
    BetweenPlays(g);
    EXPECT_EQ(frame.log, c.log);
  }
}

// The replay chosen after the play holds the other machine as F4's does;
// without its pause nothing is played. The link here has nobody at its
// other end: the game then ends at the clocks' exchange.
TEST_F(LinkedBetweenPlays, TheReplayAfterThePlayHoldsTheOtherMachineToo) {
  struct Case {
    bool agrees;
    const char* log;
  } cases[] = {{true, "pause tape resume "}, {false, "pause "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agrees);
    AMultiPlayer.SetStatus(4);
    frame.agrees = c.agrees;
    frame.log.clear();
    g.play.playEnding = kEndQuarterExpired;
    g.play.replayChosen = true;
    EXPECT_THROW(EndOfPlay(g), ModuleExit);
    // Only the start of the log is compared, since the ending that follows may add entries of its
    // own.
    EXPECT_EQ(frame.log.substr(0, std::string(c.log).size()), c.log) << frame.log;
    EXPECT_EQ(frame.log.find("call"), std::string::npos) << "no play call without the other machine";
  }
}

// The play-calling screen has asked already: the quit goes on to the quit
// flow without a second question.
TEST_F(LinkedBetweenPlays, AQuitFromThePlayCallGoesStraightToTheQuitFlow) {
  // The second result would be used only if the loop called again after the quit. The exact log
  // shows that it does not.
  frame.results = {kSelectQuit, kSelectChosen};
  EXPECT_THROW(BetweenPlays(g), ModuleExit);
  EXPECT_EQ(frame.log, "call quit ");
}

TEST_F(LinkedBetweenPlays, TheChatKeyOpensTheChatScreenAndTheCallGoesOn) {
  frame.results = {kSelectChat, kSelectChosen};
  BetweenPlays(g);
  EXPECT_EQ(frame.log, "call chat call ");
}

}  // namespace
}  // namespace sim
