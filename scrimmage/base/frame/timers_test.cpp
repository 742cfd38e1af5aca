/*
 * Checks the real-time timers on a clock that Sleep moves on, and the game timers and countdowns
 * by stepping game ticks one at a time. The game tick counter, the frame timer and the pass
 * counting are globals that outlive a test, so a test that depends on the counter sets it first or
 * compares with its earlier value, and the pass test turns the counting off again.
 */
#include "timers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "headless.h"
#include "win.h"

namespace {

// Game ticks pass one by one, as the simulation steps them.
void gameTicks(int n) {
  for (int i = 0; i < n; ++i) StepGameTime();
}

}  // namespace

TEST(TickTimers, SeventeenMillisecondTicks) {
  TickTimer t;
  EXPECT_TRUE(t.Expired());  // stopped
  EXPECT_EQ(t.Elapsed(), 0u);
  // Ticks are whole multiples of 17 ms, so from the middle of one a sleep of 34 ms could not be
  // told apart from a little more or less. On a multiple already, this sleeps a full 17.
  Sleep(17 - GetTickCount() % 17);  // on a tick boundary
  t.Start(3);
  EXPECT_FALSE(t.Expired());
  Sleep(34);
  EXPECT_EQ(t.Elapsed(), 2u);
  EXPECT_FALSE(t.Expired());
  Sleep(17);
  EXPECT_TRUE(t.Expired());
  t.Stop();
  EXPECT_EQ(t.Elapsed(), 0u);
  EXPECT_TRUE(t.Expired());
  t.Start(0);
  EXPECT_TRUE(t.Expired());
}

// Counting passes, the play-calling screen's timers take no notice of the
// clock: a long pass or a quick one is one tick; counting the clock again,
// they follow it.
TEST(TickTimers, ThePlayCallingScreenCountsItsPassesWhenAsked) {
  CountPlayCallPasses(true);
  PlayCallTimer t;
  t.Start(3);
  for (int pass = 0; pass < 2; ++pass) {
    // 500 ms would be 29 ticks of the clock, far past the 3 the timer was given.
    Sleep(pass == 0 ? 500 : 1);
    CountPlayCallPass();
  }
  EXPECT_EQ(t.Elapsed(), 2u);
  EXPECT_FALSE(t.Expired());
  CountPlayCallPass();
  EXPECT_TRUE(t.Expired());
  CountPlayCallPasses(false);
  Sleep(17 - GetTickCount() % 17);
  t.Start(2);
  CountPlayCallPass();
  CountPlayCallPass();
  EXPECT_FALSE(t.Expired()) << "passes count no more";
  Sleep(34);
  EXPECT_TRUE(t.Expired());
}

TEST(TickTimers, GameTimeStepsTheFrameTimer) {
  uint16_t before = GameTickCounter;
  StepGameTime();
  EXPECT_EQ(GameTickCounter, (uint16_t)(before + 1));
  EXPECT_EQ(FrameTimer.duration, 7);
  EXPECT_FALSE(FrameTimer.Expired());
  Sleep(119);
  EXPECT_TRUE(FrameTimer.Expired());
  // The step gives the frame timer 7 ticks again; the duration of 0 set after it is met by an
  // elapsed time of 0, with no sleep needed.
  StepGameTime();
  ExpireFrameTimer();
  EXPECT_TRUE(FrameTimer.Expired());
}

TEST(GameTimers, TheCounterWrapsWithoutDisturbingThem) {
  GameTickCounter = 65530;
  GameTimer t;
  t.Start(10);
  gameTicks(9);
  // 65530 + 9 is 65539, which wraps to 3, and 3 - 65530 in 16 bits is 9 again.
  EXPECT_EQ(GameTickCounter, 3);
  EXPECT_EQ(t.Elapsed(), 9);
  EXPECT_FALSE(t.Expired());
  gameTicks(1);
  EXPECT_TRUE(t.Expired());
  GameTimer zero;
  zero.Start(0);
  EXPECT_TRUE(zero.Expired());
}

TEST(GameTimers, AdvanceKeepsThePhase) {
  GameTickCounter = 100;
  GameTimer t;
  t.Start(7);
  gameTicks(9);  // 2 late
  t.Advance(7);
  EXPECT_EQ(t.start, 107);
  EXPECT_EQ(t.Elapsed(), 2);
  gameTicks(3);
  // The counter stands at 112 and start at 107, so 5 of the 7 ticks have passed.
  t.Advance(5);  // not yet due: start moves by the elapsed time only
  EXPECT_EQ(t.start, 112);
  EXPECT_EQ(t.duration, 5);
}

TEST(CountdownClocks, CountSevenGameTicksASecond) {
  GameTickCounter = 0;
  CountdownClock c;
  c.Set(10);
  gameTicks(30);
  EXPECT_EQ(c.Seconds(), 10);  // stopped
  c.Run();
  gameTicks(20);
  // 20 ticks are two seconds and 6 ticks; the single tick that follows completes the third.
  EXPECT_EQ(c.Seconds(), 8);
  gameTicks(1);
  EXPECT_EQ(c.Seconds(), 7);
  c.Subtract(3);
  EXPECT_EQ(c.Seconds(), 4);
  c.Subtract(30);
  EXPECT_EQ(c.Seconds(), 0);
  EXPECT_TRUE(c.IsRunning());
}

TEST(CountdownClocks, OneSecondLeftStopsAtZeroAndStaysRunning) {
  GameTickCounter = 500;
  CountdownClock c;
  c.Set(1);
  c.Run();
  gameTicks(7);
  int16_t m = -1, s = -1;
  EXPECT_EQ(c.GetMinSec(&m, &s), 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  // Ten more seconds' worth of ticks at 0 must change neither the seconds nor elapsed.
  gameTicks(70);
  EXPECT_EQ(c.Seconds(), 0);
  EXPECT_TRUE(c.IsRunning());
  EXPECT_EQ(c.elapsed, 1);
}

TEST(CountdownClocks, MinutesAndSecondsAndTheirText) {
  CountdownClock c;
  struct {
    int16_t seconds, minutes, secs;
  } cases[] = {{901, 0, 0}, {900, 15, 0}, {899, 14, 59}, {61, 1, 1}, {1, 0, 1}, {0, 0, 0}, {-5, 0, 0}};
  for (auto& k : cases) {
    c.Set(k.seconds);
    int16_t m = -1, s = -1;
    // The return value is the raw count, 901 or -5 included, even where minutes and seconds read
    // 0:00.
    EXPECT_EQ(c.GetMinSec(&m, &s), k.seconds);
    EXPECT_EQ(m, k.minutes) << k.seconds;
    EXPECT_EQ(s, k.secs) << k.seconds;
  }
  EXPECT_STREQ(ClockText(15, 0), "15:00");
  EXPECT_STREQ(ClockText(2, 5), "02:05");
  EXPECT_STREQ(ClockText(16, 0), "00:00");
  EXPECT_STREQ(ClockText(3, 60), "00:00");
  EXPECT_STREQ(ClockText(-1, 5), "00:00");
  EXPECT_EQ(ClockText(1, 1), ClockText(2, 2));  // one static buffer
}

TEST(CountdownClocks, ElapsedMinutesKeepTheRest) {
  GameTickCounter = 0;
  CountdownClock c;
  c.Set(900);
  c.Run();
  gameTicks(7 * 130);
  EXPECT_EQ(c.TakeElapsedMinutes(), 2);
  EXPECT_EQ(c.TakeElapsedMinutes(), 0);
  gameTicks(7 * 50);
  EXPECT_EQ(c.TakeElapsedMinutes(), 1);  // 10 s kept + 50 s
  EXPECT_EQ(c.elapsed, 0);
}

TEST(CountdownClocks, SetSecondsAndResyncRestartThePeriod) {
  GameTickCounter = 0;
  CountdownClock game, play;
  game.Set(100);
  play.Set(40);
  game.Run();
  play.Run();
  gameTicks(5);
  // The 5 ticks the game clock had run are dropped, so 5 more do not make a second; the play clock
  // keeps its own and reaches 10, one second and 3 ticks.
  game.SetSeconds(50);  // its second starts again
  gameTicks(5);
  EXPECT_EQ(game.Seconds(), 50);
  EXPECT_EQ(play.Seconds(), 39);
  // Both part seconds, 5 ticks and 3, are dropped here. Otherwise the game clock would change
  // after 2 more ticks and the play clock after 4, instead of both on the seventh.
  game.Resync(play);
  gameTicks(6);
  EXPECT_EQ(game.Seconds(), 50);
  EXPECT_EQ(play.Seconds(), 39);
  gameTicks(1);
  EXPECT_EQ(game.Seconds(), 49);
  EXPECT_EQ(play.Seconds(), 38);
  CountdownClock stopped;
  stopped.Set(10);
  uint16_t before = play.period.start;
  stopped.Resync(play);  // nothing when this one does not run
  EXPECT_EQ(play.period.start, before);
}

TEST(SleepingWait, ReachesTheDeadlineOnTheVirtualClock) {
  uint32_t start = GetTickCount();
  SleepUntil(start + 1234);
  EXPECT_GE(GetTickCount(), start + 1234);
  EXPECT_LT(GetTickCount(), start + 1240);
  uint32_t now = GetTickCount();
  SleepUntil(now - 50);  // already passed
  // Equality shows that a passed deadline does not sleep at all: the difference is -50, so the
  // wait returns at once.
  EXPECT_EQ(GetTickCount(), now);
}
