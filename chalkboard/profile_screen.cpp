// The profile screen: requester 1960 with the situation's bands, plays,
// weights, range, stop clock and description, its commands and its views
// of the plan (4 plays with their diagrams, the 32-play grid, the special
// plays, the play-type palettes 1961 and 1963), the PAT requester 1964 and
// the copy requesters 1962 and 1965.
#include "profile_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "file_chooser.h"
#include "file_list.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plan_windows.h"
#include "plays/stock_library.h"
#include "print_command.h"
#include "profile_editor.h"
#include "profile_views.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "vm/vm.h"

// Runs the profile screen as six popup requesters that are opened together, kept in parts[] and
// shown or hidden as needed. The handlers turn gadget ids into calls on the editing routines, and
// the Refresh functions carry the editing state back into the gadgets. PatEditorActive decides
// whether the regular or the PAT editor owns the description line and the undo control. Opening
// needs a loaded profile, and the plan views 1-3 also need a loaded plan. These three variables
// outlive a close, but opening resets the page to 0 and falls back to mode 4 without a plan.
int16_t ProfileDisplayMode = 4;
int16_t FourPlayPage;
int16_t GridFirstSlot;

namespace {

// The order is fixed: parts[] uses the same indexes, and OpenProfileScreen binds each handler by
// index.
constexpr int kNumbers[6] = {kProfileScreen, kOffencePaletteScreen, kCopyScreen, kDefencePaletteScreen, kPatScreen,
                             kPatCopyScreen};
// Filled on opening and set to null on closing. Read single entries through part(), which also
// checks that the screen is open.
CRequester* parts[6];
// The index is the band group, shared with BandChoice and kBandCounts, so the order of these five
// must match theirs.
const int kFirstBandGadget[5] = {kFirstMinutesGadget, kFirstDownGadget, kFirstYardsGadget, kFirstZoneGadget,
                                 kFirstSpreadGadget};
// The 4-play view's page buttons 1-16.
constexpr int kPageGadgets[16] = {534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 545, 546, 547, 548, 549, 550};
// Requester 1962's boxes, in the selector arrays' order.
constexpr int kCopyMinutes[5] = {30, 31, 32, 35, 36}, kCopyDowns[4] = {33, 34, 37, 38},
              kCopyYards[4] = {52, 53, 55, 56}, kCopyZones[5] = {39, 40, 41, 42, 43},
              kCopySpreads[7] = {44, 45, 46, 47, 48, 49, 50};
// The plays and clock boxes say what is copied; the arrays above say which situations receive it.
constexpr int kCopyPlays = 51, kCopyClock = 54, kCopyCount = 29, kCopyOk = 57, kCopyCancel = 58;
constexpr int kPatCopyFirstMinutes = 97, kPatCopyFirstSpread = 101, kPatCopyCount = 135, kPatCopyOk = 136,
              kPatCopyCancel = 137;
// The special plays' places in the grid: label cell 923 + t, name cell
// 927 + t for position p; the name cells of positions 1, 2, 4, 5, 7, 8
// place these categories.
constexpr int kSpecialCell[10] = {0, 8, 16, 1, 9, 17, 2, 10, 18, 3};
// -1 marks a heading that has a label but no name cell and cannot be clicked. Position 4 has cell
// 9, so its label is gadget 932, its name gadget 936 and its category 17.
constexpr int kSpecialCategory[10] = {-1, 16, 19, -1, 17, 20, -1, 18, 21, -1};
// 1960's gadgets that the PAT requester stands over.
constexpr int kUnderPat[][2] = {{592, 593}, {598, 622}, {679, 679}, {571, 579}, {623, 628}, {1169, 1171},
                                {596, 597}, {1403, 1414}};

// One selection serves both copy requesters, and its pat flag tells which one is in use. That
// works because openCopy refuses to open while either is up.
CopySelection copySelection;
// The zero-based number of the situation shown when the copy requester opened.
int copySource;
// The folder current when the screen opened; CloseProfileScreen makes it current again.
char startFolder[kStartFolderChars + 1];
int startDrive;

// Gives null for an unknown number and for every number while the screen is closed, so callers
// test the pointer instead of the open flag.
CRequester* part(int number) {
  for (int i = 0; i < 6; ++i)
    if (kNumbers[i] == number) return ProfileScreenOpen ? parts[i] : nullptr;
  return nullptr;
}
CRequester* screen() { return part(kProfileScreen); }

// With no profile the side counts as offence, so the side text and the palette choice have an
// answer before a load.
bool offenceProfile() { return !EditorProfile || EditorProfile->IsOffense(); }
bool planLoaded() { return EditorPlan && EditorPlan->loaded; }

bool shown(CRequester* r) { return r && r->isVisible(); }
bool copyUp() { return shown(part(kCopyScreen)) || shown(part(kPatCopyScreen)); }

// Flags the visible requesters for a full redraw before the drawing pass, then invalidates the
// whole application window without erasing it.
void redraw() {
  for (CRequester* r : parts)
    if (r && r->isVisible()) r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

// The format must take exactly one int; "%d%%" is used for percentages. The text is cut to 15
// characters.
void setNumberText(CRequester* r, int id, int value, const char* format = "%d") {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  SetGadgetText(r, id, text, -1, -1, -1);
  // Typing into an entry replaces its number.
  CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
  // The cast is valid only after isEdit(), because the same ids may name plain text gadgets. The
  // cursor goes behind the last digit.
  if (g && g->isEdit()) static_cast<CEditGadget*>(g)->setCursor((int)std::strlen(text));
}

// The buffer starts zeroed, so a gadget that isn't found reads as empty text.
std::string gadgetText(CRequester* r, int id) {
  CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
  char text[300] = {0};
  if (g) g->getString(text);
  return text;
}

// A whole number of the entry, or -1 for any other text.
int entryNumber(CRequester* r, int id) {
  // Six digits at most keep atoi well inside an int. "007" gives 7, while "-5", " 7" and an empty
  // entry give -1, which the number entries then reject by their range test.
  const std::string t = gadgetText(r, id);
  if (t.empty() || t.size() > 6) return -1;
  for (char c : t)
    if (c < '0' || c > '9') return -1;
  return std::atoi(t.c_str());
}

// Makes a row of toggles act as one choice. A chosen value outside 0 to count - 1 switches the
// whole row off.
void setGroup(CRequester* r, int first, int count, int chosen) {
  for (int i = 0; i < count; ++i) SetGadgetToggle(r, first + i, i == chosen ? 1 : 0);
}

// Both ends are included, so a pair such as {679, 679} means a single gadget.
void showRange(CRequester* r, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) ShowGadget(r, id, on ? 1 : 0);
}

// The three play fields with their weights and percentages.
void showChoices(CRequester* r, ProfileEdit& record, int firstPlay, int playStep, int firstWeight, int firstPercent,
                 int percentStep) {
  // The percentages come from all three weights together, so a change to one weight means all
  // three must be shown again. The steps cover both layouts: 1960 has its play fields 3 ids apart
  // (571, 574, 577), the PAT requester has them side by side (119, 120, 121).
  uint16_t weights[3];
  for (int i = 0; i < 3; ++i) weights[i] = record.choice[i].weight;
  int pct[3];
  WeightPercentages(weights, pct);
  for (int i = 0; i < 3; ++i) {
    // The field that will take the next chosen play stands out by its colour.
    const int colour = i == SelectedPlayField ? 255 : 251;
    SetGadgetText(r, firstPlay + i * playStep, PlayFieldText(&record.choice[i].play).c_str(), -1, colour, colour);
    setNumberText(r, firstWeight + i, weights[i]);
    setNumberText(r, firstPercent + i * percentStep, pct[i], "%d%%");
  }
}

void showNames() {
  CRequester* r = screen();
  if (!r) return;
  const char* kNot = "Not Loaded";
  SetGadgetText(r, kPlanNameText, planLoaded() ? EditorPlan->name.c_str() : kNot, -1, -1, -1);
  SetGadgetText(r, kProfileNameText,
                EditorProfile && EditorProfile->loaded ? EditorProfile->fileName.c_str() : kNot, -1, -1, -1);
  SetGadgetText(r, kSideText, offenceProfile() ? "Offense" : "Defense", -1, -1, -1);
}

// The zone labels depend on the field goal range and appear twice: as texts 1285 and 1286 and on
// the zone band buttons 612 and 613.
void showRangeTexts() {
  CRequester* r = screen();
  setNumberText(r, kRangeEntry, FgRangeShown);
  SetGadgetText(r, kZoneOneText, ZoneOneLabel, -1, -1, -1);
  SetGadgetText(r, kZoneTwoText, ZoneTwoLabel, -1, -1, -1);
  SetGadgetText(r, kFirstZoneGadget + 1, ZoneOneLabel, -1, -1, -1);
  SetGadgetText(r, kFirstZoneGadget + 2, ZoneTwoLabel, -1, -1, -1);
}

// Passed to SetProfileUndoControl as a callback. PatEditorActive picks the button, so the flag
// must be right before anything reports that undo is available.
void undoControl(bool available) {
  if (PatEditorActive)
    ShowGadget(part(kPatScreen), kPatUndoCommand, available ? 1 : 0);
  else
    ShowGadget(screen(), kUndoCommand, available ? 1 : 0);
}

// ---- the plan views -------------------------------------------------------------------------

void captionText(const char* s, int x, int y, int colour) {
  // Centres the text in the 120-wide cell: a text 80 wide starts 20 in. One 150 wide would start
  // 15 to the left of the cell, so max holds it at the cell's edge. The first pass, one pixel
  // lower in colour 0, forms a shadow.
  const int left = std::max(x, x + (kFourPlayWidth - SmallFontWidth(s)) / 2);
  SmallFontText(s, left, y + 1, 0);
  SmallFontText(s, left, y, colour);
}

// The vm drawing colours and fill are global, so they are saved around the clearing rectangle. The
// cell is cleared even without a plan, which wipes an older diagram.
void drawCell(int cell, int x, int y) {
  const int savedFill = vm_fill, savedColour = vm_fcolor, savedLine = vm_lcolor;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = 0;
  vm_rect(x, y, kFourPlayWidth, kFourPlayHeight);
  vm_fcolor = savedColour;
  vm_lcolor = savedLine;
  vm_fill = savedFill;
  // Page 15 with cell 3 gives slot 63, the last one the view reaches.
  const int slot = FourPlayPage * 4 + cell;
  if (!planLoaded()) return;
  // The diagram's mini field, 124 wide, stands over the cell's sides.
  const RECT area{x - 2, y, x + 122, y + 124};
  SetMiniArea(&area, 1);
  DrawMiniBackground(0);
  const int captionY = y + kFourPlayHeight - 11;
  if (EditorPlan->IsSlotFilled((int16_t)slot)) {
    char folder[kStartFolderChars + 1] = {0};
    int drive = 0;
    // The preview runs from the start folder. The folder found here is put back afterwards, so
    // drawing a cell doesn't change the current folder for other code.
    GetCurrentDir(folder, &drive);
    ReturnToStartFolder();
    SetMiniArea(&area, 1);
    PreviewPlanSlot(EditorPlan->slots[slot].bytes);
    SetCurrentDir(folder, drive);
    // Coding the slot as a play field value lets the caption use the same text as the three play
    // fields.
    uint16_t play = (uint16_t)(kSlotChoice + slot);
    const std::string caption = PlayFieldText(&play);
    captionText(caption.c_str(), x, captionY, 251);
  } else if (EditorPlan->IsSlotMissing((int16_t)slot)) {
    captionText("PLAY NOT FOUND", x, captionY, 255);
  }
}

// The cell index comes from the gadget id, so the four cell gadgets must keep consecutive ids from
// 1301.
void drawCellGadget(CGadget* g, int x, int y, int, int) {
  if (!ProfileScreenOpen || ProfileDisplayMode != 1) return;
  drawCell(g->getID() - kFirstFourPlayCell, x, y);
}

void fillGrid() {
  CRequester* r = screen();
  if (!r) return;
  // All 32 cells are emptied first, because the slot grid and the special plays share them and the
  // special plays fill only some.
  for (int i = 0; i < 32; ++i) SetGadgetText(r, kFirstGridCell + i, "", -1, 251, 251);
  if (!planLoaded()) return;
  if (ProfileDisplayMode == 2) {
    for (int i = 0; i < 32; ++i) {
      // With GridFirstSlot at 32, cell 31 shows slot 63.
      const int slot = GridFirstSlot + i;
      char label[16] = {0};
      GetSlotLabel(slot, label);
      std::string text = label;
      int colour = 251;
      PlanSlot s;
      // A slot that GetSlot can't give keeps just its label in the normal colour.
      if (EditorPlan->GetSlot(&s, (int16_t)slot)) {
        text.append(" ").append(s.ShownName());
        // Stock plays get a colour of their own, which depends on the plan's side, not on the
        // profile's.
        if (s.IsStock()) colour = EditorPlan->offense ? 9 : 249;
      }
      SetGadgetText(r, kFirstGridCell + i, text.c_str(), -1, colour, colour);
    }
  } else if (ProfileDisplayMode == 3) {
    const bool offence = EditorPlan->offense;
    for (int p = 0; p < 10; ++p) {
      const int t = kSpecialCell[p];
      SetGadgetText(r, kFirstGridCell + t, offence ? kOffenceSpecialLabels[p] : kDefenceSpecialLabels[p], -1, 75, 75);
      if (kSpecialCategory[p] < 0) continue;
      // The user special slots have their own order, so the grid position goes through
      // kSpecialWindowOrder. A slot that isn't custom shows as "Stock".
      const PlanSlot& s = EditorPlan->slots[kUserSpecialSlot + kSpecialWindowOrder[p]];
      std::string name = "Stock";
      if (s.IsCustom()) {
        char text[Play::kPathSize] = {0};
        GetPlayRefName(s, text);
        name = text;
      }
      SetGadgetText(r, kFirstGridCell + 4 + t, name.c_str(), -1, 251, 251);
    }
  }
}

// The gadgets and requesters of the display mode.
void showView() {
  // Sets the visibility of everything that depends on the mode, so it must run after each change
  // of mode, page or profile side. It doesn't repaint; callers follow it with a redraw.
  CRequester* r = screen();
  if (!r) return;
  const int mode = ProfileDisplayMode;
  for (int i = 0; i < 4; ++i) ShowGadget(r, kFirstFourPlayCell + i, mode == 1);
  for (int i = 0; i < 16; ++i) ShowGadget(r, kPageGadgets[i], mode == 1);
  for (int i = 0; i < 16; ++i) SetGadgetToggle(r, kPageGadgets[i], i == FourPlayPage ? 1 : 0);
  ShowGadget(r, kFirstGridSlots, mode == 2);
  ShowGadget(r, kLastGridSlots, mode == 2);
  ShowGadget(r, kGridFrame, mode == 2 || mode == 3);
  for (int i = 0; i < 32; ++i) {
    bool on = mode == 2;
    if (mode == 3) {
      on = false;
      // In mode 3 a cell is on when it is one of the ten labels or one of the six names, which
      // makes 16 of the 32.
      for (int p = 0; p < 10; ++p)
        if (i == kSpecialCell[p] || (kSpecialCategory[p] >= 0 && i == kSpecialCell[p] + 4)) on = true;
    }
    ShowGadget(r, kFirstGridCell + i, on);
  }
  fillGrid();
  CRequester* offence = part(kOffencePaletteScreen);
  CRequester* defence = part(kDefencePaletteScreen);
  // At most one palette is visible: only in mode 4, and the one for the profile's side.
  if (offence) offence->Show(mode == 4 && offenceProfile() ? 1 : 0);
  if (defence) defence->Show(mode == 4 && !offenceProfile() ? 1 : 0);
}

// ---- the copy requesters ------------------------------------------------------------------------

template <typename T, size_t N>
void checkBoxes(CRequester* r, const int (&ids)[N], const T* values) {
  // N comes from the id table alone, so values must point to at least N entries in the same order.
  for (size_t i = 0; i < N; ++i) SetGadgetToggle(r, ids[i], values[i] ? 1 : 0);
}
template <typename T, size_t N>
void readBoxes(CRequester* r, const int (&ids)[N], T* values) {
  for (size_t i = 0; i < N; ++i) values[i] = IsGadgetToggled(r, ids[i]) ? 1 : 0;
}

void showCopyCount() {
  if (copySelection.pat)
    setNumberText(part(kPatCopyScreen), kPatCopyCount, CopyTargetCount(copySelection));
  else
    setNumberText(part(kCopyScreen), kCopyCount, CopyTargetCount(copySelection));
}

void openCopy(bool pat) {
  CRequester* r = part(pat ? kPatCopyScreen : kCopyScreen);
  // Stops when the requester isn't there, when a copy is already up, or when
  // CheckStockMapEditable(5) answers nonzero.
  if (!r || copyUp() || CheckStockMapEditable(5)) return;
  // The shown situation is the source; nothing pending is stored first.
  if (pat) {
    copySource = PatBandsShown.number;
    copySelection = PatCopySelectionOf(PatBandsShown);
    for (int i = 0; i < 4; ++i) SetGadgetToggle(r, kPatCopyFirstMinutes + i, copySelection.patMinutes[i] ? 1 : 0);
    for (int i = 0; i < 15; ++i) SetGadgetToggle(r, kPatCopyFirstSpread + i, copySelection.patSpreads[i] ? 1 : 0);
  } else {
    copySource = EditBands.number;
    copySelection = CopySelectionOf(EditBands);
    checkBoxes(r, kCopyMinutes, copySelection.minutes);
    checkBoxes(r, kCopyDowns, copySelection.downs);
    checkBoxes(r, kCopyYards, copySelection.yards);
    checkBoxes(r, kCopyZones, copySelection.zones);
    checkBoxes(r, kCopySpreads, copySelection.spreads);
    // Both boxes start ticked. CopyScreenHandler reads them into copySelection.what on each click
    // other than Cancel.
    SetGadgetToggle(r, kCopyPlays, 1);
    SetGadgetToggle(r, kCopyClock, 1);
  }
  showCopyCount();
  r->setFlags(kReqModal, 1);
  r->Show(1);
  redraw();
}

void closeCopy(CRequester* r) {
  if (r) r->Hide();
  redraw();
}

void copyOk(CRequester* r) {
  // A message and closing are separate results: the outcome may carry a message and still leave
  // the requester up, with its boxes kept for another try.
  const CopyOutcome out = RunCopy(copySelection, copySource);
  if (out.message) MessageOkDialog(out.message);
  if (!out.closes) {
    redraw();
    return;
  }
  closeCopy(r);
  if (!EditorProfile) return;
  // The shown situation may be among the targets, so its record is read again from the profile.
  // The weight total is worked out from that record before the views are refreshed.
  if (copySelection.pat) {
    EditorProfile->LoadPatSituation(PatBandsShown, &PatRecord);
    WeightTotal = EditWeightTotal(PatRecord);
    RefreshPatViews();
  } else {
    EditorProfile->LoadSituation(EditBands, &EditRecord);
    WeightTotal = EditWeightTotal(EditRecord);
    RefreshSituationViews();
  }
}

// ---- the PAT requester ------------------------------------------------------------------------

void openPat() {
  CRequester* r = part(kPatScreen);
  if (!r) return;
  // Must be set before the situation is shown: RefreshPatScreen does nothing without it, and
  // undoControl would address the button on 1960.
  PatEditorActive = true;
  EditDirty = 0;
  SelectedPlayField = 0;
  // The PAT editor starts at its first situation each time it opens.
  PatBandsShown.Set(0, 0);
  for (const auto& range : kUnderPat) showRange(screen(), range[0], range[1], false);
  r->Show(1);
  ShowPatSituation();
  redraw();
}

void closePat() {
  CRequester* r = part(kPatScreen);
  if (r) r->Hide();
  // Cleared before RefreshSituationViews, since RefreshSituationScreen leaves the description line
  // alone while the flag is set.
  PatEditorActive = false;
  // What the PAT editor changed is stored; the regular situation shown
  // before is the one pending again.
  EditDirty = 0;
  PendingSituation = EditBands.number;
  // Uses the same table as openPat, so what was hidden there is shown again here.
  for (const auto& range : kUnderPat) showRange(screen(), range[0], range[1], true);
  if (EditorProfile) {
    EditorProfile->LoadSituation(EditBands, &EditRecord);
    EditorProfile->SaveUndo();
  }
  RefreshSituationViews();
  redraw();
}

// ---- the commands ----------------------------------------------------------------------------

void afterProfileLoad() {
  SetProfileUndoControl(undoControl);
  // 35 is the range used when there is no profile. The zone texts are built from it before any
  // view shows them.
  FgRangeShown = EditorProfile ? EditorProfile->fgRange : 35;
  BuildZoneTexts(FgRangeShown);
  if (!planLoaded()) ProfileDisplayMode = 4;
  showNames();
  showView();
  // Comes before the bands are reset, because closePat reloads the situation that was shown before
  // the PAT editor opened. The reset below then moves on to situation 1.
  if (PatEditorActive) closePat();
  for (int16_t& b : BandChoice) b = 0;
  EditDirty = 0;
  ShowSituation();
}

// The side and load step: 1 when a profile was loaded.
int loadStep() {
  // Answers count from 1: Offense is 1 and Defense is 2, so the chooser receives 0 or 1. Any other
  // answer leaves without loading. Each label ends in \0, and the literal's own terminator ends
  // the list.
  const int side = MessageDialog("Select a side", "Offense\0Defense\0", 0, 0);
  if (side != 1 && side != 2) return 0;
  OpenFileChooser(kLoadProfile, (int16_t)(side - 1));
  // The answer is not used here; whether a profile was loaded rests on chooserLoaded alone.
  CheckStockMapEditable(4);
  return chooserLoaded == 1 ? 1 : 0;
}

void displayCommand() {
  const int answer =
      MessageDialog("Choose display mode", "4 Plays\0 32 Plays \0Special Plays\0Play Types\0Cancel\0", 0, 0);
  // The button order matches the mode numbers, so the answer is the mode. Cancel answers 5 and
  // changes nothing.
  if (answer >= 1 && answer <= 4) SetProfileDisplayMode(answer);
}

void rangeStep(int delta) {
  if (CheckStockMapEditable(5)) return;
  const int to = FgRangeShown + delta;
  // The arrows stop at 5 and 50 without a message: a step up from 50 gives 51 and is dropped.
  if (to < 5 || to > 50) return;
  SetFgRange(to);
}

void rangeEntry() {
  const int typed = entryNumber(screen(), kRangeEntry);
  // When the change is refused, the range still in force is written back over the typed text.
  if (CheckStockMapEditable(5) || !SetFgRange(typed)) showRangeTexts();
  redraw();
}

void numberEntry() {
  const int typed = entryNumber(screen(), kNumberEntry);
  // Entries count from 1 and situations from 0, so typing 1 selects number 0. A bad entry,
  // including the -1 for text that isn't a number, gets a message and the old number back.
  if (typed < 1 || typed > kSituations) {
    MessageOkDialog("Please enter a number between 1 and 2520");
    setNumberText(screen(), kNumberEntry, EditBands.number + 1);
    redraw();
    return;
  }
  SelectSituationNumber(typed - 1);
}

void patNumberEntry() {
  const int typed = entryNumber(part(kPatScreen), kPatNumberEntry);
  if (typed < 1 || typed > kPatSituations) {
    MessageOkDialog("Please enter a number between 1 and 60");
    setNumberText(part(kPatScreen), kPatNumberEntry, PatBandsShown.number + 1);
    redraw();
    return;
  }
  SelectPatNumber(typed - 1);
}

void entryReturned(short id) {
  // The Return key of both entries on 1960 arrives here, so the id tells them apart.
  if (id == kNumberEntry) numberEntry();
  if (id == kRangeEntry) rangeEntry();
}
void patEntryReturned(short id) {
  if (id == kPatNumberEntry) patNumberEntry();
}

void setEntryHandler(CRequester* r, int id, void (*fn)(short)) {
  CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
  if (g && g->isEdit()) static_cast<CEditGadget*>(g)->setReturnFunc(fn);
}

void weightStep(int field, int delta, bool pat) {
  // The screen's weights obey the read-only rule.
  if (CheckStockMapEditable(5)) return;
  // Only the current weight is read from the record; the new value goes through the Change routine
  // instead of being written here.
  ProfileEdit& record = pat ? PatRecord : EditRecord;
  const int to = record.choice[field].weight + delta;
  if (pat)
    ChangePatWeight(field, to);
  else
    ChangeWeight(field, to);
}

}  // namespace

// ---- the views of the editing state -------------------------------------------------------------

void RefreshSituationScreen() {
  CRequester* r = screen();
  if (!r) return;
  // Lights one band in each of the five groups from BandChoice.
  for (int g = 0; g < 5; ++g) setGroup(r, kFirstBandGadget[g], kBandCounts[g], BandChoice[g]);
  // The yards and zone bands limit each other: the two longest yards bands and the first zone band
  // are enabled only where the combination allows them.
  const BandEnabling e = SituationEnabling(BandChoice[kYardsGroup], BandChoice[kZoneGroup]);
  EnableGadget(r, kFirstYardsGadget + 2, e.longYards);
  EnableGadget(r, kFirstYardsGadget + 3, e.longYards);
  EnableGadget(r, kFirstZoneGadget, e.insideFive);
  setNumberText(r, kNumberEntry, EditBands.number + 1);
  showChoices(r, EditRecord, kFirstPlayGadget, 3, kFirstWeightText, kFirstPercentText, 3);
  SetGadgetToggle(r, kStopClockCheck, EditRecord.stopClock ? 1 : 0);
  SetGadgetToggle(r, kAudiblesCheck, EditorProfile && EditorProfile->audibles ? 1 : 0);
  showRangeTexts();
  // The PAT editor uses the same line on 1960, so a regular refresh must not overwrite its text.
  if (!PatEditorActive) SetGadgetText(r, kDescriptionLine, SituationDescriptionLine().c_str(), -1, -1, -1);
  redraw();
}

void RefreshPatScreen() {
  CRequester* r = part(kPatScreen);
  if (!r || !PatEditorActive) return;
  setNumberText(r, kPatNumberEntry, PatBandsShown.number + 1);
  setGroup(r, kFirstPatMinutesGadget, 4, PatBandsShown.minutesBand);
  setGroup(r, kFirstPatSpreadGadget, 15, PatBandsShown.spreadBand);
  showChoices(r, PatRecord, kFirstPatPlayGadget, 1, kFirstPatWeightText, kFirstPatPercentText, 1);
  // The description line belongs to 1960, which stays visible around the PAT requester.
  SetGadgetText(screen(), kDescriptionLine, PatDescriptionLine().c_str(), -1, -1, -1);
  redraw();
}

bool IsProfileEditorOpen() { return ProfileScreenOpen; }

CRequester* ProfileScreenPart(int number) { return part(number); }

bool SetProfileDisplayMode(int mode) {
  if (mode < 1 || mode > 4) return false;
  // A refusal leaves the mode as it was. Mode 4 needs no plan, which makes it the fallback
  // elsewhere.
  if (mode != 4 && !planLoaded()) {
    MessageOkDialog("You need to load a game plan to use this display mode.");
    return false;
  }
  ProfileDisplayMode = (int16_t)mode;
  showView();
  redraw();
  return true;
}

// Draws nothing itself: it marks the cells, and their image routine drawCellGadget paints them
// when the requester is drawn.
void DrawFourPlayView() {
  CRequester* r = screen();
  if (!r || ProfileDisplayMode != 1) return;
  for (int i = 0; i < 4; ++i)
    if (CGadget* g = r->findAnyGadget((int16_t)(kFirstFourPlayCell + i))) g->setRedraw();
}

bool ClickFourPlayView(int x, int y) {
  if (!ProfileScreenOpen || ProfileDisplayMode != 1 || copyUp()) return false;
  // An x left of the first cell must be refused before the division, which rounds toward zero and
  // would turn a small negative offset into cell 0.
  if (y < kFourPlayTop || y >= kFourPlayTop + kFourPlayHeight || x < kFourPlayLeft) return false;
  const int cell = (x - kFourPlayLeft) / kFourPlayPitch;
  // Cells are 120 wide but 128 apart, so 8 pixels between them belong to none. At x = 160 the
  // offset 132 gives cell 1; at x = 150 the offset 122 falls in the gap after cell 0.
  if (cell > 3 || x - kFourPlayLeft - cell * kFourPlayPitch >= kFourPlayWidth) return false;
  PlacePlayInProfileSlot(FourPlayPage * 4 + cell, PlaySource::PlanSlot);
  return true;
}

int ProfileEditorHitTest(int x, int y, int) { return ClickFourPlayView(x, y) ? 1 : 0; }

int OpenProfileScreen() {
  if (ProfileScreenOpen) return 1;
  // A profile must be loaded before any requester opens, so leaving the side or file choice simply
  // returns 0.
  if ((!EditorProfile || !EditorProfile->loaded) && !loadStep()) return 0;
  for (int i = 0; i < 6; ++i) {
    parts[i] = OpenPopupRequester(kNumbers[i]);
    if (!parts[i]) return 0;
  }
  parts[0]->setHandleFunc(ProfileScreenHandler);
  parts[1]->setHandleFunc(PaletteHandler);
  parts[2]->setHandleFunc(CopyScreenHandler);
  parts[3]->setHandleFunc(PaletteHandler);
  parts[4]->setHandleFunc(PatScreenHandler);
  parts[5]->setHandleFunc(PatCopyScreenHandler);
  // The five others stay hidden until showView or a command shows them.
  for (int i = 1; i < 6; ++i) parts[i]->Hide();
  parts[0]->Show(1);
  PushRequester(parts[0]);
  // From here on part() returns the requesters. The entry handlers, names and views below depend
  // on it.
  ProfileScreenOpen = true;
  SetPlanWindowsAside(true);
  PatEditorActive = false;
  for (int i = 0; i < 4; ++i)
    if (CGadget* g = parts[0]->findAnyGadget((int16_t)(kFirstFourPlayCell + i))) g->setImageRoutine(0, drawCellGadget);
  setEntryHandler(parts[0], kNumberEntry, entryReturned);
  setEntryHandler(parts[0], kRangeEntry, entryReturned);
  setEntryHandler(parts[4], kPatNumberEntry, patEntryReturned);
  GetCurrentDir(startFolder, &startDrive);
  SetProfileUndoControl(undoControl);
  if (!planLoaded()) ProfileDisplayMode = 4;
  if (ProfileDisplayMode < 1 || ProfileDisplayMode > 4) ProfileDisplayMode = 4;
  // Set before showView, which lights the page button from it.
  FourPlayPage = 0;
  FgRangeShown = EditorProfile ? EditorProfile->fgRange : 35;
  BuildZoneTexts(FgRangeShown);
  showNames();
  showView();
  // Situation 1, every band at 0.
  for (int16_t& b : BandChoice) b = 0;
  ShowSituation();
  redraw();
  return 1;
}

void CloseProfileScreen() {
  if (!ProfileScreenOpen) return;
  // While the PAT editor is up, this closes only that editor; a second call closes the screen.
  if (PatEditorActive) {
    closePat();
    return;
  }
  for (CRequester*& r : parts) {
    // Hidden and forgotten before the stack is popped, so no pointer to these requesters stays
    // behind. The pop matches the push in OpenProfileScreen.
    if (r) r->Hide();
    r = nullptr;
  }
  PopRequester();
  ProfileScreenOpen = false;
  SetPlanWindowsAside(false);
  SetProfileUndoControl(nullptr);
  SetCurrentDir(startFolder, startDrive);
  ShowLoadedNames();
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

void ProfileScreenAfterOtherLoad() {
  if (!ProfileScreenOpen) return;
  afterProfileLoad();
  redraw();
}

void ForgetProfileScreen() {
  if (!ProfileScreenOpen) return;
  // The requesters are already deleted when this runs, so they are neither hidden nor popped; only
  // the pointers and the state are dropped.
  for (CRequester*& r : parts) r = nullptr;
  ProfileScreenOpen = false;
  PatEditorActive = false;
  EditDirty = 0;
  SetProfileUndoControl(nullptr);
}

void ProfileScreenHandler(int16_t id) {
  if (!ProfileScreenOpen) return;
  for (int g = 0; g < 5; ++g)
    if (id >= kFirstBandGadget[g] && id < kFirstBandGadget[g] + kBandCounts[g]) {
      SelectBand(g, id - kFirstBandGadget[g]);
      return;
    }
  for (int f = 0; f < 3; ++f) {
    if (id == kFirstPlayGadget + 3 * f) return SelectPlayField(f);
    if (id == kFirstWeightDown + f) return weightStep(f, -1, false);
    if (id == kFirstWeightUp + f) return weightStep(f, +1, false);
  }
  // The buttons are looked up in the table because their ids skip 544.
  for (int p = 0; p < 16; ++p)
    if (id == kPageGadgets[p]) {
      FourPlayPage = (int16_t)p;
      showView();
      redraw();
      return;
    }
  if (id >= kFirstGridCell && id < kFirstGridCell + 32) {
    const int i = id - kFirstGridCell;
    if (ProfileDisplayMode == 2) PlacePlayInProfileSlot(GridFirstSlot + i, PlaySource::PlanSlot);
    // Only name cells place a play. Cell 13 is the name of position 4 and places category 17; a
    // click on a label does nothing.
    if (ProfileDisplayMode == 3)
      for (int p = 0; p < 10; ++p)
        if (kSpecialCategory[p] >= 0 && i == kSpecialCell[p] + 4)
          PlacePlayInProfileSlot(kSpecialCategory[p], PlaySource::Category);
    return;
  }
  switch (id) {
    case kPreviousSituation:
      // The arrows stop at both ends and don't wrap.
      if (EditBands.number > 0) SelectSituationNumber(EditBands.number - 1);
      return;
    case kNextSituation:
      if (EditBands.number < kSituations - 1) SelectSituationNumber(EditBands.number + 1);
      return;
    case kNumberEntry:
    case kRangeEntry:
      // A click on an entry needs no action, since typed numbers arrive through entryReturned.
      return;
    case kRangeDown:
      return rangeStep(-1);
    case kRangeUp:
      return rangeStep(+1);
    case kStopClockCheck: {
      // The click has already flipped the box, so its new state is read first. If the edit is
      // refused, the refresh sets the box back from the record.
      const bool on = IsGadgetToggled(screen(), kStopClockCheck);
      if (CheckStockMapEditable(5)) {
        RefreshSituationViews();
        return;
      }
      SetStopClock(on);
      return;
    }
    case kAudiblesCheck: {
      const bool on = IsGadgetToggled(screen(), kAudiblesCheck);
      if (!CheckStockMapEditable(5) && EditorProfile) {
        // Audibles belong to the whole profile and not to one situation, so the profile is changed
        // and marked modified directly.
        EditorProfile->audibles = on ? 1 : 0;
        EditorProfile->modified = 1;
      }
      RefreshSituationViews();
      return;
    }
    case kFirstGridSlots:
    case kLastGridSlots:
      GridFirstSlot = id == kFirstGridSlots ? 0 : 32;
      fillGrid();
      redraw();
      return;
    case kLoadCommand:
      if (loadStep()) afterProfileLoad();
      redraw();
      return;
    case kGeneralizeCommand:
      GeneralizeProfileCommand(true);
      redraw();
      return;
    case kSaveCommand:
      // With any other stock map nothing is saved; CheckStockMapEditable(6) runs instead.
      if (!UsingStandardStockMap()) {
        CheckStockMapEditable(6);
        return;
      }
      SaveEditorProfile();
      // Follows the save so that the name line shows the file name the profile now has.
      showNames();
      redraw();
      return;
    case kPatCommand:
      if (PatEditorActive)
        closePat();
      else
        openPat();
      return;
    case kSubsCommand:
      RunSubsDialog();
      redraw();
      return;
    case kDisplayCommand:
      displayCommand();
      return;
    case kCopyCommand:
      openCopy(false);
      return;
    case kUndoCommand:
      UndoSituationEdits();
      return;
    case kPrintCommand:
      PrintCommand();
      redraw();
      return;
    case kCloseCommand:
      CloseProfileScreen();
      return;
    default:
      return;
  }
}

void PaletteHandler(int16_t id) {
  if (!ProfileScreenOpen || ProfileDisplayMode != 4) return;
  // One handler serves both palettes. Their ids start at 2 for offence and 59 for defence, and
  // each start becomes index 0.
  const int index = offenceProfile() ? id - 2 : id - 59;
  PlacePlayInProfileSlot(index, PlaySource::ScreenPalette);
}

void CopyScreenHandler(int16_t id) {
  CRequester* r = part(kCopyScreen);
  if (!r || !r->isVisible()) return;
  // Cancel leaves before the boxes are read, so it neither copies nor updates the selection.
  if (id == kCopyCancel) return closeCopy(r);
  readBoxes(r, kCopyMinutes, copySelection.minutes);
  readBoxes(r, kCopyDowns, copySelection.downs);
  readBoxes(r, kCopyYards, copySelection.yards);
  readBoxes(r, kCopyZones, copySelection.zones);
  readBoxes(r, kCopySpreads, copySelection.spreads);
  copySelection.what[0] = IsGadgetToggled(r, kCopyPlays) ? 1 : 0;
  copySelection.what[1] = IsGadgetToggled(r, kCopyClock) ? 1 : 0;
  // OK comes after the boxes are read, so the copy uses exactly what is ticked. Any other click
  // only updates the count of targets.
  if (id == kCopyOk) return copyOk(r);
  showCopyCount();
  redraw();
}

void PatCopyScreenHandler(int16_t id) {
  CRequester* r = part(kPatCopyScreen);
  if (!r || !r->isVisible()) return;
  if (id == kPatCopyCancel) return closeCopy(r);
  // The PAT boxes have consecutive ids, so a first id and an index replace the tables of the
  // regular copy.
  for (int i = 0; i < 4; ++i) copySelection.patMinutes[i] = IsGadgetToggled(r, kPatCopyFirstMinutes + i) ? 1 : 0;
  for (int i = 0; i < 15; ++i) copySelection.patSpreads[i] = IsGadgetToggled(r, kPatCopyFirstSpread + i) ? 1 : 0;
  if (id == kPatCopyOk) return copyOk(r);
  showCopyCount();
  redraw();
}

void PatScreenHandler(int16_t id) {
  if (!ProfileScreenOpen || !PatEditorActive) return;
  // The first argument of SelectPatBand is the group: 0 for minutes, 1 for spread. Spread ids 78
  // to 92 end right before the minutes ids 93 to 96, so the two ranges don't overlap.
  if (id >= kFirstPatMinutesGadget && id < kFirstPatMinutesGadget + 4)
    return SelectPatBand(0, id - kFirstPatMinutesGadget);
  if (id >= kFirstPatSpreadGadget && id < kFirstPatSpreadGadget + 15)
    return SelectPatBand(1, id - kFirstPatSpreadGadget);
  // SelectPlayField is shared with the regular editor, while the weight steps pass true so that
  // PatRecord is changed.
  for (int f = 0; f < 3; ++f) {
    if (id == kFirstPatPlayGadget + f) return SelectPlayField(f);
    if (id == kFirstPatWeightDown + f) return weightStep(f, -1, true);
    if (id == kFirstPatWeightUp + f) return weightStep(f, +1, true);
  }
  switch (id) {
    case kPatPrevious:
      if (PatBandsShown.number > 0) SelectPatNumber(PatBandsShown.number - 1);
      return;
    case kPatNext:
      if (PatBandsShown.number < kPatSituations - 1) SelectPatNumber(PatBandsShown.number + 1);
      return;
    case kPatCopyCommand:
      openCopy(true);
      return;
    case kPatUndoCommand:
      UndoPatEdits();
      return;
    default:
      return;
  }
}
