// The statistics module between the halves and after a game: the game read
// from game.in and game.out, the one-game statistics database "game", the
// half-time and final screens and the second-half plans written to
// game.in2.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

class League;
class Team;
class CRequester;

namespace interlude {

constexpr int kExitFrontEnd = 1, kExitActionGame = 3, kExitStatisticsUpdate = 7;
// msg.dat: a hand-off file or block that must be there.
constexpr int kMissingFileCode = 4;
constexpr int kNoDisplayCode = 21;
constexpr const char* kReadSource = "Readgame";
constexpr DWORD kAutoAdvanceMs = 20000;
// Keys of the one-game database.
constexpr int8_t kHomeKey = 99, kRoadKey = 1;
constexpr int kPeriodSlots = 9;
constexpr uint8_t kExhibitionWeek = 255;
// Set-up byte 13: the game mode in which nobody watches the screens.
constexpr uint8_t kUnattendedMode = 3;
constexpr int kComputerDevice = 4, kLockedDevice = 32;

// Second-half entries of a side, in this order.
enum PlanEntry { kOffProfile, kOffPlan, kDefProfile, kDefPlan, kPlanEntries };
constexpr int kPlanChars = 261;

struct SideRecord {
  League* league;
  Team* team;
  char folder[kPlanEntries][kPlanChars];
  char file[kPlanEntries][kPlanChars];
  int inputDevice;
  int16_t playCalling;
  int16_t arcade;
  int16_t jersey;
  int8_t passValid;
  uint8_t teamId;
};

struct GameRecord {
  SideRecord side[2];  // home, road
  uint8_t setup[14];
  Team* home;
  Team* road;
  Team* winner;
  Team* loser;
  int16_t winScore, loseScore;
  // Period n (1-9) of a side at index n - 1.
  uint8_t periods[2][kPeriodSlots];
  uint8_t homeScore, roadScore;
  bool leagueGame;
  bool over;
  uint8_t firstByte;  // of "GDO:": 0 half time or end, 1 a statistics view
  uint8_t week;
  uint8_t periodCount;
  DWORD deadline;  // of the auto-advance, 0 when off
};

extern GameRecord Game;

// ---- game read-in (readgame.cpp) ----
void ReadGameIn(GameRecord& game);
// The next module: 3 or 7.
int ReadGameOut(GameRecord& game);
void RemoveFinishedGame();
int SumPeriodScores(const uint8_t* five);
// Deletes the leagues of the sides (one for a league game) and forgets
// them with their teams.
void FreeGameLeagues(GameRecord& game);
void ArmAutoAdvance(GameRecord& game);
DWORD ExtendAutoAdvance(GameRecord& game);
// True when the auto-advance deadline is set and past.
bool AutoAdvanceDue(const GameRecord& game);
// Ends the module with code 4 after saying which file is wrong and why.
[[noreturn]] void HandoffFileBroken(const char* file, const std::string& why, int line);

// ---- screens (screens.cpp) ----
constexpr int kHalftimeScreen = 631, kHalftimePanel = 632, kFinalScreen = 635, kFinalPanel = 636;
constexpr int kHomePlansPopup = 345, kRoadPlansPopup = 346, kPlanChooser = 633;
enum : int16_t {
  kHalfTitle = 1,
  kLeave = 4,
  kPageAction = 7,
  kStatsViewTitle = 76,
  kTabTeam = 78,
  kTabOffence = 76,
  kTabDefence = 77,
  kTabPlans = 79,
  kTextReport = 80,
  kHomePlanHeading = 344,
  kRoadPlanHeading = 343,
};
// Gadgets of a side's panel on 631 and 635.
struct ScorePanelGadgets {
  int16_t nickname, logo, city;
  int16_t boxes[5];
  int16_t total;
};
extern const ScorePanelGadgets kScorePanel[2];

// Reads the game and opens the screen for it; the next module.
int OpenGameStats();
void HalftimeStatsHandler(int16_t gadget);
void FinalStatsHandler(int16_t gadget);
void HalftimePanelHandler(int16_t gadget);
void DrawTeamScorePanel(int side, const ScorePanelGadgets& table, CRequester* requester);
// The texts of the five period boxes of a side as DrawTeamScorePanel fills
// them (empty for a box left blank).
void PeriodBoxTexts(const GameRecord& game, int side, char out[5][8]);
// The handler of the screen on show, for the idle step's deadline.
void PressLeaveOnShownScreen();
int CurrentTab();
// Frees what the screens hold (the shut-down).
void CloseGameStats();

// ---- second half (second_half.cpp) ----
// The side's plan panel cannot be changed.
bool SidePlansLocked(const GameRecord& game, int side);
void ShowPlanPanels(bool show);
void ChangeSecondHalfEntry(int16_t gadget);
// Writes game.in2 at half time; false when it could not be written.
bool WriteSecondHalfSetup(const GameRecord& game);
// A two-player game at half time: this machine's side's entries go to the
// link and the other side's come from it; false when the exchange failed,
// the other side then keeping its names of game.in.
bool ExchangeSecondHalf(GameRecord& game);
// Leaving the screen: the exchange of a two-player game at half time,
// game.in2, the exhibition's leagues. A failed exchange ends the game as a
// lost connection: the two machines could no longer play the second half
// from the same plans, so both go back to the front end (this one now, the
// other when it finds the link gone).
void SecondHalfStep();

// ---- entry (entry.cpp) ----
int InterludeMain();
void NoteLeaving();
extern int ExitCode;

}  // namespace interlude
