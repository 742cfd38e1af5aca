// The editor's file list and its path routines.
#include "file_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "editor.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"

// Keeps one shared table of fixed-size rows, a kind byte followed by a zero-ended name, and fills,
// searches and draws it for the file dialogs. FileListKind has to be set before BuildFileList
// runs, since it picks the search pattern, the chunk looked for and the side test. The routines
// that fill the table write from row 0 and blank the rows after their last entry, where the
// readers stop. Searches run in the current folder, so SetCurrentDir or ChangeToFileDir decides
// what gets listed. Drive probing goes through that same process-wide state and has to put it
// back.
uint8_t FileList[kFileListSize][kFileListBytes];
int FileListKind;
char FileNameBuffer[260];
DriveList Drives;

namespace {

// Counts characters without the terminator, so a buffer filled up to this limit needs 261 bytes.
constexpr int kPathChars = 260;

// The length is not checked here: callers keep it to 48 at most, so that the last of the 50 bytes
// stays 0 and ends the name.
void setEntry(int index, uint8_t kind, const char* name, size_t length) {
  uint8_t* e = FileList[index];
  std::memset(e, 0, kFileListBytes);
  e[0] = kind;
  std::memcpy(e + 1, name, length);
}

void clearFrom(int index) {
  for (int i = index; i < kFileListSize; ++i) std::memset(FileList[i], 0, kFileListBytes);
}

// Sorts the half-open range first to last by name, ignoring case and the kind byte. Whole rows
// move, so a kind byte stays with its name.
void sortEntries(int first, int last) {
  std::vector<std::vector<uint8_t>> rows;
  for (int i = first; i < last; ++i) rows.emplace_back(FileList[i], FileList[i] + kFileListBytes);
  std::stable_sort(rows.begin(), rows.end(), [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return strcasecmp(reinterpret_cast<const char*>(a.data() + 1), reinterpret_cast<const char*>(b.data() + 1)) < 0;
  });
  for (int i = first; i < last; ++i) std::memcpy(FileList[i], rows[(size_t)(i - first)].data(), kFileListBytes);
}

// Has to stay in step with chunkFor: the extension finds a candidate, the chunk confirms it.
const char* patternFor(int kind) {
  switch (kind) {
    case 3:
    case 4:
      return "*.PLN";
    case 5:
    case 6:
      return "*.PRF";
    case 8:
    case 9:
      return "*.FRM";
    case 10:
    case 11:
      return "*.PSL";
    default:
      return "*.PLY";
  }
}

const char* chunkFor(int kind) {
  switch (kind) {
    case 3:
    case 4:
      return "G95:";
    case 5:
    case 6:
      return "F95:";
    case 8:
    case 9:
      return "FRM:";
    case 10:
    case 11:
      return "PSL:";
    default:
      return "P95:";
  }
}

// The name after the last separator.
const char* fileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// A folder also matches on its first 8 characters, so "PLAYBOOK" finds the folder "Playbooks1".
// Files need the whole name.
bool entryMatches(int index, const char* name) {
  const char* entry = FileListName(index);
  if (strcasecmp(entry, name) == 0) return true;
  return FileList[index][0] == kEntryFolder && strncasecmp(entry, name, 8) == 0 && std::strlen(name) >= 8 &&
         std::strlen(entry) >= 8;
}

// Leaves the probed drive current, so the caller must restore the former one. change_drive counts
// from 0 and _getdrive from 1: for 'C' they use 2 and 3.
bool driveSelectable(int letter) { return change_drive((int16_t)(letter - 'A')) != 0 && _getdrive() == letter - 'A' + 1; }

}  // namespace

// ---- the list ------------------------------------------------------------------

bool ProbeListFile(const char* path, uint32_t size) {
  TagReader reader;
  if (!reader.Open(path) || !reader.FindChunk(chunkFor(FileListKind))) return false;
  switch (FileListKind) {
    case 3:
    case 4:
    case 5:
    case 6:
      // The plan and profile writers pad each side's files to its parity.
      return (size & 1u) == (PlanSideFilter & 1u);
    case 8:
    case 9:
    case 10:
    case 11:
      return true;
    default:
      break;
  }
  uint8_t head[play_format::kHeader] = {};
  // A chunk shorter than the header is read only as far as it goes; the rest of head stays 0.
  const uint32_t n = std::min<uint32_t>(reader.ChunkLength(), sizeof head);
  reader.Seek(reader.ChunkStart());
  if (reader.Read(head, (int32_t)n) != (int16_t)n) return false;
  uint8_t typeBits = 0, specialKind = 0;
  if (!PlayPayloadTypeBytes(head, n, &typeBits, &specialKind, nullptr)) return false;
  // Bit 0 of the type set means side 0, clear means side 1.
  const unsigned side = (typeBits & 1u) ? 0u : 1u;
  const unsigned wanted = PlayCategory;
  // Categories 0 and 1 are the ordinary plays of each side. From 2 up the play must be special,
  // and the low bit gives the side: category 3 takes special plays of side 1.
  if (wanted < 2) return specialKind == 0 && side == wanted;
  return specialKind != 0 && side == (wanted & 1u);
}

int BuildFileList() {
  FileNameBuffer[0] = 0;
  // The names first: the probes open files of their own.
  std::vector<std::pair<std::string, uint32_t>> found;
  for (int32_t r = DOSFILE::findfirst(patternFor(FileListKind), 0); r == 0; r = DOSFILE::findnext())
    if (!(DOSFILE::getFindAttrib() & ~(kFindAttribReadOnly | kFindAttribArchive)))
      found.emplace_back(DOSFILE::getFindName(), DOSFILE::getFindSize());
  DOSFILE::cleanup();
  int count = 0;
  for (const auto& [file, size] : found) {
    // The limit applies before sorting, so in a crowded folder the search order decides which 511
    // files are kept.
    if (count >= kFileListSize - 1) break;
    const size_t dot = file.rfind('.');
    // The entry drops the extension: "SWEEP.PLY" is stored with length 5. A name such as ".PLY"
    // gives 0 and is skipped.
    const size_t length = dot == std::string::npos ? file.size() : dot;
    // A name the entry cannot hold whole could never be opened again.
    if (length == 0 || length >= (size_t)kFileListBytes - 1) continue;
    if (!ProbeListFile(file.c_str(), size)) continue;
    setEntry(count++, kEntryFile, file.c_str(), length);
  }
  sortEntries(0, count);
  if (FileListKind <= 7) {
    // Marks where the folders begin, so each part is sorted by itself: with 12 files and 3
    // folders, rows 0 to 11 and then 12 to 14.
    const int files = count;
    // Folders may take the last row too. A full table has no empty row to end it, which is why
    // readers also stop at kFileListSize.
    for (int32_t r = DOSFILE::findfirst("*.*", 0); r == 0 && count < kFileListSize; r = DOSFILE::findnext()) {
      // The comparison is exact, so a folder with a further attribute bit, such as hidden, is left
      // out.
      if (DOSFILE::getFindAttrib() != kFindAttribFolder) continue;
      const char* found = DOSFILE::getFindName();
      const size_t length = std::strlen(found);
      // Only "." is dropped; ".." stays as the way up.
      if (std::strcmp(found, ".") == 0 || length >= (size_t)kFileListBytes - 1) continue;
      setEntry(count++, kEntryFolder, found, length);
    }
    DOSFILE::cleanup();
    sortEntries(files, count);
  }
  clearFrom(count);
  return count;
}

// The rows are written straight into the table. A null dialog only skips the caption.
int StockPlayList(HWND dialog, int, int kind) {
  const int n = CurrentStockMap().ListKind(&FileList[0][0], (uint8_t)kind, kFileListSize);
  sortEntries(0, n);
  clearFrom(n);
  if (dialog) SetDlgItemTextA(dialog, 1139, "Stock Plays");
  return n;
}

// Compares only the part after the last separator. File entries from BuildFileList have no
// extension, so the path must come without one to match them.
int FindFileListIndex(const char* path) {
  if (!path) return -1;
  const char* name = fileNamePart(path);
  for (int i = 0; i < kFileListSize; ++i) {
    if (FileList[i][0] == 0 && FileList[i][1] == 0) break;
    if (entryMatches(i, name)) return i;
  }
  return -1;
}

uint8_t FileListAttrib(int, const char* name) {
  const int i = FindFileListIndex(name);
  return i < 0 ? 0 : FileList[i][0];
}

void FillFileListBox(HWND dialog) {
  SendDlgItemMessageA(dialog, 1090, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < kFileListSize; ++i) {
    if (FileList[i][0] == 0 && FileList[i][1] == 0) break;
    // The kind byte goes with the text: the drawing picks the colour by it.
    SendDlgItemMessageA(dialog, 1090, LB_ADDSTRING, 0, (LPARAM)FileList[i]);
  }
}

void DrawFileListItem(HWND dialog, const DRAWITEMSTRUCT* item, COLORREF colour) {
  // An empty list box sends item -1.
  if (!item || (int)item->itemID < 0) return;
  // Inverting twice restores the pixels, so gaining and losing the focus need no redraw.
  if (item->itemAction == ODA_FOCUS) {
    InvertRect(item->hDC, &item->rcItem);
    return;
  }
  char text[kFileListBytes + 1] = {0};
  const LRESULT n = SendDlgItemMessageA(dialog, (int)item->CtlID, LB_GETTEXT, item->itemID, (LPARAM)text);
  // The list's own face: the cream of the static colours.
  HBRUSH back = CreateSolidBrush(RGB(255, 251, 240));
  FillRect(item->hDC, &item->rcItem, back);
  DeleteObject(back);
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, colour);
  // The length includes the kind byte, so a name is present only above 1; an error result is
  // negative and fails too.
  if (n > 1) TextOutA(item->hDC, item->rcItem.left + 5, item->rcItem.top, text + 1, (int)std::strlen(text + 1));
  // Comes last so that background and text are inverted together.
  if (item->itemState & ODS_SELECTED) InvertRect(item->hDC, &item->rcItem);
}

// Looks at the first row only, so an empty list gives false.
bool PreviewIsStock() {
  const uint8_t first = FileList[0][0];
  return first == kEntryStock || first == kEntryDrive;
}


// ---- drives ------------------------------------------------------------------

int ListDrives(bool skipDataDisc) {
  // Probing switches drives, so the current one is noted here and selected again after the loop.
  const int former = _getdrive();
  Drives.count = 0;
  const int dataDisc = GlueApp.GetCD();
  for (int letter = 'C'; letter <= 'Z' && Drives.count < kMaxDrives; ++letter) {
    // GetCD's number is compared counting from A as 0, so drive E is 4; a negative number skips
    // nothing.
    if (skipDataDisc && dataDisc >= 0 && letter - 'A' == dataDisc) continue;
    if (!driveSelectable(letter)) continue;
    char* e = Drives.entry[Drives.count++];
    e[0] = (char)kEntryDrive;
    e[1] = (char)letter;
    e[2] = ':';
    e[3] = 0;
  }
  if (former > 0) change_drive((int16_t)(former - 1));
  return Drives.count;
}

int ListDrivesToFileList(bool skipDataDisc) {
  // With kind 0 both the table and Drives stay as they were.
  if (FileListKind == 0) return 0;
  ListDrives(skipDataDisc);
  for (int i = 0; i < Drives.count; ++i) setEntry(i, kEntryDrive, Drives.entry[i] + 1, 2);
  clearFrom(Drives.count);
  return Drives.count;
}

// Uses Drives as ListDrives last left it, without probing again. The result is the current drive's
// row, or 0 when that drive is not listed.
int AddDrivesToFileList() {
  const int current = _getdrive();
  int found = 0;
  for (int i = 0; i < Drives.count && i < kFileListSize; ++i) {
    setEntry(i, kEntryDrive, Drives.entry[i] + 1, 2);
    if (Drives.entry[i][1] - 'A' + 1 == current) found = i;
  }
  clearFrom(Drives.count);
  return found;
}

void FillDriveCombo(bool skipDataDisc, HWND dialog) {
  // A kind other than 0 is needed, or ListDrivesToFileList would return at once. The caller's kind
  // and the table's contents are replaced.
  FileListKind = 1;
  ListDrivesToFileList(skipDataDisc);
  SendDlgItemMessageA(dialog, 1598, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < Drives.count; ++i) SendDlgItemMessageA(dialog, 1598, CB_ADDSTRING, 0, (LPARAM)(Drives.entry[i] + 1));
  const int current = _getdrive();
  char mine[3] = {(char)('A' + current - 1), ':', 0};
  SendDlgItemMessageA(dialog, 1598, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)mine);
}

// ---- paths ---------------------------------------------------------------------

void SetFileExtension(char* path, const char* extension) {
  if (!path || !extension) return;
  char* dot = std::strrchr(path, '.');
  char* slash = std::strrchr(path, '\\');
  if (extension[0] == '.') ++extension;
  size_t at;
  // A dot before the last backslash belongs to a folder: "C:\DATA.V1\SWEEP" gets an extension
  // added, while "SWEEP.PLN" has its own replaced from index 6.
  if (dot && (!slash || dot > slash)) {
    at = (size_t)(dot - path) + 1;
  } else {
    at = std::strlen(path);
    if (at < (size_t)kPathChars) path[at++] = '.';
  }
  // An extension that does not fit is cut, so the terminator lands at index 260 at the latest.
  const size_t room = at < (size_t)kPathChars ? (size_t)kPathChars - at : 0;
  const size_t n = std::min(std::strlen(extension), room);
  std::memcpy(path + at, extension, n);
  path[at + n] = 0;
}

bool FileNameAccepted(const char* name, bool saving) {
  if (const char* fault = FileNameFault(name, saving ? (size_t)kFileNameChars : 0)) {
    MessageOkDialog(fault);
    return false;
  }
  return true;
}

void LimitFileNameEdit(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kFileNameChars, 0); }

bool MakePath(char* destination, const char* folder, const char* name, const char* extension) {
  std::string out = folder ? folder : "";
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += name ? name : "";
  // What SetFileExtension would make of it, worked out in full first.
  std::string whole = out;
  {
    const size_t dot = whole.rfind('.');
    const size_t slash = whole.find_last_of('\\');
    const char* e = extension ? extension : "";
    if (*e == '.') ++e;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      whole = whole.substr(0, dot + 1) + e;
    else
      whole += std::string(".") + e;
  }
  // Nothing is cut here, since a shortened path could name another file.
  if (whole.size() > (size_t)kPathChars) {
    destination[0] = 0;
    return false;
  }
  std::memcpy(destination, whole.c_str(), whole.size() + 1);
  return true;
}

// Returns a pointer into path, not a copy, so it lasts only as long as path does.
const char* RelativeToDataDir(const char* path) {
  if (!path) return path;
  const size_t n = std::strlen(EditorStartFolder);
  if (n == 0 || strncasecmp(path, EditorStartFolder, n) != 0) return path;
  const char* rest = path + n;
  // The match must end at a separator: with the start folder "C:\DATA", the path "C:\DATA2\X"
  // comes back unchanged.
  if (*rest == '\\' || *rest == '/') ++rest;
  else if (EditorStartFolder[n - 1] != '\\' && EditorStartFolder[n - 1] != '/' && *rest) return path;
  return rest;
}

void GetBaseName(char* destination, const char* path) {
  if (!destination) return;
  destination[0] = 0;
  if (!path) return;
  const char* name = fileNamePart(path);
  // Searching the name alone keeps dots in folder names out of it.
  const char* dot = std::strrchr(name, '.');
  const size_t n = std::min<size_t>(dot ? (size_t)(dot - name) : std::strlen(name), (size_t)kPathChars);
  std::memcpy(destination, name, n);
  destination[n] = 0;
}

void GetCurrentDir(char* folder, int* drive) {
  if (folder) {
    char buffer[4096] = {0};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // A folder that is too long gives an empty string, not a shortened one.
    if (n == 0 || n > (DWORD)kStartFolderChars) folder[0] = 0;
    else std::memcpy(folder, buffer, (size_t)n + 1);
  }
  if (drive) *drive = _getdrive();
}

void SetCurrentDir(const char* folder, int drive) {
  // The drive goes first, because a folder without a drive letter is taken on the current drive.
  if (drive > 0) change_drive((int16_t)(drive - 1));
  if (folder && *folder) SetCurrentDirectoryA(folder);
}

void ChangeToFileDir(const char* path) {
  if (!path || !*path) return;
  std::string folder(path);
  if (folder.size() >= 2 && folder[1] == ':') {
    const int letter = std::toupper((unsigned char)folder[0]);
    const int former = _getdrive();
    if (!change_drive((int16_t)(letter - 'A')) && former > 0) change_drive((int16_t)(former - 1));
  }
  const size_t cut = folder.find_last_of("\\/");
  if (cut == std::string::npos) return;
  // A root keeps its separator: "C:\X.PLY" gives "C:\", since "C:" alone means that drive's
  // current folder. "C:\PLAYS\X.PLY" gives "C:\PLAYS".
  folder = folder.substr(0, cut == 0 || (cut == 2 && folder[1] == ':') ? cut + 1 : cut);
  SetCurrentDirectoryA(folder.c_str());
}

void DialogPathFromEdit(HWND dialog, int, char* destination) {
  char folder[kStartFolderChars + 1] = {0};
  GetCurrentDir(folder, nullptr);
  std::string out(folder);
  if (out.size() > 255) out.resize(255);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  char text[256] = {0};
  GetDlgItemTextA(dialog, 1089, text, sizeof text);
  // A text of more than 50 characters is reduced to its first 8.
  if (std::strlen(text) > 50) text[8] = 0;
  out += text;
  // A folder of 255 characters, a separator and 8 more make 264, cut to 260; destination needs 261
  // bytes.
  if (out.size() > (size_t)kPathChars) out.resize(kPathChars);
  std::memcpy(destination, out.c_str(), out.size() + 1);
}
