/*
 * Counts real time and game time apart, and derives the second countdowns from game time.
 * StepGameTime only moves the shared GameTickCounter; a running CountdownClock is not touched then
 * but catches up when one of its methods calls Update. Game timers compare the counter with a
 * stored start as a 16-bit difference, so a running clock has to be updated before 65536 ticks
 * have gone by.
 */
#include "timers.h"

#include <cstdio>

#include "win.h"

namespace {
constexpr int kSecondTicks = 7;
bool countPasses = false;
uint32_t passes = 0;
}  // namespace

uint32_t GetTicks() { return GetTickCount() / 17; }

uint32_t PlayCallTicks() { return countPasses ? passes : GetTicks(); }
void CountPlayCallPasses(bool on) { countPasses = on; }
void CountPlayCallPass() { ++passes; }

TickTimer FrameTimer;
uint16_t GameTickCounter;

void StepGameTime() {
  FrameTimer.Start(7);
  ++GameTickCounter;
}

void ExpireFrameTimer() { FrameTimer.Start(0); }

void GameTimer::Start(uint16_t ticks) {
  start = GameTickCounter;
  duration = ticks;
}

uint16_t GameTimer::Elapsed() const { return (uint16_t)(GameTickCounter - start); }

bool GameTimer::Expired() const { return Elapsed() >= duration; }

void GameTimer::Advance(uint16_t ticks) {
  uint16_t e = Elapsed();
  // Moving start by the old duration keeps the surplus of a late reading: due at 7 but advanced at
  // 9, the next period already has 2 ticks behind it.
  start = (uint16_t)(start + (e < duration ? e : duration));
  duration = ticks;
}

CountdownClock::CountdownClock() : running(0), seconds(0), elapsed(0) { period.Start(kSecondTicks); }

void CountdownClock::Update() {
  // One late call may take off several seconds: 20 ticks give two and leave 6. At 0 the loop ends
  // without moving period on.
  while (running && seconds > 0 && period.Expired()) {
    --seconds;
    ++elapsed;
    period.Advance(kSecondTicks);
  }
}

void CountdownClock::Set(int16_t s) {
  Update();
  running = 0;
  seconds = s;
}

void CountdownClock::SetSeconds(int16_t s) {
  Update();
  seconds = s;
  // Ticks pile up in period while the clock runs at 0; without a new start they would be taken off
  // the new seconds at once.
  if (running) period.Start(kSecondTicks);
}

void CountdownClock::Run() {
  Update();
  // A second Run must not restart period, or the part of a second already gone would be lost.
  if (running) return;
  running = 1;
  period.Start(kSecondTicks);
}

void CountdownClock::Stop() {
  Update();
  running = 0;
}

void CountdownClock::Subtract(int16_t s) {
  Update();
  seconds = (int16_t)(seconds - s < 0 ? 0 : seconds - s);
}

void CountdownClock::Resync(CountdownClock& other) {
  if (!running) return;
  Update();
  other.Update();
  period.Start(kSecondTicks);
  other.period.Start(kSecondTicks);
}

int16_t CountdownClock::GetMinSec(int16_t* minutes, int16_t* secs) {
  Update();
  int16_t m = 0, s = 0;
  if (seconds >= 1 && seconds <= 900) {
    m = (int16_t)(seconds / 60);
    s = (int16_t)(seconds % 60);
  }
  if (minutes) *minutes = m;
  if (secs) *secs = s;
  return seconds;
}

int16_t CountdownClock::TakeElapsedMinutes() {
  Update();
  int16_t m = (int16_t)(elapsed / 60);
  elapsed = (int16_t)(elapsed % 60);
  return m;
}

int16_t CountdownClock::Seconds() {
  Update();
  return seconds;
}

bool CountdownClock::IsRunning() {
  Update();
  return running != 0;
}

const char* ClockText(int minutes, int seconds) {
  static char text[6];
  if (minutes >= 0 && minutes < 16 && seconds >= 0 && seconds < 60)
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  else
    std::snprintf(text, sizeof text, "00:00");
  return text;
}

void SleepUntil(uint32_t deadline) {
  for (;;) {
    // The signed difference stays right across the tick count's wrap, for deadlines less than 2^31
    // ms away.
    int32_t left = (int32_t)(deadline - GetTickCount());
    if (left <= 0) return;
    Sleep((DWORD)left);
  }
}
