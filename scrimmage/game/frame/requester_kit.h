// The in-game requester kit: what the action game's screens share on top of
// their ".box" layouts. The interface fonts and gadget shapes, the 20
// interface colours, the standard region kinds with their set-up helpers,
// drawing and click handlers (buttons, labels, numbers, bars, panels, radio
// groups, check boxes, lists), navigation between buttons, name lists,
// framed glass boxes, message boxes and the modal choice with its loop.
//
// Handlers work on the current region (box.h). Drawing handlers draw it
// clipped to it and queue it for the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "box.h"

struct ShapeCell;
class ShapeTable;

// The drawing state of the kit's routines: saved, clipped to the current
// region (or the whole screen), text without a background; put back as it
// was at the end of the scope.
class DrawingScope {
 public:
  enum Clip { kRegion, kScreen };
  explicit DrawingScope(Clip clip = kRegion);
  ~DrawingScope();
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  struct Saved;
  Saved* saved_;
};

// ---- interface art --------------------------------------------------------------------

// Gadget shape sets: 0 "gadgets.shp", 1 "gameset.shp".
constexpr int kGadgetSetField = 0;
constexpr int kGadgetSetGame = 1;
constexpr int kGadgetCells = 21;
// Cells of a gadget set.
constexpr int kCellRadioOff = 6;
constexpr int kCellRadioOn = 7;
constexpr int kCellCheckOff = 11;
constexpr int kCellCheckOn = 12;
constexpr int kCellButtonLeft = 13;
constexpr int kCellButtonMiddle = 14;
constexpr int kCellButtonRight = 15;
constexpr int kCellPressedLeft = 16;
constexpr int kCellPressedMiddle = 17;
constexpr int kCellPressedRight = 18;
constexpr int kCellPointer = 19;  // hot spot 1, 0
constexpr int kCellDisabledButton = 20;

// Loads the three interface fonts once ("qxsmall.fon", "qxmedium.fon",
// "qxhuge.fon") and the gadget set unless it is the one loaded; a missing
// font or set is fatal.
void LoadRequesterArt(int set);
// Frees the fonts and the gadget set.
void UnloadRequesterArt();
// The font slots of the three fonts (0 before they are loaded).
int SmallFontSlot();
int MediumFontSlot();
int HugeFontSlot();
const ShapeCell* GadgetCell(int n);
// The set loaded, -1 for none.
int GadgetSetLoaded();

// ---- interface colours ------------------------------------------------------------------

constexpr int kUIColours = 20;
// The 20 palette entries the handlers draw with; the 21st entry holds the
// gadget set loaded.
extern int16_t UIColors[kUIColours + 1];
// 20 triples of 6-bit components.
extern const uint8_t kGameScreenColours[kUIColours][3];
extern const uint8_t kPlaySelectColours[kUIColours][3];
// Each of the 20 colours becomes the palette entry nearest to it (30 dr^2 +
// 59 dg^2 + 11 db^2; of equal ones the first).
void MapUIColors(const uint8_t* palette, const uint8_t table[kUIColours][3]);
int UIColour(int n);
// The interface colour of the button labels' outline (2 unless a screen
// chooses another).
extern int16_t OutlineColour;

// ---- region kinds ---------------------------------------------------------------------

constexpr int kKindButton = 1;
constexpr int kKindRadio = 2;
constexpr int kKindList = 4;
constexpr int kKindBar = 10;
constexpr int kKindLabel = 11;
constexpr int kKindClear = 16;
constexpr int kKindPanel = 17;
constexpr int kKindPanelDark = 18;
constexpr int kKindNumber = 19;
constexpr int kKindCheck = 20;

constexpr int kButtonMask = 60;  // pressed, held, released, left
constexpr int kListMask = 149;
constexpr int kListPartMask = 12;

// The list state of a list region (kind 4).
struct ListState {
  int16_t first = 0;    // the first line shown
  int16_t visible = 0;  // lines shown
  int16_t count = 0;    // lines in all
};

void SetRegionAction(BoxLayout* layout, int n, int kind, int mask, int value);
void SetRegionActionData(BoxLayout* layout, int n, int kind, int mask, const void* data, int value);
// A button: kind 1, mask 60 with a label (else 0: not drawn, not clicked).
void SetRegionButton(BoxLayout* layout, int n, const char* label, int font, int hotKey);
// members: region numbers ended by -1, kept by the caller; selected is
// the member that is on (0-based).
void SetRadioGroup(BoxLayout* layout, const int16_t* members, int selected);
// A list: region n the lines (kind 4, mask 149), n + 1 and n + 2 (the track
// and its knob) mask 12; the knob's length is visible x track height /
// count, at least 4.
void SetRegionList(BoxLayout* layout, int n, ListState* state, int count);
void SetRegionCheck(BoxLayout* layout, int n, bool on);
// A number cell: the number in the data field; style's low 4 bits are the
// font slot, its bits 0xE0 ask for a leading zero below 10.
void SetRegionColourCell(BoxLayout* layout, int n, int value, int style);
// A bar: three 4-bit fields a (outline colour), b (edge line colour), c;
// value is the fill colour, plus 0x100 for the edge line at the top.
void SetRegionPacked(BoxLayout* layout, int n, int value, int a, int b, int c);

// The kit's drawing primitives in palette colours, for screens that draw
// their own regions.
void KitFillRect(int x, int y, int w, int h, int colour);
void KitFrameRect(int x, int y, int w, int h, int colour);
void KitHLine(int x1, int x2, int y, int colour);

// ---- handlers ---------------------------------------------------------------------------

int DrawRegionButton(int flags);
int DrawTextButton(int flags);
int DrawRegionLabel(int flags);
int DrawRegionNumber(int flags);
int DrawRegionBar(int flags);
int DrawRegionPanel(int flags);
int DrawRegionPanelDark(int flags);
int DrawRegionFrame3D(int flags);
void DrawRegionShapeFramed(const ShapeCell* shape);
int ClearRegion(int flags);
int DrawRadioOption(int flags);
int DrawCheckBox(int flags);
int DrawRegionList(int flags);

// Draws; on a release or the hot key plays the click and answers the
// region's number.
int PressRegionButton(int flags);
// The region's number + 1 on a release or the hot key.
int ButtonResult(int flags);
int ClickRadioGroup(int flags);
int ToggleCheckBox(int flags);

// The kit's drawing routines (for BoxInitRegions) and its click routines
// (for BoxHandleInput), by kind.
const RegionHandlers& KitDrawHandlers();
const RegionHandlers& KitEventHandlers();

// ---- lists ------------------------------------------------------------------------------

void SetRegionListPos(BoxLayout* layout, int n, int first);
// The first line for the knob where it stands, and the knob's offset down
// its track for the first line.
int ListPosFromKnob(BoxLayout* layout, int n);
int ListKnobValue(BoxLayout* layout, int n);
void SetListCount(BoxLayout* layout, int n, int count, int visible, int first);

// ---- navigation -------------------------------------------------------------------------

// The n-th region of kind 1 in the current layout, or -1.
int NthButtonRegion(int n);
// Directions 2 and 8: the next button after current, else the previous
// one, wrapping; a move plays the click.
int NavigateButtons(int current, int direction);
// Follows the navigation table (four bytes per region: left, right, up,
// down) in the direction (bits 4, 8, 1, 2) until a region whose mask is
// not 0; 0 when the chain ends, leaves the layout or goes round.
int NavigateByTable(const std::vector<uint8_t>& words, int region, int direction);
// NavigateByTable, then the region found made current with the tab sound.
int NextRegionInDirection(const std::vector<uint8_t>& words, int region, int direction);

// ---- texts ------------------------------------------------------------------------------

// Lines x (font height + 1) of the text wrapped to width in the small font.
int WrappedTextHeight(int width, const char* text);
// Name lists: zero-separated strings ended by an empty one.
int CountNameList(const char* list);
const char* NameListEntry(const char* list, int n);
// The widest name + two blanks in the current font, at least 42.
int NameListWidth(const char* list);
// The widest line of a text (lines end at newlines) in the current font.
int WidestTextLine(const char* text);

// ---- boxes ------------------------------------------------------------------------------

// Black double lines on the left and bottom, the host's glass over the rest
// (glass colour 2 for -1) and a top line in colour 16 (7 without a game).
void DrawGlassBox(int x, int y, int width, int height, int glass);
// A box with the title left-aligned and the text centred in the small font:
// width -1 sizes it from the widest line (at most 594); y -1 centres it,
// -2 puts it at the bottom right; a compact box (over the field in a
// replay) is 8 wider, 6 taller, 4 further left, at row 10 (3 above the row
// asked during a replay) and has no frame. The box's bottom row.
int DrawMessageBox(const char* title, const char* text, int y, int width, bool compact);
using WaitCallback = int (*)();
int ShowMessageAndWait(const char* title, const char* text, int y, int width, WaitCallback callback);
// Until the module ends (0), the callback answers (its answer) or a fire
// button is released (0).
int WaitForKeyOrCallback(WaitCallback callback);

void ShowPointers();
void HidePointers();
class PointerScope {
 public:
  PointerScope() { ShowPointers(); }
  ~PointerScope() { HidePointers(); }
  PointerScope(const PointerScope&) = delete;
  PointerScope& operator=(const PointerScope&) = delete;
};

// ---- choices ----------------------------------------------------------------------------

// The row of AskChoice's boxes that makes button 1 the default half of the
// time.
constexpr int kChoiceLowRow = -69;
// A box with the title and text and a row of buttons (a name list); y
// negative centres it (kChoiceLowRow: row 350), a row too low for the box
// is raised until the box fits the screen. The chosen button
// (0-based); a computer side or the time-out (ticks, 0 for none) gives the
// default.
int AskChoice(const char* title, const char* text, const char* buttons, int y, WaitCallback callback,
              int defaultButton, int timeout);
// The same with the buttons stacked down the box.
int AskChoiceList(const char* title, const char* text, const char* names, int y, WaitCallback callback,
                  int defaultButton, int timeout);
// The question loop over the layout's buttons (regions firstButton ..
// firstButton + count - 1); the chosen button, 0-based.
int RunRequesterLoop(BoxLayout* layout, int firstButton, int count, WaitCallback callback, int defaultButton,
                     int timeout);

// The two-player link's answer to a question this machine waits for:
// -1 while this machine answers for itself (the default without a link).
using PeerAnswer = int (*)();
void SetPeerAnswer(PeerAnswer answer);
