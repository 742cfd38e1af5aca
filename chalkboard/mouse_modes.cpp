// The logic edit modes: paths, players, spots, receivers, motion and zones
// clicked on the field.
#include "mouse_modes.h"

#include <algorithm>
#include <cctype>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "vosk/host/host.h"
#include "logic_menus.h"
#include "logic_panel.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "software_cursor.h"
#include "ui/requester.h"
#include "ui/uihost.h"
#include "wait_dialog.h"

// Turns clicks on the field into commands of the current box. Each Start function stores its
// pending state in LogicEdit, shows a prompt and installs an edit mode; the mode's handler then
// receives the mouse events, returning 0 while it wants more and 1 once it is done. Handlers
// append through add, which also marks the change and refreshes the panel, and paths and motion
// finish by linking a new box where they end. The last part draws the rubber band over the field
// and takes it away again, using the anchors the handlers set.
LogicEditState LogicEdit;
std::string LastLogicPrompt;

namespace {

const char* const kCancelTail = "  Right click or press ESC to cancel.";

// The modes are told apart by address: InstallClickHandler looks for kTimedPassMode and putBand
// for kMotionMode, so a copy of a record would not be recognised.
const EditMode kPathMode{PathHandler, kModePointList};
const EditMode kPickMode{PickPlayerHandler, 0};
const EditMode kFakePassMode{FakePassHandler, kModePlacesPoint};
const EditMode kTimedPassMode{TimedPassHandler, kModePlacesPoint};
const EditMode kReceiversMode{CheckReceiversHandler, kModePointList};
const EditMode kMotionMode{MotionSpotHandler, kModePlacesPoint};
const EditMode kZoneMode{ZoneHandler, kModeDragsPoint};

LogicBox* box() { return currentBox; }
bool full(const LogicBox& b) { return b.commands.Used() >= PointList::kCapacity; }

void add(uint16_t c, uint16_t v1, uint16_t v2) {
  if (!box()) return;
  box()->commands.Add(c, v1, v2);
  MarkLogicChanged();
  RefreshLogicPanel(box());
}

// The next box of the chain at the point where this one's path ends.
void linkNextBox(int x, int y) {
  // The new box takes the next index and the same player, with the end point as its position. The
  // current box stays current. If no box can be had, the chain is left as it was.
  LogicBox* b = box();
  if (!b) return;
  LogicBox* next = LogicBox::New();
  if (!next) return;
  next->Init((uint16_t)(b->index + 1), b->player, (uint16_t)x, (uint16_t)y);
  // Has to come before the assignment: once b->next is overwritten, the boxes that followed can no
  // longer be reached through it.
  b->FreeChain();
  b->next = next;
  MarkLogicChanged();
}

// A player assigned to the slot decides the code; the slot's own code counts only while none is
// assigned. An index out of range gives 0, which lineman reads as false.
int32_t codeOf(const Play& p, int player) {
  if (player < 0 || player >= kPlayers) return 0;
  return p.slotPlayer[player] ? p.slotPlayer[player]->positionCode : p.slot[player].positionCode;
}

bool lineman(const Play& p, int player) { return (codeOf(p, player) & 16) != 0; }

// The player of the offensive play whose box is under the point; -1 none.
int offencePlayerAt(int x, int y) {
  // Targets are looked up in the offensive play, whichever play is being edited. A result of 0 or
  // more therefore also tells the caller that OffensePlay is set.
  if (!OffensePlay || OffensePlay->playerCount <= 0) return -1;
  LogicBox* hit = OffensePlay->FindBoxNear(x, y);
  return hit ? hit->player : -1;
}

// The corners placed so far are drawn and shown at once, so the user sees
// the path grow corner by corner.
void showPathSoFar() {
  if (FieldRequester) FieldRequester->setFlags(kReqFullRedraw, 1);
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
  RECT field{FieldView.x, FieldView.y, FieldView.x + FieldView.width, FieldView.y + FieldView.height};
  uiPresent(&field);
  if (hwndApp) InvalidateRect(hwndApp, &field, FALSE);
}

void startBand(int x, int y) {
  MouseEdit.lineBand = true;
  // Keeps putBand from drawing the line until the flag is set again, so no band is drawn to an
  // outdated pointer position. The anchor's y is a field row; putBand takes the scroll off.
  MouseEdit.bandShown = false;
  MouseEdit.anchorX = (int16_t)x;
  MouseEdit.anchorFieldY = (int16_t)y;
}

std::string receiverPrompt(int r) {
  std::string text = "Left click on receiver #" + std::to_string(r);
  // With no receiver chosen yet a right click cancels, so the first prompt differs. For receiver 3
  // the text offers "or right click to use 2 receivers."
  if (r == 1) return text + "." + kCancelTail;
  text += ", or right click to use " + std::to_string(r - 1) + (r == 2 ? " receiver." : " receivers.");
  return text + "  Press ESC to cancel.";
}

void redrawField() {
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
}

}  // namespace

void MarkLogicChanged() {
  LogicEdit.logicChanged = true;
  redrawField();
}

void LogicPrompt(const std::string& text) {
  LastLogicPrompt = text;
  ShowPrompt(text.c_str());
}

void SetClickLimits(int x, int y, int width, int height) {
  MouseEdit.limit = LimitRect{(uint16_t)x, (uint16_t)y, (uint16_t)width, (uint16_t)height};
}

// Moves the point into the view less a small margin and returns 1 if it was inside already. For a
// view at x 0 that is 500 wide, x is held between 7 and 492.
int ClampToFieldView(int* x, int* y) {
  const int l = FieldView.x + 7, r = FieldView.x + FieldView.width - 8;
  const int t = FieldView.y + 8, b = FieldView.y + FieldView.height - 8;
  // std::clamp is undefined when its low bound exceeds the high one; the max keeps the call valid
  // for a view narrower than its margins.
  const int nx = std::clamp(*x, l, std::max(l, r)), ny = std::clamp(*y, t, std::max(t, b));
  const int same = nx == *x && ny == *y;
  *x = nx;
  *y = ny;
  return same;
}

void InstallClickHandler(const EditMode* mode, bool keepMouse) {
  const int scroll = FieldView.FieldScroll;
  if (!keepMouse) {
    const int sx = CurrentSpot.x, sy = CurrentSpot.y - scroll;
    // From field row to window row by the scroll, then scaled to client pixels, and last to the
    // screen coordinates SetCursorPos needs.
    POINT p{(LONG)(sx * MouseEdit.scaleX), (LONG)(sy * MouseEdit.scaleY)};
    if (hwndApp) ClientToScreen(hwndApp, &p);
    SetCursorPos(p.x, p.y);
  }
  // The cursor stays in the limits, and in the field view.
  int left = FieldView.x, top = FieldView.y;
  int right = FieldView.x + FieldView.width - 1, bottom = FieldView.y + FieldView.height - 1;
  const LimitRect& l = MouseEdit.limit;
  // The two directions are limited separately; kNoLimit in either the position or the size leaves
  // that direction to the field view.
  if (l.x != kNoLimit && l.width != kNoLimit) {
    left = std::max(left, (int)l.x);
    right = std::min(right, (int)l.x + (int)l.width);
  }
  if (l.y != kNoLimit && l.height != kNoLimit && l.height >= 2) {
    // Limits are given in field rows and so lose the scroll here, while the field view is already
    // in window rows.
    top = std::max(top, (int)l.y - scroll);
    bottom = std::min(bottom, (int)l.y + (int)l.height - scroll);
  }
  // Where limits and view don't overlap, the bounds are left alone rather than set to an empty
  // area. The + 1 turns inclusive edges into a size.
  if (right >= left && bottom >= top) Mouse.SetBounds(left, top, right - left + 1, bottom - top + 1);
  StartEditMode(mode);
  SetCursor(LoadCursorA(nullptr, IDC_CROSS));
  if (mode == &kTimedPassMode) startBand(CurrentSpot.x, CurrentSpot.y);
}

// The edge farther from the player: a spot at x 100 gets the right edge of the view, one at 240 or
// beyond the left.
int MotionEdge(int spotX) { return spotX < 240 ? FieldView.x + FieldView.width - 1 : FieldView.x; }

// ---- paths ----

void StartPathMode(uint16_t command) {
  LogicBox* b = box();
  if (!b || full(*b)) return;
  LogicEdit.pendingCommand = command;
  LogicEdit.blockCommand = command;
  LogicEdit.pathCornersLeft = 8;
  LogicEdit.cornersAdded = 0;
  // The path starts at the current spot, which counts as its last corner until one is placed; a
  // click on that very point is therefore ignored.
  LogicEdit.startX = LogicEdit.lastX = (int16_t)CurrentSpot.x;
  LogicEdit.startY = LogicEdit.lastY = (int16_t)CurrentSpot.y;
  LogicPrompt(
      "Draw path for player to follow.  Press ESC to cancel.  Left click to set corner.  Right click to end path.");
  InstallClickHandler(&kPathMode, false);
  startBand(LogicEdit.lastX, LogicEdit.lastY);
}

// A left release sets a corner, a right press sets the end and links the next box there, and
// cancel takes back the whole path. A point equal to the last corner is ignored for both buttons,
// so a path has no piece of zero length from a repeated click.
int PathHandler(int event, int x, int y) {
  LogicBox* b = box();
  if (!b) return 1;
  const uint16_t c = LogicEdit.pendingCommand;
  const bool atLast = x == LogicEdit.lastX && y == LogicEdit.lastY;
  if (event == kModeCancel) {
    // Only the corners of this path are taken off the end of the list; commands the box held
    // before remain.
    for (; LogicEdit.cornersAdded > 0; --LogicEdit.cornersAdded) b->commands.RemoveLast();
    MarkLogicChanged();
    RefreshLogicPanel(b);
    return 1;
  }
  if (event == kModeLeftRelease) {
    if (atLast) return 0;
    add(c, (uint16_t)x, (uint16_t)y);
    ++LogicEdit.cornersAdded;
    --LogicEdit.pathCornersLeft;
    LogicEdit.lastX = (int16_t)x;
    LogicEdit.lastY = (int16_t)y;
    // The band now hangs from the corner just placed.
    startBand(x, y);
    showPathSoFar();
    // Only kCmdMove is held to eight corners. The eighth also serves as the end: its point is
    // added a second time and the next box linked there, without waiting for a right press. Other
    // commands go on until a right press or a full box.
    if (c == kCmdMove && LogicEdit.pathCornersLeft <= 0) {
      add(c, (uint16_t)x, (uint16_t)y);
      linkNextBox(x, y);
      return 1;
    }
    // A full box ends its path where it is.
    if (full(*b)) {
      linkNextBox(x, y);
      return 1;
    }
    return 0;
  }
  if (event == kModeRightPress) {
    if (atLast) return 0;
    if (!full(*b)) {
      add(c, (uint16_t)x, (uint16_t)y);
      linkNextBox(x, y);
    } else {
      linkNextBox(LogicEdit.lastX, LogicEdit.lastY);
    }
    return 1;
  }
  return 0;
}

// ---- players ----

void StartPickPlayerMode(uint16_t command) {
  if (!box()) return;
  LogicEdit.pendingCommand = command;
  const char* text = command == kCmdSnapTo ? "Snap to..." : command == kCmdHandoff ? "Handoff/Pitch to"
                                                                                    : "Fake handoff/pitch to...";
  std::string what(text);
  what = what.substr(0, what.size() - 3);
  // The cast is needed because tolower is undefined for negative values, which a plain char may
  // hold.
  for (char& ch : what) ch = (char)std::tolower((unsigned char)ch);
  LogicPrompt("Left click on player to " + what + "." + kCancelTail);
  const int x0 = CurrentSpot.x, y0 = CurrentSpot.y;
  // A snap reaches a narrow, deep area, a handoff a wider, shallower one. From x 250 the pointer
  // may move between 230 and 270 for a snap, and between 210 and 290 for the others.
  if (command == kCmdSnapTo)
    SetClickLimits(x0 - 20, y0, 40, 180);
  else
    SetClickLimits(x0 - 40, y0, 80, 63);
  InstallClickHandler(&kPickMode, false);
}

int PickPlayerHandler(int event, int x, int y) {
  LogicBox* b = box();
  // Mere movement keeps the mode; any event other than a left release ends it with nothing added.
  if (!b || event != kModeLeftRelease) return event == kModeDragMove ? 0 : 1;
  const int target = offencePlayerAt(x, y);
  // A click on empty field or on the box's own player is ignored and the mode waits on.
  if (target < 0 || target == b->player) return 0;
  const uint16_t c = LogicEdit.pendingCommand;
  if (c == kCmdSnapTo) {
    if (lineman(*OffensePlay, target)) return 0;
    add(kCmdSnapTo, (uint16_t)target, 0);
    return 1;
  }
  // A handoff takes two entries, the spot clicked and then the player. A snap above needs only the
  // player, and refuses a lineman.
  add(c, (uint16_t)x, (uint16_t)y);
  add(kCmdPlayer, (uint16_t)target, 0);
  return 1;
}

// ---- passes ----

void StartFakePassMode() {
  if (!box()) return;
  LogicEdit.pendingCommand = kCmdFakePass;
  LogicPrompt(std::string("Left click on spot on field to fake pass to.") + kCancelTail);
  InstallClickHandler(&kFakePassMode, false);
}

int FakePassHandler(int event, int x, int y) {
  if (event == kModeDragMove) return 0;
  if (event == kModeLeftRelease) add(kCmdFakePass, (uint16_t)x, (uint16_t)y);
  return 1;
}

void StartTimedPassMode(uint16_t kind) {
  if (!box()) return;
  LogicEdit.pendingCommand = kCmdTimedPass;
  LogicEdit.throwKind = kind;
  // Copied now, so the throw keeps this time even if WaitTenths is changed before the click.
  LogicEdit.waitTenths = WaitTenths;
  LogicPrompt(std::string("Left click on spot on field to throw to.") + kCancelTail);
  InstallClickHandler(&kTimedPassMode, false);
}

int TimedPassHandler(int event, int x, int y) {
  if (event == kModeDragMove) return 0;
  if (event == kModeLeftRelease) {
    // The order matters: the time leads, followed by the spot and the kind of throw. The leading
    // entry holds the time in value1, where a click on the panel line reads and changes it.
    add(kCmdTimedPass, LogicEdit.waitTenths, 0);
    add(kCmdPassSpot, (uint16_t)x, (uint16_t)y);
    add(kCmdPassKind, LogicEdit.throwKind, 0);
  }
  return 1;
}

void StartCheckReceiversMode() {
  LogicBox* b = box();
  if (!b || full(*b)) return;
  LogicEdit.pendingCommand = kCmdCheckReceivers;
  // Taken before add, so it is the index of the entry about to be added, whose count is filled in
  // as receivers are chosen.
  LogicEdit.checkEntry = b->commands.Used();
  LogicEdit.receiverCount = 0;
  add(kCmdCheckReceivers, 0, 0);
  LogicPrompt(receiverPrompt(1));
  InstallClickHandler(&kReceiversMode, false);
}

// Builds one head entry followed by a player entry for each receiver. A right press keeps those
// chosen so far, cancel removes them all, and the mode ends by itself after five receivers or with
// a full box.
int CheckReceiversHandler(int event, int x, int y) {
  LogicBox* b = box();
  if (!b) return 1;
  const int at = LogicEdit.checkEntry;
  if (event == kModeCancel) {
    // The <= takes the head entry off as well: with two receivers chosen, three entries go.
    for (int i = 0; i <= LogicEdit.receiverCount; ++i) b->commands.RemoveLast();
    LogicEdit.receiverCount = 0;
    MarkLogicChanged();
    RefreshLogicPanel(b);
    return 1;
  }
  if (event == kModeRightPress) {
    // A check of no receivers is not kept, so its head entry is removed.
    if (LogicEdit.receiverCount == 0) {
      b->commands.RemoveLast();
      MarkLogicChanged();
      RefreshLogicPanel(b);
    }
    return 1;
  }
  if (event != kModeLeftRelease) return 0;
  const int target = offencePlayerAt(x, y);
  const int passer = b->player;
  if (target < 0 || target == passer) return 0;
  Play* p = TargetPlay ? TargetPlay : ActivePlay;
  if (p && lineman(*p, passer)) {
    MessageOkDialog("Ineligible receiver!  Choose another.");
    LastLogicMessage = "Ineligible receiver!  Choose another.";
    return 0;
  }
  if (lineman(*OffensePlay, target)) return 0;
  for (int i = 0; i < LogicEdit.receiverCount; ++i)
    if (LogicEdit.receivers[i] == target) return 0;
  if (full(*b)) return 1;
  LogicEdit.receivers[LogicEdit.receiverCount++] = target;
  add(kCmdPlayer, (uint16_t)target, 0);
  // Written after each choice, so the count is right whenever the user stops; two receivers leave
  // 2 here. As add refreshed the panel with the old count, it is refreshed once more below.
  if (at >= 0 && at < b->commands.Used()) b->commands.entries[at].value1 = (uint16_t)LogicEdit.receiverCount;
  RefreshLogicPanel(b);
  if (LogicEdit.receiverCount >= 5 || full(*b)) return 1;
  LogicPrompt(receiverPrompt(LogicEdit.receiverCount + 1));
  return 0;
}

// ---- motion ----

void StartMotionSpotMode(uint16_t command) {
  if (!box()) return;
  LogicEdit.pendingCommand = command;
  const int spot = CurrentSpot.x, e = MotionEdge(spot);
  LogicEdit.motionEdge = (int16_t)e;
  LogicPrompt(std::string(command == kCmdMotionStop ? "Left click on spot to stop motion at."
                                                    : "Left click on spot to reverse motion at.") +
              kCancelTail);
  const int lo = std::min(spot, e), hi = std::max(spot, e);
  // Only the x is limited, to the stretch between the player and the edge he moves toward.
  SetClickLimits(lo, kNoLimit, hi - lo, kNoLimit);
  InstallClickHandler(&kMotionMode, false);
}

int MotionSpotHandler(int event, int x, int) {
  if (event == kModeDragMove) return 0;
  if (event == kModeLeftRelease) {
    // The clicked row is ignored: the motion runs level, at the row where the player stands.
    const int y = CurrentSpot.y;
    add(LogicEdit.pendingCommand, (uint16_t)x, (uint16_t)y);
    linkNextBox(x, y);
  }
  return 1;
}

// ---- zones ----

void StartZoneMode() {
  if (!box()) return;
  LogicEdit.pendingCommand = kCmdPassDefense;
  LogicEdit.zoneStarted = false;
  LogicPrompt(
      "Press and hold left button to start zone.  Move cursor to draw zone.  Release left button to set zone.  ESC "
      "cancels.");
  InstallClickHandler(&kZoneMode, false);
}

// A drag in three steps: the press fixes one corner and starts the rectangle, the movement is left
// to the band, and the release stores the zone. A release without a press seen by this mode does
// nothing.
int ZoneHandler(int event, int x, int y) {
  if (event == kModeDragMove) return 0;
  if (event == kModeCancel) {
    // The press of the left button also arrives as kModeCancel here; MouseEdit.leftPress tells the
    // two apart.
    if (!MouseEdit.leftPress) return 1;  // Escape
    LogicEdit.zoneStarted = true;
    LogicEdit.zoneX = (int16_t)x;
    LogicEdit.zoneY = (int16_t)y;
    MouseEdit.rectBand = true;
    MouseEdit.bandShown = false;
    MouseEdit.anchorX = (int16_t)x;
    MouseEdit.anchorFieldY = (int16_t)y;
    return 0;
  }
  if (event == kModeRightPress) return 1;
  if (event != kModeLeftRelease || !LogicEdit.zoneStarted) return 0;
  // Sorted so that a drag in any direction stores the top left corner first: from (300, 500) to
  // (250, 560) gives (250, 500) and (300, 560).
  const int l = std::min<int>(LogicEdit.zoneX, x), r = std::max<int>(LogicEdit.zoneX, x);
  const int t = std::min<int>(LogicEdit.zoneY, y), b = std::max<int>(LogicEdit.zoneY, y);
  add(kCmdPassDefense, 1, 0);
  add(kCmdZoneCorner, (uint16_t)l, (uint16_t)t);
  add(kCmdZoneCorner, (uint16_t)r, (uint16_t)b);
  LogicEdit.zoneStarted = false;
  return 1;
}

// ---- the band ----

namespace {

// The band as it stands in the off-screen buffer: its lines, slot k of the
// saved lines holding the pixels under line k.
struct HeldLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct HeldBand {
  int count = 0;
  HeldLine lines[kSaveSlots];
};
HeldBand Held;

void holdLine(int x1, int y1, int x2, int y2, int colour) {
  // A line without a slot could not be taken away again, so it isn't drawn.
  if (Held.count >= kSaveSlots) return;
  Held.lines[Held.count] = HeldLine{x1, y1, x2, y2};
  DrawSavedLine(x1, y1, x2, y2, colour, Held.count);
  ++Held.count;
}

// The band of the pending mode: the line from the last corner to the
// pointer, the motion line to the field's edge, or the zone's rectangle.
void putBand() {
  // Runs with the buffer free of any band, as Held is empty in both callers; the slots are then
  // filled from 0 in drawing order.
  const EditMode* mode = MouseEdit.pendingMode;
  if (!mode) return;
  const Play* play = ActivePlay;
  const bool player = play && CurrentPlayer >= 0 && CurrentPlayer < play->playerCount;
  const int colour = player ? ChainColour(*play, CurrentPlayer) : kColourSelected;
  if (MouseEdit.lineBand && MouseEdit.bandShown)
    holdLine(MouseEdit.anchorX, MouseEdit.anchorFieldY - FieldView.FieldScroll, MouseEdit.x, MouseEdit.y, colour);
  // This line doesn't wait for bandShown: it runs from the player to the edge as long as the mode
  // is pending.
  if (mode == &kMotionMode) {
    const int y = CurrentSpot.y - FieldView.FieldScroll;
    holdLine(CurrentSpot.x, y, LogicEdit.motionEdge, y, colour);
  }
  if (MouseEdit.rectBand && MouseEdit.bandShown) {
    // Inside the field: the pointer may have left it while dragging.
    const int left = FieldView.x, right = FieldView.x + FieldView.width - 1;
    const RECT& r = MouseEdit.bandRect;
    const int l = std::clamp<int>(r.left, left, right), rt = std::clamp<int>(r.right, left, right);
    const int t = (int)r.top, b = (int)r.bottom;
    holdLine(l, t, rt, t, kColourZone);
    holdLine(rt, t, rt, b, kColourZone);
    holdLine(rt, b, l, b, kColourZone);
    holdLine(l, b, l, t, kColourZone);
  }
}

}  // namespace

void FieldDrawnUnderBand() {
  // The field has just been drawn afresh, so the saved pixels are out of date. The old band is
  // forgotten, not restored, which would put stale pixels on the new picture.
  Held.count = 0;
  putBand();
}

void MoveBand() {
  const bool was = Held.count > 0;
  // Taken away last line first, so that where lines cross the field's own
  // pixels come back.
  while (Held.count > 0) {
    // Lowered first, so that the count is the index of both the line and its slot.
    --Held.count;
    const HeldLine& l = Held.lines[Held.count];
    RestoreSavedLine(l.x1, l.y1, l.x2, l.y2, Held.count);
  }
  putBand();
  // Nothing was shown before and nothing is now, so the screen needs no update. If a band has just
  // vanished, the field is still presented to clear it.
  if (!was && Held.count == 0) return;
  RECT field{FieldView.x, FieldView.y, FieldView.x + FieldView.width, FieldView.y + FieldView.height};
  uiPresent(&field);
}
