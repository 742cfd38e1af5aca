// The module's entry: start-up, the statistics screen of the game, the
// message loop with its idle step (music, the auto-advance, the Escape
// key), and the shut-down.
#include <cstdio>

#include "frontframe/frame.h"
#include "frontframe/frame_input.h"
#include "frontframe/game_stats.h"
#include "frontframe/screens.h"
#include "interlude.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/random.h"
#include "platform/idle.h"
#include "sound/music.h"
#include "sound/waves.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace interlude {

int ExitCode;

namespace {

bool started;
bool leaving;

void startup() {
  if (!vm_init(257)) FatalError("Init", __LINE__, kNoDisplayCode);
  InitModuleSounds();
  RandomSeedFromClock();
  League::CreatePools();
  OpenRequesterFiles();
  MakeGameStatsObjects();
  started = true;
}

void shutdown() {
  if (!started) return;
  started = false;
  CloseGameStats();
  CloseRequesterFiles();
  FreeGameStatsObjects();
  FreeGameLeagues(Game);
  FinalSound();
  vm_reset();
  League::DestroyPools();
  ModuleShutdownHook = nullptr;
}

void shutdownFromStop(int) { shutdown(); }

void idle() {
  if (fAppActive) {
    while (!fExitting && TickClock() > (DWORD)lStateTimer) lStateTimer += sSelectTime ? sSelectTime : 20;
    if (!fExitting) Music::DoMusic(fFocus && AMusic && AMusic->GetEnable() ? 1 : 0);
    short shift = 0;
    const int scan = (vm_getkey(&shift) >> 8) & 0xFF;
    if (scan) skey = (int16_t)scan;
    if (!leaving && (AutoAdvanceDue(Game) || skey == 1)) PressLeaveOnShownScreen();
  }
  doMouseOverAppCheck();
}

}  // namespace

void NoteLeaving() { leaving = true; }

int InterludeMain() {
  leaving = false;
  ExitCode = 0;
  SetFrameModule(FrameModule::Interlude);
  ModuleShutdownHook = shutdownFromStop;
  char folder[260];
  const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) folder[0] = 0;
  std::snprintf(RunFolder, sizeof RunFolder, "%s", folder);
  std::snprintf(StartFolder, sizeof StartFolder, "C:%.257s", folder);
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);

  startup();
  ExitCode = OpenGameStats();
  lStateTimer = (int32_t)(TickClock() + (DWORD)sSelectTime);
  MSG msg{};
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT || msg.message == WM_QX_MODULE_EXIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!AMultiPlayer.IsActive()) {
      // Nothing came: wait for it rather than turn round on a core. The
      // link keeps its pace of looks, so with it the loop does not wait.
      platform::WaitForInput(platform::kIdleWaitMs);
    }
    idle();
    if (AMultiPlayer.IsActive()) AMultiPlayer.LookForMessages();
  }
  const int next = ExitCode;
  shutdown();
  return next;
}

}  // namespace interlude
