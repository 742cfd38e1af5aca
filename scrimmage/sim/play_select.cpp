/*
 * SelectPlays resets the play clock and the call state, records each team's computer call, and
 * takes its result from AutoSelect or from the frame's screen. AutoSelect turns a clock event into
 * a SelectResult, applies the calls and lets huddle time pass through ComputerReadyTime and
 * RunOffClock. The steps hand values on through g.select, g.call and g.selectFlags, which
 * SelectPlays sets up first. Quarters and downs count from zero: quarter 3 is the fourth, 4 and up
 * are overtime.
 */
#include "play_select.h"

#include <algorithm>

#include "checks.h"
#include "fatigue.h"
#include "game_driver.h"
#include "io/files.h"
#include "lockstep.h"
#include "play_calling.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"

namespace sim {

namespace {

constexpr char kModule[] = "Playsel";

// The clock is updated before it is read, so even a plain query through this helper can change the
// game state.
int16_t PlayClock(GameDriver& g) {
  g.situation.playClock.Update();
  return g.situation.playClock.Seconds();
}

int16_t GameClock(GameDriver& g) {
  g.situation.gameClock.Update();
  return g.situation.gameClock.Seconds();
}

}  // namespace

void UpdatePlayerStatusOnce(GameDriver& g) {
  if (!g.selectFlags.statusUpdatePending) return;
  g.selectFlags.statusUpdatePending = false;
  UpdatePlayerStatus(g);
}

// Exactly 120 seconds already counts. The flag is only read here, so the warning stays due at each
// check until it is set elsewhere.
bool TwoMinuteWarningDue(GameDriver& g) {
  if (g.selectFlags.twoMinuteWarningGiven) return false;
  const int q = g.situation.quarter;
  return (q == 1 || q >= 3) && GameClock(g) <= 120;
}

bool PeriodMayEnd(const GameDriver& g) {
  const int q = g.situation.quarter;
  // A touchdown on the period's last play still has its try: a tie's or a
  // comeback's point must not be lost to the half time or the final gun.
  if (g.situation.playKind == kPlayTry) return false;
  // An owed untimed down holds open the second and fourth quarters and overtime; quarters 0 and 2
  // end whatever the flag says.
  return !(g.selectFlags.untimedDown && q != 0 && q != 2);
}

bool GameEndsWithPeriod(const GameDriver& g) {
  const GameSituation& s = g.situation;
  if (s.quarter == 4 && !g.setup.playoff) return true;
  return s.quarter == 3 && s.Team(0).total != s.Team(1).total;
}

bool ClocksMayRun(const GameDriver&) {
  // Without the screen no substitution window is ever open.
  return true;
}

// Returns 0 for no event, otherwise the matching SelectResult plus one: 6 for the warning (5), 7
// for the end of a quarter (6), 8 for the end of the game (7).
int16_t CheckClockEvents(GameDriver& g) {
  GameSituation& s = g.situation;
  // A lead in overtime ends the game with time still on the clock, before a conversion or an
  // untimed down is considered.
  if (s.quarter > 3 && s.Team(0).total != s.Team(1).total) return 8;
  const bool conversion = g.call.listType == kListConversion;
  const bool linked = AMultiPlayer.IsActive() != 0;
  if (!conversion && TwoMinuteWarningDue(g)) {
    if (!linked) {
      s.gameClock.Stop();
      return 6;
    }
    // Two machines: the side that waits with its call is told by the side
    // with the ball.
    const int16_t other = AMultiPlayer.GetSyncInput();
    // A nonzero input from the other machine holds the warning back, except 255 on the machine
    // whose team has the ball.
    const bool offenceHere = s.offence == AMultiPlayer.GetTeamIndex();
    if (other != 0 && !(offenceHere && other == 255)) return 0;
    s.gameClock.Stop();
    if (other == 255) AMultiPlayer.AtTwoMinuteWarning();
    return 6;
  }
  // A warning still due has returned above, so at 0:00 it comes before the end of the period.
  if (GameClock(g) == 0 && PeriodMayEnd(g) && !conversion) {
    if (linked) AMultiPlayer.AtEndOfQuarter(s.quarter);
    return GameEndsWithPeriod(g) ? 8 : 7;
  }
  return 0;
}

int16_t UpdateClocks(GameDriver& g, bool noDraw) {
  (void)noDraw;  // nothing is drawn without the screen
  if (PlayClock(g) == 0) g.select.notedPlayClock = 0;
  return CheckClockEvents(g);
}

// Stores the play clock reading at which the team is ready and returns the seconds until then.
// With 40 on the clock, a ready time of 12 gives 28, and kReadyAtOnce gives 0.
int16_t ComputerReadyTime(GameDriver& g, int team) {
  team &= 1;
  GameSituation& s = g.situation;
  PlaySelectState& st = g.select;
  int16_t ready;
  if (!s.gameClock.IsRunning() || !s.playClock.IsRunning() || st.clockMark[team] == 2) {
    ready = kReadyAtOnce;
  } else if (st.clockMark[team] == 1) {
    ready = 12;
  } else {
    const int d = s.Team(team).total - s.Team(team ^ 1).total;
    if (team == s.offence) {
      if (s.OutOfBoundsStopsClock())
        ready = d <= 0 ? kReadyAtOnce : (s.quarter == 3 ? 12 : 22);
      else
        ready = (int16_t)(21 + SimulationRandom.Random(7));
    } else {
      // A defence that leads waits the play clock out; one that is tied or behind is ready at
      // once.
      ready = d <= 0 ? kReadyAtOnce : 0;
    }
  }
  st.readyTime[team] = ready;
  return (int16_t)std::max(0, PlayClock(g) - ready);
}

bool ComputerTeamReady(GameDriver& g, int team) {
  team &= 1;
  PlaySelectState& st = g.select;
  const int16_t p = PlayClock(g);
  const int offence = g.situation.offence;
  if (team != offence) {
    // The defence waits for the offence's call, but no longer than 10 seconds past the noted play
    // clock. A noted value of 0 means none was noted.
    if (st.notedPlayClock && st.notedPlayClock - p > 10) return true;
    if (!(g.calls[offence].flags & PlayCallRecord::kReady) && !RemoteSideHasCalled(g, offence)) return false;
    if (g.call.killClock) return true;
  }
  if (st.readyTime[team] >= p) return true;
  if (!(g.calls[team ^ 1].flags & PlayCallRecord::kReady) && !ComputerSide(g, team ^ 1))
    return false;
  ExpireFrameTimer();
  return false;
}

// Takes huddle time off both clocks, shortened so that the play clock keeps at least 12 seconds
// and, in the second and fourth quarters, the game clock stays at 2:12 or above.
void RunOffClock(GameDriver& g, int seconds) {
  GameSituation& s = g.situation;
  if (seconds <= 0 || !s.playClock.IsRunning()) return;
  if (s.gameClock.IsRunning() && (s.quarter == 1 || s.quarter == 3)) {
    const int t = GameClock(g);
    // With 135 seconds left and 8 to run, 135 - 120 - 8 is 7, under 12, so only 135 - 132 = 3
    // seconds run.
    if (t - 120 - seconds < 12) {
      seconds = t - 132;
      if (seconds <= 0) return;
    }
  }
  const int p = PlayClock(g);
  if (p <= 12) return;
  if (p - seconds < 12) seconds = p - 12;
  if (s.gameClock.IsRunning()) s.gameClock.Subtract((int16_t)seconds);
  s.playClock.Subtract((int16_t)seconds);
  s.playClock.Resync(s.gameClock);
}

bool AskTimeout(GameDriver& g) {
  const TeamScore& t = g.situation.Team(g.select.activeTeam);
  if (t.timeouts == 0 || t.timeoutTaken) return false;
  g.select.teamConcerned = g.select.activeTeam;
  return true;
}

int32_t AutoSelect(GameDriver& g, int32_t listType) {
  g.frame.ShowUnattendedDisplay();
  const int16_t v = UpdateClocks(g, true);
  int32_t result = v ? v - 1 : kSelectChosen;
  g.frame.PollControls();
  for (int team = 0; team < 2; ++team) {
    g.frame.SetSideController(team, kControllerComputer);
    g.select.activeTeam = team;
    SetPlayList(g, team, listType);
    // A granted timeout replaces any clock event found above, and that team's call is not applied.
    if (ComputerWantsTimeout(g, team) && AskTimeout(g)) {
      result = kSelectTimeout;
    } else {
      SIM_CHECK(kModule, ApplyCall(g, team, g.calls[team].computerCall, true));
      AssignCalledPersonnel(g, team);
    }
  }
  if (result == kSelectChosen) {
    const PlayRef* called = g.personnel[g.situation.offence].calledPlay;
    if (called && called->specialKind == kSpecialFgPat) {
      g.select.teamConcerned = g.situation.offence;
      result = kSelectFieldGoal;
    }
    DefenceReadsOffence(g);
  }
  GameSituation& s = g.situation;
  if ((listType == kListRegular || listType == kListConversion) && s.gameClock.IsRunning()) {
    RunOffClock(g, ComputerReadyTime(g, s.offence));
    g.select.notedPlayClock = PlayClock(g);
    // The defence's wait starts from the play clock the offence left and is capped at 10 seconds.
    if (!g.call.killClock) RunOffClock(g, std::clamp<int>(ComputerReadyTime(g, s.defence), 0, 10));
  }
  return result;
}

int32_t SelectPlays(GameDriver& g, int32_t listType) {
  GameSituation& s = g.situation;
  ClearSubstitutionChart(g.rosters);
  if (g.selectFlags.timeoutPlayClock) {
    s.playClock.Set(90);
    g.selectFlags.timeoutPlayClock = false;
  } else if (!s.restored) {
    s.playClock.Set(40);
  }
  s.restored = 0;
  if (listType == kListRegular) {
    s.playClock.Run();
    s.playClock.Resync(s.gameClock);
    // Fourth down changes only the list handed on. AutoSelect then skips its huddle time, which it
    // runs for the regular and conversion lists.
    if (s.down == 3) listType = kListDown;
    g.call.listType = kListDown;
  } else {
    g.call.listType = listType;
  }
  g.call.killClock = false;
  g.select.notedPlayClock = 0;
  UpdatePlayerStatusOnce(g);
  for (int team = 0; team < 2; ++team) {
    g.calls[team].computerCall = (int16_t)ComputerChoice(g, team);
    g.select.situationIndex[team] = (int16_t)SituationIndex(g, team, g.call.listType == kListConversion);
    uint8_t mark = 0;
    if (g.call.listType == kListDown) {
      if (g.calls[team].computerCall == kCallRunClock) mark = 1;
      if (g.calls[team].computerCall == kCallKillClock) mark = 2;
    }
    g.select.clockMark[team] = mark;
  }
  int32_t r;
  if (g.setup.Unattended()) {
    r = AutoSelect(g, listType);
  } else {
    g.frame.PlayCallingScreen(listType);
    r = g.select.screenResult;
  }
  if (r == kSelectChosen || r == kSelectFieldGoal) {
    for (TeamRoster& roster : g.rosters) roster.ApplyEnergyToPlayers();
    if (!g.call.killClock && s.playClock.IsRunning()) {
      // Tops the time since the noted play clock up to 6 seconds: after 2 seconds, 4 more run. If
      // nothing was noted, 0 - 40 is negative and nothing is added.
      const int d = g.select.notedPlayClock - PlayClock(g);
      if (AMultiPlayer.IsActive())
        RunOffClock(g, 5);
      else if (d >= 0 && d < 6)
        RunOffClock(g, 6 - d);
    }
  }
  return r;
}

bool SavePlaySelFlags(GameDriver& g, AFILE& file) {
  const GameDriver::PlaySelectFlags& f = g.selectFlags;
  const uint8_t bytes[5] = {f.statusUpdatePending, f.twoMinuteWarningGiven, f.untimedDown, f.defenceTimeout,
                            f.timeoutPlayClock};
  return file.write(bytes, 5) == 5;
}

bool LoadPlaySelFlags(GameDriver& g, AFILE& file) {
  // All five bytes are read before a flag is touched, so a short file leaves the flags as they
  // were. Their order must match SavePlaySelFlags.
  uint8_t bytes[5];
  if (file.read(bytes, 5) != 5) return false;
  GameDriver::PlaySelectFlags& f = g.selectFlags;
  f.statusUpdatePending = bytes[0] != 0;
  f.twoMinuteWarningGiven = bytes[1] != 0;
  f.untimedDown = bytes[2] != 0;
  f.defenceTimeout = bytes[3] != 0;
  f.timeoutPlayClock = bytes[4] != 0;
  return true;
}

}  // namespace sim
