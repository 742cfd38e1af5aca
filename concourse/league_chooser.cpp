/*
 * Runs a popup over the process's current folder: moving between folders and drives changes that
 * folder, so listing, existence checks and deletes all work on names relative to it.
 * ChooseLeagueFile records the opening drive and folder, hooks up the handlers and fills the rows;
 * button presses and double clicks then act on shared file-level state, which is why one chooser
 * at a time can be open. A choice or a cancel goes through close(), which restores the drive and
 * folder before the caller's done runs. Deletion passes through a second popup with its own
 * handler.
 */
#include "league_chooser.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontframe/help.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "setup_screens.h"
#include "sound/waves.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

constexpr int kHelpTopic = 1, kBadNamePage = 9;
constexpr char kDefaultLeagueFile[] = "_DEFAULT.LGE";
// The refusal sound of the front end's screens.
constexpr int kSoundRefused = 28;
constexpr char kOpenLeagueText[] = "is the league open now and cannot be deleted. Choose another league first.";
constexpr char kShippedLeagueText[] = "came with the program and cannot be deleted: the quick start plays it.";
constexpr char kRefusalCaption[] = "Ridgeback '98";

ChooserList rows;
CRequester* popup;
// Borrowed from the caller and still set after close(), which reads the zoom centre from it once
// popup is null.
LeagueChooserSetup* setup;
int openedDrive;
char openedFolder[260];
// Static because done receives pointers into this buffer and chosenName; the next choice
// overwrites both.
char chosenFolder[260];
char chosenName[260];
CRequester* confirmPopup;
// The file name as it was when the question was asked, so the answer deletes that file whatever
// row is selected by then.
char confirmFile[261];

CGadget* gadget(int number) { return popup ? popup->findGadget((int16_t)number) : nullptr; }

CListGadget* listGadget() {
  CGadget* g = setup ? gadget(setup->listGadget) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* rowText(CListGadget* l, int row, void* item) { return rows.RowText(l, row, item); }

// Cuts at the first dot, so "ROSTA97.lge" gives "ROSTA97"; a name without a dot comes back whole.
std::string baseName(const char* file) {
  std::string s(file);
  return s.substr(0, s.find('.'));
}

// The league's name from its header, or false when the file gives none.
bool leagueName(const char* folder, const char* file, char* name, size_t size) {
  if (!League::PoolHasRoom()) return false;
  std::string base(file);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  auto* league = new League();
  bool read = league->ReadLeagueChecked(folder, base.c_str(), 0) == 0;
  // At most 23 characters are copied, which with the terminator fit the caller's 25 bytes.
  if (read) std::snprintf(name, size, "%.23s", league->GetLeagueName());
  delete league;
  return read;
}

}  // namespace

// The search is finished and closed before any league is opened, so reading headers cannot disturb
// it. Leagues are sorted on their own before FinishFill, which keeps the folders from mixing with
// them.
void ListLeagueFiles(ChooserList& rows, int32_t sortKey) {
  rows.Clear();
  char folder[260] = "";
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  std::vector<std::string> files;
  for (int r = DOSFILE::findfirst("*.LGE", 0); r == 0; r = DOSFILE::findnext())
    if (!(DOSFILE::getFindAttrib() & kFindAttribFolder)) files.push_back(DOSFILE::getFindName());
  DOSFILE::cleanup();
  GenList<FileInfo> leagues(0, 1);
  for (const std::string& f : files) {
    if (::strcasecmp(f.c_str(), kDefaultLeagueFile) == 0 || !IsLeagueFile(f.c_str())) continue;
    char name[25] = "";
    // A file whose header can't be read is left out, and so is every league while the pool is
    // full.
    if (!leagueName(folder, f.c_str(), name, sizeof name)) continue;
    AppendEntry(leagues, new FileInfo(FileInfo::kFile, f.c_str(), name));
  }
  ListShellSort(&leagues, sortKey, CompareFileInfo);
  rows.FinishFill(leagues);
}

namespace {

// Key 1 sorts by league name: "Harbor League" in zz.lge comes before "Ridgeline League" in AA.lge.
void fill() { ListLeagueFiles(rows, 1); }

void showFolderText(bool empty) { ShowCurrentFolder(setup ? gadget(setup->folderGadget) : nullptr, empty); }

void redrawList() {
  if (CListGadget* l = listGadget()) l->setRedraw();
  UpdateAllRequesters(nullptr, 1);
}

void refill() {
  fill();
  showFolderText(false);
  redrawList();
}

// Stands one level above the roots. The folder text is blanked because the rows now belong to no
// folder.
void driveList() {
  rows.Clear();
  rows.AddDriveRoots();
  _chdir("\\");
  showFolderText(true);
  redrawList();
}

void close() {
  // _getdrive counts A: as 1, so a chooser opened on C: holds 3 and passes 2 here.
  change_drive((int16_t)(openedDrive - 1));
  _chdir(openedFolder);
  rows.Clear();
  rows.SetGadget(nullptr);
  CRequester* r = popup;
  // Cleared first, so a second close finds no requester to take down and gadget() returns null
  // during the redraws.
  popup = nullptr;
  if (!r) return;
  r->Hide();
  ZoomCloseRequester(r, setup->centreX, setup->centreY, 2);
  DrawAllRequesters(nullptr, 1);
}

void choose(FileInfo* e) {
  const char* file = e->GetName();
  if (!file[0] || file[0] == '.') return;
  std::string base = baseName(file);
  // Must be read before close() changes back to the opening folder.
  if (!_getcwd(chosenFolder, sizeof chosenFolder)) chosenFolder[0] = 0;
  std::snprintf(chosenName, sizeof chosenName, "%s", base.c_str());
  if (!DOSFILE::dosValidName(chosenName)) {
    ShowHelp(kHelpTopic, kBadNamePage);
    return;
  }
  // The file may have gone since the listing; the chooser then stays open without a message.
  if (!LeagueExists(chosenFolder, chosenName)) return;
  LeagueChooserSetup* s = setup;
  close();
  if (s->done) s->done(s->selectGadget, chosenFolder, chosenName, s->user);
}

// Shared by the select button and the double click. A folder or drive row is entered, and the list
// is refilled only if that succeeds.
void select() {
  FileInfo* e = rows.Selected();
  if (!e) return;
  if (e->GetKind() == FileInfo::kFile)
    choose(e);
  else if (EnterRow(e))
    refill();
}

POINT nameCentre(CRequester* r) {
  POINT c{320, 240};
  const DeleteConfirmLayout* layout = setup ? setup->confirm : nullptr;
  if (CGadget* n = r && layout ? r->findGadget((int16_t)layout->nameGadget) : nullptr) c = n->getWindowCenter();
  return c;
}

// Every regular file of the current folder that shares the league's base
// name, whatever its extension and case: the pattern is the file's name
// with its extension replaced by '*'.
void deleteLeagueFiles(const char* file) {
  std::string pattern(file);
  // Swaps the last three characters: "Old.lge" keeps "Old." and becomes "Old.*". The name must
  // have at least three characters, which askDelete makes sure of.
  pattern.replace(pattern.size() - 3, 3, "*");
  std::vector<std::string> names;
  for (int r = DOSFILE::findfirst(pattern.c_str(), 0); r == 0; r = DOSFILE::findnext())
    if (!(DOSFILE::getFindAttrib() & kFindAttribFolder)) names.push_back(DOSFILE::getFindName());
  DOSFILE::cleanup();
  // Deleting waits until the search is over, so the folder does not change under it.
  for (const std::string& n : names) DeleteFileA(n.c_str());
}

void closeConfirm() {
  CRequester* r = confirmPopup;
  confirmPopup = nullptr;
  if (!r) return;
  POINT c = nameCentre(r);
  r->Hide();
  ZoomCloseRequester(r, c.x, c.y, 2);
  // Refilled after either answer, so entry pointers taken before the question must not be used
  // afterwards.
  fill();
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(2, nullptr);
}

void confirmHandler(int16_t number) {
  const DeleteConfirmLayout* layout = setup ? setup->confirm : nullptr;
  if (!layout) return;
  if (number == layout->deleteGadget) {
    deleteLeagueFiles(confirmFile);
    closeConfirm();
  } else if (number == layout->keepGadget) {
    closeConfirm();
  }
}

void askDelete() {
  FileInfo* e = rows.Selected();
  if (!e || e->GetKind() != FileInfo::kFile || !setup->confirm) return;
  const char* file = e->GetName();
  if (!file[0] || file[0] == '.' || std::strlen(file) < 4) return;
  // Looks on disk again, as the row may be older than the file's removal.
  bool present = DOSFILE::findfirst(file, 0) == 0;
  DOSFILE::cleanup();
  if (!present) return;
  // The league open now is in use, and the leagues the build put into the
  // run folder are the quick start's and the demonstration game's: they
  // stay, and the user is told why.
  const std::string base = baseName(file);
  char folder[260] = "";
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  // Both base name and folder must match, so a league of the same name in another folder can still
  // be deleted.
  auto isThis = [&](League* l) {
    return l && ::strcasecmp(l->GetFileName(), base.c_str()) == 0 && IsSameFolder(l->GetPath(), folder);
  };
  // The current league, and those of a game being set up.
  const bool isOpen = isThis(CurrentLeague) ||
                      (CurrentSetup && (isThis(CurrentSetup->GetLeague(0)) || isThis(CurrentSetup->GetLeague(1))));
  if (isOpen || IsShippedLeague(".", base.c_str())) {
    PlayWave(kSoundRefused, 0);
    const std::string text = std::string("\"") + e->GetExtra() + "\" " +
                             (isOpen ? kOpenLeagueText : kShippedLeagueText);
    MyMessageBox(hwndApp, text.c_str(), kRefusalCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::snprintf(confirmFile, sizeof confirmFile, "%s", file);
  CRequester* r = OpenPopupWithFlag8(setup->confirm->requester);
  if (!r) return;
  confirmPopup = r;
  r->setHandleFunc(confirmHandler);
  r->Show(1);
  if (CGadget* n = r->findGadget((int16_t)setup->confirm->nameGadget)) n->setString(e->GetExtra());
  POINT c = nameCentre(r);
  CFX::prepareBkgnd(2, nullptr);
  ZoomOpenRequester(r, c.x, c.y, 2);
  r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void handler(int16_t number) {
  if (!setup) return;
  if (number == setup->upGadget) {
    // With no parent folder left to go to, up shows the drives.
    if (FolderUp())
      refill();
    else
      driveList();
  } else if (number == setup->drivesGadget) {
    driveList();
  } else if (number == setup->selectGadget) {
    select();
  } else if (number == setup->deleteGadget) {
    askDelete();
  } else if (number == setup->cancelGadget) {
    LeagueChooserSetup* s = setup;
    close();
    if (s->done) s->done(s->cancelGadget, nullptr, nullptr, s->user);
  }
}

// Ignores its arguments and acts on the list's selected row.
void doubleClick(int, int, int, unsigned) { select(); }

}  // namespace

CRequester* ChooseLeagueFile(int number, LeagueChooserSetup* given) {
  if (!given) return nullptr;
  CRequester* r = OpenPopupWithFlag8(number);
  if (!r) return nullptr;
  popup = r;
  r->setHandleFunc(handler);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  // Needed before the gadget lookups below, which take their numbers from it.
  setup = given;
  openedDrive = _getdrive();
  if (!_getcwd(openedFolder, sizeof openedFolder)) openedFolder[0] = 0;
  if (CGadget* f = gadget(setup->folderGadget)) {
    f->setFont(0);
    f->setString(openedFolder);
  }
  rows.SetGadget(listGadget());
  if (CListGadget* l = listGadget()) {
    l->setFont(0);
    l->setGetFunc(rowText);
    l->setDblClickFunc(doubleClick);
  }
  fill();
  CFX::prepareBkgnd(2, nullptr);
  ZoomOpenRequester(r, setup->centreX, setup->centreY, 2);
  DrawAllRequesters(nullptr, 1);
  return r;
}

GenList<FileInfo>& LeagueChooserEntries() { return rows.Entries(); }
CRequester* LeagueChooserPopup() { return popup; }
