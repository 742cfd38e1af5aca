// The module records of the ball carrier, the tackle and the forward pass:
// the run kind, the point of attack of a running play, the tackle of the
// play, the passer's check-off list of receivers and the throw being made.
// The driver holds one of each (GameDriver::carry, GameDriver::passing).
#pragma once

#include <cstdint>

#include "scrimmage/base/field/geometry.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

class PLAYER;

// Run kinds.
enum RunKind : int16_t {
  kRunDaylight = 0,
  kRunInside = 1,
  kRunOutside = 2,
  kRunRight = 3,
  kRunLeft = 4,
};

// The tackle of a play (the tackler and the tackled man are the play's
// key players, PlaySetupState::tackler and ::tackled).
struct TackleState {
  FieldPoint spot{0, 0};  // the forward-progress spot
  bool spotFixed = false;  // an out-of-bounds ball after the tackle gave it
  bool possible = true;    // false once a tackle is made
  bool rolls = true;       // false once a scrimmage carrier gained 10 yards
  uint8_t attempts = 0;
};

struct CarryState {
  bool hasPointOfAttack = false;
  FieldPoint pointOfAttack{0, 0};
  TackleState tackle;
};

constexpr int kCheckOffSize = 5;

struct CheckOff {
  int16_t count = 0;  // 0: nobody watches for a pass
  PLAYER* receivers[kCheckOffSize] = {};  // an empty entry stands for the watched point
  int16_t savedCount = 0;
  PLAYER* saved[kCheckOffSize] = {};
  int16_t readIndex = 0;
  int16_t alternate = 0;
  int16_t reads = 0;
  GameTimer readTimer;
  FieldPoint watched{0, 0};
  // Module-wide: -1 at the module's load and never reset with a play.
  int16_t glanceIndex = -1;
  GameTimer glanceTimer;
};

struct PassState {
  bool decided = false;  // the tick a throw is decided
  bool byPerson = false;
  bool fake = false;
  int32_t kind = 3;  // 3 bullet, 4 lob
  PLAYER* aimed = nullptr;
  FieldPoint target{0, 0};
  FieldPoint fakePoint{0, 0};
  GameTimer holdTimer;
  bool withoutReceiver = false;
};

struct PassingState {
  CheckOff checkOff;
  PassState pass;
};

}  // namespace sim
