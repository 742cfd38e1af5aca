/*
 * Serves the Windows multimedia joystick calls by polling. Capability queries, position reads and
 * capture requests share one helper, which asks the headless script's joystick first and turns to
 * SDL only when there is none. A small table indexed by joystick id keeps the open SDL handle, the
 * capturing window and the threshold between calls.
 */
#include "joystick.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "internal.h"

namespace {

constexpr UINT kJoysticks = 2;

struct JoyState {
  UINT threshold = 0;
  HWND captured = nullptr;
  SDL_Joystick* sdl = nullptr;
};

JoyState joys[kJoysticks];

bool sdlBackend() { return std::strcmp(platform::backendName(), "sdl") == 0; }

// The SDL joystick of id, opened on first use.
SDL_Joystick* sdlJoystick(UINT id) {
  // The subsystem is started once and the outcome kept, so a failed start is not tried again on
  // later polls.
  static bool tried = false, ready = false;
  if (!tried) {
    tried = true;
    ready = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  if (!ready || id >= kJoysticks) return nullptr;
  JoyState& j = joys[id];
  // A handle outlives its unplugged device; closing it here frees the slot, so the same call can
  // open whatever device now has this index.
  if (j.sdl && !SDL_JoystickGetAttached(j.sdl)) {
    SDL_JoystickClose(j.sdl);
    j.sdl = nullptr;
  }
  if (!j.sdl && (int)id < SDL_NumJoysticks()) j.sdl = SDL_JoystickOpen((int)id);
  return j.sdl;
}

// Position of joystick id: true when it is there.
bool position(UINT id, DWORD* x, DWORD* y, DWORD* z, DWORD* buttons, UINT* numButtons, const char** name) {
  if (id >= kJoysticks) return false;
  // A scripted slot decides alone: when it is not present the id counts as unplugged and SDL is
  // not asked.
  if (platform::ScriptedJoystick* s = platform::scriptedJoystick((int)id)) {
    if (!s->present) return false;
    *x = (DWORD)(s->x < 0 ? 0 : s->x > 65535 ? 65535 : s->x);
    *y = (DWORD)(s->y < 0 ? 0 : s->y > 65535 ? 65535 : s->y);
    *z = 32768;
    *buttons = s->buttons;
    *numButtons = 4;
    *name = "Scripted joystick";
    return true;
  }
  if (!sdlBackend()) return false;
  SDL_Joystick* j = sdlJoystick(id);
  if (!j) return false;
  // SDL's axis and button reads return the state of the last update, so refresh it first.
  SDL_JoystickUpdate();
  auto axis = [&](int a) -> DWORD {
    // Shifts SDL's signed range to 0-65535: -32768 gives 0, 0 gives 32768, 32767 gives 65535. A
    // missing axis reads as centred.
    return a < SDL_JoystickNumAxes(j) ? (DWORD)(SDL_JoystickGetAxis(j, a) + 32768) : 32768;
  };
  *x = axis(0);
  *y = axis(1);
  *z = axis(2);
  DWORD b = 0;
  int n = SDL_JoystickNumButtons(j);
  // The mask has 32 bits, so buttons past the 32nd are dropped and the count is capped to match.
  for (int i = 0; i < n && i < 32; ++i)
    if (SDL_JoystickGetButton(j, i)) b |= 1u << i;
  *buttons = b;
  *numButtons = (UINT)(n > 32 ? 32 : n);
  const char* nm = SDL_JoystickName(j);
  *name = nm ? nm : "Joystick";
  return true;
}

}  // namespace

UINT joyGetNumDevs() { return kJoysticks; }

MMRESULT joyGetDevCapsA(uintptr_t id, JOYCAPSA* caps, UINT size) {
  if (!caps || size < sizeof(JOYCAPSA) || id >= kJoysticks) return JOYERR_PARMS;
  DWORD x, y, z, b;
  UINT n;
  const char* name;
  // The locals are set only when this returns true.
  if (!position((UINT)id, &x, &y, &z, &b, &n, &name)) return JOYERR_UNPLUGGED;
  // The minimums stay 0 from this clearing.
  std::memset(caps, 0, sizeof *caps);
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name);
  caps->wXmax = caps->wYmax = caps->wZmax = 65535;
  caps->wRmax = caps->wUmax = caps->wVmax = 65535;
  caps->wNumButtons = n;
  caps->wMaxButtons = 32;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  caps->wMaxAxes = caps->wNumAxes = 3;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (!info || id >= kJoysticks || info->dwSize < sizeof(JOYINFOEX)) return JOYERR_PARMS;
  DWORD x, y, z, b;
  UINT n;
  const char* name;
  if (!position(id, &x, &y, &z, &b, &n, &name)) return JOYERR_UNPLUGGED;
  // Fields not asked for keep the caller's values.
  DWORD flags = info->dwFlags;
  if (flags & JOY_RETURNX) info->dwXpos = x;
  if (flags & JOY_RETURNY) info->dwYpos = y;
  if (flags & JOY_RETURNZ) info->dwZpos = z;
  if (flags & JOY_RETURNR) info->dwRpos = 32768;
  if (flags & JOY_RETURNU) info->dwUpos = 32768;
  if (flags & JOY_RETURNV) info->dwVpos = 32768;
  if (flags & JOY_RETURNPOV) info->dwPOV = 0xFFFF;  // centred
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = b;
    DWORD count = 0;
    // Each step clears the lowest set bit: 1011 becomes 1010, 1000, 0, so three buttons are down.
    for (DWORD v = b; v; v &= v - 1) ++count;
    info->dwButtonNumber = count;
  }
  return JOYERR_NOERROR;
}

MMRESULT joySetThreshold(UINT id, UINT threshold) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  joys[id].threshold = threshold;
  return JOYERR_NOERROR;
}

MMRESULT joySetCapture(HWND wnd, UINT id, UINT, BOOL) {
  if (id >= kJoysticks || !wnd) return JOYERR_PARMS;
  DWORD x, y, z, b;
  UINT n;
  const char* name;
  if (!position(id, &x, &y, &z, &b, &n, &name)) return JOYERR_UNPLUGGED;
  // The holder may capture again; another window is refused until the release.
  if (joys[id].captured && joys[id].captured != wnd) return JOYERR_NOCANDO;
  joys[id].captured = wnd;
  return JOYERR_NOERROR;
}

MMRESULT joyReleaseCapture(UINT id) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  joys[id].captured = nullptr;
  return JOYERR_NOERROR;
}
