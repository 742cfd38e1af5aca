// The platform's common dialogs: the open dialog (GetOpenFileNameA) from
// the template "PLATFORM_OPEN".
#pragma once

#include "win.h"

// ---- the open dialog ------------------------------------------------------------
// Paths come back in the drive form the program uses ("C:\plays\a.ply").
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of texts: a name and its patterns ("*.ply;*.frm"), ended by an empty text
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA OPENFILENAME;

// FALSE after Cancel (or when the dialog cannot be shown).
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);

// The open dialog's controls.
#define PLATFORM_OPEN_NAME 1152
#define PLATFORM_OPEN_FILES 1120
#define PLATFORM_OPEN_FOLDERS 1121
#define PLATFORM_OPEN_FILTER 1136
#define PLATFORM_OPEN_DRIVES 1137
#define PLATFORM_OPEN_FOLDER 1088
#define PLATFORM_OPEN_READONLY 1040
