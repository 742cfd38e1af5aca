// The drive, folder and file browser the team editors' choosers are made
// of, and the scroll window of a list gadget over a list the caller holds.
// Both show their rows through the toolkit's row lists.
#pragma once

#include <cstdint>

#include "file_info.h"
#include "io/lists.h"

class CGadget;
class CListGadget;
class CRequester;
class CSliderGadget;

// What a browser's filter is told of each file that matches the mask.
struct FileFindRecord {
  const char* name;
  uint32_t size;
};

// Called for each file of the mask with the number of files listed so far
// in this fill; sets *list to 1 to list the file and returns the text to
// show in place of its name (null: the name).
using FileFilter = const char* (*)(const FileFindRecord& file, int listed, int* list);

class FileBrowser {
 public:
  FileBrowser(CRequester* requester, int16_t list, int16_t up, int16_t down, int16_t slider, int16_t drives,
              int16_t nameField, int16_t ok, int16_t folderLine);
  // As above, then the current folder's entries for the mask, not drawn.
  FileBrowser(const char* mask, FileFilter filter, CRequester* requester, int16_t list, int16_t up, int16_t down,
              int16_t slider, int16_t drives, int16_t nameField, int16_t ok, int16_t folderLine);
  // Puts back the drive and folder that were current when it was made.
  ~FileBrowser();
  FileBrowser(const FileBrowser&) = delete;
  FileBrowser& operator=(const FileBrowser&) = delete;

  // Lists the current folder for the mask and draws the name, list and
  // folder line.
  void SetMask(const char* mask, FileFilter filter);
  // Makes the folder current (it may name a drive; relative to the current
  // folder otherwise) and lists it as SetMask does.
  void SetFolder(const char* folder, const char* mask, FileFilter filter);
  // One gadget event of the requester: 0 when the browser used it, the OK
  // id when a name was chosen, any other gadget unchanged.
  int16_t HandleEvent(int16_t gadget);
  // The entry the last OK found, else the text of the name field.
  const char* GetName();

  int Count() const { return entries_.size(); }
  FileInfo* At(int index);
  int16_t Top() const { return top_; }
  int16_t VisibleRows() const { return visibleRows_; }
  const char* FolderText() const { return folderText_; }
  const char* StartFolder() const { return startFolder_; }

  // The row routine of the current browser's list.
  static const char* RowText(int16_t list, int16_t row);
  static FileBrowser* Current();

 private:
  void init(CRequester* requester, int16_t list, int16_t up, int16_t down, int16_t slider, int16_t drives,
            int16_t nameField, int16_t ok, int16_t folderLine);
  void fill(const char* mask, FileFilter filter);
  void driveList();
  void resetScroll();
  void sortEntries();
  int selectedRow() const;
  FileInfo* selectedEntry();
  void showName();
  void showFolderLine();
  void redraw(bool slider, bool folderLine);
  FileInfo* findTyped();
  bool enter(const FileInfo* entry);

  CRequester* requester_ = nullptr;
  CGadget* nameField_ = nullptr;
  CListGadget* list_ = nullptr;
  CSliderGadget* slider_ = nullptr;
  GenList<FileInfo> entries_;
  zDLCursor cursor_;
  FileInfo* found_ = nullptr;
  FileInfo* lastClicked_ = nullptr;
  FileFilter filter_ = nullptr;
  int16_t listId_ = 0, upId_ = 0, downId_ = 0, sliderId_ = 0, drivesId_ = 0, nameId_ = 0, okId_ = 0, folderId_ = 0;
  int16_t top_ = 0;
  int16_t visibleRows_ = 0;
  char mask_[5] = "";
  char startFolder_[261] = "";
  char folderText_[261] = "";
  char name_[261] = "";
};

// The scroll window of a list gadget over items the caller holds, with or
// without a cursor row inside the window.
class ListScroller {
 public:
  ListScroller(int16_t count, int16_t cursorMode, CRequester* requester, int16_t slider, int16_t up, int16_t down,
               int16_t list);
  // Top 0, the slider sized for the count, the cursor on the first row.
  void Reset(CRequester* requester, int16_t count);
  void Scroll(int16_t gadget);
  int16_t GetTop() const { return top_; }
  // The item shown in a window row (from 0), -1 below the window.
  int16_t Index(int16_t row) const { return row < visibleRows_ ? (int16_t)(top_ + row) : (int16_t)-1; }
  int16_t CursorRow() const { return cursorRow_; }
  int16_t VisibleRows() const { return visibleRows_; }

 private:
  CRequester* requester_;
  int16_t top_ = 0;
  int16_t cursorMode_;
  int16_t visibleRows_ = 0;
  int16_t cursorRow_ = 0;
  int16_t count_ = 0;
  int16_t sliderId_, upId_, downId_, listId_;
};
