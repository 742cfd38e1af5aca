// Start-up, the module chain and the shutdown of the main program.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vosk/io/awards.h"
#include "vosk/io/blockfile.h"
#include "vosk/io/files.h"
#include "vosk/io/mono.h"
#include "vosk/sound/music.h"
#include "vosk/twoplayer/multiplayer.h"
#include "vosk/ui/requester.h"
#include "vosk/vm/screen.h"
#include "vosk/vm/vm.h"
#include "display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "paths.h"
#include "win.h"

namespace {

// Indexed by module number. Entry 0 is null because module 0 ends the chain, and numbers 4 and 5
// load the same file.
const char* const kModuleFiles[11] = {
    nullptr,          "Concourse.dll", "Chalkboard.dll", "Scrimmage.dll",  "Overture.dll", "Overture.dll",
    "Interlude.dll",  "Tallyman.dll",  "Hurryup.dll",    "Gradebook.dll", "Rosterwright.dll"};

const char kMainClass[] = "QX98";
const char kBackClass[] = "QX98Back";
const char kMainTitle[] = "Tallgrass Ridgeback '98";

// The music setting to put back after module 3, which runs with music off.
int iSavedMusicEnable;
void* pfnModuleEntry;
bool sysColorsSaved;
int sysColorElements[NUM_SYSCOLORS];
COLORREF sysColorValues[NUM_SYSCOLORS];

typedef int (*ModuleEntry)();

// Runs one module after another. The return value of a module's QXMain is the number of the next
// one, and 0 ends the chain. sModule holds the number to run and must be set before the call,
// which CreateMainWindow does.
void RunModuleChain() {
  for (;;) {
    // Told to end (SIGINT, SIGTERM): no further module runs.
    if (platform::terminationRequested()) return;
    // A copy is kept so that the steps after the module returns still speak of the one that ran,
    // even if sModule has changed meanwhile.
    int16_t n = sModule;
    int16_t next;
    // Checked before kModuleFiles is indexed with n. The answer to the box is not used: fFatalStop
    // makes WinMain return 1.
    if (n < 0 || n > 10) {
      char text[512];
      const char* last = sLastModule >= 1 && sLastModule <= 10 ? kModuleFiles[sLastModule] : "";
      std::snprintf(text, sizeof text, "%s --%s (%d)\n", "unable to chain executable, file not found\n", last, n);
      MyMessageBox(hwndApp, text, "Football: Fatal Error", MB_OKCANCEL | MB_ICONEXCLAMATION);
      fFatalStop = 1;
      return;
    }
    if (n == 0) return;

    WaitForMessageQueueToEmpty(1);

    char path[520];
    std::snprintf(path, sizeof path, "%s%s", szRunDir, kModuleFiles[n]);
    DWORD error = 0;
    hInstDll = LoadLibraryA(path);
    if (hInstDll) {
      // Must be set before ResetModuleState, which picks the draw type and colours by this index.
      iModuleIndex = n - 1;
      ResetModuleState();
      if (n == 3) {
        // When module 3 follows itself, music is already off, and saving now would replace the
        // wanted setting with 0. Index 2 is module 3.
        if (iLastModuleIndex != 2) iSavedMusicEnable = AMusic->GetEnable();
        AMusic->SetEnable(0);
        Music::DoMusic(0);
      } else {
        AMusic->SetEnable(iSavedMusicEnable);
      }
      // Cleared only after ResetModuleState, which hands the flag to ComputeDisplayParameters.
      fFirstModule = 0;
      pfnModuleEntry = (void*)GetProcAddress(hInstDll, "QXMain");
      if (pfnModuleEntry) {
        next = (int16_t)((ModuleEntry)pfnModuleEntry)();
        // Keeps a change made to the music setting inside the module, so that the next one starts
        // with it.
        if (n != 3) iSavedMusicEnable = AMusic->GetEnable();
      } else {
        error = GetLastError();
        next = 0;
      }
      pfnModuleEntry = nullptr;
      // The module's routines leave with it; the link must not call them.
      AMultiPlayer.SetMsgProc(nullptr);
      AMultiPlayer.SetChatAlertProc(nullptr);
      AMultiPlayer.SetEndOfGameCallback(nullptr);
      // Must come before FreeLibrary: a window procedure set by the module would be gone from
      // memory, and the next message would jump into it.
      SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
      FreeLibrary(hInstDll);
      hInstDll = nullptr;
      if (n == 3) {
        // A cleared fResetThePalette skips the rebuilding once; the flag is then set again for the
        // next time.
        if (fResetThePalette)
          SetupPalette();
        else
          fResetThePalette = 1;
      }
    } else {
      error = GetLastError();
      // A module that will not load leads back to module 1, unless the user cancels the box below.
      next = 1;
    }
    if (platform::terminationRequested()) return;
    // The answer replaces next: Cancel ends the chain, anything else goes to module 1. This also
    // covers a library that loaded but has no QXMain.
    if (error) {
      char text[600];
      std::snprintf(text, sizeof text, "%s\n Error = %d", path, (int)error);
      int answer = MyMessageBox(hwndApp, text, "Football: Load DLL", MB_OKCANCEL | MB_ICONINFORMATION);
      next = answer == IDCANCEL ? 0 : 1;
    }
    if (next == 0) return;
    sLastModule = n;
    sModule = next;
    iLastModuleIndex = iModuleIndex;
  }
}

// Also runs when a second copy leaves before it has made a window, hence the tests for null.
// Pointers are cleared after release so that later code can see they are gone.
void Shutdown() {
  if (AMusic) {
    Music::DoMusic(0);
    playCD::cleanup();
    delete AMusic;
    AMusic = nullptr;
  }
  DOSFILE::cleanup();
  BFileCleanup();
  if (animData) std::free(animData);
  if (ordData) std::free(ordData);
  animData = ordData = nullptr;
  UnloadWinG();
  WinHelpA(hwndApp, szHelpPath, HELP_QUIT, 0);
  // The palette use and the device context are given back while hwndApp still exists, since
  // ReleaseDC needs the window the context came from.
  if (gdcView) SetSystemPaletteUse(gdcView, SYSPAL_STATIC);
  if (hpalApp) DeleteObject(hpalApp);
  hpalApp = nullptr;
  if (gdcView) ReleaseDC(hwndApp, gdcView);
  gdcView = nullptr;
  if (hwndStatus) {
    DestroyWindow(hwndStatus);
    hwndStatus = nullptr;
  }
  osbMain.Destroy();
  if (hwndApp) DestroyWindow(hwndApp);
  hwndApp = nullptr;
  if (hwndAppBack) DestroyWindow(hwndAppBack);
  hwndAppBack = nullptr;
  if (AMultiPlayer.IsInitialized()) {
    AMultiPlayer.StopTheGame();
    AMultiPlayer.Finalize();
  }
  pucOsbBuffer = nullptr;
  hdcOsbBuffer = nullptr;
  platform::shutdown();
}

}  // namespace

// Gives null for 0 and for numbers outside the table, so a caller has to test the result.
const char* ModuleFileName(int number) { return number >= 1 && number <= 10 ? kModuleFiles[number] : nullptr; }

// Returns 1 on every platform but Win32s, so NT counts as well.
int WeAreWin95() {
  OSVERSIONINFOA info;
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  return info.dwPlatformId != VER_PLATFORM_WIN32s ? 1 : 0;
}

// Sets up in order of need: the run folder, then the settings, then the window, then the music,
// then the modules. It returns 1 for a second copy or a fatal stop, otherwise 0.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* cmdLine, int) {
  // The running module is asked to leave, as DoExit asks it, and the chain
  // then ends.
  platform::catchTerminationSignals(DoExit);
  HWND other = FindWindowA(kMainClass, kMainTitle);
  if (other) {
    // Said on the terminal too: a copy that only vanishes looks like a crash.
    PostMessageA(other, WM_QX_SECOND_COPY, 0, 0);
    std::fprintf(stderr, "Ridgeback is already running; its window has been brought forward.\n");
    Shutdown();
    return 1;
  }

  GlueApp.SetCmdLine(cmdLine);

  if (WeAreWin95() && cmdLine) {
    static const char* const switches[] = {"-d", "-D", "/d", "/D"};
    // The switches are tried in list order, not in the order typed, and only the first one found
    // counts. The character after it gives the kind: "-d2" gives 2.
    for (const char* s : switches) {
      const char* at = std::strstr(cmdLine, s);
      if (!at) continue;
      int kind = at[2] - '0';
      mono.init(kind, 1);
      break;
    }
  }

  char cwd[260];
  DWORD len = GetCurrentDirectoryA(sizeof cwd - 1, cwd);
  // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small.
  // Both leave an empty folder name, which becomes "\" below.
  if (len == 0 || len >= sizeof cwd - 1) cwd[0] = 0;
  std::snprintf(szRunDir, sizeof szRunDir, "%s", cwd);
  size_t n = std::strlen(szRunDir);
  // Names are appended to szRunDir without a separator, so it has to end in one: "C:\run" becomes
  // "C:\run\". The size test keeps room for the backslash and the ending NUL.
  if (n == 0 || (szRunDir[n - 1] != '\\' && n + 1 < sizeof szRunDir)) {
    szRunDir[n] = '\\';
    szRunDir[n + 1] = 0;
  }

  // The build's data folder stands in for the data disc.
  if (platform::fileExists(platform::dataFolder())) GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));

  // The file lies in the run folder, so szRunDir must be complete by now.
  Settings.InitializeFile("Setup.ini");
  std::string help = std::string(szRunDir) + "Ridgeback98.hlp";
  std::snprintf(szHelpPath, sizeof szHelpPath, "%.*s", (int)sizeof szHelpPath - 1, help.c_str());
  av.InitValues();
  CheckWindowState();

  int color = 16;
  Settings.GetInt("Overall", "Color", 16, &color);
  if (color == 8) fLowColor = 1;
  char value[256];
  Settings.GetString("Overall", "AniFX", "On", value, sizeof value);
  // The comparison is exact: "on" or "ON" turns the effects off too. A missing entry gives the
  // default "On".
  if (std::strcmp(value, "On") != 0) fReqFXOn = 0;
  Settings.GetString("Overall", "InternetArcadeMode", "No", value, sizeof value);
  if (std::strcmp(value, "Yes") == 0) fInternetArcadeMode = 1;

  // Also chooses the first module from the command line, so the command line must be stored before
  // this and the chain started after it.
  CreateMainWindow(instance, previous);
  uiAutoRunMsg = RegisterWindowMessageA("QueryCancelAutoPlay");
  AMusic = new Music;
  // The chain applies this value to a first module other than 3, so it has to be read before the
  // chain starts.
  iSavedMusicEnable = AMusic->GetEnable();

  RunModuleChain();
  Shutdown();
  return fFatalStop ? 1 : 0;
}

// Returns 0 only when a window class cannot be registered. It also sets sModule and the size in
// BufferHeader.
int CreateMainWindow(HINSTANCE instance, HINSTANCE previous) {
  const char* cmd = GlueApp.GetCmdLine() ? GlueApp.GetCmdLine() : "";
  sModule = 1;
  if (std::strstr(cmd, "-up")) sModule = 7;
  // Tested last, so "-qxedit" wins when "-up" is given as well.
  if (std::strstr(cmd, "-qxedit")) sModule = 10;

  // The colours are read on the first call only; a later call sets those first values again.
  if (!sysColorsSaved) {
    for (int i = 0; i < NUM_SYSCOLORS; ++i) {
      sysColorElements[i] = i;
      sysColorValues[i] = GetSysColor(i);
    }
    sysColorsSaved = true;
  }
  SetSysColors(NUM_SYSCOLORS, sysColorElements, sysColorValues);

  LoadWinG();
  FlushSystemPalette();

  hInstApp = instance;
  if (!previous) {
    WNDCLASSA wc{};
    // This class is left without a cursor, so Windows does not bring the arrow back at each mouse
    // move. The second class reuses the structure and does set one.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOWTEXT);
    wc.lpszClassName = kMainClass;
    if (!RegisterClassA(&wc)) return 0;
    wc.style = CS_OWNDC | CS_SAVEBITS;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kBackClass;
    if (!RegisterClassA(&wc)) return 0;
  }
  hwndAppBack = nullptr;
  hwndApp = CreateWindowExA(0, kMainClass, kMainTitle, 0x80CA0000, 0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
  SetupPalette();
  // These are the buffer's measures if the window could not be created.
  RECT r{0, 0, 640, 480};
  if (hwndApp) GetClientRect(hwndApp, &r);
  BufferHeader.bmiHeader.biWidth = r.right;
  // Negative, so that the rows are stored from the top down.
  BufferHeader.bmiHeader.biHeight = -r.bottom;
  sSelectTime = 20;
  fFocus = 1;
  return 1;
}

// Gives each module a fresh start. RunModuleChain calls it after loading the library and setting
// iModuleIndex, but before QXMain.
int ResetModuleState() {
  vm_ResetDrawingState(pucOsbBuffer);

  // Cleared so that a key or click left over from one module does not act in the next.
  akey = skey = sShiftState = 0;
  mouse_x = mouse_y = mouse_button1 = mouse_button2 = 0;
  sWinMouseL = sWinMouseR = 0;
  fExitting = 0;

  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // ShowCursor counts its calls, so fCursorOn guards against hiding twice, which a single show
  // would not undo. Module 10 keeps the system cursor.
  if (sModule != 10 && fCursorOn) {
    ShowCursor(FALSE);
    fCursorOn = 0;
  }
  fSWCursorOn = 1;

  if (fMultiPlayer == 0) iMultiPlayerType = MP_NONE;
  if (AMultiPlayer.IsOver()) AMultiPlayer.ResetStatus();

  fDisplayPlayer = 0;
  // The draw type tables have nine entries and the colour table ten. Module 10, index 9, therefore
  // has its own colour flag but runs with draw type 0.
  if (iModuleIndex >= 0 && iModuleIndex < 9) iModuleDrawType[iModuleIndex] = iConfiguredDrawType[iModuleIndex];
  fAllColors = iModuleIndex >= 0 && iModuleIndex < 10 ? fAllColorsByModule[iModuleIndex] : 0;
  iDrawType = iModuleIndex >= 0 && iModuleIndex < 9 ? iConfiguredDrawType[iModuleIndex] : 0;
  ComputeDisplayParameters(fFirstModule);
  // Taken after ComputeDisplayParameters, so it holds whatever iDrawType is by then.
  iLastDrawType = iDrawType;

  CloseAllStreams();
  if (MONO::type != MONO::MONO_OFF) mono.init(MONO::type, 0);
  CRequester::init();
  return 1;
}

LRESULT ibDefWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(wnd, msg, wp, lp); }

// The box is drawn by Windows itself, so the display is prepared for it and put back afterwards.
// The two calls must stay paired around it.
int MyMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  PrepareForGDIWindow();
  int answer = MessageBoxA(owner, text, caption, style);
  ReturnFromGDIWindow();
  return answer;
}

// Returns 1 to quit. When the link is ending for a code update, the question is left out.
int AskExit() {
  if (GenericMultiPlayer::fExitForCodeUpdate) return 1;
  int answer = MyMessageBox(hwndApp, "Are you sure you wish to quit Ridgeback '98?", "Ridgeback '98",
                            MB_OKCANCEL | MB_ICONQUESTION);
  return answer == IDCANCEL ? 0 : 1;
}

// Closes the link first, then posts a message, so it returns before the module has left. fExitting
// stays set until ResetModuleState clears it for the next module.
void DoExit() {
  fExitting = 1;
  if (AMultiPlayer.IsInitialized()) {
    AMultiPlayer.StopTheGame();
    AMultiPlayer.Finalize();
  }
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

void AppExit() { PostMessageA(hwndApp, WM_CLOSE, 0, 0); }

// Writes path to destination without the run folder in front, or unchanged when it lies elsewhere.
// With the folder "/home/coach/run\", n goes from 16 to 15; "/home/coach/runner\x" matches 15
// characters, but the next is "n", so it stays whole.
char* FixPath(char* destination, const char* path) {
  // "C:" is the root of the file system and "\" and "/" both separate, so
  // "C:\run\plans" lies inside the run folder "/run/" as "/run/plans" does.
  auto body = [](const char* p) {
    // Only drive C is dropped. "D:\run" keeps its letter and so does not match.
    return (std::toupper((unsigned char)p[0]) == 'C' && p[1] == ':') ? p + 2 : p;
  };
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  const char* base = body(szRunDir);
  // Trailing separators are not counted, so the folder matches with or without one. A lone "/" is
  // kept as the root.
  size_t n = std::strlen(base);
  while (n > 1 && separator(base[n - 1])) --n;
  const char* p = body(path);
  size_t plen = std::strlen(path);
  size_t i = 0;
  while (i < n && p[i] && (p[i] == base[i] || (separator(p[i]) && separator(base[i])))) ++i;
  // The run folder itself, or a folder or file inside it; "/run2" is not
  // inside "/run".
  if (n > 0 && i == n && (p[i] == 0 || separator(p[i]) || separator(base[n - 1]))) {
    const char* rest = p + i;
    if (separator(*rest)) ++rest;
    // The buffers may be the same, so the copy has to allow overlap. The added 1 takes the ending
    // NUL along.
    std::memmove(destination, rest, std::strlen(rest) + 1);
  } else if (destination != path) {
    // Copies from path, not p, so that a "C:" in front is kept.
    std::memmove(destination, path, plen + 1);
  }
  return destination;
}

// Only sets the install flag; the module number comes back unchanged.
int16_t CheckInstall(int16_t module) {
  GlueApp.SetInstall(1);
  return module;
}

// Copies forward, four bytes at a time, then the remainder: 10 bytes are two groups and two single
// bytes. A length of 0 copies nothing.
void Amemcpy(void* destination, const void* source, long length) {
  auto* d = (unsigned char*)destination;
  auto* s = (const unsigned char*)source;
  long words = length / 4;
  for (long i = 0; i < words; ++i, d += 4, s += 4) std::memcpy(d, s, 4);
  for (long i = 0; i < length % 4; ++i) *d++ = *s++;
}
