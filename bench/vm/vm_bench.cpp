// The drawing library against the memory limit: each drawing benchmark draws
// about one 640 x 480 frame's worth of pixels per iteration and measures, in
// the same run, memcpy of the same bytes. Counters: fps (frames per second
// of the operation), memcpy_fps (the limit) and of_limit (fps / memcpy_fps).
// The frame path benchmarks count microseconds (see below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "ui/winfont.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

std::vector<unsigned char>& screen() {
  static std::vector<unsigned char> s(640 * 480);
  return s;
}

// memcpy of `bytes` bytes, nanoseconds per copy (best of a few rounds).
double memcpyNs(size_t bytes) {
  static std::vector<unsigned char> a(8 << 20), b(8 << 20);
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    const int reps = 50;
    for (int i = 0; i < reps; ++i) {
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::ClobberMemory();
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
    if (ns < best) best = ns;
  }
  return best;
}

// Times the loop body by hand as well, so that the ratio to the limit is a
// plain number in the table.
struct Clock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

void report(benchmark::State& state, const Clock& clock, size_t bytesPerFrame) {
  double fps = (double)state.iterations() / clock.seconds();
  double limit = 1e9 / memcpyNs(bytesPerFrame);
  state.counters["fps"] = fps;
  state.counters["memcpy_fps"] = limit;
  state.counters["of_limit"] = fps / limit;
  state.SetBytesProcessed((int64_t)(state.iterations() * bytesPerFrame));
}

void BM_RectFill(benchmark::State& state) {
  vm_ResetDrawingState(screen().data());
  int c = 0;
  Clock clock;
  for (auto _ : state) {
    vm_setcolor(c, c);
    vm_rect(0, 0, 640, 480);
    c = (c + 1) & 255;
    benchmark::ClobberMemory();
  }
  report(state, clock, 640 * 480);
}
BENCHMARK(BM_RectFill);

void BM_Lines(benchmark::State& state) {
  vm_ResetDrawingState(screen().data());
  Clock clock;
  for (auto _ : state) {
    // 480 lines of 640 pixels: one frame of pixels, every slope flat.
    for (int y = 0; y < 480; ++y) {
      vm_lcolor = y;
      vm_line(0, y, 639, 479 - y);
    }
    benchmark::ClobberMemory();
  }
  report(state, clock, 640 * 480);
}
BENCHMARK(BM_Lines);

void BM_TexturedSpans(benchmark::State& state) {
  vm_ResetDrawingState(screen().data());
  static std::vector<unsigned char> tex(65536);
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = (unsigned char)(i * 7 + (i >> 8));
  const int32_t xs[4] = {0, 640, 640, 0}, ys[4] = {0, 0, 480, 480};
  __txData t{tex.data(), 0, 4, {0, 200, 255, 10}, {0, 30, 255, 230}};
  Clock clock;
  for (auto _ : state) {
    vm_vcnt = 4;
    std::memcpy(vm_xlist, xs, sizeof xs);
    std::memcpy(vm_ylist, ys, sizeof ys);
    txDraw(&t);
    benchmark::ClobberMemory();
  }
  report(state, clock, 640 * 480);
}
BENCHMARK(BM_TexturedSpans);

void BM_ScaledShapes(benchmark::State& state) {
  vm_ResetDrawingState(screen().data());
  // One 32 x 32 shape, drawn 75 times at 64 x 64 (307,200 pixels).
  static std::vector<uint64_t> table((16 + 1024) / 8);
  unsigned char* p = reinterpret_cast<unsigned char*>(table.data());
  std::memset(p, 0, 16 + 1024);
  p[0] = 16;
  p[4] = 32;
  p[6] = 32;
  for (int i = 0; i < 1024; ++i) p[16 + i] = (unsigned char)(1 + i % 250);
  const shape* s = reinterpret_cast<const shape*>(table.data());
  Clock clock;
  for (auto _ : state) {
    for (int i = 0; i < 75; ++i) vm_sizedraw(s, (i % 10) * 64, (i / 10) * 64, i & 3, 64, 64);
    benchmark::ClobberMemory();
  }
  report(state, clock, 640 * 480);
}
BENCHMARK(BM_ScaledShapes);

// ---- the frame path --------------------------------------------------------------
// The 8-bit frame becomes the window's 32-bit pixels (1,228,800 bytes): the
// limit is memcpy of that output, and a plain palette lookup loop over the
// same frame runs beside it.

void openScreen(bool fullScreen) {
  static bool open = false;
  if (!open) {
    CreateMainWindow(nullptr, nullptr);
    ShowWindow(hwndApp, SW_SHOW);
    open = true;
  }
  if (fullScreen != (DDActive() != 0)) {
    iDrawType = DDActive() ? 2 : 0;
    ToggleDirectDraw(fullScreen ? 1 : 0);
  }
  iDrawType = fullScreen ? 2 : 0;
  vm_ResetDrawingState(pucOsbBuffer);
  unsigned char rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = (unsigned char)(i * 7);
  vm_palselect(rgb, 0, 1);
  for (int i = 0; i < 640 * 480; ++i) pucOsbBuffer[i] = (unsigned char)(i * 13 + (i >> 9));
}

void pumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Best of a few rounds of fn, microseconds per call.
template <class F>
double bestMicros(F fn) {
  double best = 1e30;
  for (int round = 0; round < 7; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    const int reps = 40;
    for (int i = 0; i < reps; ++i) {
      fn();
      benchmark::ClobberMemory();
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
    best = std::min(best, us);
  }
  return best;
}

__attribute__((noinline)) void plainLookup(const unsigned char* __restrict in, uint32_t* __restrict out, size_t n,
                                           const uint32_t* __restrict t) {
  for (size_t i = 0; i < n; ++i) out[i] = t[in[i]];
}

void reportFrame(benchmark::State& state, const Clock& clock) {
  static std::vector<uint32_t> out(640 * 480), src(640 * 480);
  uint32_t table[256];
  for (int i = 0; i < 256; ++i)
    table[i] = ((uint32_t)BufferHeader.bmiColors[i].rgbRed << 16) | ((uint32_t)BufferHeader.bmiColors[i].rgbGreen << 8) |
               BufferHeader.bmiColors[i].rgbBlue;
  double us = clock.seconds() * 1e6 / (double)state.iterations();
  double memcpyUs = bestMicros([&] { std::memcpy(out.data(), src.data(), out.size() * 4); });
  double lookupUs = bestMicros([&] { plainLookup(pucOsbBuffer, out.data(), out.size(), table); });
  state.counters["us"] = us;
  state.counters["memcpy_out_us"] = memcpyUs;
  state.counters["lookup_us"] = lookupUs;
  state.counters["x_memcpy"] = us / memcpyUs;
  state.SetBytesProcessed((int64_t)(state.iterations() * 640 * 480 * 4));
}

void BM_FrameToWindow(benchmark::State& state) {
  openScreen(state.range(0) != 0);
  grBlit(nullptr);
  Clock clock;
  for (auto _ : state) {
    grBlit(nullptr);
    benchmark::ClobberMemory();
  }
  reportFrame(state, clock);
  pumpMessages();
  openScreen(false);
}
BENCHMARK(BM_FrameToWindow)->ArgName("fullscreen")->Arg(0)->Arg(1);

// A frame of a screen: 50 small blits (32 x 32 rectangles updated one by
// one) and a move of the software cursor, then one pass of the message
// loop. uploads counts how often the window was shown per frame.
void BM_SmallBlitsAndCursor(benchmark::State& state) {
  openScreen(state.range(0) != 0);
  fExitting = 0;
  fSWCursorOn = 1;
  grBlit(nullptr);
  pumpMessages();
  uint64_t before = platform::windowPresents(hwndApp);
  int n = 0;
  Clock clock;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      int x = (i * 97 + n * 13) % 600, y = (i * 53 + n * 7) % 440;
      vm_setcolor(10 + (i + n) % 200, 10);
      vm_rect(x, y, 32, 32);
      RECT r{x, y, x + 32, y + 32};
      update(&r);
    }
    drawCursor(100 + n % 400, 100 + n % 300);
    pumpMessages();
    ++n;
  }
  double us = clock.seconds() * 1e6 / (double)state.iterations();
  uint64_t after = platform::windowPresents(hwndApp);
  state.counters["us"] = us;
  state.counters["uploads"] = benchmark::Counter((double)(after - before) / (double)state.iterations());
  fSWCursorOn = 0;
  openScreen(false);
}
BENCHMARK(BM_SmallBlitsAndCursor)->ArgName("fullscreen")->Arg(0)->Arg(1);

// A label of 23 characters in a shadowed slot: each glyph is made once per
// font and kept.
void BM_LabelText(benchmark::State& state) {
  openScreen(false);
  RECT r{20, 20, 400, 60};
  Clock clock;
  for (auto _ : state) {
    CWinFont::drawTextRect(&r, 0, 200, 0, "Conference Championship", 0);
    benchmark::ClobberMemory();
  }
  state.counters["us"] = clock.seconds() * 1e6 / (double)state.iterations();
}
BENCHMARK(BM_LabelText);

}  // namespace

int main(int argc, char** argv) {
  // No window on screen: the headless backend converts the frame all the same.
  setenv("RIDGEBACK_BACKEND", "headless", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (hwndApp) DestroyWindow(hwndApp);
  hwndApp = nullptr;
  return 0;
}
