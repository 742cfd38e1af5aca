// The forward pass from the passer's side and the catch from the
// receiver's: the check-off list a "Pass" command gives the quarterback,
// how a computer quarterback reads it and a person cycles through it, timed
// passes, fakes and spikes, the throw (on the run or standing, bullet or
// lob, the lead point along the receiver's route, the error and the range,
// a defender batting it at the release), the passer's escape when he is
// hit, receivers getting open and tracking the ball, reaching and diving
// for it, and who catches it: the contest between the nearest receiver and
// the nearest defender, interceptions, knock-downs and muffed snaps and
// pitches. Modules "Check", "Pass" and "Catch".
#pragma once

#include <cstdint>

#include "carry_state.h"
#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;

// The check-off list.
void StartCheckOff(PLAYER& p, const uint8_t* passCommand);
void StartPointWatch(GameDriver& g, FieldPoint point);
void ClearCheckOff(GameDriver& g);
void EndCheckOff(GameDriver& g);
bool IsInCheckOff(const GameDriver& g, const PLAYER& p);
bool IsPassWatching(GameDriver& g, const PLAYER& p);
PLAYER* CurrentReceiver(GameDriver& g);
void AdvanceRead(GameDriver& g);
PLAYER* NearestReceiverTo(GameDriver& g, FieldPoint point);
// The watch for a forward pass ends (a run has started).
void EndPassWatch(GameDriver& g);

// The computer quarterback (job 9) and his reads.
void CheckOffStep(PLAYER& p);
bool IsOpen(PLAYER& passer, PLAYER* receiver);
bool CanBullet(PLAYER& passer, PLAYER* receiver);
void ReadDecision(PLAYER& p, PLAYER* receiver, bool forced);
void ChooseThrowAwaySpot(PLAYER& p);
void ReadOnTheRun(PLAYER& p);
// A person's passer.
void UserPassing(PLAYER& p);
void NextReceiver(PLAYER& p);

// Throwing.
void StartTimedPass(PLAYER& p, FieldPoint point, bool bullet, bool fake);
void Throw(PLAYER& p, PLAYER* receiver, bool bullet, bool fake);
void ThrowTo(PLAYER& p, PLAYER* receiver);
void ThrowStep(PLAYER& p);
void Release(PLAYER& p);
bool HurriedThrow(PLAYER& p, PLAYER* receiver);
bool PassEscape(PLAYER& p);
FieldPoint LeadPoint(GameDriver& g, const PLAYER& passer, int kind, PLAYER* receiver);
// The pass's horizontal speed over a distance.
int PassSpeed(int kind, int distance);
FieldPoint PredictPosition(PLAYER& p, int ticks);
void SkipRoute(PLAYER& p);
void PassToReceiver(PLAYER& passer, int kind, PLAYER& receiver);
void PassToPoint(PLAYER& passer, int kind, FieldPoint point);
// The error and the range limit of a throw at a point.
FieldPoint PassInaccuracy(PLAYER& passer, int kind, FieldPoint point);
void CheckBatter(PLAYER& passer, uint8_t heading);

// The carrier's pass and handoff commands at the cursor; false for any
// other command.
bool BallCommand(OPLAYER& p);

// Receivers.
void PickGetOpenPoint(OPLAYER& p);
void LookForPass(OPLAYER& p);
void TrackPass(PLAYER& p);
void ReachForBall(PLAYER& p, bool dive);
void RefreshLandingReceiver(GameDriver& g);

// Catches.
enum CatchResult : int { kCatchNone = 0, kCatchFirst = 1, kCatchSecond = 2, kKnockDown = 3, kKnockDownHard = 4 };
void FlightCatchTick(GameDriver& g);
int ResolveCatch(GameDriver& g, PLAYER* first, PLAYER* second);
bool TryCatch(GameDriver& g, PLAYER* p);
bool CanReach(const GameDriver& g, const PLAYER& p);

// Every play: the lists and the throw of the last play forgotten (the
// glance index stays).
void ResetPassing(GameDriver& g);

void InstallPassing(GameDriver& g);

}  // namespace sim
