// The general file chooser.
#include "file_chooser.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/chooser_list.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "sound/waves.h"
#include "ui/fx.h"
#include "ui/gadgets.h"

namespace {

// One set of variables serves the one chooser that can be open. Popup non-null means it is open,
// and Confirm non-null means a delete or overwrite question stands over it and the chooser's own
// presses are ignored. The folder on show is not kept here: it is the process's current directory,
// so moving about is a change of directory and bare file names resolve against it.
ChooserList Entries;
FileChooserSpec Setup;
CRequester* Popup;
// The drive and folder of before the opening ("" once restored).
char SavedFolder[260];
CRequester* Confirm;
bool ConfirmIsDelete;
char ConfirmName[261];
// A name and its extension.
char FullName[272];

// The number -1 stands for a gadget the caller's layout does not have. It yields null, as a null
// requester does, so callers test the result.
CGadget* gadget(CRequester* r, int16_t number) { return r && number != -1 ? r->findAnyGadget(number) : nullptr; }

// The kind is checked before the cast, so a layout whose number names some other gadget gives null
// and the list steps are skipped.
CListGadget* fileList() {
  CGadget* g = gadget(Popup, Setup.fileList);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// Heard, and told on the screen: without sound the reason still shows.
void refuse(const std::string& reason) {
  PlayWave(kChooserRefusedSound, 0);
  MessageBoxA(hwndApp, reason.c_str(), "Files", MB_OK | MB_ICONEXCLAMATION);
}

// The length clause appears only when a limit is set: with a maxLength of 8 the text reads "a name
// of at most 8 characters, without ...".
std::string nameRefusal(const char* name) {
  std::string why = std::string("\"") + name + "\" cannot be used: a name ";
  if (Setup.maxLength > 0) why += "of at most " + std::to_string(Setup.maxLength) + " characters, ";
  return why + "without \"/\" or \"\\\", in the folder shown.";
}

// Gives an empty string when the directory cannot be read.
std::string currentFolder() {
  char buf[260] = "";
  if (!_getcwd(buf, sizeof buf)) buf[0] = 0;
  return buf;
}

// Drawn at once only when the chooser is visible; on a hidden one the text is just stored.
void setText(int16_t number, const char* text) {
  if (CGadget* g = gadget(Popup, number)) {
    g->setString(text);
    if (Popup->isVisible()) g->Draw(nullptr);
  }
}

void showFolder() { setText(Setup.folderLabel, currentFolder().c_str()); }

void redrawList() {
  if (CListGadget* l = fileList(); l && Popup->isVisible()) {
    l->setRedraw();
    DrawAllRequesters(nullptr, 1);
  }
}

const char* rowText(CListGadget* list, int row, void* item) { return Entries.RowText(list, row, item); }

// Rebuilds the rows from the current directory, so it must run after any change of folder and
// after a delete. Files of the different extensions are gathered first and sorted together rather
// than kind by kind.
void fillList() {
  Entries.Clear();
  GenList<FileInfo> files(0, 1);
  char pattern[16];
  for (const char* ext : Setup.extensions) {
    // Unused extension slots are empty strings and are passed over.
    if (!ext[0]) continue;
    std::snprintf(pattern, sizeof pattern, "*.%s", ext);
    for (int r = DOSFILE::findfirst(pattern, 0); r == 0; r = DOSFILE::findnext()) {
      // A folder whose name ends like a file kind is listed with the folders.
      if (DOSFILE::getFindAttrib() & kFindAttribFolder) continue;
      std::string name = DOSFILE::getFindName();
      // The caller's filter sees files only, since folders were dropped just above.
      if (Setup.filter && !Setup.filter(name.c_str(), currentFolder().c_str())) continue;
      AppendEntry(files, new FileInfo(FileInfo::kFile, name.c_str(), nullptr));
    }
    // Each extension runs its own search, ended here before the next one starts.
    DOSFILE::cleanup();
  }
  ListShellSort(&files, 0, CompareFileInfo);
  Entries.AddAll(files);
  if (Setup.showFolders) Entries.AddFolders();
  if (CListGadget* l = fileList()) {
    l->setTopIndex(0);
    l->syncSlider();
    if (CSliderGadget* s = l->getSlider()) s->setPos(0);
  }
}

void refill() {
  fillList();
  showFolder();
  redrawList();
}

// Replaces the rows with the drives that have a root. The folder label and the name box are
// blanked, because the rows no longer belong to a folder.
void listDrives() {
  Entries.Clear();
  char root[8];
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::snprintf(root, sizeof root, "%c:\\", c);
    // Windows returns this value for a letter with no volume behind it, so unused letters get no
    // row.
    if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) continue;
    char name[3] = {c, ':', 0};
    Entries.Add(new FileInfo(FileInfo::kDrive, name, nullptr));
  }
  if (CListGadget* l = fileList()) {
    l->syncSlider();
    if (CSliderGadget* s = l->getSlider()) s->setPos(0);
  }
  _chdir("\\");
  setText(Setup.folderLabel, "");
  setText(Setup.nameBox, "");
  redrawList();
}

bool existsHere(const char* name) { return DOSFILE::exists(name) != 0; }

// The base of a name: cut after the last character before one of the chooser's
// extensions (the first that fits, in order).
std::string withoutExtension(const char* name) {
  // With the extension "abc", "PLAN.ABC" has n = 8 and e = 3: the dot is at index 4, the case is
  // ignored, and "PLAN" comes back. A name that fits no extension is returned whole.
  size_t n = std::strlen(name);
  for (const char* ext : Setup.extensions) {
    size_t e = std::strlen(ext);
    // Lengths are unsigned, so a name too short for a dot and the extension must be passed over
    // before n - e - 1 is worked out.
    if (!e || n < e + 1) continue;
    if (name[n - e - 1] == '.' && ::strcasecmp(name + n - e, ext) == 0) return std::string(name, n - e - 1);
  }
  return name;
}

// A maxLength of zero or less means no limit.
bool tooLong(size_t length) { return Setup.maxLength > 0 && length > (size_t)Setup.maxLength; }

void callChosen(const char* name) {
  std::string folder = currentFolder();
  // The routine may open another chooser: close this one first for good.
  auto chosen = Setup.chosen;
  char kept[300];
  std::snprintf(kept, sizeof kept, "%s", name);
  if (chosen) chosen(kept, folder.c_str());
  CloseFileChooser();
}

// Finds where a question box zooms from and back to: the button that raised it, or the chooser's
// own opening point when that button is absent.
POINT centreOf(int16_t number) {
  POINT p{Setup.x, Setup.y};
  if (CGadget* g = gadget(Popup, number)) p = g->getWindowCenter();
  return p;
}

void confirmHandler(int16_t gadget);

// Asks before a delete or an overwrite. The answer arrives later in confirmHandler, so what was
// asked and about which name are kept in ConfirmIsDelete and ConfirmName.
void openConfirm(bool isDelete, const char* name) {
  int16_t number = isDelete ? Setup.deleteRequester : Setup.overwriteRequester;
  int16_t nameGadget = isDelete ? Setup.deleteName : Setup.overwriteName;
  int8_t mode = isDelete ? Setup.deleteMode : Setup.overwriteMode;
  ConfirmIsDelete = isDelete;
  // The name may belong to a row of Entries, and closeConfirm refills that list before the name is
  // used again, hence the copy.
  std::snprintf(ConfirmName, sizeof ConfirmName, "%s", name);
  Confirm = OpenPopupRequester(number);
  Confirm->Hide();
  Confirm->setFlags(kReqFullRedraw, 1);
  Confirm->setHandleFunc(confirmHandler);
  if (CGadget* g = gadget(Confirm, nameGadget)) g->setString(ConfirmName);
  POINT c = centreOf(isDelete ? Setup.deleteGadget : Setup.choose);
  CFX::prepareBkgnd(mode, nullptr);
  ZoomOpenRequester(Confirm, c.x, c.y, mode);
  Confirm->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// Needs the chooser still open, as the box shrinks back to one of its buttons. The list is read
// again, so a file just deleted drops out of it.
void closeConfirm() {
  CRequester* r = Confirm;
  Confirm = nullptr;
  POINT c = centreOf(ConfirmIsDelete ? Setup.deleteGadget : Setup.choose);
  ZoomCloseRequester(r, c.x, c.y, ConfirmIsDelete ? Setup.deleteMode : Setup.overwriteMode);
  r->Hide();
  fillList();
  redrawList();
  DrawAllRequesters(nullptr, 1);
}

void confirmHandler(int16_t g) {
  if (!Confirm) return;
  // Read once at the start, so the steps after closeConfirm go by the question that was answered.
  bool isDelete = ConfirmIsDelete;
  int16_t yes = isDelete ? Setup.deleteYes : Setup.overwriteYes;
  int16_t no = isDelete ? Setup.deleteNo : Setup.overwriteNo;
  if (g != yes && g != no) return;
  // The delete comes before closeConfirm because that is where the list is read again.
  if (g == yes && isDelete) DeleteFileA(ConfirmName);
  closeConfirm();
  if (g == yes && !isDelete) {
    char name[261];
    std::snprintf(name, sizeof name, "%s", ConfirmName);
    callChosen(name);
  }
}

// Only a name in the current folder may reach the chosen routine.
bool plainName(const char* text) {
  return !std::strpbrk(text, "/\\") && std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0;
}

// An empty box does nothing. Otherwise the typed text is checked for length and for path
// characters before the disk is looked at.
void chooseFromNameBox() {
  CGadget* box = gadget(Popup, Setup.nameBox);
  char text[260] = "";
  if (box) box->getString(text);
  if (!text[0]) return;
  if (tooLong(std::strlen(text)) || !plainName(text)) {
    refuse(nameRefusal(text));
    return;
  }
  // The overwrite test adds the first extension: "plan" with "abc" first looks for "plan.abc".
  std::snprintf(FullName, sizeof FullName, "%s.%s", text, Setup.extensions[0]);
  if (Setup.overwriteRequester != -1 && existsHere(FullName)) {
    openConfirm(false, FullName);
    return;
  }
  callChosen(text);
}

// Drives and folders are entered and the list refilled; a file goes through the length and
// overwrite checks to the caller's routine.
void chooseFromList() {
  FileInfo* e = Entries.Selected();
  if (!e) return;
  if (e->GetKind() == FileInfo::kDrive || e->GetKind() == FileInfo::kFolder) {
    // A drive that cannot be made current is heard; a folder that cannot
    // be entered lists the folder it stays in again.
    if (!EnterRow(e) && e->GetKind() == FileInfo::kDrive) {
      refuse(std::string("The drive ") + e->GetName() + " cannot be opened.");
      return;
    }
    refill();
    return;
  }
  const char* name = e->GetName();
  // Tested after the folder branch, so a folder row whose name starts with a dot can still be
  // entered, while such a file is ignored.
  if (!name[0] || name[0] == '.') return;
  // The limit counts the base name alone: with a maxLength of 8, "PLANBOOK.ABC" passes when "abc"
  // is one of the extensions.
  if (tooLong(withoutExtension(name).size())) {
    refuse(nameRefusal(withoutExtension(name).c_str()));
    return;
  }
  if (Setup.overwriteRequester != -1 && existsHere(name)) {
    openConfirm(false, name);
    return;
  }
  char kept[261];
  std::snprintf(kept, sizeof kept, "%s", name);
  callChosen(kept);
}

void listDoubleClick(int, int, int, unsigned) {
  // A double click takes the row itself even when the layout has a name box. It does not pass
  // through FileChooserHandler, so afterPress is not called for it.
  if (Popup && !Confirm) chooseFromList();
}

// Only a file row that still exists in the current directory gets as far as the question;
// mayDelete, when set, can refuse it first.
void askDelete() {
  FileInfo* e = Entries.Selected();
  if (!e || e->GetKind() != FileInfo::kFile) return;
  const char* name = e->GetName();
  if (!name[0] || name[0] == '.' || !existsHere(name)) return;
  if (Setup.mayDelete && !Setup.mayDelete(name, currentFolder().c_str())) {
    refuse(std::string("\"") + name + "\" cannot be deleted here.");
    return;
  }
  openConfirm(true, name);
}

}  // namespace

FileChooserSpec::FileChooserSpec() { Reset(); }

// Sets the values a caller starts from: -1 marks a gadget or requester as absent, an
// overwriteRequester of -1 turns the overwrite question off, and the folder "." stays in the
// current directory.
void FileChooserSpec::Reset() {
  mode = 2;
  x = y = 0;
  requester = -1;
  std::memset(extensions, 0, sizeof extensions);
  name[0] = 0;
  std::snprintf(folder, sizeof folder, ".");
  maxLength = -1;
  showFolders = 1;
  folderLabel = nameBox = parentFolder = fileList = drives = choose = deleteGadget = cancel = -1;
  filter = nullptr;
  chosen = nullptr;
  afterPress = nullptr;
  deleteRequester = -1;
  deleteMode = 3;
  deleteName = deleteYes = deleteNo = -1;
  mayDelete = nullptr;
  overwriteRequester = -1;
  overwriteMode = 3;
  overwriteName = overwriteYes = overwriteNo = -1;
}

bool FileChooserOpen() { return Popup != nullptr; }

void OpenFileChooser(const FileChooserSpec& setup) {
  // The state is shared, so a call while a chooser is up leaves that one as it is.
  if (Popup) return;
  // Copied first, since the helpers below read Setup and not the argument.
  Setup = setup;
  Popup = OpenPopupRequester(Setup.requester);
  // Kept hidden while the texts and rows are filled in, then shown by the zoom.
  Popup->Hide();
  Popup->setFlags(kReqFullRedraw, 1);
  Popup->setHandleFunc(FileChooserHandler);
  if (CGadget* box = gadget(Popup, Setup.nameBox)) {
    box->setFont(0);
    // The box holds any name a list row or the caller gives it, never a cut
    // one: a name longer than the maximum is refused when it is chosen.
    if (Setup.maxLength > 0 && box->getType() == kKindEdit)
      static_cast<CEditGadget*>(box)->setNumChars((int)sizeof Setup.name - 1);
    box->setString(Setup.name);
  }
  // Must be read before the change of directory that follows. FileChooserRestoreFolder uses it
  // later.
  std::snprintf(SavedFolder, sizeof SavedFolder, "%s", currentFolder().c_str());
  _chdir(Setup.folder);
  if (CGadget* label = gadget(Popup, Setup.folderLabel)) {
    label->setFont(0);
    label->setString(currentFolder().c_str());
  }
  CListGadget* list = fileList();
  // The list gadget is attached and given its row routine before fillList puts rows in.
  Entries.SetGadget(list);
  if (list) {
    list->setGetFunc(rowText);
    list->setFont(0);
    list->setDblClickFunc(listDoubleClick);
  }
  fillList();
  CFX::prepareBkgnd(Setup.mode, nullptr);
  ZoomOpenRequester(Popup, Setup.x, Setup.y, Setup.mode);
  Popup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void CloseFileChooser() {
  if (!Popup) return;
  Entries.Clear();
  Entries.SetGadget(nullptr);
  // Closing goes to the run folder, not to the folder of before the opening; a caller who wants
  // that one calls FileChooserRestoreFolder.
  SetCurrentDirectoryA(szRunDir);
  CRequester* r = Popup;
  // Cleared before the zoom, so from here FileChooserOpen says no and the handler ignores presses.
  Popup = nullptr;
  ZoomCloseRequester(r, Setup.x, Setup.y, Setup.mode);
  r->Hide();
  DrawAllRequesters(nullptr, 1);
}

void FileChooserRestoreFolder() {
  // Works once per opening: the saved folder is emptied after use, and a second call does nothing.
  if (!SavedFolder[0]) return;
  _chdir(SavedFolder);
  SavedFolder[0] = 0;
}

void FileChooserHandler(int16_t g) {
  if (!Popup || Confirm) return;
  CListGadget* list = fileList();
  if (g == Setup.nameBox && list) {
    // Going to the name box drops the row selection, so the list no longer marks a file while
    // another name is typed.
    list->setCurSel(-1);
    redrawList();
  } else if (g == Setup.parentFolder) {
    // When there is no folder further up, the drives are listed if the layout offers them;
    // otherwise the same folder is read again.
    if (!FolderUp() && Setup.drives != -1)
      listDrives();
    else
      refill();
  } else if (g == Setup.drives) {
    listDrives();
  } else if (g == Setup.fileList && Setup.nameBox != -1 && list && list->getCurSel() >= 0) {
    FileInfo* e = Entries.Selected();
    // The box gets the name without its extension, since chooseFromNameBox adds one for its test.
    if (e && e->GetKind() == FileInfo::kFile) setText(Setup.nameBox, withoutExtension(e->GetName()).c_str());
  } else if (g == Setup.choose) {
    if (Setup.nameBox != -1)
      chooseFromNameBox();
    else
      chooseFromList();
  } else if (g == Setup.deleteGadget) {
    askDelete();
  } else if (g == Setup.cancel) {
    CloseFileChooser();
  }
  // Runs after the press has been dealt with, even when that closed the chooser; closing leaves
  // Setup filled, so the routine is still known.
  if (Setup.afterPress) Setup.afterPress(g);
}
