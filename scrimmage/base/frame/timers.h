// Time in the action game: real time in ticks of 17 ms from the system tick
// count, and game time in game ticks, a 16-bit counter that advances once
// per simulation tick (seven game ticks are one second of the game and play
// clocks).
#pragma once

#include <cstdint>

// The system tick count / 17.
uint32_t GetTicks();

// The play-calling screen's ticks: the clock's, or in a seeded game the
// screen's own passes (each waits one tick), so that a computer team's walk
// to its play takes as many passes, and as many draws of the simulation's
// numbers, however fast the frames come.
uint32_t PlayCallTicks();
void CountPlayCallPasses(bool on);  // passes from now on, or the clock
void CountPlayCallPass();           // one pass of the screen

// A timer in ticks of a clock; a duration of -1 means stopped.
template <uint32_t (*Clock)()>
struct BasicTickTimer {
  uint32_t start = 0;
  int16_t duration = -1;

  void Start(int16_t ticks) {
    start = Clock();
    duration = ticks;
  }
  void Stop() { duration = -1; }
  uint32_t Elapsed() const { return duration == -1 ? 0 : Clock() - start; }  // 0 when stopped
  // Stopped, or the duration has passed.
  bool Expired() const { return duration == -1 || (int64_t)Elapsed() >= duration; }
};

// A real-time timer.
using TickTimer = BasicTickTimer<GetTicks>;
// A timer of the play-calling screen.
using PlayCallTimer = BasicTickTimer<PlayCallTicks>;

// The game tick base.
extern TickTimer FrameTimer;
extern uint16_t GameTickCounter;
// Restarts the frame timer with 7 ticks (119 ms) and counts one game tick.
void StepGameTime();
// Restarts the frame timer with 0, so that the next step comes at once.
void ExpireFrameTimer();

// A timer in game ticks; differences are unsigned, so the counter's wrap
// disturbs nothing.
struct GameTimer {
  uint16_t start = 0;
  uint16_t duration = 0;

  void Start(uint16_t ticks);
  uint16_t Elapsed() const;
  bool Expired() const;
  // A periodic timer that keeps its phase: start moves on by the elapsed
  // time, at most the old duration.
  void Advance(uint16_t ticks);
};

// A seconds countdown in game time: the game clock and the play clock.
class CountdownClock {
 public:
  CountdownClock();
  void Set(int16_t seconds);         // stops it
  void SetSeconds(int16_t seconds);  // a running clock starts its second again
  void Run();
  void Stop();
  void Update();
  void Subtract(int16_t seconds);  // not below 0
  void Resync(CountdownClock& other);
  // The seconds left; minutes and seconds filled for 1-900, else 0:00.
  int16_t GetMinSec(int16_t* minutes, int16_t* seconds);
  // Whole minutes run since last taken; the rest stays for the next call.
  int16_t TakeElapsedMinutes();
  int16_t Seconds();
  bool IsRunning();

  // The record as it is saved (the game's saved state keeps it).
  GameTimer period;
  uint8_t running;
  int16_t seconds;
  int16_t elapsed;
};

// "mm:ss" for minutes below 16 and seconds below 60, else "00:00"; one
// static buffer.
const char* ClockText(int minutes, int seconds);

// Sleeps until the system tick count reaches deadline (milliseconds of
// GetTickCount). Every pacing wait of the action game goes through it: on
// the headless backend's virtual clock a loop that polls the tick count
// would never end.
void SleepUntil(uint32_t deadline);
