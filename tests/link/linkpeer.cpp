// One side of a two-player link, played from the steps on its command line
// in the current folder (the run folder: "Setup.ini", the transport). Each
// step prints its result on a line of its own.
//
//   linkpeer create|join NAME [STEP...]
//   linkpeer dialog [STEP...]   through the game dialog and with the chat
//                               window, answered by the headless script
//   steps: version TEXT | setup | kickoff | home | arcade | plays N | frames N |
//          clocks | timeout | quarter | twominute | pause | chat TEXT |
//          chats N | left | stop | idle MS |
//          tries N (the link's count of tries, and with it its silence limit) |
//          ask N (this side's person answers N) | answer (waits for the
//          other side's person) | freeze (this side stops dead)
//   and for the windows: script LINE (a script line, "+MS" from now) |
//          pump MS | chatwindow N (pumps until the chat list holds N lines) |
//          shot FILE | progressshot FILE (at the next file's half way) |
//          settings | window (the chat window, as a link with chat has it)
//
// "frames" and "plays" on the side that did not call an event take the
// other side's events as they come. A lost connection ends the run with
// exit status 3 after the link's message; a step that fails otherwise with 2.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls.h"
#include "resident.h"
#include "vosk/host/glue.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "multiplayer.h"
#include "paths.h"

namespace {

using Clock = std::chrono::steady_clock;
MultiPlayer& peer = AMultiPlayer;
bool master = false;

constexpr UINT kDisconnect = 3026;
// Seconds a step waits for the other side, which on a loaded machine may be a
// whole program going through its screens; a step ends as soon as it is met.
constexpr double kPatience = 120;

LRESULT WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kDisconnect) {
    // The chat window's Disconnect: the module's part is to stop the link.
    std::printf("disconnect: asked\n");
    int sent = peer.StopTheGame();
    peer.Finalize();
    std::printf("disconnect: %s\n", sent ? "sent" : "not sent");
    return 0;
  }
  if (msg == WM_PAINT) {
    // A plain field for the link's windows to stand on.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT r;
    GetClientRect(wnd, &r);
    HBRUSH b = CreateSolidBrush(RGB(0, 64, 32));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// A script line due now (its time "+MS" from now).
void ScriptLine(const std::string& line) {
  std::string rest = line;
  uint64_t at = platform::headless::nowMillis();
  if (!rest.empty() && rest[0] == '+') {
    size_t end = rest.find(' ');
    at += std::strtoul(rest.c_str() + 1, nullptr, 10);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
  }
  platform::headless::addScriptLine(std::to_string(at) + " " + rest);
}

bool TookEvent();

// One pass of a module's message loop.
void PumpOnce() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    HWND chat = peer.GetChatHwnd();
    if (chat && IsWindow(chat) && IsDialogMessageA(chat, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // An event of the other side met here is told as the exchanges tell it.
  if (peer.IsInitialized() && peer.LookForMessages() == 0) TookEvent();
}

void Shot(const std::string& name) {
  PumpOnce();  // what changed is painted first
  ScriptLine("shot " + name);
  PumpOnce();
}

std::string progressShot;
void ProgressShot(long done, long total) {
  MultiPlayer::FileProgressCallback(done, total);
  if (!progressShot.empty() && MultiPlayer::GetWaitDialog() && total > 0 && done * 2 >= total) {
    ScriptLine("shot " + progressShot);
    progressShot.clear();
    // The script's lines due now run at the next look at the input.
    GetAsyncKeyState(VK_F4);
  }
}

std::vector<std::string> ChatWindowLines() {
  std::vector<std::string> lines;
  HWND chat = peer.GetChatHwnd();
  if (!chat || !IsWindow(chat)) return lines;
  int n = (int)SendDlgItemMessageA(chat, 1001, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char line[160] = {};
    SendDlgItemMessageA(chat, 1001, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
    lines.push_back(line);
  }
  return lines;
}

void MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.lpszClassName = "LinkPeer";
  RegisterClassA(&wc);
  hwndApp = CreateWindowExA(0, "LinkPeer", "Tallgrass Ridgeback '98", 0x10CA0000, 0, 0, 640, 480, nullptr, nullptr,
                            nullptr, nullptr);
  ShowWindow(hwndApp, SW_SHOW);
  UpdateWindow(hwndApp);
}

[[noreturn]] void Lost(const char* step) {
  // The time on the machine's steady clock, which other processes share.
  long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  std::printf("%s: lost at %lld\n", step, ms);
  peer.ConnectionLost();
  std::printf("status %d\n", peer.GetStatus());
  std::fflush(stdout);
  std::exit(3);
}

[[noreturn]] void Failed(const char* step) {
  std::printf("%s: failed\n", step);
  std::fflush(stdout);
  std::exit(2);
}

// Takes an event of the other side that ended an exchange; false when the
// exchange failed for another reason.
bool TookEvent() {
  bool any = false;
  if (peer.TimeoutCalled()) {
    std::printf("event: time-out %u %u\n", peer.GetTimeoutGameClock(), peer.GetTimeoutPlayClock());
    peer.ClearTimeout();
    any = true;
  }
  if (peer.EndOfQuarter()) {
    std::printf("event: end of quarter %d\n", peer.GetQuarterEnded());
    peer.ClearEndOfQuarter();
    any = true;
  }
  if (peer.TwoMinuteWarning()) {
    std::printf("event: two-minute warning\n");
    peer.ClearTwoMinuteWarning();
    any = true;
  }
  if (peer.InPauseMode()) {
    std::printf("event: pause\n");
    peer.ClearPause();
    any = true;
  }
  return any;
}

// Repeats an exchange until it succeeds, as the action game does: an event
// of the other side, or its pause ending, ends a try; a link that ended or
// a connection that is gone is lost.
template <typename F>
void Repeat(const char* step, F exchange) {
  for (int quiet = 0;;) {
    if (exchange()) return;
    if (!peer.IsInitialized()) Lost(step);
    if (TookEvent()) continue;
    if (!peer.IsOtherPlayerStillConnected() || ++quiet > 20) Lost(step);
  }
}

void WriteFile(const std::string& name, const std::string& bytes) {
  FILE* f = platform::openFile(name.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadFile(const char* name) {
  std::string s;
  if (FILE* f = platform::openFile(name, "rb")) {
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    std::fclose(f);
  }
  return s;
}

// Percentiles of round trips in microseconds.
void Report(const char* what, std::vector<double>& us, double seconds) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, (size_t)(q * us.size()))]; };
  std::printf("%s: %zu per second %.0f p50 %.1f us p99 %.1f us\n", what, us.size(),
              seconds > 0 ? us.size() / seconds : 0.0, at(0.5), at(0.99));
}

}  // namespace

int main(int argc, char** argv) {
  bool windows = argc >= 2 && std::strcmp(argv[1], "dialog") == 0;
  if (argc < 3 && !windows) {
    std::fprintf(stderr, "usage: linkpeer create|join NAME [STEP...]\n       linkpeer dialog [STEP...]\n");
    return 1;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  master = std::strcmp(argv[1], "create") == 0;
  char cwd[240];
  if (!getcwd(cwd, sizeof cwd)) return 1;
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", cwd);
  Settings.InitializeFile("Setup.ini");
  platform::loadResources(LINK_RESOURCES);
  MakeWindow();

  int connected;
  if (windows) {
    connected = peer.Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 1);
    if (!connected) Failed("connect");
    master = fStartGame != 0;
    if (peer.GetNetModule()) peer.GetNetModule()->SetProgressCallback(ProgressShot);
    std::printf("connected: %s with %s, %s\n", peer.GetPlayerName(), peer.GetOpponentName(),
                master ? "master" : "slave");
  } else if (!peer.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead)) {
    Failed("load");
  } else if (master) {
    connected = peer.OfferGame(argv[2], "Linked Game", 1, 1, 1);
  } else {
    struct Lines : GameList {
      std::vector<std::string> lines;
      void Clear() override { lines.clear(); }
      void Add(const char* l) override { lines.push_back(l); }
    } games;
    auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (games.lines.empty() && Clock::now() < end) {
      peer.FindGames(&games);
      if (games.lines.empty()) usleep(50000);
    }
    for (auto& g : games.lines) std::printf("game: %s\n", g.c_str());
    connected = !games.lines.empty() && peer.JoinOfferedGame(0, argv[2], &games) == 1;
  }
  if (!windows) {
    if (!connected || !peer.InitializeAfter(master, 0)) Failed("connect");
    std::printf("connected: %s with %s, %s\n", peer.GetPlayerName(), peer.GetOpponentName(),
                master ? "master" : "slave");
  }
  long residentAtStart = Resident();

  for (int i = windows ? 2 : 3; i < argc; ++i) {
    std::string step = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : "";
    auto count = [&] { ++i; return std::atol(arg); };
    if (step == "version") {
      ++i;
      int equal = 0;
      if (!peer.ExchangeVersionInfo(master, &equal, arg)) Lost("version");
      std::printf("version: %s\n", equal ? "same" : "different");
    } else if (step == "setup") {
      // Files of each side's own: the other side lacks them all.
      std::string tag = master ? "M" : "J";
      WriteFile("plans\\" + tag + "o.pln", std::string(3000, 'o') + tag);
      WriteFile("plans\\" + tag + "o.prf", std::string(200, 'p') + tag);
      WriteFile("plans\\" + tag + "d.pln", std::string(3000, 'd') + tag);
      WriteFile("plans\\" + tag + "d.prf", std::string(200, 'q') + tag);
      WriteFile(tag + "lg.lge", std::string(40000, 'L') + tag);
      WriteFile(tag + "lg.pyr", std::string(90000, 'Y') + tag);
      peer.SetGameInfoPP(0, "plans", (tag + "o.pln").c_str(), "plans", (tag + "o.prf").c_str(), "plans",
                         (tag + "d.pln").c_str(), "plans", (tag + "d.prf").c_str());
      peer.SetGameInfoLeague(szRunDir, (tag + "lg").c_str(), master ? 1 : 2);
      if (master) peer.SetGameInfoMaster(4321, 5, 1);
      peer.SetGameInfo2(1, 0, 2, 3);
      if (!peer.Setup(nullptr)) Lost("setup");
      GlueApp.SetSeed(peer.GetSeed());
      std::printf("setup: seed %d plans %s %s league %s team %d\n", peer.GetSeed(), peer.GetOffPlan(0),
                  peer.GetDefProfile(0), MultiPlayer::GetLeagueFileName(), peer.GetTeamId());
    } else if (step == "kickoff") {
      // Into the game without the pre-game exchange (both sides do it).
      peer.SetStatus(4);
      std::printf("kickoff\n");
    } else if (step == "home") {
      if (peer.GetTeamIndex() == 1) peer.SetGameInfoHome(40, 5, 90, 1, 60, 3, 2, "Home Field");
      else peer.SetGameInfoHome(999, 999, 999, 999, 999, 999, 999, nullptr);
      if (!peer.SetupHome(nullptr)) Lost("home");
      std::printf("home: %s %d\n", peer.GetStadiumName(), peer.GetTemp());
    } else if (step == "arcade") {
      int r = master ? peer.ExchangeArcadeSetupInfo(1, 1, 0, 1, 0, 1, 0, 1, 0, 1)
                     : peer.ExchangeArcadeSetupInfo(999, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      if (!r) Lost("arcade");
      std::printf("arcade: %d %d\n", peer.GetArcadeFatigue(), peer.GetArcadePlayClockRuns());
    } else if (step == "frames") {
      long n = count();
      long wrong = 0;
      std::vector<double> us;
      us.reserve((size_t)n);
      auto t0 = Clock::now();
      for (long k = 0; k < n; ++k) {
        int16_t mine = (int16_t)(k & 0x7f);
        auto s = Clock::now();
        Repeat("frames", [&] { return peer.SyncFrame(mine, 0); });
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s).count());
        if (peer.GetSyncInput() != mine) ++wrong;
      }
      Report("frames", us, std::chrono::duration<double>(Clock::now() - t0).count());
      std::printf("frames: %ld wrong %ld\n", n, wrong);
    } else if (step == "plays") {
      long n = count();
      long wrong = 0;
      std::string mineSub(1052, master ? 'm' : 'j');
      std::string theirs(1052, master ? 'j' : 'm');
      std::vector<double> us;
      auto t0 = Clock::now();
      for (long k = 0; k < n; ++k) {
        WriteFile(MultiPlayer::GetSubTmpFile(), mineSub);
        char playCall[100] = {};
        std::snprintf(playCall, sizeof playCall, "play %ld", k);
        peer.SetPlayInfo((uint16_t)(900 - k % 900), 40, (int16_t)(master ? k : -1), (uint16_t)(k * 3), playCall, 0,
                         MultiPlayer::GetSubTmpFile(), "");
        auto s = Clock::now();
        Repeat("plays", [&] { return peer.ExchangePlays(); });
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s).count());
        if (peer.GetSeed() != (int16_t)k || peer.GetFrame() != (uint16_t)(k * 3) ||
            ReadFile(peer.GetSubDataFile()) != theirs || std::strcmp(peer.GetPlaySpec(), playCall) != 0)
          ++wrong;
      }
      Report("plays", us, std::chrono::duration<double>(Clock::now() - t0).count());
      std::printf("plays: %ld wrong %ld\n", n, wrong);
    } else if (step == "clocks") {
      int r = master ? peer.SyncClocks(845) : peer.SyncClocks(999);
      if (!r) Lost("clocks");
      std::printf("clocks: %u %u\n", peer.GetGameClock(0), peer.GetGameClock(1));
    } else if (step == "timeout") {
      if (!peer.CallTimeout(600, 25)) Lost("timeout");
      peer.ClearTimeout();
      std::printf("timeout: sent\n");
    } else if (step == "quarter") {
      if (!peer.AtEndOfQuarter(2)) Lost("quarter");
      std::printf("quarter: sent\n");
    } else if (step == "twominute") {
      if (!peer.AtTwoMinuteWarning()) Lost("twominute");
      std::printf("twominute: sent\n");
    } else if (step == "pause") {
      if (!peer.PauseTheGame(1, 0) || !peer.PauseTheGame(0, 0)) Lost("pause");
      std::printf("pause: sent\n");
    } else if (step == "chat") {
      ++i;
      std::string text = arg;
      if (!peer.Chat(text.data())) Lost("chat");
      std::printf("chat: sent\n");
    } else if (step == "chats") {
      long n = count();
      auto t0 = Clock::now();
      while (GenericMultiPlayer::GetChatNumLines() < n && peer.IsInitialized() &&
             std::chrono::duration<double>(Clock::now() - t0).count() < kPatience) {
        peer.LookForMessages();
        usleep(1000);
      }
      for (int k = 0; k < GenericMultiPlayer::GetChatNumLines(); ++k)
        std::printf("chat line: %s\n", GenericMultiPlayer::GetChatText(k));
    } else if (step == "left") {
      auto t0 = Clock::now();
      while (peer.IsInitialized() && std::chrono::duration<double>(Clock::now() - t0).count() < kPatience) {
        peer.LookForMessages();
        usleep(1000);
      }
      std::printf("left: %s\n", peer.IsOver() ? "the other player left" : "still connected");
    } else if (step == "stop") {
      int sent = peer.StopTheGame();
      peer.Finalize();
      std::printf("stop: %s\n", sent ? "sent" : "not sent");
    } else if (step == "script") {
      ++i;
      ScriptLine(arg);
    } else if (step == "pump") {
      DWORD ms = (DWORD)count();
      DWORD start = GetTickCount();
      while (GetTickCount() - start < ms) {
        PumpOnce();
        Sleep(10);
      }
    } else if (step == "chatwindow") {
      long n = count();
      auto t0 = Clock::now();
      while ((long)ChatWindowLines().size() < n && peer.GetChatHwnd() &&
             std::chrono::duration<double>(Clock::now() - t0).count() < kPatience) {
        PumpOnce();
        Sleep(10);
        usleep(1000);
      }
      for (auto& l : ChatWindowLines()) std::printf("chat window: %s\n", l.c_str());
    } else if (step == "shot") {
      ++i;
      Shot(arg);
    } else if (step == "progressshot") {
      ++i;
      progressShot = arg;
    } else if (step == "window") {
      peer.SetupChatWindow(kDisconnect);
      peer.UpdateChatNames();
      std::printf("window: %s\n", peer.GetChatHwnd() ? "open" : "none");
    } else if (step == "settings") {
      std::printf("settings: %d entries, hide %d\n", peer.GetMaxChatEntries(), peer.GetChatAutoHide());
    } else if (step == "idle") {
      usleep((useconds_t)count() * 1000);
    } else if (step == "tries") {
      peer.SetRetryCount((uint32_t)count());
    } else if (step == "ask") {
      long n = count();
      if (!peer.Question((int16_t)n)) Lost("ask");
      std::printf("ask: %ld\n", n);
    } else if (step == "answer") {
      auto t0 = Clock::now();
      if (!peer.Question(-1)) Lost("answer");
      std::printf("answer: %d after %lld s\n", peer.GetQuestion(),
                  (long long)std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - t0).count());
    } else if (step == "freeze") {
      std::printf("freeze\n");
      std::fflush(stdout);
      raise(SIGSTOP);
    } else {
      std::fprintf(stderr, "linkpeer: unknown step %s\n", step.c_str());
      return 1;
    }
    std::fflush(stdout);
  }
  std::printf("memory: %ld kB at the start, %ld kB at the end\n", residentAtStart, Resident());
  peer.Finalize();
  return 0;
}
