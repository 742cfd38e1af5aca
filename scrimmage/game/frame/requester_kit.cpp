/*
 * Draws and runs the game's requesters: it sets up the regions of a layout, paints them, answers
 * input on them, and builds message and choice boxes on top. A region's kind picks its handler
 * from two tables, one for drawing and one for input. Handlers work on the global CurrentRegion,
 * so one that visits a neighbour selects its own region again before it returns. Interface colours
 * are role numbers that MapUIColors matches to a palette. Fonts and gadget cells come from
 * LoadRequesterArt, which has to run first. A choice passes from choose through runChoice to
 * RunRequesterLoop, which returns the button's index from 0.
 */
#include "requester_kit.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/palettes.h"
#include "pointer.h"
#include "scrimmage/base/frame/random.h"
#include "screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

struct DrawingScope::Saved {
  DrawState state;
};

// Changes the drawing globals for the life of a block: the old state is saved first, then the clip
// is set to the current region or the whole screen, and text is made transparent. The region must
// therefore be selected before the scope is opened.
DrawingScope::DrawingScope(Clip clip) : saved_(new Saved) {
  SaveDrawState(&saved_->state);
  if (clip == kRegion) {
    ClipToRegion();
  } else {
    full_clip();
    vm_clip = 1;
  }
  vm_mode = kTextTransparent;
}

DrawingScope::~DrawingScope() {
  RestoreDrawState(&saved_->state);
  delete saved_;
}

// One palette entry for each colour role; the extra last slot is no colour but the number of the
// loaded gadget set, -1 for none.
int16_t UIColors[kUIColours + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
// A role number like the others, so it goes through UIColour before it reaches the screen.
int16_t OutlineColour = 2;

// Red, green and blue for each role on a scale of 0 to 63. MapUIColors subtracts them directly
// from palette bytes, so the palette has to use the same scale.
const uint8_t kGameScreenColours[kUIColours][3] = {
    {13, 22, 1},  {45, 32, 32}, {41, 0, 0},   {63, 44, 0},  {0, 0, 31},   {31, 31, 47}, {16, 24, 16},
    {0, 0, 0},    {16, 16, 16}, {25, 25, 25}, {34, 34, 34}, {44, 44, 44}, {17, 0, 0},   {38, 0, 0},
    {63, 0, 0},   {51, 51, 51}, {63, 63, 0},  {0, 0, 0},    {32, 32, 0},  {0, 0, 0}};
const uint8_t kPlaySelectColours[kUIColours][3] = {
    {0, 0, 0},    {11, 11, 11}, {0, 0, 0},    {63, 44, 0},  {0, 28, 0},   {0, 23, 0},   {13, 6, 36},
    {40, 46, 63}, {16, 16, 16}, {25, 25, 25}, {34, 63, 34}, {44, 63, 44}, {33, 39, 33}, {38, 0, 0},
    {63, 0, 0},   {63, 63, 63}, {0, 47, 0},   {28, 28, 28}, {63, 63, 0},  {0, 0, 0}};

namespace {

// ---- art --------------------------------------------------------------------------

const char* const kFontNames[3] = {"qxsmall.fon", "qxmedium.fon", "qxhuge.fon"};
const char* const kGadgetSets[2] = {"gadgets.shp", "gameset.shp"};
// 0 marks a font that is not loaded.
int fontSlots[3];
std::unique_ptr<ShapeTable> gadgets;

// Gives the other machine's button as a region number, or a negative value while there is none.
PeerAnswer peerAnswer = nullptr;

// ---- drawing helpers ----------------------------------------------------------------

void fillRect(int x, int y, int w, int h, int colour) {
  // Sizes worked out from a small region can come out as zero or less; nothing is drawn then.
  if (w <= 0 || h <= 0) return;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = colour;
  vm_rect(x, y, w, h);
}

void frameRect(int x, int y, int w, int h, int colour) {
  if (w <= 0 || h <= 0) return;
  vm_fill = 0;
  vm_lcolor = colour;
  vm_rect(x, y, w, h);
}

void hLine(int x1, int x2, int y, int colour) {
  // Both ends are drawn. Callers inset their lines, so a region 2 wide asks for x + 1 to x, which
  // is skipped here.
  if (x2 < x1) return;
  horzLine(x1, x2, y, colour);
}

void vLine(int x, int y1, int y2, int colour) {
  if (y2 < y1) return;
  vertLine(x, y1, y2, colour);
}

void useFont(int slot) {
  // A slot that cannot be used falls back to the small font.
  if (!UseFontSlot(slot)) UseFontSlot(fontSlots[0]);
}

// A cell at its own width, stretched to height (a clip must be set).
void drawCell(int n, int x, int y, int height) {
  const ShapeCell* c = GadgetCell(n);
  // A height of 0 or less means the cell's own height, which is how the toggles are drawn.
  if (c) DrawShape(c, x, y, 0, c->width, height > 0 ? height : c->height);
}

int cellWidth(int n) {
  const ShapeCell* c = GadgetCell(n);
  return c ? c->width : 0;
}

// The button face across the current region.
void drawButtonFace(bool pressed) {
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  const int left = pressed ? kCellPressedLeft : kCellButtonLeft;
  const int middle = pressed ? kCellPressedMiddle : kCellButtonMiddle;
  const int right = pressed ? kCellPressedRight : kCellButtonRight;
  const int step = pressed ? 3 : 2;
  const int rw = cellWidth(right);
  drawCell(left, x, y, h);
  // Middle pieces are laid from the left end until the right end's column is reached. The last one
  // may run into that column, so the right end is drawn after them to cover it.
  for (int mx = x + cellWidth(left); mx < x + w - rw; mx += step) drawCell(middle, mx, y, h);
  drawCell(right, x + w - rw, y, h);
}

bool pressedLook(int flags) { return (flags & (kRegionPressed | kRegionHeld | kRegionHotKey)) != 0; }

BoxLayout* layout() { return CurrentRegion.layout; }

BoxRegion* regionOf(BoxLayout* l, int n) {
  // Callers may pass computed numbers; the check covers a null layout as well as a number outside
  // it.
  SIM_ASSERT(l && n >= 0 && n < l->count());
  return &l->regions[(size_t)n];
}

// ---- boxes ------------------------------------------------------------------------

int textColour() { return ScreenGame().shown ? 16 : 7; }

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// ---- interface art ----------------------------------------------------------------------

void LoadRequesterArt(int set) {
  for (int i = 0; i < 3; ++i) {
    // A slot number alone is not enough: the font behind it must still be there, otherwise it is
    // added again.
    if (fontSlots[i] && FontInSlot(fontSlots[i])) continue;
    fontSlots[i] = AddFont(kFontNames[i]);
    if (!fontSlots[i]) AssertFailed("reqreq", 62, kFontNames[i]);
  }
  // Any non-zero set counts as the game set. The result is used as the index into kGadgetSets.
  set = set ? kGadgetSetGame : kGadgetSetField;
  if (gadgets && UIColors[kUIColours] == set) return;
  gadgets.reset(LoadShapes(kGadgetSets[set]));
  // A file with too few cells is refused as a whole. The record of the set is cleared before the
  // failure is reported, so that no set is taken for loaded.
  if (!gadgets || gadgets->count() < kGadgetCells) {
    gadgets.reset();
    UIColors[kUIColours] = -1;
    AssertFailed("reqreq", 72, kGadgetSets[set]);
  }
  UIColors[kUIColours] = (int16_t)set;
}

// Zeroed slots and the -1 mark make the next LoadRequesterArt load everything afresh.
void UnloadRequesterArt() {
  for (int& slot : fontSlots) {
    FreeFont(slot);
    slot = 0;
  }
  gadgets.reset();
  UIColors[kUIColours] = -1;
}

int SmallFontSlot() { return fontSlots[0]; }
int MediumFontSlot() { return fontSlots[1]; }
int HugeFontSlot() { return fontSlots[2]; }

const ShapeCell* GadgetCell(int n) { return gadgets ? gadgets->cell(n) : nullptr; }

// Checks the table as well as the number, so the answer is a set only while its cells exist.
int GadgetSetLoaded() { return gadgets ? UIColors[kUIColours] : -1; }

// ---- interface colours ------------------------------------------------------------------

void MapUIColors(const uint8_t* palette, const uint8_t table[kUIColours][3]) {
  // Finds the nearest palette entry for each role by weighted squared distance. One step of green
  // costs 59, of red 30 and of blue 11, so green is matched most closely. Without a palette the
  // earlier mapping stays.
  if (!palette) return;
  for (int i = 0; i < kUIColours; ++i) {
    long best = -1;
    int index = 0;
    for (int e = 0; e < 256; ++e) {
      const long dr = palette[3 * e] - table[i][0], dg = palette[3 * e + 1] - table[i][1],
                 db = palette[3 * e + 2] - table[i][2];
      const long d = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
      // Strictly smaller, so of equal matches the lowest entry wins.
      if (best < 0 || d < best) {
        best = d;
        index = e;
      }
    }
    UIColors[i] = (int16_t)index;
  }
}

// The upper bound also keeps callers off the slot that holds the gadget set. Numbers outside the
// range give entry 0.
int UIColour(int n) { return n >= 0 && n < kUIColours ? UIColors[n] : 0; }

// ---- region set-up --------------------------------------------------------------------

void SetRegionAction(BoxLayout* l, int n, int kind, int mask, int value) {
  BoxRegion* r = regionOf(l, n);
  r->kind = (uint8_t)kind;
  r->mask = (uint8_t)mask;
  // Clears what an earlier kind left behind, since handlers cast data to a type that depends on
  // the kind.
  r->data = nullptr;
  r->value = (int16_t)value;
}

void SetRegionActionData(BoxLayout* l, int n, int kind, int mask, const void* data, int value) {
  SetRegionAction(l, n, kind, mask, value);
  // Has to follow SetRegionAction, which sets data to null.
  regionOf(l, n)->data = data;
}

void SetRegionButton(BoxLayout* l, int n, const char* label, int font, int hotKey) {
  // The region keeps the label's pointer, not a copy, so the text must outlive the layout. Without
  // a label the mask is 0 and DrawRegionButton draws nothing. The value holds the font slot.
  SetRegionActionData(l, n, kKindButton, label ? kButtonMask : 0, label, font);
  regionOf(l, n)->hotKey = (uint8_t)hotKey;
}

void SetRadioGroup(BoxLayout* l, const int16_t* members, int selected) {
  if (!members) return;
  // members lists region numbers and ends at a negative one. Each region points to the same list,
  // so a click on one can reach the others, and the array has to outlive the layout. selected is a
  // place in the list: with 4, 5, 6, -1 and selected 1, region 5 is on.
  for (int i = 0; members[i] >= 0; ++i)
    SetRegionActionData(l, members[i], kKindRadio, kRegionPressed, members, i == selected ? 1 : 0);
}

// The region keeps a pointer to the caller's state, which position and count calls write to later.
// The two regions after the list are its track and knob, as far as the layout has them.
void SetRegionList(BoxLayout* l, int n, ListState* state, int count) {
  SetRegionActionData(l, n, kKindList, kListMask, state, count);
  for (int k = 1; k <= 2; ++k)
    if (n + k < l->count()) regionOf(l, n + k)->mask = kListPartMask;
  if (state) SetListCount(l, n, count, state->visible, state->first);
}

void SetRegionCheck(BoxLayout* l, int n, bool on) { SetRegionAction(l, n, kKindCheck, kRegionPressed, on ? 1 : 0); }

// The number to show goes to dataWord and the style to value, the two places DrawRegionNumber
// reads.
void SetRegionColourCell(BoxLayout* l, int n, int value, int style) {
  SetRegionAction(l, n, kKindNumber, 0, style);
  regionOf(l, n)->dataWord = value;
}

void SetRegionPacked(BoxLayout* l, int n, int value, int a, int b, int c) {
  SetRegionAction(l, n, kKindBar, 0, value);
  // Three numbers of four bits each, the first lowest: 2, 5 and 1 give 2 + 80 + 256 = 338.
  // DrawRegionBar takes the frame's role from the first and the inner line's from the second.
  regionOf(l, n)->dataWord = (a & 15) | (b & 15) << 4 | (c & 15) << 8;
}

void KitFillRect(int x, int y, int w, int h, int colour) { fillRect(x, y, w, h, colour); }
void KitFrameRect(int x, int y, int w, int h, int colour) { frameRect(x, y, w, h, colour); }
void KitHLine(int x1, int x2, int y, int colour) { hLine(x1, x2, y, colour); }

// ---- drawing handlers -------------------------------------------------------------------

int DrawRegionButton(int flags) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r || !r->data) return 0;
  const bool pressed = pressedLook(flags);
  {
    // The inner block ends the scope before ShowRegion, so the drawing state is already back when
    // the region is shown.
    DrawingScope d;
    drawButtonFace(pressed);
    useFont(r->value);
    const char* label = static_cast<const char*>(r->data);
    // The label is drawn twice, first one row lower in the outline colour, then in place, which
    // leaves a shadow under the letters.
    vm_fgcolor = UIColour(OutlineColour);
    DrawStringInBox(label, CurrentRegion.x, CurrentRegion.y + 1, CurrentRegion.width, CurrentRegion.height);
    vm_fgcolor = UIColour(pressed ? 9 : 15);
    DrawStringInBox(label, CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height);
  }
  ShowRegion();
  return 0;
}

int DrawTextButton(int flags) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r || !r->data) return 0;
  {
    DrawingScope d;
    drawButtonFace(pressedLook(flags));
    useFont(r->value);
    // A palette entry used directly, so MapUIColors has no effect on this label.
    vm_fgcolor = 32;
    DrawStringInBox(static_cast<const char*>(r->data), CurrentRegion.x, CurrentRegion.y, CurrentRegion.width,
                    CurrentRegion.height);
  }
  ShowRegion();
  return 0;
}

int DrawRegionLabel(int) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r || !r->data) return 0;
  {
    DrawingScope d;
    useFont(r->value);
    vm_fgcolor = UIColour(15);
    // Starts at the region's left edge and is centred only from top to bottom: a font 10 high in a
    // region 26 high starts 8 rows down.
    DrawString(static_cast<const char*>(r->data), CurrentRegion.x,
               CurrentRegion.y + (CurrentRegion.height - FontHeight()) / 2);
  }
  ShowRegion();
  return 0;
}

int DrawRegionNumber(int) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  char text[16];
  const int v = r->dataWord;
  // Any of the bits 0xE0 asks for two digits: 7 becomes "07", while 12 and -3 stay as they are.
  // The low four bits are the font slot.
  std::snprintf(text, sizeof text, (r->value & 0xE0) && v >= 0 && v < 10 ? "0%d" : "%d", v);
  {
    DrawingScope d;
    useFont(r->value & 15);
    vm_fgcolor = UIColour(15);
    DrawStringInBox(text, CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height);
  }
  ShowRegion();
  return 0;
}

int DrawRegionBar(int) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  {
    DrawingScope d;
    fillRect(x, y, w, h, UIColour(r->value & 0xFF));
    frameRect(x, y, w, h, UIColour(r->dataWord & 15));
    // Bit 0x100 puts the inner line under the top edge instead of above the bottom one: with y 100
    // and h 10, row 101 instead of 108.
    const int row = (r->value & 0x100) ? y + 1 : y + h - 2;
    hLine(x + 1, x + w - 2, row, UIColour((r->dataWord >> 4) & 15));
  }
  ShowRegion();
  return 0;
}

namespace {

// Fills the region with the given role, outlines it and adds a lighter or darker line inside the
// top edge, in role 1.
int drawPanel(int fill) {
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  {
    DrawingScope d;
    fillRect(x, y, w, h, UIColour(fill));
    frameRect(x, y, w, h, UIColour(OutlineColour));
    hLine(x + 1, x + w - 2, y + 1, UIColour(1));
  }
  ShowRegion();
  return 0;
}

void raisedFrame(int x, int y, int w, int h) {
  fillRect(x, y, w, h, UIColour(1));
  frameRect(x, y, w, h, UIColour(2));
  hLine(x + 1, x + w - 2, y + 1, UIColour(5));
  vLine(x + 1, y + 1, y + h - 2, UIColour(5));
  // The bottom and right lines come after the top and left ones and take over the two corners they
  // share with them.
  hLine(x + 1, x + w - 2, y + h - 2, UIColour(2));
  vLine(x + w - 2, y + 1, y + h - 2, UIColour(2));
}

}  // namespace

int DrawRegionPanel(int) { return drawPanel(5); }
int DrawRegionPanelDark(int) { return drawPanel(2); }

int DrawRegionFrame3D(int) {
  {
    DrawingScope d;
    raisedFrame(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height);
  }
  ShowRegion();
  return 0;
}

// Called with a region between two partners: for region 5 the shape goes into region 3 and the
// raised frame into region 7. A partner outside the layout is left out, and without a shape only
// the frame is drawn.
void DrawRegionShapeFramed(const ShapeCell* shape) {
  BoxLayout* l = layout();
  const int n = CurrentRegion.index;
  if (!l || n < 0) return;
  if (n - 2 >= 0 && shape) {
    BoxSelectRegion(l, n - 2);
    {
      DrawingScope d;
      DrawShape(shape, CurrentRegion.x, CurrentRegion.y, 0, shape->width, shape->height);
    }
    ShowRegion();
  }
  if (n + 2 < l->count()) {
    BoxSelectRegion(l, n + 2);
    DrawRegionFrame3D(0);
  }
  // The caller goes on with CurrentRegion, so it must name the caller's own region again.
  BoxSelectRegion(l, n);
}

int ClearRegion(int) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  const int colour = UIColour(r->value);
  // A region 640 wide is cleared by whole rows, for which only its top and height matter; a
  // narrower one is filled as a clipped rectangle.
  if (CurrentRegion.width == 640) {
    vm_clear(CurrentRegion.y, CurrentRegion.height, colour);
  } else {
    DrawingScope d;
    fillRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, colour);
  }
  ShowRegion();
  return 0;
}

namespace {

int drawToggle(int onCell, int offCell) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  {
    DrawingScope d;
    drawCell(r->value ? onCell : offCell, CurrentRegion.x, CurrentRegion.y, 0);
  }
  ShowRegion();
  return 0;
}

}  // namespace

int DrawRadioOption(int) { return drawToggle(kCellRadioOn, kCellRadioOff); }
int DrawCheckBox(int) { return drawToggle(kCellCheckOn, kCellCheckOff); }

int DrawRegionList(int) {
  // A list's lines are the screen's own; the kit draws the knob on its track.
  BoxLayout* l = layout();
  const int n = CurrentRegion.index;
  const BoxRegion* r = CurrentRegion.region;
  // Track and knob are the regions n + 1 and n + 2. A layout that ends before them has nothing to
  // draw here.
  if (!l || !r || !r->data || n + 2 >= l->count()) return 0;
  BoxSelectRegion(l, n + 1);
  {
    DrawingScope d;
    fillRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(8));
    frameRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(OutlineColour));
  }
  ShowRegion();
  BoxSelectRegion(l, n + 2);
  // Drawn after the track, because the knob lies on it.
  DrawRegionFrame3D(0);
  BoxSelectRegion(l, n);
  return 0;
}

// ---- click handlers ---------------------------------------------------------------------

int PressRegionButton(int flags) {
  DrawRegionButton(flags);
  // The button is redrawn on each event but answers only on release or by its hot key. The answer
  // is the region's number, and 0 means none, so region 0 cannot serve as a button here.
  if (flags & (kRegionReleased | kRegionHotKey)) {
    PlayUiClick(1);
    return CurrentRegion.index;
  }
  return 0;
}

// Adds 1 to the region's number, so region 0 can answer too: it gives 1, and 0 still means no
// answer.
int ButtonResult(int flags) {
  return (flags & (kRegionReleased | kRegionHotKey)) ? CurrentRegion.index + 1 : 0;
}

int ClickRadioGroup(int) {
  BoxLayout* l = layout();
  const BoxRegion* r = CurrentRegion.region;
  if (!l || !r || !r->data) return 0;
  const int clicked = CurrentRegion.index;
  const int16_t* members = static_cast<const int16_t*>(r->data);
  // Walks the whole group, so that switching one option on switches the others off, and redraws
  // each. Numbers beyond the layout are skipped.
  for (int i = 0; members[i] >= 0; ++i) {
    if (members[i] >= l->count()) continue;
    regionOf(l, members[i])->value = members[i] == clicked ? 1 : 0;
    BoxSelectRegion(l, members[i]);
    DrawRadioOption(0);
  }
  // The loop leaves the last member selected; this brings the clicked one back.
  BoxSelectRegion(l, clicked);
  return 0;
}

int ToggleCheckBox(int) {
  BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  // The value must change before the redraw, which picks the cell by it.
  r->value = r->value ? 0 : 1;
  DrawCheckBox(0);
  return 0;
}

// Built on the first call and shared from then on. Kinds not set here keep whatever RegionHandlers
// starts with.
const RegionHandlers& KitDrawHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t;
    t.byKind[kKindButton] = DrawRegionButton;
    t.byKind[kKindRadio] = DrawRadioOption;
    t.byKind[kKindList] = DrawRegionList;
    t.byKind[kKindBar] = DrawRegionBar;
    t.byKind[kKindLabel] = DrawRegionLabel;
    t.byKind[kKindClear] = ClearRegion;
    t.byKind[kKindPanel] = DrawRegionPanel;
    t.byKind[kKindPanelDark] = DrawRegionPanelDark;
    t.byKind[kKindNumber] = DrawRegionNumber;
    t.byKind[kKindCheck] = DrawCheckBox;
    return t;
  }();
  return table;
}

// Covers buttons, radio options and check boxes; a screen with a list has to handle the list's
// input itself.
const RegionHandlers& KitEventHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t;
    t.byKind[kKindButton] = PressRegionButton;
    t.byKind[kKindRadio] = ClickRadioGroup;
    t.byKind[kKindCheck] = ToggleCheckBox;
    return t;
  }();
  return table;
}

// ---- lists ------------------------------------------------------------------------------

namespace {

ListState* listOf(BoxLayout* l, int n) {
  BoxRegion* r = regionOf(l, n);
  // The region stores a const pointer for all kinds, but SetRegionList was given a writable state,
  // so the cast only gives back what the caller passed. A region of another kind yields null.
  return r->kind == kKindList ? static_cast<ListState*>(const_cast<void*>(r->data)) : nullptr;
}

// The knob's track (n + 1) and knob (n + 2); false when the list has none.
bool knobParts(BoxLayout* l, int n, BoxRegion** track, BoxRegion** knob) {
  if (n + 2 >= l->count()) return false;
  *track = regionOf(l, n + 1);
  *knob = regionOf(l, n + 2);
  return true;
}

int knobLength(const ListState& s, int trackHeight) {
  // The knob takes the visible share of the track: 10 of 40 lines on a track of 100 give 25. An
  // empty list fills the track, more visible lines than there are is cut to the track, and 4 is
  // the least.
  int len = s.count > 0 ? s.visible * trackHeight / s.count : trackHeight;
  if (len > trackHeight) len = trackHeight;
  return len < 4 ? 4 : len;
}

}  // namespace

void SetRegionListPos(BoxLayout* l, int n, int first) {
  ListState* s = listOf(l, n);
  if (!s) return;
  // The last possible first line: 40 lines with 10 visible allow 0 to 30. A list shorter than its
  // window gives a negative number and stays at 0.
  const int last = s->count - s->visible;
  s->first = (int16_t)clampInt(first, 0, last > 0 ? last : 0);
  BoxRegion *track, *knob;
  // ListKnobValue reads the first line from the state, so the knob can be moved only after that is
  // stored.
  if (knobParts(l, n, &track, &knob)) knob->y = (int16_t)(track->y + ListKnobValue(l, n));
}

int ListKnobValue(BoxLayout* l, int n) {
  ListState* s = listOf(l, n);
  BoxRegion *track, *knob;
  if (!s || !knobParts(l, n, &track, &knob)) return 0;
  const int room = track->height - knob->height, lines = s->count - s->visible;
  return lines > 0 && room > 0 ? s->first * room / lines : 0;
}

int ListPosFromKnob(BoxLayout* l, int n) {
  ListState* s = listOf(l, n);
  BoxRegion *track, *knob;
  if (!s || !knobParts(l, n, &track, &knob)) return 0;
  const int room = track->height - knob->height, lines = s->count - s->visible;
  if (room <= 0 || lines <= 0) return 0;
  const int offset = clampInt(knob->y - track->y, 0, room);
  return (offset * lines + room / 2) / room;
}

void SetListCount(BoxLayout* l, int n, int count, int visible, int first) {
  ListState* s = listOf(l, n);
  if (!s) return;
  s->count = (int16_t)(count < 0 ? 0 : count);
  s->visible = (int16_t)(visible < 0 ? 0 : visible);
  regionOf(l, n)->value = s->count;
  BoxRegion *track, *knob;
  // The height comes first, since SetRegionListPos works out the knob's place from the room this
  // height leaves.
  if (knobParts(l, n, &track, &knob)) knob->height = (int16_t)knobLength(*s, track->height);
  SetRegionListPos(l, n, first);
}

// ---- navigation ---------------------------------------------------------------------------

int NthButtonRegion(int n) {
  BoxLayout* l = layout();
  if (!l) return -1;
  // n counts down only at button regions, because the second test is not reached for other kinds.
  // Counting starts at 0, and too large or negative a number ends in -1.
  for (int i = 0; i < l->count(); ++i)
    if (l->regions[(size_t)i].kind == kKindButton && n-- == 0) return i;
  return -1;
}

int NavigateButtons(int current, int direction) {
  BoxLayout* l = layout();
  if (!l || !direction) return current;
  const int count = l->count();
  // Compared as whole values: Down or Right alone goes forward, anything else backward.
  const bool forward = direction == kCtlDown || direction == kCtlRight;
  for (int step = 1; step <= count; ++step) {
    // The second remainder keeps the number from going negative: from region 0 one step back among
    // 4 gives (-1 + 4) % 4 = 3. The last step returns to the start, so a lone button finds itself
    // and makes no click.
    const int i = ((current + (forward ? step : -step)) % count + count) % count;
    if (l->regions[(size_t)i].kind == kKindButton) {
      if (i != current) PlayUiClick(1);
      return i;
    }
  }
  return current;
}

int NavigateByTable(const std::vector<uint8_t>& words, int region, int direction) {
  BoxLayout* l = layout();
  // The table holds one record for each region; a table too short for the layout is not read at
  // all.
  if (!l || (int)words.size() < l->count() * kNavRecordBytes) return 0;
  // Left, right, up, down: the byte of each direction bit.
  static const struct {
    int bit, byte;
  } kIndex[4] = {{kCtlLeft, 0}, {kCtlRight, 1}, {kCtlUp, 2}, {kCtlDown, 3}};
  int byte = -1;
  // With several directions down, the first in the table's order wins.
  for (const auto& e : kIndex)
    if (direction & e.bit) {
      byte = e.byte;
      break;
    }
  if (byte < 0) return 0;
  int r = region;
  for (int steps = 0; steps < l->count(); ++steps) {
    if (r < 0 || r >= l->count()) return 0;
    // Each byte names the next region that way, and regions without a mask are passed over in the
    // same direction. If 2 leads to 3, 3 has no mask and leads to 5, the answer is 5. Region 0
    // means no neighbour.
    r = words[(size_t)r * kNavRecordBytes + (size_t)byte];
    if (r == 0 || r >= l->count()) return 0;
    if (l->regions[(size_t)r].mask) return r;
  }
  return 0;  // the chain goes round without a region to stop on
}

int NextRegionInDirection(const std::vector<uint8_t>& words, int region, int direction) {
  const int r = NavigateByTable(words, region, direction);
  // Without a neighbour the selection stays as it was and no sound is played.
  if (r) {
    BoxSelectRegion(layout(), r);
    PlayUiClick(0);
  }
  return r;
}

// ---- texts --------------------------------------------------------------------------------

int WrappedTextHeight(int width, const char* text) {
  if (!text || !*text) return 0;
  // The small font stays selected after this call, so widths in another font have to be measured
  // before it or after selecting that font again.
  useFont(fontSlots[0]);
  TextLine lines[kMaxWrappedLines];
  const int n = WrapText(text, width, lines, kMaxWrappedLines, CurrentFont() != nullptr);
  // Each line takes the font's height and one blank row: three lines of a font 8 high need 27.
  return n * (FontHeight() + 1);
}

int CountNameList(const char* list) {
  int n = 0;
  // Names lie one after another, each with its own zero byte, and an empty name ends the list.
  for (const char* p = list; p && *p; p += std::strlen(p) + 1) ++n;
  return n;
}

// Returns a pointer into the list itself, so it is good only as long as the list. A number past
// the end gives null.
const char* NameListEntry(const char* list, int n) {
  for (const char* p = list; p && *p; p += std::strlen(p) + 1)
    if (n-- == 0) return p;
  return nullptr;
}

// Measured in the current font, with a blank on either side and 42 as the least, so short answers
// still get buttons of a fair size.
int NameListWidth(const char* list) {
  int widest = 0;
  for (const char* p = list; p && *p; p += std::strlen(p) + 1) {
    const int w = StringWidth(p);
    if (w > widest) widest = w;
  }
  widest += 2 * StringWidth(" ");
  return widest < 42 ? 42 : widest;
}

int WidestTextLine(const char* text) {
  int widest = 0, w = 0;
  for (const char* p = text; p && *p; ++p) {
    if (*p == '\n') {
      w = 0;
      continue;
    }
    const FontFile* f = CurrentFont();
    // The colour codes in the text take no width. Without a font nothing is added.
    if (f && *p != kTextColourStart && *p != kTextColour2 && *p != kTextColour3) w += f->width((unsigned char)*p);
    if (w > widest) widest = w;
  }
  return widest;
}

// ---- boxes --------------------------------------------------------------------------------

void DrawGlassBox(int x, int y, int w, int h, int glass) {
  // The host's glass writes the screen unclipped: the box stays on it.
  if (x < 0) {
    // The part outside is cut from the size too, so the far edge stays put: x -5 with width 100
    // becomes 0 with 95.
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x + w > vm_width) w = vm_width - x;
  if (y + h > vm_height) h = vm_height - y;
  if (w < 3 || h < 3) return;
  DrawState s;
  SaveDrawState(&s);
  full_clip();
  vm_clip = 1;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = glass < 0 ? 2 : glass;
  // The glass leaves out the two left columns and the two bottom rows, which the loop below fills
  // with solid lines.
  vm_glass_rect(x + 2, y, w - 2, h - 2, glass < 0 ? 2 : glass);
  for (int k = 0; k < 2; ++k) {
    vLine(x + k, y, y + h - 1, 0);
    hLine(x, x + w - 1, y + h - 1 - k, 0);
  }
  hLine(x + 2, x + w - 1, y, textColour());
  RestoreDrawState(&s);
}

int DrawMessageBox(const char* title, const char* text, int y, int width, bool compact) {
  DrawState s;
  SaveDrawState(&s);
  useFont(fontSlots[0]);
  const int blank = StringWidth(" ");
  if (width == -1) {
    int widest = WidestTextLine(text);
    const int t = WidestTextLine(title);
    if (t > widest) widest = t;
    // Fits the widest line with a blank and 7 pixels on each side. Text wider than the limit of
    // 594 is wrapped instead.
    width = widest + 2 * blank + 14;
    if (width > 594) width = 594;
  }
  const int inner = width - 14;
  const int titleHeight = WrappedTextHeight(inner, title), textHeight = WrappedTextHeight(inner, text);
  // A title of 9 and a text of 18 rows give 9 + 5 + 18 + 10 = 42; the 5 between them stays even
  // without a title.
  int height = titleHeight + 5 + textHeight + 10;
  int x = (vm_width - width) / 2;
  // -1 centres the box and -2 puts it near the bottom right corner; other values are the row
  // itself.
  if (y == -1) {
    y = (vm_height - height) / 2;
  } else if (y == -2) {
    x = vm_width - 10 - width;
    y = vm_height - 20 - height;
  }
  if (compact) {
    // The compact box grows around the text; left and row below add 4 and 3 again, so the text
    // does not move sideways or wrap differently.
    width += 8;
    height += 6;
    x -= 4;
    y = ScreenGame().replayShowing ? y - 3 : 10;
  }
  x = clampInt(x, 0, vm_width - 1);
  y = clampInt(y, 0, vm_height - 1);
  if (compact) {
    vm_fill = 1;
    vm_fcolor = vm_lcolor = 2;
    const int w = width > vm_width - x ? vm_width - x : width, h = height > vm_height - y ? vm_height - y : height;
    vm_glass_rect(x, y, w, h, 2);
  } else {
    DrawGlassBox(x, y, width, height, -1);
  }
  // DrawGlassBox puts the old drawing state back, so clip and mode have to be set here for the
  // text.
  full_clip();
  vm_clip = 1;
  vm_mode = kTextTransparent;
  vm_fgcolor = textColour();
  useFont(fontSlots[0]);
  const int left = x + 7 + (compact ? 4 : 0);
  int row = y + 5 + (compact ? 3 : 0);
  if (title && *title) {
    DrawWrappedText(title, left, row, inner, titleHeight, 1, kWrapLeft);
    row += titleHeight;
  }
  row += 5;
  if (text && *text) DrawWrappedText(text, left, row, inner, textHeight, 1, kWrapCentred);
  RestoreDrawState(&s);
  AddDirtyRect(x, y, width, height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  // The row just under the box, for a caller that places something below it.
  return y + height;
}

int ShowMessageAndWait(const char* title, const char* text, int y, int width, WaitCallback callback) {
  DrawMessageBox(title, text, y, width, false);
  if (!ScreenGame().noFlip) vm_flip(0);
  return WaitForKeyOrCallback(callback);
}

int WaitForKeyOrCallback(WaitCallback callback) {
  for (;;) {
    if (!PumpScreenMessages()) return 0;
    ReadSideInputs();
    if (callback) {
      // The callback is asked before the button, and a non-zero answer ends the wait with that
      // value. A release and the end of the message pump both give 0.
      const int answer = callback();
      if (answer) return answer;
    }
    const uint16_t w = SideInput[ActiveSide == 1 ? 1 : 0];
    // True only when the button was down on the last reading and is up now, so the wait ends on
    // release and not while it is held.
    if ((w & (kCtlButton1 | kCtlWasButton1)) == kCtlWasButton1) return 0;
    SleepUntil(GetTickCount() + 10);
  }
}

void ShowPointers() {
  // Must come before the cells are fetched, since loading another set replaces the table they come
  // from.
  if (ScreenGame().shown) LoadRequesterArt(kGadgetSetField);
  for (ScreenPointer& p : Pointers) p.SetShape(GadgetCell(kCellPointer), 1, 0);
  Pointers[0].SetArea(0, 0, vm_width, vm_height);
  AllocDirtyRects(16);
}

void HidePointers() {
  FreeDirtyRects();
  Pointers[0].SetShape(nullptr, 0, 0);
  Pointers[0].state = 0;
}

// ---- choices ------------------------------------------------------------------------------

void SetPeerAnswer(PeerAnswer answer) { peerAnswer = answer; }

namespace {

// The box in screen coordinates, kept so that the same area can be put back afterwards. It owns
// the layout, which goes when choose returns.
struct ChoiceBox {
  std::unique_ptr<BoxLayout> layout;
  int x = 0, y = 0, width = 0, height = 0;
};

// Region 0 the box, regions 1 .. n the buttons.
void drawChoiceBox(ChoiceBox& box, const char* title, const char* text, int glass) {
  DrawGlassBox(box.x, box.y, box.width, box.height, glass);
  DrawState s;
  SaveDrawState(&s);
  full_clip();
  vm_clip = 1;
  vm_mode = kTextTransparent;
  vm_fgcolor = textColour();
  useFont(fontSlots[0]);
  const int inner = box.width - 14;
  int row = box.y + 7;
  // Measured with the same width as in choose, so the rows used here match the height the box was
  // given.
  const int titleHeight = WrappedTextHeight(inner, title);
  if (titleHeight) {
    DrawWrappedText(title, box.x + 7, row, inner, titleHeight, 1, kWrapCentred);
    row += titleHeight + 5;
  }
  const int textHeight = WrappedTextHeight(inner, text);
  if (textHeight) DrawWrappedText(text, box.x + 7, row, inner, textHeight, 1, kWrapCentred);
  RestoreDrawState(&s);
  // The buttons are drawn last, over the glass, once the state changed for the texts has been put
  // back.
  BoxInitRegions(box.layout.get(), KitDrawHandlers());
  AddDirtyRect(box.x, box.y, box.width, box.height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

void restoreUnder(const ChoiceBox& box) {
  // vm_copy works between two global pages, which are pointed at the clean picture and the buffer
  // for this one copy and then put back.
  unsigned char* src = vm_srcptr;
  unsigned char* dst = vm_dstptr;
  vm_srcptr = vm_backptr1;
  vm_dstptr = vm_buffptr;
  const int x = clampInt(box.x, 0, vm_width), y = clampInt(box.y, 0, vm_height);
  // Both edges are clamped before subtracting: x -10 with width 100 leaves columns 0 to 89, a
  // width of 90.
  const int w = clampInt(box.x + box.width, 0, vm_width) - x, h = clampInt(box.y + box.height, 0, vm_height) - y;
  vm_copy(x, y, w, h);
  vm_srcptr = src;
  vm_dstptr = dst;
  AddDirtyRect(x, y, w, h, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

// Over the field the boxes take the colours of the play-calling screen,
// which is drawn there too.
void prepareColours() {
  if (ScreenGame().shown) MapUIColors(ShownPalette(), kPlaySelectColours);
}

int runChoice(ChoiceBox& box, const char* title, const char* text, int count, int glass, WaitCallback callback,
              int defaultButton, int timeout) {
  drawChoiceBox(box, title, text, glass);
  // A scripted run waits on the question as on a message box.
  platform::noteMessage(title, text);
  // The pointer three quarters across the box, near its bottom.
  Pointers[ActiveSide == 1 ? 1 : 0].MoveTo(box.x + box.width * 3 / 4, box.y + box.height - 18);
  // Region 0 is the box itself, so the buttons start at region 1.
  const int answer = RunRequesterLoop(box.layout.get(), 1, count, callback, defaultButton, timeout);
  restoreUnder(box);
  return answer;
}

}  // namespace

namespace {

// The choice box with its buttons in a row along its bottom, or stacked
// down it; then the question loop.
int choose(const char* title, const char* text, const char* names, bool stacked, int y, WaitCallback callback,
           int defaultButton, int timeout) {
  // Keeps the set already loaded, so a question does not change the art of the screen under it.
  // The call also makes sure of the fonts measured below.
  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);
  prepareColours();
  DrawState s;
  SaveDrawState(&s);
  useFont(fontSlots[1]);
  const int count = CountNameList(names);
  SIM_ASSERT(count > 0);
  // Must be measured while the medium font is selected; WrappedTextHeight changes to the small
  // one.
  const int widest = NameListWidth(names);
  ChoiceBox box;
  // With names 42 wide, two buttons in a row need 2 * 56 + 14 = 126, and a stack needs 70.
  box.width = stacked ? widest + 28 : count * (widest + 14) + 14;
  const int inner = box.width - 14;
  const int titleHeight = WrappedTextHeight(inner, title), textHeight = WrappedTextHeight(inner, text);
  const int gap = titleHeight && textHeight ? 5 : 0;
  const int top = 7 + titleHeight + gap + textHeight + 8;  // of the stacked buttons
  // A stack of 3 under a title and a text of 9 rows each has top 38 and height 38 + 90 + 4 = 132.
  // The same texts over a row give 65, with the buttons from row 34 on.
  box.height = stacked ? top + count * 30 + 4 : titleHeight + textHeight + 42 + gap;
  box.x = (vm_width - box.width) / 2;
  int glass = 2;
  if (!stacked && y == kChoiceLowRow) {
    box.y = 350;
    glass = 43;
    // The same mark serves as a default: RunRequesterLoop turns it into button 1, so a non-zero
    // draw moves the default to the second button.
    if (PresentationRandom.Random(2)) defaultButton = kChoiceLowRow;
  } else {
    box.y = y < 0 ? (vm_height - box.height) / 2 : y;
    // A row asked too low still shows the whole box.
    if (box.y + box.height > vm_height) box.y = vm_height - box.height < 0 ? 0 : vm_height - box.height;
  }
  std::vector<int16_t> rects;
  // The box's own rectangle is in screen coordinates; the buttons added below are offsets from its
  // corner.
  rects.insert(rects.end(), {(int16_t)box.x, (int16_t)box.y, (int16_t)box.width, (int16_t)box.height});
  for (int i = 0; i < count; ++i) {
    const int bx = stacked ? 14 : 14 + i * (widest + 14), by = stacked ? top + i * 30 : box.height - 26 - 5;
    rects.insert(rects.end(), {(int16_t)bx, (int16_t)by, (int16_t)widest, 26});
  }
  box.layout.reset(MakeBox(rects.data(), count + 1));
  // The labels point into names, which therefore has to last until the question is answered.
  for (int i = 0; i < count; ++i) SetRegionButton(box.layout.get(), i + 1, NameListEntry(names, i), fontSlots[1], 0);
  // Only measuring needed the changed state; the loop starts with the caller's.
  RestoreDrawState(&s);
  return runChoice(box, title, text, count, glass, callback, defaultButton, timeout);
}

}  // namespace

int AskChoice(const char* title, const char* text, const char* buttons, int y, WaitCallback callback,
              int defaultButton, int timeout) {
  return choose(title, text, buttons, false, y, callback, defaultButton, timeout);
}

int AskChoiceList(const char* title, const char* text, const char* names, int y, WaitCallback callback,
                  int defaultButton, int timeout) {
  return choose(title, text, names, true, y, callback, defaultButton, timeout);
}

int RunRequesterLoop(BoxLayout* l, int firstButton, int count, WaitCallback callback, int defaultButton,
                     int timeout) {
  SIM_ASSERT(l && count > 0 && firstButton >= 0 && firstButton + count <= l->count());
  const int side = ActiveSide == 1 ? 1 : 0;
  ScreenPointer& pointer = Pointers[side];
  // A question the other machine answers: its answer is the default, taken
  // at once.
  const bool fromPeer = ScreenGame().twoPlayer && peerAnswer && peerAnswer() >= 0;
  // The peer's answer is a region number and becomes a default: with firstButton 1, answer 2 means
  // the second button. The timeout of 1 then lets the normal loop take it.
  if (fromPeer) {
    vm_flip(0);
    for (int i = 0; i < 30; ++i)
      if (callback) callback();
    int answer;
    while ((answer = peerAnswer()) < 0 && PumpScreenMessages()) SleepUntil(GetTickCount() + 10);
    defaultButton = answer - firstButton;
    timeout = 1;
  }
  if (defaultButton == kChoiceLowRow) defaultButton = 1;
  // Applied after the mark is resolved, so a question with a single button gets 0 even from the
  // low row's default.
  defaultButton = clampInt(defaultButton, 0, count - 1);
  int selected = firstButton + defaultButton;
  BoxSelectRegion(l, selected);
  // The hot key flag only gives the button its pressed look here, which marks the selection;
  // nothing is chosen.
  DrawRegionButton(kRegionHotKey);
  CenterPointerOnRegion();
  TickTimer countdown;
  // Without a positive timeout the clock is never started and the question waits for an answer.
  if (timeout > 0) countdown.Start((int16_t)timeout);
  int chosen = -1;
  while (chosen < 0) {
    if (!PumpScreenMessages()) {
      // When messages can no longer be pumped, the default is taken, so callers still get a valid
      // index.
      chosen = defaultButton;
      break;
    }
    ReadSideInputs();
    const uint16_t directions = SideInput[side] & kCtlDirections;
    if (directions) {
      const int before = selected;
      // NavigateButtons works on the layout of CurrentRegion, which the callback may have changed
      // since the last pass.
      BoxSelectRegion(l, selected);
      selected = NavigateButtons(selected, directions);
      // Navigation visits all button regions of the layout; one outside the asked range leaves the
      // selection where it was.
      if (selected < firstButton || selected >= firstButton + count) selected = before;
      if (selected != before) {
        BoxSelectRegion(l, before);
        DrawRegionButton(0);
        BoxSelectRegion(l, selected);
        DrawRegionButton(kRegionHotKey);
        CenterPointerOnRegion();
      }
    }
    FlushDirtyRects(0);
    pointer.Draw();
    // Unlike in WaitForKeyOrCallback, the result is ignored: the callback can animate but not
    // answer.
    if (callback) callback();
    const int answer = BoxHandleInput(l, KitEventHandlers());
    // Answers are region numbers. Those outside the range, among them the 0 for no answer, do not
    // end the question.
    if (answer >= firstButton && answer < firstButton + count) {
      chosen = answer - firstButton;
    } else if (timeout > 0 && countdown.Expired()) {
      // The commentary finishes its sentence first.
      if (!ScreenGame().announcerHold || !AnnouncerSpeaking()) chosen = defaultButton;
    }
    // Drawn and erased within the same pass, so the pointer is gone before the next one moves it
    // or the box is taken away.
    pointer.Erase();
    vm_flip(0);
    if (chosen < 0) SleepUntil(GetTickCount() + 10);
  }
  // Holds the other side's choice on the screen for 340 ms before runChoice removes the box.
  if (fromPeer) SleepUntil(GetTickCount() + 20 * 17);
  return chosen;
}
