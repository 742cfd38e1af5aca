// The drawing library against the memory limit: each benchmark draws about
// one 640 x 480 frame's worth of pixels per iteration and measures, in the
// same run, memcpy of the same bytes. Counters: fps (frames per second of
// the operation), memcpy_fps (the limit) and of_limit (fps / memcpy_fps).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/host.h"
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

void BM_FrameToWindow(benchmark::State& state) {
  static bool open = false;
  if (!open) {
    CreateMainWindow(nullptr, nullptr);
    open = true;
  }
  vm_ResetDrawingState(pucOsbBuffer);
  iDrawType = 0;
  for (int i = 0; i < 640 * 480; ++i) pucOsbBuffer[i] = (unsigned char)(i * 13);
  Clock clock;
  for (auto _ : state) {
    grBlit(nullptr);
    benchmark::ClobberMemory();
  }
  report(state, clock, 640 * 480);
}
BENCHMARK(BM_FrameToWindow);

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
