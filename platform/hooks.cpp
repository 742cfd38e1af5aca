// Keyboard hooks: each key message is shown to the hooks, newest first, as
// it leaves the queue (in every loop: the program's, modal dialogs',
// menus'); a hook's non-zero answer drops it.
#include <algorithm>
#include <vector>

#include "internal.h"

struct PlatformHook {
  HOOKPROC proc = nullptr;
};

namespace platform {

namespace {

// Oldest first.
std::vector<HHOOK>& hooks() {
  static std::vector<HHOOK>* h = new std::vector<HHOOK>;
  return *h;
}

LRESULT callFrom(size_t newest, int code, WPARAM wp, LPARAM lp) {
  auto& h = hooks();
  if (newest >= h.size()) return 0;
  return h[newest]->proc(code, wp, lp);
}

}  // namespace

bool keyHooksDrop(const MSG& m, bool removing) {
  if (hooks().empty()) return false;
  if (m.message != WM_KEYDOWN && m.message != WM_KEYUP && m.message != WM_SYSKEYDOWN && m.message != WM_SYSKEYUP)
    return false;
  return callFrom(hooks().size() - 1, removing ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam) != 0;
}

}  // namespace platform

using namespace platform;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (kind != WH_KEYBOARD || !proc) return nullptr;
  auto* h = new PlatformHook;
  h->proc = proc;
  hooks().push_back(h);
  return h;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
  auto& h = hooks();
  auto it = std::find(h.begin(), h.end(), hook);
  if (it == h.end() || it == h.begin()) return 0;
  return callFrom((size_t)(it - h.begin()) - 1, code, wp, lp);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& h = hooks();
  auto it = std::find(h.begin(), h.end(), hook);
  if (it == h.end()) return FALSE;
  h.erase(it);
  delete hook;
  return TRUE;
}
