/*
 * Runs the popup in which the user picks a profile or plan file, moves between folders and drives,
 * or deletes a file. The process's current folder is the folder shown: moving changes it, fill
 * lists it, and close puts it back to szRunDir. The open chooser lives in one set of module
 * variables, so there is one at a time. Gadget numbers arrive in handler; a choice or a cancel
 * closes the popup first and then calls the caller's done function. The last folder is remembered
 * for the next opening.
 */
#include "plan_chooser.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "chooser_list.h"
#include "help.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "platform/paths.h"
#include "screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

const DeleteConfirmLayout kDefaultDeleteConfirm = {521, 1, 2, 3};
// Called by choose with the picked file; while it is empty that step is skipped.
PlanChoiceStore PlanChooserStore;

namespace {

// The values index kKinds, so both must keep the same order.
enum Chooser { kProfiles, kPlans };

struct Kind {
  const char* pattern;
  // The first four bytes of a file of this sort; the NUL is not compared.
  const char* tag;
};
constexpr Kind kKinds[2] = {{"*.PRF", "F95:"}, {"*.PLN", "G95:"}};

constexpr int kHelpTopic = 1, kBadNamePage = 9;
constexpr int kFolderTextColour = 255;

// Both choosers' entries; made with the module and gone with it.
ChooserList rows;
// Null while no chooser is open, and gadget then finds nothing.
CRequester* popup;
FileChooserSetup setup;
Chooser chooser;
int wantedKind;
// Not used for filtering; it is just handed on to PlanChooserStore.
int wantedHalf;
DeleteConfirmLayout layout = kDefaultDeleteConfirm;
// Where the last chooser closed: its drive (1 = A:) and folder.
int rememberedDrive;
char rememberedFolder[260];
CRequester* confirmPopup;
char confirmName[261];

CGadget* gadget(int number) { return popup ? popup->findGadget((int16_t)number) : nullptr; }

// The type is checked before the cast, so a number that belongs to another sort of gadget gives
// null.
CListGadget* listGadget() {
  CGadget* g = gadget(setup.listGadget);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* rowText(CListGadget* l, int row, void* item) { return rows.RowText(l, row, item); }

// Lists the current folder, so any change of folder must come first. The size from the search is
// tested before IsPlanFileOfKind, which has to open the file. The entries are sorted before
// FinishFill takes them.
void fill() {
  rows.Clear();
  const Kind& k = kKinds[chooser];
  GenList<FileInfo> files(0, 1);
  for (int r = DOSFILE::findfirst(k.pattern, 0); r == 0; r = DOSFILE::findnext()) {
    if (DOSFILE::getFindAttrib() & kFindAttribFolder) continue;
    if ((int)FileKindFromSize((long)DOSFILE::getFindSize()) != wantedKind) continue;
    if (!IsPlanFileOfKind(DOSFILE::getFindName(), k.tag, wantedKind)) continue;
    AppendEntry(files, new FileInfo(FileInfo::kFile, DOSFILE::getFindName(), nullptr));
  }
  ListShellSort(&files, 0, CompareFileInfo);
  rows.FinishFill(files);
}

void showFolderText(bool empty) { ShowCurrentFolder(gadget(setup.folderGadget), empty); }

void showList() {
  if (CListGadget* l = listGadget()) l->setRedraw();
  UpdateAllRequesters(nullptr, 1);
}

void refill() {
  fill();
  showFolderText(false);
  showList();
}

void driveList() {
  rows.Clear();
  if (chooser == kProfiles) {
    // "A:" stands first unasked; B: never; the data disc's drive is left out.
    rows.Add(new FileInfo(FileInfo::kDrive, "A:", nullptr));
    char name[8];
    for (char c = 'C'; c <= 'Z'; ++c) {
      // Drive numbers count from 0 here, so 'C' is 2.
      if (c - 'A' == GlueApp.GetCD()) continue;
      if (!change_drive((int16_t)(c - 'A'))) continue;
      std::snprintf(name, sizeof name, "%c:", c);
      rows.Add(new FileInfo(FileInfo::kDrive, name, nullptr));
    }
  } else {
    rows.AddDriveRoots();
  }
  _chdir("\\");
  showFolderText(true);
  showList();
}

void up() {
  if (FolderUp())
    refill();
  else
    driveList();
}

// Drive and folder must be noted before the current directory goes back to szRunDir. popup is
// cleared before the closing zoom, so gadget finds nothing from then on.
void close() {
  rememberedDrive = _getdrive();
  // An empty folder means none is remembered, and the next chooser starts in the current folder.
  if (!_getcwd(rememberedFolder, sizeof rememberedFolder)) rememberedFolder[0] = 0;
  SetCurrentDirectoryA(szRunDir);
  rows.Clear();
  rows.SetGadget(nullptr);
  CRequester* r = popup;
  popup = nullptr;
  if (!r) return;
  r->Hide();
  ZoomCloseRequester(r, setup.centreX, setup.centreY, 2);
  DrawAllRequesters(nullptr, 1);
}

// The base name before its first '.': the part a device name would be.
bool deviceName(const char* name) {
  char base[261];
  std::snprintf(base, sizeof base, "%s", name);
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  return !DOSFILE::dosValidName(base) || !DOSFILE::dosValidName(name);
}

// Folder and name are copied to local buffers because close clears the rows and leaves the folder.
// A refused name shows the help page and keeps the chooser open.
void choose(FileInfo* e) {
  const char* name = e->GetName();
  if (!name[0] || name[0] == '.') return;
  char folder[260] = "";
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  if (deviceName(name)) {
    ShowHelp(kHelpTopic, kBadNamePage);
    return;
  }
  char file[261];
  std::snprintf(file, sizeof file, "%s", name);
  FixPath(folder, folder);
  // The file is looked up again, as it may have gone or changed since the list was filled. The
  // hook gets 1 for a plan and 0 for a profile.
  if (DOSFILE::findfirst(file, 0) == 0 && (int)FileKindFromSize((long)DOSFILE::getFindSize()) == wantedKind &&
      PlanChooserStore)
    PlanChooserStore(chooser == kPlans ? 1 : 0, wantedKind, wantedHalf, folder, file);
  DOSFILE::cleanup();
  // A copy, since done may open another chooser, which overwrites setup. By then the current
  // folder is szRunDir again, so done needs the folder to find the file.
  FileChooserSetup s = setup;
  close();
  if (s.done) s.done(s.selectGadget, folder, file, s.user);
}

void select() {
  FileInfo* e = rows.Selected();
  if (!e) return;
  // A file is chosen; any other row is entered, and the list is filled again if that worked.
  if (e->GetKind() == FileInfo::kFile)
    choose(e);
  else if (EnterRow(e))
    refill();
}

void closeConfirm() {
  CRequester* r = confirmPopup;
  confirmPopup = nullptr;
  if (!r) return;
  // The centre of the zoom when the requester has no name gadget.
  POINT c{320, 240};
  if (CGadget* n = r->findGadget((int16_t)layout.nameGadget)) c = n->getWindowCenter();
  ZoomCloseRequester(r, c.x, c.y, 4);
  r->Hide();
  // The chooser is still open underneath, and its list must lose a deleted file.
  fill();
  showFolderText(false);
  DrawAllRequesters(nullptr, 1);
}

void confirmHandler(int16_t number) {
  if (number == layout.deleteGadget) {
    // The name has no folder, so this relies on the current folder still being the one listed.
    DeleteFileA(confirmName);
    closeConfirm();
  } else if (number == layout.keepGadget) {
    closeConfirm();
  }
}

// Opens the question only for a file row whose file still exists; the deleting itself waits for
// confirmHandler.
void askDelete() {
  FileInfo* e = rows.Selected();
  if (!e || e->GetKind() != FileInfo::kFile) return;
  const char* name = e->GetName();
  if (!name[0] || name[0] == '.' || DOSFILE::findfirst(name, 0) != 0) return;
  DOSFILE::cleanup();
  // Kept apart from the row, because the answer comes in a later call.
  std::snprintf(confirmName, sizeof confirmName, "%s", name);
  CRequester* r = OpenPopupWithFlag8(layout.requester);
  if (!r) return;
  confirmPopup = r;
  r->setHandleFunc(confirmHandler);
  r->Show(1);
  POINT c{320, 240};
  if (CGadget* n = r->findGadget((int16_t)layout.nameGadget)) {
    n->setString(confirmName);
    c = n->getWindowCenter();
  }
  CFX::prepareBkgnd(4, nullptr);
  ZoomOpenRequester(r, c.x, c.y, 4);
  r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void handler(int16_t number) {
  if (number == setup.upGadget)
    up();
  else if (number == setup.drivesGadget)
    driveList();
  else if (number == setup.selectGadget)
    select();
  else if (number == setup.deleteGadget)
    askDelete();
  else if (number == setup.cancelGadget) {
    // As in choose, copied before close; null for folder and file tells done that nothing was
    // picked.
    FileChooserSetup s = setup;
    close();
    if (s.done) s.done(s.cancelGadget, nullptr, nullptr, s.user);
  }
}

void doubleClick(int, int, int, unsigned) { select(); }

CRequester* open(Chooser which, int number, const FileChooserSetup* given, int kind, int half,
                 const DeleteConfirmLayout* confirm) {
  if (!given) return nullptr;
  chooser = which;
  wantedKind = kind ? 1 : 0;
  wantedHalf = half ? 1 : 0;
  layout = confirm ? *confirm : kDefaultDeleteConfirm;
  CRequester* r = OpenPopupWithFlag8(number);
  if (!r) return nullptr;
  popup = r;
  r->setHandleFunc(handler);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  // Must be set before the gadget lookups below, which take their numbers from it.
  setup = *given;
  if (rememberedFolder[0]) {
    // _getdrive counts from 1 and change_drive from 0: C: is remembered as 3 and passed as 2. The
    // folder change must come before fill.
    change_drive((int16_t)(rememberedDrive - 1));
    _chdir(rememberedFolder);
  }
  if (CGadget* f = gadget(setup.folderGadget)) {
    f->setFont(0);
    f->setSelColor(kFolderTextColour);
    f->setUnselColor(kFolderTextColour);
    f->setString(rememberedFolder);
  }
  rows.SetGadget(listGadget());
  if (CListGadget* l = listGadget()) {
    l->setGetFunc(rowText);
    l->setFont(0);
    l->setDblClickFunc(doubleClick);
  }
  fill();
  CFX::prepareBkgnd(2, nullptr);
  ZoomOpenRequester(r, setup.centreX, setup.centreY, 2);
  DrawAllRequesters(nullptr, 1);
  return r;
}

}  // namespace

// True if the file opens, begins with the four bytes of tag and has a size of the wanted kind. A
// file shorter than four bytes fails. The size is the position after seeking to the end.
bool IsPlanFileOfKind(const char* name, const char* tag, int kind) {
  FILE* f = platform::openFile(name, "rb");
  if (!f) return false;
  char head[4];
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, tag, 4) == 0;
  ok = ok && std::fseek(f, 0, SEEK_END) == 0 && (int)FileKindFromSize(std::ftell(f)) == kind;
  std::fclose(f);
  return ok;
}

CRequester* ChooseProfileFile(int number, const FileChooserSetup* s, int kind, int half,
                              const DeleteConfirmLayout* confirm) {
  return open(kProfiles, number, s, kind, half, confirm);
}

CRequester* ChoosePlanFile(int number, const FileChooserSetup* s, int kind, int half,
                           const DeleteConfirmLayout* confirm) {
  return open(kPlans, number, s, kind, half, confirm);
}

// The live list, which changes with each fill and is emptied by close.
GenList<FileInfo>& PlanChooserEntries() { return rows.Entries(); }
const char* PlanChooserFolder() { return rememberedFolder; }
CRequester* PlanChooserPopup() { return popup; }
// The empty folder is what open tests, so the next chooser stays in the current folder.
void ForgetPlanChooserFolder() {
  rememberedDrive = 0;
  rememberedFolder[0] = 0;
}
