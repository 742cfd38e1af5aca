#include "play_end.h"

#include <gtest/gtest.h>

#include <string>

#include "game_driver.h"
#include "headless_services.h"
#include "play_events.h"
#include "summary.h"
#include "scrimmage/base/frame/random.h"
#include "test_field.h"
#include "wind.h"

#include <algorithm>

namespace sim {
namespace {

// Team 0 has the ball and attacks +y: its own goal line is at -4500, team
// 1's at +4500.
class PlayEnd : public HandPlacedField {
 protected:
  void SetUp() override {
    HandPlacedField::SetUp();
    g.stats.EnsureStatBuffers();
    g.situation.gameClock.Set(600);
    g.situation.Team(0).timeouts = g.situation.Team(1).timeouts = 3;
    g.play.live = true;
    kicker = &Add(0, 0, 0);
    kicker->positionCode = kCodeK;
    returner = &Add(1, 0, 0);
    returner->positionCode = kCodeHB;
    ResetPlayEvents(g);
    g.play.live = true;
  }
  // y of yard line n from a team's own goal.
  int16_t Own(int team, int yards) { return YardLineY(g.situation.Team(team).direction, yards); }
  bool SummaryHas(const std::string& text) {
    for (const std::string& line : SummaryLines(g))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  PLAYER* kicker = nullptr;
  PLAYER* returner = nullptr;
};

TEST_F(PlayEnd, AKickoffOutOfBounds) {
  struct Case {
    int spotTeam, yards;  // where it goes out: yards from that team's own goal
    int placedTeam, placedYards;
  };
  const Case cases[] = {
      {1, 25, 1, 40},  // deep in the receivers' half: brought out to their 40
      {0, 45, 0, 45},  // in the kickers' half: left where it went out
      {1, 45, 1, 45},  // within ten yards of midfield
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yards);
    SetUp();
    g.lineUp.playKind = kFieldKick;
    g.lineUp.playTypeFlag = kPlayTypeKickoff;
    g.play.kickingPlay = true;
    g.play.ballPlayer = kicker;
    g.play.ballState = kBallKickoffInAir;
    EndBallOutOfBounds(g, 2400, Own(c.spotTeam, c.yards));
    EXPECT_TRUE(g.play.playOver);
    ApplyPlayEnding(g);
    EXPECT_EQ(g.situation.offence, 1) << "the receivers' ball";
    EXPECT_EQ(g.situation.ballSpot, Own(c.placedTeam, c.placedYards));
    EXPECT_EQ(g.situation.ballX, kHashMark);
    EXPECT_EQ(g.situation.down, 0);
    EXPECT_EQ(g.situation.pendingPlayKind, kPlayScrimmage);
  }
}

TEST_F(PlayEnd, AMissedFieldGoal) {
  struct Case {
    int fromYards;  // the line of scrimmage, yards from the goal attacked
    int distance;
    int receiverYards;  // the other team's ball, yards from its own goal
  };
  const Case cases[] = {{35, 52, 42}, {8, 25, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    SetUp();
    g.lineUp.playKind = kFieldGoal;
    g.lineUp.kicker = kicker;
    g.situation.ballSpot = g.situation.seriesStart = Own(1, c.fromYards);
    g.play.ballState = kBallKickInAir;
    g.play.ballPlayer = kicker;
    g.kick.result = kKickShort;
    EndPlaceKick(g);
    EXPECT_EQ(g.play.playEnding, kEndKickMissed);
    EXPECT_TRUE(SummaryHas("The kick is short.\x05 "));
    ApplyPlayEnding(g);
    EXPECT_EQ(g.play.result.yards, c.distance);
    EXPECT_TRUE(g.play.result.result & kResultFieldGoalMissed);
    EXPECT_EQ(g.situation.offence, 1);
    EXPECT_EQ(g.situation.ballSpot, Own(1, c.receiverYards));
    const uint8_t* rec = g.stats.PlayerStat(*kicker, statcat::kFieldGoals);
    const int band = (c.distance - 10) / 10;
    EXPECT_EQ(rec[statf::kFieldGoalBands + 2 * band], 0) << "made";
    EXPECT_EQ(rec[statf::kFieldGoalBands + 2 * band + 1], 1) << "attempted";
  }
}

TEST_F(PlayEnd, AFumbleOutThroughTheEndZoneIsATouchback) {
  g.play.ballState = kBallFumbled;
  g.play.ballPlayer = kicker;  // team 0's fumbler
  EndBallOutOfBounds(g, 300, 4800);
  ApplyPlayEnding(g);
  EXPECT_EQ(g.situation.offence, 1);
  EXPECT_EQ(g.situation.ballSpot, Own(1, 20));
  EXPECT_EQ(g.situation.Team(1).total + g.situation.Team(0).total, 0);
  EXPECT_TRUE(SummaryHas("The ball is down in the end zone for a touchback.\x05 "));
}

TEST_F(PlayEnd, APuntDownedOnTheThree) {
  g.lineUp.playKind = kFieldPunt;
  g.play.kickingPlay = true;
  g.play.ballState = kBallPuntInAir;
  g.play.ballPlayer = kicker;
  g.play.measuringSpot = Own(0, 40);
  g.ball.x = 50;
  g.ball.y = Own(1, 3);
  EndPuntDowned(g);
  EXPECT_TRUE(SummaryHas("The ball is downed on the 3 yard line.\x05 "));
  EXPECT_EQ(g.play.result.spot, 3);
  EXPECT_FALSE(IsPlayOver(g)) << "a tick's delay";
  ApplyPlayEnding(g);
  EXPECT_EQ(g.situation.offence, 1);
  EXPECT_EQ(g.situation.ballSpot, Own(1, 3));
  EXPECT_TRUE(SummaryHas("Net punt yardage was 57 yards.\x05 "));
}

TEST_F(PlayEnd, ATouchdownThenTheTryThenTheKickoff) {
  PLAYER& runner = Add(0, 0, 4600);
  g.ball.carrier = &runner;
  EndCarrierInEndZone(g, runner);
  EXPECT_FALSE(IsPlayOver(g)) << "while he celebrates";
  g.play.celebration = false;
  EXPECT_TRUE(IsPlayOver(g));
  ApplyPlayEnding(g);
  EXPECT_EQ(g.play.scoreKind, kScoreTouchdown);
  EXPECT_EQ(g.situation.Team(0).total, 6);
  EXPECT_EQ(g.situation.ballSpot, 4320) << "the 2-yard line";
  EXPECT_EQ(g.situation.offence, 0);
  EXPECT_EQ(g.situation.pendingPlayKind, kPlayTry);

  // The try: the kick is good.
  g.situation.playKind = kPlayTry;
  ResetPlayEvents(g);
  EXPECT_TRUE(g.play.tryPlay);
  g.lineUp.kicker = kicker;
  g.play.tryIsKick = true;
  g.play.ballState = kBallKickInAir;
  g.play.ballPlayer = kicker;
  g.kick.result = kKickGood;
  EndPlaceKick(g);
  ApplyPlayEnding(g);
  EXPECT_EQ(g.situation.Team(0).total, 7);
  EXPECT_EQ(g.situation.offence, 0) << "the scoring team kicks off";
  EXPECT_EQ(g.situation.ballSpot, Own(0, 30));
  EXPECT_EQ(g.situation.pendingPlayKind, kPlayKickoff);
  EXPECT_EQ(StatField(g.stats.PlayerStat(*kicker, statcat::kExtraPoints), statf::kMade), 1);
}

TEST_F(PlayEnd, ATwoPointTryReturnedTheLengthOfTheFieldIsATouchdownPlay) {
  g.situation.ballSpot = 4320;
  g.situation.playKind = kPlayTry;
  ResetPlayEvents(g);
  g.play.ballState = kBallIntercepted;
  g.ball.carrier = returner;
  returner->y = -4600;
  ApplyDeadBallSpot(g, 1, 0, -4600);
  EXPECT_EQ(g.situation.Team(1).total, 6);
  EXPECT_TRUE(g.play.result.result & kResultTouchdown);
  EXPECT_FALSE(g.play.result.result & kResultTryFailed);
  EXPECT_TRUE(g.play.tryPlay) << "back on afterwards";
  // Stopped at the 2, it is a failed try.
  SetUp();
  g.situation.ballSpot = 4320;
  g.situation.playKind = kPlayTry;
  ResetPlayEvents(g);
  g.play.ballState = kBallCarried;
  g.ball.carrier = kicker;
  ApplyDeadBallSpot(g, 0, 0, 4330);
  EXPECT_TRUE(g.play.result.result & kResultTryFailed);
  EXPECT_TRUE(SummaryHas("The PAT failed.\x05 "));
  EXPECT_EQ(g.situation.pendingPlayKind, kPlayKickoff);
}

TEST_F(PlayEnd, ATwoPointTryScoredAndSpikedIsGood) {
  g.situation.ballSpot = 4320;
  g.situation.playKind = kPlayTry;
  ResetPlayEvents(g);
  g.play.ballState = kBallCarried;
  PLAYER& runner = Add(0, 0, 4600);
  g.ball.carrier = &runner;
  EndCarrierInEndZone(g, runner);
  // He spikes the ball while he celebrates: nobody holds it at the ending.
  g.ball.DeadBounce(g, runner.Position());
  ASSERT_EQ(g.ball.carrier, nullptr);
  g.play.celebration = false;
  ASSERT_TRUE(IsPlayOver(g));
  ApplyPlayEnding(g);
  EXPECT_EQ(g.situation.Team(0).total, 2);
  EXPECT_TRUE(SummaryHas("The 2-Point conversion is good.\x05 "));
  EXPECT_EQ(g.situation.pendingPlayKind, kPlayKickoff);
}

TEST_F(PlayEnd, AKickoffFieldedAndDownedInTheEndZoneIsATouchback) {
  g.lineUp.playKind = kFieldKick;
  g.play.kickingPlay = true;
  g.play.ballPlayer = kicker;
  g.play.ballState = kBallKickoffFielded;
  g.play.touchbackRule = true;  // fielded in the receivers' own end zone
  returner->x = 100;
  returner->y = 4700;
  g.ball.carrier = returner;
  EndDownBall(g, *returner);
  returner->anim.sequence = 59;
  returner->anim.flags |= AnimState::kHeld;
  ASSERT_TRUE(IsPlayOver(g));
  EXPECT_TRUE(g.play.touchbackRule) << "it lasts until the next play is set up";
  ApplyPlayEnding(g);
  EXPECT_EQ(g.situation.Team(0).total, 0) << "no safety";
  EXPECT_EQ(g.situation.offence, 1);
  EXPECT_EQ(g.situation.ballSpot, Own(1, 20));
  ResetPlayEvents(g);
  EXPECT_FALSE(g.play.touchbackRule);
}

// A kickoff the kickers take before any receiver touched it is theirs where
// they take it, but in the receivers' end zone it is dead for a touchback:
// a deep kick over a hands team gave the kickers touchdowns.
TEST_F(PlayEnd, AKickoffTheKickersTakeUntouchedInTheEndZoneIsATouchback) {
  struct Case {
    int16_t y;
    int offence, placedTeam, placedYards;
  } cases[] = {{4700, 1, 1, 20}, {4050, 0, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    SetUp();
    PLAYER& cover = Add(0, 200, c.y);
    g.lineUp.playKind = kFieldKick;
    g.play.kickingPlay = true;
    g.play.ballPlayer = kicker;
    g.play.ballState = kBallKickoffRecoveredByKickers;
    g.ball.carrier = &cover;
    EndKickoffRecovery(g);
    ASSERT_TRUE(g.play.playOver);
    ApplyPlayEnding(g);
    EXPECT_EQ(g.situation.Team(0).total, 0) << "no score";
    EXPECT_EQ(g.situation.offence, c.offence);
    EXPECT_EQ(g.situation.ballSpot, Own(c.placedTeam, c.placedYards));
  }
}

// A dead ball in a man's own end zone is a safety only without the
// touchback rule, and the safety's record follows the score.
TEST_F(PlayEnd, OutOfBoundsInTheOwnEndZoneCreditsASafetyOnlyWhenItIsOne) {
  struct Case {
    const char* what;
    bool touchbackRule;
    bool fumbled;  // the ball, not the man, goes out
    int kickersPoints;
  };
  const Case cases[] = {
      {"a kickoff fielded in the end zone, run out of it", true, false, 0},
      {"a kickoff fielded in the end zone, fumbled out of it", true, true, 0},
      {"a returner who left the end zone, run back out of it", false, false, 2},
      {"a returner who left the end zone, fumbled back out of it", false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    SetUp();
    g.situation.Team(0).total = g.situation.Team(1).total = 0;
    g.stats.ClearPlayStats();
    g.lineUp.playKind = kFieldKick;
    g.play.kickingPlay = true;
    g.play.touchbackRule = c.touchbackRule;
    g.play.ballPlayer = kicker;
    kicker->x = 1800;
    kicker->y = 4200;
    returner->x = kSideline;
    returner->y = 4800;  // in team 1's own end zone
    if (c.fumbled) {
      g.play.ballState = kBallFumbled;
      g.play.ballPlayer = returner;
      EndBallOutOfBounds(g, kSideline, 4800);
    } else {
      g.play.ballState = kBallKickoffFielded;
      g.ball.carrier = returner;
      EndCarrierOutOfBounds(g, *returner);
    }
    ASSERT_TRUE(g.play.playOver);
    const int credited = StatField(g.stats.PlayerStat(*kicker, statcat::kSafeties), statf::kCount);
    ApplyPlayEnding(g);
    EXPECT_EQ(g.situation.Team(0).total, c.kickersPoints);
    EXPECT_EQ(2 * credited, c.kickersPoints) << "the kicker's safety record";
    EXPECT_EQ((g.play.result.result & kResultSafety) != 0, c.kickersPoints == 2);
    if (c.touchbackRule) {
      EXPECT_EQ(g.situation.offence, 1);
      EXPECT_EQ(g.situation.ballSpot, Own(1, 20));
    }
  }
}

TEST_F(PlayEnd, ASafety) {
  ApplyDeadBallSpot(g, 0, 0, -4600);
  EXPECT_EQ(g.situation.Team(1).total, 2);
  EXPECT_EQ(g.play.scoreKind, kScoreSafety);
  EXPECT_EQ(g.situation.offence, 0) << "the free kick from its 20";
  EXPECT_EQ(g.situation.ballSpot, Own(0, 20));
  EXPECT_EQ(g.situation.pendingPlayKind, kPlayFreeKick);
}

TEST_F(PlayEnd, DownsAndTheDriveRing) {
  g.snapSituation.CopyFrom(g.situation);
  g.snapSituation.down = 2;
  g.situation.ballSpot = 950;
  g.situation.NewSeries();
  g.play.forwardPassThrown = true;
  CountTeamDownStats(g);
  const uint8_t* team = g.stats.TeamStat(0);
  EXPECT_EQ(StatField(team, statf::kFirstDownsPassing), 1);
  EXPECT_EQ(StatField(team, statf::kThirdDownAttempts), 1);
  EXPECT_EQ(StatField(team, statf::kThirdDownConversions), 1);
  PlayRef called;
  called.planSlot = 7;
  g.personnel[0].calledPlay = &called;
  g.situation.gameClock.Run();
  RecordDriveGain(g);
  int gained = 0;
  EXPECT_EQ(g.driveRing[0].Appearances(7, &gained), 1);
  EXPECT_EQ(gained, 11);
  EXPECT_TRUE(g.play.clockRunningAtEnd);
  g.personnel[0].calledPlay = nullptr;
  // An enforced penalty records no gain.
  g.play.penaltyEnforced = true;
  RecordDriveGain(g);
  EXPECT_EQ(g.driveRing[0].Appearances(7, &gained), 1);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST_F(PlayEnd, TheWindFollowsItsDraws) {
  g.setup.weather.windSpeed = 10;
  g.setup.weather.windDirection = 0;
  SimulationRandom.Seed(77);
  RandomGenerator mirror;
  mirror.Seed(77);
  int speed = 10, direction = 0;
  for (int play = 0; play < 21; ++play) {
    UpdateWind(g);
    if (play % 10 != 0) continue;  // every tenth call draws
    if (mirror.Random(100) < 20) speed = std::clamp(speed + mirror.Random(5) - 2, 1, 45);
    const int r = mirror.Random(100);
    if (r < 10) direction = (direction + 7) & 7;
    else if (r < 25) direction = (direction + 1) & 7;
  }
  EXPECT_EQ(g.setup.weather.windSpeed, speed);
  EXPECT_EQ(g.setup.weather.windDirection, direction);
  EXPECT_EQ(SimulationRandom.DrawCount(), mirror.DrawCount());
  EXPECT_EQ(g.wind.calls, 21);
  // A domed stadium has no wind and draws nothing.
  g.setup.stadiumType = kStadiumDomed;
  const uint16_t drawn = SimulationRandom.DrawCount();
  for (int i = 0; i < 30; ++i) UpdateWind(g);
  EXPECT_EQ(SimulationRandom.DrawCount(), drawn);
  EXPECT_EQ(g.wind.calls, 21);
  // The counter wraps after 64999.
  g.setup.stadiumType = kStadiumOpen;
  g.wind.calls = 64999;
  UpdateWind(g);
  EXPECT_EQ(g.wind.calls, 0);
}

TEST_F(PlayEnd, ADelayOfGameAtThePlayCallIsEnforced) {
  g.situation.ballSpot = g.situation.seriesStart = -900;
  g.situation.down = 1;
  DelayOfGameAtSelection(g, 0);
  EXPECT_EQ(g.situation.ballSpot, -1350);
  EXPECT_EQ(g.situation.down, 1) << "the down is replayed";
  EXPECT_FALSE(g.play.playOver);
  EXPECT_GT(g.stats.gameLength(), 0) << "the penalty's statistics are merged into the game's";
  // Without the 40-second clock only the clock stops.
  SetUp();
  g.setup.groundRules = kAllGroundRules & ~kRuleClock40;
  g.situation.ballSpot = -900;
  g.situation.gameClock.Run();
  DelayOfGameAtSelection(g, 0);
  EXPECT_EQ(g.situation.ballSpot, -900);
  EXPECT_FALSE(g.situation.gameClock.IsRunning());
}

TEST_F(PlayEnd, StopsAtTheSnap) {
  g.play.live = false;
  g.play.playOver = false;
  g.situation.quarter = 0;
  g.situation.gameClock.Set(0);
  EXPECT_TRUE(CheckStopAtSnap(g));
  EXPECT_EQ(g.play.playEnding, kEndQuarterExpired);

  SetUp();
  g.play.live = false;
  g.situation.quarter = 1;
  g.situation.gameClock.Set(110);
  g.situation.gameClock.Run();
  EXPECT_TRUE(CheckStopAtSnap(g));
  EXPECT_EQ(g.play.playEnding, kEndTwoMinuteWarning);
  EXPECT_TRUE(g.play.result.result & kResultHalfEnds);
  EXPECT_FALSE(g.situation.gameClock.IsRunning());

  SetUp();
  g.play.live = false;
  g.selectFlags.twoMinuteWarningGiven = true;
  g.situation.playClock.Set(0);
  EXPECT_TRUE(CheckStopAtSnap(g)) << "the play clock ran out";
  EXPECT_EQ(g.play.playEnding, kEndWhistleBeforeSnap);
  EXPECT_EQ(g.penalty.type, 258);
  EXPECT_FALSE(CheckStopAtSnap(g)) << "the play is over";
}

TEST_F(PlayEnd, PracticeSituations) {
  g.setup.mode = kModePractice;
  struct Case {
    int type;
    int minYards, maxYards;
  };
  const Case cases[] = {{1, 50, 99}, {2, 30, 30}, {3, 20, 69}, {9, 20, 20}, {10, 30, 30}, {11, 20, 20}, {0, 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    g.setup.practiceType = (uint8_t)c.type;
    g.play.playOver = false;
    SetupPracticeSituation(g);
    EXPECT_EQ(g.situation.offence, 1);
    const int yards = (g.situation.ballSpot * g.situation.AttackSign() + kGoalLine) / kUnitsPerYard;
    EXPECT_GE(yards, c.minYards);
    EXPECT_LE(yards, c.maxYards);
    EXPECT_EQ(g.play.playEnding, kEndPracticeRepeat);
  }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The frame of a person who presses a key (or a button) at one poll.
class PressingFrame : public HeadlessFrameServices {
 public:
  bool AnyKeyOrButton() override { return ++polls == pressAt; }
  int polls = 0;
  int pressAt = -1;  // never
};

// A commentary that speaks for a number of questions, or until cut off.
class TimedCommentary : public HeadlessPresentationServices {
 public:
  bool AnnouncerIsSpeaking() override { return !stopped && ++asked <= speaksFor; }
  void StopCommentary() override { ++stopped; }
  int asked = 0, speaksFor = 0, stopped = 0;
};

// After a play with nothing to show, the game waits for the commentary to
// finish; a key pressed meanwhile is taken and cuts it off.
TEST(CommentaryWait, AKeyCutsTheCommentaryOffAndIsTaken) {
  struct Case {
    int pressAt, speaksFor;
    int polls, stopped;
  };
  const Case cases[] = {
      {5, 100, 5, 1},       // pressed during the sentence: cut off there
      {-1, 20, 20, 0},      // nobody presses: the sentence ends by itself
      {30, 20, 20, 0},      // pressed after the sentence: not taken here
      {1, 0, 0, 0},         // silent: no wait, no poll
      {-1, 5000, 3000, 0},  // a sentence that never ends: 3000 steps at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressAt);
    PressingFrame frame;
    frame.pressAt = c.pressAt;
    TimedCommentary commentary;
    commentary.speaksFor = c.speaksFor;
    GameDriver g(frame, commentary);
    WaitForCommentary(g);
    EXPECT_EQ(frame.polls, c.polls);
    EXPECT_EQ(commentary.stopped, c.stopped);
  }
}

}  // namespace
}  // namespace sim
