// The module's entry: start-up, the screens, every queued game decided and
// written, then the message loop until the user continues or cancels, and
// the shut-down.
#include <cstdio>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/frame_input.h"
#include "frontframe/screens.h"
#include "hurryup.h"
#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/random.h"
#include "paths.h"
#include "platform/idle.h"
#include "sound/music.h"
#include "team_ratings.h"
#include "sound/waves.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace hurryup {

Module State;

namespace {

// msg.dat: the display cannot be started.
constexpr int kNoDisplay = 21;
constexpr char kGameOut[] = "game.out";
// The week's blocks go here and replace game.out only when all are whole.
constexpr char kGameOutTemp[] = "game.out.xxx";

bool started;
bool leaving;
// "Continue" pressed while the games were still decided.
bool continueKept;

void startDrawing() {
  if (!vm_init(257)) FatalError("Init", __LINE__, kNoDisplay);
  vm_fill = 1;
  vm_mode = 1;
  vm_lcolor = 0;
  vm_fcolor = 0;
}

void seedGenerator() {
  if (GlueApp.ASeedIsSet()) SeedRandom(GlueApp.GetSeed());
  else RandomSeedFromClock();
}

void shutdownFromStop(int) { ModuleShutdown(); }

void idle() {
  if (fAppActive && !fExitting) Music::DoMusic(fFocus && AMusic && AMusic->GetEnable() ? 1 : 0);
  doMouseOverAppCheck();
}

void runMessageLoop() {
  MSG msg{};
  while (!leaving) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT || msg.message == WM_QX_MODULE_EXIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      // Nothing came: wait for it rather than turn round on a core.
      platform::WaitForInput(platform::kIdleWaitMs);
    }
    idle();
  }
}

// The messages that came while a game was decided. A press on "Continue",
// not yet enabled, is kept: the person has asked to go on, and the week goes
// on as soon as its games are decided rather than waiting for a second press.
void takeMessages() {
  MSG msg;
  while (!fExitting && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
    if (press && PressesWaitingContinue(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam))) continueKept = true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  WaitForMessageQueueToEmpty(1);
}

// Leaves as a cancel does: the front end takes nothing of the week in.
void cancelWeek(const std::string& text) {
  MyMessageBox(hwndApp, text.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
  GlueApp.SetExitFlag(kCancelledFlag);
  State.exitCode = kExitCancel;
  leaving = true;
}

}  // namespace

void ModuleStartup() {
  startDrawing();
  League::CreatePools();
  seedGenerator();
  InitModuleSounds();
  OpenRequesterFiles();
  started = true;
}

void ModuleShutdown() {
  if (!started) return;
  started = false;
  CloseHelmetArchives();
  vm_reset();
  CloseRequesterFiles();
  ForgetScreens();
  FinalSound();
  delete State.league;
  State.league = nullptr;
  delete State.game;
  State.game = nullptr;
  delete State.players;
  State.players = nullptr;
  fastsim::ScoreboardHook = nullptr;
  League::DestroyPools();
  ModuleShutdownHook = nullptr;
}

void NoteLeaving() { leaving = true; }

int HurryupMain() {
  State = Module{};
  leaving = false;
  continueKept = false;
  SetFrameModule(FrameModule::Hurryup);
  ModuleShutdownHook = shutdownFromStop;
  char folder[260];
  const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) folder[0] = 0;
  std::snprintf(RunFolder, sizeof RunFolder, "%s", folder);
  std::snprintf(StartFolder, sizeof StartFolder, "C:%.257s", folder);
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);

  ModuleStartup();
  State.game = new fastsim::FastGame;
  fastsim::ScoreboardHook = ShowResult;
  BuildScreens();

  DOSFILE out;
  if (!out.create(kGameOutTemp)) {
    MyMessageBox(hwndApp, kNoGameOutText, kTitle, MB_OK | MB_ICONEXCLAMATION);
    ModuleShutdown();
    return kExitNoGameOut;
  }
  std::string error;
  QueueStep step = QueueStep::kEnd;
  bool wrote = true;
  while (!leaving && !fExitting && (step = prepareNextGame(&error)) == QueueStep::kGame) {
    fastsim::simulateGame(*State.game);
    wrote = fastsim::writeGameResult(out, *State.game);
    fastsim::freeStats(*State.game);
    if (!wrote) break;
    ++State.gameNumber;
    ++State.row;
    takeMessages();
  }
  wrote = wrote && out.flush() == 0;
  out.close();
  const bool placed = wrote && updateFile(kGameOutTemp, kGameOut);
  if (!placed) platform::removeFile(kGameOutTemp);

  if (!placed) {
    cancelWeek("The week's results cannot be written to game.out: the disk may be full or the folder "
               "read-only.\n\nNo result of the week is entered; the week can be simulated again.");
  } else if (step == QueueStep::kBroken) {
    cancelWeek("A game of the week cannot be simulated: " + error +
               ".\n\nNo result of the week is entered; the week can be simulated again.");
  } else if (!leaving && !fExitting) {
    EnableContinue();
    if (GlueApp.GetExitFlag() == kAutoContinueFlag || continueKept) FrameHandler(kContinue);
  }
  runMessageLoop();
  const int next = State.exitCode;
  ModuleShutdown();
  return next;
}

}  // namespace hurryup
