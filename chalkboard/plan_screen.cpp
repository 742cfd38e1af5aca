// The plan screen (requester 1980) and the special plays screen (1983).
#include "plan_screen.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "file_chooser.h"
#include "file_list.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plan_windows.h"
#include "platform/common_dialogs.h"
#include "play_files.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "vm/vm.h"

// The flags, not the requester pointers, tell whether a screen is up: closing hides the requester
// but keeps its pointer. Drawing, mouse and keys all ask uncovered(), which rests on
// planScreenOpen.
bool planScreenOpen = false;
bool specialScreenOpen = false;
int16_t screenSide = 1;

namespace {

// Null until first opened, and again after ForgetPlanScreens, so the helpers that write texts
// check them first.
CRequester* planScreen;
CRequester* specialScreen;
// The selection held while the special plays screen is up, since choosing a special play there
// moves SelectedSlot.
int16_t savedSlot = kNoSlot;
// The folder that was current when the plan screen opened; closePlanScreen goes back to it.
char savedFolder[kStartFolderChars + 1];
int savedDrive;

constexpr int kNew = 349, kQuickPlan = 350, kChangePlay = 351, kViewPlay = 352, kPrint = 353, kSave = 354,
              kClose = 355, kRowUp = 356, kRowDown = 357, kLoad = 761, kSpecialPlays = 762;
// Twenty gadgets in pairs from here: special play p has its label at 764 + 2p and its name at 765
// + 2p, so the last name is 783.
constexpr int kFirstSpecialGadget = 764, kSpecialClose = 1194;
constexpr int kOffenceSlotColour = 9, kDefenceSlotColour = 249, kCustomSlotColour = 251;

// No plan, or one not loaded, counts as offence, which settles the colours and the layout of the
// counts before anything is loaded.
bool offencePlan() { return !EditorPlan || !EditorPlan->loaded || EditorPlan->offense; }

// With a requester, that one is flagged for a full redraw first. With null, the whole list is
// still drawn and the window invalidated, which is what the closing paths need.
void redraw(CRequester* r) {
  if (r) r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

// True only while the plan screen is open with no other requester over it; otherwise its drawing,
// mouse and keys do nothing.
bool uncovered() { return planScreenOpen && !AnyRequesterOpen(); }

// Slots run along the rows but gadget numbers run down the columns: slot 5 is column 1, row 1, so
// its gadget is 403 + 16 + 1 = 420.
int slotGadget(int slot) { return kFirstSlotGadget + (slot % 4) * 16 + slot / 4; }

void writeSlot(int slot) {
  const int colour = PlanSlotCellColour(slot);
  SetGadgetText(planScreen, slotGadget(slot), PlanSlotCellText(slot).c_str(), -1, colour, colour);
}

void writeSlots() {
  for (int s = 0; s < kRegularSlots; ++s) writeSlot(s);
}

void writeCount(int gadget, int value) {
  // Room for the longest 32-bit value, "-2147483648", with its terminator.
  char text[12];
  std::snprintf(text, sizeof text, "%d", value);
  SetGadgetText(planScreen, gadget, text, -1, -1, -1);
}

void writeCounts() {
  if (!planScreen || AnyRequesterOpen()) return;
  // Indexed by play category; the tables below pick out the entries this screen shows.
  int16_t n[60] = {};
  CountPlanCategories(n);
  if (offencePlan()) {
    // The two tables go together by position: gadget 374 shows category 3, gadget 375 category 8.
    // An entry added to one needs its partner in the other and a new loop bound.
    const int gadgets[16] = {374, 375, 376, 377, 363, 364, 365, 763, 366, 367, 368, 369, 370, 371, 372, 373};
    const int categories[16] = {3, 8, 4, 9, 5, 6, 7, 16, 17, 18, 13, 14, 15, 10, 11, 12};
    for (int i = 0; i < 16; ++i) writeCount(gadgets[i], n[categories[i]]);
    for (int id : {kDefencePassPanel, 1067, 1068, 1069}) ShowGadget(planScreen, id, 0);
  } else {
    // The defence uses gadgets 363-365 and 374-377 again for its own categories and adds
    // 1067-1069, which are shown with their panel here and hidden for an offence.
    const int gadgets[10] = {374, 375, 376, 377, 363, 364, 365, 1067, 1068, 1069};
    const int categories[10] = {20, 25, 21, 26, 22, 23, 24, 27, 28, 29};
    for (int i = 0; i < 10; ++i) writeCount(gadgets[i], n[categories[i]]);
    for (int id : {kDefencePassPanel, 1067, 1068, 1069}) ShowGadget(planScreen, id, 1);
  }
}

std::string specialName(const PlanSlot& s) {
  if (!s.IsCustom()) return "Stock";
  char name[TagFile::kPathSize] = {0};
  GetPlayRefName(s, name);
  return name;
}

void writeSpecialTexts() {
  CRequester* r = specialScreen;
  // Also called from the plan screen's own commands, when the special plays screen may not be up;
  // then there is nothing to write.
  if (!r || !specialScreenOpen) return;
  const bool offence = offencePlan();
  const GamePlanData& plan = CurrentPlan();
  for (int p = 0; p < 10; ++p) {
    // The label tables are in screen order, as the slots SpecialSlotOf gives.
    SetGadgetText(r, kFirstSpecialGadget + 2 * p, offence ? kOffenceSpecialLabels[p] : kDefenceSpecialLabels[p], -1,
                  255, 255);
    SetGadgetText(r, kFirstSpecialGadget + 2 * p + 1, specialName(plan.slots[SpecialSlotOf(p)]).c_str(), -1, -1, -1);
  }
}

// "Select a side": 1 offence, 0 defence.
int askSide() {
  // The button names are parted by zero bytes. Only the second button, result 2, means defence;
  // any other result is taken as offence.
  screenSide = MessageDialog("Select a side", "Offense\0Defense\0", 0, 0) == 2 ? 0 : 1;
  return screenSide;
}

// Makes a new plan of the side asked for; true when it was made.
bool newPlanOfAskedSide() {
  askSide();
  // Settled before the plan is made, as the rule may swap the stock map, and the plan records
  // below the path of the map then current.
  ApplyStockMapRule();
  // When no plan is made the screen keeps its texts, but screenSide already holds the side just
  // chosen.
  if (!NewPlan(screenSide)) return false;
  ShowPlanStatus();
  writeSpecialTexts();
  CurrentPlan().stockMapName = CurrentStockMap().mapPath;
  RefreshPlanScreen();
  return true;
}

void removeSelectedPlay() {
  // Only the 64 regular slots can be emptied this way; a selected special slot is left alone.
  if (SelectedSlot < 0 || SelectedSlot >= kRegularSlots) return;
  const GamePlanData& plan = CurrentPlan();
  // An empty slot has nothing to remove: the plan stays unchanged.
  if (!plan.IsSlotFilled(SelectedSlot) && !plan.IsSlotMissing(SelectedSlot)) return;
  // Comes after the test for an empty slot, so the stock map is only asked about when there is
  // something to remove. A nonzero answer stops the removal.
  if (CheckStockMapEditable(2)) return;
  DeleteSlotPlay(SelectedSlot);
  writeSlot(SelectedSlot);
  writeCounts();
  ShowPlanStatus();
}

void closePlanScreen() {
  // Cleared before the final redraw, in which DrawPlanScreen then finds the screen closed and
  // draws nothing.
  planScreenOpen = false;
  if (editorMode == 2) editorMode = 0;
  if (planScreen) planScreen->Hide();
  SetCurrentDir(savedFolder, savedDrive);
  ShowLoadedNames();
  redraw(nullptr);
}

// Change play: the selected slot (0 when none) emptied and the Load Play
// screen opened over the plan screen to fill it.
void changePlay() {
  if (CheckStockMapEditable(2)) return;
  if (!CurrentPlan().loaded && !newPlanOfAskedSide()) return;
  // Special slots are valid here too, since SpecialScreenHandler selects one and then calls this.
  // A selection outside the whole range falls back to slot 0.
  if (SelectedSlot < 0 || SelectedSlot > kUserSpecialSlot + 9) SelectedSlot = 0;
  DeleteSlotPlay(SelectedSlot);
  // Only regular slots have a cell in the grid and a part in its counts to bring up to date.
  if (SelectedSlot < kRegularSlots) {
    writeSlot(SelectedSlot);
    writeCounts();
  }
  writeSpecialTexts();
  OpenLoadPlayScreen();
}

// Loads the selected play into the editor and closes the plan screen to show it. With no filled
// regular slot selected it just closes; when the play cannot be loaded the screen stays open.
void viewPlay() {
  const GamePlanData& plan = CurrentPlan();
  const int16_t slot = SelectedSlot;
  if (plan.loaded && slot >= 0 && slot < kRegularSlots && plan.IsSlotFilled(slot)) {
    const PlanSlot& s = plan.slots[slot];
    int loaded = 0;
    BeginBrowse();
    if (s.IsStock()) {
      Browse.categoryIndex = 0;
      loaded = DoPlayLoad(s.Stock().Name().c_str()) == kLoaded;
    } else {
      const std::string path = CustomPlayPath(s.FileName());
      if (!path.empty()) {
        // A custom play is loaded by its bare name, so its folder is made current first.
        ChangeToFileDir(path.c_str());
        char name[TagFile::kPathSize] = {0};
        GetBaseName(name, path.c_str());
        Browse.categoryIndex = kNoCategory;
        loaded = DoPlayLoad(name) == kLoaded;
      }
    }
    // Ends the browsing begun above before the result is looked at, so a failed load does not
    // leave it open.
    EndBrowse(false);
    if (!loaded) return;
    ShowPlayerNames(TargetPlay);
    CheckViewMenuItems();
  }
  closePlanScreen();
}

void savePlan() {
  if (!CurrentPlan().loaded) return;
  // A plan on another stock map is held to the map check, which may refuse the save. With
  // QueryStockMapSetting on, a note is shown instead and saving goes ahead.
  if (!UsingStandardStockMap()) {
    if (!QueryStockMapSetting) {
      if (CheckStockMapEditable(3)) return;
    } else {
      EditorMessageBox("DEBUG MODE allows you to save game plans even though you aren't using STOCK.DAT or STOCK98.DAT",
                       "Note", MB_OK | MB_ICONINFORMATION);
    }
  }
  OpenFileChooser(kSavePlan, (int16_t)(screenSide ? 0 : 1));
  DestroyHeldWindow(&PlanWindows.requester);
  ShowPlanStatus();
  writeSpecialTexts();
  RefreshPlanScreen();
}

void loadPlan() {
  askSide();
  // The chooser numbers the sides the other way round from screenSide: 0 for offence, 1 for
  // defence.
  OpenFileChooser(kLoadPlan, (int16_t)(screenSide ? 0 : 1));
  DestroyHeldWindow(&PlanWindows.requester);
  CheckStockMapEditable(1);
  ShowPlanStatus();
  RefreshPlanScreen();
}

// Width and height include the border: a 120 x 14 cell at (12, 211) has its right line at x = 131
// and its bottom line at y = 224, so neighbouring cells do not share lines.
void frame(int x, int y, int w, int h, int colour) {
  horzLine(x, x + w - 1, y, colour);
  horzLine(x, x + w - 1, y + h - 1, colour);
  vertLine(x, y, y + h - 1, colour);
  vertLine(x + w - 1, y, y + h - 1, colour);
}

void drawPicture(int column) {
  const GamePlanData& plan = CurrentPlan();
  // CurrentRow picks the four slots shown, so it must be settled before the strip is drawn, as
  // DrawPlanScreen does.
  const int slot = CurrentRow * 4 + column;
  const int x = kStripLeft + column * kPictureWidth, y = kStripTop;
  if (plan.IsSlotFilled((int16_t)slot)) {
    const RECT area{x, y, x + kPictureWidth, y + kPictureHeight};
    // Sets the area for the picture before the preview is drawn into it.
    SetMiniArea(&area, 1);
    PreviewPlanSlot(plan.slots[slot].bytes);
  } else if (plan.IsSlotMissing((int16_t)slot) && SmallFont) {
    vm_fontselect(SmallFont);
    const char* text = "PLAY NOT FOUND";
    const int tx = x + (kPictureWidth - vm_str_width(text)) / 2;
    // The text routines use the global colour and mode, so both are saved here and put back after
    // the two passes.
    const int savedFg = vm_fgcolor, savedMode = vm_mode;
    vm_mode |= 1;
    vm_fgcolor = 0;
    vm_str(text, tx, y + 3);
    // The same text again one pixel higher, over the copy in colour 0, which stays visible as a
    // shadow beneath it.
    vm_fgcolor = 255;
    vm_str(text, tx, y + 2);
    vm_fgcolor = savedFg;
    vm_mode = savedMode;
  }
  vm_setpix(x, y + kPictureHeight - 1, 9);
  vm_setpix(x + kPictureWidth - 1, y, 9);
  vm_setpix(x + kPictureWidth - 1, y + kPictureHeight - 1, 9);
}

}  // namespace

bool IsPlanEditorOpen() { return planScreenOpen; }

std::string PlanSlotCellText(int slot) {
  // A slot outside the grid gives an empty text, before it can be used as an index into the plan.
  if (slot < 0 || slot >= kRegularSlots) return std::string();
  const GamePlanData& plan = CurrentPlan();
  char label[9];
  // Rows and columns count from 1 and the row is padded to two places: slot 5 reads " 2-2 " and
  // slot 63 "16-4 ". An empty slot shows the label alone.
  std::snprintf(label, sizeof label, "%2d-%d ", slot / 4 + 1, slot % 4 + 1);
  std::string text = label;
  if (plan.loaded && plan.IsSlotFilled((int16_t)slot)) text += plan.slots[slot].ShownName();
  return text;
}

int PlanSlotCellColour(int slot) {
  const GamePlanData& plan = CurrentPlan();
  // The range is tested first because the later conditions use the slot as an index.
  if (slot >= 0 && slot < kRegularSlots && plan.loaded && plan.IsSlotFilled((int16_t)slot) &&
      plan.slots[slot].IsCustom())
    return kCustomSlotColour;
  return offencePlan() ? kOffenceSlotColour : kDefenceSlotColour;
}
CRequester* PlanScreen() { return planScreen; }

void OpenPlanScreen() {
  // Taken before anything else so that closing the screen can return to it.
  GetCurrentDir(savedFolder, &savedDrive);
  planScreen = OpenPopupRequester(kPlanScreen);
  if (!planScreen) return;
  CRequester::setActiveGadget(nullptr);
  SetGadgetFonts(planScreen, 1, kFirstSlotGadget, kFirstSlotGadget + kRegularSlots - 1);
  SetGadgetFonts(planScreen, 1, 363, 377);
  SetGadgetColours(planScreen, 255, 251, 363, 377);
  // These count gadgets lie outside the run 363-377 and need the same font and colours set one by
  // one.
  for (int id : {763, 1067, 1068, 1069}) {
    SetGadgetFonts(planScreen, 1, id, id);
    SetGadgetColours(planScreen, 255, 251, id, id);
  }
  SetScreenHandlerOn(planScreen, PlanScreenHandler);
  planScreen->setAfterDraw(DrawPlanScreen);
  DisplayMode = 2;
  editorMode = 2;
  planScreen->Show(1);
  // Raised only after Show. Until then DrawPlanScreen does nothing, so the frames and pictures
  // come with the redraw at the end, once the cells and counts are written.
  planScreenOpen = true;
  writeSlots();
  writeCounts();
  ShowPlanStatus();
  redraw(planScreen);
}

void OpenGamePlanScreen() { OpenPlanScreen(); }

void ShowPlanStatus() {
  if (!planScreen || AnyRequesterOpen()) return;
  const GamePlanData& plan = CurrentPlan();
  SetGadgetText(planScreen, kTeamStatus, szEdTeamName, -1, -1, -1);
  if (plan.loaded) {
    char counts[64];
    // A negative special count is shown as 0.
    std::snprintf(counts, sizeof counts, "Custom %2d Stock %2d Special %2d", plan.customCount, plan.stockCount,
                  plan.specialCount < 0 ? 0 : plan.specialCount);
    SetGadgetText(planScreen, kPlanNameStatus, plan.name.c_str(), -1, -1, -1);
    SetGadgetText(planScreen, kSideStatus, plan.offense ? "Offense" : "Defense", -1, -1, -1);
    SetGadgetText(planScreen, kCountsStatus, counts, -1, -1, -1);
  } else {
    SetGadgetText(planScreen, kPlanNameStatus, "Not Loaded", -1, -1, -1);
    SetGadgetText(planScreen, kSideStatus, "", -1, -1, -1);
    SetGadgetText(planScreen, kCountsStatus, "", -1, -1, -1);
  }
}

void RefreshPlanScreen() {
  if (!planScreenOpen) return;
  // When the special plays screen is on top its names are refreshed first; the grid beneath is
  // only written once no requester covers it.
  if (specialScreenOpen && TopOfRequesterStack() == specialScreen) writeSpecialTexts();
  if (AnyRequesterOpen()) return;
  writeSlots();
  writeCounts();
  ShowPlanStatus();
  redraw(planScreen);
}

void DrawPlanScreen() {
  if (!uncovered()) return;
  if (SelectedSlot >= 0 && SelectedSlot < kRegularSlots) {
    // The row follows the selection: slot 5 gives row 1, framed at y = 211 + 14 = 225, with its
    // cell at x = 12 + 120 = 132. Without a regular slot selected the row stays as it was and no
    // frame is drawn.
    CurrentRow = (int16_t)(SelectedSlot / 4);
    const int y = kGridTop + CurrentRow * kCellHeight;
    frame(kGridLeft, y, 4 * kCellWidth, kCellHeight, 7);
    frame(kGridLeft + (SelectedSlot % 4) * kCellWidth, y, kCellWidth, kCellHeight, 255);
  }
  if (!CurrentPlan().loaded) return;
  char folder[kStartFolderChars + 1] = {0};
  int drive = 0;
  // Remembered because the pictures are drawn from another folder; the caller's is put back
  // afterwards.
  GetCurrentDir(folder, &drive);
  // Custom plays are named from the editor's own folder.
  ReturnToStartFolder();
  for (int c = 0; c < 4; ++c) drawPicture(c);
  SetCurrentDir(folder, drive);
}

// Turns a press into a selected slot. In the grid it sets both row and column: (140, 240) is
// column 128 / 120 = 1, row 29 / 14 = 2, slot 9. In the picture strip it sets only the column and
// keeps the row shown. Elsewhere it returns 0 and changes nothing.
int PlanEditorHitTest(int x, int y, int, int remove) {
  if (!uncovered()) return 0;
  int column;
  if (x >= kGridLeft && x < kGridLeft + 4 * kCellWidth && y >= kGridTop && y < kGridTop + 16 * kCellHeight) {
    column = (x - kGridLeft) / kCellWidth;
    CurrentRow = (int16_t)((y - kGridTop) / kCellHeight);
  } else if (x >= kStripLeft && x < kStripLeft + 4 * kPictureWidth && y >= kStripTop && y <= kStripTop + kPictureHeight) {
    column = (x - kStripLeft) / kPictureWidth;
  } else {
    return 0;
  }
  SelectedSlot = (int16_t)(column + CurrentRow * 4);
  // Comes after the selection, as the removal works on SelectedSlot.
  if (remove) removeSelectedPlay();
  redraw(planScreen);
  return 1;
}

// Moves the selection by key. At an edge of the grid the key is still taken, with 1, but nothing
// moves; any key not listed returns 0 and is left to the caller.
int PlanScreenKey(int key) {
  if (!uncovered()) return 0;
  // False when a special slot or none is selected; up and down then choose the first slot of the
  // new row instead of keeping the column.
  const bool regular = SelectedSlot >= 0 && SelectedSlot < kRegularSlots;
  switch (key) {
    case VK_LEFT:
      if (!regular || SelectedSlot < 1) return 1;
      --SelectedSlot;
      break;
    case VK_RIGHT:
      if (SelectedSlot >= 63) return 1;
      SelectedSlot = regular ? (int16_t)(SelectedSlot + 1) : 0;
      break;
    case VK_UP:
      if (CurrentRow < 1) return 1;
      --CurrentRow;
      SelectedSlot = regular ? (int16_t)(SelectedSlot - 4) : (int16_t)(CurrentRow * 4);
      break;
    case VK_DOWN:
      if (CurrentRow >= 15) return 1;
      ++CurrentRow;
      SelectedSlot = regular ? (int16_t)(SelectedSlot + 4) : (int16_t)(CurrentRow * 4);
      break;
    case VK_DELETE:
      removeSelectedPlay();
      break;
    default:
      return 0;
  }
  // Left and right can cross into another row: from slot 4, left gives slot 3, and the row goes
  // from 1 to 0.
  CurrentRow = (int16_t)(SelectedSlot / 4);
  redraw(planScreen);
  return 1;
}

void PlanScreenHandler(int16_t id) {
  switch (id) {
    case kNew:
      newPlanOfAskedSide();
      break;
    case kQuickPlan:
      // Asked before the side, so a refusal leaves the present plan and screenSide untouched.
      if (CheckStockMapEditable(2)) break;
      if (!newPlanOfAskedSide()) break;
      // newPlanOfAskedSide has just set screenSide, and it chooses the matching Quick Plan screen.
      if (screenSide)
        OpenQuickPlanScreen();
      else
        OpenDefenceQuickPlanScreen();
      break;
    case kChangePlay:
      changePlay();
      break;
    case kViewPlay:
      viewPlay();
      break;
    case kPrint:
      if (CurrentPlan().loaded) PrintCommand();
      break;
    case kSave:
      savePlan();
      break;
    case kClose:
      closePlanScreen();
      break;
    case kRowUp:
    case kRowDown:
      // At the first or last row the selection stays put. Otherwise the row moves by one and its
      // first slot is selected, since DrawPlanScreen takes the row from the selection.
      if (id == kRowUp ? CurrentRow > 0 : CurrentRow < 15) {
        CurrentRow = (int16_t)(CurrentRow + (id == kRowUp ? -1 : 1));
        SelectedSlot = (int16_t)(CurrentRow * 4);
      }
      redraw(planScreen);
      break;
    case kLoad:
      loadPlan();
      break;
    case kSpecialPlays:
      // The special plays need a loaded plan, so one is made first; if that fails the screen is
      // not opened.
      if (!CurrentPlan().loaded && !newPlanOfAskedSide()) break;
      OpenSpecialScreen();
      break;
    default:
      MessageOkDialog("This feature is not ready.");
      break;
  }
}

// ---- the stock map --------------------------------------------------------------------------

void ChooseStockMap() {
  char file[261] = {0}, title[261] = {0};
  const std::string folder = EditorDataFolder();
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwndApp;
  o.lpstrFilter = "MAP files (*.map)\0*.map\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrFileTitle = title;
  o.nMaxFileTitle = sizeof title;
  o.lpstrInitialDir = folder.empty() ? EditorStartFolder : folder.c_str();
  o.lpstrDefExt = "map";
  o.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // GDI mode is entered only when it is not already held, and left only in that case, so a caller
  // already holding it keeps it.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const BOOL chosen = GetOpenFileNameA(&o);
  if (!held) LeaveGDIMode();
  // When the dialog fills in only the full path, the name is what follows its last backslash.
  if (chosen && !title[0]) {
    const char* cut = std::strrchr(file, '\\');
    std::snprintf(title, sizeof title, "%s", cut ? cut + 1 : file);
  }
  // The map is passed by file name alone, without the folder it was chosen in.
  ReplaceStockMap(chosen && title[0] ? title : "STOCK98.MAP");
}

void ApplyStockMapRule() {
  if (QueryStockMapSetting) {
    ChooseStockMap();
    return;
  }
  const std::string& path = CurrentStockMap().mapPath;
  // Only the name after the last slash of either kind is compared, ignoring case, so the map's
  // folder plays no part in the rule.
  const size_t cut = path.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (strcasecmp(name.c_str(), "STOCK98.MAP") == 0) return;
  // STOCK.MAP is replaced as well, but the changes made with it stay marked; for any other map the
  // marks are cleared before the replacement.
  if (strcasecmp(name.c_str(), "STOCK.MAP") != 0) {
    // Built on a team's own plays: nothing of it can be kept.
    CurrentPlan().changed = 0;
    if (EditorProfile) EditorProfile->modified = 0;
  }
  ReplaceStockMap("STOCK98.MAP");
}

// ---- the special plays ----------------------------------------------------------------------

void OpenSpecialScreen() {
  // Kept here because choosing a special play moves SelectedSlot; the closing branch of
  // SpecialScreenHandler puts it back.
  savedSlot = SelectedSlot;
  specialScreen = OpenPopupWithFlag8(kSpecialScreen);
  if (!specialScreen) return;
  PushRequester(specialScreen);
  specialScreen->setHandleFunc(SpecialScreenHandler);
  // Must be set before writeSpecialTexts, which writes nothing while the flag is down.
  specialScreenOpen = true;
  DisplayMode = 3;
  SetGadgetFonts(specialScreen, 1, kFirstSpecialGadget, kFirstSpecialGadget + 19);
  SetGadgetColours(specialScreen, 255, 251, kFirstSpecialGadget, kFirstSpecialGadget + 19);
  specialScreen->Show(1);
  writeSpecialTexts();
  redraw(specialScreen);
}

void SpecialScreenHandler(int16_t id) {
  if (id == kSpecialClose || id == -1) {
    if (specialScreen) specialScreen->Hide();
    // Taken off the stack before RefreshPlanScreen, which leaves the grid alone while a requester
    // covers it. The selection is restored first too, so the frame returns to the old slot.
    PopRequester();
    specialScreenOpen = false;
    DisplayMode = 2;
    SelectedSlot = savedSlot;
    RefreshPlanScreen();
    redraw(nullptr);
    return;
  }
  const int p = (id - kFirstSpecialGadget - 1) / 2;
  // Only the name gadgets act, those at odd offsets: 765 gives play 0 and 783 gives play 9. The
  // labels between them are ignored.
  if (id < kFirstSpecialGadget + 1 || id > kFirstSpecialGadget + 19 || (id - kFirstSpecialGadget) % 2 != 1) return;
  // Selected first, because changePlay empties SelectedSlot and opens the Load Play screen to fill
  // it.
  SelectedSlot = (int16_t)SpecialSlotOf(p);
  changePlay();
}

// ---- the editor's steps -----------------------------------------------------------------------

void ForgetPlanScreens() {
  // The pointers are dropped without being used, as the screens they name go with the old main
  // screen. The mode is reset only if it is still the plan screen's.
  if (planScreenOpen && editorMode == 2) editorMode = 0;
  planScreen = specialScreen = nullptr;
  planScreenOpen = specialScreenOpen = false;
  ForgetQuickPlanScreens();
}

void InstallPlanScreens() {
  // A double click arrives as the argument PlanEditorHitTest ignores, so it selects like a single
  // one; letting go of the right button also removes the play.
  MouseSteps.planEditorHitTest = [](int x, int y, int doubleClick) { return PlanEditorHitTest(x, y, doubleClick, 0); };
  MouseSteps.planEditorRightUp = [](int x, int y) { PlanEditorHitTest(x, y, 0, 1); };
}
