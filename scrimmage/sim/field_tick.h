// What a simulation tick does once a play has its players (the driver's
// moveEverything): each side's control step and its players' thinking,
// the defence first, the carrier's step, each side's movement, the ball,
// the per-tick penalty checks and the crowd.
#pragma once

namespace sim {

class GameDriver;
struct FieldTeam;

// A side's per-tick update: its control step, then for each of its eleven
// in slot order the reaction delay counted down and PLAYER::Think.
void TeamTick(FieldTeam& side);
// Move for each of the side's eleven in slot order.
void TeamMove(FieldTeam& side);
// Every player's count of blockers who chose him, back to 0: blockers
// choose their men afresh every tick.
void ClearBlockerCounts(GameDriver& g);
// Nothing while no play is set up.
void MoveEverything(GameDriver& g);

}  // namespace sim
