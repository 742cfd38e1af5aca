/*
 * Keeps two linked machines on the same tick. LinkTickStep comes after the controls are read; it
 * trades control words and camera headings through SyncTickInput or, without frame sync, clears
 * the words and spaces the ticks. A finished exchange fills steering, which SteeringHeading hands
 * out until the next one. The exchange loops serve the other side's pause between tries and leave
 * through EndForLostConnection when the link is gone. TickStateHash gives the two machines a
 * number to compare.
 */
#include "lockstep.h"
#include "test_state_hash.h"

#include <cstdio>
#include <cstdlib>

#include "game_driver.h"
#include "vosk/host/glue.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "win.h"

namespace sim {

namespace {

uint32_t lastUnsyncedTick = 0;
// False until the first spaced tick, which therefore runs without a wait, as lastUnsyncedTick
// holds no real time yet.
bool unsyncedTicked = false;
bool remoteOnComputer = false;
uint8_t steering[2] = {};

// Adding 16 makes the mask round to the nearest multiple of 32: 47 gives 32, 48 gives 64, and 240
// wraps round to 0.
uint8_t Rounded(uint8_t heading) { return (uint8_t)((heading + 16) & 0xE0); }

// A dialog read the controls: the tick goes on with the words it left, and
// with its own key.
void AfterDialog(GameDriver& g, TickInput& input) {
  const int key = input.key;
  input = g.frame.CurrentInput();
  input.key = key;
}

}  // namespace

void EndForLostConnection(GameDriver& g) {
  AMultiPlayer.ConnectionLost();
  GlueApp.SetExitFlag(0);
  g.frame.ExitModule(1);
}

void LinkTickStep(GameDriver& g) {
  if (!AMultiPlayer.IsActive()) return;
  if (AMultiPlayer.InPauseMode()) {
    g.frame.RemotePauseDialog();
    AfterDialog(g, g.input);
  }
  // The link may have ended while the pause dialog ran, so it is asked again.
  if (!AMultiPlayer.IsActive()) return;
  if (AMultiPlayer.FrameSync()) {
    SyncTickInput(g, g.input);
    return;
  }
  g.input.side[0] = g.input.side[1] = 0;
  g.frame.LinkedTickInput(g.input, -1);
  const uint32_t now = GetTickCount();
  // With the last tick at 1000 and now at 1050 this sleeps 82 ms; the unsigned difference stays
  // right when the tick count wraps.
  if (unsyncedTicked && now - lastUnsyncedTick < kUnsyncedTickMs) Sleep(kUnsyncedTickMs - (now - lastUnsyncedTick));
  lastUnsyncedTick = GetTickCount();
  unsyncedTicked = true;
}

uint16_t SyncTickInput(GameDriver& g, TickInput& input) {
  const int local = AMultiPlayer.GetTeamIndex() & 1, remote = local ^ 1;
  // Taken once, so retries send the same heading; the local word is read afresh on each try, since
  // a dialog may have replaced input.
  const uint8_t heading = Rounded(g.presentation.CameraHeading());
  for (;;) {
    if (AMultiPlayer.SyncFrame((int16_t)input.side[local], heading)) {
      const uint16_t word = (uint16_t)AMultiPlayer.GetSyncInput();
      input.side[remote] = word;
      g.frame.LinkedTickInput(input, remote);
      // Stored rounded, as sent, so that both machines turn this side's directions by the same
      // value.
      steering[local] = heading;
      steering[remote] = Rounded((uint8_t)AMultiPlayer.GetSyncAdditional());
      return word;
    }
    if (AMultiPlayer.InPauseMode()) {
      g.frame.RemotePauseDialog();
      AfterDialog(g, input);
      continue;
    }
    if (!AMultiPlayer.IsActive() || !AMultiPlayer.IsOtherPlayerStillConnected()) EndForLostConnection(g);
    AMultiPlayer.ClearPause();
  }
}

namespace {

// One of the link's value exchanges, repeated until it went through: the
// other side's pause served between tries, a lost connection the end.
template <class Exchange>
void UntilExchanged(GameDriver& g, Exchange exchange) {
  while (!exchange()) {
    if (AMultiPlayer.InPauseMode()) {
      g.frame.RemotePauseDialog();
      continue;
    }
    if (!AMultiPlayer.IsActive() || !AMultiPlayer.IsOtherPlayerStillConnected()) EndForLostConnection(g);
    AMultiPlayer.ClearPause();
  }
}

bool OffenceHere(const GameDriver& g) { return g.situation.offence == (AMultiPlayer.GetTeamIndex() & 1); }

}  // namespace

int AgreedElapsedMinutes(GameDriver& g, int own) {
  if (!AMultiPlayer.IsActive()) return own;
  // The side without the ball sends kAsk, and both then read the agreed count back from the link.
  const uint16_t told = OffenceHere(g) ? (uint16_t)own : MultiPlayer::kAsk;
  UntilExchanged(g, [told] { return AMultiPlayer.SyncElapsed(told) != 0; });
  return AMultiPlayer.GetElapsed();
}

void AgreeAfterPlay(GameDriver& g) {
  if (!AMultiPlayer.IsActive()) return;
  SimulationRandom.Seed((uint16_t)AMultiPlayer.GetSeed());
  CountdownClock& clock = g.situation.gameClock;
  const uint16_t told = OffenceHere(g) ? (uint16_t)clock.Seconds() : MultiPlayer::kAsk;
  UntilExchanged(g, [told] { return AMultiPlayer.SyncClocks(told) != 0; });
  clock.SetSeconds((int16_t)AMultiPlayer.GetGameClock(0));
}

uint8_t SteeringHeading(GameDriver& g, int team) {
  if (AMultiPlayer.IsActive() && AMultiPlayer.FrameSync()) return steering[team & 1];
  return g.presentation.CameraHeading();
}

bool ComputerSide(const GameDriver& g, int team) {
  const Feeder feeder = g.frame.FeederOf(team & 1);
  if (feeder == Feeder::kOtherMachine && AMultiPlayer.IsActive()) return remoteOnComputer;
  return feeder == Feeder::kComputer;
}

bool RemoteSideHasCalled(const GameDriver& g, int team) {
  return AMultiPlayer.IsActive() && g.frame.FeederOf(team & 1) == Feeder::kOtherMachine &&
         AMultiPlayer.GetSyncInput() == 255;
}

void SetRemoteSideOnComputer(bool computer) { remoteOnComputer = computer; }

uint64_t TickStateHash(const GameDriver& g) {
  // The play's state, then the game's around it, in one running hash.
  uint64_t h = PlayStateHash(g);
  // Multiplying after the exclusive or makes the result depend on order, so both machines must mix
  // the same fields in the same sequence.
  auto mix = [&h](int64_t v) {
    h ^= (uint64_t)v;
    h *= 1099511628211ull;
  };
  mix(GameTickCounter);
  const GameSituation& s = g.situation;
  mix(s.gameClock.seconds), mix(s.gameClock.running), mix(s.playClock.seconds), mix(s.playClock.running);
  mix(s.quarter), mix(s.down), mix(s.ballSpot), mix(s.offence);
  mix(s.Team(0).total), mix(s.Team(1).total);
  return h;
}

void WriteTickHash(const GameDriver& g) {
  const char* name = std::getenv(kTickHashVariable);
  if (!name || !*name) return;
  // Closing after each line puts it in the file for a watcher at once; a failed open just drops
  // the line.
  if (std::FILE* f = std::fopen(name, "a")) {
    std::fprintf(f, "%u %016llx %d\n", (unsigned)GameTickCounter, (unsigned long long)TickStateHash(g),
                 (int)g.situation.quarter);
    std::fclose(f);
  }
}

}  // namespace sim
