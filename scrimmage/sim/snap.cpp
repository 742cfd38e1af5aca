/*
 * Carries a play from the line-up through the cadence to the snap, and lets each side's person
 * choose players, audibles and timeouts. InstallSnap hangs the functions on the driver's routines.
 * SetupSnap must run first: it picks the player who gets the ball and resets the cadence state,
 * which RunCadence then moves through step by step until SnapBall starts the play phase.
 * AfterSnapExchange hands over the ball and sets the flag that IsSnapReady reports. Beside this,
 * SideControl handles each side's buttons and keeps the zone defenders' assignments current while
 * the play is live.
 */
#include "snap.h"

#include <algorithm>
#include <cstdlib>

#include "audible.h"
#include "checks.h"
#include "formation.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "penalties.h"
#include "play_events.h"
#include "play_ref.h"
#include "play_setup.h"
#include "plan.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "twoplayer/multiplayer.h"
#include "win.h"

namespace sim {

namespace {

constexpr const char* kSnapModule = "Snap";
constexpr const char* kTeamModule = "Team";

// Commands in a player's logic script; the first carries the slot of the player to snap to.
constexpr uint8_t kCmdSnapTo = 26;
constexpr uint8_t kCmdRandomSnapCount = 31;
// Distances in field units: four yards for the quarterback's depth, one yard of slack around a
// zone.
constexpr int kUnderCentre = 360;
constexpr int kZoneMargin = 90;

// The cadence's waves by team: ready (two), set, hut (two).
struct Voice {
  int16_t ready[2];
  int16_t set;
  int16_t hut[2];
};
constexpr Voice kVoices[2] = {{{47, 48}, 50, {45, 46}}, {{83, 84}, 86, {81, 82}}};

// True only on the frame the button goes down, as the second bit tells that it was already down
// before. A button held for many frames counts once.
bool Pressed1(uint16_t w) { return (w & (kCtlButton1 | kCtlWasButton1)) == kCtlButton1; }
bool Pressed2(uint16_t w) { return (w & (kCtlButton2 | kCtlWasButton2)) == kCtlButton2; }
bool Held2(uint16_t w) { return (w & kCtlButton2) != 0; }

// A two-player game whose frames are not in lockstep reads no pre-snap
// buttons: every side snaps by itself.
bool Unsynced() { return AMultiPlayer.IsActive() && !AMultiPlayer.FrameSync(); }
bool TwoPlayer() { return AMultiPlayer.IsActive() != 0; }

// An unsynced two-player side counts as not played by a person, so the cadence snaps the ball for
// it.
bool PersonControls(const GameDriver& g, int team) { return !ComputerSide(g, team) && !Unsynced(); }

// The buttons of a side a person plays; a computer side's word (the
// automatic answers of the screens) presses nothing here.
uint16_t PersonInput(const GameDriver& g, int team) { return !ComputerSide(g, team) ? g.input.side[team & 1] : 0; }

int Rnd(int n) { return SimulationRandom.Random(n); }

// The wave is remembered so that CadenceWaveOver can hold the next step until it has been heard.
void Speak(GameDriver& g, int16_t wave) {
  g.presentation.PlaySound(wave);
  g.cadence.wave = wave;
}

bool CadenceWaveOver(GameDriver& g) { return WaveOver(g, g.cadence.wave); }

const Voice& VoiceOf(const GameDriver& g) { return kVoices[g.situation.offence & 1]; }

// Draws from the presentation generator, so that choosing a sound does not use up numbers of the
// simulation's own.
int16_t Pick(const int16_t pair[2]) { return PresentationRandom.Random(2) ? pair[0] : pair[1]; }

bool Leads(const GameDriver& g) {
  return g.situation.Team(g.situation.offence).total > g.situation.Team(g.situation.defence).total;
}

bool KickOrTry(const GameDriver& g) { return g.lineUp.playKind == kFieldKick || g.situation.playKind == kPlayTry; }

// The zone is widened by the margin on all four sides: a zone from x 0 with width 900 takes
// players from -90 to 990.
bool InZone(const DPLAYER& d, const PLAYER& p) {
  return p.x >= d.zoneX - kZoneMargin && p.x <= d.zoneX + d.zoneWidth + kZoneMargin && p.y >= d.zoneY - kZoneMargin &&
         p.y <= d.zoneY + d.zoneHeight + kZoneMargin;
}

int Depth(const GameDriver& g, const PLAYER& p) { return (p.y - g.situation.ballSpot) * p.ForwardSign(); }

// Smaller is better. The additions put players near the line or outside the tackle box behind the
// others: one 400 units away near the line gets 5401 and loses to one 2000 away with 2001. The + 1
// keeps zero free for the player RankDefendersForSelection puts first.
int SelectionKey(const GameDriver& g, const PLAYER& p) {
  int k = Distance(p.Position(), {g.situation.ballX, g.situation.ballSpot}) + 1;
  if (NearLine(g, p.y)) k += 5000;
  if (p.OutsideTackleBox()) k += 10000;
  return k;
}

}  // namespace

// In a two-player game a wave counts as over at once, so the cadence does not hang on the sound
// playback of one machine. A negative wave means none was spoken.
bool WaveOver(GameDriver& g, int16_t wave) { return TwoPlayer() || wave < 0 || g.presentation.SoundDone(wave); }

void WaitForWave(GameDriver& g, int16_t wave) {
  if (TwoPlayer() || wave < 0) return;
  // This blocks the game, so messages are pumped about every 10 ms, and a change of module ends
  // the wait even if the sound has not finished.
  while (!g.presentation.SoundDone(wave) && g.setup.nextModule == -1) {
    g.frame.PumpMessages();
    SleepUntil(GetTickCount() + 10);
  }
}

// The high byte of the play type tells the call: 2 for killing the clock, 1 for running it down, 0
// for neither or for a side not on the field.
int ClockCall(const GameDriver& g) {
  const FieldTeam& off = g.sides[g.situation.offence & 1];
  if (!off.onField) return 0;
  const int special = off.play.type >> 8;
  if (special == kSpecialKillClock) return 2;
  if (special == kSpecialRunClock) return 1;
  return 0;
}

// Needs the snapper and the snap taker already chosen. Without a script for the snapper the ball
// goes to the snap taker; with one it goes to the slot the script names.
void SetupSnap(GameDriver& g) {
  PlaySetupState& s = g.lineUp;
  SIM_CHECK(kSnapModule, s.snapper && s.snapTaker);
  s.snapTarget = s.snapTaker;
  if (const uint8_t* c = s.snapper->logic.Current()) {
    // The snap command must be the only one in the snapper's script.
    SIM_CHECK(kSnapModule, LogicCursor::Code(c) == kCmdSnapTo && s.snapper->logic.PeekNext() == nullptr);
    const int slot = LogicCursor::Arg(c, 0);
    SIM_CHECK(kSnapModule, slot >= 0 && slot < kOnField);
    s.snapTarget = g.sides[g.situation.offence].players[slot];
    SIM_CHECK(kSnapModule, s.snapTarget != nullptr);
    // Read once: left current, it would hold the snap as a motion not
    // finished.
    s.snapper->logic.Next();
  }
  CadenceState& cad = g.cadence;
  PLAYER& t = *s.snapTaker;
  // Stays false for the field goal and its fake, so step 0 of the cadence leaves their pose alone.
  cad.underCentre = false;
  if (s.playKind == kFieldGoal) {
    t.anim.SetSequenceHold(90);
  } else if (s.playKind == kFieldFakeGoal) {
    t.anim.SetSequenceHold(71);
  } else {
    // Strictly less than four yards: a player 359 units from the ball is under centre, one at 360
    // is not.
    cad.underCentre = std::abs(t.y - g.situation.ballSpot) < kUnderCentre;
    t.anim.SetSequenceHold(57);
  }
  // A random snap count is the one command the snap taker may have here. It is consumed so that
  // his script is empty before the cadence.
  if (const uint8_t* c = t.logic.Current(); c && LogicCursor::Code(c) == kCmdRandomSnapCount) {
    g.play.randomSnapCount = true;
    t.logic.Next();
    SIM_CHECK(kSnapModule, t.logic.Current() == nullptr);
  }
  cad.snapMade = false;
  cad.step = 0;
  cad.hutsLeft = 0;
  cad.wave = -1;
  // The first call comes after 20 ticks, or sooner when the person presses button 1.
  cad.stepTimer.Start(20);
  cad.snapSecond = 0;
}

// True means the caller must do nothing more this time: a flag, a snap, a timeout or an audible
// has been dealt with, and the cadence step may have changed. False lets the step go on.
bool CheckPreSnapInput(GameDriver& g) {
  // A defender 180 units, two yards, beyond the line is flagged at once. This comes before the
  // button checks so that it also holds for computer and unsynced sides.
  if (PLAYER* d = FirstPlayerBeyondLine(g, g.situation.defence, 180)) {
    ThrowFlagOnPlayer(g, kFoulOffsides, *d);
    return true;
  }
  if (Unsynced()) return false;
  const int team = g.situation.offence;
  const uint16_t w = PersonInput(g, team);
  if (Pressed1(w)) {
    if (Held2(w)) {
      g.frame.RequestTimeout(team);
      return true;
    }
    PLAYER* m = SecondScriptedPlayer(g);
    // At the basic level the press is ignored while there is a second scripted player. Otherwise
    // he goes to SnapBall as the man in motion, which can cost a flag.
    if (g.sides[team & 1].arcade != kLevelBasic || !m) {
      SnapBall(g, m);
      return true;
    }
    return false;
  }
  FieldTeam& side = g.sides[team & 1];
  PLAYER* taker = g.lineUp.snapTaker;
  if (taker && side.audibleCaller == taker) {
    SpeakAudible(*taker);
    return true;
  }
  // While button 2 is held, the low four bits only choose the audible; it is applied on release.
  if (Held2(w)) {
    side.chosenAudible = AudibleFromInput(g, team, w & 0x0f);
    return false;
  }
  // Was down and is down no longer: the release of button 2. A request left in the flags has the
  // same effect.
  if ((side.flags & FieldTeam::kAudibleRequest) || (w & (kCtlButton2 | kCtlWasButton2)) == kCtlWasButton2) {
    side.flags &= (uint8_t)~FieldTeam::kAudibleRequest;
    if (taker && ApplyAudible(*taker)) {
      taker->anim.flags &= (uint8_t)~AnimState::kHeld;  // the gesture
      // Back to the step that waits for the whole offence to be set, so the set call is spoken
      // again after the audible.
      g.cadence.step = 2;
    }
    return true;
  }
  return false;
}

// Advances at most one step per call and returns. Steps 0 to 4 speak the ready and set calls, 5
// and 6 alternate for the huts, 7 chooses when a computer side snaps and 8 snaps.
void RunCadence(OPLAYER& p) {
  GameDriver& g = p.game();
  if (g.routines.stopAtSnap && g.routines.stopAtSnap()) return;
  CadenceState& cad = g.cadence;
  const Voice& voice = VoiceOf(g);
  const int offence = g.situation.offence;
  switch (cad.step) {
    case 0:
      if (cad.stepTimer.Expired() || Pressed1(PersonInput(g, offence))) {
        cad.step = 1;
        Speak(g, Pick(voice.ready));
        if (cad.underCentre) p.anim.SetSequenceHold(55);
        g.lineUp.events.cadenceStarted = true;
      }
      return;
    case 1:
      if (CadenceWaveOver(g)) cad.step = 2;
      return;
    case 2:
      // The ten ticks start only once everybody is set.
      if (AllOffenceSet(g)) {
        cad.step = 3;
        cad.stepTimer.Start(10);
      }
      return;
    case 3:
      // Going on after true would overwrite a step the check has just set back, or speak over a
      // snap already made.
      if (CheckPreSnapInput(g)) return;
      if (cad.stepTimer.Expired()) {
        cad.step = 4;
        Speak(g, voice.set);
      }
      return;
    case 4:
      if (!CadenceWaveOver(g)) return;
      // Done once, after the set call and before the huts are counted.
      PrepareSnap(g);
      ComputerAudibles(g);
      // Killing the clock skips the huts altogether. With a random count no hut at all is
      // possible; otherwise there is at least one.
      if (ClockCall(g) == 2)
        cad.hutsLeft = 0;
      else
        cad.hutsLeft = (int16_t)(g.play.randomSnapCount ? Rnd(4) : 1 + Rnd(3));
      if (cad.hutsLeft > 0) {
        cad.stepTimer.Start((uint16_t)(10 + Rnd(11)));
        cad.step = 6;
      } else {
        cad.step = 7;
      }
      return;
    case 5:
      if (!CadenceWaveOver(g)) return;
      // With two huts left, the first one's end leaves 1 and goes back to step 6 for another; the
      // second one's leaves 0 and goes on to step 7.
      if (--cad.hutsLeft > 0) {
        cad.stepTimer.Start((uint16_t)(g.play.randomSnapCount ? 1 + Rnd(10) : 5));
        cad.step = 6;
      } else {
        cad.step = 7;
      }
      return;
    case 6:
      if (CheckPreSnapInput(g)) return;
      g.situation.playClock.Update();
      // With less than four seconds on the play clock the remaining huts are dropped.
      if (g.situation.playClock.Seconds() < 4) {
        cad.step = 7;
      } else if (cad.stepTimer.Expired()) {
        cad.step = 5;
        Speak(g, Pick(voice.hut));
      }
      return;
    case 7: {
      if (CheckPreSnapInput(g)) return;
      // Set before any return below, so the snap second is drawn only once. A person's side needs
      // none and just waits in step 8 for the button.
      cad.step = 8;
      if (PersonControls(g, offence)) return;
      g.situation.playClock.Update();
      const int c = g.situation.playClock.Seconds();
      // The play clock second at which the computer would snap, never below 3: with 20 on the
      // clock and a draw of 2 it is 17.
      cad.snapSecond = (int16_t)std::max(c - Rnd(4) - 1, 3);
      CountdownClock& game = g.situation.gameClock;
      // Ahead in the fourth quarter with less game time than play clock, the side need not snap
      // again; -1 keeps step 8 waiting.
      if (Leads(g) && g.situation.quarter == 3 && game.IsRunning() && game.Seconds() < c) {
        cad.snapSecond = -1;
        return;
      }
      // Killing the clock snaps at the present second, so no time is lost; running it down takes
      // the play clock to 3.
      const int call = ClockCall(g);
      if (call == 2)
        cad.snapSecond = (int16_t)c;
      else if (call == 1 && game.IsRunning())
        cad.snapSecond = 3;
      return;
    }
    case 8: {
      if (CheckPreSnapInput(g)) return;
      // A person's side leaves this step only through CheckPreSnapInput, which makes the snap
      // itself.
      if (PersonControls(g, offence) || !MotionAllowsSnap(g) || cad.snapSecond == -1) return;
      if (!KickOrTry(g)) {
        g.situation.playClock.Update();
        // The computer does not sit out the wait but takes it off the game clock: from 20 to a
        // snap second of 17 costs 3 seconds. After a delay for motion the play clock may already
        // be lower, and then nothing is taken.
        const int lost = g.situation.playClock.Seconds() - cad.snapSecond;
        if (lost > 0) g.situation.gameClock.Subtract((int16_t)lost);
      }
      SnapBall(g, g.penalty.illegalMotionPlayer);
      return;
    }
    default: AssertFailed(kSnapModule, __LINE__);
  }
}

// A false start is flagged before the play phase starts and no snap follows. Otherwise the play
// starts and at most one flag is thrown, in the order offside, motion, formation.
void SnapBall(GameDriver& g, PLAYER* motionMan) {
  PLAYER* j = g.penalty.falseStartPlayer;
  if (j && j->team == g.situation.offence && (j->anim.sequence == 84 || j->anim.sequence == 30)) {
    ThrowFlagOnPlayer(g, kFoulFalseStart, *j);
    return;
  }
  StartPlayPhase(g, 1);
  if (PLAYER* o = FindOffsidePlayer(g))
    ThrowFlagOnPlayer(g, kFoulOffsides, *o);
  else if (motionMan)
    ThrowFlagOnPlayer(g, kFoulIllegalMotion, *motionMan);
  else if (TooFewOnLine(g))
    ThrowFlag(g, kFoulIllegalFormation, g.situation.offence);
  const int16_t hut = Pick(VoiceOf(g).hut);
  Speak(g, hut);
  // The hut is heard to its end before the game clock starts, and for a kick or a try the clock is
  // not started here at all.
  WaitForWave(g, hut);
  if (!KickOrTry(g)) g.situation.gameClock.Run();
}

void AfterSnapExchange(OPLAYER& snapper) {
  GameDriver& g = snapper.game();
  PlaySetupState& s = g.lineUp;
  SIM_CHECK(kSnapModule, &snapper == s.snapper && s.snapTarget != nullptr);
  g.cadence.snapMade = true;
  PLAYER& t = *s.snapTarget;
  // From 270 units, three yards, the ball travels as an exchange; closer than that the target
  // takes it directly, and a refusal is a failed check.
  if (TsHypot(t.x - snapper.x, t.y - snapper.y) >= 270) {
    s.handoffTarget = &t;
    g.ball.Exchange(g, snapper, t);
  } else {
    SIM_CHECK(kSnapModule, t.TakeBall());
  }
}

bool IsSnapReady(const GameDriver& g) { return g.cadence.snapMade; }

// Keeps slot order and leaves null for an empty slot, so a caller must go through all slots and
// not stop at the returned count.
int GetTeamPlayers(GameDriver& g, int team, PLAYER* out[kOnField]) {
  const FieldTeam& side = g.sides[team & 1];
  int n = 0;
  for (int i = 0; i < kOnField; ++i) {
    out[i] = side.onField ? side.players[i] : nullptr;
    if (out[i]) ++n;
  }
  return n;
}

// Unlike GetTeamPlayers this packs the players without gaps and drops those beyond the capacity.
int CopyTeamPlayers(GameDriver& g, int team, PLAYER** out, int capacity) {
  PLAYER* all[kOnField];
  GetTeamPlayers(g, team, all);
  int n = 0;
  for (PLAYER* p : all)
    if (p && n < capacity) out[n++] = p;
  return n;
}

// Builds the list that CycleControlledPlayer and NearestToBallEligible walk through, best choice
// first. It is emptied before anything else, so a side not on the field leaves no old entries.
void RankDefendersForSelection(GameDriver& g, int team) {
  SIM_CHECK(kTeamModule, team == g.situation.defence);
  TeamControlState& t = g.teamControl;
  t.selectionCount = 0;
  FieldTeam& side = g.sides[team & 1];
  if (!side.onField) return;
  PLAYER* role = FindRolePlayer(g, team, kRoleSnapper);
  for (PLAYER* p : side.players) {
    if (!p) continue;
    // The key is 16 bits wide, so it is capped at 32767 rather than wrapping to a negative value
    // that would sort first.
    p->sortKey = (int16_t)std::min(SelectionKey(g, *p), 32767);
    if (p == role) p->sortKey = 0;
    t.selection[t.selectionCount++] = p;
  }
  SortByKeyAscending(t.selection, t.selectionCount);
  t.selectionIndex = 0;
}

PLAYER* NearestToBallEligible(GameDriver& g) {
  const TeamControlState& t = g.teamControl;
  PLAYER* best = nullptr;
  int bestKey = 0;
  for (int i = 0; i < t.selectionCount; ++i) {
    PLAYER* p = t.selection[i];
    if (!p->IsAnimSetB()) continue;
    // Computed afresh from the present positions, as the stored sort keys date from the last
    // ranking.
    const int k = SelectionKey(g, *p);
    if (!best || k < bestKey) {
      best = p;
      bestKey = k;
    }
  }
  return best;
}

void CycleControlledPlayer(FieldTeam& side) {
  GameDriver& g = *side.driver;
  TeamControlState& t = g.teamControl;
  if (t.selectionCount == 0) {
    side.controlled = nullptr;
    return;
  }
  // Two machines show the field through cameras of their own: each counts
  // every player as on its screen, so that both pick the same one.
  auto selectable = [&g](const PLAYER* p) { return TwoPlayer() || g.presentation.IsPointOnScreen(p->Position()); };
  // With nobody controlled yet, the first selectable entry is the best ranked one.
  if (!side.controlled) {
    for (int i = 0; i < t.selectionCount; ++i)
      if (selectable(t.selection[i])) {
        side.controlled = t.selection[i];
        t.selectionIndex = i;
        return;
      }
    return;
  }
  // The index may come from a longer list, so it is brought into range first.
  const int start = t.selectionIndex % t.selectionCount;
  int i = start;
  for (;;) {
    g.frame.PumpMessages();
    if (g.setup.nextModule != -1) return;
    i = (i + 1) % t.selectionCount;
    // Once round without finding anyone: with three entries and a start at 2, entries 0 and 1 are
    // tried, then control is dropped. The starting player himself is not tried again.
    if (i == start) {
      side.controlled = nullptr;
      return;
    }
    if (selectable(t.selection[i])) {
      side.controlled = t.selection[i];
      t.selectionIndex = i;
      return;
    }
  }
}

// During a live play button 2 takes over the player nearest to the ball. Before the snap the
// buttons serve timeouts, audibles and, above the basic level, stepping through the ranked
// defenders.
void SideUserInput(FieldTeam& side) {
  if (!side.onField) return;
  GameDriver& g = *side.driver;
  const bool offence = side.team == g.situation.offence;
  if (offence && g.play.kickoffNotKicked) return;
  const uint16_t w = PersonInput(g, side.team);
  const bool synced = !Unsynced();
  if (g.play.live) {
    if (side.arcade == kLevelBasic || !Pressed2(w)) return;
    if (offence && (g.play.kickoffNotKicked || g.play.puntNotKicked)) return;
    // The target is the carrier, else the landing point of a ball in flight, else the ball where
    // it lies. Players on the ground are passed over.
    FieldPoint target = g.ball.Position();
    if (g.ball.carrier)
      target = g.ball.carrier->Position();
    else if (g.ball.inFlight)
      target = {g.ball.landX, g.ball.landY};
    PLAYER* best = nullptr;
    int bestD = 0;
    for (PLAYER* p : side.players) {
      if (!p || (p->stateFlags & kStateGround)) continue;
      const int d = Distance(p->Position(), target);
      if (!best || d < bestD) {
        best = p;
        bestD = d;
      }
    }
    if (best) side.controlled = best;
    return;
  }
  if (Held2(w) && synced) {
    if (Pressed1(w))
      g.frame.RequestTimeout(side.team);
    else
      side.chosenAudible = AudibleFromInput(g, side.team, w & 0x0f);
    return;
  }
  if ((side.flags & FieldTeam::kAudibleRequest) || ((w & (kCtlButton2 | kCtlWasButton2)) == kCtlWasButton2 && synced)) {
    // An audible is still being called; a request in the flags stays there for a later call.
    if (side.audibleCaller) return;
    side.flags &= (uint8_t)~FieldTeam::kAudibleRequest;
    PLAYER* p = offence ? g.lineUp.snapTaker : NearestToBallEligible(g);
    if (p && ApplyAudible(*p)) p->anim.SetSequence(57);
    return;
  }
  if (side.arcade != kLevelBasic && Pressed1(w)) CycleControlledPlayer(side);
}

// The defence's zones and the fair catch signal come first, whoever has the ball. The side with
// the ball then steers its carrier and skips the choice of players.
void SideControl(FieldTeam& side) {
  if (!side.onField) return;
  GameDriver& g = *side.driver;
  const uint16_t w = PersonInput(g, side.team);
  if (side.team == g.situation.defence) {
    ZoneDefenderPickUp(g, side.team);
    PLAYER* r = g.lineUp.kickReturner;
    // The signal is accepted only while the kick has at least five ticks to go.
    if (r && side.arcade != kLevelBasic && Pressed2(w) && IsKickLoose(g) && g.ball.TicksToGo() >= 5)
      CheckFairCatchSignal(g, *r);
  }
  if (side.HasBall()) {
    if ((w & 0x0f) && g.routines.followBall) g.routines.followBall(side);
    return;
  }
  SideUserInput(side);
}

// Works in passes whose order matters: list the receivers and who is already watched, let
// defenders change jobs on their old assignments, then clear those and hand out new ones.
void ZoneDefenderPickUp(GameDriver& g, int team) {
  FieldTeam& side = g.sides[team & 1];
  if (!side.onField || !g.play.live || g.play.playOver) return;
  TeamControlState& t = g.teamControl;
  // Set to 3, the countdown lets the next two calls return and the third do the work.
  const int before = t.zoneCountdown--;
  if (before > 1) return;
  t.zoneCountdown = 3;

  DPLAYER* zone[kOnField];
  int zones = 0;
  PLAYER* keepers[kOnField];
  int keeps = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    DPLAYER& d = static_cast<DPLAYER&>(*p);
    // Receivers watched by a man or key-on defender count as covered when the zones choose.
    if ((d.job == kJobKeyOn || d.job == kJobManCoverage) && d.manAssignment) keepers[keeps++] = d.manAssignment;
  }
  PLAYER* listed[kOnField];
  bool covered[kOnField] = {};
  int n = 0;
  FieldTeam& off = g.sides[(team + 1) & 1];
  for (PLAYER* o : off.players) {
    if (!o || !off.onField) continue;
    // The receivers' sort keys hold their depth past the ball from here on; both the two-yard test
    // and the choice of the deepest read them.
    o->sortKey = (int16_t)Depth(g, *o);
    covered[n] = std::find(keepers, keepers + keeps, o) != keepers + keeps;
    listed[n++] = o;
  }
  auto indexOf = [&](const PLAYER* o) {
    for (int i = 0; i < n; ++i)
      if (listed[i] == o) return i;
    return -1;
  };
  for (PLAYER* p : side.players) {
    if (!p) continue;
    DPLAYER& d = static_cast<DPLAYER&>(*p);
    if (d.job != kJobZoneCoverage) continue;
    if (PLAYER* m = d.manAssignment) {
      // A receiver more than 180 units deep who leaves the zone is handed to a zone defender whose
      // area he is in, if that one is free or already has him. Otherwise this defender follows him
      // in man coverage.
      if (m->sortKey < 181 || InZone(d, *m)) continue;
      bool handed = false;
      for (PLAYER* q : side.players) {
        if (!q || q == p) continue;
        const DPLAYER& e = static_cast<const DPLAYER&>(*q);
        if (e.job == kJobZoneCoverage && InZone(e, *m) && (!e.manAssignment || e.manAssignment == m)) handed = true;
      }
      if (!handed) d.job = kJobManCoverage;
    } else if (g.play.sinceSnap.Elapsed() > 29 && Depth(g, d) >= -720) {
      bool someone = false;
      for (int i = 0; i < n; ++i)
        if (listed[i] != g.ball.carrier && InZone(d, *listed[i])) someone = true;
      if (!someone) d.job = kJobBlitz;
    }
  }
  for (PLAYER* p : side.players) {
    if (!p) continue;
    DPLAYER& d = static_cast<DPLAYER&>(*p);
    if (d.job != kJobZoneCoverage) continue;
    // Cleared only for those still in zone coverage; a defender just switched to man coverage
    // keeps his receiver.
    d.manAssignment = nullptr;
    // The defender farthest from the ball's line chooses first.
    d.sortKey = (int16_t)std::abs(d.y - g.situation.ballSpot);
    zone[zones++] = &d;
  }
  PLAYER** sorted = reinterpret_cast<PLAYER**>(zone);
  SortByKeyDescending(sorted, zones);
  for (int z = 0; z < zones; ++z) {
    DPLAYER& d = *zone[z];
    PLAYER* open = nullptr;
    PLAYER* taken = nullptr;
    for (int i = 0; i < n; ++i) {
      PLAYER* o = listed[i];
      if (!InZone(d, *o)) continue;
      // Two best choices are kept, each the deepest receiver of its kind, and a covered one is
      // used only when no open one is in the zone. With receivers at 900 and 1500 in both zones,
      // the first defender takes 1500, the second 900.
      PLAYER*& best = covered[i] ? taken : open;
      if (!best || o->sortKey > best->sortKey) best = o;
    }
    PLAYER* pick = open ? open : taken;
    if (!pick) continue;
    d.manAssignment = pick;
    covered[indexOf(pick)] = true;
  }
}

// Reduces the type bits to a class from 0 to 9. The value 3 in bits 4 and 5 comes first and gives
// 8 or 9, then 3 in bits 2 and 3 gives 6 or 7. Otherwise bits 2 and 3 give 0 to 2 without the 0x02
// bit, and bits 4 and 5 give 3 to 5 with it: 0x12 gives 4.
int FormationClass(uint16_t type) {
  const bool pass = (type & 0x02) != 0;
  const int d = (type >> 2) & 3;
  const int p = (type >> 4) & 3;
  if (p == 3) return pass ? 9 : 8;
  if (d == 3) return pass ? 7 : 6;
  return pass ? 3 + p : d;
}

// Several of the routines hold the driver by reference, so it must stay at the same address for as
// long as they can be called.
void InstallSnap(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.snapPreparation = [&g] { SetupSnap(g); };
  r.cadence = [](OPLAYER& p) { RunCadence(p); };
  r.snapExchange = [](OPLAYER& p) { AfterSnapExchange(p); };
  r.snapReady = [&g] { return IsSnapReady(g); };
  r.sideControl = [](FieldTeam& side) { SideControl(side); };
  r.rankDefenders = [&g] { RankDefendersForSelection(g, g.situation.defence); };
  InstallAudibles(g);
}

}  // namespace sim
