// The ball-state machine of a play. The player and ball code never change
// the state themselves: they raise events (snap, handoff, pitch, pass,
// catch, fumble, kicks, blocked kicks, possession) and these functions
// check the state, move it on and record what happened: the summary's
// play-by-play, the play's statistics, the play result the commentary
// reads, the banners, the crowd and the clock. A state an event requires
// and does not find ends the game through the fatal report ("Event").
#pragma once

#include <cstdint>

#include "play_state.h"

namespace sim {

class GameDriver;
class PLAYER;

// For every play, from the play set-up.
void ResetPlayEvents(GameDriver& g);

// "Loose": nobody holds the ball.
bool IsSnapOrPitchLoose(const GameDriver& g);
bool IsPassLoose(const GameDriver& g);
bool IsKickLoose(const GameDriver& g);
bool IsPlaceKickLoose(const GameDriver& g);
bool IsFumbleLoose(const GameDriver& g);
PLAYER* PassInAirThrower(const GameDriver& g);

void EvSnap(GameDriver& g, PLAYER& receiver);
void EvHandoff(GameDriver& g, PLAYER& from, PLAYER& to);
void EvPitch(GameDriver& g, PLAYER& pitcher);
void EvPass(GameDriver& g, PLAYER& passer, bool atSpot);
void EvKickoff(GameDriver& g, PLAYER& kicker);
void EvFreeKick(GameDriver& g, PLAYER& kicker);
void EvPunt(GameDriver& g, PLAYER& punter);
void EvFieldGoalKick(GameDriver& g, PLAYER& kicker);
void EvPuntBlocked(GameDriver& g, PLAYER& blocker);
void EvKickBlocked(GameDriver& g, PLAYER& blocker);
void EvFumble(GameDriver& g, PLAYER& fumbler);
void EvLooseSnapOrPitch(GameDriver& g);
void EvCatch(GameDriver& g, PLAYER& player);
void EvPassArrives(GameDriver& g, PLAYER& player);
void EvPossession(GameDriver& g, PLAYER& player);
// Credits the action that just ended ("pass", "fumble", "pitch",
// "handoff", "mark").
void EvCarryEnds(GameDriver& g, PLAYER* player, const char* name);

// Once a play, by the returner while a punt or kickoff is in the air.
void CheckFairCatchSignal(GameDriver& g, PLAYER& returner);

// The play result's five values of a player (all 0 for none).
void SetResultPlayer(PlayResultPlayer& slot, const PLAYER* p);

// Ends the play with an ending and a delay in game ticks.
void EndPlayWith(GameDriver& g, int32_t ending, uint16_t delayTicks);

// Play endings the events use.
constexpr int32_t kEndingDownedPunt = 5;
constexpr int32_t kEndingTryTurnover = 17;
constexpr int32_t kEndingOwnRecoveryLate = 18;
constexpr int32_t kEndingOnsideRecovered = 19;

}  // namespace sim
