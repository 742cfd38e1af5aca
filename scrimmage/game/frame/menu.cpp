/*
 * Turns a menu file into a box layout and runs that layout as a full-screen menu. One menu is
 * current at a time, held in a file-wide pointer that the loading, running, drawing and freeing
 * functions share. A caller loads a menu or hands over a layout, opens the screen, draws the
 * items, runs the loop for an answer, then closes the screen, which also frees the menu. Opening
 * saves the crowd sound and back-page copying states, and closing restores them.
 */
#include "menu.h"

#include <cstring>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/fonts.h"
#include "pointer.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

std::unique_ptr<MenuFile> menu;
ChatInterrupt chatInterrupted = nullptr;
// Both flags are written by OpenMenuScreen and read by CloseMenuScreen. There is one set, so a
// second open before the close would overwrite the first one's state.
bool crowdWasOn = false;
bool wasCopying = false;

bool refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// The menu's general callback: a kind-7 item answers its own number.
int answerItem(int) { return CurrentRegion.index; }

const RegionHandlers& menuHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t = KitEventHandlers();
    t.general = answerItem;
    return t;
  }();
  return table;
}

void clearToBlack() {
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  vm_cls(0);
  vm_dstptr = dst;
  vm_flip(0);
}

// The pointer goes into the buffer before the flush so that it is part of the frame shown; the
// caller erases it again before anything else is drawn.
void showFrame(ScreenPointer& pointer) {
  pointer.Draw();
  FlushDirtyRects(0);
  vm_flip(0);
}

// The item the pad moves to: the next (2, 8) or previous selectable item.
int stepItem(const BoxLayout& l, int current, uint16_t directions) {
  if (!directions) return current;
  const bool forward = (directions & (kCtlDown | kCtlRight)) != 0;
  const int count = l.count();
  // The index wraps at both ends. The extra + count is for stepping back, as % keeps the sign:
  // from item 0 of 12, -1 % 12 is -1, and adding 12 gives item 11. With no other selectable item
  // the current one is returned.
  for (int step = 1; step < count; ++step) {
    const int i = ((current + (forward ? step : -step)) % count + count) % count;
    if (l.regions[(size_t)i].mask) return i;
  }
  return current;
}

void pointAtItem(BoxLayout* l, int item) {
  BoxSelectRegion(l, item);
  const BoxRegion& r = *CurrentRegion.region;
  // The pointer goes to the item's middle, except that radio and check items get it near their
  // left edge: a radio at x 150, 100 wide, gets 155 instead of 200.
  int x = CurrentRegion.x + (CurrentRegion.width >> 1);
  if (r.kind == kKindRadio) x = CurrentRegion.x + 5;
  if (r.kind == kKindCheck) x = CurrentRegion.x + 4;
  Pointers[ActiveSide].MoveTo(x, CurrentRegion.y + (CurrentRegion.height >> 1));
}

}  // namespace

bool ParseMenuFile(const uint8_t* bytes, size_t size, int n, MenuFile* out, std::string* why) {
  if (n < 0 || n > kMaxMenuItems) return refuse(why, "more items than a menu holds");
  // With 12 items of 8 + 8 bytes the string area starts at byte 192. Checking the size here keeps
  // the record reads below inside the buffer.
  const size_t table = (size_t)n * (kBoxRecordBytes + kMenuItemBytes);
  if (size < table || (size && !bytes)) return refuse(why, "shorter than its items");
  auto m = std::make_unique<MenuFile>();
  m->layout.reset(ParseBox(bytes, (size_t)n * kBoxRecordBytes));
  m->strings.assign(reinterpret_cast<const char*>(bytes) + table, size - table);
  const size_t area = m->strings.size();
  struct Pending {
    int item, kind;
    size_t offset;
  };
  std::vector<Pending> data;
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = bytes + (size_t)n * kBoxRecordBytes + (size_t)i * kMenuItemBytes;
    BoxRegion& g = m->layout->regions[(size_t)i];
    if (r[0] >= kRegionKinds) return refuse(why, "an item of a kind the kit does not know");
    g.kind = r[0];
    g.mask = r[1];
    g.hotKey = r[2];
    g.value = (int16_t)GetLe16(r + 4);
    const int kind = r[3];
    const size_t offset = GetLe16(r + 6);
    if (kind == kMenuDataNone) {
      if (offset) return refuse(why, "an offset without data");
      continue;
    }
    if (kind != kMenuDataText && kind != kMenuDataMembers) return refuse(why, "an unknown data kind");
    if (offset >= area) return refuse(why, "an offset past the string area");
    // The end mark is cast to char so that 255 matches the string's own bytes where char is
    // signed; members are cast back to uint8_t before the range check for the same reason.
    const char end = kind == kMenuDataText ? '\0' : (char)kMenuMembersEnd;
    const size_t stop = m->strings.find(end, offset);
    if (stop == std::string::npos) return refuse(why, "data that runs off the string area");
    if (kind == kMenuDataMembers) {
      std::vector<int16_t> list;
      for (size_t k = offset; k < stop; ++k) {
        const uint8_t member = (uint8_t)m->strings[k];
        if (member >= n) return refuse(why, "a radio member past the menu");
        list.push_back(member);
      }
      // The file's 255 becomes -1 in memory: bytes 3, 4, 5, 255 give the list 3, 4, 5, -1.
      list.push_back(-1);
      m->members.push_back(std::move(list));
    }
    data.push_back({i, kind, offset});
  }
  // The pointers, once the strings and lists are where they stay.
  *out = std::move(*m);
  // Moving a short string can change the address of its characters, so pointers are taken from out
  // only after the move. Pending entries are in item order, as are the member lists, so one
  // counter pairs them.
  size_t list = 0;
  for (const Pending& p : data) {
    BoxRegion& g = out->layout->regions[(size_t)p.item];
    g.data = p.kind == kMenuDataText ? static_cast<const void*>(out->strings.c_str() + p.offset)
                                      : static_cast<const void*>(out->members[list++].data());
  }
  return true;
}

void LoadMenuFile(const char* name, int n) {
  SIM_ASSERT(n >= 0 && n <= kMaxMenuItems);
  ADOSFILE f;
  SIM_ASSERT(name && f.open(name, true, false));
  const int32_t size = f.size();
  SIM_ASSERT(size >= 0 && size <= 65536);
  std::vector<uint8_t> bytes((size_t)size);
  SIM_ASSERT(size == 0 || f.hugeread(bytes.data(), size) == size);
  auto m = std::make_unique<MenuFile>();
  std::string why;
  if (!ParseMenuFile(bytes.data(), bytes.size(), n, m.get(), &why)) AssertFailed(__FILE__, __LINE__, name);
  // The old menu is freed only after the new file has parsed.
  FreeMenu();
  menu = std::move(m);
  menu->layout->current = 0;
  // The pointer starts on the first item with an event mask; if there is none, it stays on item 0.
  for (int i = 0; i < menu->layout->count(); ++i)
    if (menu->layout->regions[(size_t)i].mask) {
      menu->layout->current = i;
      break;
    }
}

void UseMenuLayout(BoxLayout* layout) {
  SIM_ASSERT(layout && layout->count() <= kMaxMenuItems);
  FreeMenu();
  menu = std::make_unique<MenuFile>();
  menu->layout.reset(layout);
}

MenuFile* CurrentMenu() { return menu.get(); }

void FreeMenu() {
  // CurrentRegion may still refer to this layout, so it is cleared before the layout is destroyed.
  if (menu && CurrentRegion.layout == menu->layout.get()) CurrentRegion = CurrentRegionState{};
  menu.reset();
}

void SetChatInterrupt(ChatInterrupt asks) { chatInterrupted = asks; }

void OpenMenuScreen(int set) {
  ScreenGameState& game = ScreenGame();
  crowdWasOn = GameSound.crowdOn();
  ToggleCrowd(0);
  wasCopying = game.copyToBackPage;
  if (wasCopying) {
    AllocDirtyRects(40);
    game.copyToBackPage = false;
    vm_mode = kTextTransparent;
  }
  clearToBlack();
  LoadRequesterArt(set);
  ActiveSide = 0;
  Pointers[0].SetShape(GadgetCell(kCellPointer), 1, 0);
  SetAnyDeviceMode(true);
  Pointers[0].SetArea(0, 0, vm_width, vm_height);
}

int RunMenu(bool chatInterrupt) { return RunMenuWith(chatInterrupt, menuHandlers()); }

int RunMenuWith(bool chatInterrupt, const RegionHandlers& events) {
  SIM_ASSERT(menu && menu->layout);
  BoxLayout* l = menu->layout.get();
  ScreenPointer& pointer = Pointers[ActiveSide];
  RefreshCursor();
  pointAtItem(l, l->current);
  showFrame(pointer);
  pointer.Erase();
  // The button that opened the menu may still be down; waiting for its release keeps it from
  // choosing an item at once.
  WaitButtonRelease(true);  // a key typed meanwhile is the first pass's
  int answer = 0;
  for (;;) {
    if (!PumpScreenMessages()) {
      answer = 0;
      break;
    }
    RefreshCursor();
    ReadSideInputs();
    const uint16_t directions = SideInput[ActiveSide] & kCtlDirections;
    if (directions) {
      const int next = stepItem(*l, l->current, directions);
      if (next != l->current) {
        l->current = next;
        PlayUiClick(0);
        pointAtItem(l, next);
      }
    }
    // The pointer is taken off before the item routines run, so that what they draw does not mix
    // with its saved background.
    pointer.Erase();
    answer = BoxHandleInput(l, events);
    // Zero means that the menu runs on. An answer also becomes the current item, so the next run
    // starts there; the chat's 1 leaves the current item alone.
    if (answer) {
      l->current = answer;
      break;
    }
    showFrame(pointer);
    if (chatInterrupt && chatInterrupted && chatInterrupted()) {
      answer = 1;
      break;
    }
    SleepUntil(GetTickCount() + 10);
  }
  // Leaving through the chat or a failed message pump can happen with the pointer still drawn.
  pointer.Erase();
  return answer;
}

void CloseMenuScreen() {
  ScreenGameState& game = ScreenGame();
  Pointers[ActiveSide].Erase();
  Pointers[ActiveSide].state = 0;
  SetAnyDeviceMode(false);
  // The pointer's shape is a cell of the requester art, so it is dropped before that art is
  // unloaded below.
  Pointers[0].SetShape(nullptr, 0, 0);
  FreeMenu();
  ResetDirtyRects();
  if (wasCopying) {
    FreeDirtyRects();
    game.copyToBackPage = true;
  }
  clearToBlack();
  UnloadRequesterArt();
  if (crowdWasOn) ToggleCrowd(1);
}

namespace {

// The item made current for drawing: false without a menu.
bool selectItem(int item) {
  if (!menu) return false;
  BoxSelectRegion(menu->layout.get(), item);
  return true;
}

}  // namespace

void DrawMenuLine(int item) {
  if (!selectItem(item)) return;
  {
    DrawingScope d(DrawingScope::kScreen);
    const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width;
    // horzLine takes both end columns, hence the - 1: x 140 and width 360 cover 140 to 499.
    if (w > 0) {
      horzLine(x, x + w - 1, y, UIColour(8));
      horzLine(x, x + w - 1, y + 1, UIColour(11));
    }
  }
  ShowRegion();
}

void DrawMenuBox(int item) {
  if (!selectItem(item)) return;
  {
    DrawingScope d(DrawingScope::kScreen);
    const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
    if (w > 2 && h > 2) {
      vm_fill = 1;
      vm_fcolor = UIColour(9);
      vm_lcolor = UIColour(OutlineColour);
      vm_rect(x, y, w, h);
      vm_fill = 0;
      vm_rect(x, y, w, h);
      horzLine(x + 1, x + w - 2, y + 1, UIColour(11));
    }
  }
  ShowRegion();
}

void DrawMenuText(int item, const char* text, bool highlighted, int dx) {
  if (!text || !selectItem(item)) return;
  {
    DrawingScope d;
    // The font is chosen before y is worked out, because FontHeight depends on it. The small font
    // stands in when the medium one cannot be used.
    if (!UseFontSlot(MediumFontSlot())) UseFontSlot(SmallFontSlot());
    const int x = CurrentRegion.x + dx + 1, y = CurrentRegion.y + (CurrentRegion.height - FontHeight()) / 2;
    vm_fgcolor = UIColour(7);
    // The shadow, one row lower, is drawn first so that the text covers it.
    DrawString(text, x, y + 1);
    vm_fgcolor = UIColour(highlighted ? 16 : 15);
    DrawString(text, x, y);
  }
  ShowRegion();
}
