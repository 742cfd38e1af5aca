// Module 1, the league front end: its entry and message loop, the command
// line, the screen a new entry opens, the exit codes and the module each
// leads to, the idle step, the loading screens before the action game, and
// the start-up and shut-down of the module's objects.
#pragma once

#include <cstdint>

#include "frontframe/stadium_art.h"

// The entry the chain calls (QXMain); returns the next module number. It
// enters (run folder, command line, the shared state, the window procedure,
// start-up, the first screen), runs the message loop until the module is to
// end, and leaves (the exit mapping, shut-down).
int ConcourseMain();
void EnterModule();
void RunMessageLoop();
int LeaveModule();

// From the command line (each set to zero when the module is loaded).
extern int8_t SeasonCount;
extern uint8_t SimulateSeasons;

void ParseCommandLine();
void ResumeAfterModule();
// Stores the exit code in the shared state, shows the loading screen when
// the action game follows, shuts the module down, returns the module.
int NextModuleFor();
void IdleTick();
// The link's message routine while the front end runs: a lost connection
// reported, the window messages dispatched, the set-up screen's other team
// brought in.
void OnLinkMessage();

// The entries that come back from the action game to the set-up screen
// (10) and from the ratings editor (11).
constexpr int kExitActionFromSetup = 10, kExitRatingsEditor = 11;
// The play editor's return (5): its league taken back, then the pre-game
// screen; a missing or damaged hand-off is reported and the main menu opens.
constexpr int kExitPlayEditor = 5, kExitTeamDataEditor = 6;
void ReturnFromPlayEditor();
// The team data screen's trip to the play editor (6) comes back to its
// plans page: the hand-off read back as for 5, the quick-start set-up on
// the league of the trip.
void ReturnFromPlayEditorToTeam();
constexpr const char* kEditorFile = "editor.in";
extern const char kNoEditorFileText[];
// The ratings editor's hand-off back: the league it worked on, then the
// league menu; a missing or damaged file is reported and the main menu
// opens.
void ReturnFromRatingsEditor();
constexpr const char* kRatingsFile = "plyredit.fil";
extern const char kNoRatingsFileText[];
extern const char kRatingsCaption[];

// Exit codes the front end leaves.
constexpr int kExitQuit = 0, kExitTwoMachineGame = 7, kExitExhibition = 4, kExitGameStats = 8, kExitLeagueEditor = 12, kExitLinkGame = 17;
constexpr int kModuleEnd = 0, kModuleFrontEnd = 1, kModulePlayEditor = 2, kModuleActionGame = 3,
              kModuleRatingsEditor = 9, kModuleLeagueEditor = 10, kModuleFastSim = 8;

// The text the remote commissioner sees when the week's files are written.
extern const char kRemoteWeekText[];
extern const char kRemoteWeekTitle[];

// Requester 700 with the game's stadium art (gadgets 1-16 hidden), and 701.
constexpr int kLoadingScreen = 700, kStatsLoadingScreen = 701;
void ShowLoadingScreen();
void ShowStatsLoadingScreen();

// The league games' road: codes that bring results back, and the fast
// simulation's cancel.
constexpr int kExitOneGameSimulated = 1, kExitQueueDone = 2, kExitGamePlayed = 3, kExitResumeGame = 9,
              kExitSeasonUnattended = 14, kExitSeasonFast = 15, kExitSimCancelled = 16;

// The module's objects, made at every entry and released at every exit.
void ModuleStartup();
void ModuleShutdown(int next);
// The steps in their order, by name; a test can watch them run.
struct ModuleStep {
  const char* name;
  void (*run)();
};
extern const ModuleStep kStartupSteps[];
extern const ModuleStep kShutdownSteps[];
extern void (*ModuleStepWatcher)(const char* name);
