// What shows while the computer plays the computer: requester 600 with the
// teams' helmets and names, the stadium, the score and the quarter points,
// the clock, the time-outs left, a line on the situation and two kinds of
// small animation (the ball beside the team that has it, the light of the
// quarter being played). It stands in for the field and the play-calling
// screen; nothing of it steers the game.
//
// The requester files must be open (OpenRequesterFiles) before it opens.
#pragma once

#include <string>

#include "scrimmage/game/frame/team_panels.h"

namespace sim {
class GameDriver;
}

constexpr int kSimulationDisplay = 600;

// Gadgets of requester 600.
namespace simdisplay {
constexpr int16_t kSituation = 7;
constexpr int16_t kPossessionTeam1 = 14, kPossessionTeam0 = 15;
constexpr int16_t kOvertimeLight = 16;  // 17-20: the fourth quarter's to the first's
constexpr int16_t kTeam1Row = 33, kTeam0Row = 34;
constexpr int16_t kTablePanel = 35, kQuarter = 36, kClock = 37, kStadium = 38;
constexpr int16_t kTeam1Total = 39, kTeam1Name = 40, kTeam0Total = 41, kTeam0Name = 42;
constexpr int16_t kTeam1Helmet = 43, kTeam0Helmet = 44, kBoard = 45, kTitle = 46;
constexpr int16_t kGadgets = 46;
constexpr int kEffectTimers = 7;  // two possession animations, five quarter lights
}  // namespace simdisplay

// At the start of an unattended game: the display drawn and its effect
// timers made, the first quarter's light started. colours: the sides'
// uniform colours by team (team 0, team 1) for a generic helmet; null
// paints it grey. cells: the helmet cells by team; null takes each team's
// set-up (its cell 0 meaning none: the generic helmet).
void OpenSimulationDisplay(const sim::GameDriver& game, const SideColours* colours = nullptr,
                           const int* cells = nullptr);
// The display brought up to date: scores, clock, quarter, time-outs, the
// quarter points and lights (DrawScoreboard of the unattended game).
void DrawSimulationScoreboard(const sim::GameDriver& game);
// The team's three time-out lights, lit for the n it has left; above 3
// nothing changes.
void ShowTimeoutLights(int timeouts, int team);
// The situation line's text for the next play, and the line shown.
std::string SituationLine(const sim::GameDriver& game);
void ShowSituationLine(const sim::GameDriver& game);
// The ball's animation beside the team that has it.
void ShowPossession(const sim::GameDriver& game);
// Everything a play call shows: the scoreboard, the situation line and
// the possession animation.
void UpdateSimulationDisplay(const sim::GameDriver& game);
// At the game's end: the display brought up to date with "End of Game".
void ShowSimulationEndOfGame(const sim::GameDriver& game);
// The effect timers deleted, with their animations.
void CloseSimulationDisplay();

// For the tests: whether the display is open and its timers running.
bool SimulationDisplayOpen();
int RunningEffectTimers();
