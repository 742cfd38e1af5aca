// The front end's general file chooser: a popup with the files of a few
// kinds, the folders and the drives, an optional name box, and buttons for
// the parent folder, the drives, choose, delete and cancel. The calling
// screen fills a FileChooserSpec (kept in a global of its own) and opens it;
// one chooser is open at a time.
#pragma once

#include <cstdint>

struct FileChooserSpec {
  FileChooserSpec();
  // Every field to its default.
  void Reset();

  int8_t mode;         // transition of the popup
  int32_t x, y;        // the point it zooms open from and shut to
  int16_t requester;   // the chooser popup
  char extensions[5][5];  // empty ones are skipped
  char name[256];         // the name box's first text
  char folder[260];       // where the list starts
  int16_t maxLength;      // of a name without extension; 0 or less: none
  int32_t showFolders;
  // Gadgets of the popup; -1: none.
  int16_t folderLabel, nameBox, parentFolder, fileList, drives, choose, deleteGadget, cancel;
  // Non-zero lists the file (none: every match is listed).
  int (*filter)(const char* name, const char* folder);
  // The name and the folder's full path; the chooser is closed after it.
  void (*chosen)(const char* name, const char* folder);
  // Called at the end of every press in the chooser.
  void (*afterPress)(int16_t gadget);
  int16_t deleteRequester;
  int8_t deleteMode;
  int16_t deleteName, deleteYes, deleteNo;
  // 0 refuses the deletion.
  int (*mayDelete)(const char* name, const char* folder);
  int16_t overwriteRequester;
  int8_t overwriteMode;
  int16_t overwriteName, overwriteYes, overwriteNo;
};

// Sound of a name too long, a drive that cannot be made current, a refused
// deletion or a name that is not a plain name.
constexpr int kChooserRefusedSound = 28;
// List rows: files, drives and folders, the selected row.
constexpr int kChooserFileColour = 251, kChooserFolderColour = 9, kChooserSelectedColour = 255;

void OpenFileChooser(const FileChooserSpec& setup);
// Empties the list, makes the run folder current, zooms the popup shut
// and forgets it.
void CloseFileChooser();
// Back to the drive and folder current before the chooser opened, once.
void FileChooserRestoreFolder();
void FileChooserHandler(int16_t gadget);
// Whether a chooser is open (for the screens that raise one).
bool FileChooserOpen();
