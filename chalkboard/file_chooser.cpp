// Dialog 126: loading and saving game plans and coaching profiles.
#include "file_chooser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "editor.h"
#include "file_list.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "plan_summary.h"
#include "platform/controls.h"
#include "platform/paths.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "vm/vm.h"

// Runs one modal dialog in four modes, load or save of a plan or a profile, and does the reading
// and writing behind it. OpenFileChooser puts mode and side into globals, the dialog browses and
// previews, and OK hands the name to LoadPlanOrProfile or SavePlanOrProfile, whose result goes
// into chooserLoaded or chooserSaved. Loads ask first about work that would be lost, and such a
// question can open a second chooser for saving, so the shared globals are put back afterwards.
// File data is read into temporary objects and copied over the edited ones once it has been read.
int16_t chooserMode;
int16_t chooserSide;
// Set by LoadPlanOrProfile and read by LoadProfileFile: whether the plan stored inside a profile
// is loaded with it. A direct call of LoadProfileFile uses whatever was left here.
bool loadIncludedPlan;
// 1 loaded, 0 failed, -1 cancelled at a question. OpenFileChooser returns 1 in the last two cases
// as well, because the dialog closes as OK once a load was tried, so a caller that needs the
// outcome must look here.
int chooserLoaded;
// The saver's result of the chooser's last OK in a save mode (1 written).
int chooserSaved;
void (*CloseProfileWindows)();
void (*ClosePlanWindows)();

namespace {

constexpr int kNameChars = 261;
constexpr int kPasswordChars = 9;

// One open chooser; a question's "Save..." opens a second over the first.
struct Chooser {
  HWND wnd = nullptr;
  bool load = false;
  int16_t mode = 0;
  // PlanSideFilter as it stood before the chooser, put back by cancel; a completed OK leaves the
  // filter at the chooser's side.
  uint16_t previousFilter = 0;
  // The folder and drive current when the dialog opened. Browsing changes the process's current
  // directory, so endDialog restores them.
  char folder[kStartFolderChars + 1] = {0};
  int drive = 0;
  RECT preview{};
};
// Hands the Chooser from OpenFileChooser to WM_INITDIALOG, which clears it at once so that a later
// dialog cannot pick up the same one.
Chooser* opening;

char enteredPassword[kPasswordChars];
char newPassword[kPasswordChars];
char confirmPassword[kPasswordChars];

// The editor's password prompt (modes 0 enter, 1 new, 2 confirm) asks
// nothing: the buffer keeps what it holds, and the prompt goes on.
int passwordPrompt(int /*mode*/, char* /*buffer*/) { return 1; }

bool isLoadMode(int mode) { return mode == kLoadPlan || mode == kLoadProfile; }
bool isPlanMode(int mode) { return mode == kLoadPlan || mode == kSavePlan; }

Chooser* chooserOf(HWND d) { return reinterpret_cast<Chooser*>(GetWindowLongPtrA(d, DWLP_USER)); }

// The name with the extension made ext (false when it does not fit).
bool withExtension(const char* name, const char* ext, char* out /* kNameChars */) {
  if (!name || std::strlen(name) >= (size_t)kNameChars) return false;
  std::strcpy(out, name);
  SetFileExtension(out, ext);
  return true;
}

// The choice dialog over the given buttons: the number (from 1) pressed.
int ask(const char* question, const char* buttons) { return MessageDialog(question, buttons, 0, 1); }

// The save chooser of what a question is about, around which the load that
// asked carries on in its own mode and side. True when it was not cancelled.
bool saveFromQuestion(bool profile) {
  // The nested OpenFileChooser overwrites mode and side, and its dialog the filter and list kind.
  // Without the restore, saving a defensive plan (filter 1) while loading an offensive profile
  // (filter 0) would make wantedOffense answer 0 for the rest of the load.
  const int16_t mode = chooserMode, side = chooserSide;
  const uint16_t filter = PlanSideFilter;
  const int kind = FileListKind;
  const int saved = profile ? SaveEditorProfile() : SaveEditorPlan();
  chooserMode = mode;
  chooserSide = side;
  PlanSideFilter = filter;
  FileListKind = kind;
  return saved != 0;
}

// A question whose second answer saves: 1 go on, 0 cancelled.
int askWithSave(const char* question, const char* goOn, bool aboutProfile) {
  // Buttons are packed as NUL-ended strings closed by an extra NUL: "Clear", "Save..." and
  // "Cancel" get theirs here, and c_str adds the last. The NULs are appended as chars because
  // appending a literal would stop at its first NUL.
  const std::string buttons = std::string(goOn) + '\0' + "Save..." + '\0' + "Cancel" + '\0';
  const int answer = MessageDialog(question, buttons.c_str(), 0, 1);
  if (answer == 1) return 1;
  if (answer == 2) return saveFromQuestion(aboutProfile) ? 1 : 0;
  return 0;
}

bool profileLoadedAndChanged() { return EditorProfile && EditorProfile->loaded && EditorProfile->modified; }
bool planLoadedChangedWithPlays() {
  return EditorPlan && EditorPlan->loaded && EditorPlan->changed && EditorPlan->playCount > 0;
}
// The side wanted, as a profile's or plan's side byte: 1 offence.
int wantedOffense() { return PlanSideFilter == 0 ? 1 : 0; }
bool profileSideDiffers() { return EditorProfile && (EditorProfile->IsOffense() ? 1 : 0) != wantedOffense(); }
bool profileNamesSlots() { return EditorProfile && EditorProfile->CountSpecificPlays() > 0; }

void resetProfile() {
  EditorProfile->Reset();
  if (CloseProfileWindows) CloseProfileWindows();
}

void clearPlan() {
  CurrentPlan().Clear();
  if (ClosePlanWindows) ClosePlanWindows();
}

// ---- the dialog ----------------------------------------------------------------------

std::string selectedName(HWND d) {
  const LRESULT row = SendDlgItemMessageA(d, kChooserList, LB_GETCURSEL, 0, 0);
  if (row < 0 || row >= kFileListSize) return std::string();
  return FileListName((int)row);
}

void fillList(HWND d) {
  FileListKind = chooserMode;
  BuildFileList();
  char folder[kStartFolderChars + 1] = {0};
  GetCurrentDir(folder, nullptr);
  SetDlgItemTextA(d, kChooserFolder, folder);
  FillFileListBox(d);
}

void placePreview(HWND d, Chooser& c) {
  // The preview is a square 20 pixels right of the name box and level with its top: a box ending
  // at x = 200 puts the left edge at 220.
  const RECT edit = DialogControlRect(d, kChooserName);
  c.preview = RECT{edit.right + 20, edit.top, edit.right + 20 + kChooserPreviewSize, edit.top + kChooserPreviewSize};
}

void redrawPreview(HWND d, Chooser& c) {
  InvalidateRect(d, &c.preview, FALSE);
  // UpdateWindow paints at once instead of leaving the paint queued. In load modes that paint also
  // decides whether OK is enabled.
  UpdateWindow(d);
}

void selectRow(HWND d, Chooser& c, int row) {
  SendDlgItemMessageA(d, kChooserList, LB_SETCURSEL, (WPARAM)row, 0);
  SetDlgItemTextA(d, kChooserName, selectedName(d).c_str());
  redrawPreview(d, c);
}

void initDialog(HWND d, Chooser& c) {
  c.wnd = d;
  c.mode = chooserMode;
  // The caller's folder is noted before ReturnToStartFolder moves away from it; endDialog goes
  // back there.
  GetCurrentDir(c.folder, &c.drive);
  ReturnToStartFolder();
  c.previousFilter = PlanSideFilter;
  PlanSideFilter = (uint16_t)chooserSide;
  FillDriveCombo(false, d);
  // Indexed by mode minus kLoadPlan, so the four mode constants must stay consecutive and in this
  // order.
  static const char* const kTitles[4] = {"Load Game Plan", "Save Game Plan", "Load Coaching Profile",
                                         "Save Coaching Profile"};
  if (c.mode >= kLoadPlan && c.mode <= kSaveProfile) SetWindowTextA(d, kTitles[c.mode - kLoadPlan]);
  if (c.mode == kLoadPlan && EditorPlan && !EditorPlan->path.empty()) ChangeToFileDir(EditorPlan->path.c_str());
  // A plan's path holds the whole file name while a loaded profile's holds just its folder (see
  // LoadProfileFile), hence a plain change of directory here.
  if (c.mode == kLoadProfile && EditorProfile && !EditorProfile->path.empty())
    SetCurrentDirectoryA(EditorProfile->path.c_str());
  fillList(d);
  placePreview(d, c);
  if (!isLoadMode(c.mode)) LimitFileNameEdit(d, kChooserName);
  // Loading starts with OK disabled; paintPreview enables it when the selected entry could be
  // drawn.
  if (isLoadMode(c.mode)) EnableWindow(GetDlgItem(d, IDOK), FALSE);
  CenterOnMainWindow(d);
  SetWindowPos(d, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void endDialog(HWND d, Chooser& c, INT_PTR result) {
  SetCurrentDir(c.folder, c.drive);
  EndDialog(d, result);
}

void ok(HWND d, Chooser& c) {
  char name[kNameChars] = {0};
  GetDlgItemTextA(d, kChooserName, name, kNameChars - 1);
  if (!name[0]) {
    endDialog(d, c, 0);
    return;
  }
  // A name refused leaves the chooser open for another.
  if (!FileNameAccepted(name, !isLoadMode(c.mode))) {
    SetFocus(GetDlgItem(d, kChooserName));
    SendDlgItemMessageA(d, kChooserName, EM_SETSEL, 0, -1);
    return;
  }
  // The file work runs before endDialog because the name is relative to the folder browsed to, and
  // endDialog leaves that folder.
  if (isLoadMode(c.mode))
    chooserLoaded = LoadPlanOrProfile(name);
  else
    chooserSaved = SavePlanOrProfile(name);
  endDialog(d, c, 1);
}

void cancel(HWND d, Chooser& c) {
  PlanSideFilter = c.previousFilter;
  endDialog(d, c, 0);
}

// A folder or drive entry is entered and the list rebuilt: true when it was one.
bool enterEntry(HWND d, Chooser& c, const std::string& name) {
  const uint8_t kind = FileListAttrib(0, name.c_str());
  if (kind == kEntryDrive) {
    change_drive((int16_t)(std::toupper((unsigned char)name[0]) - 'A'));
    SetCurrentDirectoryA("\\");
  } else if (kind == kEntryFolder) {
    SetCurrentDirectoryA(name.c_str());
  } else {
    return false;
  }
  fillList(d);
  SetDlgItemTextA(d, kChooserName, "");
  redrawPreview(d, c);
  return true;
}

void paintPreview(HWND d, Chooser& c, HDC dc) {
  const int size = kChooserPreviewSize;
  void* under = std::malloc((size_t)vm_getsize(size, size));
  if (!under) return;
  // The picture is composed in the top left corner of the shared off-screen buffer and copied to
  // the dialog from there. What was under it and FieldView are saved here and put back at the end,
  // so the main screen's drawing is not disturbed.
  vm_get(under, 0, 0, size, size);
  const FieldViewRect savedView = FieldView;
  const LRESULT row = SendDlgItemMessageA(d, kChooserList, LB_GETCURSEL, 0, 0);
  int drawn = 0;
  switch (c.mode) {
    case kLoadPlan:
      drawn = PreviewPlanEntry((int)row);
      break;
    case kLoadProfile:
      SetDrawArea(0, 0, size, size);
      drawn = PreviewProfileEntry((int)row);
      break;
    case kSavePlan:
      SetDrawArea(0, 0, size, size);
      ClearFieldView();
      DrawPlanSummary(CurrentPlan());
      break;
    default:
      SetDrawArea(0, 0, size, size);
      ClearFieldView();
      if (EditorProfile) DrawProfileInfo(*EditorProfile);
      break;
  }
  // Zero from the preview function keeps OK disabled, so the button cannot be pressed for an entry
  // without a preview. A double click does not go through the button: it calls ok itself.
  if (isLoadMode(c.mode)) EnableWindow(GetDlgItem(d, IDOK), drawn ? TRUE : FALSE);
  BitBlt(dc, c.preview.left, c.preview.top, size, size, hdcOsbBuffer, 0, 0, SRCCOPY);
  FieldView = savedView;
  vm_put(under, 0, 0, size, size);
  std::free(under);
}

void drawItem(const DRAWITEMSTRUCT* item, HWND d) {
  // An empty list box sends itemID as -1 for its focus rectangle; the cast to int catches that
  // before FileList is indexed.
  if (!item || (int)item->itemID < 0 || item->itemID >= (UINT)kFileListSize) return;
  const uint8_t kind = FileList[item->itemID][0];
  // Folders in black; files and drives in the static colour 3.
  DrawFileListItem(d, item, kind == kEntryFolder ? RGB(0, 0, 0) : RGB(128, 128, 0));
}

INT_PTR command(HWND d, Chooser& c, int id, int code) {
  switch (id) {
    case kChooserList:
      if (code == LBN_SELCHANGE) {
        selectRow(d, c, (int)SendDlgItemMessageA(d, kChooserList, LB_GETCURSEL, 0, 0));
      } else if (code == LBN_DBLCLK) {
        // Folders and drives are entered and end here; a file goes on to ok, which takes the name
        // from the name box and not from this selection.
        const std::string name = selectedName(d);
        if (name.empty() || enterEntry(d, c, name)) return TRUE;
        if (ChooserFileExists(name.c_str())) ok(d, c);
      }
      return TRUE;
    case kChooserDrives:
      if (code == CBN_SELCHANGE) {
        char drive[8] = {0};
        const LRESULT row = SendDlgItemMessageA(d, kChooserDrives, CB_GETCURSEL, 0, 0);
        if (row >= 0 && SendDlgItemMessageA(d, kChooserDrives, CB_GETLBTEXT, (WPARAM)row, (LPARAM)drive) > 0)
          change_drive((int16_t)(std::toupper((unsigned char)drive[0]) - 'A'));
        fillList(d);
        redrawPreview(d, c);
      }
      return TRUE;
    case IDOK:
      ok(d, c);
      return TRUE;
    case IDCANCEL:
      cancel(d, c);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR RunFileChooser(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    static Chooser fallback;
    Chooser* c = opening ? opening : &fallback;
    opening = nullptr;
    *c = Chooser{};
    c->load = lParam != 0;
    SetWindowLongPtrA(d, DWLP_USER, (intptr_t)c);
    initDialog(d, *c);
    return TRUE;
  }
  Chooser* c = chooserOf(d);
  if (!c) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return command(d, *c, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM:
      if (wParam == (WPARAM)kChooserList) {
        drawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), d);
        return TRUE;
      }
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(d, &ps);
      paintPreview(d, *c, dc);
      EndPaint(d, &ps);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int OpenFileChooser(int16_t mode, int16_t side) {
  chooserLoaded = 0;
  chooserSaved = 0;
  chooserMode = mode;
  chooserSide = side;
  // Living on this stack frame is enough, because DialogBoxParamA returns after the dialog has
  // ended. A nested chooser gets one of its own.
  Chooser chooser;
  opening = &chooser;
  // GDI mode is left by the call that entered it: a nested chooser finds it held and must leave it
  // so for the dialog beneath.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kChooserDialog), hwndApp, RunFileChooser,
                                    (LPARAM)(isLoadMode(mode) ? 1 : 0));
  if (!held) LeaveGDIMode();
  opening = nullptr;
  return r == 1 ? 1 : 0;
}

void InstallFileChooser() {
  SavePlanDialog = [] { SaveEditorPlan(); };
  SaveProfileDialog = [] { SaveEditorProfile(); };
}

// A question's "Save..." counts as its "Cancel" unless the file was
// written: a cancelled chooser, a refused replacement or a failed write
// leave the work unsaved.
int SaveEditorPlan() {
  const GamePlanData& plan = CurrentPlan();
  // A loaded defensive plan gives side 1; a plan not loaded goes as offence, 0. The chooser's 1
  // just means that OK was carried through, so chooserSaved is tested as well.
  return OpenFileChooser(kSavePlan, (int16_t)(plan.loaded && !plan.offense ? 1 : 0)) == 1 && chooserSaved == 1;
}

int SaveEditorProfile() {
  const bool offense = !EditorProfile || EditorProfile->IsOffense();
  return OpenFileChooser(kSaveProfile, (int16_t)(offense ? 0 : 1)) == 1 && chooserSaved == 1;
}

// ---- loading ---------------------------------------------------------------------------

bool ChooserFileExists(const char* name) {
  // The extension follows chooserMode, so the mode must be that of the file meant. A file that
  // exists but cannot be opened for reading counts as absent.
  char path[kNameChars];
  if (!withExtension(name, isPlanMode(chooserMode) ? ".pln" : ".prf", path)) return false;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

int LoadPlanOrProfile(const char* name) {
  if (!name || !*name) return 0;
  if (FindFileListIndex(name) < 0) {
    MessageOk("File not found");
    return 0;
  }
  const uint16_t filter = PlanSideFilter;
  auto cancelled = [&]() {
    PlanSideFilter = filter;
    return -1;
  };
  if (chooserMode == kLoadPlan) {
    // Questions are asked with the standard stock map alone. A profile of the other side is going
    // to be reset; a loaded one of the same side stays but is generalized, which is worth asking
    // about when it names particular plays.
    if (UsingStandardStockMap() && profileLoadedAndChanged()) {
      if (profileSideDiffers()) {
        if (!askWithSave("Coaching Profile will be cleared", "Clear", true)) return cancelled();
      } else if (profileNamesSlots()) {
        if (!askWithSave("Coaching Profile will be generalized", "Generalize", true)) return cancelled();
      }
    }
    if (UsingStandardStockMap() && planLoadedChangedWithPlays())
      if (!askWithSave("Game Plan changes will be lost", "Load", false)) return cancelled();
    // Done before LoadPlanFile replaces the plan, since Generalize is given the plan that was
    // current until now.
    if (EditorProfile) {
      if (!EditorProfile->loaded || profileSideDiffers())
        resetProfile();
      else
        EditorProfile->Generalize(CurrentPlan(), 65535);
    }
    return LoadPlanFile(name);
  }
  // A profile: does it bring a plan along?
  loadIncludedPlan = false;
  char path[kNameChars];
  if (withExtension(name, ".prf", path)) {
    TagReader reader;
    if (reader.Open(path) && reader.FindChunk("F95:")) {
      // The probe is read to count the particular plays the profile names. Above zero, the
      // embedded plan is taken without asking; at zero the user chooses.
      auto probe = std::make_unique<CoachingProfile>();
      probe->ReadF95(reader, wantedOffense());
      if (reader.FindChunk("G95:")) {
        if (probe->CountSpecificPlays() > 0)
          loadIncludedPlan = true;
        else
          loadIncludedPlan = ask("Load included game plan?", "Yes\0No\0") == 1;
      }
    }
  }
  if (UsingStandardStockMap() && profileLoadedAndChanged())
    if (!askWithSave("Coaching Profile changes will be lost", "Load", true)) return cancelled();
  if (UsingStandardStockMap() && planLoadedChangedWithPlays()) {
    // A plan of the other side goes in any case. One of the same side is replaced when the profile
    // brings a plan, and stays, with no question, when it does not.
    if ((CurrentPlan().offense ? 1 : 0) != wantedOffense()) {
      if (!askWithSave("Game Plan will be cleared", "Clear", false)) return cancelled();
    } else if (loadIncludedPlan) {
      if (!askWithSave("Game Plan changes will be lost", "Load", false)) return cancelled();
    }
  }
  return LoadProfileFile(name);
}

int LoadPlanFile(const char* name) {
  char path[kNameChars];
  if (!withExtension(name, ".pln", path)) return 0;
  TagReader reader;
  if (!reader.Open(path)) return 0;
  if (!reader.FindChunk("G95:")) {
    MessageOk("File is unreadable");
    return 0;
  }
  if (EditorProfile && EditorProfile->loaded && profileSideDiffers()) {
    if (UsingStandardStockMap() && EditorProfile->modified && ask("Coaching Profile will be cleared", "OK\0Cancel\0") != 1)
      return 0;
    resetProfile();
  }
  if (EditorProfile && profileNamesSlots()) {
    if (UsingStandardStockMap() && EditorProfile->modified &&
        ask("Coaching Profile will be generalized", "OK\0Cancel\0") != 1)
      return 0;
    EditorProfile->Generalize(CurrentPlan(), 65535);
  }
  // Read aside first: a damaged file leaves the plan being edited as it was.
  auto read = std::make_unique<GamePlanData>();
  if (!read->ReadSlots(reader, 0)) {
    MessageOk("File is unreadable");
    return 0;
  }
  char full[TagFile::kPathSize] = {0};
  read->path = reader.CopyPath(full);
  char base[16] = {0};
  read->name = reader.BaseName(base, 0, 12);
  CurrentPlan() = *read;
  return 1;
}

int LoadProfileFile(const char* name) {
  enteredPassword[0] = 0;
  char path[kNameChars];
  if (!withExtension(name, ".prf", path)) return 0;
  TagReader reader;
  if (!reader.Open(path)) return 0;
  auto probe = std::make_unique<CoachingProfile>();
  if (reader.FindChunk("I95:")) {
    probe->ReadI95(reader);
    if (probe->password[0]) {
      bool passed = false;
      for (int attempt = 0; attempt < 2 && !passed; ++attempt) {
        if (!passwordPrompt(0, enteredPassword)) return 0;
        passed = strcasecmp(enteredPassword, probe->password) == 0;
      }
      if (!passed) {
        MessageOk("The password check has failed.");
        return 0;
      }
    }
  }
  // Read aside first: a damaged file leaves the plan and the profile as
  // they were.
  if (!reader.FindChunk("F95:") || !probe->ReadF95(reader, wantedOffense())) {
    MessageOk("File is unreadable");
    return 0;
  }
  GamePlanData& plan = CurrentPlan();
  // Worked out before anything is replaced. A loaded defensive plan with filter 0 compares 0 with
  // 1 and will be cleared; a plan that is not loaded needs no clearing.
  const bool clearsPlan = plan.loaded && (plan.offense ? 1 : 0) != wantedOffense();
  if (clearsPlan && UsingStandardStockMap() && plan.changed && ask("Game Plan will be cleared", "OK\0Cancel\0") != 1)
    return 0;
  char full[TagFile::kPathSize] = {0};
  const std::string whole = reader.CopyPath(full);
  // Just the folder is kept: C:\PLAYS\TEAM.PRF becomes C:\PLAYS, and a path with no separator
  // gives an empty one.
  const size_t cut = whole.find_last_of("\\/");
  probe->path = cut == std::string::npos ? std::string() : whole.substr(0, cut);
  char base[16] = {0};
  probe->fileName = reader.BaseName(base, 0, 12);
  // The embedded plan is read aside before anything is cleared, with the
  // new profile in place (the references to plays it drops are
  // generalized): a damaged plan puts the old profile back and leaves the
  // plan being edited as it was.
  auto previous = std::make_unique<CoachingProfile>(*EditorProfile);
  *EditorProfile = *probe;
  std::unique_ptr<GamePlanData> read;
  if (loadIncludedPlan && reader.FindChunk("G95:")) {
    read = std::make_unique<GamePlanData>();
    if (!read->ReadSlots(reader, 0)) {
      *EditorProfile = *previous;
      MessageOk("File is unreadable");
      return 0;
    }
    // The embedded plan has no file of its own, so it is given the profile's path with the plan
    // extension: TEAM.prf becomes TEAM.pln beside it.
    char planPath[kNameChars];
    std::snprintf(planPath, sizeof planPath, "%s", whole.c_str());
    SetFileExtension(planPath, ".pln");
    read->path = planPath;
    read->name = base;
  }
  // Clearing comes first; the other way round it would wipe the plan just copied in, as both act
  // on the current plan.
  if (clearsPlan) clearPlan();
  if (read) plan = *read;
  return 1;
}

// ---- saving ----------------------------------------------------------------------------

int SavePlanOrProfile(const char* name) {
  if (!name || !*name) {
    MessageOk("No file selected");
    return 0;
  }
  char path[kNameChars];
  if (!withExtension(name, chooserMode == kSavePlan ? ".pln" : ".prf", path)) {
    MessageOk("Invalid file name");
    return 0;
  }
  if (ChooserFileExists(name)) {
    const std::string question = std::string("Are you sure you want to replace ") + path + "?";
    if (ask(question.c_str(), "OK\0Cancel\0") != 1) return 0;
  }
  // The name goes on as it was given, since both savers apply the extension themselves.
  return chooserMode == kSavePlan ? SavePlanFile(name) : SaveProfileFile(name);
}

int SavePlanFile(const char* name) {
  char path[kNameChars], full[TagFile::kPathSize] = {0};
  if (!withExtension(name, ".pln", path) || !TagFile::FullPath(path, full) || !WritePlanFile(full, CurrentPlan())) {
    MessageOk("Invalid file name");
    return 0;
  }
  return 1;
}

int SaveProfileFile(const char* name) {
  newPassword[0] = confirmPassword[0] = 0;
  if (!passwordPrompt(1, newPassword)) return 0;
  if (newPassword[0]) {
    bool confirmed = false;
    for (int attempt = 0; attempt < 2 && !confirmed; ++attempt) {
      if (!passwordPrompt(2, confirmPassword)) return 0;
      confirmed = strcasecmp(newPassword, confirmPassword) == 0;
    }
    if (!confirmed) {
      MessageOk("The new password has not been confirmed.");
      return 0;
    }
  }
  EditorProfile->SetPassword(newPassword);
  GamePlanData& plan = CurrentPlan();
  GamePlanData* withPlan = nullptr;
  // A profile that names particular plays takes the plan along unasked, matching
  // LoadPlanOrProfile, which loads an embedded plan unasked in the same case. Otherwise a loaded
  // plan with plays is offered, and withPlan stays null when it is declined.
  if (EditorProfile->CountSpecificPlays() > 0)
    withPlan = &plan;
  else if (plan.loaded && plan.playCount > 0 && ask("Save game plan with profile?", "Yes\0No\0") == 1)
    withPlan = &plan;
  char path[kNameChars], full[TagFile::kPathSize] = {0};
  if (!withExtension(name, ".prf", path) || !TagFile::FullPath(path, full) ||
      !WriteProfileFile(full, *EditorProfile, withPlan)) {
    MessageOk("Invalid file name");
    return 0;
  }
  return 1;
}
