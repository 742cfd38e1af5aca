// A module built only for the tests of the chain. It follows a plan file in
// the working folder, one line per entry of any module:
//   <module name> <next module> [setmusic=0|1] [sleep=MS] [setini=S/K/V] [wait2001[=MS]]
//     [draw=COLOUR] [waitexit[=MS]] [raise=SIGNAL] [linkchat] [linklines] [files]
// ("files" logs which of the game hand-off files are in the working folder)
// and appends what it saw to "chain.log".
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "io/mono.h"
#include "headless.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "sound/music.h"
#include "win.h"
#include "twoplayer/multiplayer.h"
#include "scripted_xfer.h"

namespace {

int entries;  // must be 0 on every fresh load of the module
bool got2001;

// The chat alert this module installs; it must never run once the module
// is gone.
void ChatAlert() {
  if (FILE* f = std::fopen("chain.log", "a")) {
    std::fprintf(f, "%s alert ran\n", CHAIN_NAME);
    std::fclose(f);
  }
}
bool gotExit;

LRESULT WaitProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_QX_SECOND_COPY) got2001 = true;
  if (msg == WM_QX_MODULE_EXIT) gotExit = true;
  return DefWindowProcA(wnd, msg, wp, lp);
}

int readStep() {
  std::ifstream in("chain.step");
  int n = 0;
  in >> n;
  return n;
}

void writeStep(int n) {
  std::ofstream out("chain.step", std::ios::trunc);
  out << n;
}

// Runs a message loop until the flag is set (or the option's time, "=MS",
// is up), after logging that it waits; returns the flag.
bool waitInLoop(FILE* log, const std::string& opt, size_t nameLength, const bool& flag) {
  int ms = opt.size() > nameLength + 1 ? std::atoi(opt.c_str() + nameLength + 1) : 30000;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)WaitProc);
  std::fprintf(log, " waiting\n");
  std::fflush(log);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!flag && std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return flag;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  ++entries;
  int step = readStep();
  writeStep(step + 1);

  std::vector<std::string> plan;
  {
    std::ifstream in("chain.plan");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) plan.push_back(line);
  }
  FILE* log = std::fopen("chain.log", "a");
  if (step >= (int)plan.size()) {
    std::fprintf(log, "%s step=%d past the end of the plan\n", CHAIN_NAME, step);
    std::fclose(log);
    return 0;
  }
  std::istringstream words(plan[step]);
  std::string name;
  int next = 0;
  words >> name >> next;
  std::fprintf(log, "%s step=%d entries=%d music=%d module=%d draw=%d full=%d mono=%d%s", CHAIN_NAME, step, entries,
               AMusic ? AMusic->GetEnable() : -1, (int)sModule, (int)iDrawType, platform::isFullScreen() ? 1 : 0,
               (int)MONO::type, name == CHAIN_NAME ? "" : " UNEXPECTED");
  std::string opt;
  while (words >> opt) {
    if (opt.rfind("setmusic=", 0) == 0) {
      AMusic->SetEnable(std::atoi(opt.c_str() + 9));
    } else if (opt.rfind("sleep=", 0) == 0) {
      DWORD before = GetTickCount();
      Sleep((DWORD)std::atoi(opt.c_str() + 6));
      std::fprintf(log, " slept=%u", (unsigned)(GetTickCount() - before));
    } else if (opt.rfind("setini=", 0) == 0) {
      // setini=Section/Key/Value
      std::string v = opt.substr(7);
      size_t a = v.find('/'), b = v.find('/', a + 1);
      Settings.SetString(v.substr(0, a).c_str(), v.substr(a + 1, b - a - 1).c_str(), v.substr(b + 1).c_str());
    } else if (opt.rfind("wait2001", 0) == 0) {
      bool got = waitInLoop(log, opt, 8, got2001);
      std::fprintf(log, "%s got2001=%d", CHAIN_NAME, got ? 1 : 0);
    } else if (opt.rfind("draw=", 0) == 0) {
      // Draws at once, as a module's first screen does, and shows it.
      int colour = std::atoi(opt.c_str() + 5);
      vm_cls(colour);
      vm_setcolor(colour + 1, colour + 1);
      vm_rect(100, 100, 40, 30);
      grBlit(nullptr);
      platform::headless::Frame f;
      bool shown = platform::headless::lastFrame(&f) && f.width == 640;
      std::fprintf(log, " shown=%d,%d", shown ? f.pixels[0] : -1, shown ? f.pixels[110 * 640 + 110] : -1);
    } else if (opt.rfind("waitexit", 0) == 0) {
      // A message loop that ends when the module is told to leave.
      bool left = waitInLoop(log, opt, 8, gotExit);
      std::fprintf(log, "%s left=%d", CHAIN_NAME, left ? 1 : 0);
    } else if (opt == "linkchat") {
      // A link with a chat line waiting, the alert installed, and the poll
      // one call short of looking: the chain's own poll is the one that looks.
      bool loaded = AMultiPlayer.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead) &&
                    AMultiPlayer.ExchangeGameSetupInfo(1, 0, 0, 0, 0) && AMultiPlayer.InitializeAfter(1, 0);
      auto* x = static_cast<linktest::ScriptedXfer*>(AMultiPlayer.GetNetModule());
      if (loaded && x) {
        std::vector<unsigned char> line(101, 0);
        std::memcpy(line.data(), "Bob: hello", 10);
        x->Queue(1, line);
        int calls = 0;
        while ((calls + 1) % 5 != 0 || calls == 0) {
          AMultiPlayer.LookForMessages();
          ++calls;
        }
        AMultiPlayer.SetChatAlertProc(ChatAlert);
        AMultiPlayer.SetMsgProc(ChatAlert);
        AMultiPlayer.SetEndOfGameCallback(ChatAlert);
      }
      std::fprintf(log, " link=%d lines=%d", loaded ? 1 : 0, GenericMultiPlayer::GetChatNumLines());
    } else if (opt == "linklines") {
      std::fprintf(log, " lines=%d", GenericMultiPlayer::GetChatNumLines());
      if (GenericMultiPlayer::GetChatNumLines() > 0) std::fprintf(log, " line=%s", GenericMultiPlayer::GetChatText(0));
      AMultiPlayer.Finalize();
    } else if (opt == "files") {
      for (const char* name : {"game.in", "game.out", "game.in2", "game.dat", "game.idx"}) {
        FILE* f = std::fopen(name, "rb");
        std::fprintf(log, " %s=%d", name, f ? 1 : 0);
        if (f) std::fclose(f);
      }
    } else if (opt.rfind("raise=", 0) == 0) {
      ::raise(std::atoi(opt.c_str() + 6));
    }
  }
  std::fprintf(log, "\n");
  std::fclose(log);
  return next;
}
