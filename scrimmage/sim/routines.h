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

struct PlayerRoutines {
  // What the line-up does beyond putting a player on the point of his
  // first box (the formation fix-ups of the pre-snap movement).
  std::function<void(PLAYER&)> placeOnSpot;
  // What a player does in a tick after his animation has stepped on.
  std::function<void(OPLAYER&)> offenceThink;
  std::function<void(DPLAYER&)> defenceThink;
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
  std::function<void()> coverageBookkeeping;
  // After the reaction delays are set: the ball state's bookkeeping.
  std::function<void()> reactionBookkeeping;
};

}  // namespace sim
