// The schedule screens (the week screen 604 with its table 605, the older
// week view 13 and one team's season 9) over one shared record, the road a
// picked league game takes out of the module, and the way back in.
#pragma once

#include <cstdint>
#include <string>

#include "league/week_names.h"
#include "requesters/0604-week-screen.h"
#include "requesters/0605-week-table.h"

class CRequester;
class League;
class Schedule;
class Team;
class QuickStart;

constexpr int kWeekScreen = req_week_screen::kRequester, kWeekTable = req_week_table::kRequester,
              kOldWeekScreen = 13, kTeamScheduleScreen = 9, kExtrasPopup = 110, kProBowlFailed = 147,
              kScheduleTeamPopup = 655, kRostersPopup = 670, kWaitNotice = 94, kResultsScreen = 622,
              kStatsResetNotice = 623, kMatchupPopup = 624, kWeekEndPopup = 625, kNothingNotice = 626;

// The one record of the schedule screens and the launch.
struct ScheduleState {
  void* pastHeader;
  void* currentHeader;
  void* futureHeader;
  Schedule* schedule;
  uint8_t queue[15];
  uint8_t* queueCursor;
  int16_t canPlay;
  int16_t currentWeek;
  int16_t shownWeek;
  int16_t lastWeek;
  int16_t resultsWeek;
  int8_t selectedWeek;
  uint8_t selectedGame;
  uint8_t playedThisWeek;
  uint8_t fastSim;
  Team* homeTeam;
  Team* roadTeam;
  Team* sideTeam;
  Team* scheduleTeam;
  Team* launchedHome;
  Team* launchedRoad;
  int32_t side;
  int32_t entryMode;
  int32_t twoPlayerMode;
  int16_t inputDevice;
  int16_t humanSides;
  int16_t sidesLeft;
  int32_t playFlag;
};

// The record, made zeroed when there is none (a record that cannot be had
// stops the module: "Sched" 31); null only before it was made, for Peek.
ScheduleState* GetScheduleState();
ScheduleState* PeekScheduleState();
void InitScheduleState(int mode);
// The exit-code-8 rule of a first initialisation: the return from the
// statistics screen's replay shows the week of the game watched.
void InitScheduleStateAfterReplay(int mode);
int GetSelectedWeek();
int GetSelectedGame();

// The play-off code of a play-off format (1-4); 0 for another.
int PlayoffRoundBits(int format);

// "%d/%d/%d" of the league's week (or the stage's week when there is no
// current week); empty without league, calendar or schedule.
std::string ScheduleDate(League* league);
// The week index the date is for.
int ScheduleDateWeek(League* league);

// The line of game `game` of `week` into a 47-byte buffer, its info byte
// at index 46 (the game number, bit 7 while unplayed or paused).
constexpr int kGameLineBytes = 47, kInfoByte = 46;
void WeekGameLine(Schedule& schedule, int week, int game, char* line);
// The status column of row side (0 home, 1 road) of the week table: the
// score, the record or "paused", into the 11-byte buffer with its info
// byte at index 10.
constexpr int kStatusBytes = 11;
const char* WeekStatusText(int row, int side);

// The week table's tick columns (rows 0-14).
constexpr int kTableRows = 15;
extern const int16_t kPlayBoxes[kTableRows];
extern const int16_t kSimBoxes[kTableRows];
extern const int16_t kFastBoxes[kTableRows];
// Gadgets of the week screen and its table, as their sources name them
// (one handler serves both, whose numbers do not meet).
namespace week_screen = req_week_screen;
namespace week_table = req_week_table;
constexpr int kWeekPrint = week_table::kPrint, kWeekPlay = week_table::kPlay, kWeekSim = week_table::kSim,
              kWeekFast = week_table::kFast, kTickPlay = week_table::kTickPlay, kTickSim = week_table::kTickSim,
              kTickFast = week_table::kTickFast, kWeekClose = week_screen::kMainMenu,
              kWeekTitle = week_table::kWeekTitle, kWeekToMenu = week_screen::kToLeague,
              kWeekTeams = week_screen::kTeams, kWeekToOffice = week_screen::kToOffice,
              kRestFast = week_screen::kRestFast, kRestUnattended = week_screen::kRestUnattended,
              kWeekList = week_table::kWeekList, kWeekDate = week_table::kWeekDate,
              kWeekLeagueName = week_screen::kLeagueName, kHomeNames = week_table::kHomeNames,
              kRoadNames = week_table::kRoadNames, kHomeStatus = week_table::kHomeStatus,
              kRoadStatus = week_table::kRoadStatus, kPausedLegend = week_table::kPausedLegend,
              kPausedLegend2 = week_table::kPausedLegend2, kFirstRowFrame = week_table::kFirstRowFrame;

void WeekScreenHandler(int16_t gadget);
void OldWeekScreenHandler(int16_t gadget);
void TeamScheduleHandler(int16_t gadget);
// The table popup of the week screen, null when it is not up.
CRequester* WeekTable();
// The gadget the handler gets in its place while seasons run unattended.
int16_t UnattendedPress(CRequester* screen, int16_t gadget, int sim, int close);
// Whether the box exists, is shown and ticked.
bool BoxTicked(CRequester* r, int number);


// ---- launch ------------------------------------------------------------------------

// Season runs: 14 the rest of the season unattended, 15 fast.
extern uint8_t RestOfSeasonUnattended, RestOfSeasonFast;
// The quick-start copy of a week launch or a queue.
extern QuickStart* WeekQuickStart;
void FreeWeekQuickStart();

void SelectGameForLaunch(int week, int game);
void SetGameWeather();
void PlayWeekGame(int play);
// A human side of the week launch: joystick 1, else 2, else the keyboard
// (16); then the road side, and the controller set-up, the pre-game screen
// or the launch.
void AssignHumanController(Team* team, int side);
void ContinueWeekLaunch();
void QueueTickedGames(int column);
int LaunchNextQueuedGame();
void WriteQueuedGame();
// The launch's last step: the game written, the module left.
void FinishLaunch();
// The launch sequence: its step (0-16 run a step, 17 and on finish) and
// where a launch from the week view or a team's season goes on as "play"
// (1) or "simulate" (0) without the match-up dialog.
extern int16_t LaunchStep;
void GoToLaunchStep(int16_t step);
void ContinueLaunch(int play);
void CancelLaunch();
// The two-machine launch's writing of the game: the set-up exchanged with
// the other machine, or a local game when the exchange fails.
void FinishLinkedLaunch();
// The link the launch sequence asks for: kind 1 or 2 and the number to
// call, 16 characters and the terminator.
struct LinkSettingsRecord {
  int32_t kind;
  char number[17];
};
extern LinkSettingsRecord LinkSettings;

// The unfinished game of the working folder (requester 99), and its
// "continue as it was" road.
void ResumeGameScreen();
void ContinueRestoredGame();
// Requester 94 while long work runs.
void ShowWaitScreen();

// ---- the return ----------------------------------------------------------------------

// The week-end progress: a team's city in popup 625.
void WeekEndProgress(const char* city);
// The colour ramp of the match-up's generic logo: entry k of count.
void ResultsRampEntry(const uint8_t colour[3], int k, int count, uint8_t out[3]);
