// The idle wait on a real clock: the SDL backend over SDL's display-less
// driver, so that no X server is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "idle.h"
#include "internal.h"
#include "win.h"

namespace {

// Before the platform picks its backend (ctest asks for the headless one).
const bool sdlChosen = [] {
  setenv("RIDGEBACK_BACKEND", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

double millisSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

TEST(IdleWait, OnARealClockWaitsForTheFirstOfMessageTimerOrTheLimit) {
  ASSERT_TRUE(sdlChosen);
  ASSERT_STREQ(platform::backend().name(), "sdl") << "no SDL video driver to test with";
  drain();
  struct Case {
    const char* name;
    std::function<void()> setUp;
    uint32_t limitMs;
    bool found;
    double atLeastMs, belowMs;  // below: far under the limit, for a loaded machine
  };
  uintptr_t timer = 0;
  const Case cases[] = {
      {"nothing comes: the whole limit", [] {}, 80, false, 75, 5000},
      {"a message in the queue: at once", [] { PostMessageA(nullptr, WM_USER + 9, 0, 0); }, 3000, true, 0, 1500},
      {"a window timer due in 40 ms: then", [&] { timer = SetTimer(nullptr, 0, 40, nullptr); }, 3000, false, 35,
       1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drain();
    c.setUp();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::WaitForInput(c.limitMs), c.found);
    const double took = millisSince(start);
    EXPECT_GE(took, c.atLeastMs);
    EXPECT_LT(took, c.belowMs);
  }
  // The timer that ended the wait is due: its message is there.
  MSG m;
  ASSERT_NE(timer, 0u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, timer);
  KillTimer(nullptr, timer);
  drain();
}

// Work that goes by a loop's passes (the cursor check acts on every 800th)
// follows the hand as fast as before: no waiting for a while after input.
TEST(IdleWait, NoWaitJustAfterInputThenWaitsAgain) {
  ASSERT_TRUE(sdlChosen);
  ASSERT_STREQ(platform::backend().name(), "sdl") << "no SDL video driver to test with";
  drain();
  platform::noteInput();
  auto start = std::chrono::steady_clock::now();
  int passes = 0;
  while (millisSince(start) < 50) {
    EXPECT_FALSE(platform::WaitForInput(3000));
    ++passes;
  }
  EXPECT_GT(passes, 10) << "the passes after input waited";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::WaitForInput(80));
  EXPECT_GE(millisSince(start), 75);
}

// The X connection is read once a millisecond at most while a screen peeks
// at work: input that comes between two looks is taken at the next one.
TEST(IdleWait, InputBetweenTwoLooksIsTakenAtTheNext) {
  ASSERT_TRUE(sdlChosen);
  ASSERT_STREQ(platform::backend().name(), "sdl") << "no SDL video driver to test with";
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "IdleWaitKeys";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "IdleWaitKeys", "", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  drain();
  MSG m;
  int keys = 0;
  for (int round = 0; round < 20; ++round) {
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // a look just before the key
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    const auto start = std::chrono::steady_clock::now();
    bool seen = false;
    while (!seen && millisSince(start) < 1000)
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_KEYDOWN && m.wParam == 'A') seen = true;
    EXPECT_TRUE(seen) << "round " << round;
    keys += seen;
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    drain();
  }
  EXPECT_EQ(keys, 20);
  DestroyWindow(w);
}
