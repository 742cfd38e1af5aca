// The 22 players of a play. Built afresh for every play from the called
// plays and the personnel in the play's formation spots: OPLAYER for the
// team with the ball (the kicking team on kicks), DPLAYER for the other.
// Each owns a cursor into his chains of logic boxes, an animation state
// that paces what he does, a steering order for the movement step and a
// job that says what he does this tick.
//
// Positions are field units (x across, y along); headings are bytes, 0
// toward +y, counter-clockwise. The routines of the other parts of the
// simulation that these classes call (the movement, blocking, passing,
// coverage, kicks, audibles and penalty steps) reach them through the
// driver's player routines (GameDriver::routines): an empty routine does
// nothing.
#pragma once

#include <cstdint>

#include "play_ref.h"
#include "roster.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/field/display_object.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

class GameDriver;
struct FieldTeam;
struct MovementBases;

// Jobs.
enum Job : int32_t {
  kJobUndecided = 0,
  kJobReadOffence = 1,
  kJobBlock = 2,
  kJobCarrier = 3,
  kJobPursue = 4,
  kJobCutBlock = 5,
  kJobPassBlock = 6,
  kJobRunBlock = 7,
  kJobGetOpen = 8,
  kJobReadReceivers = 9,
  kJobThrow = 10,
  kJobRunDefence = 11,
  kJobBlitz = 12,
  kJobPassRush = 13,
  kJobPassRush2 = 14,
  kJobManCoverage = 15,
  kJobZoneCoverage = 16,
  kJobBumpCoverage = 17,
  kJobBallInAir = 18,
  kJobKeyOn = 19,
  kJobEaseOff = 20,
  kJobFieldKick = 21,
};

// State flags.
constexpr uint8_t kStateStumbling = 0x01;
constexpr uint8_t kStateLeads = 0x02;     // leads an engaged pair
constexpr uint8_t kStateHeld = 0x04;      // held in an engaged pair
constexpr uint8_t kStateFalling = 0x08;
constexpr uint8_t kStateGround = 0x10;
constexpr uint8_t kStateCollided = 0x20;  // this tick
constexpr uint8_t kStateSteered = 0x40;   // a steering order this tick
constexpr uint8_t kStateSet = 0x80;       // in the set position at the line

// Side flags.
constexpr uint8_t kSideDiving = 0x01;
constexpr uint8_t kSideSacked = 0x02;
constexpr uint8_t kSideAttacksMinusY = 0x08;
constexpr uint8_t kSideRunsPattern = 0x10;
constexpr uint8_t kSideTackleResolved = 0x40;

// Offence flags.
constexpr uint8_t kOffFirstLeg = 0x01;
constexpr uint8_t kOffReady = 0x02;
constexpr uint8_t kOffScramblePoint = 0x04;
constexpr uint8_t kOffHandoff = 0x08;      // the chain holds "Handoff/Pitch to"
constexpr uint8_t kOffHandoffFake = 0x10;
constexpr uint8_t kOffLookForPass = 0x20;
constexpr uint8_t kOffWorkPoint = 0x40;
constexpr uint8_t kOffSecondLeg = 0x80;
// Offence flags 2.
constexpr uint8_t kOff2Eligible = 0x01;
constexpr uint8_t kOff2DropDone = 0x02;
constexpr uint8_t kOff2TimedPassOrSpike = 0x04;
constexpr uint8_t kOff2Passer = 0x08;  // the snap taker gives the ball up by a pass or spike
constexpr uint8_t kOff2DownBall = 0x10;
constexpr uint8_t kOff2MotionOutside = 0x20;

// Defence flags.
constexpr uint8_t kDefDelayedStance = 0x02;
constexpr uint8_t kDefCoverage = 0x04;
constexpr uint8_t kDefKeysOn = 0x08;
constexpr uint8_t kDefZone = 0x10;
constexpr uint8_t kDefRunBlockTarget = 0x20;
constexpr uint8_t kDefFakeBlitz = 0x40;  // his blitz is a fake
constexpr uint8_t kDefLinesUpOnMan = 0x80;
// Return flags.
constexpr uint8_t kReturnToWedge = 0x01;
constexpr uint8_t kReturnAtWedge = 0x02;

// Command codes the players read.
enum LogicCommand : uint8_t {
  kLogicBlock = 3,
  kLogicPassToBox = 5,
  kLogicTimedPass = 6,
  kLogicPassCompanion = 7,
  kLogicPass = 8,
  kLogicRun = 12,
  kLogicPassDefence = 21,
  kLogicHandoff = 27,
  kLogicBlitz = 33,
  kLogicFakeBlitz = 34,
  kLogicDownBall = 44,
  kLogicSpike = 45,
};

// The steering order the movement step carries out.
struct SteeringOrder {
  class PLAYER* runAt = nullptr;
  int16_t speed = 0;
  uint8_t heading = 0;
  uint8_t avoidHeading = 0;
  GameTimer avoidTimer;
};

class PLAYER : public DISPLAY_OBJECT {
 public:
  ~PLAYER() override = default;
  PLAYER(const PLAYER&) = default;
  PLAYER& operator=(const PLAYER&) = default;

  // In slot order after the drawing operations.
  // Opens the chain before the snap and places him on his formation spot.
  virtual void LineUp();
  // At the snap: opens the chain after it (or the one a pre-snap foul or an
  // audible gives him).
  virtual void StartPlay();
  // Every tick, with the nearest free opponent: the block targets.
  virtual void PickBlockTarget(PLAYER* nearestFree);
  // Makes him the carrier; false when he cannot take the ball.
  virtual bool TakeBall();
  virtual void Think() = 0;
  virtual void ChooseAnimation() = 0;

  // His on-field record of the formation slot, with the situation's
  // adjustment of the ratings.
  void InitFromSlot(int slot);
  void DecideJob();
  // The team step's count-down of the reaction delay: at zero his chain is
  // run to its end and he decides his job again.
  void ReactionTick();
  void StartWait(uint16_t ticks);
  bool WaitDone();
  // hitter: the player who hit him, or null.
  void SetKnockDownTime(const PLAYER* hitter);
  void FallDown();
  bool GetUpCheck();
  // The held player of the pair he leads.
  PLAYER* Disengage();

  // Movement primitives the routines here need: the velocity stepped
  // toward 0 (true once stopped), and the change from a toward b within
  // his acceleration.
  bool Brake();
  int16_t StepToward(int16_t from, int16_t to) const;
  // The rest of the movement primitives (movement.cpp): true once facing
  // h; the velocity moved toward speed s on heading h (nothing for s of 0);
  // the turn and run of a steering order; whether a point is reached.
  bool TurnToward(uint8_t h);
  void Accelerate(uint8_t h, int s);
  void TurnAndRun(uint8_t h, int s);
  bool Arrived(FieldPoint point) const;
  // Steering orders the next movement step carries out.
  bool GoTo(FieldPoint point);
  void GoToward(PLAYER* other);
  void Head(uint8_t h);
  // The order turned into a turn and a velocity, steering round the
  // players near him after the snap.
  void Steer();
  // The first obstacle his velocity and turn would make him touch, other
  // than the player he runs at and a carrier of the other team.
  PLAYER* PredictCollision(PLAYER* const* obstacles, int n, const PLAYER* ignore);
  // The held player moved with his leader; the player that stops him.
  PLAYER* FollowPartner(const PLAYER& leader);
  bool Touching(const PLAYER& other) const;
  // The ball carrier while the mesh flag is on turns and accelerates by
  // the field's bases.
  bool CarrierInMesh() const;

  // Geometry of a player against the line, the ball and the goals.
  FieldPoint Position() const { return {x, y}; }
  // The point a route, pass or zone command names, kept inside the field.
  FieldPoint BoxPoint(const uint8_t* command) const;
  int YardsPastLine() const;
  bool OutsideTackleBox() const;
  bool OnFarSide() const;
  int AheadOf(const PLAYER& other) const;
  bool InEndZoneOf(int team) const;
  int DistanceToOwnGoal(int team) const;
  bool BackInMesh() const;
  void CombinedVelocity(const PLAYER& other, int16_t* vx, int16_t* vy) const;
  // Signed whole yards from fromY, and the text of it (which also sets the
  // play's gain).
  int YardsGained(int16_t fromY) const;
  const char* GainText(int16_t fromY, char buffer[48]) const;
  int ForwardSign() const { return (sideFlags & kSideAttacksMinusY) ? -1 : 1; }

  bool IsUpright() const { return IsAnimSetI(anim.sequence); }
  bool IsAnimSetA() const { return ::IsAnimSetA(anim.sequence); }
  bool IsAnimSetB() const { return ::IsAnimSetB(anim.sequence); }
  bool IsAnimSetC() const { return ::IsAnimSetC(anim.sequence); }
  bool IsAnimSetD() const { return ::IsAnimSetD(anim.sequence); }
  bool IsAnimSetE() const { return ::IsAnimSetE(anim.sequence); }
  bool IsAnimSetF() const { return ::IsAnimSetF(anim.sequence); }
  bool IsAnimSetG() const { return ::IsAnimSetG(anim.sequence); }
  bool IsAnimSetH() const { return ::IsAnimSetH(anim.sequence); }

  bool Skill() const { return (positionCode & kSkillBits) != 0; }
  bool Engaged() const { return (stateFlags & (kStateLeads | kStateHeld)) != 0; }
  bool Down() const { return (stateFlags & (kStateFalling | kStateGround)) != 0; }
  bool Moving() const { return velocityX != 0 || velocityY != 0; }
  // 0 toward +y, 128 for a team attacking toward -y.
  uint8_t ForwardHeading() const { return (sideFlags & kSideAttacksMinusY) ? 128 : 0; }
  GameDriver& game() const;

  // Rating-derived strengths; the codes are those of his formation slot.
  int BlockStrength(bool runDrive) const;
  int CatchHands() const;
  int Mass() const;
  void ApplyMovementRatings(const MovementBases& bases);
  void Slow(int percent, const MovementBases& bases);
  // "o" or "d" and his place in his team's line-up in two digits.
  const char* GetTag(char buffer[4]) const;

  int32_t job = kJobUndecided;
  uint8_t stateFlags = 0;
  uint8_t sideFlags = 0;
  int16_t sortKey = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t heading = 0;
  int16_t presentation[3] = {};
  AnimState anim;
  PLAYER* partner = nullptr;
  uint8_t partnerJersey = 0;
  uint8_t identity[2] = {255, 255};
  PLAYER* lastBlockOpponent = nullptr;
  uint8_t blockCount = 0;
  uint8_t stuckCount = 0;
  uint8_t readCount = 0;
  uint8_t readDelay = 0;
  int16_t reactionDelay = 0;
  int16_t decided = 0;
  int16_t id = 0;
  uint32_t positionCode = 0x1000;
  uint8_t formationSlot = 0;
  // The lengths to this player from where each mover stood when the
  // movement step last sorted the field around him (the mover's place in
  // the play's set-up picks the entry): a player standing is measured from
  // the same points tick after tick. A key holds both points; the zero
  // entry is true too (a length of 0 between two points at the origin).
  static constexpr int kDistanceMemo = 22;
  uint64_t distanceMemoKey[kDistanceMemo] = {};
  int32_t distanceMemoLength[kDistanceMemo] = {};
  uint8_t moverSlot = 0;  // this player's entry in the others' memos
  uint8_t jersey = 0;
  uint8_t energyLevel = 0;
  uint8_t startSpeed = 0;
  uint8_t ratings[kRatings] = {};
  int32_t hitWeight = 0;  // 0 none .. 4 a hard hit; 5 a hit running quarterback
  FieldTeam* fieldTeam = nullptr;
  int32_t team = 0;
  bool offence = false;  // a player of the team with the ball
  LogicCursor logic;
  int16_t topSpeed = 0;
  int16_t acceleration = 0;
  int16_t baseAcceleration = 0;
  int16_t velocityX = 0;
  int16_t velocityY = 0;
  uint8_t turnRate = 0;
  int8_t turn = 0;  // this tick
  SteeringOrder steer;
  PLAYER* nearestFree = nullptr;
  PLAYER* blockTarget = nullptr;
  int16_t runBlockDirection = 0;
  uint8_t blockersAssigned = 0;
  uint8_t waiting = 0;
  GameTimer waitTimer;
  GameTimer knockDownTimer;
  int32_t pursuitKind = 0;
  uint8_t holdHeading = 0;
  int16_t holdSpeed = 0;
  GameTimer holdTimer;
  // The pursuit kind he was built with, which the commentary reads as his
  // style; it never changes.
  int32_t style = 0;
  // The one-command chain of a player a pre-snap foul names: a record of
  // his own whose after-snap chain is "Block" straight ahead.
  uint8_t foulRecord[24] = {};
  // The referee's marks: checked for interference on this pass, and ran
  // downfield while a forward pass was still possible.
  bool contactChecked = false;
  bool ranDownfield = false;

 protected:
  // All fields zero but the position code, the identity and the timers;
  // the pursuit kind is drawn.
  PLAYER();
  // The offence's or the defence's team of the play.
  void JoinTeam(GameDriver& g, int teamIndex);
};

class OPLAYER : public PLAYER {
 public:
  explicit OPLAYER(GameDriver& g);
  void LineUp() override;
  void StartPlay() override;
  void PickBlockTarget(PLAYER* nearestFree) override;
  bool TakeBall() override;
  void Think() override;
  void ChooseAnimation() override;

  uint8_t offenceFlags = 0;
  uint8_t offenceFlags2 = 0;
  int16_t workX = 0;
  int16_t workY = 0;
  uint8_t motionHeading = 0;
  uint8_t passBlockKind = 0;
};

class DPLAYER : public PLAYER {
 public:
  explicit DPLAYER(GameDriver& g);
  void LineUp() override;
  void StartPlay() override;
  void Think() override;
  void ChooseAnimation() override;

  uint8_t defenceFlags = 0;
  uint8_t returnFlags = 0;
  GameTimer defenceTimer;
  int32_t savedJob = 0;
  int32_t coverageKind = 1;
  int16_t lineUpY = 0;
  PLAYER* manAssignment = nullptr;
  int16_t keyOnKind = 0;
  int16_t zoneX = 0;
  int16_t zoneY = 0;
  int16_t zoneWidth = 0;
  int16_t zoneHeight = 0;
  int16_t wedgeX = 0;
  int16_t wedgeY = 0;
  // A box lineman's way into his stance before the snap: 0 not begun, 1
  // waiting out his timer, 2 down in it.
  uint8_t stanceStep = 0;
};

// Locks the two in a pair the leader moves; false when either is engaged
// already, falling or on the ground.
bool Engage(PLAYER* leader, PLAYER* held);

}  // namespace sim
