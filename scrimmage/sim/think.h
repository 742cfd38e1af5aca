// A player's tick: his animation stepped on, what the frames of the
// sequence he plays make happen (snaps, kicks, throws, handoffs), getting
// up, and then his job dispatch: the next command of his chain or the
// routine of his job. What belongs to the other steps of a play (blocking,
// running, passing, coverage, kicks, the snap, the referee) is reached
// through the driver's player routines (routines.h): jobs[] by job number,
// offenceCommands[] by command code, and one named routine for each
// sequence, kick and decision; an empty one does nothing.
#pragma once

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;
class DPLAYER;

// PLAYER::Think of each side.
void OffenceThink(OPLAYER& p);
void DefenceThink(DPLAYER& p);
// The job dispatch of a mobile player after the snap.
void OffenceAct(OPLAYER& p);
void DefenceAct(DPLAYER& p);
// A computer-steered offensive player's chain or job.
void RunLogic(OPLAYER& p);

// The carrier's run kind 0..4 (a "Run" argument k gives k - 1); 5 is taken
// as 1, anything above a broken invariant.
void SetRunKind(GameDriver& g, int kind);

}  // namespace sim
