// The jersey selection (162): six uniform parts of two jerseys, three colour
// sliders, the number colour, and the uniform picture whose palette entries
// 195-234 the screen shades from the colours being edited.
#include "jersey_screen.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frontframe/frame_input.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "league/team.h"
#include "platform/paths.h"
#include "team_data_editor.h"
#include "team_screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// Edits a working copy of a team's jersey colours, held in this single state object while the
// screen is open. JerseyScreen copies the colours in, sets up the gadgets and palette and hands
// control to JerseyHandler, which turns each gadget into a change of part, jersey, component or
// number colour. A change goes into the state, then into the palette ramps, then onto the screen
// by a full redraw. The team itself is written only on OK, and not when the screen is read-only.
// Leaving frees the state, and the handler and the picture drawing do nothing without it.
JerseyState* state = nullptr;

// part: gadget.
const uint16_t kPartPairs[] = {0, 28, 1, 31, 2, 33, 3, 71, 4, 65, 5, 72, 0xFFFF, 0};
// number colour value: gadget.
const uint16_t kNumberPairs[] = {0, 73, 1, 78, 2, 77, 3, 76, 4, 75, 5, 74, 0xFFFF, 0};
// Pairs of value and gadget, walked two entries at a time until the value 0xFFFF. The lookup by
// gadget is compared with the same 0xFFFF to mean not found, so it cannot serve as a real value.
const uint16_t kJerseyPairs[] = {0, kJersey0Radio, 1, kJersey1Radio, 0xFFFF, 0};

// The palette entries of one part and the team colour it takes on each jersey. Part 1 on jersey 1
// shades entries 203 to 210 from colour 2. The six ranges fill 195 to 234 without overlap, though
// parts 3 and 4 stand in reverse palette order.
struct PartRange {
  int first, shades, colour[2];
};
const PartRange kParts[6] = {{195, 8, {0, 0}}, {203, 8, {1, 2}}, {211, 8, {3, 4}},
                             {223, 4, {7, 8}}, {219, 4, {5, 6}}, {227, 8, {9, 10}}};
// The cell of the picture file that shows each number colour value.
const int kNumberCell[6] = {4, 5, 3, 1, 0, 2};
// The uniform picture follows the six number cells 0 to 5 in the same shape file.
constexpr int kPlayerCell = 6;

CRequester* screen() {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)kJerseyScreenNumber) : nullptr;
}

CGadget* gadget(int number) {
  CRequester* r = screen();
  return r ? r->findAnyGadget((int16_t)number) : nullptr;
}

void redraw(int number) {
  if (CGadget* g = gadget(number)) drawUpdatedGadget(g);
}

void setOn(int number, bool on) {
  if (CGadget* g = gadget(number)) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// A shape file read whole, kept only when its table holds together.
shape* loadShapes(const char* path) {
  // Opened here only to learn the size, which the check below needs to test the loaded table
  // against. A failed seek leaves -1 and is turned away with files under 8 bytes. The caller frees
  // the result with vm_free.
  FILE* f = platform::openFile(path, "rb");
  if (!f) return nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  if (size < 8) return nullptr;
  void* table = vm_load(path, nullptr);
  if (!table) return nullptr;
  if (!vm_shapecheck(table, size)) {
    vm_free(table);
    return nullptr;
  }
  return static_cast<shape*>(table);
}

void drawPicture() {
  if (!state || !state->cellsLoaded) return;
  if (vm_shapecnt(state->numberCells) > kPlayerCell) vm_flipdraw(state->numberCells + kPlayerCell, 25, 160, 0);
  // The cast turns a negative value into a large one, so a single comparison covers both ends.
  // Value 2, for instance, draws cell 3, after the uniform so that it lies on top.
  const uint32_t value = (uint32_t)state->numberColour;
  if (value < 6 && vm_shapecnt(state->numberCells) > kNumberCell[value])
    vm_flipdraw(state->numberCells + kNumberCell[value], 91, 214, 0);
}

void writeRamp(int first, int shades, const uint8_t colour[3]) {
  // Room for 8 shades, the largest count in kParts; a longer range there would need a larger
  // buffer.
  uint8_t rgb[3 * 8];
  JerseyShadeRamp(colour, shades, rgb);
  TheWorkPalette.SetEntries(first, shades, rgb);
  // The requester palette too: the screen's redraws select it, and the
  // ramps stay after the screen closes.
  VOZ_RGB entries[256];
  // The array is indexed by palette entry, so the ramp is copied in at first, and only that filled
  // range is passed on.
  std::memcpy(entries + first, rgb, sizeof(VOZ_RGB) * (size_t)shades);
  CRequester::setPaletteEntries(first, shades, entries);
}

void writeEditedRamp() { writeRamp(state->paletteBase, kParts[state->part].shades, state->colours[state->colour]); }

void writeJerseyRamps() {
  // Writes the six parts for the jersey shown, whereas writeEditedRamp() touches only the part
  // being edited.
  for (int p = 0; p < 6; ++p) writeRamp(kParts[p].first, kParts[p].shades, state->colours[kParts[p].colour[state->jersey]]);
}

void applyPalette() { TheWorkPalette.Select(); }

void showValue(const ColourSlider& s) {
  CGadget* g = gadget(s.value);
  if (g && g->isBool()) static_cast<CBoolGadget*>(g)->setNumber((int32_t)(0x80000000u | (uint32_t)s.position));
  redraw(s.value);
}

// Keeps the stored position, the slider and the number beside it in step. It leaves the colour
// itself alone; stepSlider() stores that.
void setSlider(ColourSlider& s, int position) {
  s.position = (int16_t)position;
  CGadget* g = gadget(s.slider);
  if (g && g->isSlider()) static_cast<CSliderGadget*>(g)->setPos(position);
  redraw(s.slider);
  showValue(s);
}

void showJerseyRadios() {
  CRequester* r = screen();
  if (!r) return;
  for (const uint16_t* p = kJerseyPairs; p[0] != 0xFFFF; p += 2) setOn(p[1], false);
  ToggleGadgetForValue(r->getGadgets(), kJerseyPairs, (uint16_t)state->jersey);
  // Part 0 uses colour 0 on both jerseys, so there is nothing to choose between and the radios are
  // disabled.
  const int enable = state->part != 0;
  EnableGadgetPair(r->getGadgets(), kJersey0Label, kJersey0Radio, enable, 1);
  EnableGadgetPair(r->getGadgets(), kJersey1Label, kJersey1Radio, enable, 1);
}

void showNumberRadios() {
  CRequester* r = screen();
  if (!r) return;
  for (const uint16_t* p = kNumberPairs; p[0] != 0xFFFF; p += 2) setOn(p[1], false);
  ToggleGadgetForValue(r->getGadgets(), kNumberPairs, (uint16_t)state->numberColour);
  for (const uint16_t* p = kNumberPairs; p[0] != 0xFFFF; p += 2) redraw(p[1]);
}

// The colour, palette base and number colour that the part and the jersey
// shown pick, onto the sliders and radios.
void selectEditedColour() {
  const PartRange& p = kParts[state->part];
  state->paletteBase = p.first;
  // Part 2 on jersey 1, for example, gives palette base 211 and colour 4.
  state->colour = p.colour[state->jersey];
  state->numberColour = (int)state->numberColours[state->jersey];
  for (int c = 0; c < 3; ++c) setSlider(state->sliders[c], state->colours[state->colour][c]);
  showNumberRadios();
}

// The step of a component's buttons or slider; the toolkit has moved a
// wired slider already, so the position is set from the state's own.
void stepSlider(int component, int16_t g) {
  ColourSlider& s = state->sliders[component];
  int position = s.position;
  if (g == s.increase) {
    if (position < 63) ++position;
  } else if (g == s.decrease) {
    if (position > 0) --position;
  } else {
    CGadget* sg = gadget(s.slider);
    if (sg && sg->isSlider()) position = static_cast<CSliderGadget*>(sg)->getPos();
    // Components run from 0 to 63, so the slider's own position is clamped to the limits the
    // buttons keep.
    if (position > 63) position = 63;
    if (position < 0) position = 0;
  }
  setSlider(s, position);
  // Stored before the ramp is written, because writeEditedRamp() reads the colour from the state.
  state->colours[state->colour][component] = (uint8_t)position;
  writeEditedRamp();
  applyPalette();
}

void leave() {
  // The team is taken out first, since freeing the state would lose it and the hub needs it
  // afterwards.
  Team* team = state ? state->team : nullptr;
  FreeJerseyState();
  if (CRequester* r = screen()) {
    r->setAfterDraw(nullptr);
    r->Hide();
  }
  if (team) TeamDataHub(team);
}

}  // namespace

void JerseyShadeRamp(const uint8_t colour[3], int n, uint8_t* out) {
  // Team colours are 0-63; the screen palette takes 8-bit components.
  const uint8_t full[3] = {(uint8_t)(colour[0] * 4), (uint8_t)(colour[1] * 4), (uint8_t)(colour[2] * 4)};
  // A component of 63 becomes 252, while 64 would wrap to 0 in a byte, so callers must stay within
  // 0 to 63. The ramp runs between the full colour and black, and out needs 3 bytes for each of
  // the n shades.
  const uint8_t black[3] = {0, 0, 0};
  WorkPalette::MakeRamp(out, full, black, n);
}

JerseyState* CurrentJerseyState() { return state; }

// Can be called with no state or with only some shapes loaded, which lets JerseyScreen use it both
// before a new start and after a failed one.
void FreeJerseyState() {
  if (!state) return;
  if (state->numberCells) vm_free(state->numberCells);
  if (state->extraCells) vm_free(state->extraCells);
  delete state;
  state = nullptr;
}

void JerseyScreen(Team* team, int lock) {
  if (!team) FatalError("Jersey", __LINE__, 0);
  FreeJerseyState();
  state = new (std::nothrow) JerseyState{};
  if (!state) FatalError("Jersey", __LINE__, 0);
  CRequester* r = RaiseTeamScreen(kJerseyScreenNumber);
  if (!r) {
    FreeJerseyState();
    return;
  }
  state->team = team;
  state->part = 0;
  state->jersey = 0;
  for (const uint16_t* p = kPartPairs; p[0] != 0xFFFF; p += 2) setOn(p[1], false);
  setOn(28, true);
  setOn(73, true);
  // Copies of the 11 team colours; edits stay in them, so Cancel only has to drop the state.
  for (int c = 0; c < 11; ++c) team->GetColor(c, state->colours[c]);
  state->numberColours[0] = team->GetNumberColor0();
  state->numberColours[1] = team->GetNumberColor1();
  state->sliders[0] = {kJerseyRedUp, kJerseyRedDown, kJerseyRedSlider, kJerseyRedValue, 0};
  state->sliders[1] = {kJerseyGreenUp, kJerseyGreenDown, kJerseyGreenSlider, kJerseyGreenValue, 0};
  state->sliders[2] = {kJerseyBlueUp, kJerseyBlueDown, kJerseyBlueSlider, kJerseyBlueValue, 0};
  // Read-only if the caller locks the screen or the team's GetPassValid() is 0. The edit gadgets
  // are then disabled, and the handler also refuses their numbers and skips the save.
  state->readOnly = lock != 0 || team->GetPassValid() == 0;
  for (int n = kJerseyRedDown; n <= kJerseyBlueUp; ++n)
    if (CGadget* g = gadget(n)) g->Enable(state->readOnly ? 0 : 1, 0);
  for (int n = 73; n <= 78; ++n)
    if (CGadget* g = gadget(n)) g->Enable(state->readOnly ? 0 : 1, 0);
  for (int n : {kJerseyRedSlider, kJerseyGreenSlider, kJerseyBlueSlider}) {
    CGadget* g = gadget(n);
    if (g && g->isSlider()) static_cast<CSliderGadget*>(g)->setRange(64);
  }
  for (int n : {kJerseyNumberHiddenLabel, kJerseyNumberHidden})
    if (CGadget* g = gadget(n)) g->Hide();
  showJerseyRadios();
  selectEditedColour();

  // The work palette starts as the screen's own (its background's colours).
  if (unsigned char* block = (unsigned char*)vm_hmalloc(768, 0)) {
    // The background's colours go into the requester palette first, so that the 768 bytes copied
    // next, 256 entries of 3, already contain them.
    CRequester::setPaletteEntries(r->getBkgndBitmap());
    std::memcpy(block, CRequester::getPalette(), 768);
    TheWorkPalette.Set(block);
  }
  state->numberCells = loadShapes("bmx\\JsySel.bmx");
  state->extraCells = loadShapes("bmx\\zizevor.bmx");
  state->cellsLoaded = state->numberCells && state->extraCells;
  // Written after the palette copy, so that the uniform's shades land on top of the screen's own
  // colours.
  writeJerseyRamps();
  applyPalette();
  r->setAfterDraw(drawPicture);
  ShowTeamScreen(r, JerseyHandler);
  // Gadget 0 stands for no gadget: the part branch leaves it out, and the call serves to draw the
  // screen for the first time.
  JerseyHandler(0);
}

void JerseyHandler(int16_t g) {
  if (!state) return;
  uint16_t part = PairTableFindKey(kPartPairs, (uint16_t)g);
  if (g != 0 && part != 0xFFFF) {
    state->part = part;
    for (const uint16_t* p = kPartPairs; p[0] != 0xFFFF; p += 2) setOn(p[1], p[0] == part);
    showJerseyRadios();
    selectEditedColour();
    writeEditedRamp();
    applyPalette();
  } else if (g == kJersey0Radio || g == kJersey1Radio) {
    // Part 0 has no second colour, so a jersey change is ignored here too, not just blocked by the
    // disabled radios.
    if (state->part == 0) return;
    state->jersey = g == kJersey0Radio ? 0 : 1;
    showJerseyRadios();
    selectEditedColour();
    writeEditedRamp();
    // The other jersey can change the colour of any part but 0, so the whole picture is shaded
    // again and not just the edited part.
    writeJerseyRamps();
    applyPalette();
  } else if (g >= kJerseyRedDown && g <= kJerseyBlueUp) {
    if (state->readOnly) return;
    for (int c = 0; c < 3; ++c) {
      const ColourSlider& s = state->sliders[c];
      if (g == s.increase || g == s.decrease || g == s.slider) stepSlider(c, g);
    }
  } else if (g >= 73 && g <= 78) {
    if (state->readOnly) return;
    const uint16_t value = PairTableFindKey(kNumberPairs, (uint16_t)g);
    if (value == 0xFFFF) return;
    state->numberColour = value;
    // Kept per jersey, so switching jerseys brings back the number colour chosen for each;
    // numberColour is only the one now shown.
    state->numberColours[state->jersey] = value;
    showNumberRadios();
    writeEditedRamp();
    applyPalette();
  } else if (g == kJerseyOk) {
    if (!state->readOnly) {
      for (int c = 0; c < 11; ++c) state->team->SetColor(c, state->colours[c]);
      state->team->SetNumberColor0(state->numberColours[0]);
      state->team->SetNumberColor1(state->numberColours[1]);
    }
    leave();
    // Returns at once because leave() has freed the state and opened the hub, so the redraw below
    // must not run for this screen.
    return;
  } else if (g == kJerseyCancel) {
    leave();
    return;
  }
  // Every call shows the number in the colour being edited.
  DrawAllRequesters(nullptr, 1);
}
