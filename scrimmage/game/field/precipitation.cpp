/*
 * Keeps the particles as linear buffer offsets, row x 640 + column, in one shared state. A reset
 * scatters them and fixes the step of each; a draw then both moves and paints them, so drawing
 * twice advances them twice unless the motion is 0. The wrap and drift counters and the motion
 * carry over a reset.
 */
#include "scrimmage/game/field/precipitation.h"

#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "vm/vm.h"

namespace {

constexpr int kMaxParticles = kRainParticles;
constexpr int kRowBytes = 640;
constexpr uint8_t kFlakeColour = 34;

struct Particles {
  int count = 0;
  bool snow = false;
  int32_t at[kMaxParticles] = {};
  int32_t step[kMaxParticles] = {};
  uint32_t wrap = 0;
  uint32_t drift = 0;
  int motion = 1;
};
Particles g_p;

// Scatters re-entering particles without drawing from PresentationRandom: from 0, modulo 639 gives
// 30269 % 639 = 236.
int32_t nextWrap(int32_t modulo) {
  g_p.wrap += 30269;
  return (int32_t)(g_p.wrap % (uint32_t)modulo);
}

void drawOne(uint8_t* buf, int32_t at) {
  // A streak covers three rows, so the last one must still lie in the buffer; flakes obey the same
  // bound.
  if (at < 0 || at + 2 * kRowBytes >= 640 * 480) return;
  if (g_p.snow) {
    buf[at] = kFlakeColour;
  } else {
    const uint8_t c = RainTintTable()[buf[at]];
    buf[at] = c, buf[at + kRowBytes] = c, buf[at + 2 * kRowBytes] = c;
  }
}

}  // namespace

void ResetPrecipitation(int temperature) {
  g_p.snow = temperature < 32;
  g_p.count = g_p.snow ? kSnowParticles : kRainParticles;
  for (int i = 0; i < g_p.count; ++i) {
    const int column = PresentationRandom.Random(640);
    const int row = PresentationRandom.Random(477);
    g_p.at[i] = row * kRowBytes + column;
    g_p.step[i] = ((i % 8) + 3) * kRowBytes;
  }
}

void SetPrecipitationMotion(int motion) { g_p.motion = motion; }
int PrecipitationMotion() { return g_p.motion; }
int PrecipitationCount() { return g_p.count; }
int32_t PrecipitationOffset(int i) { return i >= 0 && i < g_p.count ? g_p.at[i] : -1; }
bool PrecipitationIsSnow() { return g_p.snow; }

void DrawPrecipitation() {
  uint8_t* buf = vm_dstptr;
  const int m = g_p.motion;
  if (m < -2 || m > 2) AssertFailed("Weather", 87);
  if (m == 1) {
    if (g_p.snow) ++g_p.drift;
    for (int i = 0; i < g_p.count; ++i) {
      const int32_t s = g_p.step[i];
      // Slow particles turn back higher up: step 1920 gives 294400 - 4480 x 32 = 151040, row 236.
      const int32_t limit = kPrecipitationBottom - (6400 - s) * 32;
      int32_t at = g_p.at[i] + s;
      if (g_p.snow && ((g_p.drift + (uint32_t)i + 1) & 15) == 0) --at;
      if (at > limit) at = nextWrap(639);
      g_p.at[i] = at;
      drawOne(buf, at);
    }
    return;
  }
  if (m != 0) {
    for (int i = 0; i < g_p.count; ++i) {
      int32_t at = g_p.at[i] + m * g_p.step[i];
      // Backwards, a particle leaving the top re-enters from row 460 down, spread over almost four
      // rows for -2 and two for -1.
      if (at < 0)
        at = kPrecipitationBottom + nextWrap(m == -2 ? 2559 : 1279);
      else if (m == 2 && at > kPrecipitationBottom)
        at = nextWrap(2559);
      g_p.at[i] = at;
    }
  }
  for (int i = 0; i < g_p.count; ++i) drawOne(buf, g_p.at[i]);
}
