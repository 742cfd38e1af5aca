// The multimedia joystick calls: joysticks of the SDL backend, or those a
// headless script plugs in ("joy N X Y BUTTONS"). Positions run from 0 to
// 65535 with the centre at 32768. Capture records the window only: the
// program reads joysticks by polling.
#pragma once

#include "win.h"

typedef UINT MMRESULT;

#define JOYERR_NOERROR 0
#define JOYERR_PARMS 165
#define JOYERR_NOCANDO 166
#define JOYERR_UNPLUGGED 167

#define JOYSTICKID1 0
#define JOYSTICKID2 1

#define JOY_RETURNX 0x00000001
#define JOY_RETURNY 0x00000002
#define JOY_RETURNZ 0x00000004
#define JOY_RETURNR 0x00000008
#define JOY_RETURNU 0x00000010
#define JOY_RETURNV 0x00000020
#define JOY_RETURNPOV 0x00000040
#define JOY_RETURNBUTTONS 0x00000080
#define JOY_RETURNALL 0x000000FF

// Position messages of a captured joystick (the polling build sends none).
#define MM_JOY1MOVE 0x03A0
#define MM_JOY2MOVE 0x03A1

#define JOY_BUTTON1 0x0001
#define JOY_BUTTON2 0x0002
#define JOY_BUTTON3 0x0004
#define JOY_BUTTON4 0x0008

struct JOYCAPSA {
  WORD wMid;
  WORD wPid;
  char szPname[32];
  UINT wXmin;
  UINT wXmax;
  UINT wYmin;
  UINT wYmax;
  UINT wZmin;
  UINT wZmax;
  UINT wNumButtons;
  UINT wPeriodMin;
  UINT wPeriodMax;
  UINT wRmin;
  UINT wRmax;
  UINT wUmin;
  UINT wUmax;
  UINT wVmin;
  UINT wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  char szRegKey[32];
  char szOEMVxD[260];
};

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};

UINT joyGetNumDevs();
MMRESULT joyGetDevCapsA(uintptr_t id, JOYCAPSA* caps, UINT size);
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);
MMRESULT joySetThreshold(UINT id, UINT threshold);
MMRESULT joySetCapture(HWND wnd, UINT id, UINT period, BOOL changed);
MMRESULT joyReleaseCapture(UINT id);
