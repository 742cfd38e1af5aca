// The routines of the play that the players and the play set-up call but
// that belong to the other steps of the simulation: placing a player on
// his spot, the decisions of a tick, the block targets, the pass, the
// coverage, the kicks, the audibles, the snap's preparation, the formation
// fix-ups and the pre-snap fouls. Each step installs its own into the
// driver (GameDriver::routines); one not installed does nothing, so a play
// still sets up, lines up and snaps without it.
#pragma once

#include <cstdint>
#include <functional>

namespace sim {

class PLAYER;
class OPLAYER;
class DPLAYER;
struct FieldTeam;
struct LogicPosition;

// The job dispatch runs a routine of this table by job number (kJob...).
constexpr int kJobRoutines = 22;
// The offence's chain commands the other steps own, by command code.
constexpr int kCommandRoutines = 48;

struct PlayerRoutines {
  // What the line-up does beyond putting a player on the point of his
  // first box (the formation fix-ups of the pre-snap movement).
  std::function<void(PLAYER&)> placeOnSpot;
  // The idle or running sequence that fits a player's state.
  std::function<void(OPLAYER&)> offenceAnimation;
  std::function<void(DPLAYER&)> defenceAnimation;
  // The block target of jobs 2 and 6, and a receiver's point to get open.
  std::function<void(PLAYER&, PLAYER* nearestFree)> pickBlockTarget;
  std::function<void(OPLAYER&)> pickOpenPoint;
  // The chain an audible in force gives a player for his slot; false when
  // it gives none.
  std::function<bool(PLAYER&, LogicPosition*)> audibleChain;
  // A current "Block" command sets the job from its argument.
  std::function<void(PLAYER&, int16_t argument)> blockCommand;
  // The defensive commands of a defender's chain after the snap.
  std::function<void(DPLAYER&)> defensiveCommands;
  // The kicker's or punter's set-up of his kick at the snap.
  std::function<void(PLAYER&)> kickSetup;
  // A carrier's timed pass started at once (Advanced level), and the
  // passer's check-off of his receivers.
  std::function<void(OPLAYER&)> startTimedPass;
  std::function<void(OPLAYER&)> startCheckOff;
  // A side's control following the ball to its carrier.
  std::function<void(FieldTeam&)> followBall;
  // The carrier's mesh flag worked out again.
  std::function<void(PLAYER& carrier)> recomputeMesh;
  // The end of the pass watch: a run has started.
  std::function<void()> endPassWatch;
  // The movement step's contacts: a player reaching his nearest free
  // opponent (the hit) and one running into a team-mate (the bump).
  std::function<void(PLAYER&, PLAYER& opponent)> hit;
  std::function<void(PLAYER&, PLAYER& mate)> bump;
  // The ball's endings and checks of the other steps: out of bounds, an
  // incomplete pass, intentional grounding and the goal posts.
  std::function<void(int16_t x, int16_t y)> endBallOutOfBounds;
  std::function<void()> endIncompletePass;
  std::function<void()> groundingCheck;
  std::function<void()> goalPostTest;
  // The kick's endings: a place kick judged good, short or wide at the end
  // line (the result is the kick state's), and a returner's fair catch or
  // touchback kneel.
  std::function<void()> endPlaceKick;
  std::function<void(PLAYER& returner)> endFairCatch;
  // The end of the play's checks before the snap (the play clock, the
  // quarter): true when it ended the play.
  std::function<bool()> stopAtSnap;
  // The events' calls of the referee: the forward pass's legality, the
  // ineligible receiver, the pass interference, the kick-catch zone and
  // the penalty record of a return from its start to its end.
  std::function<void(PLAYER& passer)> forwardPassCheck;
  std::function<void()> ineligibleReceiverCheck;
  std::function<void(PLAYER& toucher)> passInterferenceCall;
  std::function<void(PLAYER& returner)> kickCatchZone;
  std::function<void(int16_t y)> returnStarts;
  std::function<void(PLAYER& returner)> returnEnds;
  // The per-play records of the penalties and the tackles.
  std::function<void()> resetPlayRecords;
  // The point of interest of the coverage (false when there is none).
  std::function<bool(int16_t* x, int16_t* y)> pointOfInterest;
  // A leader locked in a block: whether he breaks away, else his drive.
  std::function<bool(PLAYER& leader)> canBreakAway;
  std::function<void(PLAYER& leader)> holdDrive;
  // The rest of an ending (spots, clock, score) once the events end a play.
  std::function<void(int32_t ending)> endPlay;

  // ---- What the per-tick decisions of a player call (think.cpp). Each
  // routine works on the player given and moves his logic cursor itself
  // where its rule says so.
  //
  // The jobs by number: both sides' dispatch runs jobs[job] for every job
  // it does not handle itself (0 decide, 5 cut block, the offence's job 2
  // coverage switch and job 3's re-read, the check-off list's job 8 are its
  // own). Block 2, run 3, pursue 4, pass block 6, run block 7, look for the
  // pass 8, the check-off 9, run defence 11, rushes 12-14, coverage 15-17,
  // ball in the air 18, key on 19, ease off 20, the kick catch 21.
  std::function<void(PLAYER&)> jobs[kJobRoutines];
  // An offensive player's current command by code: passes 5, 6, 8, 29, 45,
  // handoffs 27 and 28, the fake throw 30. The dispatch keeps a player
  // without the ball off 6, 8, 27, 28 and steps him over 5 and its 7.
  std::function<void(OPLAYER&)> offenceCommands[kCommandRoutines];
  // A defender's current command other than 2, 3, 4, 12 and 40 (35 "Read"
  // among them): false when the reader does not know it.
  std::function<bool(DPLAYER&)> defenceCommand;
  // The sequences with routines of their own after the snap: throwing
  // (0, 91-93; also a thrower's job 10) and the handoff or pitch motion 4.
  std::function<void(OPLAYER&)> throwStep;
  std::function<void(OPLAYER&)> exchangeStep;
  // The snap: the snapper's release at frame 3 of sequence 60, whether it
  // has arrived (the snap-made flag), and the snap taker's cadence step
  // while he holds 55, 57, 71 or 90 before the snap.
  std::function<void(OPLAYER& snapper)> snapExchange;
  std::function<bool()> snapReady;
  std::function<void(OPLAYER& snapTaker)> cadence;
  // The kicks at their frames; meter: the side kicks with the kick meter
  // (action level above 0), else the automatic kick.
  std::function<void(OPLAYER& kicker, bool meter)> kickoffKick;
  std::function<void(OPLAYER& kicker, bool meter)> fieldGoalKick;
  std::function<void(OPLAYER& punter)> puntKick;
  // The first steps of both sides' Act: the touchback kneel (true when it
  // took the tick) and the scorer's celebration.
  std::function<bool(PLAYER&)> touchbackKneel;
  std::function<void(PLAYER&)> celebrate;
  // A person's player: the controls followed (false when he is not his
  // side's controlled player), the controlled carrier's passing while the
  // pass watch is on, and the steering alone.
  std::function<bool(PLAYER&)> userControl;
  std::function<void(OPLAYER&)> userPassing;
  std::function<void(PLAYER&)> userSteer;
  // The pass target's tracking of the pass in the air, and whether a
  // player is in the passer's check-off list.
  std::function<void(OPLAYER&)> trackPass;
  std::function<bool(const OPLAYER&)> inCheckOff;
  // The kick returner's fair-catch and touchback decisions (true when they
  // took the tick) and a returner on his way to his wedge point (true while
  // he keeps going).
  std::function<bool(DPLAYER&)> returnerDecisions;
  std::function<bool(DPLAYER&)> wedgeRun;
  // A downed ball's ending ("Down ball").
  std::function<void(PLAYER&)> downBall;
  // Before the snap: the side's audible step for a defender (the caller
  // speaks), whether a player is the false-start jumper, the illegal-
  // motion man or the offside jumper of the play, and a flag on a player.
  std::function<void(DPLAYER&)> defenceAudible;
  std::function<bool(const PLAYER&)> jumpsEarly;
  std::function<void(int foul, PLAYER&)> flagOnPlayer;
  // The tick's steps around the players' thinking: a side's control step
  // before its players think (the zone re-check, the landing receiver, the
  // controlled player and the side's input), the per-tick penalty checks
  // and the crowd.
  std::function<void(FieldTeam&)> sideControl;
  std::function<void()> tickPenaltyChecks;
  std::function<void()> crowdTick;

  // The ball carrier's per-tick checks after every player has thought (the
  // loose or flying ball's steps when nobody holds it); the offence's player
  // nearest the landing point of a pass in the air (the side's control
  // step); a quarterback carrying behind the line reading on the run.
  std::function<void()> carrierTick;
  std::function<void()> landingReceiver;
  std::function<void(OPLAYER&)> readOnTheRun;
  // The referee's watch on a block against the kick returner's blockers and
  // on contact while a pass is in the air.
  std::function<void(PLAYER& blocker)> watchReturnBlocker;
  std::function<void(PLAYER&, PLAYER&)> watchPassContact;
  // The endings by the carrier: out of bounds, stalled (too long since the
  // snap) and in the opponents' end zone.
  std::function<void(PLAYER&)> endCarrierOutOfBounds;
  std::function<void(PLAYER&)> endStalledPlay;
  std::function<void(PLAYER&)> endCarrierInEndZone;
  // The defence's reaction once the pass watch ends.
  std::function<void()> defenceReactionStep;

  // The play set-up's steps of the other parts.
  std::function<void()> resetPlayEvents;  // the per-play records of the events, penalties and tackles
  std::function<void()> placeOnTee;       // the ball set up for a kick
  std::function<void()> snapPreparation;
  // A team's pre-snap phase started by the snap's preparation.
  std::function<void(int team)> startPreSnap;
  // A side told about a player (the ball's new holder, a new threat).
  std::function<void(FieldTeam&, PLAYER*)> notifyTeam;
  std::function<void(int team)> formationFixUp;
  std::function<void()> rankDefenders;
  std::function<void()> coverageStart;
  std::function<void()> preSnapPenaltyChecks;
  std::function<void()> playByPlayLine;
  std::function<void()> runBlockPreparation;
  // After every player has started at the snap: the run-block assignments.
  std::function<void()> assignRunBlocks;
  std::function<void()> coverageBookkeeping;
};

}  // namespace sim
