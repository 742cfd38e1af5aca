/*
 * Polls two joysticks through the Windows multimedia API and turns raw positions into direction
 * bits, button bits and small deltas. initJoy has to run first with the sticks at rest, because
 * the position it reads becomes the centre of the calibration. readJoy then polls both devices and
 * stores the results in the shared joys array, from which readJoyDelta answers without polling
 * again.
 */
#include "joystick.h"

#include <cstring>

#include "joystick.h"
#include "vosk/host/host.h"
#include "platform/joystick.h"

namespace {

struct Calibration {
  int32_t xCentre, xMin, xMax, yCentre, yMin, yMax;
};

struct Joy {
  int32_t present;
  JOYCAPSA caps;
  JOYINFOEX pos;
  Calibration cal;
  int16_t word;
  int16_t x, y;
};

Joy joys[2];

bool readPosition(int n) {
  std::memset(&joys[n].pos, 0, sizeof joys[n].pos);
  joys[n].pos.dwSize = sizeof(JOYINFOEX);
  joys[n].pos.dwFlags = JOY_RETURNALL;
  return joyGetPosEx((UINT)n, &joys[n].pos) == JOYERR_NOERROR;
}

int32_t directionBits(int32_t x, int32_t y) {
  int32_t bits = 0;
  if (x < -kJoyDirThreshold) bits |= kJoyLeft;
  if (x > kJoyDirThreshold) bits |= kJoyRight;
  if (y < -kJoyDirThreshold) bits |= kJoyUp;
  if (y > kJoyDirThreshold) bits |= kJoyDown;
  return bits;
}

}  // namespace

// The fraction is dropped towards zero: with c 32768 and lo 0, v 16384 gives -63. The end tests
// also keep both divisors non-zero, since lo < v < c or c < v < hi holds by then.
int32_t scaleJoyAxis(int32_t v, int32_t c, int32_t lo, int32_t hi) {
  if (v <= lo) return -127;
  if (v < c) return (int32_t)((int64_t)(c - v) * 127 / (lo - c));
  if (v == c) return 0;
  if (v < hi) return (int32_t)((int64_t)(v - c) * 127 / (hi - c));
  return 127;
}

void initJoy() {
  for (int n = 0; n < 2; ++n) {
    Joy& j = joys[n];
    j = Joy{};
    j.present = 1;
    joyGetNumDevs();
    joyGetDevCapsA((uintptr_t)n, &j.caps, sizeof j.caps);
    joySetThreshold((UINT)n, 100);
    if (!readPosition(n)) {
      j.present = 0;
      continue;
    }
    j.cal.xCentre = (int32_t)j.pos.dwXpos;
    j.cal.xMin = (int32_t)j.caps.wXmin;
    // The upper limit is twice the centre, not the driver's maximum: a centre of 32768 gives
    // 65536, so a raw 65535 scales to 126.
    j.cal.xMax = 2 * (int32_t)j.pos.dwXpos;
    j.cal.yCentre = (int32_t)j.pos.dwYpos;
    j.cal.yMin = (int32_t)j.caps.wYmin;
    j.cal.yMax = 2 * (int32_t)j.pos.dwYpos;
    joySetCapture(hwndApp, (UINT)n, 0, 1);
    joySetThreshold((UINT)n, 35);
  }
}

int32_t haveJoy(int n) { return n == 0 || n == 1 ? joys[n].present : 0; }

int32_t translateJoyDir(int n, int32_t x, int32_t y, int32_t* xOut, int32_t* yOut) {
  const Joy& j = joys[n & 1];
  int32_t bits = 0;
  if (j.present && j.cal.xCentre != 0) {
    x = scaleJoyAxis(x, j.cal.xCentre, j.cal.xMin, j.cal.xMax);
    y = scaleJoyAxis(y, j.cal.yCentre, j.cal.yMin, j.cal.yMax);
    bits = directionBits(x, y);
  }
  if (xOut) *xOut = x;
  if (yOut) *yOut = y;
  return bits;
}

int32_t readJoy() {
  for (int n = 0; n < 2; ++n) {
    Joy& j = joys[n];
    j.word = 0;
    j.x = j.y = 0;
    // A failed read leaves present set, so a stick that comes back is picked up by a later call.
    if (!j.present || j.cal.xCentre == 0 || !readPosition(n)) continue;
    int32_t x, y;
    int32_t bits = translateJoyDir(n, (int32_t)j.pos.dwXpos, (int32_t)j.pos.dwYpos, &x, &y);
    j.word = (int16_t)(uint16_t)(bits | (int32_t)(j.pos.dwButtons << 8));
    j.x = (int16_t)x;
    j.y = (int16_t)y;
  }
  // Going through uint16_t stops a set top bit in joystick 0's word from spreading over joystick
  // 1's half.
  return (int32_t)((uint32_t)(uint16_t)joys[0].word | ((uint32_t)(uint16_t)joys[1].word << 16));
}

int16_t readJoyDelta(int n, int16_t* x, int16_t* y) {
  const Joy& j = joys[n & 1];
  // Without the magnitude test a scaled -1 would shift to -1 and drift, because the shift rounds
  // down: -34 gives -3, but 34 gives 2.
  int16_t dx = (int16_t)((j.x < 0 ? -j.x : j.x) < 16 ? 0 : j.x >> 4);
  int16_t dy = (int16_t)((j.y < 0 ? -j.y : j.y) < 16 ? 0 : j.y >> 4);
  if (x) *x = dx;
  if (y) *y = dy;
  return dx != 0 || dy != 0 ? 1 : 0;
}

void checkJoy() {}
void fixJoy() {}
void resetJoy() {}
