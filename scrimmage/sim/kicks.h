// The kicking game on the field: how far and where a kickoff, onside or
// squib kick, punt, free kick, field goal or try goes for the computer's
// kicker and for a person's (the kick meter's record), with the kicker's
// ratings, the field, the temperature and the wind; the kick's launch; the
// kick returner, the wedge his team-mates form in front of him, his fair
// catch and touchback decisions and the fielding of the kick. Modules
// "Oplayer" and "Kickret".
#pragma once

#include <cstdint>

#include "kick.h"

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;
class DPLAYER;

// The wind's strength (speed + 3) / 7 and its byte heading by direction
// index 0-7.
int WindStrength(const GameDriver& g);
uint8_t WindHeading(int directionIndex);

// The distance a kick of flight kind `kind` travels with this record.
int KickDistance(GameDriver& g, int kind, const KickRecord& record, const PLAYER& kicker);
// The wind's push along the field on a kick of distance d (in the kicking
// team's direction of attack), and the heading change it makes across.
int WindAlong(const GameDriver& g, int d, const PLAYER& kicker);
int WindLateral(const GameDriver& g, int d, const PLAYER& kicker);
// Turns the record's heading for the kicker's discipline, the rain and
// (a person's kick) the wind, or, for the computer's field goal, toward
// the middle or a post by the chance of making it.
void KickAim(GameDriver& g, int d, KickRecord& record, const PLAYER& kicker);
// The computer's chance in 100 of a field goal from the spot (in the
// kicking team's frame) with this kicker's discipline.
int FieldGoalChance(const GameDriver& g, int16_t spotTowardGoal, int discipline);
// The kicking side kicks without the meter.
bool IsComputerKick(const GameDriver& g, const PLAYER& kicker);

// The kicks at their frames.
void ComputerFieldGoal(OPLAYER& kicker);
void UserFieldGoal(OPLAYER& kicker);
void ComputerKickoff(OPLAYER& kicker);
void UserKickoff(OPLAYER& kicker);
void ComputerPunt(OPLAYER& punter);
void UserPunt(OPLAYER& punter);

// The returner under the kick and the wedge of his team-mates.
void SetUpReturn(GameDriver& g);
// 0 deep (more than 2250 from midfield toward his own goal), 1 between,
// 2 in the kicking team's half.
int ReturnBand(const PLAYER& p);
// The kick's nearest free opponent becomes the batter when he stands in
// the kick's way within 540 units.
void CheckKickBatter(PLAYER& kicker, uint8_t heading);

bool ReturnerDecision(DPLAYER& p);
void CatchKick(DPLAYER& p);
bool RunToWedge(DPLAYER& p);

// Every tick while a place kick flies: judged at the end line.
void GoalPostTest(GameDriver& g);

void InstallKicks(GameDriver& g);

}  // namespace sim
