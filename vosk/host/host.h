// What the main program exports to every module: its globals, its message
// box, the exit routines and the private messages.
#pragma once

#include <cstdint>

#include "win.h"

// Private messages between the program, its modules and a second copy.
constexpr UINT WM_QX_MODULE_EXIT = WM_USER + 2000;   // the running module is to end
constexpr UINT WM_QX_SECOND_COPY = WM_USER + 2001;   // a second copy was started
constexpr UINT WM_QX_PRACTICE = WM_USER + 2002;      // the play editor leaves for a practice run

class OffscreenBuffer;
class Music;
class playCD;
struct WAVEINFO;

extern "C++" {
extern HWND hwndApp;
extern HWND hwndAppBack;
extern HINSTANCE hInstApp;
extern HMODULE hInstDll;
extern HDC gdcView;
extern HPALETTE hpalApp;
extern HPALETTE hpalOrg;
struct HostLogPalette {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[256];
};
extern HostLogPalette LogicalPalette;
struct HostBufferHeader {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
extern HostBufferHeader BufferHeader;
extern OffscreenBuffer osbMain;
extern unsigned char* pucOsbBuffer;
extern HDC hdcOsbBuffer;
extern char szRunDir[260];
extern int fAppActive;
extern int fFocus;
extern int16_t sSelectTime;
extern int fExitting;
extern int fCursorOn;
extern int fSWCursorOn;
extern int fAllColors;
extern int fResetThePalette;
extern int fReqFXOn;
extern int fInternetArcadeMode;
extern UINT uiAutoRunMsg;
extern int fDisplayPlayer;
extern int16_t sWinMouseL;
extern int16_t sWinMouseR;
extern int fMultiPlayer;
extern unsigned char* animData;
extern int32_t lAnimDataSize;
extern unsigned char* ordData;
extern int32_t lOrdDataSize;
extern HWND hwndStatus;
extern char szEdTeamName[260];
extern char szLastLeaguePath[260];
extern char szLastLeagueFile[260];
extern int iLastTeamId;
extern int fChangeModes;
extern int fStartGame;
extern int32_t lState;
extern int32_t lStateTimer;
extern int iTopMenuId;
extern int iSubMenuId;
extern bool firstTimeInShell;
extern playCD* trackPlaying;
extern Music* AMusic;
extern int iMaxWaves;
extern WAVEINFO* pWaveInfo;
extern unsigned long ulXOffset;
extern unsigned long ulYOffset;
extern char szHelpPath[260];
// Set by every fatal stop that ends the program through the chain: the
// program then ends with a failing status.
extern int fFatalStop;

// Chain state, readable by the display code.
extern int16_t sModule;
extern int16_t sLastModule;
extern int32_t iModuleIndex;
extern int32_t iLastModuleIndex;
extern int32_t fFirstModule;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, char* cmdLine, int show);
int CreateMainWindow(HINSTANCE instance, HINSTANCE previous);
int ResetModuleState();
LRESULT ibDefWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
int MyMessageBox(HWND owner, const char* text, const char* caption, UINT style);
int AskExit();
void DoExit();
void AppExit();
char* FixPath(char* destination, const char* path);
int16_t CheckInstall(int16_t module);
int WeAreWin95();
void Amemcpy(void* destination, const void* source, long length);

// The module file of a chain number (1-10), or null.
const char* ModuleFileName(int number);
