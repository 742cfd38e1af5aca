/*
 * Gathers mouse, joystick and keyboard into one reading per pass, holds a screen's palette block
 * and installs the sound table. Poll takes a key from the ring that the window procedure fills, so
 * a pass handles at most one key. WorkPalette owns its block and frees it when another replaces
 * it.
 */
#include "frame_input.h"

#include <cstring>

#include "io/joystick.h"
#include "vosk/host/host.h"
#include "sound/waves.h"
#include "vm/screen.h"
#include "vm/vm.h"

FrameInput TheFrameInput;
WorkPalette TheWorkPalette;

namespace {

// Scan codes of the keys the ring reports as characters.
constexpr int kScanComma = 104, kScanMinus = 105, kScanPeriod = 106;
// Scan codes of the keys held (or tapped since the last poll) as button 2.
constexpr int kScanLeftShift = 42, kScanRightShift = 54, kScanAlt = 56, kScanCtrl = 29;

WAVEINFO frontEndWaves[kFrontEndWaves];

}  // namespace

// Both buttons are first overwritten from the window procedure's flags; joysticks and keys can
// then set them but not clear them.
void FrameInput::Poll(int16_t keysAsButtons) {
  mouse_button1 = sWinMouseL;
  mouse_button2 = sWinMouseR;

  short shift = 0;
  // The scan code is in the high byte: 0x25 becomes 'K' through the mapping below, and an empty
  // ring gives 0 for both keys.
  int scan = (vm_getkey(&shift) >> 8) & 0xFF;
  skey = (int16_t)scan;
  // These are handled apart because their virtual key codes lie above VK_F1 and would be zeroed by
  // the limit below.
  if (scan == kScanComma)
    akey = ',';
  else if (scan == kScanMinus)
    akey = '-';
  else if (scan == kScanPeriod)
    akey = '.';
  else
    akey = scan ? (int16_t)MapVirtualKeyA((UINT)scan, 1) : 0;
  if (akey >= VK_F1) akey = 0;

  // Each joystick's word: direction bits in the low byte, its buttons from
  // bit 8 on.
  uint32_t both = (uint32_t)readJoy();
  // For example, 0x02000101 gives joystick 0 direction bit 0 and button 1, and joystick 1 button
  // 2.
  for (int n = 0; n < 2; ++n) {
    uint16_t word = (uint16_t)(both >> (16 * n));
    joy_[n].directions = (uint8_t)(word & 0x0F);
    joy_[n].button1 = (word & 0x100) != 0;
    joy_[n].button2 = (word & 0x200) != 0;
  }

  if (joy_[0].button1 || joy_[1].button1 || (keysAsButtons && (akey == VK_RETURN || akey == VK_SPACE)))
    mouse_button1 = 1;
  if (joy_[0].button2 || joy_[1].button2 ||
      (keysAsButtons && (vm_keypressed(kScanLeftShift) || vm_keypressed(kScanRightShift) ||
                         vm_keypressed(kScanAlt) || vm_keypressed(kScanCtrl))))
    mouse_button2 = 1;
  full_screen();
}

void WorkPalette::Set(unsigned char* block) {
  // Without this test, setting the same block again would free it and then keep the dead pointer.
  // A null block simply frees the old one.
  if (block == block_) return;
  Free();
  block_ = block;
}

void WorkPalette::Free() {
  if (!block_) return;
  vm_free(block_);
  block_ = nullptr;
}

void WorkPalette::Select() {
  if (block_) vm_palselect(block_, 0, 0);
}

// Positions count colours, not bytes: first 10 and count 2 fill bytes 30 to 35. The caller must
// keep first + count within 256.
void WorkPalette::SetEntries(int first, int count, const unsigned char* rgb) {
  if (!block_ || !rgb || count <= 0) return;
  std::memcpy(block_ + 3 * first, rgb, (size_t)count * 3);
}

void WorkPalette::MakeRamp(unsigned char* dst, const unsigned char* from, const unsigned char* to, int n) {
  if (!dst || n < 2 || n > 255) return;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      // The ends are exact, but each share rounds down separately, so between them a value can
      // fall one short: 100 to 100 with n = 4 gives 66 + 33 = 99 at i = 1. An n of 1 would divide
      // by zero.
      int v = (n - 1 - i) * from[c] / (n - 1) + to[c] * i / (n - 1);
      dst[3 * i + c] = (unsigned char)(v > 255 ? 255 : v);
    }
}

unsigned char CopyColor(unsigned char* dst, const unsigned char* src) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  return dst[2];
}

bool SameColor(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void NoOpHook() {}

// The position is the sound number, so reordering changes which effect a number plays.
const char* const kFrontEndWaveNames[kFrontEndWaves] = {
    "zoom_in6", "zoomout6", "icon_01",  "icon_03",  "icon_04",  "icon_05",  "button04", "button05", "button06",
    "button08", "button07", "button09", "popup02",  "popup10",  "popup03",  "popup04",  "popup08",  "popup09",
    "slide07",  "slide09",  "slide06",  "slide08",  "shutdr03", "opendr2a", "Control2", "difcult1", "plans02",
    "venue02",  "weather2", "helmet1",  "helmet2",  "helmet3",  "break2",   "push",     "radio",    "edit",
    "check",    "popmenu",  "listbox",  "scrollup", "scrolldn", "ting",     "champ"};

void InitModuleSounds() {
  for (int i = 0; i < kFrontEndWaves; ++i) {
    WAVEINFO& w = frontEndWaves[i];
    w = WAVEINFO{};
    std::snprintf(w.szName, sizeof w.szName, "%s", kFrontEndWaveNames[i]);
    w.dwPlayFlags = 16;
    w.dwRewind = 1;
  }
  // The table is filled and installed before InitSound is called. It has static storage, so
  // pWaveInfo stays valid after the return.
  pWaveInfo = frontEndWaves;
  iMaxWaves = kFrontEndWaves;
  InitSound("Waves22");
}
