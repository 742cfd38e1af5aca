/*
 * Runs the dialog that lists, loads, saves, titles and deletes tapes, while all file work goes
 * through the hooks in g_store. TapeDialog draws the screen and loops over input; box handlers
 * change the list position or answer with a button, and press acts on that button. Folder,
 * selection and first row live in g_state and outlast the dialog, whereas the list and the chosen
 * tape belong to one opening. Loading waits until the loop has ended and screen and palette are
 * back. The box handlers receive only flags, so they reach the open dialog through g_open, which
 * must be set while the loop runs.
 */
#include "scrimmage/game/field/tape_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/frame/box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/game/frame/screen_state.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/game_driver.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

namespace {

constexpr int kScanEnter = 28, kScanEscape = 1, kScanBackspace = 14, kScanDelete = 83, kScanInsert = 82;
constexpr int kScanHome = 71, kScanEnd = 79, kScanLeft = 75, kScanRight = 77;
constexpr int kTextColour = 32;
constexpr int kHighlightColour = 20;
constexpr int kListColour = 1;
constexpr int kRuleColour = 18;
constexpr int kBackdrop = 23;
// The highest table entry, 400 + 9999, and also the limit on how many numbers BuildTapeList takes
// from the store.
constexpr int kMaxListed = 10399;

TapeStore g_store;
TapeDialogState g_state;

// The dialog while it is open.
struct Dialog {
  std::unique_ptr<BoxLayout> layout;
  std::vector<int16_t> list;
  int chosen = 0;  // the tape number to load, 0 none
  bool done = false;
  int knobDrag = -1;
};

// Maps 'c' numbers -400 to -1 onto entries 1 to 400 and 'h' numbers 1 to 9999 onto 401 to 10399.
// Entry 0 stays unused, and n must not be 0, which would land on the entry of -1.
int tableEntry(int16_t n) { return n < 0 ? n + 401 : n + 400; }

// Selects the region as a side effect: CurrentRegion is region n afterwards, and any later code
// that relies on CurrentRegion sees that one.
void regionRect(BoxLayout* l, int n, int* x, int* y, int* w, int* h) {
  BoxSelectRegion(l, n);
  *x = CurrentRegion.x, *y = CurrentRegion.y, *w = CurrentRegion.width, *h = CurrentRegion.height;
}

ScreenPointer& pointer() { return Pointers[ActiveSide == 1 ? 1 : 0]; }

void showScreen() {
  // The pointer is drawn last and erased right after the flip, so it never stays in the picture
  // that the next drawing builds on.
  FlushDirtyRects(0);
  ScreenPointer& p = pointer();
  p.Draw();
  vm_flip(0);
  p.Erase();
}

// The list's rows: the tapes from the first row shown, the selected one lit.
void drawList(Dialog& d) {
  BoxLayout* l = d.layout.get();
  int x, y, w, h;
  regionRect(l, kDiskList, &x, &y, &w, &h);
  DrawingScope s(DrawingScope::kScreen);
  vm_setcolor(kListColour, kListColour);
  vm_fill = 1;
  vm_rect(x, y, w, h);
  UseFontSlot(MediumFontSlot());
  for (int row = 0; row < kTapeRowsShown; ++row) {
    const int i = g_state.first + row;
    if (i >= (int)d.list.size()) break;
    char title[kTapeTitleBytes + 1] = {};
    const int16_t n = d.list[(size_t)i];
    const int folder = g_state.folder;
    // An unreadable tape stays listed, marked: its number stays taken and
    // it can still be deleted.
    if (!g_store.readTitle || !g_store.readTitle(n, folder, title))
      std::snprintf(title, sizeof title, "%s", kUnreadableTapeTitle);
    title[kTapeTitleBytes] = 0;
    const int ry = y + 5 + row * kTapeRowHeight;
    if (i == g_state.selected) {
      vm_setcolor(kHighlightColour, kHighlightColour);
      vm_fill = 1;
      vm_rect(x + 1, ry - 1, w - 2, kTapeRowHeight);
    }
    char name[8];
    // Negative numbers show as 'c' and positive ones as 'h', with four digits: -5 becomes c0005
    // and 12 becomes h0012.
    std::snprintf(name, sizeof name, "%c%04d", n < 0 ? 'c' : 'h', n < 0 ? -n : n);
    vm_fgcolor = kTextColour;
    DrawString(name, x + 6, ry);
    DrawString(title, x + 56, ry);
  }
  vertLine(x + 50, y, y + h - 1, kRuleColour);
  // The folder's name above the list, with its shadow.
  int fx, fy, fw, fh;
  regionRect(l, 1, &fx, &fy, &fw, &fh);
  vm_setcolor(kBackdrop, kBackdrop);
  vm_fill = 1;
  vm_rect(fx, fy, fw, fh);
  char folder[24];
  std::snprintf(folder, sizeof folder, "Folder: %s", g_state.folder == kTapeFolderGame ? "Game" : "User");
  // The shadow goes first, one pixel lower, so the text proper lies on top of it.
  vm_fgcolor = 2;
  DrawString(folder, fx + 4, fy + 4);
  vm_fgcolor = kTextColour;
  DrawString(folder, fx + 4, fy + 3);
  // The bar and its knob.
  int bx, by, bw, bh;
  regionRect(l, kDiskBar, &bx, &by, &bw, &bh);
  vm_setcolor(40, 40);
  vm_rect(bx, by, bw, bh);
  const int count = (int)d.list.size();
  BoxRegion& knob = l->regions[kDiskKnob];
  // The knob's share of the bar is the share of tapes in view, but at least 8 pixels. With a bar
  // of 100 and twice as many tapes as rows, it is 50 high and travels from 0 to 50 as the list
  // scrolls. A list that fits fills the bar.
  const int knobHeight = count > kTapeRowsShown ? std::max(8, bh * kTapeRowsShown / count) : bh;
  const int range = std::max(0, count - kTapeRowsShown);
  const int offset = range ? (bh - knobHeight) * g_state.first / range : 0;
  // The region moves along with the drawn knob, so a press is tested against where the knob is
  // now.
  knob.y = (int16_t)(l->regions[kDiskBar].y + offset);
  knob.height = (int16_t)knobHeight;
  vm_setcolor(20, 20);
  vm_rect(bx + 2, by + offset, bw - 4, knobHeight);
  for (int n : {kDiskUp, kDiskDown}) {
    int ax, ay, aw, ah;
    regionRect(l, n, &ax, &ay, &aw, &ah);
    vm_setcolor(22, 22);
    vm_rect(ax, ay, aw, ah);
    const int cx = ax + aw / 2;
    // Five lines, 1 to 9 pixels wide, make the arrow: the up arrow widens downwards from its tip
    // and the down arrow widens upwards.
    for (int k = 0; k <= 4; ++k) horzLine(cx - k, cx + k, n == kDiskUp ? ay + 5 + k : ay + ah - 6 - k, kTextColour);
  }
}

// Brings selection and scroll position back in range after the list or the selection changed, then
// scrolls just far enough to show the selected row. Plain scrolling does not call this, so the
// selection may be out of view meanwhile.
void clampRows(Dialog& d) {
  const int count = (int)d.list.size();
  // An empty list leaves -1 as the selection; once the list has tapes again this puts it on the
  // first one.
  if (g_state.selected < 0) g_state.selected = 0;
  g_state.selected = std::min(g_state.selected, count - 1);
  g_state.first = std::clamp(g_state.first, 0, std::max(0, count - kTapeRowsShown));
  if (g_state.selected >= 0) {
    if (g_state.selected < g_state.first) g_state.first = g_state.selected;
    if (g_state.selected >= g_state.first + kTapeRowsShown) g_state.first = g_state.selected - kTapeRowsShown + 1;
  }
}

// Reads the folder anew through the store, so tapes just saved or removed show up. Selection and
// scroll position are kept as far as the new list allows.
void rebuild(Dialog& d) {
  d.list = BuildTapeList(g_state.folder);
  clampRows(d);
  drawList(d);
}

// A code without a text from the store still gets a message, the general error.
void showResult(int code) {
  const char* text = g_store.resultText ? g_store.resultText(code) : nullptr;
  AskTape(text ? text : "Error - Bad Tape", kDiskFirstButton, "OK", nullptr);
}

// Keys straight from the key queue: the game's key hook (sound, pause)
// never sees the letters of a title.
int nextScan() { return (vm_getkey() >> 8) & 0xFF; }

void drawTitle(Dialog& d, const TitleEditor& e) {
  int x, y, w, h;
  regionRect(d.layout.get(), kDiskList, &x, &y, &w, &h);
  const int row = g_state.selected - g_state.first;
  // The selected row can be scrolled out of view, and then there is nowhere to draw the title.
  if (row < 0 || row >= kTapeRowsShown) return;
  const int ry = y + 5 + row * kTapeRowHeight;
  DrawingScope s(DrawingScope::kScreen);
  vm_setcolor(kHighlightColour, kHighlightColour);
  vm_fill = 1;
  // Starts just right of the rule at x + 50, so the tape's name in the left column stays
  // untouched.
  vm_rect(x + 51, ry - 1, w - 52, kTapeRowHeight);
  UseFontSlot(MediumFontSlot());
  vm_fgcolor = kTextColour;
  DrawString(e.text, x + 56, ry);
  char upTo[kTapeTitleBytes];
  std::memcpy(upTo, e.text, (size_t)e.caret);
  upTo[e.caret] = 0;
  // The caret stands after the width of the text before it, measured in the font just chosen
  // because letters may differ in width.
  const int cx = x + 56 + StringWidth(upTo);
  vertLine(cx, ry, ry + kTapeRowHeight - 3, 5);
}

// 1 Enter, -1 Escape (or the module ending).
int editTitle(Dialog& d, char* out) {
  TitleEditor e;
  int bx, by, bw, bh;
  regionRect(d.layout.get(), kDiskMessage, &bx, &by, &bw, &bh);
  e.maxWidth = bw - 72;
  // Keys pressed before the editor opened are thrown away, so they cannot end up in the title.
  while (nextScan()) {
  }
  int ended = 0;
  UseFontSlot(MediumFontSlot());
  while (!ended) {
    drawTitle(d, e);
    showScreen();
    if (!PumpScreenMessages()) {
      ended = -1;
      break;
    }
    for (int scan; !ended && (scan = nextScan()) != 0;) {
      // Key measures the new text in the font in use, so the font is set again for each key.
      UseFontSlot(MediumFontSlot());
      ended = e.Key(scan);
    }
    if (!ended) SleepUntil(GetTickCount() + 10);
  }
  // Whatever was typed after the end goes.
  while (nextScan()) {
  }
  ClearControls();
  // The text is handed out after Escape as well; callers have to test for 1 before they use it.
  std::snprintf(out, kTapeTitleBytes, "%s", e.text);
  return ended;
}

// Only the success of the read counts; the title itself is dropped. Without a readTitle hook no
// tape counts as readable, and so none can be overwritten.
bool readable(int16_t n) {
  char title[kTapeTitleBytes + 1] = {};
  return g_store.readTitle && g_store.readTitle(n, g_state.folder, title);
}

void overwrite(Dialog& d) {
  // A file the dialog cannot read may not be a tape of ours: never written over.
  if (!readable(d.list[(size_t)g_state.selected])) {
    AskTape(" Tape Cannot Be Read ", kDiskFirstButton, "OK", nullptr);
    drawList(d);
    return;
  }
  if (AskTape("  Overwrite Tape?  ", kDiskFirstButton, "OK", "Cancel") != kDiskFirstButton) {
    drawList(d);
    return;
  }
  drawList(d);
  char title[kTapeTitleBytes] = {};
  const int16_t n = d.list[(size_t)g_state.selected];
  const bool accepted = editTitle(d, title) == 1;
  // -1 stands for a title given up with Escape or a missing save hook; then no file is written and
  // no message appears.
  const int code = accepted && g_store.save ? g_store.save(n, g_state.folder, title) : -1;
  rebuild(d);
  if (code >= 0) showResult(code);
}

// Saves under the lowest free number in two steps: first with an empty title, so the new tape has
// a row in which its title can be typed, then again with that title. Escape in the title editor
// removes the tape again.
void saveAs(Dialog& d) {
  const int16_t n = FreeTapeNumber(d.list);
  if (n == 0) {
    // Four digits name a tape: with every number taken nothing is saved.
    AskTape("Error - No Free Tape Number", kDiskFirstButton, "OK", nullptr);
    drawList(d);
    return;
  }
  if (!g_store.save) return;
  const int first = g_store.save(n, g_state.folder, "");
  // A result other than 0 from the first save is reported and ends the attempt before any title is
  // asked for.
  if (first != 0) {
    showResult(first);
    rebuild(d);
    return;
  }
  // The selection has to move to the new tape before the rows are clamped and drawn, so the steps
  // of rebuild are done one by one here. The editor then opens on the selected row.
  d.list = BuildTapeList(g_state.folder);
  const auto at = std::find(d.list.begin(), d.list.end(), n);
  if (at != d.list.end()) g_state.selected = (int)(at - d.list.begin());
  clampRows(d);
  drawList(d);
  char title[kTapeTitleBytes] = {};
  if (editTitle(d, title) == 1) {
    const int code = g_store.save(n, g_state.folder, title);
    rebuild(d);
    showResult(code);
  } else if (g_store.remove) {
    g_store.remove(n, g_state.folder);
  }
  rebuild(d);
}

void selectRow(Dialog& d, int row) {
  if (row < 0 || row >= (int)d.list.size()) return;
  // The first press on a row selects it and a press on the row already selected loads it.
  if (row == g_state.selected) {
    d.chosen = d.list[(size_t)row];
    d.done = true;
    return;
  }
  g_state.selected = row;
  clampRows(d);
  drawList(d);
}

// Carries out one of the six buttons. Load and Exit only set the fields that end the loop; the
// others finish their work here and leave the list redrawn.
void press(Dialog& d, int region) {
  const bool any = !d.list.empty() && g_state.selected >= 0;
  switch (region) {
    case kDiskLoad:
      if (any) {
        d.chosen = d.list[(size_t)g_state.selected];
        d.done = true;
      }
      break;
    case kDiskSave:
      // Save replaces the selected tape; with nothing selected it turns into Save As.
      if (any)
        overwrite(d);
      else
        saveAs(d);
      break;
    case kDiskSaveAs: saveAs(d); break;
    case kDiskDelete:
      if (!any) break;
      if (AskTape("   Delete Tape?   ", kDiskFirstButton, "OK", "Cancel") == kDiskFirstButton && g_store.remove)
        g_store.remove(d.list[(size_t)g_state.selected], g_state.folder);
      rebuild(d);
      break;
    case kDiskFolder: {
      // The button of the current folder is the default, so confirming at once changes nothing.
      const int answer = AskTape("    Which Folder?    ",
                                 g_state.folder == kTapeFolderGame ? kDiskFirstButton : kDiskSecondButton, "Game", "User");
      const int folder = answer == kDiskFirstButton ? kTapeFolderGame : kTapeFolderUser;
      if (folder != g_state.folder) {
        g_state.folder = folder;
        // A row number from the old folder means nothing in the new one, so the list starts at its
        // top.
        g_state.selected = g_state.first = 0;
      }
      rebuild(d);
      break;
    }
    case kDiskExit: d.done = true; break;
    default: break;
  }
}

// Points to TapeDialog's local Dialog while its loop runs and is null otherwise; each list handler
// tests it first.
Dialog* g_open = nullptr;

int listHandler(int flags) {
  if (!g_open || !(flags & kRegionPressed)) return 0;
  // The reverse of drawList's row placement, with the same 5 pixels of margin at the top, plus the
  // rows scrolled away.
  const int row = (pointer().y - CurrentRegion.y - 5) / kTapeRowHeight + g_state.first;
  selectRow(*g_open, row);
  return 0;
}

int arrowHandler(int flags) {
  if (!g_open || !(flags & (kRegionPressed | kRegionHeld))) return 0;
  // The value given to the region in TapeDialog tells the arrows apart: 0 scrolls up and 1 down.
  // Held presses repeat, one row per call.
  const int by = CurrentRegion.region ? CurrentRegion.region->value : 0;
  g_state.first += by ? 1 : -1;
  g_state.first = std::clamp(g_state.first, 0, std::max(0, (int)g_open->list.size() - kTapeRowsShown));
  drawList(*g_open);
  return 0;
}

int knobHandler(int flags) {
  if (!g_open || !(flags & (kRegionPressed | kRegionHeld))) return 0;
  BoxLayout* l = g_open->layout.get();
  int bx, by, bw, bh;
  regionRect(l, kDiskBar, &bx, &by, &bw, &bh);
  const int count = (int)g_open->list.size(), range = std::max(0, count - kTapeRowsShown);
  const int knob = l->regions[kDiskKnob].height;
  // Centres the knob on the pointer. With a bar of 100, a knob of 50 and a range of 10, a pointer
  // 50 below the bar's top gives (50 - 25) * 10 / 50 = row 5. The test also keeps a knob as tall
  // as the bar from dividing by zero.
  if (range && bh > knob) g_state.first = std::clamp((pointer().y - by - knob / 2) * range / (bh - knob), 0, range);
  drawList(*g_open);
  return 0;
}

int buttonHandler(int flags) { return PressRegionButton(flags); }

}  // namespace

// Copies the set of hooks. A hook may be left empty, as each is tested before its first use in an
// action.
void SetTapeStore(const TapeStore& store) { g_store = store; }
TapeDialogState& TheTapeDialogState() { return g_state; }

// Unattended and league games start in the game folder, highlights only when they belong to a
// league game, and everything else in the user folder.
int FirstTapeFolder(int mode, bool leagueGame) {
  if (mode == sim::kModeUnattended || mode == sim::kModeLeague) return kTapeFolderGame;
  if (mode == sim::kModeHighlights && leagueGame) return kTapeFolderGame;
  return kTapeFolderUser;
}

// Lists a folder's tape numbers sorted and without repeats, whatever order the store returns them
// in. Each number goes to its own table entry, and reading the table in order gives c0400 to c0001
// and then h0001 upwards.
std::vector<int16_t> BuildTapeList(int folder) {
  std::vector<int16_t> table(kTapeTableEntries, 0);
  if (g_store.selectFolder && g_store.next) {
    g_store.selectFolder(folder);
    int16_t last = 0;
    int listed = 0;
    for (int16_t n; (n = g_store.next()) != 0;) {
      // Besides 0, the same number twice in a row or more than 10399 numbers end the scan, so a
      // store that never reports its end cannot hang the dialog.
      if (n == last || ++listed > kMaxListed) break;
      last = n;
      // No 'c' number above 400 is ever written, and no 'h' number above
      // 9999 fits four digits: neither has an entry.
      if (n < -400 || n > kLastTapeNumber) continue;
      table[(size_t)tableEntry(n)] = n;
    }
  }
  std::vector<int16_t> list;
  for (int16_t n : table)
    if (n != 0) list.push_back(n);
  return list;
}

// Gives the lowest unused 'h' number, or 0 when all are taken. Negative numbers do not count: -3,
// 1, 2 and 4 give 3.
int16_t FreeTapeNumber(const std::vector<int16_t>& list) {
  std::vector<bool> taken(kLastTapeNumber + 1, false);
  for (int16_t n : list)
    if (n > 0 && n <= kLastTapeNumber) taken[(size_t)n] = true;
  for (int16_t n = 1; n <= kLastTapeNumber; ++n)
    if (!taken[(size_t)n]) return n;
  return 0;
}

// Handles one scan code and returns 1 for Enter, -1 for Escape and 0 while editing goes on. The
// first character typed replaces the text that was there, unless Backspace or Delete came before
// it; moving the caret does not change that.
int TitleEditor::Key(int scan) {
  const int len = (int)std::strlen(text);
  caret = std::clamp(caret, 0, len);
  switch (scan) {
    case kScanEnter: return 1;
    case kScanEscape: return -1;
    case kScanBackspace:
      // Backspace with the caret at the start clears the whole title, and so does Delete with the
      // caret at the end.
      if (caret == 0) {
        text[0] = 0;
      } else {
        // The extra byte in the count moves the terminating zero along with the tail.
        std::memmove(text + caret - 1, text + caret, (size_t)(len - caret + 1));
        --caret;
      }
      typed = true;
      return 0;
    case kScanDelete:
      if (caret >= len) {
        text[0] = 0;
        caret = 0;
      } else {
        std::memmove(text + caret, text + caret + 1, (size_t)(len - caret));
      }
      typed = true;
      return 0;
    case kScanHome: caret = 0; return 0;
    case kScanEnd: caret = len; return 0;
    case kScanLeft: caret = std::max(0, caret - 1); return 0;
    case kScanRight: caret = std::min(len, caret + 1); return 0;
    case kScanInsert: inserting = !inserting; return 0;
    default: break;
  }
  // These keys have virtual-key codes that would pass the range test below and come out as
  // characters: Up, for one, is 0x26, which is '&'.
  static const int kNotTyped[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 1, 14, 15, 28};
  for (int k : kNotTyped)
    if (scan == k) return 0;
  // Mapping type 1 turns a scan code into a virtual key. For letters and digits that code equals
  // the ASCII capital or digit, so titles are typed in capitals; from 0x70 on come the function
  // keys, which are dropped.
  const UINT vk = MapVirtualKeyA((UINT)scan, 1);
  if (vk == 0 || vk > 0x6F) return 0;
  const char c = (char)vk;
  if (!typed) {
    text[0] = 0;
    caret = 0;
    typed = true;
  }
  const int n = (int)std::strlen(text);
  const bool over = !inserting && caret < n;
  // The change is tried on a copy, so a character that makes the title too wide can be refused
  // with the text unchanged.
  char next[sizeof text];
  std::snprintf(next, sizeof next, "%s", text);
  if (over) {
    next[caret] = c;
  } else {
    // One byte is kept for the terminating zero: a limit of 8 allows 7 characters. Overtyping
    // skips this test because the length stays the same.
    if (n >= std::min<int>(limit, sizeof text) - 1) return 0;
    std::memmove(next + caret + 1, next + caret, (size_t)(n - caret + 1));
    next[caret] = c;
  }
  if (maxWidth > 0 && CurrentFont() && StringWidth(next) >= maxWidth) return 0;
  std::snprintf(text, sizeof text, "%s", next);
  ++caret;
  return 0;
}

// Shows a message with one or two buttons over the current screen and returns the region of the
// button chosen, kDiskFirstButton or the one after it. It loads its own copy of the dialog's
// layout, so moving the box and buttons here leaves the open dialog's regions alone.
int AskTape(const char* message, int defaultButton, const char* first, const char* second) {
  std::unique_ptr<BoxLayout> l(LoadBox("vcrdisk"));
  if (!l || l->count() != kVcrdiskRegions) AssertFailed("Vcrdisk", 49);
  // One byte per pixel of the whole screen, copied back at the end so the caller's picture returns
  // as it was.
  std::vector<uint8_t> saved(vm_dstptr, vm_dstptr + (size_t)vm_width * vm_height);
  UseFontSlot(MediumFontSlot());
  char padded[160];
  std::snprintf(padded, sizeof padded, "%s    ", message ? message : "");
  BoxRegion& box = l->regions[kDiskMessage];
  // The box is as wide as the padded message, but at least 240 pixels and never wider than the
  // screen less 8.
  const int width = std::min(vm_width - 8, std::max(StringWidth(padded), 2 * 100 + 40));
  const int x = (vm_width - width) / 2;
  // The buttons keep their rows; across they follow the box.
  const int buttonWidth = l->regions[kDiskFirstButton].width;
  const int n = second ? 2 : 1;
  for (int i = 0; i < n; ++i) {
    BoxRegion& b = l->regions[(size_t)(kDiskFirstButton + i)];
    // Two buttons are centred at one and two thirds of the box, a single one in the middle: for x
    // 40 and width 240 that is 120 and 200, or 160.
    const int centre = n == 1 ? x + width / 2 : x + width * (i + 1) / 3;
    b.x = (int16_t)(centre - buttonWidth / 2);
  }
  box.x = (int16_t)x;
  box.width = (int16_t)width;
  // The layout's regions lose their actions first, so only the buttons set below can respond.
  for (int i = 1; i < kVcrdiskRegions; ++i) SetRegionAction(l.get(), i, 0, 0, 0);
  SetRegionButton(l.get(), kDiskFirstButton, first, MediumFontSlot(), 0);
  if (second) SetRegionButton(l.get(), kDiskSecondButton, second, MediumFontSlot(), 0);
  int bx, by, bw, bh;
  regionRect(l.get(), kDiskMessage, &bx, &by, &bw, &bh);
  DrawGlassBox(bx, by, bw, bh, -1);
  {
    DrawingScope s(DrawingScope::kScreen);
    UseFontSlot(MediumFontSlot());
    vm_fgcolor = 1;
    DrawStringCentered(message ? message : "", bx, by + 13, bw);
    vm_fgcolor = kTextColour;
    DrawStringCentered(message ? message : "", bx, by + 12, bw);
  }
  BoxInitRegions(l.get(), KitDrawHandlers());
  const int chosen =
      RunRequesterLoop(l.get(), kDiskFirstButton, n, nullptr, std::clamp(defaultButton - kDiskFirstButton, 0, n - 1), 0);
  std::memcpy(vm_dstptr, saved.data(), saved.size());
  return kDiskFirstButton + chosen;
}

// Opens the dialog, runs it to the end and puts screen, palette and device mode back. Returns 0 if
// no tape was chosen, otherwise the result of the store's load.
int TapeDialog() {
  Dialog d;
  // Whoever watches works the dialog, with any device, also when the
  // computer plays both sides.
  const bool anyDeviceBefore = AnyDeviceMode();
  SetAnyDeviceMode(true);
  // Folder 0 means none has been chosen yet; later openings keep the folder used last.
  if (g_state.folder == 0) g_state.folder = FirstTapeFolder(ScreenGame().mode, g_state.leagueGame);
  std::vector<uint8_t> screen(vm_dstptr, vm_dstptr + (size_t)vm_width * vm_height);
  std::vector<uint8_t> palette(ShownPalette(), ShownPalette() + 768);
  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);
  uint8_t arcade[kPaletteFileBytes];
  if (LoadPalette(arcade, "arcade.pal")) UsePalette(arcade);
  PointerScope pointers;
  pointer().SetArea(0, 0, vm_width, vm_height);
  d.layout.reset(LoadBox("vcrdisk"));
  if (!d.layout || d.layout->count() != kVcrdiskRegions) AssertFailed("Vcrdisk", 49);
  BoxLayout* l = d.layout.get();
  for (int i = 0; i < kVcrdiskRegions; ++i) SetRegionAction(l, i, 0, 0, 0);
  static const char* const kLabels[6] = {"Load", "Save", "Save As...", "Delete", "Folder", "Exit"};
  for (int i = 0; i < 6; ++i)
    SetRegionButton(l, kDiskLoad + i, kLabels[i], MediumFontSlot(), i == 5 ? kScanEscape : 0);
  constexpr int kKindTapeList = 25, kKindTapeArrow = 26, kKindTapeKnob = 27, kKindTapeButton = 28;
  // The kinds link regions to handlers: events and draws are both looked up by kind, so each
  // number here must match an entry set below.
  for (int i = 0; i < 6; ++i) l->regions[(size_t)(kDiskLoad + i)].kind = kKindTapeButton;
  SetRegionAction(l, kDiskList, kKindTapeList, kRegionPressed, 0);
  SetRegionAction(l, kDiskUp, kKindTapeArrow, kListPartMask, 0);
  SetRegionAction(l, kDiskDown, kKindTapeArrow, kListPartMask, 1);
  SetRegionAction(l, kDiskKnob, kKindTapeKnob, kListPartMask, 0);
  RegionHandlers events;
  events.byKind[kKindTapeList] = listHandler;
  events.byKind[kKindTapeArrow] = arrowHandler;
  events.byKind[kKindTapeKnob] = knobHandler;
  events.byKind[kKindTapeButton] = buttonHandler;
  RegionHandlers draws = KitDrawHandlers();
  draws.byKind[kKindTapeButton] = DrawRegionButton;
  {
    // The dialog's backdrop in an interface blue.
    DrawingScope s(DrawingScope::kScreen);
    int x, y, w, h;
    regionRect(l, 0, &x, &y, &w, &h);
    vm_fill = 1;
    vm_setcolor(kBackdrop, kBackdrop);
    vm_rect(x, y, w, h);
  }
  BoxInitRegions(l, draws);
  for (int n : {2, 3}) {
    int x, y, w, h;
    regionRect(l, n, &x, &y, &w, &h);
    DrawGlassBox(x, y, w, h, -1);
  }
  // The glass boxes were painted after the first pass, so the draw handlers run once more to put
  // the regions on top of them.
  BoxInitRegions(l, draws);
  int highlighted = kDiskLoad;
  BoxSelectRegion(l, highlighted);
  DrawRegionButton(kRegionHotKey);
  g_open = &d;
  rebuild(d);
  int scrollSpeed = 0;
  // Starts as held, so the press that opened the dialog does not also press the lit button; fire
  // has to be let go first.
  bool fireWasHeld = true;
  while (!d.done) {
    showScreen();
    if (!PumpScreenMessages()) break;
    ReadSideInputs();
    const uint16_t raw = (uint16_t)(ControlWords[kControllerJoystick1] | ControlWords[kControllerKeyboard1]);
    const uint16_t dirs = SideInput[ActiveSide == 1 ? 1 : 0] & kCtlDirections;
    if (dirs & (kCtlLeft | kCtlRight)) {
      // Left and right walk the buttons; up and down scroll the list.
      const int before = highlighted;
      BoxSelectRegion(l, highlighted);
      const int next = NavigateButtons(highlighted, (dirs & kCtlRight) ? 2 : 8);
      // A neighbour outside the six buttons is ignored, so the highlight stays on the row from
      // Load to Exit.
      if (next >= kDiskLoad && next <= kDiskExit) highlighted = next;
      if (highlighted != before) {
        BoxSelectRegion(l, before);
        DrawRegionButton(0);
        BoxSelectRegion(l, highlighted);
        DrawRegionButton(kRegionHotKey);
      }
    }
    if (raw & (kCtlUp | kCtlDown)) {
      // Scrolling speeds up while the key is held: 1, 2, 3 and so on to 8, then 10 and 12, up to a
      // full page per pass. Letting go starts it over at 1.
      scrollSpeed = std::min(kTapeRowsShown, scrollSpeed + scrollSpeed / 8 + 1);
      const int range = std::max(0, (int)d.list.size() - kTapeRowsShown);
      g_state.first = std::clamp(g_state.first + ((raw & kCtlUp) ? -scrollSpeed : scrollSpeed), 0, range);
      drawList(d);
    } else {
      scrollSpeed = 0;
    }
    int answer = BoxHandleInput(l, events);
    // The keyboard's or a joystick's fire button presses the lit button.
    const bool fire = (raw & kCtlButton1) != 0;
    // An answer from the box itself comes first, and fire counts only in the pass in which it goes
    // down.
    if (!answer && fire && !fireWasHeld) answer = highlighted;
    fireWasHeld = fire;
    if (answer >= kDiskLoad && answer <= kDiskExit) {
      press(d, answer);
      // A button's action may have opened a requester, which selects regions of its own layout.
      // The buttons and list are therefore painted again and the lit button is selected anew.
      BoxInitRegions(l, draws);
      BoxSelectRegion(l, highlighted);
      DrawRegionButton(kRegionHotKey);
      drawList(d);
    }
    if (!d.done) SleepUntil(GetTickCount() + 10);
  }
  // The Dialog is a local of this function, so the pointer to it must not outlive the loop.
  g_open = nullptr;
  SetAnyDeviceMode(anyDeviceBefore);
  // Scrolling may have left the selected tape out of view; as the state is kept, the next opening
  // starts with it in sight.
  clampRows(d);
  d.layout.reset();
  std::memcpy(vm_dstptr, screen.data(), screen.size());
  UsePalette(palette.data());
  // Nothing is chosen after Exit or when the message pump ends the loop. The load itself runs
  // last, with the caller's screen and palette already restored.
  if (d.chosen == 0 || !g_store.load) return 0;
  return g_store.load((int16_t)d.chosen, g_state.folder);
}
