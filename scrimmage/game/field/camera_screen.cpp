/*
 * Runs the screen on which a player adjusts the field camera, in play and under the replay panel,
 * with its pop-up lists, player list and view-slot requester. A pass of screenFrame fits the
 * regions to the camera mode, draws the controls, takes pointer, controller and key input, and
 * returns an answer telling the caller to redraw, close or go elsewhere. Pads don't move the
 * camera themselves: they leave a direction in g_adjust, which AdjustCameraSettings turns into
 * changed settings. The screen's state sits in one static object that OpenCameraScreen and
 * CloseCameraScreen replace whole, so a pass on a closed screen just answers kCameraClose.
 */
#include "scrimmage/game/field/camera_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/game/field/precipitation.h"
#include "scrimmage/game/field/replay_panel.h"
#include "scrimmage/game/field/replay_playback.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/field/tape_dialog.h"
#include "scrimmage/game/frame/box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/game/frame/key_commands.h"
#include "scrimmage/game/frame/peer_exchange.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/game/frame/screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_end.h"
#include "vm/vm.h"

namespace {

constexpr int kScanC = 46, kScanD = 32;
constexpr int kPadDeadZone = 5;
constexpr int kArrowLength = 13;
constexpr int kLabelColour = 5;
constexpr int kTextColour = 32;
constexpr int kListTopLine = 240, kListBottomLine = 242;
constexpr int kPanelColour = 1;

// Region kinds of the screen's own handlers.
constexpr int kKindPad = 21;
constexpr int kKindPopUp = 22;
constexpr int kKindSlots = 23;
constexpr int kKindPlayerLine = 24;

// Answers of the input pass.
constexpr int kPassPad = 100;
// The pass codes share one return value with the kCamera answers, since popUpHandler hands back
// what runPopUp answered. They must therefore differ from those answers.
constexpr int kPassSlots = 101;

// Cells of "cams.shp".
constexpr int kCellDisabledPad[4] = {2, 3, 4, 5};
// Like kPadNames and CameraPads::mask, the four-cell arrays run move, zoom, height, turn. The same
// index is added to kCamsMovePad to find the region, so the four pad regions must stay consecutive
// and in this order.
constexpr int kCellPad[4] = {6, 8, 9, 10};
constexpr int kCellDisabledLabel = 7;
const char* const kPadNames[4] = {"MOVE", "ZOOM", "HEIGHT", "TURN"};

// Owns the layout and shapes. Assigning a fresh Screen() frees them, so a pointer taken from
// CameraScreenLayout is dead after the next open or close.
struct Screen {
  std::unique_ptr<BoxLayout> layout;
  std::vector<uint8_t> nav;
  std::unique_ptr<ShapeTable> shapes;
  bool open = false;
  bool ownPointers = false;
  bool replay = false;
  bool labelsDirty = true;
  CameraPads pads;
  int pressedPad = 0;  // the pad the pointer works this pass
};
Screen g;
// Kept outside Screen because AdjustCameraSettings reads it whether or not the screen is open;
// with dx and dy at zero it changes no camera setting.
CameraAdjustment g_adjust;

// Side 1 uses the second pointer, any other value the first. The reads of SideInput in this code
// pick their entry by the same test.
ScreenPointer& pointer() { return Pointers[ActiveSide == 1 ? 1 : 0]; }

// Target areas have a record each, starting at index 3, so area 2 uses record 5. The other modes
// use their own number as the index.
int recordOf(const CameraSettings& s) { return s.mode == kCameraTargetArea ? 3 + s.targetArea : s.mode; }

bool isolationTarget(const CameraSettings& s) {
  return (s.mode == kCameraTrack || s.mode == kCameraStatic) && s.trackTarget == 6;
}

void resetParticles() {
  if (const sim::GameDriver* game = CameraGame()) ResetPrecipitation(game->setup.weather.temperature);
}

// ---- drawing ------------------------------------------------------------------------------

void drawCell(int cell, int x, int y) {
  const ShapeCell* c = g.shapes ? g.shapes->cell(cell) : nullptr;
  if (c) DrawShape(c, x, y, 0, c->width, c->height);
}

// Goes through the global CurrentRegion, which a later call overwrites. The region handlers
// therefore read CurrentRegion.index before they call anything that draws.
void regionRect(int n, int* x, int* y, int* w, int* h) {
  BoxSelectRegion(g.layout.get(), n);
  *x = CurrentRegion.x, *y = CurrentRegion.y, *w = CurrentRegion.width, *h = CurrentRegion.height;
}

void textCentred(const char* text, int n, int colour) {
  int x, y, w, h;
  regionRect(n, &x, &y, &w, &h);
  vm_fgcolor = colour;
  DrawStringInBox(text, x, y, w, h);
}

void drawBackground() {
  int x, y, w, h;
  regionRect(kCamsPanel, &x, &y, &w, &h);
  DrawingScope d(DrawingScope::kScreen);
  vm_setcolor(kPanelColour, kPanelColour);
  vm_fill = 1;
  vm_rect(x, y, w, h);
  horzLine(x, x + w - 1, y, kListTopLine);
  horzLine(x, x + w - 1, y + h - 1, kListBottomLine);
}

// Step 1: the decorations, the pads and the view-slot button as the mode
// leaves them.
void drawControls() {
  DrawingScope d(DrawingScope::kScreen);
  int x, y, w, h;
  regionRect(1, &x, &y, &w, &h);
  drawCell(0, x, y);
  regionRect(10, &x, &y, &w, &h);
  drawCell(1, x, y);
  UseFontSlot(SmallFontSlot());
  for (int i = 0; i < 4; ++i) {
    // The look follows the mode's mask alone. Under the replay a pad out of the pointer's reach
    // keeps its enabled picture, although setUpRegions has taken away its input.
    const bool on = g.pads.mask[i] != kPadOff;
    regionRect(kCamsMovePad + i, &x, &y, &w, &h);
    drawCell(on ? kCellPad[i] : kCellDisabledPad[i], x, y);
    regionRect(6 + i, &x, &y, &w, &h);
    if (on) {
      vm_setcolor(1, 1);
      vm_fill = 1;
      vm_rect(x, y, w, h);
      textCentred(kPadNames[i], 6 + i, kTextColour);
    } else {
      drawCell(kCellDisabledLabel, x, y);
    }
  }
  BoxSelectRegion(g.layout.get(), kCamsSlotButton);
  if (g.pads.slotButton) {
    DrawRegionButton(g.layout->current == kCamsSlotButton ? kRegionHotKey : 0);
  } else if (const ShapeCell* c = GadgetCell(kCellDisabledButton)) {
    DrawShape(c, CurrentRegion.x, CurrentRegion.y, 0, CurrentRegion.width, CurrentRegion.height);
  }
}

void drawLabels() {
  DrawingScope d(DrawingScope::kScreen);
  UseFontSlot(SmallFontSlot());
  const CameraSettings& s = TheFieldCamera().settings;
  textCentred("Mode", 11, kTextColour);
  textCentred("Target", 12, kTextColour);
  for (int n : {kCamsModeLabel, kCamsTargetLabel}) {
    int x, y, w, h;
    regionRect(n, &x, &y, &w, &h);
    vm_setcolor(1, 1);
    vm_fill = 1;
    vm_rect(x, y, w, h);
    // The selected label gets an unfilled outline over its freshly filled box; refilling both
    // boxes on each call is what removes the outline from the label left behind.
    if (g.layout->current == n) {
      vm_setcolor(4, 4);
      vm_fill = 0;
      vm_rect(x, y, w, h);
    }
    const char* text = n == kCamsModeLabel ? CameraModeName(s.mode) : CameraTargetName(CurrentCameraTarget());
    if (text) textCentred(text, n, kLabelColour);
  }
  static const char* const kHelp[3] = {"Press C to reset Current view", "Press D to reset to Default settings",
                                       "Press <ESC> key to exit"};
  vm_fgcolor = kLabelColour;
  for (int i = 0; i < 3; ++i) {
    // Three rows of ten lines ending at the bottom edge: with a height of 480 they start at 450,
    // 460 and 470.
    const int row = vm_height - 30 + 10 * i;
    if (g.replay)
      DrawStringCentered(kHelp[i], 0, row, vm_width);
    else
      DrawString(kHelp[i], 12, row);
  }
  g.labelsDirty = false;
}

// Draws from the pad's centre, 13 pixels along each axis that has a direction. A diagonal gives
// two separate lines, and 0, 0 draws nothing.
void drawArrows(int pad, int dx, int dy) {
  int x, y, w, h;
  regionRect(pad, &x, &y, &w, &h);
  const int cx = x + w / 2, cy = y + h / 2;
  DrawingScope d(DrawingScope::kScreen);
  vm_setcolor(kLabelColour, kLabelColour);
  if (dx) vm_line(cx, cy, cx + dx * kArrowLength, cy);
  if (dy) vm_line(cx, cy, cx, cy + dy * kArrowLength);
}

// ---- the pads ------------------------------------------------------------------------------

// Step 3: the direction limited to the pad's mask, remembered with the pad.
void actOnPad(int pad, int dx, int dy) {
  // Pad numbers become mask indices by subtracting kCamsMovePad, so pad must be one of the four
  // pad regions.
  const uint8_t mask = g.pads.mask[pad - kCamsMovePad];
  if (!(mask & (kCtlLeft | kCtlRight))) dx = 0;
  if (!(mask & (kCtlUp | kCtlDown))) dy = 0;
  // A direction the mask blocked is stored as zero. If both are zero, AdjustCameraSettings sees a
  // released pad and drops the built-up speed.
  g_adjust.dx = dx, g_adjust.dy = dy, g_adjust.pad = pad;
  drawArrows(pad, dx, dy);
  g.labelsDirty = true;
}

// Answers both the first press and the held state, so the camera keeps moving while the button
// stays down.
int padHandler(int flags) {
  if (!(flags & (kRegionPressed | kRegionHeld))) return 0;
  const int pad = CurrentRegion.index;
  int16_t cx, cy;
  GetRegionCenter(&cx, &cy);
  const int ox = pointer().x - cx, oy = pointer().y - cy;
  // The direction comes from the pointer's offset to the pad's centre. An offset of 5 still counts
  // as the middle, while 6 gives 1 and -6 gives -1; both axes can be set at once.
  const int dx = ox < -kPadDeadZone ? -1 : ox > kPadDeadZone ? 1 : 0;
  const int dy = oy < -kPadDeadZone ? -1 : oy > kPadDeadZone ? 1 : 0;
  g.pressedPad = pad;
  actOnPad(pad, dx, dy);
  return kPassPad;
}

// ---- pop-up lists ------------------------------------------------------------------------

struct PopUpEntry {
  int value;
  const char* name;
};

// Builds the rows for a label. Row and value can differ: under the replay target 2 is left out, so
// target 6 stands in row 5. Callers must use the entry's value, not its row. A mode without
// targets gives an empty list.
std::vector<PopUpEntry> popUpEntries(int label) {
  std::vector<PopUpEntry> out;
  const CameraSettings& s = TheFieldCamera().settings;
  if (label == kCamsModeLabel) {
    for (int m = 0; m < kCameraModes; ++m) out.push_back({m, CameraModeName(m)});
    return out;
  }
  switch (s.mode) {
    case kCameraTargetArea:
      for (int a = 0; a < kTargetAreas; ++a) out.push_back({a, CameraTargetName(a)});
      break;
    case kCameraBroadcast:
      for (int v = 0; v < kBroadcastViews; ++v) out.push_back({v, CameraTargetName(v)});
      break;
    case kCameraTrack:
    case kCameraStatic:
      // During play the first six; from the replay panel no check-off
      // receiver but the isolated player.
      for (int t = 0; t < kTrackTargets; ++t) {
        if (!g.replay && t == 6) continue;
        if (g.replay && t == 2) continue;
        out.push_back({t, CameraTargetName(t)});
      }
      break;
    default: break;
  }
  return out;
}

int currentValue(int label) {
  const CameraSettings& s = TheFieldCamera().settings;
  return label == kCamsModeLabel ? s.mode : CurrentCameraTarget();
}

// Draws every row with no clipping of its own; highlight is a row index, not an entry value.
void drawPopUp(int x, int y, int w, int rowHeight, const std::vector<PopUpEntry>& entries, int highlight) {
  const int h = rowHeight * (int)entries.size();
  DrawingScope d(DrawingScope::kScreen);
  vm_glass_rect(x, y, w, h, 2);
  UseFontSlot(SmallFontSlot());
  for (size_t i = 0; i < entries.size(); ++i) {
    vm_fgcolor = (int)i == highlight ? kLabelColour : kTextColour;
    DrawStringInBox(entries[i].name, x, y + (int)i * rowHeight, w, rowHeight);
  }
  horzLine(x, x + w - 1, y, kListTopLine);
  horzLine(x, x + w - 1, y + h - 1, kListBottomLine);
}

bool buttonHeld() { return (SideInput[ActiveSide == 1 ? 1 : 0] & kCtlButton1) != 0; }

// The list under its label while the button is held; the choice on the
// release. 3 for "Isolation" in a tracking mode, else 1.
int runPopUp(int label) {
  const std::vector<PopUpEntry> entries = popUpEntries(label);
  // With nothing to choose from, as for the target of the free camera, no list opens and the
  // settings stay as they are.
  if (entries.empty()) return kCameraRedraw;
  int x, y, w, h;
  regionRect(label, &x, &y, &w, &h);
  const int top = y + h, rows = (int)entries.size();
  // Cut off at the bottom of the screen, because the copies below read and write exactly this many
  // rows of the frame buffer. With 4 rows of 10 lines starting at 450 on a 480-line screen, 30
  // lines are saved instead of 40.
  const int listHeight = std::min(rows * h, vm_height - top);
  // The screen under the list, put back before each drawing.
  std::vector<uint8_t> saved((size_t)w * listHeight);
  for (int r = 0; r < listHeight; ++r)
    std::memcpy(&saved[(size_t)r * w], vm_dstptr + (size_t)(top + r) * vm_width + x, (size_t)w);
  int highlight = 0;
  // Starts on the row that holds the setting in force. If that value has no row, such as target 6
  // outside the replay, row 0 is highlighted.
  for (int i = 0; i < rows; ++i)
    if (entries[(size_t)i].value == currentValue(label)) highlight = i;
  // Stays -1 when the message pump ends the loop, and then no setting is touched.
  int chosen = -1;
  ScreenPointer& p = pointer();
  for (;;) {
    // vm_glass_rect is drawn again on each pass, so without this copy it would be laid over the
    // list of the pass before.
    for (int r = 0; r < listHeight; ++r)
      std::memcpy(vm_dstptr + (size_t)(top + r) * vm_width + x, &saved[(size_t)r * w], (size_t)w);
    drawPopUp(x, top, w, h, entries, highlight);
    FlushDirtyRects(0);
    p.Draw();
    FlipFrame(0);
    p.Erase();
    if (!PumpScreenMessages()) break;
    ReadSideInputs();
    int px, py;
    p.Track(&px, &py);
    const uint16_t dirs = SideInput[ActiveSide == 1 ? 1 : 0] & kCtlDirections;
    // Wraps at both ends; adding rows before the modulo keeps the value from going negative. With
    // 4 rows, up from row 0 gives (0 + 3) % 4 = 3.
    if (dirs & kCtlUp) highlight = (highlight + rows - 1) % rows;
    if (dirs & kCtlDown) highlight = (highlight + 1) % rows;
    const bool inside = px >= x && px < x + w && py >= top && py < top + rows * h;
    // The row comes from the distance below the list's top: with rows of 10 lines, a pointer 25
    // lines down picks row 2. The inside test keeps the result between 0 and rows - 1.
    if (inside && mouse_button1) highlight = (py - top) / h;
    if (!buttonHeld()) {
      // Released over the list, or by the fire button: the highlighted row.
      if (inside || !mouse_button1) chosen = highlight;
      break;
    }
    SleepUntil(GetTickCount() + 10);
  }
  for (int r = 0; r < listHeight; ++r)
    std::memcpy(vm_dstptr + (size_t)(top + r) * vm_width + x, &saved[(size_t)r * w], (size_t)w);
  g.labelsDirty = true;
  if (chosen < 0) return kCameraRedraw;
  FieldCamera& cam = TheFieldCamera();
  CameraSettings& s = cam.settings;
  const int value = entries[(size_t)chosen].value;
  if (label == kCamsModeLabel) {
    s.mode = value;
  } else {
    // Returns before trackTarget is stored. ShowPlayerList sets it to 6 together with the isolated
    // player, so leaving that list without a choice keeps the old target.
    if (value == 6 && (s.mode == kCameraTrack || s.mode == kCameraStatic)) return kCameraPlayerList;
    if (s.mode == kCameraTargetArea)
      s.targetArea = (uint8_t)value;
    else if (s.mode == kCameraBroadcast)
      s.broadcastView = (uint8_t)value;
    else
      s.trackTarget = (uint8_t)value;
  }
  // What CurrentCameraTarget returns depends on the settings just changed, so the cached copy has
  // to be refreshed after either kind of choice.
  cam.currentTarget = CurrentCameraTarget();
  return kCameraRedraw;
}

int popUpHandler(int flags) {
  if (!(flags & kRegionPressed)) return 0;
  const int label = CurrentRegion.index;
  g.layout->current = label;
  return runPopUp(label);
}

// Acts on the release or the hot key, not on the press, and only reports the request; screenFrame
// opens the slots once input handling is finished.
int slotsHandler(int flags) {
  if (!(flags & (kRegionReleased | kRegionHotKey))) return 0;
  g.layout->current = kCamsSlotButton;
  PlayUiClick(1);
  return kPassSlots;
}

const RegionHandlers& screenHandlers() {
  static RegionHandlers h = [] {
    RegionHandlers r;
    r.byKind[kKindPad] = padHandler;
    r.byKind[kKindPopUp] = popUpHandler;
    r.byKind[kKindSlots] = slotsHandler;
    return r;
  }();
  return h;
}

// The regions' kinds and masks for the mode; the replay's pads only while
// the pointer is over the panel's area.
void setUpRegions(bool padsLive) {
  // Worked out anew on each pass, so a mode picked from a list takes effect on the pads at the
  // next pass.
  g.pads = CameraPadsFor(TheFieldCamera().settings);
  BoxLayout* l = g.layout.get();
  for (int i = 0; i < 4; ++i) {
    BoxRegion& r = l->regions[(size_t)(kCamsMovePad + i)];
    r.kind = kKindPad;
    // A zero mask stops the region from taking input, which is how a disabled pad is kept out of
    // padHandler.
    r.mask = padsLive && g.pads.mask[i] ? (uint8_t)(kRegionPressed | kRegionHeld) : 0;
  }
  for (int n : {kCamsModeLabel, kCamsTargetLabel}) {
    l->regions[(size_t)n].kind = kKindPopUp;
    l->regions[(size_t)n].mask = kRegionPressed;
  }
  BoxRegion& b = l->regions[kCamsSlotButton];
  b.kind = kKindSlots;
  b.mask = g.pads.slotButton ? (uint8_t)kButtonMask : 0;
}

// The fire button of the keyboard or a joystick pressed at this poll (the
// mouse's buttons work through the regions).
bool g_fireHeld = false;
bool fireHeld() {
  return ((ControlWords[kControllerJoystick1] | ControlWords[kControllerJoystick2] | ControlWords[kControllerKeyboard1]) &
          kCtlButton1) != 0;
}
// True just for the poll at which the button goes down. It must run once per pass even if the
// result isn't used, because it also records the state the next pass compares with.
bool freshFire() {
  const bool held = fireHeld();
  const bool fresh = held && !g_fireHeld;
  g_fireHeld = held;
  return fresh;
}

// One frame of either version.
int screenFrame(bool replay) {
  if (!g.open) return kCameraClose;
  g.replay = replay;
  BoxLayout* l = g.layout.get();
  int answer = kCameraNothing;
  // Cleared before input is read, so a pad let go since the last pass leaves no direction behind.
  g_adjust.dx = g_adjust.dy = 0;
  g.pressedPad = 0;

  // Under the replay the panel has polled the controls for this pass.
  if (!replay) ReadSideInputs();
  const int key = ControlKey;
  const bool fire = freshFire();
  int px = pointer().x, py = pointer().y;
  // Under the replay the pads work while the pointer is within x 9 to 440 and y 36 to 88, both
  // ends included. Outside that area the directions move between the labels and the button
  // instead.
  const bool padsLive = !replay || (px >= 9 && px <= 440 && py >= 36 && py <= 88);
  setUpRegions(padsLive);
  // Under the replay the field is drawn again only when its frame changes:
  // the panel is drawn whole, on its own background, every time.
  if (replay) {
    drawBackground();
    g.labelsDirty = true;
  }
  drawControls();
  int pass = BoxHandleInput(l, screenHandlers());
  // Read again because input handling may have moved the pointer.
  px = pointer().x, py = pointer().y;
  if (pass == kPassPad) pass = kCameraRedraw;

  // Step 2: the controller steers a pad of the fire buttons' choosing.
  const uint16_t word = (uint16_t)(ControlWords[kControllerJoystick1] | ControlWords[kControllerJoystick2] |
                                   ControlWords[kControllerKeyboard1]);
  const bool navigating = replay ? !padsLive : (l->current == kCamsModeLabel || l->current == kCamsTargetLabel ||
                                                l->current == kCamsSlotButton);
  // Runs only if the pointer did nothing this pass. The resulting redraw answer also keeps steps 6
  // and 7 from using the same input, so a fire button held to choose a pad doesn't open a list as
  // well.
  if (pass == 0 && !navigating && (word & kCtlDirections) && padsLive) {
    const bool b1 = (word & kCtlButton1) != 0, b2 = (word & kCtlButton2) != 0;
    // Both buttons together choose zoom, the first alone height, the second alone turn, and
    // neither one move. The pad's mask still applies, so a choice the mode has switched off
    // produces no direction.
    const int pad = b1 && b2 ? kCamsZoomPad : b1 ? kCamsHeightPad : b2 ? kCamsTurnPad : kCamsMovePad;
    const int dx = (word & kCtlLeft) ? -1 : (word & kCtlRight) ? 1 : 0;
    const int dy = (word & kCtlUp) ? -1 : (word & kCtlDown) ? 1 : 0;
    actOnPad(pad, dx, dy);
    pass = kCameraRedraw;
  }
  if (pass == kCameraRedraw || pass == kCameraPlayerList) answer = pass;

  // Step 6: the direction walks the labels and the button.
  const uint16_t dirs = SideInput[ActiveSide == 1 ? 1 : 0] & kCtlDirections;
  if (answer == kCameraNothing && pass == 0 && dirs && (navigating || replay)) {
    // Under the replay, up hands control back to the panel, except from the target label, where it
    // follows the navigation table like the other directions.
    if (replay && (dirs & kCtlUp) && l->current != kCamsTargetLabel) {
      answer = kCameraBackToPanel;
      PlayUiClick(0);
    } else if (!g.nav.empty()) {
      // A selection outside the layout would be a bad index for the table, so the walk then starts
      // from the mode label.
      const int current = l->current >= 0 && l->current < l->count() ? l->current : kCamsModeLabel;
      const int next = NavigateByTable(g.nav, current, dirs);
      if (next && next != current) {
        l->current = next;
        PlayUiClick(0);
        g.labelsDirty = true;
      }
    }
  }

  // Step 7: the fire button on a label or the button.
  if (answer == kCameraNothing && pass == 0 && fire) {
    if (l->current == kCamsModeLabel || l->current == kCamsTargetLabel)
      answer = runPopUp(l->current);
    else if (l->current == kCamsSlotButton && g.pads.slotButton)
      pass = kPassSlots;
  }
  if (pass == kPassSlots) {
    ShowViewSlots();
    answer = kCameraRedraw;
  }

  // Step 8: the keys.
  if (key) {
    if (!replay) HandleOptionKey(key);
    if (key == kScanC) ResetCurrentCameraView();
    if (key == kScanD) LoadCameraDefaults();
    g.labelsDirty = true;
    if (answer == kCameraNothing) answer = kCameraRedraw;
    if (key == kScanEscape || key == kScanF9) answer = kCameraClose;
    if (!replay && key == kScanF3) answer = kCameraDetailOptions;
    if (!replay && key == kScanF7) answer = kCameraGameSettings;
  }
  // When a redraw is asked for, the labels aren't drawn now, since the scene would be painted over
  // them. In the F9 loop DrawCameraScreen draws them after the scene.
  if (answer == kCameraRedraw) g.labelsDirty = true;
  if (g.labelsDirty && answer == kCameraNothing) drawLabels();
  return answer;
}

}  // namespace

// Decides which pads and directions a mode allows, and whether the view can be stored. Tracking
// and static cameras lose the slot button while they follow the isolated player. Target area 0
// shares the default case, with the four pads off.
CameraPads CameraPadsFor(const CameraSettings& s) {
  CameraPads p;
  const bool iso = isolationTarget(s);
  auto set = [&](uint8_t move, uint8_t zoom, uint8_t height, uint8_t turn, bool slots) {
    p.mask[0] = move, p.mask[1] = zoom, p.mask[2] = height, p.mask[3] = turn;
    p.slotButton = slots;
  };
  switch (s.mode) {
    case kCameraFree: set(kPadAll, kPadAll, kPadAll, kPadAll, true); break;
    case kCameraTrack: set(kPadOff, kPadAll, kPadAll, kPadLeftRight, !iso); break;
    case kCameraStatic: set(kPadAll, kPadAll, kPadAll, kPadLeftRight, !iso); break;
    case kCameraTargetArea:
      if (s.targetArea != 0) {
        set(kPadOff, kPadAll, kPadAll, kPadLeftRight, true);
        break;
      }
      [[fallthrough]];
    default: set(kPadOff, kPadOff, kPadOff, kPadOff, true); break;
  }
  return p;
}

CameraAdjustment& CameraScreenAdjustment() { return g_adjust; }

// Turns the stored direction into a change of the current camera record or state. Speed builds up
// over successive calls with a direction and falls to zero on a call without one, so a tap moves
// finely and a long hold moves fast.
void AdjustCameraSettings(FieldCamera& cam) {
  CameraAdjustment& a = g_adjust;
  if (a.dx == 0 && a.dy == 0) {
    a.v = 0;
    return;
  }
  // Grows by an eighth plus one per call: 1, 2, 3 and so on to 8, then 10, 12, 14, 16, 19. The cap
  // keeps it from growing without end during a long hold.
  a.v = std::min<int32_t>(a.v + a.v / 8 + 1, 20000);
  CameraSettings& s = cam.settings;
  // This view has no adjustable pads in CameraPadsFor either; leaving here also spares the
  // precipitation a needless reset.
  if (s.mode == kCameraTargetArea && s.targetArea == 0) return;
  resetParticles();
  const int32_t c = 9 * a.dy;
  int32_t d = 9 * a.dx;
  const int32_t v = a.v;
  // Half the speed, capped at 120, which 241 / 2 reaches just before the cap takes over. At speed
  // 1 it is 0, so the first call of a press changes no distance, height or free position.
  const int32_t gstep = v < 242 ? v / 2 : 120;
  const int32_t f = std::clamp<int32_t>(v, 0, 256);
  CameraRecord& r = s.records[recordOf(s)];
  const bool freeState = s.mode == kCameraFree || s.mode == kCameraBroadcast;
  const bool staticCam = s.mode == kCameraStatic;
  switch (a.pad) {
    case kCamsMovePad:
      if (freeState) {
        // Movement is relative to the heading. With sn at 0 and cs at 16384, up at full speed adds
        // 9 * 120 = 1080 to freeY, and right adds the same to freeX.
        const uint16_t h = (uint16_t)r.heading;
        const int32_t sn = TsSin(h), cs = TsCos(h);
        const int32_t x = s.state.freeX + TsMulDiv(-c * gstep, -sn, 16384) + TsMulDiv(gstep * d, cs, 16384);
        const int32_t y = s.state.freeY + TsMulDiv(-c * gstep, cs, 16384) + TsMulDiv(gstep * d, sn, 16384);
        s.state.freeX = std::clamp<int32_t>(x, -20000, 20000);
        s.state.freeY = std::clamp<int32_t>(y, -20000, 20000);
      } else {
        // For the static camera the record is changed between the two calls: distance and heading
        // are read after MeasureStaticCamera and must be final before PlaceStaticCamera. The turn
        // pad keeps the same order.
        if (staticCam) MeasureStaticCamera();
        r.distance = std::clamp<int32_t>(r.distance + c * gstep, 256, 10069);
        // The sum is narrowed to 16 bits, so the heading wraps round instead of stopping at a
        // limit.
        r.heading = (int16_t)(r.heading + d * f);
        if (staticCam) PlaceStaticCamera();
      }
      break;
    case kCamsZoomPad:
      if (staticCam) {
        // Steps by a constant 9, whatever the speed. Up lowers this value, while in the other
        // branch up raises the focal length.
        s.state.zoom = (int16_t)std::clamp<int32_t>(s.state.zoom + c, 16, 320);
      } else {
        // From 1 at the start to 32 at speed 131 and above, so the focal length changes by 9 to
        // 288 per call.
        const int32_t e = v <= 3 ? 1 : v < 132 ? v / 4 : 32;
        r.focal = (int16_t)std::clamp<int32_t>(r.focal - c * e, 512, 16384);
      }
      break;
    case kCamsHeightPad: r.height = std::clamp<int32_t>(r.height - c * gstep, 256, 15000); break;
    case kCamsTurnPad: {
      const int32_t e = f;
      if (freeState) {
        // Pitch moves at a quarter of the turning rate: up at full speed gives 9 * 256 / 4 = 576.
        // The limits stop it short of a full quarter turn of 16384.
        s.state.pitch = (int16_t)std::clamp<int32_t>(s.state.pitch + ((-(c * e)) >> 2), -16019, 16019);
        // In this state left and right turn the heading the opposite way from the other modes.
        d = -9 * a.dx;
      }
      if (staticCam) MeasureStaticCamera();
      r.heading = (int16_t)(r.heading + e * d);
      if (staticCam) PlaceStaticCamera();
      break;
    }
    default: break;
  }
}

// The caller says whether pointers are already on screen; if not, they are shown here and
// remembered as the screen's own, so that closing can hide them again.
void OpenCameraScreen(bool pointersShown) {
  g = Screen();
  g_adjust = CameraAdjustment();
  g.ownPointers = !pointersShown;
  if (!pointersShown) ShowPointers();
  if (GadgetSetLoaded() < 0) LoadRequesterArt(kGadgetSetField);
  ShapeTable* shapes = LoadShapes("cams.shp");
  if (!shapes || shapes->count() != kCamsShapes) {
    delete shapes;
    AssertFailed("Camface", 213);
  }
  g.shapes.reset(shapes);
  g.layout.reset(LoadBox("cams"));
  if (!g.layout || g.layout->count() != kCamsRegions) AssertFailed("Camface", 188);
  g.nav = LoadNavTable("cams", *g.layout);
  // A button still down from opening the screen must not count as a fresh press on the first pass.
  g_fireHeld = fireHeld();
  FieldCamera& cam = TheFieldCamera();
  cam.currentTarget = CurrentCameraTarget();
  SetRegionButton(g.layout.get(), kCamsSlotButton, "Store", SmallFontSlot(), 0);
  // Fills g.pads before the first pass, because RunCameraScreenLoop draws the controls once before
  // it calls CameraScreenFrame.
  setUpRegions(true);
  SetPrecipitationMotion(0);
  cam.screenOpen = true;
  cam.owner = &g;
  SetAnyDeviceMode(true);
  g_adjust.pad = kCamsTurnPad;
  g.layout->current = kCamsTurnPad;
  g.open = true;
  g.labelsDirty = true;
}

bool CameraScreenIsOpen() { return g.open; }
BoxLayout* CameraScreenLayout() { return g.layout.get(); }

int CameraScreenFrame() { return screenFrame(false); }
int ReplayCameraScreenFrame() { return screenFrame(true); }

// Redraws the whole panel over a scene that has just been drawn. It takes no input and does
// nothing while the screen is closed.
void DrawCameraScreen() {
  if (!g.open) return;
  int x, y, w, h;
  regionRect(kCamsPanel, &x, &y, &w, &h);
  DrawGlassBox(x, y, w, h, -1);
  drawControls();
  drawLabels();
}

void CloseCameraScreen(bool keepPointers) {
  if (!g.open) return;
  FieldCamera& cam = TheFieldCamera();
  cam.screenOpen = false;
  cam.owner = nullptr;
  g_adjust = CameraAdjustment();
  SetAnyDeviceMode(false);
  // Must be tested before g is replaced below, which clears ownPointers. Pointers that were
  // showing before the screen opened are left alone.
  if (!keepPointers && g.ownPointers) HidePointers();
  SetPrecipitationMotion(1);
  g = Screen();
}

// ---- the player list -----------------------------------------------------------------

namespace {

int lineHandler(int flags) {
  if (!(flags & (kRegionReleased | kRegionHotKey))) return 0;
  return CurrentRegion.index;
}

}  // namespace

// Lets the user pick one of the 22 players on the field as the camera's isolated target. Returns
// true once the choice is stored, and false with the settings untouched when the list is left
// without one.
bool ShowPlayerList() {
  const sim::GameDriver* game = CameraGame();
  std::unique_ptr<BoxLayout> l(LoadBox("plist"));
  if (!l || l->count() != kPlistRegions) AssertFailed("Camface", 1320);
  const int offence = game ? game->situation.offence & 1 : 0;
  const bool practice = game && game->setup.Practice();
  // The screen under the list comes back afterwards.
  std::vector<uint8_t> saved(vm_dstptr, vm_dstptr + (size_t)vm_width * vm_height);
  int x, y, w, h;
  BoxSelectRegion(l.get(), 0);
  x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  DrawGlassBox(x, y, w, h, -1);
  bool lineShown[kPlistRegions] = {};
  {
    DrawingScope d(DrawingScope::kScreen);
    UseFontSlot(SmallFontSlot());
    for (int n = 1; n < kPlistRegions; ++n) {
      const int team = n <= 11 ? offence : 1 - offence;
      const int i = (n - 1) % 11;
      if (!game) continue;
      const sim::OnFieldRecord& rec = game->personnel[team].records[i];
      // In practice an empty first record means the second team isn't there, so its whole column
      // is left out.
      if (n > 11 && practice && game->personnel[team].records[0].id == 0) continue;
      if (rec.id == 0 && rec.lastName[0] == 0) continue;
      BoxSelectRegion(l.get(), n);
      char text[48];
      std::snprintf(text, sizeof text, "%s #%d", rec.lastName, rec.jersey);
      vm_fgcolor = PlayerNamedInPlayText(team, i) ? kLabelColour : kTextColour;
      DrawString(text, CurrentRegion.x + 21, CurrentRegion.y + 4);
      lineShown[n] = true;
    }
  }
  RegionHandlers handlers;
  handlers.byKind[kKindPlayerLine] = lineHandler;
  for (int n = 1; n < kPlistRegions; ++n) {
    l->regions[(size_t)n].kind = kKindPlayerLine;
    // A line without a player takes no pointer input, and the direction keys below refuse to land
    // on it.
    l->regions[(size_t)n].mask = lineShown[n] ? (uint8_t)kRegionReleased : 0;
  }
  ScreenPointer& p = pointer();
  // The fire button that chose the isolated player may still be down; recording it here keeps it
  // from picking a line at once.
  g_fireHeld = fireHeld();
  int chosen = 0, current = 1;
  while (!lineShown[current] && current < kPlistRegions - 1) ++current;
  // A second copy that includes the finished list. Restoring it on each pass removes the old
  // highlight frame without drawing the names again, while saved holds the screen from before the
  // list.
  std::vector<uint8_t> drawn(vm_dstptr, vm_dstptr + (size_t)vm_width * vm_height);
  for (;;) {
    std::memcpy(vm_dstptr, drawn.data(), drawn.size());
    BoxSelectRegion(l.get(), current);
    {
      DrawingScope d(DrawingScope::kScreen);
      vm_setcolor(4, 4);
      vm_fill = 0;
      vm_rect(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height);
    }
    FlushDirtyRects(0);
    p.Draw();
    FlipFrame(0);
    p.Erase();
    if (!PumpScreenMessages()) break;
    ReadSideInputs();
    const int key = ControlKey;
    if (key == kScanEscape) break;
    const int answer = BoxHandleInput(l.get(), handlers);
    if (answer > 0) {
      chosen = answer;
      break;
    }
    const uint16_t dirs = SideInput[ActiveSide == 1 ? 1 : 0] & kCtlDirections;
    if (dirs) {
      int next = current;
      // Up and down stop at the ends of a column, at 1 and 12 or 11 and 22, while left and right
      // jump 11 lines to the same row of the other column. If the neighbouring line is hidden, the
      // highlight stays put.
      if (dirs & kCtlUp) next = current == 1 || current == 12 ? current : current - 1;
      if (dirs & kCtlDown) next = current == 11 || current == 22 ? current : current + 1;
      if (dirs & (kCtlLeft | kCtlRight)) next = current <= 11 ? current + 11 : current - 11;
      if (next != current && lineShown[next]) {
        current = next;
        PlayUiClick(0);
      }
    }
    if (freshFire()) {
      chosen = current;
      break;
    }
    SleepUntil(GetTickCount() + 10);
  }
  std::memcpy(vm_dstptr, saved.data(), saved.size());
  g.labelsDirty = true;
  if (chosen <= 0) return false;
  CameraSettings& s = TheFieldCamera().settings;
  s.isolation = (int16_t)(offence == 1 ? (chosen - 1 + 11) % 22 : chosen - 1);
  s.trackTarget = 6;
  TheFieldCamera().currentTarget = CurrentCameraTarget();
  return true;
}

// ---- the view slots ----------------------------------------------------------------

void ViewSlotName(int slot, char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (slot < 0 || slot >= kViewSlots) return;
  const uint8_t* b = TheFieldCamera().settings.slots[slot];
  // The first byte is the mode plus one, which leaves 0 to mean an empty slot; the second byte is
  // the target within that mode.
  if (b[0] < 1 || b[0] > kCameraModes) return;
  const int mode = b[0] - 1;
  if (mode == kCameraFree) {
    std::snprintf(out, (size_t)size, "%s", CameraModeName(mode));
    return;
  }
  // The target names follow the mode.
  FieldCamera& cam = TheFieldCamera();
  // CameraTargetName goes by the mode in force, so the slot's mode is put in for the one call and
  // the real one restored straight after.
  const int32_t keep = cam.settings.mode;
  cam.settings.mode = mode;
  const char* target = CameraTargetName(b[1]);
  cam.settings.mode = keep;
  std::snprintf(out, (size_t)size, "%s - %s", CameraModeName(mode), target ? target : "");
}

// Shows the ten slots and stores the current view in the one chosen. Returns its index, or -1 if
// nothing was stored; the screen underneath is restored either way.
int ShowViewSlots() {
  std::unique_ptr<BoxLayout> l(LoadBox("camsass"));
  if (!l || l->count() != kCamsassRegions) AssertFailed("Camface", 1240);
  std::vector<uint8_t> saved(vm_dstptr, vm_dstptr + (size_t)vm_width * vm_height);
  static const char* const kDigits[kViewSlots] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  // The hot keys are scan codes, which run from 2 for the digit 1 to 11 for the digit 0. Slot
  // index 9 therefore carries the label 0.
  for (int i = 0; i < kViewSlots; ++i) SetRegionButton(l.get(), 1 + i, kDigits[i], SmallFontSlot(), 2 + i);
  SetRegionButton(l.get(), 11, "Cancel", SmallFontSlot(), kScanEscape);
  BoxSelectRegion(l.get(), 0);
  DrawGlassBox(CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height, -1);
  BoxInitRegions(l.get(), KitDrawHandlers());
  {
    DrawingScope d(DrawingScope::kScreen);
    UseFontSlot(SmallFontSlot());
    vm_fgcolor = kTextColour;
    for (int i = 0; i < kViewSlots; ++i) {
      char name[80];
      ViewSlotName(i, name, sizeof name);
      BoxSelectRegion(l.get(), 1 + i);
      DrawString(name, CurrentRegion.x + CurrentRegion.width + 8, CurrentRegion.y + 6);
    }
  }
  const int answer = RunRequesterLoop(l.get(), 1, kViewSlots + 1, nullptr, kViewSlots, 0);
  std::memcpy(vm_dstptr, saved.data(), saved.size());
  g.labelsDirty = true;
  // Cancel and escape fall outside the ten slot indices, so they leave the stored views as they
  // were.
  if (answer < 0 || answer >= kViewSlots) return -1;
  StoreCameraView(answer);
  return answer;
}

// ---- the replay's hooks ------------------------------------------------------------

namespace {

// The panel's pointers: those of the screen it opens over, or its own
// while it is open (the highlight viewer has no other screen).
void openUnderThePanel() {
  OpenCameraScreen(Pointers[0].cell != nullptr);
  // Moves just the panel's background region down. OpenCameraScreen loads a new layout each time,
  // so the shift of 26 doesn't add up over repeated openings.
  g.layout->regions[kCamsPanel].y = (int16_t)(g.layout->regions[kCamsPanel].y + 26);
}

int replayFrame() {
  const int answer = ReplayCameraScreenFrame();
  // The player list is run here because target 6 is offered only under the replay, which is also
  // why the F9 loop has no case for this answer.
  if (answer == kCameraPlayerList) ShowPlayerList();
  return answer;
}

void closeUnderThePanel() { CloseCameraScreen(false); }

}  // namespace

void ConnectReplayScreens() {
  ReplayCameraScreen screen;
  screen.open = openUnderThePanel;
  screen.frame = replayFrame;
  screen.close = closeUnderThePanel;
  SetReplayCameraScreen(screen);
  SetReplayTapeDialog(TapeDialog);
}

// ---- the loop of F9 ----------------------------------------------------------------

int RunCameraScreenLoop(sim::GameDriver* game) {
  // The other machine of a two-player game waits in its pause meanwhile.
  const bool linked = ScreenGame().twoPlayer;
  if (linked) {
    SendPauseToPeer(0);
    // The request to pause comes first; if the flag isn't set after it, the function leaves before
    // the screen is opened.
    if (!ScreenGame().pausedByPeer) return kCameraNothing;
  }
  OpenCameraScreen(false);
  UpdateCamera();
  auto drawAll = [] {
    RefreshSceneList();
    DrawFieldScene();
    DrawCameraScreen();
  };
  drawAll();
  int answer = kCameraNothing;
  ScreenPointer& p = pointer();
  for (;;) {
    FlushDirtyRects(0);
    p.Draw();
    FlipFrame(0);
    p.Erase();
    // Leaves answer as the previous pass set it, which can't be a closing one, so no settings menu
    // is queued below.
    if (!PumpScreenMessages()) break;
    answer = CameraScreenFrame();
    // Comes between the input pass and the redraw, so the scene is drawn from the settings just
    // changed.
    UpdateCamera();
    if (answer == kCameraClose || answer == kCameraGameSettings || answer == kCameraDetailOptions) break;
    if (answer == kCameraRedraw) drawAll();
    SleepUntil(GetTickCount() + 10);
  }
  // The screen is closed before the peer is told to resume and before a settings menu is queued,
  // so neither finds it still open.
  CloseCameraScreen(false);
  if (linked) SendResumeToPeer();
  if (game && answer == kCameraGameSettings) sim::QueueSettingsMenu(*game, 0);
  if (game && answer == kCameraDetailOptions) sim::QueueSettingsMenu(*game, 1);
  // The field as the camera now shows it.
  UpdateCamera();
  RefreshSceneList();
  DrawFieldScene();
  FlipFrame(0);
  return answer;
}
