// The main window's procedure, the palette and the display modes.
#pragma once

#include <cstdint>

#include "win.h"

enum QXDrawType { QX_DRAW_WINDOW = 0, QX_DRAW_STRETCH = 1, QX_DRAW_DIRECTDRAW = 2, QX_DRAW_SWITCHING = 99 };

extern int32_t fLowColor;
extern int32_t iModuleDrawType[9];
extern int32_t iConfiguredDrawType[9];
extern int32_t fAllColorsByModule[10];
extern int32_t iLastDrawType;
extern int32_t iDrawType;

void SetupPalette();
LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
void CheckWindowState();
void ComputeDisplayParameters(int first);
void DefaultMainWindowSize(UINT flags);
void SetDirectDraw(int on);
void ToggleDirectDraw(int on);
void PrepareForGDIWindow();
void ReturnFromGDIWindow();
void doMouseOverAppCheck();
void Main_OnNCMouseMove(HWND wnd, int x, int y, UINT hit);
void TranslateMouseCoords(int x, int y);
int PuntPaletteRealize(HWND wnd);
void Main_OnDisplayChange(int bitsPerPixel, DWORD packedSize);

// The module's draw type in use now (the per-module "current" entry).
int32_t CurrentModuleDrawType();
