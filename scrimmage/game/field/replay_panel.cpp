/*
 * Runs the replay's button strip from one shared g_panel, which the playback loop reads directly
 * for pause, slow motion and steering. Opening loads the art and layout and prepares the regions,
 * and until then reading, drawing and hit tests return early. A reading pass hands input to the
 * box module, which calls back ReplayPanelPress to change the flags and report a button number.
 * The pass then draws the panel and, while steering, offers the camera screen whatever the panel
 * did not take.
 */
#include "scrimmage/game/field/replay_panel.h"

#include "scrimmage/game/frame/box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "vm/vm.h"

namespace {

ReplayPanel g_panel;
ReplayCameraScreen g_camera;
// Directions held at the last pass over the panel; a direction counts as new when it is missing
// here, so holding one moves the highlight once.
uint16_t g_lastDirections = 0;

constexpr int kKindPanel = 6;
constexpr int kKindButton = 1;
constexpr int kScanEscape = 1;
constexpr int kScanF9 = 67;
// Buttons 2, 3 and 5-12: W, E, then T, Y, U, I, O, P and the brackets.
constexpr uint8_t kButtonKeys[kPanelButtons + 1] = {0, 0, 17, 18, 0, 20, 21, 22, 23, 24, 25, 26, 27};

RegionHandlers handlers() {
  RegionHandlers h;
  h.byKind[kKindButton] = ReplayPanelPress;
  return h;
}

void highlight(int button) {
  if (!g_panel.layout || button < 1 || button > kPanelButtons) return;
  g_panel.highlighted = button;
  g_panel.lit = true;
  BoxSelectRegion(g_panel.layout, button);
  CenterPointerOnRegion();
}

// Button regions are placed relative to region 0, which holds screen coordinates: a panel at (100,
// 440) with a button at (30, 5) draws that cell at (130, 445).
void drawCell(int n, int region) {
  const ShapeCell* c = g_panel.shapes ? g_panel.shapes->cell(n) : nullptr;
  if (!c || !g_panel.layout) return;
  const BoxRegion& r0 = g_panel.layout->regions[0];
  int x = r0.x, y = r0.y;
  if (region > 0) {
    const BoxRegion& r = g_panel.layout->regions[(size_t)region];
    x += r.x, y += r.y;
  }
  DrawShape(c, x, y, 0, c->width, c->height);
}

}  // namespace

void SetReplayCameraScreen(const ReplayCameraScreen& screen) { g_camera = screen; }

ReplayPanel& TheReplayPanel() { return g_panel; }

bool PointInReplayPanel(int x, int y) {
  if (!g_panel.layout) return false;
  const BoxRegion& r = g_panel.layout->regions[0];
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Paused and slow are deliberately left alone here, so closing and reopening the panel around a
// dialog keeps them, while steering is dropped. Both files must hold 13 entries, the panel plus 12
// buttons. The highlight comes last because it needs the layout.
void OpenReplayPanel() {
  if (g_camera.open) g_camera.open();
  g_panel.shapes = LoadShapes("vcr.shp");
  if (!g_panel.shapes || g_panel.shapes->count() != kPanelButtons + 1) AssertFailed(__FILE__, __LINE__, "Vcrface");
  g_panel.layout = LoadBox("vcr");
  if (!g_panel.layout || g_panel.layout->count() != kPanelButtons + 1) AssertFailed(__FILE__, __LINE__, "Vcrface");
  for (int i = 0; i <= kPanelButtons; ++i) {
    BoxRegion& r = g_panel.layout->regions[(size_t)i];
    r.kind = i == 0 ? kKindPanel : kKindButton;
    r.mask = i == 0 ? 0 : i == 3 ? 60 : 188;
    r.hotKey = kButtonKeys[i];
    r.value = (int16_t)i;
  }
  g_panel.steering = false;
  g_panel.cameraHasInput = g_panel.cameraFirst = false;
  g_panel.shown = true;
  g_lastDirections = 0;
  highlight(9);
}

// Clearing the pointers after freeing is what makes later reads, draws and hit tests return early.
void CloseReplayPanel() {
  FreeBox(g_panel.layout);
  g_panel.layout = nullptr;
  FreeShapes(g_panel.shapes);
  g_panel.shapes = nullptr;
  g_panel.steering = false;
  if (g_camera.close) g_camera.close();
}

// A press changes the state and a release reports the number, so a click on 8 flips the pause in
// one call and returns 8 in a later one. A hot key does both in the same call.
int ReplayPanelPress(int flags) {
  const int button = CurrentRegion.index;
  if (button < 1 || button > kPanelButtons) return 0;
  const bool hotKey = (flags & kRegionHotKey) != 0;
  if ((flags & kRegionPressed) || hotKey) {
    switch (button) {
      case 4:
        g_panel.steering = !g_panel.steering;
        g_panel.cameraHasInput = false;
        ClearControls();
        break;
      case 8: g_panel.paused = !g_panel.paused; break;
      case 12: g_panel.slow = !g_panel.slow; break;
      // Fast winding drops the pause at the press, before ApplyPanelResult sees the number.
      case 6:
      case 10: g_panel.paused = false; break;
      default: break;
    }
    g_panel.highlighted = button;
    g_panel.lit = true;
  }
  if ((flags & kRegionReleased) || hotKey) {
    GameSound.Play(kWavePanelClick, 1, 5);
    return button;
  }
  return 0;
}

int ReadReplayPanel() {
  if (!g_panel.layout) return 0;
  ReadSideInputs();
  const int side = ActiveSide == 1 ? 1 : 0;
  int result = 0;
  bool taken = false;
  const bool camera = g_panel.steering && g_panel.cameraHasInput;
  if (camera && g_camera.frame) {
    // The camera screen has the controls until it answers "back".
  } else {
    ScreenPointer& p = Pointers[side];
    if (PointInReplayPanel(p.x, p.y)) {
      // Buttons 1 and 4 have no key in kButtonKeys, so Escape and F9 are lent to them for this one
      // call and taken back right after it.
      if (ControlKey == kScanEscape) g_panel.layout->regions[1].hotKey = kScanEscape;
      if (ControlKey == kScanF9) g_panel.layout->regions[4].hotKey = kScanF9;
      result = BoxHandleInput(g_panel.layout, handlers());
      g_panel.layout->regions[1].hotKey = 0;
      g_panel.layout->regions[4].hotKey = 0;
      const uint16_t directions = SideInput[side] & kCtlDirections;
      const uint16_t fresh = directions & (uint16_t)~g_lastDirections;
      g_lastDirections = directions;
      if (fresh & kCtlDown) {
        if (g_panel.steering) g_panel.cameraHasInput = true;
      } else if (fresh & kCtlLeft) {
        highlight(g_panel.highlighted > 1 ? g_panel.highlighted - 1 : kPanelButtons);
      } else if (fresh & kCtlRight) {
        highlight(g_panel.highlighted < kPanelButtons ? g_panel.highlighted + 1 : 1);
      }
      // A new direction counts as taken even without a button, which keeps the camera screen from
      // running on the same input.
      taken = result != 0 || fresh != 0;
    } else {
      // Away from the panel only its keys work.
      const uint16_t kept = SideInput[side];
      // Button bits are hidden during the call so that a click elsewhere presses nothing here,
      // then put back for whoever reads this side next.
      SideInput[side] = (uint16_t)(kept & ~(kCtlButtons | kCtlWasButton1 | kCtlWasButton2));
      result = BoxHandleInput(g_panel.layout, handlers());
      SideInput[side] = kept;
      if (result == 1 || result == 4) highlight(g_panel.highlighted);
      taken = result != 0;
    }
  }
  DrawReplayPanel();
  // Not taken implies that result is 0, so no button number is lost by the returns below.
  if (g_panel.steering && !taken && g_camera.frame) {
    switch (g_camera.frame()) {
      case 2:
        g_panel.cameraHasInput = false;
        highlight(g_panel.highlighted);
        return kPanelRedraw;
      case 4:
        g_panel.steering = false;
        g_panel.cameraHasInput = false;
        highlight(g_panel.highlighted);
        return kPanelRedraw;
      case 3:
        g_panel.cameraFirst = true;
        return kPanelRedraw;
      case 1: return kPanelRedraw;
      default: break;
    }
  }
  return result;
}

void DrawReplayPanel() {
  if (!g_panel.layout || !g_panel.shown) return;
  drawCell(0, 0);
  if (g_panel.steering) drawCell(4, 4);
  if (g_panel.paused) drawCell(8, 8);
  if (g_panel.slow) drawCell(12, 12);
  if (g_panel.lit) drawCell(g_panel.highlighted, g_panel.highlighted);
  const BoxRegion& r = g_panel.layout->regions[0];
  AddDirtyRect(r.x, r.y, r.width, r.height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}
