// Virtual keys and the keyboard's scan codes (the PC's set 1), which the
// program reads from key messages and from MapVirtualKeyA.
#include "internal.h"

namespace platform {
namespace {

// Translates between virtual keys, scan codes and characters through one constant table that is
// searched linearly in both directions. scanCodeOf goes from key to scan code and also reports the
// extended mark, while MapVirtualKeyA picks the direction by its type argument and answers 0 when
// nothing fits. Nothing here is changed at run time, so calls may come in any order.
struct KeyCode {
  int vk;
  int scan;
  // Tells apart two keys with one scan code: 0x48 is VK_NUMPAD8 when false and VK_UP when true.
  bool extended;
};

// Both searches stop at the first match, so a virtual key belongs in one row only, and a scan code
// in at most one row that is not extended. A second such row would never be found.
const KeyCode kKeys[] = {
    {VK_ESCAPE, 0x01, false}, {'1', 0x02, false}, {'2', 0x03, false}, {'3', 0x04, false}, {'4', 0x05, false},
    {'5', 0x06, false}, {'6', 0x07, false}, {'7', 0x08, false}, {'8', 0x09, false}, {'9', 0x0A, false},
    {'0', 0x0B, false}, {VK_OEM_MINUS, 0x0C, false}, {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},
    {VK_TAB, 0x0F, false}, {'Q', 0x10, false}, {'W', 0x11, false}, {'E', 0x12, false}, {'R', 0x13, false},
    {'T', 0x14, false}, {'Y', 0x15, false}, {'U', 0x16, false}, {'I', 0x17, false}, {'O', 0x18, false},
    {'P', 0x19, false}, {VK_OEM_4, 0x1A, false}, {VK_OEM_6, 0x1B, false}, {VK_RETURN, 0x1C, false},
    {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false}, {'S', 0x1F, false}, {'D', 0x20, false}, {'F', 0x21, false},
    {'G', 0x22, false}, {'H', 0x23, false}, {'J', 0x24, false}, {'K', 0x25, false}, {'L', 0x26, false},
    {VK_OEM_1, 0x27, false}, {VK_OEM_7, 0x28, false}, {VK_OEM_3, 0x29, false}, {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false}, {'Z', 0x2C, false}, {'X', 0x2D, false}, {'C', 0x2E, false}, {'V', 0x2F, false},
    {'B', 0x30, false}, {'N', 0x31, false}, {'M', 0x32, false}, {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_RSHIFT, 0x36, false}, {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false}, {VK_SPACE, 0x39, false}, {VK_CAPITAL, 0x3A, false}, {VK_F1, 0x3B, false},
    {VK_F2, 0x3C, false}, {VK_F3, 0x3D, false}, {VK_F4, 0x3E, false}, {VK_F5, 0x3F, false}, {VK_F6, 0x40, false},
    {VK_F7, 0x41, false}, {VK_F8, 0x42, false}, {VK_F9, 0x43, false}, {VK_F10, 0x44, false},
    {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false}, {VK_NUMPAD7, 0x47, false}, {VK_NUMPAD8, 0x48, false},
    {VK_NUMPAD9, 0x49, false}, {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD4, 0x4B, false}, {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false}, {VK_ADD, 0x4E, false}, {VK_NUMPAD1, 0x4F, false}, {VK_NUMPAD2, 0x50, false},
    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false}, {VK_DECIMAL, 0x53, false}, {VK_F11, 0x57, false},
    {VK_F12, 0x58, false},
    // the grey keys share the keypad's codes, marked extended
    {VK_HOME, 0x47, true}, {VK_UP, 0x48, true}, {VK_PRIOR, 0x49, true}, {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true}, {VK_END, 0x4F, true}, {VK_DOWN, 0x50, true}, {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true}, {VK_DELETE, 0x53, true}, {VK_DIVIDE, 0x35, true}, {VK_SNAPSHOT, 0x37, true},
    {VK_PAUSE, 0x45, true},
};

}  // namespace

// On false, *scan and *extended are left as they were, so the caller sets its own defaults. On
// true both are written, so neither pointer may be null.
bool scanCodeOf(int vk, int* scan, bool* extended) {
  // The table has no rows for these sided keys, so without the folding they would find nothing.
  // VK_RSHIFT is left alone because it has its own row, 0x36.
  if (vk == VK_LSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
  for (const KeyCode& k : kKeys)
    if (k.vk == vk) {
      *scan = k.scan;
      *extended = k.extended;
      return true;
    }
  return false;
}

}  // namespace platform

UINT MapVirtualKeyA(UINT code, UINT type) {
  using namespace platform;
  switch (type) {
    case 0: {  // virtual key to scan code
      int scan = 0;
      bool ext = false;
      // The extended mark is dropped here, so VK_UP and VK_NUMPAD8 both give 0x48. No row uses
      // scan code 0, which leaves 0 free to mean no key.
      return scanCodeOf((int)code, &scan, &ext) ? (UINT)scan : 0;
    }
    case 1:    // scan code to virtual key (the keypad's meaning for shared codes)
    case 3:
      // Skipping extended rows makes the answer unique: 0x35 gives VK_OEM_2, never VK_DIVIDE.
      for (const KeyCode& k : kKeys)
        if (k.scan == (int)code && !k.extended) return (UINT)k.vk;
      return 0;
    case 2:  // virtual key to its unshifted character
      // Letter and digit keys have their ASCII codes as values, so 'Q' comes back as the capital.
      if (code >= 'A' && code <= 'Z') return code;
      if (code >= '0' && code <= '9') return code;
      switch (code) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_ESCAPE: return 27;
        case VK_OEM_MINUS: return '-';
        case VK_OEM_PLUS: return '=';
        case VK_OEM_COMMA: return ',';
        case VK_OEM_PERIOD: return '.';
        case VK_OEM_2: return '/';
        case VK_OEM_1: return ';';
        case VK_OEM_7: return '\'';
        case VK_OEM_3: return '`';
        case VK_OEM_4: return '[';
        case VK_OEM_5: return '\\';
        case VK_OEM_6: return ']';
      }
      // Keys that make no character, such as VK_F1, end here.
      return 0;
  }
  // Reached only for a type above 3, since each case returns by itself.
  return 0;
}
