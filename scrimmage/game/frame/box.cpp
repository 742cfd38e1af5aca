/*
 * Keeps the click regions of a screen, runs the input pass over them and works out control words
 * that walk a highlight to a target and click it. Layouts come from a file or a table and belong
 * to the caller until FreeBox. BoxSelectRegion turns a record into the absolute rectangle in
 * CurrentRegion, which the handlers and the hit, clip, show and centre routines read, so a region
 * has to be selected before they are used. The click routines keep one word and one timer per
 * side, chosen by ActiveSide, and each answer can depend on the word the call before left.
 */
#include "box.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "pointer.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/vm.h"

// The region member points into the layout's vector, so resizing that vector while a region is
// current leaves the pointer stale.
CurrentRegionState CurrentRegion;
int16_t ActiveSide = 0;
PlaySelectCursor PlayCursor[2];

namespace {

constexpr int16_t kClickTicks = 20;  // 340 ms
// The last word given to each side. It is kept between calls because ClickRegion and ClickToWord
// read the stage of a click from it.
uint16_t clickWord[2];
PlayCallTimer clickTimer[2];

// Reads a whole small file of the action game (File.dat first); false when
// it is missing or larger than limit.
bool readWhole(const char* name, std::vector<uint8_t>* out, size_t limit) {
  ADOSFILE f;
  if (!f.open(name, true, false)) return false;
  const int32_t size = f.size();
  if (size < 0 || (size_t)size > limit) return false;
  out->resize((size_t)size);
  // An empty file counts as read, which lets an empty layout load; a short read is a failure.
  return size == 0 || f.hugeread(out->data(), size) == size;
}

// The name with its extension replaced.
bool withExtension(const char* name, const char* ext, char* path, size_t size) {
  // The >= keeps room for the terminator: 259 characters are the most that fit a 260-byte path.
  if (!name || std::strlen(name) >= size) return false;
  std::strcpy(path, name);
  return SetExtension(path, size, ext);
}

int side() {
  SIM_ASSERT(ActiveSide == 0 || ActiveSide == 1);
  return ActiveSide;
}

}  // namespace

BoxLayout* ParseBox(const uint8_t* bytes, size_t size) {
  // Size 0 passes, even with null bytes, and gives a layout without regions; 72 bytes give nine.
  if (size % kBoxRecordBytes != 0 || (size && !bytes)) return nullptr;
  auto layout = std::make_unique<BoxLayout>();
  layout->regions.resize(size / kBoxRecordBytes);
  for (size_t i = 0; i < layout->regions.size(); ++i) {
    const uint8_t* r = bytes + i * kBoxRecordBytes;
    BoxRegion& g = layout->regions[i];
    // The cast restores the sign, so a stored 0xFFE2 is -30 and a region can lie left of or above
    // region 0.
    g.x = (int16_t)GetLe16(r);
    g.y = (int16_t)GetLe16(r + 2);
    g.width = (int16_t)GetLe16(r + 4);
    g.height = (int16_t)GetLe16(r + 6);
  }
  return layout.release();
}

BoxLayout* LoadBox(const char* name) {
  char path[260];
  std::vector<uint8_t> bytes;
  // A layout of more regions than any screen has is not a layout.
  if (!withExtension(name, "box", path, sizeof path) || !readWhole(path, &bytes, 65536)) return nullptr;
  return ParseBox(bytes.data(), bytes.size());
}

BoxLayout* MakeBox(const int16_t* rectangles, int count) {
  SIM_ASSERT(count >= 0 && (count == 0 || rectangles));
  // The nothrow form returns null on failure, so the assertion below can report it.
  auto* layout = new (std::nothrow) BoxLayout;
  SIM_ASSERT(layout != nullptr);
  layout->regions.resize((size_t)count);
  for (int i = 0; i < count; ++i) {
    BoxRegion& g = layout->regions[(size_t)i];
    g.x = rectangles[4 * i];
    g.y = rectangles[4 * i + 1];
    g.width = rectangles[4 * i + 2];
    g.height = rectangles[4 * i + 3];
  }
  return layout;
}

void FreeBox(BoxLayout* layout) {
  // Clears the current region before its layout goes. The cleared state has width 0, so InRegion
  // then answers 0 for every point.
  if (CurrentRegion.layout == layout) CurrentRegion = CurrentRegionState{};
  delete layout;
}

bool ParseNavTable(const uint8_t* bytes, size_t size, int regions, std::vector<uint8_t>* table) {
  if (regions < 0 || size != (size_t)regions * kNavRecordBytes || (size && !bytes)) return false;
  // Every neighbour is checked before the table is written, so a refused file leaves the caller's
  // table as it was. With three regions, a 3 is refused.
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] >= regions) return false;
  table->assign(bytes, bytes + size);
  return true;
}

std::vector<uint8_t> LoadNavTable(const char* name, const BoxLayout& layout) {
  char path[260];
  std::vector<uint8_t> bytes, table;
  if (!withExtension(name, "nav", path, sizeof path) || !readWhole(path, &bytes, 65536)) return table;
  if (!ParseNavTable(bytes.data(), bytes.size(), layout.count(), &table)) table.clear();
  return table;
}

void BoxSelectRegion(BoxLayout* layout, int n) {
  SIM_ASSERT(layout && n >= 0 && n < layout->count());
  BoxRegion& r = layout->regions[(size_t)n];
  int16_t x = r.x, y = r.y;
  // Region 0 is absolute and must not be added to itself. With region 0 at (100, 50), a region at
  // (-30, -20) lands at (70, 30).
  if (n > 0) {
    x = (int16_t)(x + layout->regions[0].x);
    y = (int16_t)(y + layout->regions[0].y);
  }
  CurrentRegion.index = n;
  CurrentRegion.x = x;
  CurrentRegion.y = y;
  CurrentRegion.width = r.width;
  CurrentRegion.height = r.height;
  CurrentRegion.region = &r;
  CurrentRegion.layout = layout;
}

void BoxInitRegions(BoxLayout* layout, const RegionHandlers& handlers) {
  if (!layout) return;
  for (int i = 0; i < layout->count(); ++i) {
    // Handlers get no region argument, so the selection has to come before the call.
    BoxSelectRegion(layout, i);
    BoxRegion& r = layout->regions[(size_t)i];
    r.pressed = 0;
    RegionHandler h = r.kind < kRegionKinds ? handlers.byKind[r.kind] : nullptr;
    if (h) h(r.kind);
  }
}

int BoxHandleInput(BoxLayout* layout, const RegionHandlers& handlers) {
  if (!layout) return 0;
  int x = 0, y = 0;
  Pointers[side()].Track(&x, &y);
  const uint16_t input = SideInput[ActiveSide];
  // The two bits tell the stage of a click: the first alone is a new press, both are a hold, the
  // second alone is a release.
  const uint16_t buttons = input & (kCtlButton1 | kCtlWasButton1);
  for (int i = 0; i < layout->count(); ++i) {
    BoxSelectRegion(layout, i);
    BoxRegion& r = layout->regions[(size_t)i];
    int flags = r.hotKey && r.hotKey == ControlKey ? kRegionHotKey : 0;
    if (InRegion(x, y)) {
      flags |= kRegionInside;
      if (buttons == kCtlButton1) {
        flags |= kRegionInside | kRegionPressed;
        r.pressed = 1;
        // Where regions overlap, the last one with a mask becomes active; a region with mask 0
        // does not take the press from another.
        if (r.mask) layout->active = i;
      } else if (buttons == (kCtlButton1 | kCtlWasButton1) && layout->active == i) {
        flags |= kRegionHeld;
      } else if (buttons == kCtlWasButton1 && r.pressed && layout->active == i) {
        flags |= kRegionReleased;
        r.pressed = 0;
        layout->active = -1;
      }
    } else {
      flags |= kRegionOutside;
      if (r.pressed) {
        // Assigned, not added: the outside and hot-key flags are dropped for this pass. With
        // pressed cleared, coming back and letting go reports no release.
        flags = kRegionLeft;
        r.pressed = 0;
      }
    }
    int answer = 0;
    if (r.kind == kKindGeneral) {
      if (handlers.general) answer = handlers.general(flags);
    } else if ((flags & r.mask) || (flags & kRegionHotKey)) {
      RegionHandler h = r.kind < kRegionKinds ? handlers.byKind[r.kind] : nullptr;
      if (h) answer = h(flags);
    }
    // The later regions are not visited in this pass, and CurrentRegion stays on the one that
    // answered. A handler that frees the layout must answer non-zero, because the loop would read
    // the layout again.
    if (answer) return answer;
  }
  return 0;
}

void ClipToRegion() {
  vm_clip = 1;
  vm_lclip = CurrentRegion.x;
  vm_tclip = CurrentRegion.y;
  // The clip edges are inclusive: x 100 and width 20 end at 119.
  vm_rclip = CurrentRegion.x + CurrentRegion.width - 1;
  vm_bclip = CurrentRegion.y + CurrentRegion.height - 1;
}

void ShowRegion() {
  AddDirtyRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, kDirtyCopy, vm_buffptr,
               vm_scrnptr, 0);
}

void GetRegionCenter(int16_t* x, int16_t* y) {
  const int16_t cx = (int16_t)(CurrentRegion.x + (CurrentRegion.width >> 1));
  const int16_t cy = (int16_t)(CurrentRegion.y + (CurrentRegion.height >> 1));
  if (x) *x = cx;
  if (y) *y = cy;
}

void CenterPointerOnRegion() {
  int16_t x, y;
  GetRegionCenter(&x, &y);
  Pointers[side()].MoveTo(x, y);
}

int InRegion(int x, int y) {
  // Only the low 16 bits count, so 65636 is taken as 100. The edges are computed as int and cannot
  // wrap.
  const int16_t px = (int16_t)x, py = (int16_t)y;
  const int left = CurrentRegion.x, top = CurrentRegion.y;
  return px >= left && px <= left + CurrentRegion.width - 1 && py >= top && py <= top + CurrentRegion.height - 1;
}

// ---- play-selection clicks -----------------------------------------------------------

void ResetClickTimers() {
  for (int s = 0; s < 2; ++s) {
    clickWord[s] = 0;
    clickTimer[s].Start(kClickTicks);
  }
}

void StartClickTimers() {
  // Unlike ResetClickTimers this keeps the click words, so a press under way goes on.
  for (PlayCallTimer& t : clickTimer) t.Start(kClickTicks);
}

uint16_t ClickWord(int s) { return s == 0 || s == 1 ? clickWord[s] : 0; }

uint16_t NavigateToRegion(BoxLayout* layout, int target) {
  const int s = side();
  SIM_ASSERT(layout && layout->current >= 0 && layout->current < layout->count());
  uint16_t& word = clickWord[s];
  // Gives 0 until the timer runs out, so a direction lasts one call and steps stay at least
  // kClickTicks apart.
  if (!clickTimer[s].Expired()) return word = 0;
  clickTimer[s].Start(kClickTicks);
  const int current = layout->current;
  const BoxRegion& r = layout->regions[(size_t)current];
  word = 0;
  if (r.kind == 1) {
    word = current < target ? kCtlRight : kCtlLeft;
  } else if (r.kind == 15) {
    // Name cells pair up by column, and those from 63 on belong to columns 2 and 3: cell 65 gives
    // (34 >> 1) & 1 = 1, plus 2, so 3. Cells 19 to 22 give 0 to 3.
    int column = 0;
    if (current >= 31 && current <= 94)
      column = (((current - 31) >> 1) & 1) + (current >= 63 ? 2 : 0);
    else
      column = (current + 1) & 3;
    // Targets 6 to 9 match columns 0 to 3. The column is reached first, then the step leaves the
    // cells, up for side 0 and down for side 1.
    const int wanted = target - 6;
    SIM_ASSERT(wanted >= 0 && wanted <= 3);
    if (column == wanted)
      word = s == 1 ? kCtlDown : kCtlUp;
    else
      word = column < wanted ? kCtlRight : kCtlLeft;
  }
  return word;
}

uint16_t ClickRegion(BoxLayout* layout, int target) {
  const int s = side();
  SIM_ASSERT(layout);
  if (target != layout->current) return NavigateToRegion(layout, target);
  uint16_t& word = clickWord[s];
  if (!(word & kCtlButton1)) {
    // The press does not start the timer, so the hold lasts only as long as the timer still runs;
    // if it has run out, the next call releases.
    word = kCtlButton1;
  } else if (!clickTimer[s].Expired()) {
    word = kCtlButton1 | kCtlWasButton1;
  } else {
    // Started with the release, so that the next press has a hold to run through.
    clickTimer[s].Start(kClickTicks);
    word = kCtlWasButton1;
  }
  return word;
}

uint16_t ClickToWord(int code, BoxLayout* layout) {
  const int s = side();
  SIM_ASSERT(layout && layout->current >= 0 && layout->current < layout->count());
  uint16_t& word = clickWord[s];
  // A press is released on the next call whatever the code or region; no timer is involved here.
  if (word == kCtlButton1) return word = kCtlWasButton1;
  const int current = layout->current;
  const BoxRegion& r = layout->regions[(size_t)current];
  word = 0;
  if (r.kind == 1) {
    word = s == 0 ? kCtlDown : kCtlUp;
  } else if (r.kind == 14) {
    word = current < 19 ? kCtlRight : kCtlLeft;
  } else if (r.kind == 15) {
    const PlaySelectCursor& c = PlayCursor[s];
    // Code 14 is column 2, row 3. The column is matched first; then a cursor on row 1 gives button
    // 2 with down, and one on row 3 gives the press.
    const int column = code & 3, row = code >> 2;
    if (c.column == column)
      word = c.row == row ? kCtlButton1 : (uint16_t)(kCtlButton2 | (c.row < row ? kCtlDown : kCtlUp));
    else
      word = c.column < column ? kCtlRight : kCtlLeft;
  }
  return word;
}
