/*
 * Keeps the entries of a file chooser in step with the rows of its list gadget, so that a row
 * number finds its entry through At. The gadget's item for a row is only the entry's kind, which
 * RowText uses for the colour, while the name comes from the entry. AddFolders lists the process's
 * current folder, which FolderUp and EnterRow change.
 */
#include "chooser_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "ui/gadgets.h"

namespace {
constexpr int kFolderColour = 9, kFileColour = 251, kSelectedColour = 255;
}

void AppendEntry(GenList<FileInfo>& list, FileInfo* entry) {
  list.end();
  list.linkin(entry);
}

void ChooserList::Clear() {
  if (gadget_) gadget_->Reset();
  entries_.cleanup();
}

void ChooserList::Add(FileInfo* entry) {
  AppendEntry(entries_, entry);
  if (gadget_) gadget_->Add(reinterpret_cast<void*>((intptr_t)entry->GetKind()));
}

void ChooserList::AddAll(GenList<FileInfo>& from) {
  while (from.size() > 0) {
    from.start();
    Add(from.linkout());
  }
}

FileInfo* ChooserList::At(int row) {
  // A selection of -1 from Selected ends here as null. The walk below moves the list's own cursor,
  // so a caller stepping through Entries() with it loses its place.
  if (row < 0 || row >= entries_.size()) return nullptr;
  entries_.start();
  for (int i = 0; i < row; ++i) entries_.fwd();
  return entries_.get();
}

FileInfo* ChooserList::Selected() { return gadget_ ? At(gadget_->getCurSel()) : nullptr; }

void ChooserList::AddFolders() {
  // Collected and sorted apart, so the folders come in order after the rows already there instead
  // of being mixed with them.
  GenList<FileInfo> folders(0, 1);
  for (int r = DOSFILE::findfirst("*.*", 16); r == 0; r = DOSFILE::findnext()) {
    const char* name = DOSFILE::getFindName();
    if (!(DOSFILE::getFindAttrib() & kFindAttribFolder) || !std::strcmp(name, ".") || !std::strcmp(name, ".."))
      continue;
    AppendEntry(folders, new FileInfo(FileInfo::kFolder, name, nullptr));
  }
  DOSFILE::cleanup();
  ListShellSort(&folders, 0, CompareFileInfo);
  AddAll(folders);
}

void ChooserList::FinishFill(GenList<FileInfo>& files) {
  AddAll(files);
  AddFolders();
  if (gadget_) {
    gadget_->setCurSel(-1);
    gadget_->setTopIndex(0);
  }
}

void ShowCurrentFolder(CGadget* g, bool empty) {
  if (!g) return;
  char folder[260] = "";
  if (!empty && !_getcwd(folder, sizeof folder)) folder[0] = 0;
  g->setString(folder);
  g->setRedraw();
}

void ChooserList::AddDriveRoots() {
  char root[8];
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::snprintf(root, sizeof root, "%c:\\", c);
    UINT type = GetDriveTypeA(root);
    // Types 2 to 6 pass; 0 (unknown) and 1 (no such root) are skipped.
    if (type >= DRIVE_REMOVABLE && type <= DRIVE_RAMDISK) Add(new FileInfo(FileInfo::kDrive, root, nullptr));
  }
}

const char* ChooserList::RowText(CListGadget* list, int row, void* item) {
  FileInfo* e = At(row);
  intptr_t kind = reinterpret_cast<intptr_t>(item);
  if (!e || kind < FileInfo::kDrive || kind > FileInfo::kFile) return "Error!";
  list->setSelColor(kSelectedColour);
  list->setUnselColor(kind == FileInfo::kFile ? kFileColour : kFolderColour);
  return e->GetDisplayName();
}

bool FolderUp() {
  char before[260] = "", after[260] = "";
  if (!_getcwd(before, sizeof before)) before[0] = 0;
  _chdir("..");
  if (!_getcwd(after, sizeof after)) after[0] = 0;
  // At a drive's root ".." leads nowhere, so both paths are equal.
  return std::strcmp(before, after) != 0;
}

bool EnterRow(const FileInfo* e) {
  if (!e) return false;
  // Drive numbers count from 0: a name starting with "c" gives 'C' - 'A' = 2.
  if (e->GetKind() == FileInfo::kDrive)
    return change_drive((int16_t)(std::toupper((unsigned char)e->GetName()[0]) - 'A')) && _chdir("\\") == 0;
  return e->GetKind() == FileInfo::kFolder && _chdir(e->GetName()) == 0;
}
