// Blocking: whom each blocker goes after and what happens when a blocker
// and a defender meet. A contact is resolved into an outcome letter drawn
// from a string by the two players' strengths (or, away from the line and
// on kicks, from the open-field table); the letter locks the pair and
// drives it, knocks one of them down or turns him, or lets the defender
// slip free. Module "Block".
#pragma once

#include <cstdint>

#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;

// 0 linemen, 2 everybody else, 3 receiver 128 and defensive back 1024, 4
// quarterback, kicker and punter.
int PositionClass(const PLAYER& p);
int BlockPower(const PLAYER& p);

// The carrier, else the ball, else where the ball in flight comes down.
FieldPoint PointOfInterest(const GameDriver& g);

// A current "Block" command sets the job from its argument and the cursor
// moves on; false when the current command is not "Block".
bool BlockCommand(PLAYER& p);
// The job of a "Block" argument 1-7 (the cursor left where it is).
void SetBlockJob(PLAYER& p, int16_t argument);
// The direction in the team's frame stored in field x.
void SetRunBlock(PLAYER& p, int teamDirection);

// Every tick from the movement step: jobs 2 and 6 choose their target.
void PickBlockTarget(PLAYER& p);
void ChooseBlockTarget(PLAYER& p);
void ChoosePassBlockTarget(PLAYER& p);

// The job routines.
void Block(PLAYER& p);      // job 2
void PassBlock(PLAYER& p);  // job 6
void RunBlock(PLAYER& p);   // job 7
void EaseOff(PLAYER& p);    // job 20
bool LeadBlock(PLAYER& p);

// At the snap of a scrimmage play: the runner's box point at the line
// (false on a pass play), and the line's run-block assignments around it.
bool FindPointOfAttack(GameDriver& g, FieldPoint* point);
void AssignRunBlocks(GameDriver& g, FieldPoint point);
// Before the players start: the point of attack kept for the assignments
// made once they have.
void PrepareRunBlocks(GameDriver& g);

// A contact between a player of the side with the ball and one of the
// other side.
void BlockContact(PLAYER& off, PLAYER& def);
char BlockOutcome(PLAYER& off, PLAYER& def);
char OpenFieldOutcome(PLAYER& off, PLAYER& def);
void ApplyOutcome(PLAYER& off, PLAYER& def, char letter);
void SetDrive(PLAYER& leader, PLAYER& a, PLAYER& b);
// The leader of a locked pair while its block sequence plays.
void DriveBlock(PLAYER& leader);
bool BreakAway(PLAYER& p, const PLAYER& other);
void Shed(PLAYER& def, PLAYER& receiver);
void Bump(PLAYER& bumper, PLAYER& other);
void MomentumShare(PLAYER& a, PLAYER& b);

// The outcome string of a block kind (0 pass block, 1 run block, 2 block, 3
// cut block) against a defence kind (0-4).
const char* BlockString(int blockKind, int defenceKind);
// The letter of a string for the strength difference d: the string's
// length must be 4 to 8 and its letters "a" to "l".
char OutcomeLetter(const char* s, int d);
// The open-field table's column set of two position classes, and the
// letter of a set for the value g.
int OpenFieldSet(int offClass, int defClass);
char OpenFieldLetter(int set, int g);

// The routines of this step into the driver.
void InstallBlocking(GameDriver& g);

}  // namespace sim
