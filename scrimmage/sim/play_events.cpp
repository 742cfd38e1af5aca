/*
 * Turns what happens to the ball during a play into state, result, statistics and summary text.
 * The centre is ballState: each event checks or moves it, while ballPlayer remembers who last
 * threw, kicked or fumbled the ball, or was to receive the snap, and measuringSpot marks where
 * yards count from. A handoff, pitch, pass or fumble first closes the running carry through
 * EvCarryEnds, which reads the old state and spot, and only then changes them. Catches enter
 * through EvCatch, which passes throws to EvPassArrives and kicks to EvPossession. ResetPlayEvents
 * has to run before a play, after the situation holds its ball spot and play kind.
 */
#include "play_events.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks.h"
#include "game_driver.h"
#include "movement.h"
#include "play_setup.h"
#include "summary.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

namespace {

constexpr const char* kModule = "Event";
constexpr int kWaveCatch = 182;
constexpr int kWaveKick = 183;
constexpr int kBannerBlockedKick = 0;
constexpr int kBannerFumble = 2;
constexpr int kBannerInterception = 4;

std::string Tag(const PLAYER* p) { return PlayerTag(p); }

// A sentence on a line of its own.
void Say(GameDriver& g, const std::string& line) { BeginSummaryText(g, "%s%s", line.c_str(), kSentenceEnd); }

// Multiplying by the forward sign makes one test serve both directions: with the ball at 100 and a
// sign of -1, a player at 90 gives (-10) * (-1) = 10 and is past. A player exactly on the line
// gives 0 and is not.
bool PastLine(const GameDriver& g, const PLAYER& p) { return (p.y - g.situation.ballSpot) * p.ForwardSign() > 0; }

bool KickOrPuntPlay(const GameDriver& g) {
  return g.lineUp.playKind == kFieldKick || g.lineUp.playKind == kFieldPunt;
}

bool Loose(const GameDriver& g) { return g.ball.carrier == nullptr; }

void AnnounceInPlay(GameDriver& g, int32_t kind, const PLAYER* p) {
  // The run flags are read at this moment, so a caller sets its own flag in the result before
  // announcing.
  g.presentation.AnnounceInPlay(g.play.result.runFlags, kind, p);
}

void Excite(GameDriver& g) { g.presentation.SetCrowdExcited(true); }

bool OwnEndZone(const GameDriver&, const PLAYER& p) { return p.InEndZoneOf(p.team); }

// The yards of a run or return: whole yards of the gain text from the
// measuring spot.
int MeasuredYards(GameDriver& g, const PLAYER& p, std::string* text) {
  char buffer[48];
  // Needed even when the caller wants no text, because the yards returned are taken from
  // g.play.gain after this call.
  p.GainText(g.play.measuringSpot, buffer);
  if (text) *text = buffer;
  return g.play.gain;
}

void StartGameClock(GameDriver& g) { g.situation.gameClock.Run(); }

}  // namespace

void SetResultPlayer(PlayResultPlayer& slot, const PLAYER* p) {
  // Clearing first means a null player leaves an empty slot instead of the player of an earlier
  // event.
  slot = PlayResultPlayer();
  if (!p) return;
  slot.identity1 = p->identity[0];
  slot.identity2 = p->identity[1];
  slot.jersey = p->jersey;
  slot.positionCode = (int32_t)p->positionCode;
  slot.team = p->team;
}

// playOver is set before the endPlay routine runs, so a carry closed from then on passes
// CarryCounts even behind the line. A second call replaces the ending and starts the delay again.
void EndPlayWith(GameDriver& g, int32_t ending, uint16_t delayTicks) {
  g.play.playEnding = ending;
  g.play.playOver = true;
  g.play.endDelay.Start(delayTicks);
  if (g.routines.endPlay) g.routines.endPlay(ending);
}

void ResetPlayEvents(GameDriver& g) {
  PlayState& s = g.play;
  s.playOver = s.forwardPassThrown = s.timeoutRequest = s.replayChosen = s.injury = s.penaltyEnforced = false;
  s.carrierInOpponentsEndZone = s.celebration = s.kickingPlay = false;
  s.ballState = kBallCarried;
  // Yards count from the line of scrimmage until an event moves the spot, so a carrier's loss or
  // gain starts at the ball spot.
  s.measuringSpot = g.situation.ballSpot;
  s.playEnding = 0;
  s.endingPlayer = nullptr;
  s.injuryLine.clear();
  // PassSentence reopens a line only for values above 0, so -1 makes it write a fresh sentence
  // until EvPassArrives has stored a line.
  s.passLine = -1;
  // The touchback rule of the last play lasts until here: its dead-ball
  // spot needed it.
  s.touchbackRule = false;
  s.scoreKind = 0;
  s.scoreMade = false;
  if (g.routines.resetPlayRecords) g.routines.resetPlayRecords();
  g.kick.Clear();
  s.tryIsKick = false;
  // Copied once per play; the later branches for tries read this flag and not the situation, whose
  // play kind must therefore be set before the reset.
  s.tryPlay = g.situation.playKind == kPlayTry;
}

// Both conditions are needed: the state tells how the ball left the last player's hands, and the
// empty carrier tells that nobody holds it yet.
bool IsSnapOrPitchLoose(const GameDriver& g) {
  return Loose(g) && (g.play.ballState == kBallPitchInAir || g.play.ballState == kBallSnapped);
}
bool IsPassLoose(const GameDriver& g) { return Loose(g) && g.play.ballState == kBallPassInAir; }
bool IsKickLoose(const GameDriver& g) {
  return Loose(g) && (g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir);
}
bool IsPlaceKickLoose(const GameDriver& g) { return Loose(g) && g.play.ballState == kBallKickInAir; }
// The state alone decides here, without a look at the carrier. EvPossession ends it by moving the
// state to kBallRecovered.
bool IsFumbleLoose(const GameDriver& g) { return g.play.ballState == kBallFumbled; }

// Valid only between EvPass, which stores the passer in ballPlayer, and the moment EvPassArrives
// moves the state on.
PLAYER* PassInAirThrower(const GameDriver& g) {
  SIM_CHECK(kModule, g.play.ballState == kBallPassInAir);
  return g.play.ballPlayer;
}

// ballPlayer is the one meant to receive the snap, not the one who snaps it. EvCatch compares
// teams with him, and a snap that gets loose is charged to him as a fumble.
void EvSnap(GameDriver& g, PLAYER& receiver) {
  g.play.ballState = kBallSnapped;
  g.play.ballPlayer = &receiver;
}

void EvHandoff(GameDriver& g, PLAYER& from, PLAYER& to) {
  PlayResult& r = g.play.result;
  r.runFlags |= kRunHandoff;
  r.player2 = &to;
  r.player1 = &from;
  r.playType |= kPlayTypeRun;
  AnnounceInPlay(g, 1, &to);
  // Has to come before the spot and state below change, since the giver's yards are measured from
  // the old spot under the old state. Straight after a snap it returns without crediting anything.
  EvCarryEnds(g, &from, "handoff");
  // The next carrier starts afresh only if the giver had crossed the line. With the line at 100
  // and forward positive, a handoff at 130 moves the spot to 130, while one at 90 leaves it at
  // 100, so the next run still counts from the line.
  if (PastLine(g, from)) g.play.measuringSpot = from.y;
  g.play.ballState = kBallCarried;
  Say(g, Tag(&from) + " gives to " + Tag(&to) + ".");
}

// First half of a pitch: it closes the pitcher's carry and leaves the ball in the air with him in
// ballPlayer. EvCatch completes it for a teammate, and EvLooseSnapOrPitch turns it into the
// pitcher's fumble.
void EvPitch(GameDriver& g, PLAYER& pitcher) {
  EvCarryEnds(g, &pitcher, "pitch");
  if (PastLine(g, pitcher)) g.play.measuringSpot = pitcher.y;
  g.play.ballPlayer = &pitcher;
  g.play.result.player1 = &pitcher;
  g.play.ballState = kBallPitchInAir;
  g.play.result.runFlags |= kRunPitch;
}

void EvPass(GameDriver& g, PLAYER& passer, bool atSpot) {
  PlayResult& r = g.play.result;
  r.player1 = &passer;
  r.playType |= kPlayTypePass;
  AnnounceInPlay(g, 2, &passer);
  // Runs while forwardPassThrown still tells whether an earlier forward pass was thrown in this
  // play; the flag is set for this pass only further down.
  if (g.routines.forwardPassCheck) g.routines.forwardPassCheck(passer);
  EvCarryEnds(g, &passer, "pass");
  g.play.forwardPassThrown = true;
  // EvPassArrives reads this flag and leaves out the interference call when it is set.
  g.play.passAtSpot = atSpot;
  g.play.ballState = kBallPassInAir;
  g.play.ballPlayer = &passer;
  if (g.routines.ineligibleReceiverCheck) g.routines.ineligibleReceiverCheck();
}

namespace {

// Kickoffs and free kicks share one ball state, so both are settled by the kickoff branch of
// EvPossession. ballPlayer must be the kicker, because that branch compares his team with the team
// of whoever takes the ball.
void KickoffCommon(GameDriver& g, PLAYER& kicker) {
  g.situation.pendingPlayKind = kPlayScrimmage;
  g.play.kickingPlay = true;
  g.play.ballState = kBallKickoffInAir;
  g.play.ballPlayer = &kicker;
  g.play.kickoffNotKicked = false;
  g.play.kickUnderWay = true;
  g.presentation.PlaySound(kWaveKick);
  SetResultPlayer(g.play.result.playerA, &kicker);
  // Inside two minutes the clock does not start with the kick; it starts in EvPossession when the
  // receiving team fields the ball.
  if (!g.situation.InsideTwoMinutes()) StartGameClock(g);
}

}  // namespace

void EvKickoff(GameDriver& g, PLAYER& kicker) {
  SIM_CHECK(kModule, g.situation.playKind == kPlayKickoff || g.setup.Practice());
  KickoffCommon(g, kicker);
}

void EvFreeKick(GameDriver& g, PLAYER& kicker) {
  SIM_CHECK(kModule, g.situation.playKind == kPlayFreeKick || g.setup.Practice());
  KickoffCommon(g, kicker);
}

void EvPunt(GameDriver& g, PLAYER& punter) {
  // Kept until the ball is fielded or blocked: the punting statistics, the summary line and the
  // choice between a downed punt and a return all go by this player.
  g.play.ballPlayer = &punter;
  g.play.result.player1 = &punter;
  g.play.result.playType |= kPlayTypePunt;
  g.situation.pendingPlayKind = kPlayScrimmage;
  g.play.kickingPlay = true;
  g.play.ballState = kBallPuntInAir;
  g.play.puntNotKicked = false;
  g.play.kickUnderWay = true;
  g.presentation.PlaySound(kWaveKick);
}

namespace {

int16_t KickDistanceYards(const GameDriver& g) {
  // The attack sign turns the spot into the kicking team's direction, so a spot of -600 with sign
  // -1 enters the distance formula as 600, the same as 600 with sign 1.
  return FieldGoalDistance((int16_t)(g.situation.ballSpot * g.situation.AttackSign()));
}

}  // namespace

void EvFieldGoalKick(GameDriver& g, PLAYER& kicker) {
  PlayResult& r = g.play.result;
  r.playType |= kPlayTypePlaceKick;
  g.play.ballState = kBallKickInAir;
  g.play.ballPlayer = &kicker;
  r.player1 = &kicker;
  g.play.tryIsKick = true;
  g.presentation.PlaySound(kWaveKick);
  if (g.play.tryPlay) {
    Say(g, Tag(&kicker) + " kicks for the extra point.");
    r.result |= kResultTryGood;
  } else {
    char line[80];
    std::snprintf(line, sizeof line, " attempts a %d yard field goal.", KickDistanceYards(g));
    Say(g, Tag(&kicker) + line);
  }
}

// ballPlayer stays the punter, so EvPossession can tell an own recovery from one by the other team
// and book the blocked punt to him.
void EvPuntBlocked(GameDriver& g, PLAYER& blocker) {
  SIM_CHECK(kModule, g.play.ballState == kBallPuntInAir);
  PlayResult& r = g.play.result;
  g.play.highlight += 35;
  g.frame.ShowPlayBanner(kBannerBlockedKick);
  Say(g, Tag(g.play.ballPlayer) + "'s punt is blocked by " + Tag(&blocker) + ".");
  r.result |= kResultPuntBlocked;
  SetResultPlayer(r.playerA, g.play.ballPlayer);
  SetResultPlayer(r.playerB, &blocker);
  g.play.kickingPlay = false;
  g.play.ballState = kBallPuntBlocked;
  UpdateReactionDelays(g);
}

void EvKickBlocked(GameDriver& g, PLAYER& blocker) {
  SIM_CHECK(kModule, g.play.ballState == kBallKickInAir);
  PlayResult& r = g.play.result;
  PLAYER* kicker = g.play.ballPlayer;
  g.play.highlight += 35;
  g.frame.ShowPlayBanner(kBannerBlockedKick);
  Say(g, "The kick is blocked by " + Tag(&blocker) + ".");
  r.player1 = kicker;
  r.playType = kPlayTypePlaceKick;
  // A try and a field goal report a block with different bits, and tryPlay chooses the pair.
  r.result |= g.play.tryPlay ? (kResultTryKickBlocked | kResultTryFailed) : (kResultKickBlocked | kResultFieldGoalMissed);
  SetResultPlayer(r.playerA, kicker);
  SetResultPlayer(r.playerB, &blocker);
  g.kick.result = kKickBlocked;
  if (!g.play.tryPlay && kicker) {
    uint8_t* rec = g.stats.PlayerStat(*kicker, statcat::kFieldGoals);
    // The distance bands lie two bytes apart and a block counts in the second byte of its band, so
    // band 2 is at kFieldGoalBands + 5. Tries are left out of these bands.
    if (rec) rec[statf::kFieldGoalBands + 2 * FieldGoalBand(KickDistanceYards(g)) + 1] += 1;
    r.result |= kResultKickBlocked;
  }
  g.play.ballState = kBallKickBlocked;
  UpdateReactionDelays(g);
}

void EvFumble(GameDriver& g, PLAYER& fumbler) {
  PlayResult& r = g.play.result;
  // Saved now because the state is overwritten below, while the sentence and the run flags still
  // depend on whether it was the snap that got away.
  const int32_t before = g.play.ballState;
  EvCarryEnds(g, &fumbler, "fumble");
  const bool kickPlay = KickOrPuntPlay(g);
  // On a field goal or punt formation the spot moves to the fumble even behind the line; on other
  // plays it moves only once the fumbler has crossed it.
  if (PastLine(g, fumbler) || kickPlay) g.play.measuringSpot = fumbler.y;
  if (kickPlay) {
    r.result |= kResultKickFumble;
    if (fumbler.positionCode == (uint32_t)kCodeP) {
      r.player1 = &fumbler;
      r.penaltyTeam |= kFumblePunter;
    } else {
      r.player3 = &fumbler;
      r.penaltyTeam |= kFumbleOther;
    }
    SetResultPlayer(r.playerA, &fumbler);
  }
  g.play.ballState = kBallFumbled;
  g.play.ballPlayer = &fumbler;
  // EvPossession may need this as the dead-ball spot when a teammate recovers, so it is stored
  // apart from the measuring spot.
  g.play.fumbleSpot = fumbler.y;
  if (uint8_t* rec = g.stats.PlayerStat(fumbler, statcat::kFumbles)) AddStatField(rec, statf::kCount, 1);
  Say(g, Tag(&fumbler) + " fumbles the " + (before == kBallSnapped ? "snap." : "ball."));
  // Fills the code only if it is still zero, so the kick-play code set above survives, and a
  // second fumble in the play does not replace the code of the first.
  if (r.penaltyTeam == 0) r.penaltyTeam = fumbler.positionCode == (uint32_t)kCodeQB ? kFumbleQuarterback : kFumbleOtherPlayer;
  SetResultPlayer(r.playerA, &fumbler);
  if (before == kBallSnapped) {
    r.runFlags |= kRunFumble | kRunHandoff;
  } else {
    r.runFlags |= kRunFumble | kRunPitch;
    r.detail |= kDetailFumbleAway;
  }
  g.frame.ShowPlayBanner(kBannerFumble);
  Excite(g);
  UpdateReactionDelays(g);
}

void EvLooseSnapOrPitch(GameDriver& g) {
  SIM_CHECK(kModule, g.play.ballState == kBallPitchInAir || g.play.ballState == kBallSnapped);
  SIM_CHECK(kModule, g.play.ballPlayer != nullptr);
  // The fumble goes to ballPlayer: the intended receiver for a snap, but the pitcher, not his
  // target, for a pitch.
  EvFumble(g, *g.play.ballPlayer);
}

void EvCatch(GameDriver& g, PLAYER& player) {
  PlayResult& r = g.play.result;
  // A snap or pitch is finished here and must go to the same team. A pass may be caught by either
  // side, and kicks are settled by EvPossession. A loose fumble does not belong here and trips the
  // check in the default branch.
  switch (g.play.ballState) {
    case kBallSnapped:
      SIM_CHECK(kModule, g.play.ballPlayer && player.team == g.play.ballPlayer->team);
      g.play.ballState = kBallCarried;
      break;
    case kBallPassInAir:
      EvPassArrives(g, player);
      r.playType = kPlayTypePass;
      break;
    case kBallPitchInAir: {
      PLAYER* pitcher = g.play.ballPlayer;
      r.player2 = &player;
      r.player1 = pitcher;
      r.playType = kPlayTypeRun;
      r.runFlags |= kRunPitch;
      AnnounceInPlay(g, 1, &player);
      SIM_CHECK(kModule, pitcher && pitcher->team == player.team);
      g.play.ballState = kBallCarried;
      Say(g, Tag(pitcher) + " gives to " + Tag(&player) + ".");
      break;
    }
    case kBallPuntInAir:
    case kBallKickoffInAir:
      if (g.play.fairCatchSignalled && &player == g.lineUp.kickReturner && g.play.returnerSetUp)
        g.play.fairCatchSignalled = false;
      g.presentation.PlaySound(kWaveCatch);
      EvPossession(g, player);
      break;
    default:
      SIM_CHECK(kModule, false);
  }
  g.play.catchTimer.Start(3);
}

void EvPassArrives(GameDriver& g, PLAYER& player) {
  PlayResult& r = g.play.result;
  PLAYER* passer = g.play.ballPlayer;
  // Made before the state changes, so the routine still finds the pass in the air and the passer
  // in ballPlayer.
  if (!g.play.passAtSpot && g.routines.passInterferenceCall) g.routines.passInterferenceCall(player);
  g.presentation.PlaySound(kWaveCatch);
  if (passer && player.team == passer->team) {
    // These are the yards at the catch. The measuring spot is left where it is, so EvCarryEnds
    // later counts catch and run together as one gain.
    const int yards = player.YardsGained(g.play.measuringSpot);
    if (yards >= 10) Excite(g);
    SetResultPlayer(r.playerA, &player);
    r.player1 = passer;
    r.player2 = &player;
    r.playType = kPlayTypePass;
    // 6 yards is a short catch, 7 to 20 a medium one and 21 a long one. The value is added, and
    // EvCarryEnds adds the completion value on top of it.
    r.detail += yards < 7 ? kDetailShortCatch : yards <= 20 ? kDetailMediumCatch : kDetailLongCatch;
    g.play.ballState = kBallCaught;
  } else {
    g.play.highlight += 25;
    g.frame.ShowPlayBanner(kBannerInterception);
    SetResultPlayer(r.playerA, passer);
    SetResultPlayer(r.playerB, &player);
    r.playType = kPlayTypePass;
    r.detail = kDetailInterception;
    Excite(g);
    UpdateReactionDelays(g);
    g.play.turnover = true;
    if (OwnEndZone(g, player)) g.play.touchbackRule = true;
    g.play.ballState = kBallIntercepted;
    // The return counts from where the ball was intercepted, not from the line.
    g.play.measuringSpot = player.y;
  }
  // The pass's line is written when the play ends.
  g.play.passLine = PassLine(g);
}

// Gives a kick or a loose ball to a player. Comparing his team with that of ballPlayer, the
// fumbler or kicker, decides between playing on, starting a return and ending the play. The state
// chosen here later tells EvCarryEnds which statistics the run belongs to.
void EvPossession(GameDriver& g, PLAYER& player) {
  PlayResult& r = g.play.result;
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  PLAYER* ballPlayer = s.ballPlayer;
  switch (s.ballState) {
    case kBallFumbled: {
      const bool ownTeam = ballPlayer && ballPlayer->team == player.team;
      s.ballState = kBallRecovered;
      Say(g, "The ball is recovered by " + Tag(&player) + ".");
      if (!KickOrPuntPlay(g)) r.result |= ownTeam ? kResultOwnRecovery : kResultOtherRecovery;
      SetResultPlayer(r.playerB, &player);
      r.spot = player.y;
      if (!ownTeam) {
        // On a try a recovery by the other team ends the play at once, with no return and no lost
        // fumble booked.
        if (s.tryPlay) {
          r.result |= kResultTryFailed | kResultFieldGoalMissed;
          EndPlayWith(g, kEndingTryTurnover, 0);
          break;
        }
        s.highlight += 20;
        s.measuringSpot = player.y;
        if (ballPlayer) AddStatField(g.stats.TeamStat(ballPlayer->team), statf::kFumblesLost, 1);
        s.turnover = true;
        if (OwnEndZone(g, player)) s.touchbackRule = true;
        player.DecideJob();
      } else if (&player != ballPlayer) {
        // With the fumble at 200 and forward positive, a recovery at 230 is still spotted at 200,
        // but one at 170 is spotted at 170, so the offense gains nothing from a ball that rolls
        // forward.
        if (sit.down == 3 || g.situation.InsideTwoMinutes()) {
          // Spotted at the fumble, or at the recovery when that is behind it.
          if ((player.y - s.fumbleSpot) * player.ForwardSign() < 0) s.fumbleSpot = player.y;
          EndPlayWith(g, kEndingOwnRecoveryLate, 5);
        }
      }
      break;
    }
    case kBallPuntInAir: {
      const bool kickers = ballPlayer && player.team == ballPlayer->team;
      // The punt is dead when the kicking team touches it first, or when a fair catch was
      // signalled and someone other than the returner takes it.
      if (kickers || (s.fairCatchSignalled && &player != g.lineUp.kickReturner)) {
        r.result |= kResultPuntTouched;
        SetResultPlayer(r.playerA, &player);
        r.yards = -player.YardsGained(s.measuringSpot);
        s.endingPlayer = &player;
        EndPlayWith(g, kEndingDownedPunt, 0);
        break;
      }
      // Yards count in the receiver's own direction, so a punt fielded 42 yards downfield is -42
      // for him and is negated. It must be worked out before the measuring spot moves to the catch
      // below.
      const int gross = -player.YardsGained(s.measuringSpot);
      if (ballPlayer)
        if (uint8_t* rec = g.stats.PlayerStat(*ballPlayer, statcat::kPunting)) g.stats.AddAttempt(rec, nullptr, (int16_t)gross);
      char line[64];
      std::snprintf(line, sizeof line, " punts %d yards to ", gross);
      Say(g, Tag(ballPlayer) + line + Tag(&player) + ".");
      r.player1 = ballPlayer;
      r.player3 = &player;
      r.playType = kPlayTypePunt;
      if (OwnEndZone(g, player)) s.touchbackRule = true;
      // The play's ticks since the snap count on from 95.
      s.sinceSnap.Start(0);
      // The subtraction may wrap in 16 bits: a counter of 50 gives 65491, and the 16-bit
      // difference back to 50 is 95 again.
      s.sinceSnap.start = (uint16_t)(GameTickCounter - 95);
      s.ballState = kBallPuntFielded;
      // ReturnCredit takes the return yards from this to get the net punt.
      s.kickDistance = (int16_t)gross;
      r.kickYards = gross;
      s.measuringSpot = player.y;
      if (g.routines.returnStarts) g.routines.returnStarts(player.y);
      break;
    }
    case kBallKickoffInAir: {
      if (OwnEndZone(g, player)) s.touchbackRule = true;
      s.measuringSpot = player.y;
      const std::string kicks = Tag(ballPlayer) + " kicks off";
      r.player1 = ballPlayer;
      SetResultPlayer(r.playerA, ballPlayer);
      SetResultPlayer(r.playerB, &player);
      // The kicking team cannot advance its own kickoff: the play ends where it recovers. The
      // receivers instead begin a return measured from this spot.
      if (ballPlayer && player.team == ballPlayer->team) {
        r.result |= kResultKickersRecovered;
        r.player2 = &player;
        r.player3 = nullptr;
        s.ballState = kBallKickoffRecoveredByKickers;
        Say(g, kicks + "." + kSentenceEnd + Tag(&player) + " recovers the ball.");
        EndPlayWith(g, kEndingOnsideRecovered, 0);
      } else {
        r.player3 = &player;
        r.player2 = nullptr;
        s.ballState = kBallKickoffFielded;
        Say(g, kicks + " to " + Tag(&player) + ".");
        StartGameClock(g);
        if (g.routines.returnStarts) g.routines.returnStarts(player.y);
      }
      break;
    }
    case kBallPuntBlocked: {
      Say(g, "The ball is recovered by " + Tag(&player) + ".");
      r.result |= kResultPuntBlocked;
      SetResultPlayer(r.playerC, &player);
      const int yards = -player.YardsGained(s.measuringSpot);
      r.yards = yards;
      if (ballPlayer && player.team == ballPlayer->team) {
        // For the punting team the play goes on as an ordinary run, still measured from the old
        // spot.
        s.ballState = kBallCarried;
        r.result |= kResultOwnRecovery;
      } else {
        // The other team's run is treated as a punt return, so kickDistance is needed for the net.
        // A recovery 8 yards behind the line is +8 in its direction and gives a distance of -8.
        s.ballState = kBallPuntFielded;
        r.result |= kResultOtherRecovery;
        s.measuringSpot = player.y;
        s.kickDistance = (int16_t)yards;
      }
      if (ballPlayer)
        if (uint8_t* rec = g.stats.PlayerStat(*ballPlayer, statcat::kPunting)) {
          g.stats.AddAttempt(rec, nullptr, (int16_t)yards);
          AddStatField(rec, statf::kBlockedPunts, 1);
        }
      break;
    }
    case kBallKickBlocked: {
      Say(g, "The ball is recovered by " + Tag(&player) + ".");
      const bool kickers = ballPlayer && player.team == ballPlayer->team;
      r.result |= kickers ? kResultOwnRecovery : kResultOtherRecovery;
      SetResultPlayer(r.playerC, &player);
      if (kickers) {
        s.ballState = kBallCarried;
      } else if (s.tryPlay) {
        r.result |= kResultTryFailed;  // 0x04 of the second result byte
        EndPlayWith(g, kEndingTryTurnover, 0);
      } else {
        s.ballState = kBallBlockedKickRecovered;
        s.measuringSpot = player.y;
      }
      break;
    }
    default:
      SIM_CHECK(kModule, false);
  }
}

namespace {

// The gates of a credited carry: not a sacked carrier, and not a carrier
// who has not crossed the line while the play goes on.
bool CarryCounts(const GameDriver& g, const PLAYER& p) {
  if (p.sideFlags & kSideSacked) return false;
  // A carrier 3 yards behind the line gets nothing when he hands off or pitches, but is charged
  // with the loss once the play is over.
  return g.play.playOver || PastLine(g, p);
}

// The pass's sentence on the line kept for it where the pass arrived.
void PassSentence(GameDriver& g, const std::string& text) {
  if (g.play.passLine > 0) {
    ReopenSummaryLine(g, (int16_t)g.play.passLine);
    AddSummaryText(g, "%s%s", text.c_str(), kSentenceEnd);
  } else {
    Say(g, text);
  }
}

// Appended to the pass's sentence.
void AddToPassSentence(GameDriver& g, const std::string& text) {
  // Appends to whatever line is open, so it must directly follow PassSentence with no other
  // summary text between them.
  AddSummaryText(g, "%s%s", text.c_str(), kSentenceEnd);
}

void ReturnCredit(GameDriver& g, PLAYER& returner, int category, bool punt) {
  PlayResult& r = g.play.result;
  const bool fair = g.play.endingPlayer == &returner;  // a fair catch or a downing
  std::string gainText;
  // A fair catch or downing is not measured, but it still enters the returner's record below as an
  // attempt of 0 yards.
  int yards = fair ? 0 : MeasuredYards(g, returner, &gainText);
  if (fair) {
    if (punt) {
      r.playType = kPlayTypePunt;
      r.result |= kResultFairCatch;
      r.player3 = &returner;
      r.yards = 0;
      if (uint8_t* rec = g.stats.PlayerStat(returner, statcat::kPuntReturns)) AddStatField(rec, statf::kFairCatches, 1);
    } else {
      r.result |= kResultTouchback;
      r.yards = 0;
    }
  } else {
    ReturnText(g, returner, yards);
    r.player3 = &returner;
    char line[80];
    if (punt && g.play.ballPlayer) {
      if (uint8_t* rec = g.stats.PlayerStat(*g.play.ballPlayer, statcat::kPunting)) {
        AddStatField(rec, statf::kReturnsAgainst, 1);
        AddStatField(rec, statf::kReturnYardsAgainst, yards);
      }
      // A 45-yard punt returned 12 yards nets 33.
      std::snprintf(line, sizeof line, "Net punt yardage was %d yards.", g.play.kickDistance - yards);
      Say(g, line);
    }
    if (!punt) r.spot = returner.y;
  }
  if (uint8_t* rec = g.stats.PlayerStat(returner, category)) g.stats.AddAttempt(rec, &returner, (int16_t)yards);
  if (g.routines.returnEnds) g.routines.returnEnds(returner);
  if (punt) r.kickYards = g.play.kickDistance;
}

}  // namespace

// Books the carry that ends now, by ballState. It changes neither the state nor the measuring
// spot, so a caller must move on afterwards; a second call in the same state would book the same
// yards again. A null player is ignored, and name serves only the message for an unexpected state.
void EvCarryEnds(GameDriver& g, PLAYER* player, const char* name) {
  PlayResult& r = g.play.result;
  if (!player) return;
  PLAYER& p = *player;
  switch (g.play.ballState) {
    case kBallSnapped:
    case kBallKickoffRecoveredByKickers:
      return;
    case kBallCarried:
    case kBallPitchInAir: {
      std::string text;
      const int yards = MeasuredYards(g, p, &text);
      // Set before the gate, so the result gets the spot even when the carry is not credited.
      r.spot = p.YardsPastLine();
      if (!CarryCounts(g, p)) return;
      const int credited = g.stats.AddRun(g.stats.PlayerStat(p, statcat::kRushing), &p, (int16_t)yards);
      if (yards > 0) g.play.highlight += 1;
      Say(g, Tag(&p) + " runs for " + text + ".");
      if (p.positionCode == (uint32_t)kCodeQB) {
        r.player1 = &p;
        r.player2 = nullptr;
      } else {
        r.player2 = &p;
      }
      r.detail = 0;
      // The result takes the yards as returned by AddRun, while the sentence and the highlight use
      // the measured ones.
      r.yards = credited;
      // The run bit, not one more: a handoff or a pitch has set it already,
      // and 1 + 1 would make the run a pass.
      r.playType |= kPlayTypeRun;
      r.runFlags |= kRunPitch;
      return;
    }
    case kBallCaught: {
      std::string text;
      const int yards = MeasuredYards(g, p, &text);
      if (!CarryCounts(g, p)) return;
      PLAYER* passer = g.play.ballPlayer;
      const int credited = g.stats.AddAttempt(g.stats.PlayerStat(p, statcat::kReceiving), &p, (int16_t)yards);
      if (passer)
        if (uint8_t* rec = g.stats.PlayerStat(*passer, statcat::kPassing)) {
          g.stats.AddAttempt(rec, &p, (int16_t)yards);
          AddStatField(rec, statf::kCompletions, 1);
        }
      PassSentence(g, "The pass from " + Tag(passer) + " is caught by " + Tag(&p) + " for " + text + ".");
      r.detail += kDetailCompletion;
      r.player1 = passer;
      r.player2 = &p;
      r.playType = kPlayTypePass;
      // Clears handoff or pitch flags from earlier in the play, so that the result reads as a
      // pass.
      r.runFlags = 0;
      r.yards = credited;
      return;
    }
    case kBallIntercepted: {
      std::string text;
      const int yards = MeasuredYards(g, p, &text);
      PLAYER* passer = g.play.ballPlayer;
      g.stats.AddAttempt(g.stats.PlayerStat(p, statcat::kInterceptions), &p, (int16_t)yards);
      if (passer)
        if (uint8_t* rec = g.stats.PlayerStat(*passer, statcat::kPassing)) {
          // The passer is charged with an attempt and an interception but no yards; the return
          // yards go only to the interceptor.
          AddStatField(rec, statf::kAttempts, 1);
          AddStatField(rec, statf::kInterceptionsThrown, 1);
        }
      PassSentence(g, "The pass from " + Tag(passer) + " is intercepted by " + Tag(&p) + " and returned for " + text + ".");
      SetResultPlayer(r.playerA, passer);
      SetResultPlayer(r.playerB, &p);
      r.detail += kDetailInterception;
      r.playType = kPlayTypePass;
      r.runFlags = 0;
      r.yards = yards;
      if (g.lineUp.passTarget) {
        AddToPassSentence(g, "The pass was intended for " + Tag(g.lineUp.passTarget) + ".");
        SetResultPlayer(r.playerC, g.lineUp.passTarget);
      }
      return;
    }
    case kBallRecovered: {
      std::string text;
      // For the other team this counts from the recovery. For the fumbler's own team the spot is
      // the one EvFumble left, so the run counts from the fumble or from an earlier spot.
      const int yards = MeasuredYards(g, p, &text);
      g.stats.AddAttempt(g.stats.PlayerStat(p, statcat::kFumbleReturns), &p, (int16_t)yards);
      Say(g, Tag(&p) + " runs for " + text + ".");
      r.returnYards = yards;
      return;
    }
    case kBallPuntFielded:
      ReturnCredit(g, p, statcat::kPuntReturns, true);
      return;
    case kBallKickoffFielded:
      ReturnCredit(g, p, statcat::kKickoffReturns, false);
      return;
    case kBallBlockedKickRecovered: {
      std::string text;
      const int yards = MeasuredYards(g, p, &text);
      Say(g, Tag(&p) + " runs for " + text + ".");
      r.returnYards = yards;
      r.playType = kPlayTypePlaceKick;
      r.result |= g.play.tryPlay ? kResultTryKickBlocked : kResultKickBlocked;
      if (g.play.ballPlayer && p.team == g.play.ballPlayer->team) {
        r.player2 = &p;
        r.player3 = nullptr;
      } else {
        SetResultPlayer(r.playerC, &p);
      }
      r.yards = yards;
      return;
    }
    default:
      std::fprintf(stderr, "%s: ending = %d, state = %d\n", name, g.play.playEnding, g.play.ballState);
      return;
  }
}

// May be called repeatedly while the kick is in the air. A call that fails the distance tests
// leaves fairCatchChecked unset, so a later one can still succeed, but after one success the
// decision stands.
void CheckFairCatchSignal(GameDriver& g, PLAYER& returner) {
  if (g.play.fairCatchChecked) return;
  if (g.play.ballState != kBallPuntInAir && g.play.ballState != kBallKickoffInAir) return;
  // The returner must be closer than 180 to the landing point, and every opponent at least 450
  // away from him: one at 449 stops the call, one at 450 does not.
  if (Distance(returner.Position(), {g.ball.landX, g.ball.landY}) >= 180) return;
  for (int i = 0; i < g.play.playerCount; ++i) {
    const PLAYER* o = g.play.players[i];
    if (o->team != returner.team && Distance(o->Position(), returner.Position()) < 450) return;
  }
  g.play.fairCatchChecked = true;
  if (g.routines.kickCatchZone) g.routines.kickCatchZone(returner);
  g.play.returnerSetUp = true;
  // Only a punt gets the signal; on a kickoff the returner is merely marked as set up.
  if (g.play.ballState == kBallPuntInAir) g.play.fairCatchSignalled = true;
}

}  // namespace sim
