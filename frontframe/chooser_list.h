// What the front end's file choosers share: their entries (drives, folders,
// files) row by row beside the list gadget that shows them, the folders of
// the current folder, the drives of the machine, and a folder up.
#pragma once

#include <cstdint>

#include "file_info.h"
#include "io/lists.h"

class CGadget;
class CListGadget;

// The question a chooser asks before it deletes: its requester, the gadget
// that shows the name, the delete and the keep buttons.
struct DeleteConfirmLayout {
  int32_t requester;
  int32_t nameGadget;
  int32_t deleteGadget;
  int32_t keepGadget;
};

class ChooserList {
 public:
  ChooserList() : entries_(0, 1) {}

  // The list gadget the rows go to (null: the entries alone).
  void SetGadget(CListGadget* gadget) { gadget_ = gadget; }
  CListGadget* Gadget() const { return gadget_; }
  GenList<FileInfo>& Entries() { return entries_; }

  // Empties the list gadget and deletes the entries.
  void Clear();
  // A row of the entry's kind (the list gadget's item for the row).
  void Add(FileInfo* entry);
  // Moves the entries of a list of its own to the end, in their order.
  void AddAll(GenList<FileInfo>& from);
  FileInfo* At(int row);
  // The entry of the list gadget's selected row, or null.
  FileInfo* Selected();

  // The folders of the current folder but "." and "..", by name.
  void AddFolders();
  // A chooser's fill ends the same way: its sorted files, then the folders,
  // with the list gadget back at its top and nothing selected.
  void FinishFill(GenList<FileInfo>& files);
  // The drives whose root "%c:\" is removable, fixed, remote, a CD-ROM or a
  // RAM disk, named that way.
  void AddDriveRoots();

  // The list gadget's row text: the entry's display name (its extra text,
  // when it has one) in white when selected, else drives and folders in
  // colour 9 and files in 251; "Error!" for a row of no known kind.
  const char* RowText(CListGadget* list, int row, void* item);

 private:
  GenList<FileInfo> entries_;
  CListGadget* gadget_ = nullptr;
};

// Shows the current folder in the chooser's folder gadget (empty: the
// drives are listed, so no folder).
void ShowCurrentFolder(CGadget* folderGadget, bool empty);

// Appends to the end of the list.
void AppendEntry(GenList<FileInfo>& list, FileInfo* entry);

// The current folder one up; false when it was a drive's root.
bool FolderUp();
// Makes a drive row (at its root) or a folder row current; false when it
// cannot be, which leaves the chooser where it was.
bool EnterRow(const FileInfo* entry);
