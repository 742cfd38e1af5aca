/*
 * Ends plays and carries the game on to the next one. While a play runs, the End routines record
 * the first ending that occurs and IsPlayOver decides when its animation, ball or delay has
 * finished. EndOfPlay then applies the result to spot, score, down and statistics through
 * ApplyPlayEnding, and goes on to penalties, commentary, replay, period ends and the next
 * selection in BetweenPlays. The routines share g.play for the ending and g.situation for the
 * game, with g.snapSituation holding the situation from before the result was applied.
 * InstallPlayEnd and InstallBetweenPlays connect them to the driver.
 */
#include "play_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "checks.h"
#include "game_driver.h"
#include "kick.h"
#include "lockstep.h"
#include "movement.h"
#include "scrimmage/base/frame/controls.h"
#include "penalties.h"
#include "platform/win.h"
#include "play_select.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "play_events.h"
#include "summary.h"
#include "tackle.h"
#include "twoplayer/multiplayer.h"

namespace sim {

namespace {

constexpr char kModule[] = "Event";
constexpr char kScoreModule[] = "Score";
// With 90 units to the yard this is 30 units short of 50 yards from midfield, which keeps a spot
// out of the end zones.
constexpr int16_t kSpotLimit = 4470;
constexpr int16_t kTryBallSpot = 4320;  // the 2-yard line
// Seven yards, the distance a missed field goal is spotted behind the line.
constexpr int16_t kMissedKickBack = 630;
// Spots are measured from midfield, so a team's own 20 lies 30 yards, or 2700 units, away from it.
constexpr int16_t kOwnTwenty = 2700;

// Tested first by the routines that end a live play, so the first ending stands and later events
// cannot overwrite its spot or text.
bool Over(const GameDriver& g) { return g.play.playOver; }

// Sets the ending, the play over and the ending's wait in game ticks.
void Ending(GameDriver& g, int32_t ending, uint16_t delay) {
  g.play.playEnding = ending;
  g.play.playOver = true;
  g.play.endDelay.Start(delay);
}

void DeadBallAt(GameDriver& g, FieldPoint p) {
  g.play.deadBallX = p.x;
  g.play.deadBallY = p.y;
}

void DeadBallAtHolderOrBall(GameDriver& g) {
  if (g.ball.carrier)
    DeadBallAt(g, g.ball.carrier->Position());
  else
    DeadBallAt(g, {g.ball.x, g.ball.y});
}

void StopClock(GameDriver& g) { g.situation.gameClock.Stop(); }

void PlayersStop(GameDriver& g) {
  for (FieldTeam& side : g.sides)
    if (side.onField) side.EndScripts(nullptr);
}

bool Held(const PLAYER& p) { return (p.anim.flags & AnimState::kHeld) != 0; }

// The yard line of a spot: 50 less its whole yards from midfield, at least 1.
int YardLine(int16_t y) { return std::max(50 - (std::abs(y) + 45) / kUnitsPerYard, 1); }

// The reaction depends on whether a person or the computer plays the side that gained.
void CrowdFor(GameDriver& g, int team) {
  if (g.setup.soundOptions & kSoundCrowd) g.presentation.PlayCrowdReaction(!ComputerSide(g, team));
}

// The opponent nearest the spot in the team's own end zone is credited with
// the safety. Under the touchback rule the dead ball there is a touchback
// (ApplyDeadBallSpot), so nobody is.
void CreditSafety(GameDriver& g, int team, FieldPoint spot) {
  // Called before the result is applied, so the spot has to be the final one for the play.
  if (g.play.touchbackRule || !InOwnEndZone(spot.y, g.situation.Team(team).direction)) return;
  PLAYER* p = TeamNearestPlayer(g, team ^ 1, spot, nullptr);
  if (!p) return;
  if (uint8_t* rec = g.stats.PlayerStat(*p, statcat::kSafeties)) AddStatField(rec, statf::kCount, 1);
  // Only the player and the result bit are recorded here; the two points are added in
  // ApplyDeadBallSpot.
  g.play.result.player3 = p;
  g.play.result.result |= kResultSafety;
}

// The sign of y in the direction the team attacks. Its own goal lies on the opposite sign.
int Sign(const GameSituation& s, int team) { return s.Team(team).direction ? 1 : -1; }

}  // namespace

// ---- the endings -----------------------------------------------------------------------

void EndIncompletePass(GameDriver& g, PLAYER* defender) {
  if (Over(g)) return;
  // A pass that has already changed state, for instance by being caught, cannot fall incomplete
  // any more. The call is reported and ignored.
  if (g.play.ballState != kBallPassInAir) {
    std::printf("incompletePass: state=%d\n", (int)g.play.ballState);
    return;
  }
  Ending(g, kEndIncomplete, 0);
  if (!g.play.passAtSpot) CallPassInterference(g);
  PlayResult& r = g.play.result;
  PLAYER* passer = g.play.ballPlayer;
  // The attempt is counted here because ApplyPlayEnding only advances the down for this ending.
  if (passer)
    if (uint8_t* rec = g.stats.PlayerStat(*passer, statcat::kPassing)) AddStatField(rec, statf::kAttempts, 1);
  BeginSummaryText(g, "The pass from %s was ", PlayerTag(passer).c_str());
  if (defender) {
    AddSummaryText(g, "knocked down by %s.\x05 ", PlayerTag(defender).c_str());
    // The detail bits are added rather than set with or, which works because the test at the top
    // lets this run once a play.
    r.detail += kDetailKnockedDown | kDetailIncomplete;
    r.player3 = defender;
  } else {
    AddSummaryText(g, "incomplete.\x05 ");
    r.detail += kDetailIncomplete;
  }
  r.player2 = nullptr;
  if (PLAYER* target = g.lineUp.passTarget) {
    AddSummaryText(g, "The pass was intended for %s.\x05 ", PlayerTag(target).c_str());
    r.player2 = target;
  }
  r.player1 = passer;
  r.playType = kPlayTypePass;
  r.runFlags = 0;
  PlayersStop(g);
}

// The spot is saved now because the scorer may move on while celebrating; ApplyPlayEnding puts him
// back on it. IsPlayOver holds the play open until the celebration flag is cleared.
void EndCarrierInEndZone(GameDriver& g, PLAYER& player) {
  if (Over(g)) return;
  Ending(g, kEndCarrierScored, 0);
  StopClock(g);
  g.lineUp.scorer = &player;
  g.play.carrierInOpponentsEndZone = true;
  g.play.celebration = true;
  CrowdFor(g, player.team);
  DeadBallAt(g, player.Position());
}

// OnEnding supplies the clock stop, spot and text, as it does when the ending is reported through
// the endPlay routine.
void EndPuntDowned(GameDriver& g) {
  if (Over(g)) return;
  Ending(g, kEndPuntDowned, 1);
  OnEnding(g, kEndPuntDowned);
}

void EndCarrierOutOfBounds(GameDriver& g, PLAYER& player) {
  if (Over(g)) return;
  Ending(g, kEndRanOutOfBounds, 5);
  if (g.situation.OutOfBoundsStopsClock()) StopClock(g);
  CreditSafety(g, player.team, player.Position());
  BeginSummaryText(g, "%s goes out of bounds.\x05 ", PlayerTag(&player).c_str());
  g.play.result.result |= kResultOutOfBounds;
  DeadBallAt(g, player.Position());
}

// Shares the out-of-bounds ending, so the ball is spotted at the player by the same path, but adds
// no text, waits no ticks and credits no safety.
void EndStalledPlay(GameDriver& g, PLAYER& player) {
  if (Over(g)) return;
  Ending(g, kEndRanOutOfBounds, 0);
  StopClock(g);
  DeadBallAt(g, player.Position());
}

void EndBallOutOfBounds(GameDriver& g, int16_t x, int16_t y) {
  if (Over(g)) return;
  const int32_t state = g.play.ballState;
  // Passes and place kicks in the air end through EndIncompletePass and EndPlaceKick, which know
  // how to judge them.
  if (state == kBallPassInAir || state == kBallKickInAir) return;
  Ending(g, kEndBallOutOfBounds, 0);
  StopClock(g);
  // A fumble or blocked punt that leaves through the end zone of the player who lost it counts
  // against his team.
  if ((state == kBallFumbled || state == kBallPuntBlocked) && g.play.ballPlayer)
    CreditSafety(g, g.play.ballPlayer->team, {x, y});
  BeginSummaryText(g, "The ball goes out of bounds at the %d yard line.\x05 ", YardLine(y));
  g.play.result.spot = YardLine(y);
  g.play.result.result |= kResultOutOfBounds;
  DeadBallAt(g, {x, y});
  PlayersStop(g);
}

// Serves both a fair catch and a kneel in the end zone. The touchback rule tells them apart, and
// the text written here is why Touchback stays silent for this ending.
void EndFairCatch(GameDriver& g, PLAYER& player) {
  if (Over(g)) return;
  Ending(g, kEndFairCatchOrKneel, 1);
  PlayResult& r = g.play.result;
  g.play.endingPlayer = &player;
  if (g.play.touchbackRule) {
    r.result |= kResultTouchback;
    BeginSummaryText(g, "%s downs the ball in the end zone for a touchback.\x05 ", PlayerTag(&player).c_str());
  } else {
    r.result |= kResultFairCatch;
    BeginSummaryText(g, "%s calls for the fair catch.\x05 ", PlayerTag(&player).c_str());
  }
  r.player3 = &player;
  r.yards = 0;
}

void EndDownBall(GameDriver& g, PLAYER& player) {
  // Only the ball's holder downs it: a holder kneeling for a place kick
  // does not end the play.
  if (Over(g) || g.ball.carrier != &player) return;
  // The delay plays no part: IsPlayOver waits for the kneeling animation to be held instead.
  Ending(g, kEndBallDowned, 0);
  g.play.endingPlayer = &player;
  CreditSafety(g, player.team, player.Position());
  BeginSummaryText(g, "%s downs the ball.\x05 ", PlayerTag(&player).c_str());
  DeadBallAt(g, player.Position());
}

// The kick's result has to be decided before this is called; an undecided one fails the second
// check.
void EndPlaceKick(GameDriver& g) {
  if (Over(g)) return;
  SIM_CHECK(kModule, g.play.ballState == kBallKickInAir);
  const int16_t result = g.kick.result;
  SIM_CHECK(kModule, result == kKickGood || result == kKickShort || result == kKickWide);
  PlayResult& r = g.play.result;
  r.playType = kPlayTypePlaceKick;
  if (result == kKickGood) {
    Ending(g, kEndKickGood, 1);
    BeginSummaryText(g, "The kick is good.\x05 ");
    r.result |= g.play.tryPlay ? kResultTryGood : kResultFieldGoalGood;
  } else {
    Ending(g, kEndKickMissed, 1);
    BeginSummaryText(g, result == kKickShort ? "The kick is short.\x05 " : "The kick is wide.\x05 ");
    r.result |= kResultFieldGoalMissed;
    // A short try gets its failed bit later, when ScoreKick applies the result.
    if (result == kKickWide && g.play.tryPlay) r.result |= kResultTryFailed;
  }
  PlayersStop(g);
}

void EndBallDead(GameDriver& g) {
  if (Over(g)) return;
  SIM_CHECK(kModule, g.play.ballState == kBallKickBlocked || g.play.ballState == kBallRecovered);
  Ending(g, kEndBallDead, 1);
  OnEnding(g, kEndBallDead);
}

// The recovery is spotted later from fumbleSpot, so no dead-ball spot is taken here.
void EndFumbleRecovery(GameDriver& g) {
  if (Over(g)) return;
  SIM_CHECK(kModule, g.play.ballState == kBallRecovered);
  Ending(g, kEndFumbleRecoveredSpot, 5);
  OnEnding(g, kEndFumbleRecoveredSpot);
}

void EndKickoffRecovery(GameDriver& g) {
  if (Over(g)) return;
  SIM_CHECK(kModule, g.play.ballState == kBallKickoffRecoveredByKickers);
  Ending(g, kEndKickoffRecovered, 1);
  OnEnding(g, kEndKickoffRecovered);
}

// Does not test for an earlier ending, so in practice it replaces whatever ending is already set.
void EndPracticePlay(GameDriver& g) {
  if (!g.setup.Practice()) return;
  Ending(g, kEndPracticeRepeat, 0);
}

// Fills in the details of four endings and ignores the rest. It sets neither playOver nor
// playEnding, so that remains with the caller.
void OnEnding(GameDriver& g, int32_t ending) {
  PlayState& s = g.play;
  switch (ending) {
    case kEndPuntDowned: {
      StopClock(g);
      DeadBallAtHolderOrBall(g);
      const int line = YardLine(s.deadBallY);
      BeginSummaryText(g, "The ball is downed on the %d yard line.\x05 ", line);
      s.result.spot = line;
      s.endDelay.Start(1);
      break;
    }
    case kEndBallDead:
      BeginSummaryText(g, "The ball is dead.\x05 ");
      s.endDelay.Start(1);
      PlayersStop(g);
      break;
    case kEndFumbleRecoveredSpot:
      s.endDelay.Start(5);
      PlayersStop(g);
      break;
    case kEndKickoffRecovered:
      StopClock(g);
      DeadBallAtHolderOrBall(g);
      s.endDelay.Start(1);
      PlayersStop(g);
      break;
    default:
      break;
  }
}

// ---- the test of every tick --------------------------------------------------------------

bool IsPlayOver(GameDriver& g) {
  // Asked while the play runs. A true answer means the result can be applied, so each ending waits
  // for whatever must still finish on the field.
  PlayState& s = g.play;
  if (!s.playOver) return false;
  // The touchback rule stands until the next play is set up: the dead-ball
  // spot still needs it.
  auto delayOver = [&] { return s.endDelay.Expired(); };
  // A carried ball never counts as at rest. A player still in the catch attempt's animation also
  // holds the play open after the ball has stopped.
  auto ballAtRest = [&] {
    if (g.ball.carrier || !g.ball.AtRest()) return false;
    const PLAYER* c = g.lineUp.catchAttempter;
    return !c || c->anim.sequence != 16;
  };
  switch (s.playEnding) {
    // These six endings have nothing to wait for.
    case kEndTimeoutCalled:
    case kEndWhistleBeforeSnap:
    case kEndSettingsRequested:
    case kEndPracticeRepeat:
    case kEndQuarterExpired:
    case kEndTwoMinuteWarning:
      return true;
    case kEndIncomplete:
    case kEndKickGood:
    case kEndKickMissed:
      return ballAtRest();
    case kEndCarrierScored:
      return !s.celebration;
    case kEndPuntDowned:
    case kEndRanOutOfBounds:
    case kEndBallDead:
    case kEndFumbleRecoveredSpot:
    case kEndKickoffRecovered:
      return delayOver();
    case kEndTackled:
      return IsTackleComplete(g);
    case kEndBallOutOfBounds:
      return g.ball.AtRest();
    case kEndFairCatchOrKneel:
      // If the player is in animation 59 the play lasts until it is held; otherwise the short
      // delay set with the ending decides.
      if (s.endingPlayer && s.endingPlayer->anim.sequence == 59) return Held(*s.endingPlayer);
      return delayOver();
    case kEndBallDowned:
      SIM_CHECK(kModule, s.endingPlayer && s.endingPlayer->anim.sequence == 59);
      return Held(*s.endingPlayer);
    // A play marked over needs one of the endings above; any other value fails here.
    default:
      SIM_CHECK(kModule, false);
      return false;
  }
}

// ---- the result --------------------------------------------------------------------------

void ApplyPlayEnding(GameDriver& g) {
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  PlayResult& r = s.result;
  // Cleared first, because only the scoring paths set it and EndOfPlay chooses its announcement by
  // it.
  s.scoreKind = kScoreNone;
  // The team that has the ball at the dead-ball spot. The offence is the default, and the cases
  // below change it after a turnover, a recovery or a touchback.
  int team = sit.offence;
  switch (s.playEnding) {
    case kEndIncomplete:
      StopClock(g);
      // An incomplete pass on a two-point try ends the try. ScoreKick books the failure and sets
      // up the kickoff, so no down is counted.
      if (s.tryPlay && !s.tryIsKick) {
        BeginSummaryText(g, "The PAT failed.\x05 ");
        r.result |= kResultTryFailed;
        ScoreKick(g, s.ballPlayer, false);
      } else {
        sit.NextDown();
      }
      return;
    case kEndCarrierScored:
    case kEndTackled:
    case kEndRanOutOfBounds:
    case kEndFairCatchOrKneel:
    case kEndBallDowned:
    case kEndFumbleRecoveredSpot:
    case kEndKickoffRecovered: {
      // The scorer is taken from the lineup, since he may have let go of the ball during the
      // celebration.
      PLAYER* holder = s.playEnding == kEndCarrierScored ? g.lineUp.scorer : g.ball.carrier;
      SIM_CHECK(kModule, holder != nullptr);
      const int32_t e = s.playEnding;
      // These endings stored the spot when they happened, and the holder may have moved since. He
      // is put back so that the carry is closed at the right place.
      if (e == kEndCarrierScored || e == kEndBallDowned || e == kEndKickoffRecovered) {
        holder->x = s.deadBallX;
        holder->y = s.deadBallY;
      } else if (e == kEndTackled) {
        // A tackle has no stored spot. This call both works it out and books the statistics, so it
        // may run only once a play.
        DeadBallAt(g, TackleSpotAndStats(g));
      } else if (e == kEndRanOutOfBounds) {
        StopClock(g);
        holder->x = s.deadBallX;
        holder->y = s.deadBallY;
        r.result |= kResultOutOfBounds;
      } else if (e == kEndFairCatchOrKneel) {
        SIM_CHECK(kModule, holder == s.endingPlayer);
        r.result |= kResultFairCatch;
        DeadBallAt(g, holder->Position());
      } else {
        // Only y comes from the fumble spot; x stays where the recovering player is.
        holder->y = s.fumbleSpot;
        DeadBallAt(g, holder->Position());
      }
      EvCarryEnds(g, holder, "mark");
      if (e == kEndTackled) TackleText(g);
      team = holder->team;
      break;
    }
    case kEndPuntDowned:
    case kEndBallOutOfBounds:
      switch (s.ballState) {
        case kBallFumbled: {
          PLAYER* fumbler = s.ballPlayer;
          team = fumbler ? fumbler->team : sit.offence;
          const int sign = Sign(sit, team);
          // A fumble lost through the end zone the fumbler attacks is a touchback for the
          // opponents. Switching the team makes it their own end zone, and the rule flag keeps
          // ApplyDeadBallSpot from scoring a safety.
          if (InEndZone(s.deadBallY) && s.deadBallY * sign > 0) {
            s.touchbackRule = true;
            team ^= 1;
          }
          break;
        }
        case kBallPuntInAir: {
          PLAYER* punter = s.ballPlayer;
          // A punt downed in the field of play already has its text from OnEnding, so only the
          // other two results are described here.
          if (s.playEnding == kEndBallOutOfBounds || InEndZone(s.deadBallY)) {
            BeginSummaryText(g, "%s punts the ball ", PlayerTag(punter).c_str());
            if (s.playEnding == kEndBallOutOfBounds) {
              AddSummaryText(g, "out of bounds.\x05 ");
              r.result |= kResultOutOfBounds;
            } else {
              AddSummaryText(g, "past the goal line.\x05 ");
              r.result |= kResultTouchback;
            }
            r.player1 = punter;
            SetResultPlayer(r.playerA, punter);
            r.playType = kPlayTypePunt;
          }
          const int sign = punter ? punter->ForwardSign() : sit.AttackSign();
          // Has to come before the net yardage, since it moves the ball to its final spot,
          // including the 20 after a touchback.
          KickOutOfBounds(g);
          // From -1800 to 2700 in the kicking direction is 4500 units, or 50 net yards. After a
          // touchback the kick itself is given 20 more, so 70.
          const int net = (sit.ballSpot - s.measuringSpot) * sign / kUnitsPerYard;
          if (punter)
            if (uint8_t* rec = g.stats.PlayerStat(*punter, statcat::kPunting)) g.stats.AddAttempt(rec, nullptr, (int16_t)net);
          BeginSummaryText(g, "Net punt yardage was %d yards.\x05 ", net);
          if (r.result & kResultTouchback)
            r.kickYards = net + 20;
          else if ((r.result & kResultOutOfBounds) || r.kickYards == 0)
            r.kickYards = net;
          return;
        }
        case kBallKickoffInAir:
          KickOutOfBounds(g);
          return;
        case kBallPuntBlocked: {
          PLAYER* punter = s.ballPlayer;
          if (punter) {
            // Counted as an attempt with its distance and as a blocked punt. The ball stays with
            // the punter's team, and whether the down was enough is settled in ApplyDeadBallSpot.
            const int yards = std::abs(s.deadBallY - s.measuringSpot) / kUnitsPerYard;
            if (uint8_t* rec = g.stats.PlayerStat(*punter, statcat::kPunting)) {
              g.stats.AddAttempt(rec, nullptr, (int16_t)yards);
              AddStatField(rec, statf::kBlockedPunts, 1);
            }
            team = punter->team;
          }
          break;
        }
        case kBallKickBlocked:
          if (s.ballPlayer) team = s.ballPlayer->team;
          break;
        // No other ball state can be spotted from these endings, so the situation is left as it
        // was.
        default:
          std::printf("sideOut: state = %d\n", (int)s.ballState);
          return;
      }
      break;
    case kEndKickGood:
    case kEndKickMissed:
      s.scoreKind = kScoreKick;
      // The lineup's kicker comes first, as ballPlayer may be someone else by now.
      ScoreKick(g, g.lineUp.kicker ? g.lineUp.kicker : s.ballPlayer, s.playEnding == kEndKickGood);
      return;
    case kEndBallDead:
      ScoreKick(g, s.ballPlayer, false);
      return;
    default:
      break;
  }
  // Reached only by the endings that leave a ball to spot; incomplete passes, kicks and punts in
  // the air have returned above.
  ApplyDeadBallSpot(g, team, s.deadBallX, s.deadBallY);
}

// Settles a dead ball in one of three ways: a try is good or failed, a ball in an end zone is a
// score or touchback, and any other spot starts the next down or series.
void ApplyDeadBallSpot(GameDriver& g, int team, int16_t x, int16_t y) {
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  PlayResult& r = s.result;
  team &= 1;
  if (s.tryPlay) {
    // A scorer may have spiked the ball before the ending applied: he
    // still holds it for the try.
    PLAYER* player = s.playEnding == kEndCarrierScored && g.lineUp.scorer ? g.lineUp.scorer : g.ball.carrier;
    if (!player) {
      // Without a holder the ball must have been fumbled, and the player who lost it stands in for
      // the record.
      SIM_CHECK(kScoreModule, s.ballState == kBallFumbled);
      player = s.ballPlayer;
    }
    // 1500 units is a little over 16 yards, far more than a try needs, so the ball was carried to
    // the other end.
    if (!s.tryIsKick && std::abs(y - s.measuringSpot) > 1500 && InEndZone(y)) {
      // A long return: an ordinary play.
      s.tryPlay = false;
      // The flag is off only during this call, which then takes the ordinary end-zone path. It is
      // set again because EndOfPlay still treats the play as a try.
      ApplyDeadBallSpot(g, team, x, y);
      s.tryPlay = true;
      return;
    }
    // Both parts are needed: the offence must have the ball, and it must be at or past the goal
    // line it attacks.
    if (team == sit.offence && y * sit.AttackSign() >= kGoalLine) {
      if (s.tryIsKick) {
        BeginSummaryText(g, "The PAT is good.\x05 ");
        r.playType |= kPlayTypePlaceKick;
        r.result |= kResultTryGood;
      } else {
        BeginSummaryText(g, "The 2-Point conversion is good.\x05 ");
        r.result |= kResultTryGood;
        r.playType = kPlayTypeTwoPoint;
        s.scoreKind = kScoreTwoPoint;
      }
      ScoreKick(g, player, true);
    } else {
      if (!s.tryIsKick) {
        BeginSummaryText(g, "The PAT failed.\x05 ");
        r.playType = kPlayTypeTwoPoint;
        r.result |= kResultTryFailed;
      }
      ScoreKick(g, player, false);
    }
    return;
  }
  if (InEndZone(y)) {
    // Brought up to date before SetPossession below can change the team being timed.
    sit.UpdatePossessionTime();
    StopClock(g);
    // A kickoff the kickers take in the receivers' end zone untouched by
    // the receivers is dead there: their touchback, not a score.
    if (s.ballState == kBallKickoffRecoveredByKickers) {
      sit.SetPossession(team ^ 1);
      Touchback(g);
      return;
    }
    // Done before scoring, because after a turnover AttackSign and PlaceBall further down have to
    // refer to the team that now has the ball.
    sit.SetPossession(team);
    if (InOwnEndZone(y, sit.Team(team).direction)) {
      if (s.touchbackRule) {
        Touchback(g);
        return;
      }
      sit.AddScore(team ^ 1, 2);
      // The team that gave up the safety keeps the ball and makes the free kick from its own 20.
      sit.PlaceBall(20);
      s.highlight += 25;
      sit.pendingPlayKind = kPlayFreeKick;
      r.result |= kResultSafety;
      s.scoreKind = kScoreSafety;
      s.scoreMade = true;
      CrowdFor(g, team ^ 1);
      Announce(g, kSignalSafety, team ^ 1);
    } else {
      sit.AddScore(team, 6);
      s.highlight += 35;
      r.result |= kResultTouchdown;
      s.scoreKind = kScoreTouchdown;
      s.scoreMade = true;
      CrowdFor(g, team);
      if (!g.setup.Practice()) Announce(g, kSignalTouchdown, team);
      sit.ballX = 0;
      // The try is placed at the end the scorers attack, so a defender's touchdown also gets the
      // correct side.
      sit.ballSpot = (int16_t)(kTryBallSpot * sit.AttackSign());
      sit.NewSeries();
      // Stays pending until EndOfPlay copies it to playKind, which it does only if no penalty was
      // enforced.
      sit.pendingPlayKind = kPlayTry;
    }
    return;
  }
  sit.ballX = std::clamp<int16_t>(x, -kHashMark, kHashMark);
  // CheckFirstDown takes no spot of its own, so the new one has to be stored before it is asked.
  sit.ballSpot = y;
  // A kicking play starts a new series for whichever team ends up with the ball, even the kickers.
  // Otherwise a turnover comes first, then a first down, and only then the next down.
  if (s.kickingPlay) {
    sit.SetPossession(team);
    sit.NewSeries();
  } else if (team != sit.offence) {
    sit.SetPossession(team);
  } else if (!sit.CheckFirstDown()) {
    sit.NextDown();
  }
}

// Books every try, kicked or not, and every field goal. A try always leads to a kickoff, while a
// missed field goal hands the ball over.
void ScoreKick(GameDriver& g, PLAYER* kicker, bool good) {
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  PlayResult& r = s.result;
  if (s.tryPlay) {
    // Drops what the play recorded so far, so that a try leaves only the entries made below. It
    // has to come before the records are fetched.
    g.stats.ClearPlayStats();
    PLAYER* credited = kicker;
    // On a failed kick the player passed in may be whoever ended up with the ball, so the lineup's
    // kicker takes the miss.
    if (s.tryIsKick && !good && g.lineUp.kicker) credited = g.lineUp.kicker;
    uint8_t* rec = nullptr;
    if (s.tryIsKick) {
      if (credited) rec = g.stats.PlayerStat(*credited, statcat::kExtraPoints);
      r.player1 = credited;
      r.playType |= kPlayTypePlaceKick;
    } else {
      if (credited) rec = g.stats.PlayerStat(*credited, statcat::kTwoPoint);
      // A quarterback fills the first place of the result and any other player the second.
      if (credited && credited->positionCode == (uint32_t)kCodeQB) {
        r.player1 = credited;
        r.player2 = nullptr;
      } else {
        r.player2 = credited;
      }
      r.playType = kPlayTypeTwoPoint;
    }
    r.result |= good ? kResultTryGood : kResultTryFailed;
    if (rec) AddStatField(rec, statf::kAttempts, 1);
    if (good) {
      if (rec) AddStatField(rec, statf::kMade, 1);
      sit.AddScore(sit.offence, s.tryIsKick ? 1 : 2);
      s.scoreMade = true;
    }
    // The team that tried keeps the ball and kicks off from its own 30.
    sit.SetPossession(sit.offence);
    sit.PlaceBall(30);
    sit.pendingPlayKind = kPlayKickoff;
    return;
  }
  // The clamp keeps the band between 0 and 4 for the longest and shortest kicks. A kick from 47
  // gives (47 - 10) / 10, band 3.
  const int distance = std::clamp<int>(FieldGoalDistance((int16_t)(sit.ballSpot * sit.AttackSign())), 10, 59);
  const int band = (distance - 10) / 10;
  SIM_CHECK(kScoreModule, band >= 0 && band <= 4);
  uint8_t* rec = kicker ? g.stats.PlayerStat(*kicker, statcat::kFieldGoals) : nullptr;
  // Each band has two bytes, made and then attempted, so band 3 uses offsets 6 and 7 from the
  // start.
  if (rec) rec[statf::kFieldGoalBands + 2 * band + 1]++;
  r.player1 = kicker;
  r.playType = kPlayTypePlaceKick;
  r.yards = distance;
  if (good) {
    r.result |= kResultFieldGoalGood;
    if (rec) {
      rec[statf::kFieldGoalBands + 2 * band]++;
      SetStatField(rec, statf::kFieldGoalLongest, std::max<int>(StatField(rec, statf::kFieldGoalLongest), distance));
    }
    sit.AddScore(sit.offence, 3);
    sit.PlaceBall(30);
    sit.pendingPlayKind = kPlayKickoff;
    s.scoreMade = true;
    return;
  }
  r.result |= kResultFieldGoalMissed;
  const int other = sit.defence;
  // Moved back against the direction of attack, which is still the kicking team's; possession
  // changes only at the end.
  int spot = sit.ballSpot - kMissedKickBack * sit.AttackSign();
  // Inside the other team's own 20 the ball comes out to it.
  const int fromMidfield = spot * Sign(sit, other) * -1;
  // A miss from spot 3600 goes back to 2970, inside the other team's 20, and is brought out to
  // 2700.
  if (fromMidfield > kOwnTwenty) spot = -kOwnTwenty * Sign(sit, other);
  sit.ballSpot = (int16_t)std::clamp<int>(spot, -kSpotLimit, kSpotLimit);
  sit.SetPossession(other);
}

// Gives punts and kickoffs that nobody holds to the receivers, including those that came to rest
// in the end zone. The kicking team still has to be the offence when it is called.
void KickOutOfBounds(GameDriver& g) {
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  const int receiving = sit.defence;
  const int16_t y = s.deadBallY;
  if (InEndZone(y)) {
    // The receivers' end zone is the only one a kick should reach.
    SIM_CHECK(kModule, InOwnEndZone(y, sit.Team(receiving).direction));
    sit.SetPossession(receiving);
    Touchback(g);
    return;
  }
  int spot = y;
  if (s.ballState == kBallKickoffInAir) {
    // Measured toward the receiving team's own goal.
    const int own = -Sign(sit, receiving);
    // A kickoff may lie at most ten yards past midfield on the receivers' side, so a deeper one
    // comes out to their 40. The result bit is added only for a play typed as a kickoff.
    if (spot * own > kTenYards) {
      spot = kTenYards * own;
      if (g.lineUp.playTypeFlag & kPlayTypeKickoff) s.result.result |= kResultOutOfBounds;
    }
  }
  sit.ballX = std::clamp<int16_t>(s.deadBallX, -kHashMark, kHashMark);
  sit.ballSpot = (int16_t)spot;
  sit.SetPossession(receiving);
  sit.NewSeries();
  sit.pendingPlayKind = kPlayScrimmage;
}

// The ball is placed for the team in possession, so callers set possession first.
void Touchback(GameDriver& g) {
  PlayState& s = g.play;
  PlayResult& r = s.result;
  if (s.playEnding != kEndFairCatchOrKneel) {
    BeginSummaryText(g, "The ball is down in the end zone for a touchback.\x05 ");
    // Punts also get a touchback in the punter's record, even when the text replaces an earlier
    // one.
    if (g.lineUp.playKind == kFieldPunt) {
      if (s.ballPlayer)
        if (uint8_t* rec = g.stats.PlayerStat(*s.ballPlayer, statcat::kPunting)) AddStatField(rec, statf::kTouchbacks, 1);
      r.playType = kPlayTypePunt;
      r.yards = 0;
      r.result |= kResultTouchback;
    }
  }
  g.situation.PlaceBall(20);
  g.situation.pendingPlayKind = kPlayScrimmage;
}

// Compares the situation now with the one before the play. It reads the new playKind, so EndOfPlay
// calls it after the pending kind has been moved over.
void CountTeamDownStats(GameDriver& g) {
  const GameSituation& now = g.situation;
  const GameSituation& snap = g.snapSituation;
  // Possession changed and a try is next, so the defence scored a touchdown; it is credited with a
  // rushing first down.
  if (now.offence != snap.offence && now.playKind == kPlayTry)
    if (uint8_t* rec = g.stats.TeamStat(now.offence)) AddStatField(rec, statf::kFirstDownsRushing, 1);
  const int kind = g.lineUp.playKind;
  if (kind != kFieldScrimmage && kind != kFieldFakeGoal && kind != kFieldFakePunt) return;
  // Downs count from 0. A free kick is ruled out because it follows a safety, not a gained series.
  const bool firstDown = now.offence == snap.offence && now.down == 0 && now.playKind != kPlayFreeKick;
  uint8_t* rec = g.stats.TeamStat(snap.offence);
  if (!rec) return;
  // First downs by penalty go into neither column, though they still count as conversions below.
  if (firstDown && !g.play.penaltyEnforced)
    AddStatField(rec, g.play.forwardPassThrown ? statf::kFirstDownsPassing : statf::kFirstDownsRushing, 1);
  // Down 2 is third down and down 3 is fourth.
  if (snap.down == 2) {
    AddStatField(rec, statf::kThirdDownAttempts, 1);
    if (firstDown) AddStatField(rec, statf::kThirdDownConversions, 1);
  } else if (snap.down == 3) {
    AddStatField(rec, statf::kFourthDownAttempts, 1);
    if (firstDown) AddStatField(rec, statf::kFourthDownConversions, 1);
  }
}

void RecordDriveGain(GameDriver& g) {
  const GameSituation& now = g.situation;
  const GameSituation& snap = g.snapSituation;
  PlayState& s = g.play;
  // Only a scrimmage play that leaves the same team with the ball for another scrimmage play has a
  // meaningful gain. Injuries, enforced penalties and practice are left out.
  if (!s.injury && !s.penaltyEnforced && !g.setup.Practice() && now.offence == snap.offence &&
      now.playKind == kPlayScrimmage && snap.playKind == kPlayScrimmage) {
    const PlayRef* called = g.personnel[now.offence].calledPlay;
    // A play without a plan slot is stored as 255, which Appearances skips.
    const uint8_t id = called && called->planSlot >= 0 ? (uint8_t)called->planSlot : 255;
    // Multiplying by the attack sign makes a gain positive at either end: from 1800 to 1350
    // attacking the negative side is five yards.
    g.driveRing[now.offence].Add(id, UnitsToYards((now.ballSpot - snap.ballSpot) * now.AttackSign()));
  }
  if (!s.injury && g.situation.gameClock.IsRunning()) s.clockRunningAtEnd = true;
}

int32_t PlayScoreKind(const GameDriver& g) { return g.play.scoreKind; }

// ---- between the plays ---------------------------------------------------------------------

namespace {

constexpr int kWaveReplay = 189;
constexpr int kWaveNoReplay = 188;

// The ball's distance from the goal line the team with the ball attacks.
int16_t DistanceToGoal(const GameSituation& s) { return (int16_t)(kGoalLine - s.ballSpot * s.AttackSign()); }

// The order matters: an untied overtime ends the game at once, whatever the clock shows, and the
// two-minute warning is given before the end of a period is looked at.
void EndOfPeriodOrGame(GameDriver& g) {
  GameSituation& s = g.situation;
  const bool tied = s.Team(0).total == s.Team(1).total;
  if (s.quarter > 3 && !tied) {
    g.frame.EndOfGame();
  } else if (!g.play.tryPlay && TwoMinuteWarningDue(g)) {
    g.frame.TwoMinuteWarning();
  } else if (s.gameClock.Seconds() == 0 && !g.play.tryPlay && PeriodMayEnd(g)) {
    // Quarter 3 is the fourth. A tie there goes on to overtime, and a tied first overtime ends the
    // game unless it is a playoff.
    const bool decided = (s.quarter == 3 && !tied) || (s.quarter == 4 && !g.setup.playoff);
    if (decided)
      g.frame.EndOfGame();
    else
      g.frame.EndOfQuarter();
  }
}

}  // namespace

// Everything between the end of one play and the start of the next happens in this call, including
// the screens that wait for a person.
void EndOfPlay(GameDriver& g) {
  PlayState& s = g.play;
  GameSituation& sit = g.situation;
  PlayResult& r = s.result;
  if (s.tryPlay) g.stats.ClearPlayStats();
  g.presentation.SetCrowdExcited(false);
  s.clockRunningAtEnd = false;
  const int32_t ending = s.playEnding;
  // No play was run, so there is only a penalty to apply. The snapshot is taken just before, as
  // enforcement works from it.
  if (ending == kEndWhistleBeforeSnap) {
    g.snapSituation.CopyFrom(sit);
    if (EnforcePenalty(g, g.snapSituation)) {
      s.highlight = -1;
      g.stats.MergePlayStats();
    }
  } else if (ending == kEndQuarterExpired || ending == kEndTwoMinuteWarning) {
    s.highlight = -1;
  } else if (ending == kEndTimeoutCalled) {
    SIM_CHECK(kModule, s.timeoutRequest);
    g.frame.TeamTimeout(s.timeoutTeam);
  } else if (ending != kEndSettingsRequested && ending != kEndPracticeRepeat) {
    if (g.setup.Rule(kRulePenalties) && !g.penalty.flagDown) CheckOffensiveHolding(g);
    // Taken before the result is applied: the penalty, the first-down test, the team statistics
    // and the drive gain all compare against it.
    g.snapSituation.CopyFrom(sit);
    ApplyPlayEnding(g);
    // Worked out before EnforcePenalty, which may change the situation. Down 0 alone is not
    // enough, since a first-down play may also have started there, so the series or the team must
    // be new too.
    const bool firstDown = s.scoreKind == kScoreNone && !s.tryPlay && sit.down == 0 &&
                           (sit.seriesStart != g.snapSituation.seriesStart || sit.offence != g.snapSituation.offence);
    // An enforced penalty skips the scoring announcements and the move of the pending kind.
    if (EnforcePenalty(g, g.snapSituation)) {
      s.highlight = -1;
      s.penaltyEnforced = true;
    } else {
      switch (s.scoreKind) {
        case kScoreNone:
          if (firstDown) {
            if (!g.setup.Practice()) Announce(g, kSignalFirstDown, sit.offence);
            char tag[4];
            BeginSummaryText(g, "First down, %s!\x05 ", TeamTag(sit.offence, tag));
            r.result |= kResultFirstDown;
          }
          break;
        case kScoreTouchdown: {
          char tag[4];
          BeginSummaryText(g, "Touchdown, %s!\x05 ", TeamTag(sit.offence, tag));
          r.result |= kResultTouchdown;
          break;
        }
        case kScoreSafety:
          BeginSummaryText(g, "Safety!\x05 ");
          r.result |= kResultSafety;
          break;
        case kScoreKick:
          if (ending == kEndKickGood) {
            if (!g.setup.Practice()) Announce(g, kSignalGood, g.snapSituation.offence);
            r.playType |= kPlayTypePlaceKick;
            r.result |= s.tryPlay ? kResultTryGood : kResultFieldGoalGood;
          } else {
            if (!g.setup.Practice()) Announce(g, kSignalNoGood, g.snapSituation.offence);
            r.playType |= kPlayTypePlaceKick;
            r.result |= s.tryPlay ? kResultTryFailed : kResultFieldGoalMissed;
          }
          break;
        case kScoreTwoPoint:
          Announce(g, kSignalGood, g.snapSituation.offence);
          r.playType |= kPlayTypeTwoPoint;
          r.result |= kResultTryGood;
          break;
        default:
          SIM_CHECK(kScoreModule, false);
      }
      // The kind asked for by a score takes effect now, and the pending one falls back to
      // scrimmage so that it lasts for one play.
      sit.playKind = sit.pendingPlayKind;
      sit.pendingPlayKind = kPlayScrimmage;
    }
    CountTeamDownStats(g);
    g.stats.MarkPlayersWithStats(g.personnel);
    g.stats.MergePlayStats();
    InjuryCheck(g);
    RecordDriveGain(g);
    if (s.scoreKind == kScoreNone && !s.tryPlay) DownAndDistanceText(g);
    PlayDescription(g);
    // The commentary takes a copy; the record starts clear for the next
    // play whether a commentary runs or not.
    const PlayResult copy = r;
    g.presentation.AnnouncePlay(copy, DistanceToGoal(sit));
    if (g.playObserver) g.playObserver(copy, g.scoreBefore, sit.Team(0).total, sit.Team(1).total);
    r = PlayResult();
    int16_t n = FinishPlaySummary(g);
    const bool periodEnds = sit.gameClock.Seconds() == 0 && !s.tryPlay && PeriodMayEnd(g);
    const bool shown = !(AMultiPlayer.IsActive() != 0) && !g.setup.Unattended() && !g.setup.Practice();
    // The walk back is shown only on a single machine with a person watching, and only if there is
    // a summary or commentary to fill the time.
    if (shown && !periodEnds && (n > 0 || g.presentation.AnnouncerIsSpeaking())) {
      g.presentation.WalkBackStart();
      // At most 300 steps, with messages handled in between so the window keeps responding.
      for (int i = 0; i < 300 && g.presentation.WalkBackStep(); ++i) g.frame.PumpMessages();
      g.presentation.WalkBackEnd();
      // The walk back has used part of the reading time, so half remains: 9 seconds become 4, and
      // 1 becomes 0 and then 3.
      n = (int16_t)(n / 2);
      if (n == 0) n = 3;
    }
    if (n > 0) {
      InstantReplayPrompt(g, n);
      if (g.presentation.AnnouncerIsSpeaking()) g.presentation.StopCommentary();
    } else {
      WaitForCommentary(g);
    }
  }
  ReleasePlay(g);
  if (ending == kEndPracticeRepeat) {
    SetupPracticeSituation(g);
  } else if (ending == kEndSettingsRequested) {
    // A settings request comes straight back to setting up the play, without a period check or a
    // new selection.
    RunSettingsRequest(g, g.settingsKind);
  } else {
    if (!g.setup.Unattended() && s.replayChosen)
      PlayReplayHoldingPeer(g);
    else if (g.setup.Unattended() || g.setup.mode == kModeLeague)
      g.presentation.StorePlayClip();
    if (g.setup.Practice()) {
      SetupPracticeSituation(g);
    } else {
      // Periods are closed before the two machines compare, the wind changes and the game is
      // saved, so the saved game already stands in the right quarter.
      EndOfPeriodOrGame(g);
      AgreeAfterPlay(g);
      UpdateWind(g);
      if (!g.setup.Unattended()) SaveBetweenPlays(g);
      BetweenPlays(g);
    }
  }
  // A request to leave can come from any of the screens above, and is honoured before a new play
  // is built.
  if (g.setup.nextModule != -1) g.frame.ExitModule(g.setup.nextModule);
  SetupPlay(g);
  g.presentation.StartTapeRecording();
}

void SaveBetweenPlays(GameDriver& g) {
  // The next call starts the play clock afresh, but a resumed game keeps
  // the saved one: the save carries the clock the call would start, not
  // the one the last snap left (a resumed drive snapped without its huddle).
  if (!g.selectFlags.timeoutPlayClock) g.situation.playClock.Set(40);
  g.frame.SaveGame();
}

bool PlayReplayHoldingPeer(GameDriver& g) {
  // The other machine waits in its pause dialog while this one watches,
  // rather than in an exchange that could run out of tries meanwhile.
  const bool linked = AMultiPlayer.IsActive() != 0;
  // Returns false without showing anything when the other machine could not be paused.
  if (linked && !g.frame.PausePeer()) return false;
  g.presentation.PlayTape();
  if (linked) g.frame.ResumePeer();
  return true;
}

// Returns once a play is chosen or another module is requested. Timeouts, menus, period ends and
// replays are handled and the selection is opened again.
void BetweenPlays(GameDriver& g) {
  GameSituation& sit = g.situation;
  // Lets ComputerWantsTimeout ask again for the coming play.
  sit.Team(0).timeoutTaken = sit.Team(1).timeoutTaken = 0;
  for (;;) {
    g.frame.ClearControls();
    const int32_t r = SelectPlays(g, sit.playKind);
    if (g.setup.nextModule != -1) return;
    // Cleared on every round, so a request that was just served cannot carry over into the next
    // play.
    g.play.timeoutRequest = false;
    g.play.replayChosen = false;
    ReapplyGameSettings(g);
    switch (r) {
      case kSelectChosen:
      case kSelectFieldGoal:
        return;
      case kSelectTimeout:
        g.frame.TeamTimeout(g.select.teamConcerned);
        break;
      case kSelectDelayOfGame:
        DelayOfGameAtSelection(g, g.select.teamConcerned);
        break;
      case kSelectSettings:
      case kSelectDetailOptions:
        break;
      case kSelectTwoMinuteWarning:
        g.play.result.result |= kResultHalfEnds;
        g.frame.TwoMinuteWarning();
        break;
      case kSelectEndOfQuarter:
        g.frame.EndOfQuarter();
        break;
      case kSelectEndOfGame:
        g.frame.EndOfGame();
        break;
      case kSelectQuit:
        g.frame.QuitGame();
        break;
      case kSelectStatistics:
        // The view asked for (and game.sav written) on the play-calling
        // screen: a game.out of kind 1, and on to the statistics module,
        // which comes back into the game from game.sav.
        if (g.setup.mode == kModeExhibition || g.setup.mode == kModeLeague) {
          g.frame.WriteGameOut(true, 1);
          g.frame.ExitModule(6);
        }
        break;
      case kSelectReplay:
        PlayReplayHoldingPeer(g);
        break;
      case kSelectChat:
        g.frame.ChatScreen();
        break;
      default:
        SIM_CHECK(kModule, false);
    }
    // The screen just run may itself have asked for another module, and the selection must not
    // open again in that case.
    if (g.setup.nextModule != -1) return;
  }
}

// No play is running here, so the state that ThrowFlag and EnforcePenalty expect is made up first:
// a scrimmage play, not live, with the clock stopped and a snapshot taken.
void DelayOfGameAtSelection(GameDriver& g, int team) {
  StartPlaySummary(g);
  g.lineUp.playKind = kFieldScrimmage;
  g.play.live = false;
  g.situation.gameClock.Stop();
  ThrowFlag(g, kFoulDelayOfGame, team);
  g.snapSituation.CopyFrom(g.situation);
  if (EnforcePenalty(g, g.snapSituation)) g.stats.MergePlayStats();
  // The whistle ended no play here.
  g.play.playOver = false;
  StartPlaySummary(g);
}

// True means the ball is not to be snapped. The end of the period comes before the two-minute
// warning, and both before the play clock, so an expired period never brings a delay penalty.
bool CheckStopAtSnap(GameDriver& g) {
  if (g.play.playOver || g.setup.Practice()) return false;
  GameSituation& s = g.situation;
  if (s.gameClock.Seconds() == 0 && !g.play.tryPlay && PeriodMayEnd(g)) {
    Ending(g, kEndQuarterExpired, 0);
    return true;
  }
  if (TwoMinuteWarningDue(g) && !g.play.tryPlay) {
    Ending(g, kEndTwoMinuteWarning, 0);
    g.play.result.result |= kResultHalfEnds;
    StopClock(g);
    return true;
  }
  s.playClock.Update();
  if (s.playClock.Seconds() == 0) return ThrowFlag(g, kFoulDelayOfGame, s.offence);
  return false;
}

// In practice the menu may open at any time the play is not over. In a game it is refused during a
// live play and, with the 40-second rule, in the last ten seconds of a running play clock.
void QueueSettingsMenu(GameDriver& g, int kind) {
  if (g.setup.Unattended() || g.play.playOver) return;
  if (!g.setup.Practice()) {
    if (g.play.live) return;
    GameSituation& s = g.situation;
    if (g.setup.Rule(kRuleClock40) && s.playClock.IsRunning() && s.playClock.Seconds() <= 10) return;
  }
  // The kind is kept until EndOfPlay reaches RunSettingsRequest; the ending only brings the play
  // to a stop.
  g.settingsKind = kind;
  Ending(g, kEndSettingsRequested, 0);
}

void RunSettingsRequest(GameDriver& g, int kind) {
  if (g.setup.Unattended()) return;
  g.frame.ClearControls();
  if (kind == 1)
    g.frame.RunDetailOptions();
  else
    g.frame.RunGameSettings();
  ReapplyGameSettings(g);
}

void SetupPracticeSituation(GameDriver& g) {
  if (!g.setup.Practice()) return;
  GameSituation& s = g.situation;
  s.SetPossession(1);
  struct Row {
    uint32_t playType;
    int base, spread;  // yards from the own goal: base + random(spread)
    bool again;        // the next practice play at once
  };
  static constexpr Row kRows[11] = {
      {0x200, 50, 50, false},   {0x100, 30, 0, true},     {0x80, 20, 50, false},   {0x1000, 30, 0, true},
      {0x20000, 50, 50, false}, {0x40000, 50, 50, false}, {0x8000, 20, 50, false}, {0x10000, 20, 50, false},
      {0x100, 20, 0, true},     {0x800, 30, 0, true},     {0, 20, 0, false},
  };
  const int type = g.setup.practiceType;
  // Types 1 to 10 use rows 0 to 9, and anything else the last row.
  const Row& row = type >= 1 && type <= 10 ? kRows[type - 1] : kRows[10];
  g.play.result.playType = row.playType;
  if (row.spread) {
    // Type 1 has base 50 and spread 50, so the ball lies 50 to 99 yards from the own goal.
    const int yards = row.base + SimulationRandom.Random(row.spread);
    s.PlaceBall(yards);
    // Gives a place from -278 to 277 across the field. The rows without a spread leave ballX
    // alone.
    s.ballX = (int16_t)(SimulationRandom.Random(556) - 278);
  } else {
    s.PlaceBall(row.base);
  }
  s.playKind = s.pendingPlayKind = kPlayScrimmage;
  Ending(g, kEndPracticeRepeat, 0);
}

void WaitForCommentary(GameDriver& g) {
  // 3000 rounds of 10 milliseconds end the wait after about 30 seconds, even if the announcer
  // never stops.
  for (int i = 0; i < 3000 && g.presentation.AnnouncerIsSpeaking(); ++i) {
    if (g.frame.AnyKeyOrButton()) {
      g.presentation.StopCommentary();
      return;
    }
    SleepUntil(GetTickCount() + 10);
  }
}

// True when the first button is picked: Replay for kind 1, Continue otherwise. The last button is
// the preset one, so with two buttons the preset answer is no replay.
bool ChoicePrompt(GameDriver& g, const char* title, int kind, int seconds, int team) {
  static const char* const kButtons[2][2] = {{"Continue", nullptr}, {"Replay", "Continue"}};
  const int count = kind == 1 ? 2 : 1;
  // Two machines wait for their person; a machine whose own side plays by
  // the computer has nobody to ask, and the other machine is not held.
  if (AMultiPlayer.IsActive() && ComputerSide(g, AMultiPlayer.GetTeamIndex())) return count == 1;
  // On a single machine the time is half as long again as asked, so 10 becomes 15. Zero is used
  // between two machines, which wait for their person.
  int16_t timeout = AMultiPlayer.IsActive() ? 0 : (int16_t)(seconds * 3 / 2);
  if (team >= 0 && ComputerSide(g, team)) timeout = 0;
  return g.frame.AskChoice(title, kButtons[kind == 1], count, count - 1, timeout) == 0;
}

void InstantReplayPrompt(GameDriver& g, int seconds) {
  if (g.setup.Unattended()) return;
  if (g.presentation.TapeHoldsPlay()) {
    const bool replay = ChoicePrompt(g, "Instant Replay", 1, seconds, -1);
    // Only noted here; EndOfPlay shows the replay after it has released the play.
    if (replay) g.play.replayChosen = true;
    g.presentation.PlaySound(replay ? kWaveReplay : kWaveNoReplay);
  } else {
    ContinuePrompt(g, seconds);
  }
}

void ContinuePrompt(GameDriver& g, int seconds) {
  if (g.setup.Unattended()) return;
  // An injury brings up the prompt even when the summary box is switched off.
  if ((g.setup.gameOptions & kOptionSummaryBox) || g.play.injury) ChoicePrompt(g, "Continue", 0, seconds, -1);
}

// The lambdas hold the driver by reference and are stored inside it, so the driver must not be
// moved or copied once they are installed.
void InstallPlayEnd(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.endPlay = [&g](int32_t ending) { OnEnding(g, ending); };
  // The player who knocked the pass down comes from the lineup and may be null, which gives the
  // plain incomplete text.
  r.endIncompletePass = [&g] { EndIncompletePass(g, g.lineUp.batter); };
  r.endBallOutOfBounds = [&g](int16_t x, int16_t y) { EndBallOutOfBounds(g, x, y); };
  r.endCarrierOutOfBounds = [&g](PLAYER& p) { EndCarrierOutOfBounds(g, p); };
  r.endStalledPlay = [&g](PLAYER& p) { EndStalledPlay(g, p); };
  r.endCarrierInEndZone = [&g](PLAYER& p) { EndCarrierInEndZone(g, p); };
  r.downBall = [&g](PLAYER& p) { EndDownBall(g, p); };
  r.endPlaceKick = [&g] { EndPlaceKick(g); };
  r.endFairCatch = [&g](PLAYER& p) { EndFairCatch(g, p); };
  g.steps.isPlayOver = [&g] { return IsPlayOver(g); };
}

void InstallBetweenPlays(GameDriver& g) {
  g.steps.endOfPlay = [&g] { EndOfPlay(g); };
  // The same answer is used at the snap to hold the ball when a period, warning or delay penalty
  // comes first.
  g.routines.stopAtSnap = [&g] { return CheckStopAtSnap(g); };
}

}  // namespace sim
