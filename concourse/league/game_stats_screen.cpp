// The game statistics screen of the league front end: the box score of a
// played game of the league's schedule over requester 635 with its pages in
// popup 636, the replay of the game from its tape, and the way back to the
// screen that opened it.
#include <cstdio>
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/game_stats.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/team.h"
#include "front_end.h"
#include "vm/screen.h"
#include "schedule_screens.h"
#include "screens.h"

void (*GameStatsWeekScreen)();
void (*GameStatsTeamNewsScreen)();
void (*GameStatsTeamEditing)();

namespace {

constexpr int16_t kTeamNewsScreen = 552, kTeamEditingScreen = 21;

void hide(CRequester* r, int16_t number) {
  if (CGadget* g = r ? r->findAnyGadget(number) : nullptr) g->Show(0);
}

void openReturnScreen(int16_t id) {
  void (*open)() = id == kTeamEditingScreen ? GameStatsTeamEditing
                   : id == kTeamNewsScreen  ? GameStatsTeamNewsScreen
                                            : GameStatsWeekScreen;
  if (open)
    open();
  else
    LeagueMenuScreen();
}

// The rosters, the database, the pages and the state let go.
void releaseGameStats() {
  if (GameStatsState* s = GameStats) {
    if (CurrentLeague) {
      CurrentLeague->FreeSavedRoster(s->firstRoster);
      if (s->secondRoster != s->firstRoster) CurrentLeague->FreeSavedRoster(s->secondRoster);
      if (s->statfile) CurrentLeague->CloseStatfile();
    }
  }
  ClearStatsPages();
  FreeGameStatsState();
  StopStatsEffect();
  FreeStatsEffect();
}

void closeGameStats() {
  releaseGameStats();
  openReturnScreen(GameStatsData.returnScreen);
}

// Any slot without a device gives its side to the computer: the action game
// refuses a side without one.
int32_t slotDevice(int slot) {
  int32_t device = QuickStartSetup ? QuickStartSetup->GetInputDevice(slot) : 0;
  return device ? device : kInputComputer;
}

void startReplay() {
  GameStatsModule& m = GameStatsData;
  m.returnScreen = kGameStatsScreen;
  StopStatsEffect();
  Game* game = CurrentGame;
  if (!game || !CurrentLeague || !GameStats) return;
  // The quarter-length word keeps the league's code: the action game looks
  // it up in its table of quarter lengths.
  game->SetQtrLength((int16_t)CurrentLeague->GetQtrLength());
  game->SetLeagueGameType(1);
  game->SetGameSim(2);
  game->SetWeek(GameStats->week);
  game->SetGameNumber((int8_t)m.game);
  game->SetInputDevice(0, slotDevice(0));
  game->SetInputDevice(1, slotDevice(1));
  if (!CurrentTeam) CurrentTeam = CurrentLeague->GetTeam(1);
  for (int side = 0; side < 2; ++side) {
    game->SetLeague(side, CurrentLeague);
    game->SetTeam(side, CurrentTeam);
  }
  game->AppendGameIn();
  ModuleExitCode = kExitGameStats;
  fExitting = 1;
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

void gameStatsHandler(int16_t gadget) {
  switch (gadget) {
    case kGsClose: closeGameStats(); break;
    case kGsReplay: startReplay(); break;
    default: break;
  }
}

void openGameStats(Schedule* schedule, int week, int game, int16_t returnScreen) {
  GameStatsState* s = MakeGameStatsState();
  GameStatsModule& m = GameStatsData;
  MakeGameStatsObjects();
  m.returnScreen = returnScreen;
  m.league = CurrentLeague;
  s->schedule = schedule;
  m.game = (int16_t)game;
  m.span = 0;
  s->statfile = CurrentLeague ? CurrentLeague->OpenStatfile(0) : nullptr;
  ResetGameStatsArenas();

  if (week == -1 && schedule) week = schedule->GetInfo(0, 0) - 1;
  s->week = (int8_t)week;
  int16_t opponentId = -1;
  if (schedule && schedule->SelectGame(week, game)) {
    int side = (int8_t)schedule->GetGameSide(1, 1) > (int8_t)schedule->GetGameSide(1, 0) ? 1 : 0;
    s->firstTeamId = (int16_t)schedule->GetGameSide(0, side);
    opponentId = (int16_t)schedule->GetGameSide(0, 1 - side);
    s->firstTeam = CurrentLeague ? CurrentLeague->GetTeam(s->firstTeamId) : nullptr;
  }
  // The database holds the latest week's games only: a record against
  // another opponent is another game's, and showing it would be a wrong box
  // score.
  if (!s->firstTeam || !ReadGameRecord(CurrentLeague) || !s->secondTeam || s->secondTeam->GetId() != opponentId) {
    closeGameStats();
    return;
  }

  CRequester* screen = LoadRequester(kLoadScreen, kGameStatsScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(gameStatsHandler);
  for (int16_t g : {(int16_t)kGsTitle, (int16_t)kGsTeamPage, (int16_t)kGsFirstLogo, (int16_t)kGsSecondLogo,
                    (int16_t)kGsReplay, (int16_t)kGsClose})
    hide(screen, g);
  ResetGameStatsArenas();
  std::snprintf(m.weekTitle, sizeof m.weekTitle, "%s", schedule ? WeekTitle(*schedule, week) : "");
  if (CGadget* title = screen->findAnyGadget(kGsWeekTitle)) {
    if (week < 0)
      title->Show(0);
    else if (title->isBool())
      title->setString(m.weekTitle);
  }
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(screen->findAnyGadget(kGsTitle), 1);
  static const int16_t kWithReplay[] = {kGsReplay, kGsClose, -1};
  RevealGadgets(screen, CurrentLeague && CurrentLeague->HasGameTapes() ? kWithReplay : kWithReplay + 1);

  ShowTeamPanel(screen, 1);
  ShowTeamPanel(screen, 0);
  update(nullptr);

  if (!s->firstRoster && CurrentLeague) s->firstRoster = CurrentLeague->LoadSavedRoster(s->firstTeam);
  if (!s->secondRoster && CurrentLeague) s->secondRoster = CurrentLeague->LoadSavedRoster(s->secondTeam);
  OpenStatsPages();
}

}  // namespace

void LeaveGameStats() {
  releaseGameStats();
  FreeGameStatsObjects();
}

void ShowGameStats(Schedule* schedule, int week, int game) {
  CRequester* head = GetHeadRequester();
  int16_t current = head ? (int16_t)head->getId() : 0;
  // Opened from a screen that has no way back of its own: the week screen.
  if (current != kTeamEditingScreen && current != kTeamNewsScreen) current = kWeekScreen;
  openGameStats(schedule, week, game, current);
}

void GameStatsScreen() {
  Game* game = CurrentGame;
  if (!game || !game->LoadPlayedGame(1, nullptr, nullptr)) {
    if (game) game->LoadPlayedGame(2, nullptr, nullptr);
    openReturnScreen(kWeekScreen);
    return;
  }
  int week = game->GetWeek(), number = game->GetGameNumber();
  CurrentTeam = game->GetTeam(0);
  if (CurrentLeague) CurrentLeague->ComputeRecords(0);
  game->LoadPlayedGame(2, nullptr, nullptr);
  openGameStats(CurrentLeague ? CurrentLeague->GetSchedule() : nullptr, week, number, kWeekScreen);
}
