// The Load Play and Save Play screens (requesters 1910 and 1940): the
// requester versions of dialog 112 over the same browse state.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "file_list.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "plan_screen.h"
#include "play_files.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Runs the Load Play and Save Play requesters over the same Browse state as the dialog. Each
// opener fills the static Screen load or save; its handler turns a gadget id into a value through
// the Pair tables, stores it in Browse, and the matching refresh function sets the gadgets and the
// list from Browse again. List entries come from the shared FileList, which holds stock plays, a
// folder's entries or the drives. A null r means the screen is closed, and the handlers then
// return at once. The browse begun at opening is ended before the screen closes.
struct Pair {
  int16_t gadget;
  int16_t value;
};

// Requester 1910.
constexpr Pair kLoadFileType[] = {{41, kTypeFormation}, {42, kTypeStock}, {43, kTypeCustom}};
constexpr Pair kLoadSide[] = {{44, kSideOffense}, {45, kSideDefense}};
constexpr Pair kLoadPlayType[] = {{46, kPlayPass}, {47, kPlayRun}, {48, kPlaySpecial}};
constexpr Pair kLoadDirection[] = {{49, kDirGoalLine}, {50, kDirRazzle}, {51, kDirLeft}, {52, kDirMiddle}, {53, kDirRight}};
// Coverage has its own gadgets for Long, Medium and Short; goal line and razzle come from the
// direction table.
constexpr Pair kLoadCoverage[] = {{893, kCoverLong}, {895, kCoverMedium}, {973, kCoverShort}};
constexpr Pair kLoadDistance[] = {{54, kLoadLong}, {56, kLoadMedium}, {55, kLoadShort}};
constexpr Pair kLoadKind[] = {{971, kKindRegular}, {972, kKindSpecial}};
constexpr int16_t kLoadList = 121, kLoadOk = 74, kLoadCancel = 75, kPlanOk = 896, kPlanCancel = 897;
constexpr int16_t kLoadDrives = 311, kLoadHome = 562, kLoadListTitle = 126, kLoadPreview = 127;

// Requester 1940.
constexpr Pair kSaveFileType[] = {{162, kTypeFormation}, {163, kTypeStock}, {164, kTypeCustom}};
constexpr Pair kSaveSide[] = {{165, kSideOffense}, {166, kSideDefense}};
constexpr Pair kSavePlayType[] = {{168, kPlayPass}, {169, kPlayRun}, {170, kPlaySpecial}};
constexpr Pair kSaveDirection[] = {{171, kDirGoalLine}, {172, kDirRazzle}, {173, kDirLeft}, {174, kDirMiddle}, {175, kDirRight}};
constexpr Pair kSaveCoverage[] = {{1030, kCoverLong}, {1031, kCoverMedium}, {1032, kCoverShort}};
constexpr Pair kSaveDistance[] = {{176, kSaveLong}, {178, kSaveMedium}, {177, kSaveShort}};
constexpr int16_t kSaveName = 202, kSaveList = 203, kSaveDrives = 179, kSaveOk = 180, kSaveCancel = 181;
constexpr int16_t kSaveHome = 540, kSaveTypeName = 918, kSaveListTitle = 209, kSavePreview = 208;

constexpr int kZoomX = 380, kLoadZoomY = 37, kSaveZoomY = 55;

// r is set while the screen is open; saving selects which gadget ids the list, title and preview
// use.
struct Screen {
  CRequester* r = nullptr;
  bool saving = false;
  bool drives = false;  // the list shows the drives
};
Screen load, save;

// The value for a gadget, or -1 when it is not in the table; this needs the table values to be 0
// or more.
template <size_t N>
int valueOf(const Pair (&t)[N], int gadget) {
  for (const Pair& p : t)
    if (p.gadget == gadget) return p.value;
  return -1;
}

// Marks the gadget whose value matches and unmarks the rest of the group; a value found in no
// entry leaves the group unmarked.
template <size_t N>
void setGroup(CRequester* r, const Pair (&t)[N], int value, bool shown) {
  for (const Pair& p : t) {
    SetGadgetToggle(r, p.gadget, p.value == value ? 1 : 0);
    ShowGadget(r, p.gadget, shown ? 1 : 0);
  }
}

// The Add/Close form serves the plan screen only; the plan windows keep their
// own Load Play window, so with them up this screen still loads plays.
bool planEditorOpen() { return IsPlanEditorOpen(); }

// The labels of the direction group (relabelled for a defensive pass) and
// of the distance group.
void showGroupLabels(CRequester* r, int directionLabel, int distanceLabel, bool directions, bool coverage,
                     bool distance) {
  SetGadgetText(r, directionLabel, coverage ? "Coverage" : "Direction", -1, -1, -1);
  ShowGadget(r, directionLabel, directions);
  ShowGadget(r, distanceLabel, distance);
}
// Decides whether a click on goal line or razzle goes to coverage or to direction.
bool defensivePass() { return Browse.side == kSideDefense && Browse.playType == kPlayPass; }

CListGadget* list(const Screen& s) {
  CGadget* g = s.r ? s.r->findAnyGadget(s.saving ? kSaveList : kLoadList) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* rowText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

void showList(const Screen& s) {
  CListGadget* l = list(s);
  if (!l) return;
  l->Reset();
  for (int i = 0; i < kFileListSize; ++i) {
    // Two zero bytes, no kind and no name, end the list before its full size.
    if (FileList[i][0] == 0 && FileList[i][1] == 0) break;
    // Byte 0 is the row's kind; the text begins at byte 1.
    l->Add(FileList[i] + 1);
  }
  // The first row starts selected; an empty list has none.
  l->setCurSel(l->getCount() > 0 ? 0 : -1);
  s.r->setFlags(kReqFullRedraw, 1);
}

std::string selected(const Screen& s) {
  CListGadget* l = list(s);
  if (!l || l->getCurSel() < 0 || l->getCurSel() >= l->getCount()) return std::string();
  // The name is returned as a copy, so it stays valid when enter refills the list.
  return static_cast<const char*>(l->getItemData(l->getCurSel()));
}

void setListTitle(const Screen& s, const char* text) {
  SetGadgetText(s.r, s.saving ? kSaveListTitle : kLoadListTitle, text, -1, -1, -1);
}

void fillCustom(Screen& s) {
  // Showing a folder also ends the drive listing, so cancel and drive selection both come back
  // through here.
  s.drives = false;
  FileListKind = 1;
  BuildFileList();
  char folder[kStartFolderChars + 1] = {0};
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  setListTitle(s, folder);
  showList(s);
}

void showDrives(Screen& s) {
  s.drives = true;
  FileListKind = 1;
  ListDrivesToFileList(s.saving);
  setListTitle(s, "Drives");
  showList(s);
}

// A drive of the drive list or a folder of the custom list: entered. True
// when the name was one.
bool enter(Screen& s, const std::string& name) {
  const uint8_t kind = FileListAttrib(0, name.c_str());
  // With the drives listed, any choice goes back to the folder list, even an empty name or a drive
  // that cannot be entered. "D:" gives 'D' - 'A' = 3 and then its root.
  if (s.drives || kind == kEntryDrive) {
    if (name.size() >= 2 && name[1] == ':' && change_drive((int16_t)(std::toupper((unsigned char)name[0]) - 'A')))
      _chdir("\\");
    fillCustom(s);
    return true;
  }
  if (kind != kEntryFolder) return false;
  SetCurrentDirectoryA(name.c_str());
  fillCustom(s);
  return true;
}

// The custom folder when the current folder has a parent, else the drives.
void home(Screen& s) {
  char folder[kStartFolderChars + 1] = {0};
  if (_getcwd(folder, sizeof folder) && std::strlen(folder) > 3) {
    SetCurrentDirectoryA(JoinFolder(EditorStartFolder, "Custom").c_str());
    fillCustom(s);
  } else {
    showDrives(s);
  }
}

void closeScreen(Screen& s, int zoomY) {
  CRequester* r = s.r;
  // The screen counts as closed before it is taken down, so drawing done meanwhile shows no
  // preview and handler calls return at once.
  s = Screen{};
  if (!r) return;
  r->Hide();
  ZoomCloseRequester(r, kZoomX, zoomY, 2);
  PopRequester();
  // What was placed while it lay over the plan screens shows there now.
  RefreshPlanScreen();
  DrawAllRequesters(nullptr, 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

// Opens and zooms up a requester; the caller stores the result in load or save afterwards, so the
// handler ignores calls made during the opening.
CRequester* openScreen(int number, RequesterHandler handler, int zoomY) {
  CRequester* r = OpenPopupWithFlag8(number);
  if (!r) return nullptr;
  PushRequester(r);
  r->setHandleFunc(handler);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  CFX::prepareBkgnd(2, nullptr);
  ZoomOpenRequester(r, kZoomX, zoomY, 2);
  return r;
}

// The preview place beside the list: its gadget draws its frame and then
// the preview inside it, so the preview comes back with every drawing of
// the place, a partial one too.
void loadPreview(const RECT& place) {
  if (!load.r || load.drives) return;
  const std::string name = selected(load);
  const uint8_t kind = name.empty() ? 0 : FileListAttrib(0, name.c_str());
  if (name.empty() || kind == kEntryFolder || (Browse.fileType == kTypeCustom && kind == kEntryDrive)) return;
  // Flag 1 draws straight into the place; 0 would draw at the buffer's corner.
  DrawPlayFilePreview(name.c_str(), &place, 1);
}

void savePreview(const RECT& place) {
  if (save.r) DrawSavePreview(TargetPlay, &place, 1);
}

void drawPreviewPlace(CGadget* g, int x, int y, int w, int h) {
  if (GadgetDrawFunc frame = g->classRoutine()) frame(g, x, y, w, h);
  // The picture is laid inside the frame drawn above, 2 pixels in on each side: a place 120 wide
  // leaves 116.
  const RECT place{x + 2, y + 2, x + w - 2, y + h - 2};
  // One routine serves both screens, so the gadget's parent tells which preview to draw.
  if (load.r && g->getParent() == load.r) loadPreview(place);
  if (save.r && g->getParent() == save.r) savePreview(place);
}

CGadget* previewGadget(const Screen& s) {
  return s.r ? s.r->findAnyGadget(s.saving ? kSavePreview : kLoadPreview) : nullptr;
}

void installPreview(const Screen& s) {
  if (CGadget* g = previewGadget(s)) g->setImageRoutine(0, drawPreviewPlace);
}

// A new selection: the place is drawn again with it.
void previewAgain(const Screen& s) {
  if (CGadget* g = previewGadget(s)) g->setRedraw();
}

// A double click acts as the OK button of the form now shown.
void doubleClickLoad(int, int, int, unsigned) { LoadPlayScreenHandler(planEditorOpen() ? kPlanOk : kLoadOk); }

// ---- Load Play -----------------------------------------------------------------------

void refreshLoad() {
  CRequester* r = load.r;
  const bool custom = Browse.fileType == kTypeCustom, formation = Browse.fileType == kTypeFormation;
  const bool offense = Browse.side == kSideOffense;
  // Special is read from customKind for custom files and from playType for the rest.
  const bool special = custom ? Browse.customKind == kKindSpecial : Browse.playType == kPlaySpecial;
  const bool pass = Browse.playType == kPlayPass;
  setGroup(r, kLoadFileType, Browse.fileType, true);
  // Formations can be chosen with the standard stock map and outside the plan editor.
  EnableGadget(r, 41, UsingStandardStockMap() && !planEditorOpen());
  setGroup(r, kLoadSide, Browse.side, true);
  setGroup(r, kLoadPlayType, Browse.playType, !formation && !custom);
  setGroup(r, kLoadKind, Browse.customKind, custom);
  const bool directions = !formation && !custom && !special;
  const bool coverage = directions && pass && !offense;
  // A defensive pass shows the coverage in place of the last three.
  setGroup(r, kLoadDirection, coverage ? Browse.coverage : Browse.direction, directions);
  setGroup(r, kLoadCoverage, Browse.coverage, coverage);
  // setGroup has just shown all five directions, so these three are hidden after it, leaving goal
  // line and razzle beside the coverage gadgets.
  if (coverage)
    for (int id : {51, 52, 53}) ShowGadget(r, id, 0);
  const bool distance = directions && pass && offense && Browse.direction >= kDirLeft;
  setGroup(r, kLoadDistance, Browse.loadDistance, distance);
  showGroupLabels(r, 131, 134, directions, coverage, distance);
  ShowGadget(r, 133, !formation);
  ShowGadget(r, kLoadDrives, custom);
  ShowGadget(r, kLoadHome, custom);
  // Two button pairs share the screen: OK and Cancel for loading, the plan pair while the plan
  // editor is open.
  ShowGadget(r, kLoadOk, !planEditorOpen());
  ShowGadget(r, kLoadCancel, !planEditorOpen());
  ShowGadget(r, kPlanOk, planEditorOpen());
  ShowGadget(r, kPlanCancel, planEditorOpen());
  TargetPlay = offense ? OffensePlay : DefensePlay;
  // Defence adds 1 and special adds 2, so an offensive special play gives 2.
  PlayCategory = (uint16_t)((offense ? 0 : 1) | (special ? 2 : 0));
  if (custom) {
    fillCustom(load);
  } else {
    load.drives = false;
    StockPlayList(nullptr, 0, CategoryFromChoices(Browse, false));
    setListTitle(load, "Stock Plays");
    showList(load);
  }
  DrawAllRequesters(nullptr, 1);
}

void loadOk() {
  const std::string name = selected(load);
  if (name.empty()) {
    // With no drive selected, OK goes back to the folder.
    if (load.drives) fillCustom(load);
    return;
  }
  // Tested before PlayFileExists, because a folder or drive is entered and is not a play file.
  if (Browse.fileType == kTypeCustom && enter(load, name)) {
    DrawAllRequesters(nullptr, 1);
    return;
  }
  if (Browse.fileType == kTypeCustom && !PlayFileExists(name.c_str())) return;
  Browse.categoryIndex = (uint16_t)CategoryFromChoices(Browse, false);
  if (planEditorOpen()) {
    PlacePlayInSlot(name.c_str(), Browse.fileType == kTypeCustom ? 0 : 2, true);
    return;
  }
  // The screen closes even when the load fails; player names and view menu items are updated just
  // for a loaded play.
  const bool loaded = DoPlayLoad(name.c_str()) == kLoaded;
  EndBrowse(false);
  closeScreen(load, kLoadZoomY);
  ShowLoadedNames();
  if (loaded) {
    ShowPlayerNames(TargetPlay);
    CheckViewMenuItems();
  }
  if (SaveFirst) {
    // Cleared first so the request is used once; by now the load screen is closed and the save
    // screen can be pushed on its own.
    SaveFirst = false;
    OpenSavePlayScreenFor(TargetPlay == DefensePlay ? 2 : 1);
  }
}

// ---- Save Play -----------------------------------------------------------------------

void refreshSave() {
  CRequester* r = save.r;
  const bool offense = Browse.side == kSideOffense;
  const bool special = Browse.playType == kPlaySpecial;
  const bool pass = Browse.playType == kPlayPass;
  // Play files are saved as custom files, so that type is fixed and the other two are disabled.
  setGroup(r, kSaveFileType, kTypeCustom, true);
  setGroup(r, kSaveSide, Browse.side, true);
  EnableGadget(r, 162, 0);
  EnableGadget(r, 163, 0);
  // The side is the play's own and cannot be changed, so the opposite gadget is disabled.
  EnableGadget(r, offense ? 166 : 165, 0);
  setGroup(r, kSavePlayType, Browse.playType, true);
  EnableGadget(r, 168, !special);
  EnableGadget(r, 169, !special);
  const bool coverage = !special && pass && !offense;
  setGroup(r, kSaveDirection, coverage ? Browse.coverage : Browse.direction, !special);
  setGroup(r, kSaveCoverage, Browse.coverage, coverage);
  if (coverage)
    for (int id : {173, 174, 175}) ShowGadget(r, id, 0);
  const bool distance = !special && pass && offense && Browse.direction >= kDirLeft;
  setGroup(r, kSaveDistance, Browse.saveDistance, distance);
  showGroupLabels(r, 212, 215, !special, coverage, distance);
  if (TargetPlay) {
    // The play's display bits follow the choices and are worked out again on each refresh.
    TargetPlay->SetDisplayBits(CategoryToType(CategoryFromChoices(Browse, true, TargetPlay)));
    SetGadgetText(r, kSaveTypeName, TargetPlay->TypeName(0xFFFF), -1, -1, -1);
  }
  if (!save.drives) fillCustom(save);
  DrawAllRequesters(nullptr, 1);
}

std::string saveName() {
  CGadget* g = save.r ? save.r->findAnyGadget(kSaveName) : nullptr;
  char text[64] = {0};
  if (g) g->getString(text);
  return text;
}

void saveOk() {
  // While the drives are listed, OK enters the selected one and saves nothing.
  if (save.drives) {
    enter(save, selected(save));
    DrawAllRequesters(nullptr, 1);
    return;
  }
  const std::string name = saveName();
  // A typed folder or drive name is entered and not used as a file name.
  if (FileListAttrib(0, name.c_str()) & (kEntryFolder | kEntryDrive)) {
    enter(save, name);
    DrawAllRequesters(nullptr, 1);
    return;
  }
  // Any result but kSaved keeps the screen open and the browse running, so another name can be
  // tried.
  if (SavePlayAs(name.c_str()) != kSaved) return;
  EndBrowse(false);
  closeScreen(save, kSaveZoomY);
  ShowLoadedNames();
}

void selectSaveRow(int, int, int, unsigned) {
  const std::string name = selected(save);
  if (save.drives || FileListAttrib(0, name.c_str()) & kEntryFolder) {
    saveOk();
    return;
  }
}

}  // namespace

CRequester* LoadPlayScreen() { return load.r; }
CRequester* SavePlayScreen() { return save.r; }

void OpenLoadPlayScreen() {
  if (load.r) return;
  CRequester* r = openScreen(kLoadPlayScreen, LoadPlayScreenHandler, kLoadZoomY);
  if (!r) return;
  // Set before installPreview and list, which find their gadgets through it.
  load = Screen{r, false, false};
  installPreview(load);
  if (CListGadget* l = list(load)) {
    l->setGetFunc(rowText);
    l->setFont(0);
    l->setDblClickFunc(doubleClickLoad);
  }
  if (!planEditorOpen()) {
    // Browse keeps its choices from an earlier use, and refreshLoad disables the formation gadget
    // without the standard map, so that choice becomes stock.
    if (!UsingStandardStockMap() && Browse.fileType == kTypeFormation) Browse.fileType = kTypeStock;
  } else {
    // The plan fixes the side, with offence when none is loaded.
    const bool offense = !EditorPlan || !EditorPlan->loaded || EditorPlan->offense;
    Browse.side = offense ? kSideOffense : kSideDefense;
  }
  Browse.categoryIndex = kNoCategory;
  BeginBrowse();
  EnterCustomFolder();
  PlayCategory = 0;
  refreshLoad();
  // Done once after refreshLoad, which itself enables or disables only gadget 41.
  if (planEditorOpen()) EnableGadget(r, Browse.side == kSideOffense ? 45 : 44, 0);
  DrawAllRequesters(nullptr, 1);
  // The team stock map's note; the screen works the same after it.
  CheckStockMapEditable(7);
}

void LoadPlayScreenHandler(int16_t id) {
  if (!load.r) return;
  int v;
  // With the drives listed, only the list and the OK and Cancel gadgets respond; a changed choice
  // would refill the list with plays.
  if (load.drives && id != kLoadOk && id != kPlanOk && id != kLoadCancel && id != kPlanCancel && id != kLoadList)
    return;
  if ((v = valueOf(kLoadFileType, id)) >= 0) {
    Browse.fileType = (int16_t)v;
  } else if ((v = valueOf(kLoadSide, id)) >= 0) {
    Browse.side = (int16_t)v;
  } else if ((v = valueOf(kLoadPlayType, id)) >= 0) {
    Browse.playType = (int16_t)v;
  } else if ((v = valueOf(kLoadCoverage, id)) >= 0) {
    Browse.coverage = (int16_t)v;
  } else if ((v = valueOf(kLoadDirection, id)) >= 0) {
    (defensivePass() ? Browse.coverage : Browse.direction) = (int16_t)v;
  } else if ((v = valueOf(kLoadDistance, id)) >= 0) {
    Browse.loadDistance = (int16_t)v;
  } else if ((v = valueOf(kLoadKind, id)) >= 0) {
    Browse.customKind = (int16_t)v;
  } else {
    switch (id) {
      case kLoadList:
        previewAgain(load);
        DrawAllRequesters(nullptr, 1);
        return;
      case kLoadOk:
      case kPlanOk:
        loadOk();
        return;
      case kLoadCancel:
      case kPlanCancel:
        // Cancel leaves the drive list first; a second cancel closes the screen.
        if (load.drives) {
          fillCustom(load);
          DrawAllRequesters(nullptr, 1);
          return;
        }
        EndBrowse(true);
        closeScreen(load, kLoadZoomY);
        return;
      case kLoadDrives:
        showDrives(load);
        DrawAllRequesters(nullptr, 1);
        return;
      case kLoadHome:
        home(load);
        DrawAllRequesters(nullptr, 1);
        return;
      default:
        return;
    }
  }
  // Reached after a choice was stored in Browse; the other gadgets have returned above.
  refreshLoad();
}

void OpenSavePlayScreenFor(int askWhich) {
  if (save.r) return;
  BeginBrowse();
  // 0 asks for the play, 2 takes the defence and another value the offence.
  if (askWhich == 0) {
    if (!ChoosePlayToSave(1)) {
      EndBrowse(true);
      return;
    }
  } else {
    TargetPlay = askWhich == 2 ? DefensePlay : OffensePlay;
    if (!TargetPlay || TargetPlay->playerCount <= 0) {
      MessageOkDialog("No play is loaded");
      EndBrowse(true);
      return;
    }
  }
  PrepareSave(TargetPlay);
  CRequester* r = openScreen(kSavePlayScreen, SavePlayScreenHandler, kSaveZoomY);
  if (!r) {
    EndBrowse(true);
    return;
  }
  save = Screen{r, true, false};
  installPreview(save);
  if (CListGadget* l = list(save)) {
    l->setGetFunc(rowText);
    l->setFont(0);
    l->setDblClickFunc(selectSaveRow);
  }
  // Set before refreshSave, which builds the gadgets and the list from Browse.
  Browse.fileType = kTypeCustom;
  Browse.side = TargetPlay == OffensePlay ? kSideOffense : kSideDefense;
  // The field takes no more than a play file's name holds, so what it
  // shows is what is saved and loaded again.
  if (CGadget* g = r->findAnyGadget(kSaveName); g && g->isEdit()) {
    auto* edit = static_cast<CEditGadget*>(g);
    if (edit->getNumChars() != kFileNameChars) edit->setNumChars(kFileNameChars);
  }
  SetGadgetText(r, kSaveName, TargetPlay->playName, -1, -1, -1);
  refreshSave();
}

void SavePlayScreenHandler(int16_t id) {
  if (!save.r) return;
  int v;
  // The same lock as on the load screen while the drives are listed.
  if (save.drives && id != kSaveOk && id != kSaveCancel && id != kSaveList) return;
  if ((v = valueOf(kSaveSide, id)) >= 0) {
    Browse.side = (int16_t)v;
  } else if ((v = valueOf(kSavePlayType, id)) >= 0) {
    Browse.playType = (int16_t)v;
  } else if ((v = valueOf(kSaveCoverage, id)) >= 0) {
    Browse.coverage = (int16_t)v;
  } else if ((v = valueOf(kSaveDirection, id)) >= 0) {
    (defensivePass() ? Browse.coverage : Browse.direction) = (int16_t)v;
  } else if ((v = valueOf(kSaveDistance, id)) >= 0) {
    Browse.saveDistance = (int16_t)v;
  } else if (valueOf(kSaveFileType, id) >= 0) {
    // Only custom files are saved here.
  } else {
    switch (id) {
      case kSaveList: {
        const std::string name = selected(save);
        // A click on a file row copies its name into the name field; folders and drives leave the
        // field alone.
        if (!save.drives && FileListAttrib(0, name.c_str()) == kEntryFile)
          SetGadgetText(save.r, kSaveName, name.substr(0, 8).c_str(), -1, -1, -1);
        save.r->setFlags(kReqFullRedraw, 1);
        DrawAllRequesters(nullptr, 1);
        return;
      }
      case kSaveOk:
        saveOk();
        return;
      case kSaveCancel:
        if (save.drives) {
          fillCustom(save);
          DrawAllRequesters(nullptr, 1);
          return;
        }
        EndBrowse(true);
        closeScreen(save, kSaveZoomY);
        return;
      case kSaveDrives:
        showDrives(save);
        DrawAllRequesters(nullptr, 1);
        return;
      case kSaveHome:
        home(save);
        DrawAllRequesters(nullptr, 1);
        return;
      default:
        return;
    }
  }
  // Clicks on the file type gadgets end here too, and the refresh sets the custom toggle again.
  refreshSave();
}
