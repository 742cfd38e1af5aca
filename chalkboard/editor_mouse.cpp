// The editor's mouse dispatch over the field view and the screens.
#include "editor_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "editor.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "mouse_modes.h"
#include "plays/play.h"
#include "ui/requester.h"
#include "vm/vm.h"

// Turns the window's mouse messages into selections, drags and edit steps on the field, and passes
// on what the field does not use. Handlers translate the point to 640 x 480 and, for field work,
// add the scroll to get a field row. A pending edit mode comes before the boxes; then the plan and
// profile hooks or a toolkit event follow. A left press starts a player's drag, moves record a
// limited point in MouseEdit, and MoveDraggedPlayer or the release places it. MouseSteps holds
// optional hooks, tested before use. An edit mode begins in StartEditMode and ends through
// EndEditMode.
MouseEditState MouseEdit;
MouseEditingSteps MouseSteps;

namespace {

// Both limits are field rows, not screen rows, so they hold at any scroll position. They leave a
// gap of 24 rows between the sides.
constexpr int kDefenceDeepest = 798;   // a defender stays on his side of the ball
constexpr int kOffenceNearest = 822;   // and so does an offence player
constexpr int kInsetNear = 7, kInsetFar = 8;
constexpr int kBottomEdgeRows = 2;

// A screen of the stack, the game plan editor or the coaching profile
// editor takes the mouse away from the field.
bool otherScreenOpen() { return AnyRequesterOpen() || editorMode == 2 || editorMode == 3 || editorMode == 4; }

void invalidateField() {
  // Only marks the area for a later paint, so several calls during one message cost little.
  if (!hwndApp) return;
  RECT r{FieldView.x, FieldView.y, FieldView.x + FieldView.width, FieldView.y + FieldView.height};
  InvalidateRect(hwndApp, &r, FALSE);
}

void redrawAll() {
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
}

// Translates the message's point; x and y in 640 x 480.
void translate(LPARAM lParam, int* x, int* y) {
  // The result comes back in the globals mouse_x and mouse_y, and is copied out here so that
  // callers work on their own values.
  TranslateMouseCoords(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  *x = mouse_x;
  *y = mouse_y;
}

// With a scroll of 700, screen row 100 is field row 800. Boxes, limits and band anchors are kept
// in field rows; spotInView goes the other way.
int fieldRow(int y) { return y + FieldView.FieldScroll; }

void selectPlayerFromBox(LogicBox* box) {
  if (!box || !ActivePlay) return;
  currentBox = box;
  ActivePlay->SelectPlayer(box->player);
  // All toggles are cleared first so that one player's gadget stays down. Player 4 has gadget 42.
  ClearPlayerToggles();
  SetGadgetToggle(MainRequester, 38 + box->player, 1);
}

// The current player's box of the shown chain under a point.
LogicBox* selectLogicAt(int x, int fieldY) {
  if (!ActivePlay || CurrentPlayer < 0) return nullptr;
  bool first = true;
  for (LogicBox* b = ActivePlay->First(CurrentPlayer, CurrentPhase); b; b = b->next, first = false) {
    const int dx = std::abs((int)b->x - x), dy = std::abs((int)b->y - fieldY);
    // The first box of the chain has the larger target: a point 7 across and 5 down from its
    // centre hits it, but would miss a later box. Where boxes overlap, the earlier one in the
    // chain wins.
    if (first ? (dx < 8 && dy < 6) : (dx < 4 && dy < 3)) return b;
  }
  return nullptr;
}

bool spotInView(const LogicBox* box) {
  const int y = (int)box->y - FieldView.FieldScroll;
  // The left and top edges belong to the view, the right and bottom ones do not.
  return box->x >= FieldView.x && box->x < FieldView.x + FieldView.width && y >= FieldView.y &&
         y < FieldView.y + FieldView.height;
}

// Puts the system cursor on a 640 x 480 point through the window's scale.
void placeSystemCursor(int x, int y) {
  // The scales are window pixels per 640 x 480 unit, as measured by the last mouse move. With both
  // at 2, the point 100, 50 goes to 200, 100 in the window before it becomes a screen point.
  POINT p{(LONG)(x * MouseEdit.scaleX), (LONG)(y * MouseEdit.scaleY)};
  if (hwndApp) ClientToScreen(hwndApp, &p);
  SetCursorPos(p.x, p.y);
}

// Scrolls the field a step when a dragged point is held at its top or
// bottom edge; the rows the pointer moves back by (0 when none).
int autoScroll(int y) {
  // Scrolling up moves the field's content down, so the rows come back positive, and negative for
  // scrolling down. Adding them to y keeps the pointer over the same field row.
  if (y <= FieldView.y) return ScrollFieldUpStep();
  if (y >= FieldView.y + FieldView.height - kBottomEdgeRows) return -ScrollFieldDownStep();
  return 0;
}

}  // namespace

// This drops the hooks in MouseSteps too, so they have to be set again afterwards.
void ResetMouseEditing() {
  MouseEdit = MouseEditState{};
  MouseSteps = MouseEditingSteps{};
}

bool InsideLimit(int x, int fieldY) {
  // Strictly between the edges; 65535 in a field leaves that way open.
  const LimitRect& l = MouseEdit.limit;
  // A direction is tested only if both its position and its size are set. With x 100 and width 50,
  // columns 101 to 149 are inside. A height below 2 would leave no row strictly between the edges,
  // so it is taken as open.
  if (l.x != kNoLimit && l.width != kNoLimit && (x <= l.x || x >= l.x + l.width)) return false;
  if (l.y != kNoLimit && l.height != kNoLimit && l.height >= 2 && (fieldY <= l.y || fieldY >= l.y + l.height))
    return false;
  return true;
}

// Keeps the pointer and not a copy, so the mode must stay alive until EndEditMode lets go of it.
void StartEditMode(const EditMode* mode) { MouseEdit.pendingMode = mode; }

void FinishLogicEdit() {
  ShowMainGadget21(true);
  if (ActivePlay) ActivePlay->changed = 1;
}

void EndEditMode(ModeEnd how) {
  // The mode is remembered locally and cleared at once, so the hooks called below already find no
  // mode pending; its flags are still needed for the extra window.
  const EditMode* mode = MouseEdit.pendingMode;
  MouseEdit.pendingMode = nullptr;
  MouseEdit.lineBand = false;
  MoveBand();
  invalidateField();
  if (MouseSteps.hideTextPopup) MouseSteps.hideTextPopup();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  MouseEdit.bandShown = false;
  MouseEdit.dragCursorFlag = false;
  // Frees the pointer from any rectangle it was confined to; without this it could stay locked in
  // after the edit.
  ClipCursor(nullptr);
  EnableFieldScroll(true);
  // A point list ended by the right button stops here: its extra window and the rectangle band
  // flag are left alone, but the play is still marked as changed.
  if (how == ModeEnd::PointListRightPress) {
    ShowLoadedNames();
    FinishLogicEdit();
    return;
  }
  if (mode && (mode->flags & kModeAuxWindow) && MouseEdit.auxWindow) DestroyHeldWindow(&MouseEdit.auxWindow);
  MouseEdit.rectBand = false;
  // A left release completes the edit and marks the play as changed. The remaining way out just
  // shows the loaded names again.
  if (how == ModeEnd::LeftRelease) {
    FinishLogicEdit();
    if (MouseSteps.refreshLogicPanel) MouseSteps.refreshLogicPanel();
  } else {
    ShowLoadedNames();
  }
}

bool CancelPendingMode() {
  const EditMode* mode = MouseEdit.pendingMode;
  if (!mode) return false;
  // The handler has the last word: if it returns 0 the mode stays pending and the caller gets
  // false.
  if (!mode->handler(kModeCancel, MouseEdit.x, MouseEdit.fieldY)) return false;
  EndEditMode(ModeEnd::RightPress);
  if (MouseSteps.refreshLogicPanel) MouseSteps.refreshLogicPanel();
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
  return true;
}

void MoveDraggedPlayer() {
  if (otherScreenOpen() || !ActivePlay || ActivePlay->draggedPlayer < 0) return;
  // Both coordinates at kNoLimit mean the button went down but the mouse has not moved yet, so
  // there is no point to drag to.
  if (MouseEdit.dragX == kNoLimit && MouseEdit.dragY == kNoLimit) return;
  ActivePlay->DragPlayer(MouseEdit.dragX, MouseEdit.dragY);
}

void EditorMouseMove(HWND wnd, WPARAM wParam, LPARAM lParam) {
  const int wx = GET_X_LPARAM(lParam), wy = GET_Y_LPARAM(lParam);
  int x, y;
  translate(lParam, &x, &y);
  // A zero coordinate would divide by zero, so that direction keeps its last scale. Window x 1280
  // for x 640 gives 2.
  if (x != 0) MouseEdit.scaleX = (float)wx / (float)x;
  if (y != 0) MouseEdit.scaleY = (float)wy / (float)y;

  if (MouseEdit.dragCursorFlag) {
    // Scrolling waits until the sizing cursor is already up; the first move of a drag just sets
    // it.
    if (GetCursor() == sizeAllCursor) {
      const int back = autoScroll(y);
      if (back != 0) {
        // The pointer is put back over the field row it held, kept within 0 to 479. mouse_y and
        // the system cursor must follow, or the next move would start from the old place.
        y = std::clamp(y + back, 0, 479);
        mouse_y = (int16_t)y;
        placeSystemCursor(x, y);
        redrawAll();
      }
    } else {
      SetCursor(sizeAllCursor);
    }
  }

  if (MouseEdit.lineBand || MouseEdit.rectBand) {
    // The anchor is a field row, so it is converted on each move and stays on its spot when the
    // field scrolls. Taking the smaller and larger values keeps the rectangle upright when the
    // drag goes up or left.
    const int ay = MouseEdit.anchorFieldY - FieldView.FieldScroll;
    MouseEdit.bandRect = {std::min<LONG>(MouseEdit.anchorX, x), std::min(ay, y), std::max<LONG>(MouseEdit.anchorX, x),
                          std::max(ay, y)};
    MouseEdit.bandShown = true;
    invalidateField();
  }

  // Stored after the scrolling above, which may have changed y.
  MouseEdit.x = (int16_t)x;
  MouseEdit.y = (int16_t)y;
  MouseEdit.fieldY = (int16_t)fieldRow(y);

  if (const EditMode* mode = MouseEdit.pendingMode; mode && (mode->flags & kModeDragsPoint)) {
    mode->handler(kModeDragMove, MouseEdit.x, MouseEdit.fieldY);
    invalidateField();
  }

  if (ActivePlay && ActivePlay->draggedPlayer >= 0) {
    // The point stays 7 in from the left and top and 8 from the last pixel on the other sides: a
    // view at 0 that is 640 wide allows 7 to 631.
    const int dx = std::clamp(x, FieldView.x + kInsetNear, FieldView.x + FieldView.width - 1 - kInsetFar);
    const int dy = std::clamp(y, FieldView.y + kInsetNear, FieldView.y + FieldView.height - 1 - kInsetFar);
    int fy = fieldRow(dy);
    // The side's limit is applied after the view's, so it wins. Row 805 becomes 822 for an offence
    // player and 798 for a defender.
    if (ActivePlay->IsOffense())
      fy = std::max(fy, kOffenceNearest);
    else
      fy = std::min(fy, kDefenceDeepest);
    MouseEdit.dragX = (uint16_t)dx;
    MouseEdit.dragY = (uint16_t)fy;
    invalidateField();
  }

  // The field's paint may find the window already shown by the toolkit, so
  // the band follows the pointer here.
  MoveBand();
  CMouseEvent e(kEvMouseMove, wnd, 0, x, y, (unsigned)wParam);
  e.Handle();

  // Handling the event may have changed the cursor. It must be the sizing one again, since the
  // next move scrolls only if it finds it.
  if (MouseEdit.dragCursorFlag && GetCursor() != sizeAllCursor) SetCursor(sizeAllCursor);
}

// Returns 1 when the press took a player's box, which keeps it from the editors and the toolkit; 0
// lets it go on.
int FieldMouseDown(int x, int y) {
  if (otherScreenOpen()) return 0;
  // ShowCursor keeps a count, so the flag makes sure one hide is not repeated on later presses.
  if (fCursorOn) {
    ShowCursor(FALSE);
    fCursorOn = 0;
  }
  const int fy = fieldRow(y);
  if (const EditMode* mode = MouseEdit.pendingMode; mode && (mode->flags & kModeDragsPoint)) {
    // leftPress is up just for this call, so a handler can tell a left press from
    // CancelPendingMode, which sends the same kModeCancel.
    MouseEdit.leftPress = true;
    const int over = mode->handler(kModeCancel, x, fy);
    MouseEdit.leftPress = false;
    if (over) EndEditMode(ModeEnd::RightPress);
  }
  if ((editorMode != 0 && editorMode != 1) || MouseEdit.pendingMode) return 0;

  // The hit test can switch ActivePlay to the play that owns the box, so the old pointer is
  // compared afterwards and the names are shown again on a change.
  Play* before = ActivePlay;
  Play* holder = nullptr;
  LogicBox* box = HitTestBox(x, fy, &holder);
  if (ActivePlay != before) {
    if (MouseSteps.showPlayerNames) MouseSteps.showPlayerNames();
    ShowLoadedNames();
  }
  if (!box) {
    sWinMouseL = 1;
    return 0;
  }
  selectPlayerFromBox(box);
  const int p = box->player;
  // A drag starts only before the snap, on the first box of the player's chain, with that box in
  // view and the play allowing it. A press on any other box just selects.
  if (CurrentPhase == kBeforeSnap && ActivePlay->First(p, kBeforeSnap) == box && spotInView(box) &&
      ActivePlay->CanDrag(p))
    ActivePlay->StartDrag(p);
  // The drag point comes with the first move; a press alone only selects.
  MouseEdit.dragX = MouseEdit.dragY = kNoLimit;
  sWinMouseL = 1;
  return 1;
}

void EditorMouseDown(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int x, y;
  translate(lParam, &x, &y);
  const int doubleClick = message == WM_LBUTTONDBLCLK ? 1 : 0;
  // The first taker ends the chain: field, plan editor, profile editor, then the toolkit. The
  // field treats a double click like a single press.
  if (FieldMouseDown(x, y)) return;
  if (MouseSteps.planEditorHitTest && MouseSteps.planEditorHitTest(x, y, doubleClick)) return;
  if (MouseSteps.profileEditorHitTest && MouseSteps.profileEditorHitTest(x, y, doubleClick)) return;
  CMouseEvent e(doubleClick ? kEvDblClick : kEvMouseDown, wnd, 1, x, y, (unsigned)wParam);
  e.Handle();
}

void EditorMouseUp(HWND wnd, WPARAM wParam, LPARAM lParam) {
  int x, y;
  translate(lParam, &x, &y);
  // Cleared before any return below, so the button cannot seem held after a drop.
  sWinMouseL = 0;
  const int fy = fieldRow(y);
  if (!otherScreenOpen()) {
    bool handled = true;
    if (ActivePlay && ActivePlay->draggedPlayer >= 0) {
      const int p = ActivePlay->draggedPlayer;
      const bool moved = MouseEdit.dragX != kNoLimit || MouseEdit.dragY != kNoLimit;
      // The last move is placed even when no paint came after it; a press
      // without a move ends its drag too, or the player would follow the
      // mouse with the button up.
      if (moved) MoveDraggedPlayer();
      ActivePlay->SyncSnapSpot(p, -1, 0);
      MouseEdit.dragX = MouseEdit.dragY = kNoLimit;
      // A real drag ends here, so dropping a player opens no popup and sends no toolkit event. A
      // press without a move goes on and counts as a click on the box.
      if (moved) {
        invalidateField();
        return;
      }
    }
    if (const EditMode* mode = MouseEdit.pendingMode) {
      // A release outside the limit is not given to the mode, which stays pending; the event still
      // goes to the toolkit.
      if (!InsideLimit(x, fy)) {
        handled = false;
      } else if (mode->handler(kModeLeftRelease, x, fy)) {
        const bool places = (mode->flags & kModePlacesPoint) != 0;
        EndEditMode(ModeEnd::LeftRelease);
        if (places) ShowLoadedNames();
      }
    } else {
      LogicBox* box = HitTestBox(x, fy, nullptr);
      if (!box) {
        handled = false;
      } else {
        editorMode = 1;
        if (MouseSteps.resetLogicPanel) MouseSteps.resetLogicPanel();
        if (MouseSteps.showLogicPopup) MouseSteps.showLogicPopup(box, x, y);
      }
    }
    if (handled) {
      redrawAll();
      invalidateField();
    }
  }
  // The flag covers one release and is reset here, so the next one reaches the toolkit again.
  if (MouseEdit.swallowNextRelease) {
    MouseEdit.swallowNextRelease = false;
    return;
  }
  CMouseEvent e(kEvMouseUp, wnd, 1, x, y, (unsigned)wParam);
  e.Handle();
}

void EditorRightDown(HWND, WPARAM, LPARAM lParam) {
  int x, y;
  translate(lParam, &x, &y);
  if (otherScreenOpen()) return;
  const int fy = fieldRow(y);
  if (const EditMode* mode = MouseEdit.pendingMode) {
    // An ignored point or an unfinished mode still has the button down.
    const bool pointList = (mode->flags & kModePointList) != 0;
    // A point list ignores right presses outside its limit; other modes get them wherever they
    // fall. A handler returning 0 leaves the mode running.
    if ((!pointList || InsideLimit(x, fy)) && mode->handler(kModeRightPress, x, fy)) {
      EndEditMode(pointList ? ModeEnd::PointListRightPress : ModeEnd::RightPress);
      if (MouseSteps.refreshSelectedLogic) MouseSteps.refreshSelectedLogic();
      redrawAll();
      invalidateField();
    }
  } else {
    LogicBox* box = nullptr;
    // Outside logic editing any player's box may be hit. In mode 1 the search is confined to the
    // current player's shown chain, so the press cannot move to another player.
    if (editorMode != 1) {
      box = HitTestBox(x, fy, nullptr);
      if (box) {
        editorMode = 1;
        if (MouseSteps.resetLogicPanel) MouseSteps.resetLogicPanel();
        LogicBox* before = currentBox;
        if (MouseSteps.prepareLogicPopup) MouseSteps.prepareLogicPopup(box);
        // The menu's box is the edit's working copy; the box found is its
        // backup from now on.
        if (currentBox && currentBox != before) box = currentBox;
      }
    } else {
      box = selectLogicAt(x, fy);
    }
    if (box) {
      selectPlayerFromBox(box);
      redrawAll();
    }
    if (MouseSteps.logicPopupExists && MouseSteps.logicPopupExists() && MouseSteps.trackLogicPopup) {
      // Paints the new selection now, before the popup is tracked.
      if (hwndApp) UpdateWindow(hwndApp);
      // The popup is placed in screen pixels, so the 640 x 480 point is scaled back up first.
      POINT p{(LONG)(x * MouseEdit.scaleX), (LONG)(y * MouseEdit.scaleY)};
      if (hwndApp) ClientToScreen(hwndApp, &p);
      EnterGDIMode();
      MouseSteps.trackLogicPopup(p.x, p.y);
      LeaveGDIMode();
    }
  }
  sWinMouseR = 1;
}

void EditorRightUp(HWND, WPARAM, LPARAM lParam) {
  int x, y;
  translate(lParam, &x, &y);
  sWinMouseR = 0;
  if (MouseSteps.planEditorRightUp) MouseSteps.planEditorRightUp(x, y);
}
