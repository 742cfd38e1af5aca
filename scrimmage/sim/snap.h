// Between the line-up and the snap: the snap taker's cadence (the ready
// call, the set call and the huts), the offence's pre-snap buttons, the
// snap and its exchange; and every tick the side's control step: the zone
// defenders' pick-up of receivers, a person's fair-catch signal, the
// controlled player following the ball or switched by the buttons.
// Modules "Snap" and "Team".
#pragma once

#include <cstdint>

#include "roster.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

class GameDriver;
class PLAYER;
class OPLAYER;
struct FieldTeam;

// The cadence of one play, from the line-up to the snap.
struct CadenceState {
  int32_t step = 0;          // 0-8
  bool snapMade = false;     // the snapper has released the ball
  bool underCentre = false;  // the snap taker stood within 360 of the line
  int16_t hutsLeft = 0;
  int16_t wave = -1;  // being spoken
  GameTimer stepTimer;
  int16_t snapSecond = 0;  // the play clock's reading a computer offence snaps at; -1 holds
};

// The defence's selection list for a person's switching, rebuilt at every
// line-up, and the zone pick-up's countdown.
struct TeamControlState {
  PLAYER* selection[kOnField] = {};
  int selectionCount = 0;
  int selectionIndex = 0;
  int16_t zoneCountdown = 3;
};

// Cadence steps.
constexpr int kCadenceSteps = 9;

// The cadence's and the audibles' waves: over when the wave has played (or
// at once in a two-player game, which never waits), and a wait inside one
// tick that lets the host's messages be handled until it has.
bool WaveOver(GameDriver& g, int16_t wave);
void WaitForWave(GameDriver& g, int16_t wave);

// The clock call of the offence's play: 1 "Run Clock", 2 "Kill Clock", 0.
int ClockCall(const GameDriver& g);

void SetupSnap(GameDriver& g);
void RunCadence(OPLAYER& snapTaker);
bool CheckPreSnapInput(GameDriver& g);
void SnapBall(GameDriver& g, PLAYER* motionMan);
void AfterSnapExchange(OPLAYER& snapper);
bool IsSnapReady(const GameDriver& g);

// A side's eleven players by slot (null where none) and the count of
// those on the field; the copy takes only the players there are.
int GetTeamPlayers(GameDriver& g, int team, PLAYER* out[kOnField]);
int CopyTeamPlayers(GameDriver& g, int team, PLAYER** out, int capacity);

// The side's control step before its players think.
void SideControl(FieldTeam& side);
void SideUserInput(FieldTeam& side);
// The defence's players by their distance from the ball, the line and the
// tackle box; the offence has no list (a broken invariant).
void RankDefendersForSelection(GameDriver& g, int team);
PLAYER* NearestToBallEligible(GameDriver& g);
void CycleControlledPlayer(FieldTeam& side);
// The zone defenders' re-check of the receivers in their zones, every
// third tick of a running play.
void ZoneDefenderPickUp(GameDriver& g, int team);

// 0-9 by the category bits of a play type.
int FormationClass(uint16_t typeWord);

void InstallSnap(GameDriver& g);

}  // namespace sim
