// The platform's common dialogs: the open dialog (GetOpenFileNameA) from
// the template "PLATFORM_OPEN"; the print dialog (PrintDlgA, in win.h) from
// "PLATFORM_PRINT" or a template of the program's with the same controls.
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

// A name typed for a file is a name only, never a path: why `name` is
// refused (a text to show the user), or null when it may be used. No '/',
// '\', ':' or "..", none of * ? " < > |, no control characters, something
// before any '.', and no more than `maxChars` characters before the
// extension (0: no limit). Letters of the code page (bytes 128-255) are
// letters.
const char* FileNameFault(const char* name, size_t maxChars);

// The open dialog's controls.
#define PLATFORM_OPEN_NAME 1152
#define PLATFORM_OPEN_FILES 1120
#define PLATFORM_OPEN_FOLDERS 1121
#define PLATFORM_OPEN_FILTER 1136
#define PLATFORM_OPEN_DRIVES 1137
#define PLATFORM_OPEN_FOLDER 1088
#define PLATFORM_OPEN_READONLY 1040

// The print dialog's controls.
#define PLATFORM_PRINT_DESTINATIONS 1139
#define PLATFORM_PRINT_PROPERTIES 1025
#define PLATFORM_PRINT_STATUS 1099
#define PLATFORM_PRINT_TYPE 1098
#define PLATFORM_PRINT_WHERE 1101
#define PLATFORM_PRINT_COMMENT 1100
#define PLATFORM_PRINT_TO_FILE 1040
#define PLATFORM_PRINT_ALL 1056
#define PLATFORM_PRINT_SELECTION 1057
#define PLATFORM_PRINT_PAGES 1058
#define PLATFORM_PRINT_FROM 1152
#define PLATFORM_PRINT_TO 1153
#define PLATFORM_PRINT_COPIES 1154
#define PLATFORM_PRINT_COLLATE 1041
#define PLATFORM_PRINT_HELP 1038
