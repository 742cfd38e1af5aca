// The file list that every file dialog of the editor shows (plays, plans,
// profiles, formations, pre-snap logic, stock plays, folders and drives),
// the drive list, and the editor's path routines.
#pragma once

#include <cstdint>

#include "platform/win.h"

struct DRAWITEMSTRUCT;

constexpr int kFileListSize = 512;
constexpr int kFileListBytes = 50;
// Kind bytes of the entries.
constexpr uint8_t kEntryFile = 0x20, kEntryFolder = 0x10, kEntryStock = 0x40, kEntryDrive = 0x80;
// An entry whose first two bytes are 0 ends the list.
extern uint8_t FileList[kFileListSize][kFileListBytes];

// The file kind the caller sets before the list is built: 1 custom plays,
// 3, 4 game plans (load, save), 5, 6 coaching profiles, 8, 9 formations,
// 10, 11 pre-snap logic, any other value plays.
extern int FileListKind;
// The editor's file name buffer, emptied by each rebuild.
extern char FileNameBuffer[260];

constexpr int kMaxDrives = 24;
struct DriveList {
  char entry[kMaxDrives][4];  // 0x80, letter, ':', 0
  int count = 0;
};
extern DriveList Drives;

// The entry's name (after its kind byte).
inline const char* FileListName(int index) { return reinterpret_cast<const char*>(FileList[index] + 1); }

int BuildFileList();
// Whether a file passes the probe for the file kind and wanted side.
bool ProbeListFile(const char* path, uint32_t size);
int StockPlayList(HWND dialog, int unused, int kind);
int FindFileListIndex(const char* path);
uint8_t FileListAttrib(int unused, const char* name);
void FillFileListBox(HWND dialog);
void DrawFileListItem(HWND dialog, const DRAWITEMSTRUCT* item, COLORREF colour);
// Whether the list holds stock plays (or drives, listed from the stock side).
bool PreviewIsStock();
void DrawPlayFilePreview(const char* name, const RECT* rect, int flag);

int ListDrives(bool skipDataDisc);
int ListDrivesToFileList(bool skipDataDisc);
int AddDrivesToFileList();
void FillDriveCombo(bool skipDataDisc, HWND dialog);

// The editor's files (plays, plans, profiles, formations) have names of at
// most 8 characters, and an edit for such a name takes no more.
constexpr int kFileNameChars = 8;
// A name typed for a file is a name only: true when it may be used; false,
// with the reason shown, for a path, a control character or (when saving)
// a name longer than kFileNameChars.
bool FileNameAccepted(const char* name, bool saving);
// Limits an edit for a file name to kFileNameChars.
void LimitFileNameEdit(HWND dialog, int id);

// Paths are at most 260 characters and a terminator. MakePath gives false
// (and an empty destination) when the whole path does not fit.
void SetFileExtension(char* path, const char* extension);
bool MakePath(char* destination, const char* folder, const char* name, const char* extension);
const char* RelativeToDataDir(const char* path);
void GetBaseName(char* destination, const char* path);
// drive: 1 = A.
void GetCurrentDir(char* folder, int* drive);
void SetCurrentDir(const char* folder, int drive);
void ChangeToFileDir(const char* path);
void DialogPathFromEdit(HWND dialog, int unused, char* destination);
