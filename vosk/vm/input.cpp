// The polled keyboard and mouse of the older screens, and the window
// utilities: centring, bringing the program forward, emptying the queue.
#include <vector>

#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "screen.h"
#include "vm.h"

int16_t vm_mouse_x;
int16_t vm_mouse_y;
unsigned char vm_mouse_buttons;
unsigned char vm_havemouse;

namespace {
constexpr int kRing = 64;
uint16_t keyRing[kRing];
uint16_t writeIndex = 0, readIndex = 0;
bool shiftDown = false;

constexpr int kShowNoActivate = 4;

InputLink* inputLink = nullptr;

// The oldest key of the ring with its Shift bit, or -1 when empty.
int takeKey() {
  if (readIndex == writeIndex) return -1;
  uint16_t k = keyRing[readIndex];
  readIndex = (uint16_t)((readIndex + 1) % kRing);
  return k;
}

short scanHigh(int vk) { return (short)((MapVirtualKeyA((UINT)vk, 0) & 0xFF) << 8); }
}  // namespace

int vm_setkey(int vk, int flags) {
  bool released = (flags & 0x8000) != 0;
  if (vk == VK_SHIFT) {
    shiftDown = !released;
    return 0;
  }
  if (released) return 0;
  keyRing[writeIndex] = (uint16_t)((vk & 0xFF) | (shiftDown ? 0x100 : 0));
  writeIndex = (uint16_t)((writeIndex + 1) % kRing);
  if (vk == VK_F1 && !(inputLink && inputLink->GameLinked())) {
    PrepareForGDIWindow();
    WinHelpA(hwndApp, szHelpPath, HELP_CONTENTS, 0);
  }
  return 0;
}

short vm_getkey() {
  int k = takeKey();
  return k < 0 ? 0 : scanHigh(k & 0xFF);
}

short vm_getkeys() { return vm_getkey(); }

short vm_getkey(short* shift) {
  int k = takeKey();
  if (k < 0) return 0;
  if (shift) *shift = (short)(k & 0x100);
  switch (k & 0xFF) {
    case 188: return 0x6800;
    case 189: return 0x6900;
    case 190: return 0x6A00;
    default: return scanHigh(k & 0xFF);
  }
}

namespace {

// Every key that sends this scan code: the arrow keys and the other grey
// keys carry the keypad's codes.
const std::vector<int>& keysOf(int scan) {
  static const auto* table = [] {
    auto* t = new std::vector<int>[256];
    for (int vk = 1; vk < 256; ++vk) {
      UINT code = MapVirtualKeyA((UINT)vk, 0);
      if (code > 0 && code < 256) t[code].push_back(vk);
    }
    return t;
  }();
  return table[scan];
}

// The asynchronous state bits of the keys of a scan code, each key read
// once (a read takes its press-since-the-last-read bit). Without the focus
// the presses are taken all the same: keys typed into another window are
// not the game's when the focus comes back.
int asyncBits(int scan) {
  if (scan <= 0 || scan > 255) return 0;
  int bits = 0;
  for (int vk : keysOf(scan)) bits |= (unsigned short)GetAsyncKeyState(vk);
  if (!hwndApp || GetFocus() != hwndApp) return 0;
  return bits;
}

}  // namespace

short vm_keystatus(int scan) { return (asyncBits(scan) & 0x8000) ? (short)0x8000 : 0; }

short vm_keypressed(int scan) { return (asyncBits(scan) & 0x8001) ? (short)0x8000 : 0; }

short vm_keyjoy(int n) {
  // A second player's keys beside the keypad: W, S, A and D.
  if (n != 1) return 0;
  short bits = 0;
  if (vm_keystatus(17)) bits |= 1;
  if (vm_keystatus(31)) bits |= 2;
  if (vm_keystatus(30)) bits |= 4;
  if (vm_keystatus(32)) bits |= 8;
  return bits;
}

short vm_get_mouse(short* x, short* y) {
  vm_mouse_x = mouse_x;
  vm_mouse_y = mouse_y;
  if (x) *x = mouse_x;
  if (y) *y = mouse_y;
  return 1;
}

short vm_mouse_button(int n) { return n ? mouse_button2 : mouse_button1; }

short vm_set_mouse(int x, int y) {
  POINT p{x, y};
  if (hwndApp) ClientToScreen(hwndApp, &p);
  SetCursorPos(p.x, p.y);
  return 1;
}

short vm_reset_mouse() {
  if (vm_havemouse) {
    vm_havemouse = 0;
    vm_mouse_buttons = 0;
    vm_mouse_x = vm_mouse_y = 0;
  }
  return 1;
}

short vm_define_mouse_area(short, short, short, short) { return vm_havemouse ? 1 : 0; }

void CenterInWindow(HWND wnd, HWND parent, int flag) {
  RECT r{}, p{};
  if (!GetWindowRect(wnd, &r)) return;
  if (flag ? !GetClientRect(parent, &p) : !GetWindowRect(parent, &p)) return;
  int16_t w = (int16_t)(r.right - r.left), h = (int16_t)(r.bottom - r.top);
  int16_t x = (int16_t)(p.left + ((p.right - p.left) - w) / 2);
  int16_t y = (int16_t)(p.top + ((p.bottom - p.top) - h) / 2);
  MoveWindow(wnd, x, y, w, h, TRUE);
}

void CenterWindow(HWND wnd) {
  RECT r{};
  if (!GetWindowRect(wnd, &r)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  MoveWindow(wnd, x, y, w, h, TRUE);
}

void TakeControl() {
  HWND w = hwndAppBack ? hwndAppBack : hwndApp;
  if (w && IsIconic(w)) ShowWindow(w, kShowNoActivate);
  if (hwndApp) SetForegroundWindow(hwndApp);
}

void WaitForMessageQueueToEmpty(int poll) {
  if (fExitting) return;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (fExitting) break;
  }
  if (poll && inputLink) inputLink->LookForMessages();
}

void SetInputLink(InputLink* link) { inputLink = link; }

InputLink* GetInputLink() { return inputLink; }
