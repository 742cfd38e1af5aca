// The play call before every play as far as it runs without the screen:
// both teams' computer calls, the play clock and the clock events that end
// a call (the two-minute warning, the end of a period, the end of the
// game), the computer teams' readiness, the huddle time that runs off, and
// the unattended game's call for both teams. The play-calling screen of
// attended games is the frame's.
#pragma once

#include <cstdint>

class AFILE;

namespace sim {

class GameDriver;

// Results of a play call.
enum SelectResult : int32_t {
  kSelectChosen = 0,
  kSelectFieldGoal = 1,  // the offence called a field goal or extra point
  kSelectTimeout = 2,
  kSelectDelayOfGame = 3,
  kSelectSettings = 4,
  kSelectTwoMinuteWarning = 5,
  kSelectEndOfQuarter = 6,
  kSelectEndOfGame = 7,
  kSelectQuit = 8,
  kSelectDetailOptions = 9,
  kSelectStatistics = 10,
  kSelectReplay = 11,
  kSelectChat = 12,
};

constexpr int16_t kReadyAtOnce = 9999;

// The call-wide state a call without the screen uses.
struct PlaySelectState {
  int32_t teamConcerned = 0;
  int32_t activeTeam = 0;
  uint8_t clockMark[2] = {};  // 0 none, 1 "Run Clock", 2 "Kill Clock"
  int16_t situationIndex[2] = {};
  int16_t readyTime[2] = {};
  int16_t notedPlayClock = 0;
  // What the play-calling screen of an attended game left (SelectResult).
  int32_t screenResult = 0;
};

int32_t SelectPlays(GameDriver& g, int32_t listType);
int32_t AutoSelect(GameDriver& g, int32_t listType);
bool AskTimeout(GameDriver& g);
int16_t UpdateClocks(GameDriver& g, bool noDraw);
int16_t CheckClockEvents(GameDriver& g);
bool TwoMinuteWarningDue(GameDriver& g);
bool PeriodMayEnd(const GameDriver& g);
bool GameEndsWithPeriod(const GameDriver& g);
bool ClocksMayRun(const GameDriver& g);
int16_t ComputerReadyTime(GameDriver& g, int team);
bool ComputerTeamReady(GameDriver& g, int team);
void RunOffClock(GameDriver& g, int seconds);
// Once per snapped play, behind the status-update-pending flag.
void UpdatePlayerStatusOnce(GameDriver& g);
// The five saved flags, one byte each; false when the file took fewer.
bool SavePlaySelFlags(GameDriver& g, AFILE& file);
bool LoadPlaySelFlags(GameDriver& g, AFILE& file);

}  // namespace sim
