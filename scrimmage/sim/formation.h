// The formation before the snap: each player on his spot (the snap taker
// close behind the snapper, the spots narrowed by a tenth toward the ball),
// then the side's formation fixed up to fit the field: squeezed across
// when too wide, compressed toward the line when too deep for the room in
// front of the end line, and players on one spot stepped apart.
#pragma once

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;
class DPLAYER;

void PlaceAtFormationSpot(PLAYER& p);
void FixFormation(GameDriver& g, int team);

// For the cadence: the second offensive player (in slot order) whose chain
// still has a current command, and whether the motion lets the ball be
// snapped.
PLAYER* SecondScriptedPlayer(GameDriver& g);
bool MotionAllowsSnap(GameDriver& g);

// Every tick before the snap (from PLAYER::Think): lining up, setting,
// going in motion, creeping and the stances.
void OffencePreSnap(OPLAYER& p);
void DefencePreSnap(DPLAYER& p);

// "Move to" and "Block, move to" after the snap: the route point by point;
// the current command must be the one named.
void OffenceMoveTo(OPLAYER& p);
void OffenceBlockMoveTo(OPLAYER& p);

}  // namespace sim
