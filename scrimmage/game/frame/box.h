// Screen layouts: the click regions of an in-game screen, from a ".box"
// file (8-byte records {x, y, width, height}, signed 16-bit each; the count
// is the file size / 8) or from a table in the program. Regions after the
// first are placed relative to region 0's top-left corner. The screen gives
// each region a kind (the handler to call), an event mask and a hot key,
// and runs one input pass per frame.
//
// A screen that walks its regions by the pad reads a navigation table from
// "<name>.nav" beside its layout: four bytes per region, the left, right,
// up and down neighbour (0 for none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BoxRegion {
  int16_t x = 0, y = 0, width = 0, height = 0;
  uint8_t kind = 0;
  uint8_t mask = 0;    // the event flags that call the handler
  uint8_t hotKey = 0;  // a scan code
  uint8_t pressed = 0;
  // The screen's data: a pointer (label text, list state, radio members)
  // and two words (font slot, selection, colours; an integer kept in the
  // data field).
  const void* data = nullptr;
  int32_t dataWord = 0;
  int16_t value = 0;
};

struct BoxLayout {
  std::vector<BoxRegion> regions;
  int active = -1;   // the region pressed last
  int current = 0;   // the highlighted region
  int count() const { return (int)regions.size(); }
};

// Event flags of a region in one input pass.
constexpr int kRegionInside = 0x01;
constexpr int kRegionOutside = 0x02;
constexpr int kRegionPressed = 0x04;
constexpr int kRegionHeld = 0x08;
constexpr int kRegionReleased = 0x10;
constexpr int kRegionLeft = 0x20;
constexpr int kRegionHotKey = 0x80;

constexpr int kBoxRecordBytes = 8;
constexpr int kNavRecordBytes = 4;
constexpr int kRegionKinds = 32;
constexpr int kKindGeneral = 7;  // called on every pass through the general callback

// A handler draws or works the current region (below) for the flags of
// this pass and returns non-zero to end the pass with that answer.
using RegionHandler = int (*)(int flags);
struct RegionHandlers {
  RegionHandler byKind[kRegionKinds] = {};
  RegionHandler general = nullptr;  // kind 7
};

// The layout of name with the extension "box" (File.dat first); null when
// it is missing or its size is not a whole number of records (refused as
// if missing). MakeBox builds one from a table of rectangles.
BoxLayout* LoadBox(const char* name);
BoxLayout* MakeBox(const int16_t* rectangles, int count);
// The layout of a file's bytes; null for a size that is not a multiple of 8.
BoxLayout* ParseBox(const uint8_t* bytes, size_t size);
void FreeBox(BoxLayout* layout);

// The navigation table of name with the extension "nav": four bytes per
// region of the layout. Empty when it is missing, its size is not four
// bytes per region, or a neighbour lies outside the layout.
std::vector<uint8_t> LoadNavTable(const char* name, const BoxLayout& layout);
bool ParseNavTable(const uint8_t* bytes, size_t size, int regions, std::vector<uint8_t>* table);

// The current region: index, absolute rectangle and record, and the layout
// it belongs to (module globals, written only by BoxSelectRegion).
struct CurrentRegionState {
  int index = -1;
  int16_t x = 0, y = 0, width = 0, height = 0;
  BoxRegion* region = nullptr;
  BoxLayout* layout = nullptr;
};
extern CurrentRegionState CurrentRegion;

// Makes region n current; a region the layout does not hold is a broken
// invariant.
void BoxSelectRegion(BoxLayout* layout, int n);
// For every region: select it, clear its pressed flag and call the handler
// of its kind with the kind.
void BoxInitRegions(BoxLayout* layout, const RegionHandlers& handlers);
// One input pass with the active side's pointer and input word; the first
// non-zero handler answer, else 0.
int BoxHandleInput(BoxLayout* layout, const RegionHandlers& handlers);

// The host's clip rectangle becomes the current region.
void ClipToRegion();
// Queues the current region for the screen (drawing buffer to screen).
void ShowRegion();

// The active side's pointer onto the middle of the current region.
void CenterPointerOnRegion();
void GetRegionCenter(int16_t* x, int16_t* y);
// 1 when the point lies in the current region (signed comparisons; a
// region of width or height 0 holds no point), else 0.
int InRegion(int x, int y);

// The side whose pointer and input the screens work with: 0 or 1.
extern int16_t ActiveSide;

// Play selection: per side a click word and a 20-tick click timer that
// turn the pointer's target into the direction and button bits of a
// control word.
void ResetClickTimers();
void StartClickTimers();
uint16_t ClickRegion(BoxLayout* layout, int target);
uint16_t NavigateToRegion(BoxLayout* layout, int target);
// The play-selection cursor that ClickToWord reads (row and column of the
// active side's highlighted cell).
struct PlaySelectCursor {
  int row = 0;
  int column = 0;
};
extern PlaySelectCursor PlayCursor[2];
uint16_t ClickToWord(int code, BoxLayout* layout);
// The active side's click word as it stands.
uint16_t ClickWord(int side);
