// The end of a play: the endings that declare a play over (a tackle, an
// incompletion, a score, a kick's result, a whistle), the test each tick of
// whether the ending's own wait is over, and the result applied to the game
// situation: the dead-ball spot, touchbacks, safeties, touchdowns, the
// kicks' scores and spots, first downs and turnovers, and the team
// statistics of downs and the offence's recent gains.
#pragma once

#include <cstdint>

namespace sim {

class GameDriver;
class PLAYER;

enum PlayEnding : int32_t {
  kEndTimeoutCalled = 1,
  kEndWhistleBeforeSnap = 2,
  kEndIncomplete = 3,
  kEndCarrierScored = 4,
  kEndPuntDowned = 5,
  kEndTackled = 6,
  kEndRanOutOfBounds = 7,
  kEndBallOutOfBounds = 8,
  kEndSettingsRequested = 9,
  kEndPracticeRepeat = 10,
  kEndQuarterExpired = 11,
  kEndTwoMinuteWarning = 12,
  kEndFairCatchOrKneel = 13,
  kEndBallDowned = 14,
  kEndKickGood = 15,
  kEndKickMissed = 16,
  kEndBallDead = 17,
  kEndFumbleRecoveredSpot = 18,
  kEndKickoffRecovered = 19,
};

// Score kinds of a play.
enum ScoreKind : int32_t {
  kScoreNone = 0,
  kScoreTouchdown = 1,
  kScoreSafety = 2,
  kScoreKick = 3,
  kScoreTwoPoint = 4,
};

// The endings; each does nothing once the play is over.
void EndIncompletePass(GameDriver& g, PLAYER* defender);
void EndCarrierInEndZone(GameDriver& g, PLAYER& player);
void EndPuntDowned(GameDriver& g);
void EndCarrierOutOfBounds(GameDriver& g, PLAYER& player);
void EndStalledPlay(GameDriver& g, PLAYER& player);
void EndBallOutOfBounds(GameDriver& g, int16_t x, int16_t y);
void EndFairCatch(GameDriver& g, PLAYER& player);
void EndDownBall(GameDriver& g, PLAYER& player);
void EndPlaceKick(GameDriver& g);
void EndBallDead(GameDriver& g);
void EndFumbleRecovery(GameDriver& g);
void EndKickoffRecovery(GameDriver& g);
void EndPracticePlay(GameDriver& g);
// What an ending the events raised does when it is set.
void OnEnding(GameDriver& g, int32_t ending);

// Every tick: the ending's wait is over.
bool IsPlayOver(GameDriver& g);

void ApplyPlayEnding(GameDriver& g);
void ApplyDeadBallSpot(GameDriver& g, int team, int16_t x, int16_t y);
void ScoreKick(GameDriver& g, PLAYER* kicker, bool good);
void KickOutOfBounds(GameDriver& g);
void Touchback(GameDriver& g);
void CountTeamDownStats(GameDriver& g);
void RecordDriveGain(GameDriver& g);

// The score kind of the play being ended.
int32_t PlayScoreKind(const GameDriver& g);
// The game saved after a play, before the next call (shown games).
void SaveBetweenPlays(GameDriver& g);

// The end of the play, inside the tick that found it over: the result,
// the penalty, the statistics, the play-by-play, the commentary, the ends
// of periods and of the game, the wind, the next play call and the next
// play's players. The game ends through the module's exit.
void EndOfPlay(GameDriver& g);
// The loop around the play call until both teams have called a play.
void BetweenPlays(GameDriver& g);
void DelayOfGameAtSelection(GameDriver& g, int team);
// Every tick of the snap before the ball is snapped.
bool CheckStopAtSnap(GameDriver& g);
// kind 1 the detail options, 0 the game settings.
void QueueSettingsMenu(GameDriver& g, int kind);
void RunSettingsRequest(GameDriver& g, int kind);
void SetupPracticeSituation(GameDriver& g);
// A choice box: true for the first button. team -1: addressed to nobody.
// While the commentary of the play speaks (at most 3000 steps of 10 ms):
// a key or a button pressed meanwhile is taken and cuts it off.
void WaitForCommentary(GameDriver& g);
bool ChoicePrompt(GameDriver& g, const char* title, int kind, int seconds, int team);
void InstantReplayPrompt(GameDriver& g, int seconds);
// The replay tape, in a two-player game with the other machine paused
// around it; false when it would not pause (nothing played).
bool PlayReplayHoldingPeer(GameDriver& g);
void ContinuePrompt(GameDriver& g, int seconds);

void InstallPlayEnd(GameDriver& g);
// A whole game: the end of every play runs on into the next play.
void InstallBetweenPlays(GameDriver& g);

}  // namespace sim
