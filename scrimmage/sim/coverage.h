// The defence after the snap: a defender's commands set his job; he reads
// the offence (the line for a run, the depth of his band for a zone), rushes,
// covers a man or a zone, keys on a player, reacts to a ball in the air and
// pursues the carrier at one of three angles. Before the snap the coverage
// men are matched with the eligible receivers and aligned over them. The
// offence pursues the same way after a change of possession and on kick
// coverage. Modules "Misc", "Dplayer", "M2m".
#pragma once

#include <cstdint>

#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;
class DPLAYER;

// Reaching or diving for the ball.
bool Lunging(const PLAYER& p);

// A "Pursuit is" style argument 1..3 as the pursuit kind 0..2.
int PursuitKindOf(int argument);

// From the current command on, the defensive commands that set his job;
// false at a command that is not one of them, true at "Read coverage".
bool ReadCommands(DPLAYER& p);
// The defence's chain commands the dispatch does not know: "Read" every
// tick, else the defensive commands.
bool DefensiveCommand(DPLAYER& p);

// Chases target at the angle of the pursuit kind; without a target, the
// ball. A target of his own side makes him decide his job again.
void Pursue(PLAYER& p, int kind, PLAYER* target);
void Contain(PLAYER& p, PLAYER* target);

// True once he has recognised the run and turned to pursuit.
bool ReadsRun(DPLAYER& p);
// When the pass watch ends: each defender's delay before he reacts.
void DefenceReactionStep(GameDriver& g);
// What the defence knows of the offence's call.
bool OffenceCalledPass(const GameDriver& g);
// 0 up to 450 units deep, 1 up to 900, else 2.
int DepthBand(int depth);

// Commands 35 and 47.
void ReadLine(DPLAYER& p);
void ReadCoverage(DPLAYER& p);

// The job routines.
void RunDefence(DPLAYER& p);   // 11
void Rush(DPLAYER& p);         // 12-14
void ManCoverage(DPLAYER& p);  // 15
void ZoneCoverage(DPLAYER& p); // 16
void BumpAndRun(DPLAYER& p);   // 17
void BallInAir(DPLAYER& p);    // 18
void KeyOnStep(DPLAYER& p);    // 19
void ManCover(DPLAYER& p, int coverageKind);
// The point ManCover runs to (far: his man is well behind the line and he
// is shallow, so he keeps his depth).
FieldPoint ManCoverPoint(const DPLAYER& p, int coverageKind, bool* far);

// The offence's eligible receivers (offence flags 2 bit 0).
void MarkEligibles(GameDriver& g);
// At the snap: side flag kSideRunsPattern on each eligible receiver whose
// chain after the snap runs a pattern, cleared on everyone else.
void MarkPatternRunners(GameDriver& g);
// Mode 0 at the line-up, 1 after a defensive audible.
void AssignManToMan(GameDriver& g, int mode);
void AlignDefenders(GameDriver& g);

void InstallCoverage(GameDriver& g);

}  // namespace sim
