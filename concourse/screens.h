// The front end's screens: each opens its requesters, installs its handlers
// and returns; the screen then runs in the module's message loop. The main
// menu and the title screen are here; the league, season and draft screens
// and the team and player screens are declared here for the screens that
// open them and are built in their own files.
#pragma once

#include <cstdint>

class PlayerPool;
class Schedule;
class Team;

// ---- title screen and main menu ----------------------------------------------------------

constexpr int kTitleScreen = 428, kMainMenu = 504, kPlayMenu = 621, kHeadToHeadMenu = 601, kQuitPopup = 800;

void TitleScreen();
void MainMenuScreen();
void MainMenuHandler(int16_t gadget);
void PlayMenuHandler(int16_t gadget);
void HeadToHeadMenuHandler(int16_t gadget);
void QuitPopupHandler(int16_t gadget);
void CloseQuitPopup();
void FreeMainMenuEffects();
// The main menu's state of one load of the module, as a fresh load has it
// (its first showing still to come): the module's start sets it.
void ResetMainMenuState();
// The demonstration game may start three minutes after this.
constexpr int32_t kIdleMs = 180000;
constexpr int32_t kTitleMs = 5000;
void ResetIdleDeadline();
extern int32_t IdleDeadline;
extern int32_t TitleDeadline;
// Warns once per module load when the working folder's disk is short of
// room; a disk whose free space cannot be read stops the module.
constexpr uint64_t kLeastFreeBytes = 30720000;
void CheckDiskSpace();
// The file the web-link gadget opens with the desktop's program.
extern const char kWebLinkFile[];

// The league menu, the hub of one league's screens: requester 225 with
// the league's name in popup 606, and the team popup 652.
constexpr int kLeagueMenu = 225, kLeagueNamePopup = 606, kTeamPopup = 652;
void LeagueMenuScreen();
void FreeLeagueMenuEffects();
void LeagueMenuHandler(int16_t gadget);
// The current league's records brought up to date, its name in the popup.
void ShowLeagueMenuName();
// The league file chooser's answer: result 1 makes the chosen league the
// current one.
void LeagueMenuChooserDone(int result, const char* folder, const char* file, int user);
void OpenTeamMenu();
void TeamMenuHandler(int16_t gadget);

// ---- league, season and draft screens ------------------------------------------------------

void NewLeagueWizard();
void LeagueInfoScreen();
void ScheduleWeekScreen();
void BeginSeasonScreen();
void LeagueReportsScreen();
void LeagueLeadersScreen();
void SeasonOffice();
void LeagueLeadersScreen();
void ScheduleScreen();
void StandingsScreen();
// team: the team to show, or null for the one shown last.
void TeamScheduleScreen(Team* team);
// The box score of a played game of the schedule (week -1: the last
// week); it opens over the current screen and goes back to it on close.
void ShowGameStats(Schedule* schedule, int week, int game);
// The screens the box score goes back to, by the id of the screen that
// opened it (604 the week screen, 552 team news and schedule, 21 team
// editing); each screen's own file sets its entry. A screen not set yet
// leaves the box score to the league menu.
extern void (*GameStatsWeekScreen)();
extern void (*GameStatsTeamNewsScreen)();
extern void (*GameStatsTeamEditing)();
// What the box score holds, let go as the module ends (a replay leaves the
// screen open).
void LeaveGameStats();
// The same box score again after the game's replay (exit code 8).
void GameStatsScreen();
void CreditsScreen();
// The draft room; it picks its draft from the league's stage and shows the
// season office when it is left (finished: the draft is over).
// The team data screen on page 0-5 (0 none); the team popups' first
// gadget opens page 1; the play editor's way back opens page 2 for the team
// of the trip.
void TeamDataScreen(int page);
void EnterTeamDataScreen();
void ReturnToTeamDataPlans();
// Frees what the screen holds (its page, effects and logo archive).
void CloseTeamDataScreen();
void DraftRoom();
void LeaveDraftRoom(bool finished);
void ReturnToDraftScreen();
void PrintStyleScreen();
// The week screen's state from the played games, without taking results in.
void ResumeAfterCancelledSim();
// The results of the games just played into the current league.
void ResumeAfterLeagueGames();
void FreeScheduleScreenState();
// The league game road's module objects (the quick-start copy, the
// match-up logos, the season-run flags), released when the module goes.
void FreeLeagueGameObjects();
// Enters the results of games played elsewhere (game.org with game.out);
// mode 2 only tells that there is nothing to take in. -1 when the results
// were refused (the files stay for them to be mended), else the number
// entered.
int32_t TakeInPlayedGames(int mode);
// A league game of a game file (a game.in of one game) against the other
// machine or on this one: 1 set up (at once, or after the connection when
// connectFirst is set); 0 the league is not in its season; -1 no such game
// (or the file does not read, or its paused game cannot be brought back);
// -2 the league's games cannot be started; -3 the game was played.
int LoadTwoPlayerLeagueGame(const char* fileName, int connectFirst);
// Both sides and the quick-start copy of the loaded game; with a link the
// league files compared; then the controllers.
void SetUpTwoPlayerLeagueGame();
extern const char kHomeTeamQuestion[];
extern const char kLeagueFilesDifferText[];
void PrintTeamScheduleReport(Team* team, int mode);
// kind 0 free agents, 1 college players.
void PrintPoolRosterReport(PlayerPool* pool, int kind);

// ---- team and player screens and editors -----------------------------------------------------

// The roster the team screens work on (the team data screen's plans page
// sets it to the shown team's).
class Roster;
extern Roster* TeamScreensRoster;
void TeamHubScreen();
void RosterScreen();
void TeamStatsScreen();
void TeamNewsScreen();
void FrontOfficeScreen();
void TrainingCampScreen();
// team: a team or null; mode as "plyredit.fil" keeps it.
void RosterListScreen(Team* team, int mode);
void TeamDataEditor(Team* team);
// The two lists hold 12 player ids each (pending trades).
void TeamRosterEditor(Team* team, uint16_t* pendingTradesA, uint16_t* pendingTradesB);
// The team's password asked for (two attempts, letter case ignored): the
// callback gets 1 and the password when it was given; 0 and null when the
// prompt was cancelled, 0 and the password when it was closed or refused.
// A team without a password answers humanRun at once.
using TeamPasswordCallback = void (*)(int result, const char* text);
void TeamPasswordPrompt(TeamPasswordCallback callback, const char* city, const char* password, int humanRun);
// A new password typed twice: 1 and the text when both agree (an empty
// text: no password), 0 and null when cancelled.
void TeamPasswordSet(TeamPasswordCallback callback, const char* city);
// 0 when no password flow runs.
int TeamPasswordState();
// Whether to keep an editor's changes (requester 150 over the chain):
// gadget 2 gives 1 (save), 5 gives 0 (discard), 6 gives -1 (cancel), any
// other its number; the question is gone when the callback runs.
void AskSaveChanges(void (*callback)(int));
void AskYesNoQuestion(void (*callback)(int));
