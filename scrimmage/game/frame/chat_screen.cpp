/*
 * Runs a modal chat screen: typed keys edit a line, SEND passes it to the link or to a local log,
 * and a scrolling list shows the newest history. RunChatScreen owns the state and loops over the
 * menu, while the menu calls back into the handlers here through the file-wide screen pointer.
 * That pointer has to be set before any region is set up or drawn, and ChatScope sets and clears
 * it. Every change of the list goes through refreshList or scrollTo, which keep the first line,
 * the knob and the drawn rows in step.
 */
#include "chat_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "menu.h"
#include "scrimmage/base/frame/palettes.h"
#include "peer_exchange.h"
#include "pointer.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/screens.h"
#include "scrimmage/base/frame/sound.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

// ---- the input line and the notepad ------------------------------------------------------

namespace {

// The virtual keys of letters and digits equal their capital ASCII codes, so Key can store the
// code as the character. Text is therefore in capitals whatever the shift state, and the cursor
// character can't be typed. A lower-case 'a' is a different virtual key and is refused.
bool printable(int vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE; }

}  // namespace

bool ChatInput::Takes(int vk) { return printable(vk) || vk == VK_BACK || vk == VK_PRIOR || vk == VK_DELETE; }

bool ChatInput::Key(int vk) {
  // The kept form ends in the cursor from the constructor on, so strlen is at least 1 and the
  // subtraction can't wrap.
  const size_t n = std::strlen(kept_) - 1;  // without the cursor
  char text[kChatInputMax + 1];
  std::memcpy(text, kept_, n);
  size_t length = n;
  if (printable(vk)) {
    // A full line drops the character but still returns true, since the key belongs to the line
    // either way.
    if (length < (size_t)kChatInputMax) text[length++] = (char)vk;
  } else if (vk == VK_BACK || vk == VK_PRIOR) {
    // The length is unsigned: without the test, Backspace on an empty line would wrap it round.
    if (length) --length;
  } else if (vk == VK_DELETE) {
    length = 0;
  } else {
    return false;
  }
  std::memcpy(kept_, text, length);
  // At the full 79 characters the cursor takes index 79 and the zero index 80, the last byte of
  // kept_.
  kept_[length] = kChatCursor;
  kept_[length + 1] = 0;
  return true;
}

void ChatInput::Clear() {
  kept_[0] = kChatCursor;
  kept_[1] = 0;
}

std::string ChatInput::Text() const { return std::string(kept_, std::strlen(kept_) - 1); }

void ChatLog::Add(const ChatInput& input) {
  if (last_ == kChatLogLines - 1)
    std::memmove(lines_[0], lines_[1], sizeof lines_[0] * (kChatLogLines - 1));
  else
    ++last_;
  // The line as it is kept, its cursor taken away first.
  uint8_t* line = lines_[last_];
  // The place may still hold an older, longer line, whose tail would otherwise show behind a
  // shorter text.
  std::memset(line, 0, kChatLogLineBytes);
  const std::string text = input.Text();
  // A text of 79 characters fills the whole line and leaves no zero behind it, so readers must
  // bound their length as Line does.
  std::memcpy(line, text.data(), std::min(text.size(), (size_t)kChatLogLineBytes));
}

// A number outside the stored lines gives an empty string, so the caller needs no check of its
// own.
std::string ChatLog::Line(int n) const {
  if (n < 0 || n > last_) return std::string();
  const char* p = reinterpret_cast<const char*>(lines_[n]);
  return std::string(p, strnlen(p, kChatLogTextBytes));
}

// For example 3 lines give -2, raised to 0; 6 give 1; 25 give 20, cut to 6, because the list holds
// only 11 lines and 6 is the last start that fills five rows.
int ChatListFirst(int lines) { return std::clamp(lines - kChatVisibleLines, 0, kChatListLines - kChatVisibleLines); }

// ---- the screen --------------------------------------------------------------------------

namespace {

// Regions of "chat.box".
constexpr int kChatPanelLines = 1, kChatPanelInput = 2;
// The numbers index the layout's regions and are also the menu's answers, which is how
// RunChatScreen recognises SEND and CANCEL. The five text rows are regions 7 to 11, reached as
// kChatFirstLine + k.
constexpr int kChatSend = 3, kChatCancel = 4, kChatInputLine = 5, kChatFrame = 6, kChatFirstLine = 7;
constexpr int kChatTrack = 13, kChatList = 14, kChatArrowUp = 15, kChatKnob = 16, kChatArrowDown = 17;
// Kinds of the scroll bar's parts.
constexpr int kKindArrow = 3, kKindKnob = 5, kKindTrack = 8;
constexpr int kScanEnter = 28, kScanEsc = 1;
constexpr int kSoundMove = 174;

// The state of one run, living on RunChatScreen's stack. log stays null with a link, as the
// history then comes from GenericMultiPlayer.
struct ChatScreen {
  BoxLayout* layout = nullptr;
  bool linked = false;
  ChatInput input;
  ChatLog* log = nullptr;
  ListState list;
  // Set by the link's alert and taken by chatEnded, so the drawing happens in the menu's pass and
  // not inside the alert.
  bool refresh = false;
  // The pointer's distance in pixels below the knob's top while it is dragged, or -1 when there is
  // no drag.
  int knobGrab = -1;
};

// Null whenever no chat screen runs; RunChatScreen also uses it to refuse a second one inside the
// first.
ChatScreen* screen = nullptr;
ChatLog notepad;

// Gives the region as stored in the layout, relative to the box; after BoxSelectRegion,
// CurrentRegion holds its place on the screen. The number is not checked.
BoxRegion& region(int n) { return screen->layout->regions[(size_t)n]; }

// The history's lines the list holds: the last 11.
std::vector<std::string> listLines() {
  std::vector<std::string> all;
  if (screen->linked) {
    const int n = GenericMultiPlayer::GetChatNumLines();
    for (int i = 0; i < n; ++i)
      if (const char* t = GenericMultiPlayer::GetChatText(i)) all.emplace_back(t);
  } else {
    for (int i = 0; i < screen->log->Count(); ++i) all.push_back(screen->log->Line(i));
  }
  if (all.size() > (size_t)kChatListLines) all.erase(all.begin(), all.end() - kChatListLines);
  return all;
}

int regionTop(int n) {
  BoxSelectRegion(screen->layout, n);
  return CurrentRegion.y;
}

// The knob's place and length down its track for the list's first line.
void placeKnob() {
  const BoxRegion& track = region(kChatTrack);
  BoxRegion& knob = region(kChatKnob);
  // Counting at least five lines keeps the knob no longer than the track when the list isn't full,
  // and keeps the divisor above zero.
  const int count = std::max<int>(screen->list.count, kChatVisibleLines);
  knob.height = (int16_t)std::max(4, kChatVisibleLines * track.height / count);
  const int room = std::max(0, track.height - knob.height);
  const int lines = screen->list.count - kChatVisibleLines;
  knob.x = track.x;
  knob.width = track.width;
  knob.y = (int16_t)(track.y + (lines > 0 ? room * screen->list.first / lines : 0));
}

// An arrow's box with a small triangle, pointing up for the upper one.
void drawArrow(int n) {
  BoxSelectRegion(screen->layout, n);
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  KitFillRect(x, y, w, h, UIColour(5));
  KitFrameRect(x, y, w, h, UIColour(2));
  const int cx = x + w / 2, rows = std::min(4, h / 2 - 1);
  for (int k = 0; k < rows; ++k) {
    // Row k is 2k + 1 pixels wide. The upper arrow counts rows downwards from its tip, the lower
    // one upwards. For h = 16 the tips lie at y + 6 and y + 10.
    const int row = n == kChatArrowUp ? y + h / 2 - rows / 2 + k : y + h / 2 + rows / 2 - k;
    KitHLine(cx - k, cx + k, row, UIColour(15));
  }
}

void drawScrollBar() {
  {
    DrawingScope d(DrawingScope::kScreen);
    drawArrow(kChatArrowUp);
    drawArrow(kChatArrowDown);
    BoxSelectRegion(screen->layout, kChatTrack);
    KitFillRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(8));
    KitFrameRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(2));
    BoxSelectRegion(screen->layout, kChatKnob);
    KitFillRect(CurrentRegion.x + 1, CurrentRegion.y, CurrentRegion.width - 2, CurrentRegion.height, UIColour(11));
    KitHLine(CurrentRegion.x + 1, CurrentRegion.x + CurrentRegion.width - 2, CurrentRegion.y, UIColour(15));
  }
  // The knob lies within the track, so showing the track shows it too.
  for (int n : {kChatArrowUp, kChatTrack, kChatArrowDown}) {
    BoxSelectRegion(screen->layout, n);
    ShowRegion();
  }
}

void drawLines() {
  const std::vector<std::string> lines = listLines();
  {
    DrawingScope d(DrawingScope::kScreen);
    BoxSelectRegion(screen->layout, kChatFrame);
    KitFillRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(8));
    KitFrameRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(2));
    if (!UseFontSlot(MediumFontSlot())) UseFontSlot(SmallFontSlot());
    for (int k = 0; k < kChatVisibleLines; ++k) {
      const int n = screen->list.first + k;
      if (n >= (int)lines.size()) break;
      BoxSelectRegion(screen->layout, kChatFirstLine + k);
      // Keeps a line wider than its row from running over the frame and the scroll bar.
      ClipToRegion();
      vm_fgcolor = (uint8_t)UIColour(3);
      DrawString(lines[(size_t)n].c_str(), CurrentRegion.x + 4, CurrentRegion.y + (CurrentRegion.height - FontHeight()) / 2);
    }
  }
  BoxSelectRegion(screen->layout, kChatFrame);
  ShowRegion();
  drawScrollBar();
}

void drawInput() {
  {
    BoxSelectRegion(screen->layout, kChatInputLine);
    DrawingScope d;
    KitFillRect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, UIColour(0));
    if (!UseFontSlot(MediumFontSlot())) UseFontSlot(SmallFontSlot());
    vm_fgcolor = (uint8_t)UIColour(15);
    // A long line shows its end, where the cursor is.
    const char* text = screen->input.Shown();
    while (*text && StringWidth(text) > CurrentRegion.width - 8) ++text;
    DrawString(text, CurrentRegion.x + 4, CurrentRegion.y + (CurrentRegion.height - FontHeight()) / 2);
  }
  ShowRegion();
}

// After each change the newest line shows.
void refreshList() {
  // The order matters: the first line follows from the count, the knob from both, and drawLines
  // paints the knob where placeKnob left it.
  screen->list.count = (int16_t)listLines().size();
  screen->list.first = (int16_t)ChatListFirst(screen->list.count);
  placeKnob();
  drawLines();
}

void scrollTo(int first) {
  const int top = std::max(0, screen->list.count - kChatVisibleLines);
  first = std::clamp(first, 0, top);
  // Nothing is redrawn at either end of the list, and inputPass sees from the unchanged first line
  // that no sound is due.
  if (first == screen->list.first) return;
  screen->list.first = (int16_t)first;
  placeKnob();
  drawLines();
}

int pointerY() {
  int x = 0, y = 0;
  Pointers[ActiveSide & 1].Track(&x, &y);
  return y;
}

int pressArrow(int flags) {
  // The pressed region's index is read before scrollTo runs, because its drawing selects other
  // regions.
  if (flags & kRegionPressed) scrollTo(screen->list.first + (CurrentRegion.index == kChatArrowUp ? -1 : 1));
  return 0;
}

// A press records where the knob was gripped, later calls move the list by the pointer, and
// release or leaving ends the drag. Calls without a grip do nothing.
int pressKnob(int flags) {
  const int y = pointerY();
  const BoxRegion& track = region(kChatTrack);
  const BoxRegion& knob = region(kChatKnob);
  const int origin = regionTop(0);
  if (flags & kRegionPressed) {
    screen->knobGrab = y - (origin + knob.y);
    return 0;
  }
  if (screen->knobGrab < 0) return 0;
  if (flags & (kRegionReleased | kRegionLeft)) {
    screen->knobGrab = -1;
    return 0;
  }
  const int room = std::max(0, track.height - knob.height);
  // Pointer, grip and origin give the knob's wanted top relative to the box, held within the
  // track.
  const int top = std::clamp(y - screen->knobGrab - origin, (int)track.y, track.y + room);
  const int lines = screen->list.count - kChatVisibleLines;
  // Adding half the room rounds to the nearest line: with room 60 and 6 lines to scroll, 34 pixels
  // give 234 / 60 = 3 and 35 give 240 / 60 = 4. scrollTo then snaps the knob to that line's place.
  scrollTo(room > 0 && lines > 0 ? ((top - track.y) * lines + room / 2) / room : 0);
  return 0;
}

// Above or below the knob: a page of the visible lines.
int pressTrack(int flags) {
  if (!(flags & kRegionPressed)) return 0;
  const int y = pointerY(), top = regionTop(0) + region(kChatKnob).y;
  if (y >= top && y < top + region(kChatKnob).height) return 0;
  scrollTo(screen->list.first + (y < top ? -kChatVisibleLines : kChatVisibleLines));
  return 0;
}

int pressList(int flags) {
  if (!(flags & kRegionPressed)) return 0;
  const int y = pointerY();
  for (int k = 0; k < kChatVisibleLines; ++k) {
    BoxSelectRegion(screen->layout, kChatFirstLine + k);
    if (y >= CurrentRegion.y && y < CurrentRegion.y + CurrentRegion.height) {
      const int line = screen->list.first + k;
      // A click on an empty row below the last line leaves the value as it was.
      if (line < screen->list.count) region(kChatList).value = (int16_t)line;
      break;
    }
  }
  return 0;
}

// The virtual key of a scan code: the keys that share their codes with the
// keypad count as the keys themselves here.
int virtualKeyOf(int scan) {
  if (scan == 0x49) return VK_PRIOR;
  if (scan == 0x53) return VK_DELETE;
  return (int)MapVirtualKeyA((UINT)scan, 1);
}

// The input line, on every pass: the key just pressed goes to the line
// (here, not by leaving the menu: the menu's start takes the next key);
// the pad's up and down scroll the list.
int inputPass(int) {
  const uint16_t directions = SideInput[ActiveSide] & (kCtlUp | kCtlDown);
  // Up and down held together match neither value, so the list stays still.
  if (directions == kCtlUp || directions == kCtlDown) {
    const int before = screen->list.first;
    scrollTo(before + (directions == kCtlUp ? -1 : 1));
    if (screen->list.first != before) GameSound.Play(kSoundMove, 1, 5);
  }
  // Zero means no key. The line is redrawn for any key it takes, even one that left the text
  // alike.
  if (ControlKey && screen->input.Key(virtualKeyOf(ControlKey))) drawInput();
  return 0;
}

// The keys the screen reads from their messages: the line's and SEND's
// Enter. The keyboard's poll leaves them, so that the space bar or Enter
// is not also a press of the button under the pointer.
bool typedKey(int scan) { return scan == kScanEnter || ChatInput::Takes(virtualKeyOf(scan)); }

const RegionHandlers& eventHandlers() {
  // Built once from a copy of the kit's table, so kinds not replaced here keep the kit's handlers.
  static const RegionHandlers table = [] {
    RegionHandlers t = KitEventHandlers();
    t.byKind[kKindArrow] = pressArrow;
    t.byKind[kKindKnob] = pressKnob;
    t.byKind[kKindTrack] = pressTrack;
    t.byKind[kKindList] = pressList;
    t.general = inputPass;
    return t;
  }();
  return table;
}

const RegionHandlers& drawHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t = KitDrawHandlers();
    t.byKind[kKindList] = nullptr;  // the screen draws its own lines
    return t;
  }();
  return table;
}

void onChatLine() {
  if (screen) screen->refresh = true;
}

// Asked on every pass of the menu: the link polled, the lines that came
// shown; true once the link's chat has closed or the other side is gone.
bool chatEnded() {
  if (!screen || !screen->linked) return false;
  // The poll comes first and new lines are drawn before the end is tested, so a line that arrives
  // together with the closing still gets onto the screen.
  AMultiPlayer.LookForMessages();
  if (screen->refresh) {
    screen->refresh = false;
    refreshList();
    FlushDirtyRects(0);
  }
  return AMultiPlayer.GetChatStatus() == 0 || PeerGone();
}

// Needs screen to be set already, as the list region is tied to its list state.
void setUpRegions(BoxLayout* l) {
  // The region numbers are used as indices unchecked, so a box with another count must stop here.
  SIM_ASSERT(l->count() == kChatRegions);
  for (int n : {kChatPanelLines, kChatPanelInput}) SetRegionAction(l, n, kKindPanel, 0, 0);
  SetRegionButton(l, kChatSend, "SEND", MediumFontSlot(), kScanEnter);
  SetRegionButton(l, kChatCancel, "CANCEL", MediumFontSlot(), kScanEsc);
  SetRegionAction(l, kChatInputLine, kKindGeneral, 0, MediumFontSlot());
  SetRegionActionData(l, kChatList, kKindList, kRegionPressed, &screen->list, 0);
  SetRegionAction(l, kChatTrack, kKindTrack, kRegionPressed, 0);
  SetRegionAction(l, kChatArrowUp, kKindArrow, kRegionPressed | kRegionHeld, 0);
  SetRegionAction(l, kChatArrowDown, kKindArrow, kRegionPressed | kRegionHeld, 0);
  SetRegionAction(l, kChatKnob, kKindKnob, kRegionPressed | kRegionHeld | kRegionReleased | kRegionLeft, 0);
  screen->list.visible = kChatVisibleLines;
  l->current = kChatSend;
}

void drawScreen() {
  // The background is drawn into vm_buffptr; the caller's destination is put back before the
  // regions are drawn.
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  vm_cls(0);
  LoadScx("chat.scx", 0, 0);
  vm_dstptr = dst;
  // The regions come first, as the list and the input line are painted over them.
  BoxInitRegions(screen->layout, drawHandlers());
  refreshList();
  drawInput();
  FlushDirtyRects(0);
  vm_flip(0);
}

}  // namespace

namespace {

// While the screen runs: its state current, the link's alert its own, and
// the keys the line's (the game's key commands would take S and J, the
// controls Enter and the space bar); all as before when it ends, also by
// leaving the module.
class ChatScope {
 public:
  // The initialisers save the alert, hook and typed keys before the body replaces them. Without a
  // link the alert is left alone, and restoring it changes nothing.
  explicit ChatScope(ChatScreen* s)
      : alert_(AMultiPlayer.GetChatAlertProc()), hook_(GetKeyHook()), typed_(GetTypedKeys()) {
    screen = s;
    if (s->linked) AMultiPlayer.SetChatAlertProc(onChatLine);
    SetKeyHook(nullptr);
    SetTypedKeys(typedKey);
  }
  ~ChatScope() {
    // The interrupt is installed by RunChatScreen after this object is made, but removed here so
    // that every way out removes it. The callbacks are taken off before screen becomes null.
    SetChatInterrupt(nullptr);
    SetTypedKeys(typed_);
    SetKeyHook(hook_);
    AMultiPlayer.SetChatAlertProc(alert_);
    screen = nullptr;
  }
  ChatScope(const ChatScope&) = delete;
  ChatScope& operator=(const ChatScope&) = delete;

 private:
  void (*alert_)();
  KeyHookRoutine hook_;
  TypedKeys typed_;
};

}  // namespace

void RunChatScreen(bool pauseOther) {
  if (screen) return;
  ChatScreen s;
  s.linked = AMultiPlayer.IsActive() != 0;
  // A refused pause returns before anything has been changed, so there is nothing to undo.
  if (s.linked && pauseOther && !SendPauseToPeer(1)) return;
  if (!s.linked) {
    ScreenGame().pausedByPeer = true;
    notepad.Clear();
    s.log = &notepad;
  }
  // Declared after s and so destroyed before it: screen can't outlive the state it points to.
  ChatScope scope(&s);
  uint8_t gamePalette[768];
  // A copy is needed because the chat's palette replaces the game's while the screen is up.
  std::memcpy(gamePalette, WorkingPalette(), sizeof gamePalette);

  uint8_t pal[kPaletteFileBytes];
  // If the palette can't be loaded the screen goes on with the colours already shown; MapUIColors
  // comes afterwards to work from whichever palette that is.
  if (LoadPalette(pal, "chat.pal")) UsePalette(pal);
  MapUIColors(ShownPalette(), kGameScreenColours);
  OpenMenuScreen(kGadgetSetGame);
  BoxLayout* l = LoadBox("chat");
  if (!l) AssertFailed(__FILE__, __LINE__, "chat.box");
  // Must be stored before setUpRegions and drawScreen, whose helpers reach the regions through
  // screen->layout.
  s.layout = l;
  UseMenuLayout(l);
  setUpRegions(l);
  drawScreen();
  // Installed only now because chatEnded may redraw the list, which needs the layout and its
  // regions ready.
  SetChatInterrupt(chatEnded);
  for (;;) {
    const int answer = RunMenuWith(s.linked, eventHandlers());
    if (answer == 0 || answer == kChatCancel) break;
    // Asked again after the menu returns, so a line isn't sent when the chat closed at the moment
    // SEND was pressed.
    if (s.linked && chatEnded()) break;
    if (answer == kChatSend) {
      // The text isn't tested for being empty: Enter on an empty line sends or logs an empty one.
      std::string line = s.input.Text();
      if (s.linked)
        AMultiPlayer.Chat(line.data());
      else
        s.log->Add(s.input);
      s.input.Clear();
      refreshList();
      drawInput();
    }
    FlushDirtyRects(0);
    vm_flip(0);
  }
  CloseMenuScreen();
  UsePalette(gamePalette);
  if (s.linked) {
    // Only a pause sent from here is lifted; a screen opened with pauseOther false sends neither.
    if (pauseOther) SendResumeToPeer();
  } else {
    // Undoes what the start did without a link: the log is emptied and the game's hold released.
    notepad.Clear();
    ScreenGame().pausedByPeer = false;
  }
}
