/*
 * Draws the box, the banners and the clock panels into vm_buffptr and brings them to the screen
 * with queued dirty rectangles or vm_flip. The drawing functions save the draw state, or at least
 * vm_dstptr, before they change it and put it back after, so a caller goes on with its own clip,
 * colours and target. AskYesNo is a key loop between OpenMessageBox and CloseMessageBox, which
 * share one MessageBoxSave. For the clocks, DrawClocks decides whether to draw, DrawClockPanels
 * decides where, and DrawClockPanel and DrawClockDigit do the painting.
 */
#include "overlays.h"

#include <cstring>

#include "scrimmage/base/frame/controls.h"
#include "win.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/memory.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr int kScanY = 21;
constexpr int kScanN = 49;
constexpr int kDigitCell = 18;  // on the screen: the strip is drawn twice its size
constexpr int kColon = 10;

int textColour() { return ScreenGame().shown ? 16 : 7; }

// A tick counts as 17 milliseconds, so 25 ticks wait 425 ms.
void waitTicks(int ticks) { SleepUntil(GetTickCount() + (uint32_t)ticks * 17); }

}  // namespace

bool OpenMessageBox(MessageBoxSave* save, const char* text, const char* title, int y, bool show) {
  if (!save) return false;
  const CurrentRegionState region = CurrentRegion;
  DrawState state;
  SaveDrawState(&state);
  // Keeps whichever gadget set is loaded; a negative answer means none, and the field set is
  // taken.
  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);
  UseFontSlot(SmallFontSlot());
  int width = WidestTextLine(text) + 2 * StringWidth(" ");
  if (width > vm_width - vm_width / 4) width = vm_width - vm_width / 4;
  // Seven pixels of margin on each side, matching the x + 7 and width - 14 of the drawing below.
  // On a 640 screen the text is cut to 480, so the widest box is 494.
  width += 14;
  const bool titled = title && *title;
  // Measured at the same wrap width as the drawing, or the last lines could fall outside the box.
  const int height = WrappedTextHeight(width - 14, text) + (titled ? FontHeight() + 10 : 5) + 10;
  const int x = (vm_width - width) / 2;
  if (y == -1) y = (vm_height - height) / 2 - 30;
  if (y < 0) y = 0;
  // A box asked for too low moves up: 40 rows high at y 470 on 480 rows lands at 440.
  if (y + height > vm_height) y = vm_height - height;
  // Settled before the allocation, because afterwards pixels is set for a first open and a redraw
  // alike. A redraw must not copy again: it would save the box itself in place of the field.
  const bool opening = !save->pixels;
  if (opening) {
    save->pixels = static_cast<uint8_t*>(MemAlloc((size_t)width * height));
    if (!save->pixels) {
      RestoreDrawState(&state);
      return false;
    }
    save->x = (int16_t)x;
    save->y = (int16_t)y;
    save->width = (int16_t)width;
    save->height = (int16_t)height;
    // The copy has to come before DrawGlassBox paints over these pixels.
    vm_srcptr = vm_buffptr;
    vm_get(save->pixels, x, y, width, height);
  }
  DrawGlassBox(x, y, width, height, 2);
  full_clip();
  vm_clip = 1;
  vm_mode = kTextTransparent;
  vm_fgcolor = textColour();
  vm_dstptr = vm_buffptr;
  UseFontSlot(SmallFontSlot());
  int row = y + 7;
  if (titled) {
    DrawWrappedText(title, x + 7, row, width - 14, FontHeight(), 1, kWrapCentred);
    row += FontHeight() + 5;
  }
  DrawWrappedText(text, x + 7, row, width - 14, y + height - row, 1, kWrapCentred);
  RestoreDrawState(&state);
  // Without show the box is in the buffer alone, and the caller has to bring it to the screen.
  if (show) AddDirtyRect(x, y, width, height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  CurrentRegion = region;
  // Told once per opening (a redraw over the same save is not another box).
  if (opening) platform::noteMessage(title, text);
  return true;
}

void CloseMessageBox(MessageBoxSave* save, bool show) {
  // Null pixels mark an empty save, and the reset at the end makes a second close do nothing.
  if (!save || !save->pixels) return;
  vm_flip(0);
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  vm_put(save->pixels, save->x, save->y, save->width, save->height);
  vm_dstptr = dst;
  if (show) AddDirtyRect(save->x, save->y, save->width, save->height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  MemFree(save->pixels);
  *save = MessageBoxSave{};
}

bool AskYesNo(const char* text) {
  ScreenGameState& game = ScreenGame();
  game.pausedByPeer = true;
  MessageBoxSave save;
  OpenMessageBox(&save, text, nullptr, -1, true);
  vm_flip(0);
  bool yes = false;
  // Leaves with yes still false when the pump reports the end of the module, so the box is closed
  // and the flag lowered on that way out too.
  while (PumpScreenMessages()) {
    const int key = ReadControls();
    if (key == kScanY) {
      yes = true;
      break;
    }
    if (key == kScanN) break;
    SleepUntil(GetTickCount() + 10);
  }
  CloseMessageBox(&save, true);
  vm_flip(0);
  game.pausedByPeer = false;
  return yes;
}

// Also the test for a valid banner: odd indexes are right halves and give -1, which ShowPlayBanner
// takes as nothing to draw.
int BannerWave(int index) {
  switch (index) {
    case kBannerKickBlocked: return 116;
    case kBannerFumble: return 126;
    case kBannerInterception: return 134;
    default: return -1;
  }
}

void ShowPlayBanner(int index) {
  const ScreenGameState& game = ScreenGame();
  if (game.mode == kScreenModeUnattended || BannerWave(index) < 0) return;
  const ShapeTable& shapes = MessageShapes();
  const ShapeCell* left = shapes.cell(index);
  const ShapeCell* right = shapes.cell(index + 1);
  if (!left || !right) return;
  front_to_back();
  DrawState state;
  SaveDrawState(&state);
  full_clip();
  vm_clip = 1;
  vm_dstptr = vm_buffptr;
  // The two halves are centred as one picture: a right half 200 wide makes 456, starting at x 92
  // on a 640 screen.
  const int width = kBannerHalfOffset + right->width;
  const int height = left->height > right->height ? left->height : right->height;
  const int x = (vm_width - width) / 2, y = (vm_height - height) / 2;
  DrawShape(left, x, y, 0, left->width, left->height);
  DrawShape(right, x + kBannerHalfOffset, y, 0, right->width, right->height);
  RestoreDrawState(&state);
  vm_flip(0);
  // With one player the picture stands 425 ms before the voice and 765 ms after it starts; with
  // two players the function does not wait at all.
  if (!game.twoPlayer) waitTicks(25);
  GameSound.Play(BannerWave(index), 1, 5);
  if (!game.twoPlayer) waitTicks(45);
}

void DrawClockPanel(int x, int y, int width, int height) {
  DrawState state;
  SaveDrawState(&state);
  full_clip();
  vm_clip = 1;
  vm_fill = 1;
  vm_fcolor = 2;
  vm_lcolor = 19;
  vm_glass_rect(x, y, width, height, 2);
  // This line lies one row above the panel, which is why the dirty rectangles start at y - 1 and
  // are one row higher than the panel.
  horzLine(x, x + width - 1, y - 1, 12);
  horzLine(x + 1, x + width - 2, y, 13);
  horzLine(x + 1, x + width - 2, y + height - 1, 13);
  RestoreDrawState(&state);
}

// Draws the whole strip shifted left and lets the clip window show one cell of it. Digit 3 at x
// 100 puts the strip at 100 - 54 = 46, and the window 100 to 113 shows the fourth cell. A digit
// outside 0 to 10 draws nothing.
void DrawClockDigit(int digit, int x, int y) {
  const ShapeCell* strip = MessageShapes().cell(kClockDigitCell);
  if (!strip || digit < 0 || digit > kColon) return;
  DrawState state;
  SaveDrawState(&state);
  vm_clip = 1;
  vm_lclip = x < 0 ? 0 : x;
  // The right and bottom edges are inclusive, hence the - 1; the window is then cut to the screen.
  vm_rclip = x + (digit == kColon ? 2 : 14) - 1;
  if (vm_rclip > vm_width - 1) vm_rclip = vm_width - 1;
  vm_tclip = y < 0 ? 0 : y;
  vm_bclip = y + 2 * strip->height - 1;
  if (vm_bclip > vm_height - 1) vm_bclip = vm_height - 1;
  DrawShape(strip, x - kDigitCell * digit, y, 0, 2 * strip->width, 2 * strip->height);
  RestoreDrawState(&state);
}

void ClockCells(int minutes, int seconds, int cells[5]) {
  // The last % 10 keeps the cell a single digit: 125 minutes give 2 and 5.
  cells[0] = minutes / 10 % 10;
  cells[1] = minutes % 10;
  cells[2] = kColon;
  cells[3] = seconds / 10 % 10;
  cells[4] = seconds % 10;
}

void DrawClockPanels(CountdownClock& gameClock, CountdownClock* playClock) {
  const int y = vm_height - 56;
  int16_t minutes = 0, seconds = 0;
  gameClock.GetMinSec(&minutes, &seconds);
  const int x = kGameClockX;
  DrawClockPanel(x, y, kGameClockWidth, kClockPanelHeight);
  int cells[5];
  ClockCells(minutes, seconds, cells);
  // Digits step by 18, but the narrow colon at 42 is followed by a digit only 8 further on.
  const int offsets[5] = {6, 24, 42, 50, 68};
  for (int i = 0; i < 5; ++i) DrawClockDigit(cells[i], x + offsets[i], y + 4);
  AddDirtyRect(x, y - 1, kGameClockWidth, kClockPanelHeight + 1, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  if (playClock && playClock->IsRunning()) {
    const int px = vm_width - 90;
    int s = playClock->Seconds();
    // Below zero, s % 10 would be negative (-5 gives -5), and DrawClockDigit would leave that
    // place empty.
    if (s < 0) s = 0;
    DrawClockPanel(px, y, kPlayClockWidth, kClockPanelHeight);
    DrawClockDigit(s / 10 % 10, px + 6, y + 4);
    DrawClockDigit(s % 10, px + 24, y + 4);
    AddDirtyRect(px, y - 1, kPlayClockWidth, kClockPanelHeight + 1, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  }
}

void DrawClocks() {
  ScreenGameState& game = ScreenGame();
  if (!game.driver) return;
  // Comes before the mode test, so that a mode changed in the driver's setup since the last
  // drawing counts.
  ShowGame(game.driver);
  if (game.mode == kScreenModePractice || game.mode == kScreenModeUnattended || game.playRunning ||
      !game.clockOverlay)
    return;
  DrawClockPanels(game.driver->situation.gameClock, &game.driver->situation.playClock);
}
