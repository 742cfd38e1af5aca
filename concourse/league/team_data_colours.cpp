// Team data page 4: the uniform colours, two jersey sets of six colour
// slots and the slot each set's numbers take, changed with sliders or
// typed numbers, and a turning player in the chosen colours.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontframe/screen_routines.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "sound/waves.h"
#include "team_data.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "vm/screen.h"

// Holds the uniform colours being edited in one working copy, which the slot buttons, sliders and
// typed numbers change and a save copies back to the team. A changed colour is shaded into its
// palette range, and that range goes to the preview or logo bitmap, the requester palette and the
// virtual screen before the page is redrawn. LoadTeamColours fills the copy; SetUpColoursPage only
// resets the selection and builds the timer and animation, so the load is a separate step.
// CloseColoursPage drops the timer and animation again.
const int16_t kColourSlotGadgets[6] = {376, 4, 5, 6, 7, 8};
const int16_t kNumberColourGadgets[5] = {375, 374, 373, 372, 371};
// Runs parallel to kNumberColourGadgets: gadget 374 is at index 1 and so stores slot 2. Slot 1 has
// no button.
const int kNumberColourSlots[5] = {0, 2, 3, 4, 5};
// Maps set and slot to the team's colour index: slot 2 is colour 5 in set 0 and colour 6 in set 1.
// Slot 0 is colour 0 in both, so loading, comparing and saving treat it as shared.
const int kSlotColour[2][6] = {{0, 1, 5, 3, 7, 9}, {0, 2, 6, 4, 8, 10}};

namespace {

constexpr DWORD kAnimationMs = 150;
constexpr int kMaxComponent = 63;
// Runs parallel to kRangeNumbers, giving first palette entry, entry count and kind of shading.
// Range 16 sits at index 8, so it covers entries 182 to 192. A new range needs a row in both
// tables at the same index.
const ShadeRange kRanges[] = {
    {0, 0, 0},    {228, 5, 0}, {223, 4, 0},  {227, 1, 2},  {233, 5, 0},  {239, 3, 0},
    {242, 4, 0},  {238, 1, 2}, {182, 11, 1}, {193, 3, 1},  {196, 7, 1},  {203, 6, 1},
};
const int kRangeNumbers[] = {-1, 0, 1, 2, 3, 4, 5, 6, 16, 17, 18, 19};
const int16_t kSliders[3] = {kColourRed, kColourGreen, kColourBlue};
const int16_t kFields[3] = {kColourRedField, kColourGreenField, kColourBlueField};

UniformColours working;
CFXTimer* timer;
// Attached to the timer as an effect, so it is cleared whenever the timer is freed and never
// deleted on its own here.
CFXAnimate* animation;
bool running;

CGadget* body(int n) { return TeamDataBody() ? TeamDataBody()->findAnyGadget((int16_t)n) : nullptr; }

CBOABitmap* previewBitmap() {
  CGadget* g = body(kColourPreview);
  return g ? g->getBitmap(0) : nullptr;
}

// The logo gadget's number depends on the open page, and page number 0 means there is no logo to
// find.
CBOABitmap* logoBitmap() {
  int page = OpenTeamDataPageNumber();
  CRequester* h = TeamDataHeader();
  CGadget* g = page && h ? h->findAnyGadget(kTeamDataPages[page].logo) : nullptr;
  return g ? g->getBitmap(0) : nullptr;
}

// The isBool test is what makes the static_cast valid; other gadgets and null are ignored.
void setToggle(CGadget* g, int on) {
  if (g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on, 0);
}

uint8_t* currentSlot() { return working.slot[working.set][working.current]; }

void drawPreviewCell() {
  CBOABitmap* b = previewBitmap();
  if (!animation || !b) return;
  animation->drawCurCell(0, 0);
  if (CGadget* g = body(kColourPreview)) RedrawGadget(g);
}

}  // namespace

UniformColours& UniformWorking() { return working; }

const ShadeRange* FindShadeRange(int range) {
  // Starts at 1 because entry 0 is an empty placeholder numbered -1. An unlisted range gives null,
  // which the shading routines treat as nothing to do.
  for (size_t i = 1; i < sizeof kRangeNumbers / sizeof kRangeNumbers[0]; ++i)
    if (kRangeNumbers[i] == range) return &kRanges[i];
  return nullptr;
}

// Writes each entry at its absolute palette position, so rgb must have room for the range's last
// entry times three, and bytes outside the range are left alone. Components run from 0 to 63 and
// are multiplied by 4, giving at most 252.
void ShadeRangeEntries(int range, const uint8_t colour[3], uint8_t* rgb) {
  const ShadeRange* r = FindShadeRange(range);
  if (!r) return;
  int n = r->count;
  for (int i = 0; i < n; ++i) {
    // The factor taken in whole numbers, so that an exact product does not
    // truncate one below.
    int num = 1, den = 1;
    // Kind 0 climbs from half to full strength. With five entries the factors are 4/8 to 8/8, so a
    // component of 63 gives 126 first and 252 last. The test for n > 1 also keeps the divisor from
    // being zero.
    if (n > 1 && r->kind == 0) num = n - 1 + i, den = 2 * (n - 1);
    // Kind 1 falls from full strength but stops above half. With three entries the factors are
    // 6/6, 5/6 and 4/6, so 63 gives 252, 210 and 168. Any other kind keeps the full colour.
    if (n > 1 && r->kind == 1) num = 2 * n - i, den = 2 * n;
    for (int k = 0; k < 3; ++k) rgb[3 * (r->first + i) + k] = (uint8_t)(colour[k] * 4 * num / den);
  }
}

void ShadePaletteRange(int range, const uint8_t colour[3], int realise) {
  const ShadeRange* r = FindShadeRange(range);
  if (!r) return;
  uint8_t rgb[768] = {};
  ShadeRangeEntries(range, colour, rgb);
  int last = r->first + r->count - 1;
  // Ranges from 16 up belong to the team logo, the lower ones to the turning player.
  CBOABitmap* b = range >= 16 ? logoBitmap() : previewBitmap();
  if (b) b->SetPalette(reinterpret_cast<const VOZ_RGB*>(rgb), r->first, last);
  CRequester::setPaletteEntries(r->first, r->count, reinterpret_cast<const VOZ_RGB*>(rgb));
  vm_setpalentries(r->first, r->count, rgb, 1, 1);
  // Callers that shade several ranges pass 0 and realise the palette once at the end.
  if (realise) vm_realizepalette();
}

void LoadTeamColours() {
  Team* t = CurrentTeam;
  if (!t) return;
  for (int set = 0; set < 2; ++set)
    for (int s = 0; s < 6; ++s) t->GetColor(kSlotColour[set][s], working.slot[set][s]);
  std::memcpy(working.slot[1][0], working.slot[0][0], 3);
  working.numberSlot[0] = (int32_t)t->GetNumberColor0();
  working.numberSlot[1] = (int32_t)t->GetNumberColor1();
}

void ApplyUniformPalette(int realise) {
  // Slot 0 is taken from set 0 whichever set is shown; the other slots follow the shown set.
  ShadePaletteRange(0, working.slot[0][0], 0);
  for (int s = 1; s <= 5; ++s) ShadePaletteRange(s, working.slot[working.set][s], 0);
  int number = working.numberSlot[working.set];
  // The stored number slot comes from the team unchecked, so a value outside 0 to 5 falls back to
  // slot 0 before it is used as an index.
  if (number < 0 || number > 5) number = 0;
  ShadePaletteRange(6, working.slot[working.set][number], 0);
  // With built-in teams the logo keeps its own bitmap's palette; otherwise its ranges are shaded
  // from the working colours, independent of which set is being edited.
  if (CurrentLeague && CurrentLeague->GetBuiltInTeams()) {
    if (CBOABitmap* b = logoBitmap()) ApplyBitmapPalette(b);
  } else {
    ShadePaletteRange(16, working.slot[0][0], 0);
    ShadePaletteRange(17, working.slot[1][2], 0);
    ShadePaletteRange(18, working.slot[1][1], 0);
    ShadePaletteRange(19, working.slot[1][2], 0);
  }
  if (realise) vm_realizepalette();
}

// Takes -1 for all three components, or the number of a slider or field to refresh just the
// component it belongs to.
void ShowColourNumbers(int16_t gadget) {
  for (int k = 0; k < 3; ++k) {
    if (gadget != -1 && gadget != kFields[k] && gadget != kSliders[k]) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", currentSlot()[k]);
    if (CGadget* g = body(kFields[k])) {
      g->setString(text);
      g->setRedraw();
    }
  }
}

void SyncColourControls() {
  // The colour gadgets are looked up in the open page's body, so nothing is touched while another
  // page is open.
  if (OpenTeamDataPageNumber() != 4) return;
  for (int k = 0; k < 3; ++k)
    if (auto* s = dynamic_cast<CSliderGadget*>(body(kSliders[k])); s && s->getPos() != currentSlot()[k]) {
      s->setPos(currentSlot()[k]);
      s->setRedraw();
    }
  ShowColourNumbers(-1);
  // The slots in the table differ, so at most one button lights; a stored slot of 1 lights none.
  for (int i = 0; i < 5; ++i) setToggle(body(kNumberColourGadgets[i]), kNumberColourSlots[i] == working.numberSlot[working.set]);
}

void ColourNumberEntered(short gadget) {
  int k = gadget == kColourRedField ? 0 : gadget == kColourGreenField ? 1 : gadget == kColourBlueField ? 2 : -1;
  if (k < 0) return;
  char text[32] = {};
  if (CGadget* g = body(gadget)) g->getString(text);
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // The whole text has to be a number: "12a" stops at the letter and empty text converts nothing,
  // so both are refused.
  bool number = end != text && *end == 0;
  if (number && v >= 0 && v <= kMaxComponent) {
    currentSlot()[k] = (uint8_t)v;
    SyncColourControls();
    ApplyUniformPalette(1);
  }
  // Runs after a refused entry too, which puts the stored value back in the field.
  ShowColourNumbers(gadget);
  DrawAllRequesters(nullptr, 1);
}

void SetUpColoursPage() {
  working.set = 0;
  working.current = 0;
  setToggle(body(kColourSet0), 1);
  setToggle(body(kColourSet1), 0);
  for (int s = 0; s < 6; ++s) setToggle(body(kColourSlotGadgets[s]), s == 0);
  if (CGadget* g = body(kColourSlotGadgets[0])) g->Enable(1, 0);
  for (int16_t n : kSliders)
    if (auto* s = dynamic_cast<CSliderGadget*>(body(n))) {
      s->setRange(kMaxComponent + s->getNumUnits());
      s->fixKnobPos();
    }
  for (int16_t n : kFields)
    if (auto* e = dynamic_cast<CEditGadget*>(body(n))) {
      e->setNumChars(3);
      e->setReleaseFunc(ColourNumberEntered);
    }
  setToggle(body(kColourStop), 1);
  setToggle(body(kColourStart), 0);
  if (CGadget* g = body(kColourPreview)) g->Show(1);
  // Frees the timer left from an earlier visit before a new one replaces it.
  FreeEffectTimer(timer);
  animation = nullptr;
  running = false;
  timer = new CFXTimer(kAnimationMs, 0x20);
  // Without a preview bitmap the animation stays null, and the start, step and draw code all check
  // for that.
  if (CBOABitmap* b = previewBitmap()) {
    animation = new CFXAnimate(b, 0, 1, -1, -1);
    animation->setFlags(1);
    timer->addEffect(animation);
  }
  SetUpTeamHeader();
  // The animation draws over the page as it now stands, without its cell.
  if (CGadget* g = body(kColourPreview)) {
    g->Hide();
    DrawAllRequesters(nullptr, 1);
    // Has to fall between the two redraws, while the preview gadget is hidden.
    CFX::prepareBkgnd(1, nullptr);
    g->Show(1);
    DrawAllRequesters(nullptr, 1);
  }
}

void CloseColoursPage() {
  FreeEffectTimer(timer);
  animation = nullptr;
  running = false;
}

void StopUniformAnimation() {
  setToggle(body(kColourStop), 1);
  setToggle(body(kColourStart), 0);
  if (timer) timer->Stop();
  running = false;
}

bool UniformAnimationRunning() { return running; }

void ResetUniformAnimation() {
  if (!animation) return;
  animation->firstCell();
}

void RefreshColours() {
  SyncColourControls();
  // The list must end in -1, which is where EnableForHumanTeam stops.
  static const int16_t kHuman[] = {kColourRed, kColourGreen, kColourBlue, 375, kColourRevert, kColourSave,
                                   kColourRedField, kColourGreenField, kColourBlueField, -1};
  EnableForHumanTeam(TeamDataBody(), kHuman);
}

bool ColoursChanged() {
  Team* t = CurrentTeam;
  if (!t) return false;
  uint8_t c[3];
  for (int set = 0; set < 2; ++set)
    for (int s = set; s < 6; ++s) {
      t->GetColor(kSlotColour[set][s], c);
      if (std::memcmp(c, working.slot[set][s], 3) != 0) return true;
    }
  return working.numberSlot[0] != (int32_t)t->GetNumberColor0() ||
         working.numberSlot[1] != (int32_t)t->GetNumberColor1();
}

// Gives AskTeamPassword a function without arguments that enters the save case again.
void SaveColoursPage() { ColoursHandler(kColourSave); }

void ColoursHandler(int16_t gadget) {
  Team* t = CurrentTeam;
  for (int s = 0; s < 6; ++s)
    if (gadget == kColourSlotGadgets[s]) {
      working.current = s;
      SyncColourControls();
      DrawAllRequesters(nullptr, 1);
      return;
    }
  for (int k = 0; k < 3; ++k)
    if (gadget == kSliders[k]) {
      if (auto* s = dynamic_cast<CSliderGadget*>(body(gadget))) {
        int p = s->getPos();
        // Clamped before the cast to a byte, so a slider position past 63 or below 0 cannot be
        // stored.
        currentSlot()[k] = (uint8_t)(p < 0 ? 0 : p > kMaxComponent ? kMaxComponent : p);
      }
      ApplyUniformPalette(1);
      ShowColourNumbers(gadget);
      DrawAllRequesters(nullptr, 1);
      return;
    }
  for (int i = 0; i < 5; ++i)
    if (gadget == kNumberColourGadgets[i]) {
      working.numberSlot[working.set] = kNumberColourSlots[i];
      // Only range 6 depends on the number slot, so it alone is shaded, and realised at once.
      ShadePaletteRange(6, working.slot[working.set][kNumberColourSlots[i]], 1);
      SyncColourControls();
      DrawAllRequesters(nullptr, 1);
      return;
    }
  switch (gadget) {
    case kColourSet0:
      working.set = 0;
      if (CGadget* g = body(kColourSlotGadgets[0])) g->Enable(1, 0);
      SyncColourControls();
      ApplyUniformPalette(1);
      break;
    case kColourSet1:
      working.set = 1;
      // Slot 0 can be edited only under set 0. A selection there moves to slot 1 before the
      // controls are synced from the current slot and the button is disabled.
      if (working.current == 0) {
        working.current = 1;
        for (int s = 0; s < 6; ++s) setToggle(body(kColourSlotGadgets[s]), s == 1);
      }
      if (CGadget* g = body(kColourSlotGadgets[0])) g->Enable(0, 0);
      SyncColourControls();
      ApplyUniformPalette(1);
      break;
    case kColourStop:
      StopUniformAnimation();
      break;
    case kColourStart:
      setToggle(body(kColourStop), 0);
      setToggle(body(kColourStart), 1);
      if (timer && animation) {
        timer->Start();
        running = true;
      }
      break;
    case kColourPrevCell:
    case kColourNextCell:
      if (animation) {
        if (gadget == kColourNextCell) {
          // nextCell answers -1 past the last cell, and the turn then begins again at the first.
          if (animation->nextCell() == -1) animation->firstCell();
        } else {
          animation->prevCell();
        }
      }
      StopUniformAnimation();
      drawPreviewCell();
      break;
    case kColourRevert:
      LoadTeamColours();
      SyncColourControls();
      ApplyUniformPalette(1);
      // A save writes this remembered flag to the league, so reverting must restore it along with
      // the colours.
      if (CurrentLeague) RememberedBuiltInTeams = CurrentLeague->GetBuiltInTeams();
      break;
    case kColourSave: {
      if (!t || !CurrentLeague) break;
      // Nothing has been written to the team at this point, so leaving for the password keeps the
      // edits in the working copy only.
      if (!TeamDataValidated()) {
        AskTeamPassword(SaveColoursPage);
        return;
      }
      t->SetColor(0, working.slot[0][0]);
      for (int set = 0; set < 2; ++set)
        for (int s = 1; s < 6; ++s) t->SetColor(kSlotColour[set][s], working.slot[set][s]);
      t->SetNumberColor0((uint32_t)working.numberSlot[0]);
      t->SetNumberColor1((uint32_t)working.numberSlot[1]);
      CurrentLeague->SetBuiltInTeams(RememberedBuiltInTeams);
      // A failed save returns without the sound, though the team object already holds the new
      // colours.
      if (!SaveTeamDataLeague()) return;
      if (!RunInterruptedAction()) {
        PlayWave(kSndSaved, 0);
        ResetUniformAnimation();
        RefreshTeamHeader();
      }
      return;
    }
    default:
      return;
  }
  DrawAllRequesters(nullptr, 1);
}

void ColoursHeaderHandler(int16_t gadget) {
  if (gadget != 3) return;
  // Lives across calls, so that closing the list restarts the turning only if opening it was what
  // stopped it.
  static bool pausedByList;
  // Read before ToggleTeamList changes it: a hidden list means this press opens it.
  bool opening = !TeamListShown();
  if (opening) {
    pausedByList = running;
    if (running) StopUniformAnimation();
  } else if (pausedByList) {
    ColoursHandler(kColourStart);
    drawPreviewCell();
    pausedByList = false;
  } else {
    ResetUniformAnimation();
    drawPreviewCell();
  }
  ToggleTeamList();
  ApplyUniformPalette(0);
  DrawAllRequesters(nullptr, 1);
}
