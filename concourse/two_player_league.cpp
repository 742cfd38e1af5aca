// A league game handed over in a game file, played against the other
// machine or on this one: the league checked for the game, a paused game
// brought back, both sides and the quick-start copy set up, and (with a
// link) the two machines' league files compared before the controllers.
#include <cstring>

#include "frontframe/chat_popup.h"
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "head_to_head.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/team.h"
#include "schedule_screens.h"
#include "screens.h"
#include "setup_screens.h"
#include "suspended_games.h"
#include "twoplayer/multiplayer.h"

const char kHomeTeamQuestion[] = "Are you going to play the Home team?";
const char kLeagueFilesDifferText[] =
    "Your league files are different from your opponent's league files.  This game is discontinued.";

namespace {

constexpr int kFirstPlayingStage = 9, kLastPlayingStage = 12;

// Whether the paused game of the week's slot is back in the working
// folder (true when there was none).
bool restorePausedGame(int week, int game) {
  const int folder = CurrentGame->GetSuspendedFolder(week, game);
  if (folder < 0) return true;
  CurrentGame->GetSuspendedList("Exb", "Lge");
  const bool restored = CurrentGame->RestoreSuspendedGame(folder) != 0;
  CurrentGame->FreeSuspendedList();
  return restored;
}

// The checks of the league for the loaded game; 1 when it can be set up.
int checkLeagueForGame() {
  ScheduleState* s = GetScheduleState();
  Team* home = CurrentGame->GetTeam(0);
  // Only a league game of the league now open names a week and teams.
  if (CurrentGame->GetLeagueGameType() == kNotLeagueGame || !CurrentLeague || !home || !CurrentGame->GetTeam(1))
    return -1;
  s->scheduleTeam = home;
  InitScheduleState(0);
  const int stage = CurrentLeague->GetStage();
  if (stage < kFirstPlayingStage || stage > kLastPlayingStage) return 0;
  if (!s->canPlay) return -2;
  s->selectedWeek = (int8_t)s->shownWeek;
  if (s->selectedWeek < 0 || !s->schedule) return -1;
  const uint16_t game = s->schedule->FindTeamGame(home->GetId(), s->selectedWeek);
  s->selectedGame = (uint8_t)game;
  if (game == kNoGame || !s->schedule->SelectGame(s->selectedWeek, game)) return -1;
  if (s->schedule->GetGameFlag(1) == 0) return -3;
  return restorePausedGame(s->selectedWeek, game) ? 1 : -1;
}

void slotTeam(QuickStart& setup, int slot, Team* team) {
  setup.SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  setup.SetTeamId(slot, (int8_t)team->GetId());
  setup.SetTeamCity(slot, team->GetCity());
  setup.SetTeamNickname(slot, team->GetNickname());
}

}  // namespace

int LoadTwoPlayerLeagueGame(const char* fileName, int connectFirst) {
  RemoteSettings.mode = 2;
  ScheduleState* s = GetScheduleState();
  if (!CurrentGame) CurrentGame = new Game;
  s->selectedWeek = -1;
  s->selectedGame = 0xFF;
  int result = CurrentGame->LoadGameFromFile(fileName) ? checkLeagueForGame() : -1;
  if (result == 1) {
    if (connectFirst)
      OpenConnectionPopup(SetUpTwoPlayerLeagueGame);
    else
      SetUpTwoPlayerLeagueGame();
  }
  AMultiPlayer.SetGameInfo3((int16_t)GetSelectedWeek(), (int16_t)GetSelectedGame());
  return result;
}

void SetUpTwoPlayerLeagueGame() {
  ScheduleState* s = GetScheduleState();
  Game& game = *CurrentGame;
  s->twoPlayerMode = 2;
  s->inputDevice = 0;
  // A copy of its own: the week launch's copy goes first.
  FreeWeekQuickStart();
  DeleteGameSetup();
  CurrentSetup = QuickStartSetup ? new QuickStart(*QuickStartSetup) : new QuickStart;
  QuickStart& setup = *CurrentSetup;
  setup.SetLeagueGame(1);

  const bool linked = AMultiPlayer.IsInitialized() != 0;
  if (!linked) {
    PrepareForGDIWindow();
    const INT_PTR play = DialogBoxParamA(hInstApp, "MP_LOADSELECT", hwndApp, PlayOrSimulateDialogProc, 0);
    ReturnFromGDIWindow();
    game.SetGameSim(play != 0 ? 1 : 0);
    if (play != 0) {
      const bool home =
          MyMessageBox(hwndApp, kHomeTeamQuestion, kSetupCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
      AMultiPlayer.SetRemoteTeamIndex(home ? 0 : 1);
    }
  } else {
    game.SetGameSim(1);
  }

  const int local = AMultiPlayer.GetRemoteTeamIndex() != 0 ? 1 : 0, other = 1 - local;
  Team* teams[2] = {game.GetTeam(0), game.GetTeam(1)};
  for (int side = 0; side < 2; ++side) {
    Team* t = teams[side];
    slotTeam(setup, side, t);
    const int32_t device = side == local ? kInputLocal16 : kInputComputer;
    game.SetInputDevice(side, device);
    setup.SetInputDevice(side, device);
    game.SetPlans(side, t->GetPlans());
    game.SetArcadeMode(side, (int16_t)t->GetArcadeMode());
    game.SetPlayCallingMode(side, (int16_t)t->GetPlayCallingMode());
    setup.SetAction(side, (uint8_t)t->GetArcadeMode());
    setup.SetPlayCall(side, (uint8_t)t->GetPlayCallingMode());
  }
  (void)other;
  const int16_t jersey = teams[0]->GetJersey();
  game.SetJersey(0, jersey);
  game.SetJersey(1, jersey ? 0 : 1);
  setup.SetJersey((uint8_t)jersey);
  setup.SetQtrLength((uint8_t)CurrentLeague->GetQtrLength());
  CityRecord city((int16_t)teams[0]->GetCityNumber());
  setup.SetStadiumType(city.GetStadiumType());
  setup.SetCityNumber(city.GetNumber());
  game.SetStadiumType((int16_t)city.GetStadiumType());
  game.SetStadiumValue(city.GetStadiumValue());
  game.SetStadiumName(city.GetStadiumName());
  game.SetCityName(city.GetName());

  if (linked) {
    AMultiPlayer.SetGameInfoLeague(CurrentLeague->GetPath(), CurrentLeague->GetFileName(),
                                   (int16_t)teams[local]->GetId());
    if (!AMultiPlayer.CheckLeagueFiles()) {
      MyMessageBox(hwndApp, kLeagueFilesDifferText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
      // The master ends the link; the other machine is told it was left.
      if (AMultiPlayer.IsMaster()) {
        AMultiPlayer.StopTheGame();
        AMultiPlayer.Finalize();
      }
      return;
    }
    AMultiPlayer.SetChatAlertProc(ChatRequester);
  }
  SetGameWeather();
  SetupKind = kSetupLinkLeagueGame;
  ControllerSetupScreen();
}
