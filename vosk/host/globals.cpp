// The program's global objects, built in this order when the program
// starts and torn down in the reverse order at its end.
#include "vosk/io/awards.h"
#include "vosk/io/mono.h"
#include "vosk/twoplayer/multiplayer.h"
#include "vosk/vm/screen.h"
#include "glue.h"
#include "host.h"
#include "ini.h"

// Defines the storage behind the extern declarations in host.h and the other headers, so each
// variable exists once in the program. The plain variables and pointers start from constants or
// zero, which are in place before any constructor above them runs, although they stand later in
// the file.
Ini Settings;
AwardValue av;
MultiPlayer AMultiPlayer;
Glue GlueApp;
OffscreenBuffer osbMain;
MONO mono(0, 0, 80, 25, 0);

HWND hwndApp;
HWND hwndAppBack;
HINSTANCE hInstApp;
HMODULE hInstDll;
HDC gdcView;
HPALETTE hpalApp;
HPALETTE hpalOrg;
HostLogPalette LogicalPalette;
HostBufferHeader BufferHeader;
unsigned char* pucOsbBuffer;
HDC hdcOsbBuffer;
// Ini::InitializeFile and AwardValue::InitValues put the file name straight after this text, so it
// must end with its separator and be filled before either is called.
char szRunDir[260];
int fAppActive;
int fFocus;
int16_t sSelectTime;
int fExitting;
int fCursorOn = 1;
int fSWCursorOn = 1;
int fAllColors = 1;
int fResetThePalette = 1;
int fReqFXOn = 1;
int fInternetArcadeMode;
UINT uiAutoRunMsg;
int fDisplayPlayer;
int16_t sWinMouseL;
int16_t sWinMouseR;
int fMultiPlayer;
unsigned char* animData;
int32_t lAnimDataSize;
unsigned char* ordData;
int32_t lOrdDataSize;
HWND hwndStatus;
char szEdTeamName[260];
char szLastLeaguePath[260];
char szLastLeagueFile[260];
int iLastTeamId;
int fChangeModes;
int fFatalStop;
int fStartGame;
int32_t lState;
int32_t lStateTimer;
int iTopMenuId;
int iSubMenuId;
bool firstTimeInShell = true;
playCD* trackPlaying;
Music* AMusic;
int iMaxWaves;
WAVEINFO* pWaveInfo;
unsigned long ulXOffset;
unsigned long ulYOffset;
char szHelpPath[260];

int16_t sModule = 4;
int16_t sLastModule = 4;
int32_t iModuleIndex;
int32_t iLastModuleIndex = -1;
int32_t fFirstModule = 1;
