// The man with the ball: how a computer carrier picks his lane every tick
// (a steering histogram of the defenders, his blockers and the sidelines,
// the run kinds and the clock), how he is slowed and when he is out of
// bounds or in the end zone, how a person steers, dives and jukes, the
// handoff and the pitch, the scorer's celebration, and each side's control
// following the ball. Module "Run".
#pragma once

#include <cstdint>

#include "carry_state.h"

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;
struct FieldTeam;

// Job 3.
void Run(PLAYER& p);
void RunSteer(PLAYER& p, uint8_t base, int kind);
// The steering offset toward a gap between two defenders near the
// sideline, 0 for none.
int SidelineGap(PLAYER& p, uint8_t base);
bool WantsClockStop(PLAYER& p);
bool ShouldGoOut(PLAYER& p);
// The sideline margin in yards of the field's surface, and the inner and
// outer lines it gives (|x|).
int SidelineMargin(const GameDriver& g);
int InnerLine(const GameDriver& g);
int OuterLine(const GameDriver& g);
// The steering histogram: 32 bins of 8 heading steps relative to the
// run's base heading; a profile adds its values around a bin.
struct SteeringHistogram {
  int16_t bins[32] = {};
  void Add(int offset, const int8_t* values, int n, bool halve);
  int16_t At(int offset) const { return bins[(uint8_t)offset >> 3]; }
  int ChooseBest(int centre, int width) const;
};

// After every player has thought: the carrier's checks, the loose ball's
// steps when nobody holds it.
void CarrierTick(GameDriver& g);

// A person's player.
bool UserControl(PLAYER& p);
void UserSteer(PLAYER& p);
void UserDive(PLAYER& p);
void StartEvasiveMove(PLAYER& p);
void Dive(PLAYER& p);
bool SkipNearMoveTo(PLAYER& p);
void Rise(PLAYER& p);
bool TouchbackKneel(PLAYER& p);
// The scorer every tick instead of his job; false for anybody else.
bool Celebrate(PLAYER& p);

// "Handoff/Pitch to" and its fake at the cursor (the carrier only).
void HandoffCommand(OPLAYER& p);
// While sequence 4 plays.
void Exchange(OPLAYER& p);

// The side's controlled player takes over the carrier.
void FollowBall(FieldTeam& side);

void InstallCarrier(GameDriver& g);

}  // namespace sim
