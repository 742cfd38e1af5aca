// The front end's entry, its command line, the screen each entry opens, the
// exit codes and the module each leads to, the idle step and the loading
// screens.
#include <cctype>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "frontframe/display_routines.h"
#include "io/files.h"
#include "vosk/host/ini.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "platform/idle.h"
#include "platform/paths.h"
#include "pregame.h"
#include "schedule_screens.h"
#include "screens.h"
#include "setup_screens.h"
#include "team/all_star.h"
#include "team/team_hub.h"
#include "sound/music.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"

int8_t SeasonCount;
uint8_t SimulateSeasons;

const char kRemoteWeekText[] =
    "The requested weeks' game files have been generated.\n\nYou will find these files in your Football directory "
    "named\nGAMExxyy.IN for each game in the current week's schedule.";
const char kRemoteWeekTitle[] = "Ridgeback '98 Remote Commissioner";
const char kNoRatingsFileText[] = "plyredit.fil: the ratings editor left no file to take its league back from";
const char kRatingsCaption[] = "Ridgeback '98";
const char kNoEditorFileText[] = "editor.in: the play editor left no file to take its league back from";

namespace {

// The character at p[i] of a switch, a blank past the end of the line.
char after(const char* p, int i) {
  for (int k = 0; k < i; ++k)
    if (!p[k]) return ' ';
  return p[i] ? p[i] : ' ';
}

void ModuleShutdownFromStop(int) { ModuleShutdown(kModuleEnd); }

// The codes that hand a league game to the action game or the fast
// simulation.
bool isGameCode(int code) {
  return code == 1 || code == 2 || code == 3 || code == 7 || code == 14 || code == 15;
}

void rememberLeagueAndTeam() {
  if (CurrentLeague) {
    std::snprintf(szLastLeaguePath, sizeof szLastLeaguePath, "%s", CurrentLeague->GetPath());
    std::snprintf(szLastLeagueFile, sizeof szLastLeagueFile, "%s", CurrentLeague->GetFileName());
  }
  if (CurrentTeam) iLastTeamId = CurrentTeam->GetId();
}

}  // namespace

void ParseCommandLine() {
  const char* line = GlueApp.GetCmdLine() ? GlueApp.GetCmdLine() : "";

  if (const char* s = std::strstr(line, "/S")) GlueApp.SetSeed(std::strlen(s) == 3 ? s[2] - '0' : 0);

  // The first switch found in this order, wherever it stands.
  const char* remote = nullptr;
  for (const char* sw : {"-x", "-X", "/x", "/X"})
    if ((remote = std::strstr(line, sw))) break;
  if (remote) {
    char c2 = after(remote, 2), c3 = after(remote, 3), c4 = after(remote, 4);
    int mode = 0;
    if (c2 == 'c') {
      mode = 1;
      if (c3 == 'r' && c4 == 'm' && CurrentGame) CurrentGame->SetModemFlag(1);
    } else if (c2 == 'p') {
      mode = 2;
      SetRemoteDrive(RemoteSettings, (char)std::tolower((unsigned char)c3));
    }
    RemoteSettings.mode = mode;
  }

  if (const char* c = std::strstr(line, "-ch")) {
    SeasonCount = (int8_t)(std::strtol(c + 3, nullptr, 10) & 0xFF);
    SimulateSeasons = 1;
  }
}

void ResumeAfterModule() {
  int code = GlueApp.GetExitFlag();
  if (GameInProgress && RemoteSettings.mode == 0 && code == 0) {
    SuspendGame();
    code = 0;
  }
  switch (code) {
    case kExitExhibition:
      // The two-player game is over before game.org is read back.
      if (AMultiPlayer.IsInitialized()) {
        AMultiPlayer.StopTheGame();
        AMultiPlayer.Finalize();
      }
      if (CurrentGame && CurrentGame->LoadPlayedGame(1, nullptr, nullptr)) CurrentGame->LoadPlayedGame(2, nullptr, nullptr);
      [[fallthrough]];
    case kExitQuit:
    case kExitLinkGame:
      WaitForMessageQueueToEmpty(1);
      if (firstTimeInShell) {
        TitleScreen();
        firstTimeInShell = false;
      } else {
        MainMenuScreen();
      }
      break;
    case kExitGameStats:
      GameStatsScreen();
      break;
    case kExitOneGameSimulated:
    case kExitQueueDone:
    case kExitGamePlayed:
    case kExitSeasonUnattended:
    case kExitSeasonFast:
      ResumeAfterLeagueGames();
      ScheduleWeekScreen();
      break;
    case kExitTwoMachineGame:
      ResumeAfterLeagueGames();
      MainMenuScreen();
      break;
    case kExitSimCancelled:
      ResumeAfterCancelledSim();
      ScheduleWeekScreen();
      break;
    case kExitResumeGame:
      ResumeGameScreen();
      break;
    case kExitActionFromSetup:
      if (CurrentGame) CurrentGame->LoadPlayedGame(2, nullptr, nullptr);
      GameSetupScreen();
      break;
    case kExitRatingsEditor:
      ReturnFromRatingsEditor();
      break;
    case kExitPlayEditor:
      ReturnFromPlayEditor();
      break;
    case kExitTeamDataEditor:
      ReturnFromPlayEditorToTeam();
      break;
    case kExitTeamHubEditor:
      ReturnFromPlayEditorToHub();
      break;
    default:
      // 12 and the codes above 17 open no screen; the other codes come only
      // from screens that hand over to another module, and each of those
      // screens brings its way back.
      break;
  }
}

int NextModuleFor() {
  int code = ModuleExitCode;
  int next = kModuleEnd;
  if (isGameCode(code)) {
    if (!GameInProgress && CurrentLeague) CurrentLeague->SavePlayers();
    next = CurrentGame && CurrentGame->GetGameSim() == 0 && CurrentGame->GetFastSim() != 0 ? kModuleFastSim
                                                                                              : kModuleActionGame;
    if (RemoteSettings.mode == 1) {
      MyMessageBox(hwndApp, kRemoteWeekText, kRemoteWeekTitle, MB_ICONEXCLAMATION);
      next = kModuleEnd;
    }
  } else {
    switch (code) {
      case 4:
      case 8:
      case 9:
      case 10:
      case kExitLinkGame:
        next = kModuleActionGame;
        break;
      case 5:
        next = kModulePlayEditor;
        break;
      case 6:
      case 13:
        rememberLeagueAndTeam();
        next = kModulePlayEditor;
        break;
      case 11:
        next = kModuleRatingsEditor;
        break;
      case kExitLeagueEditor:
        next = kModuleLeagueEditor;
        break;
      default:
        // 0, and the codes nothing maps (16, above 17): the program ends in
        // order, unless the display mode changed.
        next = kModuleEnd;
        if (fChangeModes) {
          fChangeModes = 0;
          next = kModuleFrontEnd;
        }
    }
  }
  GlueApp.SetExitFlag((int16_t)code);
  if (next == kModuleActionGame) {
    fSWCursorOn = 0;
    if (code == kExitGameStats)
      ShowStatsLoadingScreen();
    else
      ShowLoadingScreen();
  }
  ModuleShutdown(next);
  return next;
}

void IdleTick() {
  if (fAppActive) {
    if (!fExitting) Music::DoMusic(fFocus && AMusic && AMusic->GetEnable() ? 1 : 0);
    if (AMultiPlayer.IsInitialized()) ResetIdleDeadline();
    CRequester* head = GetHeadRequester();
    int shown = head ? head->getId() : 0;
    if ((int32_t)TickClock() > IdleDeadline && shown == kMainMenu) {
      if (StartDemoGame() == 0) ResetIdleDeadline();
    }
    if ((int32_t)TickClock() > TitleDeadline && shown == kTitleScreen) {
      MainMenuScreen();
      doMouseOverAppCheck();
      return;
    }
  } else {
    ResetIdleDeadline();
  }
  doMouseOverAppCheck();
}

void OnLinkMessage() {
  if (!AMultiPlayer.IsOver() && AMultiPlayer.IsInitialized() && !AMultiPlayer.IsOtherPlayerStillConnected())
    AMultiPlayer.ConnectionLost();
  WaitForMessageQueueToEmpty(0);
  CRequester* head = GetHeadRequester();
  if (AMultiPlayer.IsInitialized() && head && head->getId() == kSetupScreen) PollRemoteTeamInfo(0);
}

namespace {

// The play editor's hand-off taken back; a missing or damaged one is
// reported and the front end goes on from its main menu (false).
bool takeEditorHandoff() {
  if (!platform::fileExists(kEditorFile)) {
    MyMessageBox(hwndApp, kNoEditorFileText, kRatingsCaption, MB_OK | MB_ICONEXCLAMATION);
    MainMenuScreen();
    return false;
  }
  Playedit handoff(nullptr, nullptr, 0, 0, 0, 0, 0);
  handoff.ReadEditorIn();
  if (!handoff.GetError().empty()) {
    MyMessageBox(hwndApp, handoff.GetError().c_str(), kRatingsCaption, MB_OK | MB_ICONEXCLAMATION);
    MainMenuScreen();
    return false;
  }
  return true;
}

}  // namespace

void ReturnFromPlayEditor() {
  if (takeEditorHandoff()) PregameScreen();
}

void ReturnFromPlayEditorToTeam() {
  if (!takeEditorHandoff()) return;
  if (QuickStartSetup) QuickStartSetup->ChangeLeague(szLastLeaguePath, szLastLeagueFile);
  ReturnToTeamDataPlans();
}

void ReturnFromPlayEditorToHub() {
  if (!takeEditorHandoff()) return;
  if (QuickStartSetup) QuickStartSetup->ChangeLeague(szLastLeaguePath, szLastLeagueFile);
  EnsureQuickStartLeague();
  if (CurrentLeague) {
    Team* t = CurrentLeague->GetTeam(iLastTeamId);
    if (!t) {
      int id = 1;
      Settings.GetInt("Overall", "DefaultTeam", 1, &id);
      t = CurrentLeague->GetTeam(id);
    }
    CurrentTeam = t ? t : CurrentLeague->GetTeam(1);
  }
  TeamHubScreen();
}

void ReturnFromRatingsEditor() {
  // A hand-off file that is missing or damaged is kept and the user told;
  // the front end goes on from its main menu.
  if (!platform::fileExists(kRatingsFile)) {
    MyMessageBox(hwndApp, kNoRatingsFileText, kRatingsCaption, MB_OK | MB_ICONEXCLAMATION);
    MainMenuScreen();
    return;
  }
  Plyredit handoff;
  if (!handoff.Read()) {
    MyMessageBox(hwndApp, handoff.GetError().c_str(), kRatingsCaption, MB_OK | MB_ICONEXCLAMATION);
    MainMenuScreen();
    return;
  }
  // With the flag set the editor changed the rating formulas of the
  // league named in the record: the all-star squads are picked with them.
  if (handoff.GetFlag()) {
    std::string folder = handoff.GetPath(), name = handoff.GetName();
    AllStarGameScreen(folder.c_str(), name.c_str());
    return;
  }
  LeagueMenuScreen();
}

void ShowLoadingScreen() {
  CRequester* r = LoadRequester(kLoadScreen, kLoadingScreen, nullptr, nullptr,
                                LoadingScreenArchive(SiteStadiumValue, SiteHomeLogo));
  for (int n = 1; n <= 16; ++n)
    if (CGadget* g = r->findAnyGadget((int16_t)n)) g->Show(0);
  DrawAllRequesters(nullptr, 1);
}

void ShowStatsLoadingScreen() {
  LoadRequester(kLoadScreen, kStatsLoadingScreen, nullptr, nullptr, nullptr);
  DrawAllRequesters(nullptr, 1);
}

void EnterModule() {
  SetFrameModule(FrameModule::Concourse);
  ModuleShutdownHook = ModuleShutdownFromStop;
  CurrentGame = new Game;

  char folder[260];
  DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) folder[0] = 0;
  std::snprintf(RunFolder, sizeof RunFolder, "%s", folder);
  std::snprintf(StartFolder, sizeof StartFolder, "C:%.257s", folder);

  ParseCommandLine();

  if (GlueApp.GetShell() == 0) {
    GlueApp.SetExitFlag(0);
    GlueApp.SetNumSeasons((int16_t)SeasonCount);
    GlueApp.SetSimSeason(SimulateSeasons != 0);
    RotateGameFiles(0);
  } else if (GlueApp.GetExitFlag() == 0) {
    RotateGameFiles(0);
    DeleteExbFile();
  }

  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  AMultiPlayer.SetMsgProc(OnLinkMessage);

  ModuleStartup();
  ResumeAfterModule();
}

void RunMessageLoop() {
  MSG msg{};
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT || msg.message == WM_QX_MODULE_EXIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!AMultiPlayer.IsInitialized() && !AMultiPlayer.IsOver()) {
      // Nothing came: wait for it rather than turn round on a core. The
      // link keeps its pace of looks, so with it the loop does not wait.
      platform::WaitForInput(platform::kIdleWaitMs);
    }
    IdleTick();
    if (AMultiPlayer.IsInitialized() || AMultiPlayer.IsOver()) AMultiPlayer.LookForMessages();
  }
}

int LeaveModule() {
  AMultiPlayer.SetMsgProc(nullptr);
  GlueApp.SetShell(1);
  int next = NextModuleFor();
  ModuleShutdownHook = nullptr;
  delete CurrentGame;
  CurrentGame = nullptr;
  return next;
}

int ConcourseMain() {
  EnterModule();
  RunMessageLoop();
  return LeaveModule();
}
