// The module's objects: made in this order at every entry, released in
// this order at every exit.
#include <string>

#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "frontframe/frame_input.h"
#include "frontframe/game_stats.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "screens.h"
#include "team_office.h"
#include "team/all_star.h"
#include "team/team_hub.h"
#include "team/front_office.h"
#include "team/player_editor.h"
#include "team/roster_editor.h"
#include "team/roster_screen.h"
#include "team/team_stats.h"
#include "team/team_news.h"
#include "team/training_camp.h"
#include "io/joystick.h"
#include "league/calender.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/random.h"
#include "league/league_screens.h"
#include "setup_screens.h"
#include "sound/waves.h"
#include "vm/vm.h"

// Builds up and tears down the module's shared objects by walking two tables of named steps.
// ModuleStartup and ModuleShutdown each hand their table to run(), which calls the steps strictly
// in table order, so a step may rely on whatever the entries above it have made or released. The
// steps pass nothing to each other: they work through globals such as CurrentLeague,
// QuickStartSetup and InputDevices. ModuleStepWatcher, when set, is told each step's name just
// before that step runs.
void (*ModuleStepWatcher)(const char* name);

namespace {

void drawingDefaults() {
  vm_fill = 1;
  vm_mode = 1;
  vm_lcolor = 0;
  vm_fcolor = 0;
}

void makeInputDevices() { InputDevices = new InputDeviceSet; }
void makePools() { League::CreatePools(); }
void loadCalendarAndDefaultLeague() {
  ModuleCalender.Load();
  EnsureDefaultLeague();
}
void makeQuickStart() {
  QuickStartSetup = new QuickStart;
  // Told once a run, before the first screen; the menus open all the same.
  const std::string problem = QuickStartProblemText();
  // The box needs both a problem text and a shell value of 0; otherwise the step ends silently.
  // The QuickStart object exists either way.
  if (!problem.empty() && GlueApp.GetShell() == 0)
    MyMessageBox(hwndApp, problem.c_str(), "Ridgeback '98", MB_OK | MB_ICONEXCLAMATION);
}

// The team screens' effects, archives and rows.
void closeTeamScreens() {
  CloseTeamHub();
  FreeTeamNews();
  CloseTrainingCamp();
  FreeFrontOffice();
  FreeTeamStats();
  FreePlayerEditor();
  FreeRosterScreen();
  FreeRosterEditor();
  FreeAllStarScreen();
}

// The menus' and set-up's effect timers, which nothing else deletes once
// the module goes.
void closeMenuEffects() {
  FreeMainMenuEffects();
  FreeLeagueMenuEffects();
  FreeSetupEffects();
}

// Only the league is deleted; CurrentTeam is merely cleared, so neither global keeps a pointer
// from before the exit.
void releaseLeague() {
  delete CurrentLeague;
  CurrentLeague = nullptr;
  CurrentTeam = nullptr;
}
void resetDrawing() {
  vm_reset();
  TheWorkPalette.Free();
}
void releaseSetups() {
  delete QuickStartSetup;
  QuickStartSetup = nullptr;
  delete InputDevices;
  InputDevices = nullptr;
}

// The loop ends at the entry whose run is null, not at a null name, so a table must keep its
// closing pair. If a step hangs, the watcher's last name is that step.
void run(const ModuleStep* steps) {
  for (const ModuleStep* s = steps; s->run; ++s) {
    if (ModuleStepWatcher) ModuleStepWatcher(s->name);
    s->run();
  }
}

}  // namespace

// The league pools are created before the default league is ensured; keep that order when adding
// steps.
const ModuleStep kStartupSteps[] = {
    {"menu state", ResetMainMenuState},
    {"drawing defaults", drawingDefaults},
    {"requester files", OpenRequesterFiles},
    {"random seed", RandomSeedFromClock},
    {"sound", InitModuleSounds},
    {"joysticks", initJoy},
    {"input devices", makeInputDevices},
    {"pools", makePools},
    {"calendar and default league", loadCalendarAndDefaultLeague},
    {"quick start", makeQuickStart},
    {"game statistics", MakeGameStatsObjects},
    {nullptr, nullptr}};

// Not a plain mirror of the startup table: the screens and their effects go first, while the
// current league still exists, and the pools go last, after that league has been deleted.
const ModuleStep kShutdownSteps[] = {
    {"menu effects", closeMenuEffects},
    {"team data screen", CloseTeamDataScreen},
    {"team screens", closeTeamScreens},
    {"team office", FreeTeamOffice},
    {"game statistics", LeaveGameStats},
    {"league screens", FreeLeagueScreens},
    {"current league", releaseLeague},
    {"sound", FinalSound},
    {"requester files", CloseRequesterFiles},
    {"drawing reset", resetDrawing},
    {"game set-up", DeleteGameSetup},
    {"quick start and input devices", releaseSetups},
    {"schedule screens", FreeScheduleScreenState},
    {"league games", FreeLeagueGameObjects},
    {"pools", League::DestroyPools},
    {nullptr, nullptr}};

void ModuleStartup() { run(kStartupSteps); }

void ModuleShutdown(int) { run(kShutdownSteps); }
