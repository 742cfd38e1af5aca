/*
 * Checks axis scaling on its own, then absent sticks, direction bits, buttons and deltas against a
 * headless platform driven by script lines. plug and unplug change a simulated stick and deliver
 * the event at once. Tests that expect scaled positions plug the stick in at 32768 before initJoy,
 * since that reading becomes the centre. Those tests finish by unplugging and calling initJoy
 * again, which leaves the shared joystick state as absent.
 */
#include "joystick.h"

#include <gtest/gtest.h>

#include "headless.h"
#include "platform/joystick.h"
#include "win.h"

namespace {

// Script events are delivered when the program looks at its messages.
void deliver() {
  platform::headless::advance(1);
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}

void plug(int n, int x, int y, int buttons) {
  platform::headless::addScriptLine("+0 joy " + std::to_string(n) + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " " + std::to_string(buttons));
  deliver();
}

void unplug(int n) {
  platform::headless::addScriptLine("+0 joyoff " + std::to_string(n));
  deliver();
}

// One step either side of the centre truncates to 0, and 65535 gives 32767 * 127 / 32768 = 126, so
// 127 appears only once v reaches the upper limit.
TEST(JoyScale, Table) {
  struct Case {
    int v, want;
  } cases[] = {{0, -127}, {-5, -127}, {16384, -63}, {32767, 0}, {32768, 0}, {32769, 0},
               {49152, 63}, {65535, 126}, {65536, 127}, {70000, 127}};
  for (const Case& c : cases) EXPECT_EQ(scaleJoyAxis(c.v, 32768, 0, 65536), c.want) << c.v;
}

TEST(Joystick, AbsentJoysticksReadAsZero) {
  unplug(0);
  unplug(1);
  initJoy();
  EXPECT_EQ(haveJoy(0), 0);
  EXPECT_EQ(haveJoy(1), 0);
  EXPECT_EQ(haveJoy(2), 0);
  EXPECT_EQ(readJoy(), 0);
  // The starting 5 shows that readJoyDelta writes its output even when there is no stick.
  int16_t x = 5, y = 5;
  EXPECT_EQ(readJoyDelta(0, &x, &y), 0);
  EXPECT_EQ(x, 0);
  int32_t ox = 0, oy = 0;
  EXPECT_EQ(translateJoyDir(0, 100, 200, &ox, &oy), 0);
  EXPECT_EQ(ox, 100);  // unchanged
  EXPECT_EQ(oy, 200);
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  EXPECT_EQ(joyGetPosEx(0, &info), (MMRESULT)JOYERR_UNPLUGGED);
}

TEST(Joystick, ScriptedJoysticksGiveDirectionsAndButtons) {
  plug(0, 32768, 32768, 0);
  plug(1, 32768, 32768, 0);
  initJoy();
  EXPECT_EQ(haveJoy(0), 1);
  EXPECT_EQ(haveJoy(1), 1);
  EXPECT_EQ(readJoy(), 0);
  struct Case {
    int x, y, buttons;
    int word;
    int16_t dx, dy;
  } cases[] = {
      {0, 32768, 0, kJoyLeft, -8, 0},           // the recorded minimum: -127
      {65535, 32768, 1, kJoyRight | 0x100, 7, 0},  // 127 x 32767 / 32768 = 126
      {32768, 0, 3, kJoyUp | 0x300, 0, -8},
      {32768, 65535, 0, kJoyDown, 0, 7},
      {23854, 32768, 0, 0, -3, 0},  // scaled -34: no direction; -34 >> 4 is -3
      {23593, 32768, 0, 0, -3, 0},  // scaled -35: still no direction
  };
  for (const Case& c : cases) {
    plug(0, c.x, c.y, c.buttons);
    int32_t w = readJoy();
    int32_t sx, sy;
    translateJoyDir(0, c.x, c.y, &sx, &sy);
    EXPECT_EQ(w & 0xffff, c.word) << c.x << "," << c.y << " scaled " << sx << "," << sy;
    // Joystick 1 still rests at its centre, so its half must stay empty whatever joystick 0
    // reports.
    EXPECT_EQ(w >> 16, 0);
    int16_t dx, dy;
    readJoyDelta(0, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.x;
    EXPECT_EQ(dy, c.dy) << c.y;
  }
  plug(1, 65535, 65535, 2);
  int32_t w = readJoy();
  EXPECT_EQ((w >> 16) & 0xffff, kJoyRight | kJoyDown | 0x200);
  unplug(0);
  unplug(1);
  // initJoy has not run since the unplugging, so present is still 1 and the zero comes from the
  // failed position read.
  EXPECT_EQ(readJoy(), 0);
  initJoy();
}

TEST(Joystick, DirectionThresholdAndDeltas) {
  plug(0, 32768, 32768, 0);
  initJoy();
  int32_t sx, sy;
  // Scaled exactly -35 gives no direction; -36 does.
  struct Case {
    // Each offset lies just past a step of the scale: 9031 * 127 / 32768 is 35.002 and 9289 * 127
    // / 32768 is 36.002.
    int x;
    int scaled;
    int bits;
  } cases[] = {{32768 - 9031, -35, 0}, {32768 - 9289, -36, kJoyLeft}, {32768 + 9289, 36, kJoyRight},
               {32768 + 9032, 35, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(translateJoyDir(0, c.x, 32768, &sx, &sy), c.bits) << c.x;
    EXPECT_EQ(sx, c.scaled) << c.x;
    EXPECT_EQ(sy, 0);
  }
  EXPECT_EQ(translateJoyDir(0, 0, 0, nullptr, nullptr), kJoyLeft | kJoyUp);
  // Deltas: below 16 in magnitude give 0, the rest shifts by 4.
  struct Delta {
    // An offset of -4128 scales to -15 and gives 0, while -4387 scales to -17 and gives -2 because
    // the shift rounds down.
    int x;
    int16_t want;
  } deltas[] = {{32768 - 4128, 0}, {32768 + 3870, 0}, {32768 - 4387, -2}, {32768 + 4129, 1}};
  for (const Delta& d : deltas) {
    plug(0, d.x, 32768, 0);
    // readJoyDelta reports what the last readJoy stored, so the poll must come between plug and
    // the check; translateJoyDir only supplies sx for the failure message.
    readJoy();
    translateJoyDir(0, d.x, 32768, &sx, &sy);
    int16_t dx, dy;
    readJoyDelta(0, &dx, &dy);
    EXPECT_EQ(dx, d.want) << "scaled " << sx;
  }
  unplug(0);
  initJoy();
  checkJoy();
  fixJoy();
  resetJoy();
}

}  // namespace
