/*
 * Turns device state into one input word per side. ReadControls polls the devices into
 * ControlWords, and ComposeSideInputs then picks, filters and merges those words by the two
 * entries of sideKind. Computer sides, and remote ones when the link asks, get alternating presses
 * and releases instead of device input. The previous poll's buttons live in the control words
 * themselves, so clearing the words also clears the press history. HandLinkedInputs writes over
 * the composed words, so it has to come after composing.
 */
#include "controls.h"

#include "io/files.h"
#include "io/joystick.h"
#include "timers.h"
#include "vm/vm.h"

uint16_t ControlWords[kControlWords];
int ControlKey;
uint16_t SideInput[2];
bool SideDoubleClick[2];
int32_t ControlMouseX, ControlMouseY;

namespace {

// A wait's polls leave the typed keys in the queue.
bool keysHeld = false;

// Keyboard 1: the keypad by scan code (the arrow keys carry the keypad's
// codes), and its buttons.
struct KeyBits {
  int scan;
  uint16_t bits;
};
// Bits of all the keys held are ORed together: 72 with 75 gives 0x01 | 0x04 = 0x05, the same as
// key 71 alone.
const KeyBits kKeyboard1[] = {
    {72, kCtlUp},           {80, kCtlDown},          {75, kCtlLeft},          {77, kCtlRight},
    {71, kCtlUp | kCtlLeft}, {73, kCtlUp | kCtlRight}, {79, kCtlDown | kCtlLeft}, {81, kCtlDown | kCtlRight},
    {28, kCtlButton1},      {57, kCtlButton1},       {56, kCtlButton2},       {29, kCtlButton2},
    {42, kCtlButton2},      {54, kCtlButton2},       {78, kCtlButton2},
};
constexpr int kKeyboard2Fire = 33;    // F
constexpr int kKeyboard2Second = 34;  // G
// The six keys of keyboard 2: W, S, A, D and its two buttons.
bool keyboard2Key(int scan) { return scan == 17 || scan == 31 || scan == 30 || scan == 32 || scan == 33 || scan == 34; }

constexpr int kQueue = 64;
struct MouseEvent {
  int32_t x, y;
  uint8_t left, right, dbl;
};
MouseEvent queue[kQueue];
int writeIndex = 0, readIndex = 0;

KeyHookRoutine keyHook = nullptr;
TypedKeys typedKeys = nullptr;
AnswerQuestion remoteQuestion = nullptr;
ControllerListener controllerListener = nullptr;

TickTimer repeatTimer[5];  // devices 1-4
int sideKind[2] = {kControllerComputer, kControllerComputer};
// While set, a computer side's word stays 0 until its answerTimer runs out.
bool answerPending[2];
TickTimer answerTimer[2];
bool pressNext[2] = {true, true};  // the computer's alternation
bool anyDevice = false;
// Kept from the last poll's mouse event, so that composing again without a poll sees the same
// double click.
uint8_t mouseDouble = 0;
bool hasMouse[2];

// These pairings must match the cases in ComposeSideInputs that use k2. If one is missing here,
// the keys of keyboard 2 would both steer a side and reach the key hook as commands.
bool keyboard2FeedsASide() {
  for (int s = 0; s < 2; ++s) {
    int mine = sideKind[s], other = sideKind[1 - s];
    if (mine == kControllerKeyboard2) return true;
    if (mine == kControllerJoystick1 && other == kControllerKeyboard1) return true;
    if (mine == kControllerJoystick2 && other == kControllerJoystick1) return true;
  }
  return false;
}

// A key tapped since the last poll reads as down for this one: a press
// shorter than a poll is not lost. Every key is read, so that its tap is not
// left over for a later poll; a key the screen types is then dropped: its
// message has it.
bool keyRead(int scan) { return vm_keypressed(scan) != 0 && !(typedKeys && typedKeys(scan)); }

uint16_t readKeyboard1() {
  uint16_t w = 0;
  for (const KeyBits& k : kKeyboard1)
    if (keyRead(k.scan)) w |= k.bits;
  return w;
}

// Keyboard 2's directions are vm_keyjoy's keys, W, S, A and D.
uint16_t readKeyboard2() {
  const KeyBits keys[] = {{17, kCtlUp},   {31, kCtlDown}, {30, kCtlLeft}, {32, kCtlRight},
                          {kKeyboard2Fire, kCtlButton1},  {kKeyboard2Second, kCtlButton2}};
  uint16_t w = 0;
  for (const KeyBits& k : keys)
    if (keyRead(k.scan)) w |= k.bits;
  return w;
}

// Buttons always report; a held direction once per 18 ticks (306 ms).
uint16_t repeatFilter(int device) {
  // The "was pressed" bits count as buttons here and pass too. With up and button 1 held, the word
  // 0x111 comes back whole when the timer has run out and as 0x110 in between.
  uint16_t w = ControlWords[device];
  TickTimer& t = repeatTimer[device];
  if (t.Expired() && w != 0) {
    t.Start(18);
    return w;
  }
  return (uint16_t)(w & ~kCtlDirections);
}

// A press, then a release, on successive polls.
uint16_t alternate(int side) {
  // Each call flips the state, so a side may ask only once per composed poll; a second call would
  // swallow the press or the release.
  uint16_t w = pressNext[side] ? kCtlButton1 : kCtlWasButton1;
  pressNext[side] = !pressNext[side];
  return w;
}

bool byMachine(int kind) { return kind == kControllerComputer || kind == kControllerRemote; }

}  // namespace

int ControllerFromInputDevice(uint8_t device) {
  // The first matching bit wins: 24 holds both 8 and 16 and gives the mouse, not keyboard 1.
  if (device & 1) return kControllerJoystick1;
  if (device & 2) return kControllerJoystick2;
  if (device & 8) return kControllerMouse;
  if (device & 16) return kControllerKeyboard1;
  if (device & 32) return kControllerRemote;
  return kControllerComputer;
}

void SetKeyHook(KeyHookRoutine hook) { keyHook = hook; }
void SetTypedKeys(TypedKeys typed) { typedKeys = typed; }
TypedKeys GetTypedKeys() { return typedKeys; }
KeyHookRoutine GetKeyHook() { return keyHook; }
void SetRemoteQuestion(AnswerQuestion ask) { remoteQuestion = ask; }
void SetControllerListener(ControllerListener listener) { controllerListener = listener; }

int ReadControls() {
  // The scan code is in bits 8-15: 0x2200 gives 34, the G key. At most one key leaves the queue
  // per poll, and with keysHeld none does.
  int key = keysHeld ? 0 : (vm_getkey() >> 8) & 0xFF;
  // The controls' own, unless the screen types it.
  if (key && keyboard2Key(key) && keyboard2FeedsASide() && !(typedKeys && typedKeys(key))) key = 0;
  // The hook runs after the keyboard 2 filter, and what it returns, not the key read, becomes
  // ControlKey.
  if (key && keyHook) key = keyHook(key);
  ControlKey = key;
  uint16_t previous[kControlWords];
  // Has to be taken before the words below are overwritten. The shift moves 0x100-0x800 down to
  // 0x10-0x80.
  for (int k = 0; k < kControlWords; ++k) previous[k] = (uint16_t)((ControlWords[k] & kCtlButtons) >> 4);
  // Both joysticks arrive in one value, the first in the low 16 bits and the second in the high
  // 16.
  int32_t joy = readJoy();
  ControlWords[kControllerJoystick1] = (uint16_t)(joy & 0xFFFF);
  ControlWords[kControllerJoystick2] = (uint16_t)((uint32_t)joy >> 16);
  ControlWords[kControllerKeyboard1] = readKeyboard1();
  ControlWords[kControllerKeyboard2] = readKeyboard2();
  uint8_t left, right;
  // Takes one event per poll, so a click and its release queued together show up on two successive
  // polls.
  PopMouseEvent(&ControlMouseX, &ControlMouseY, &left, &right, &mouseDouble);
  ControlWords[kControllerMouse] = (uint16_t)((left ? kCtlButton1 : 0) | (right ? kCtlButton2 : 0));
  // Button 1 held over two polls reads 0x100, then 0x110; after the release 0x010, then 0. The
  // remote word is left out because it isn't rebuilt here and would gather old bits.
  for (int k = kControllerJoystick1; k <= kControllerMouse; ++k) ControlWords[k] |= previous[k];
  return key;
}

// The press history goes too: a button still held reads as a new press at the next poll.
void ClearControlWords() {
  for (uint16_t& w : ControlWords) w = 0;
  ControlKey = 0;
}

void ClearControls() {
  ClearControlWords();
  // The taps made before now go with the rest: a key still held is seen
  // again at the next poll.
  readKeyboard1();
  readKeyboard2();
}

void PushMouseEvent(int32_t x, int32_t y, uint8_t left, uint8_t right, uint8_t dbl) {
  // writeIndex is the next free slot, and equal indices mean an empty queue.
  queue[writeIndex] = MouseEvent{x, y, left, right, dbl};
  writeIndex = (writeIndex + 1) % kQueue;
}

void PopMouseEvent(int32_t* x, int32_t* y, uint8_t* left, uint8_t* right, uint8_t* dbl) {
  // The live state is the answer when nothing is queued, and it never carries a double click.
  // Callers may pass null for values they don't want.
  MouseEvent e{mouse_x, mouse_y, (uint8_t)(mouse_button1 != 0), (uint8_t)(mouse_button2 != 0), 0};
  if (readIndex != writeIndex) {
    e = queue[readIndex];
    readIndex = (readIndex + 1) % kQueue;
  }
  if (x) *x = e.x;
  if (y) *y = e.y;
  if (left) *left = e.left;
  if (right) *right = e.right;
  if (dbl) *dbl = e.dbl;
}

void SetAnyDeviceMode(bool on) { anyDevice = on; }
bool AnyDeviceMode() { return anyDevice; }

int ReadSideInputs() {
  ReadControls();
  return ComposeSideInputs();
}

void HandLinkedInputs(const uint16_t side[2], int remoteSide) {
  if (remoteSide == 0 || remoteSide == 1) {
    ControlWords[kControllerRemote] = side[remoteSide];
  } else {
    // sideKind can index the words directly because AssignSideController keeps it within 0-6.
    ControlWords[sideKind[0]] = ControlWords[sideKind[1]] = 0;
  }
  SideInput[0] = side[0];
  SideInput[1] = side[1];
}

int ComposeSideInputs() {
  // Each device is filtered once, before the sides are looked at, because a passing call restarts
  // the timer. Filtering again for the second side would strip the direction that the first side
  // got.
  const uint16_t j1 = repeatFilter(kControllerJoystick1), j2 = repeatFilter(kControllerJoystick2);
  const uint16_t k1 = repeatFilter(kControllerKeyboard1), k2 = repeatFilter(kControllerKeyboard2);
  const uint16_t mouse = ControlWords[kControllerMouse];
  SideDoubleClick[0] = SideDoubleClick[1] = false;
  hasMouse[0] = hasMouse[1] = anyDevice;
  if (anyDevice) {
    // Keyboard 2 has no part in this mode, and the computer's pending answers are left as they
    // are.
    SideInput[0] = SideInput[1] = (uint16_t)(j2 | mouse | j1 | k1);
    SideDoubleClick[0] = SideDoubleClick[1] = mouseDouble != 0;
    return 0;
  }
  // At most one side claims this: a machine side never does, and in each human pairing below only
  // one of the two can. Keyboard 1 against keyboard 2 leaves it -1.
  int pressing = -1;
  for (int s = 0; s < 2; ++s) {
    const int other = sideKind[1 - s];
    uint16_t w = 0;
    switch (sideKind[s]) {
      case kControllerComputer:
        // When the delay runs out, the alternation restarts at a press, so this same poll already
        // gives 0x100 rather than a leftover release.
        if (answerPending[s] && answerTimer[s].Expired()) {
          answerPending[s] = false;
          pressNext[s] = true;
        }
        w = answerPending[s] ? 0 : alternate(s);
        break;
      case kControllerJoystick1:
        w = j1;
        // A joystick side also gets a keyboard the other side isn't using: keyboard 1 against a
        // machine or joystick 2, but keyboard 2 when the other side plays on keyboard 1.
        if (byMachine(other)) {
          w |= k1;
          pressing = s;
        } else if (other == kControllerJoystick2) {
          w |= k1;
        } else if (other == kControllerKeyboard1) {
          w |= k2;
          pressing = s;
        }
        break;
      case kControllerJoystick2:
        w = j2;
        if (byMachine(other) || other == kControllerKeyboard1) {
          w |= k1;
          pressing = s;
        } else if (other == kControllerJoystick1) {
          w |= k2;
          pressing = s;
        }
        break;
      case kControllerKeyboard1:
      case kControllerKeyboard2:
      case kControllerMouse:
        // Keyboard 2 and the mouse have their own device's word, with
        // keyboard 1's rule for the pressing side.
        w = sideKind[s] == kControllerKeyboard1 ? k1 : sideKind[s] == kControllerKeyboard2 ? k2 : mouse;
        if (sideKind[s] == kControllerMouse) {
          SideDoubleClick[s] = mouseDouble != 0;
          hasMouse[s] = true;
        }
        if (byMachine(other)) pressing = s;
        break;
      case kControllerRemote:
        // alternate() is called only when the link is waiting and the timer has run out; otherwise
        // the word is 0 and the alternation keeps its place.
        if (remoteQuestion && remoteQuestion() && answerTimer[s].Expired()) w = alternate(s);
        break;
      default:
        break;
    }
    SideInput[s] = w;
  }
  if (pressing >= 0) {
    hasMouse[pressing] = true;
    // The mouse is merged after the loop, once the pressing side is known; its word does not go
    // through the repeat filter.
    SideInput[pressing] |= mouse;
    SideDoubleClick[pressing] = mouseDouble != 0;
  }
  return pressing;
}

bool SideHasMouse(int side) { return (side == 0 || side == 1) && hasMouse[side]; }

int GetSideController(int side) { return side == 0 || side == 1 ? sideKind[side] : kControllerComputer; }

void SetSideController(int side, int kind) {
  if (side != 0 && side != 1) return;
  // Input made under the old assignment must not act for the new controller. A bad side number
  // returns before anything is cleared.
  ClearControls();
  AssignSideController(side, kind);
}

void AssignSideController(int side, int kind) {
  if (side != 0 && side != 1) return;
  // An unknown kind becomes the computer, and the listener below is told this corrected value, not
  // the argument.
  sideKind[side] = kind >= 0 && kind < kControlWords ? kind : kControllerComputer;
  answerPending[side] = false;
  pressNext[side] = true;
  if (controllerListener) controllerListener(side, sideKind[side]);
}

void ArmAutoAnswer(int16_t delay, int side) {
  for (int s = 0; s < 2; ++s) {
    if ((side != -1 && side != s) || sideKind[s] != kControllerComputer) continue;
    // Arming again restarts the delay. With 30 ticks of 17 ms the side is silent for 510 ms, then
    // presses.
    answerPending[s] = true;
    answerTimer[s].Start(delay);
  }
}

uint8_t ControlHeading(uint16_t directions, uint8_t cameraHeading) {
  // Adding 16 before the mask rounds to the nearest 32: 15 gives 0, 16 gives 0x20, and 0xF5 wraps
  // round to 0. The final sum wraps as well: base 0x60 with right is 0x60 + 0xC0 = 0x120, returned
  // as 0x20.
  uint8_t base = (uint8_t)((cameraHeading + 16) & 0xE0);
  uint8_t add = 0;
  switch (directions & kCtlDirections) {
    case kCtlUp: add = 0x00; break;
    case kCtlDown: add = 0x80; break;
    case kCtlLeft: add = 0x40; break;
    case kCtlRight: add = 0xC0; break;
    case kCtlUp | kCtlLeft: add = 0x20; break;
    case kCtlUp | kCtlRight: add = 0xE0; break;
    case kCtlDown | kCtlLeft: add = 0x60; break;
    case kCtlDown | kCtlRight: add = 0xA0; break;
    default: add = 0; break;
  }
  return (uint8_t)(base + add);
}

void WaitButtonRelease(bool keepKeys) {
  for (;;) {
    WaitForMessageQueueToEmpty(0);
    // Set around this one poll only, so that later polls take keys from the queue again.
    keysHeld = keepKeys;
    ReadSideInputs();
    keysHeld = false;
    bool held = false;
    // Computer sides are skipped because their own alternating presses would keep the wait going.
    for (int s = 0; s < 2; ++s)
      if (sideKind[s] != kControllerComputer && (SideInput[s] & kCtlButton1)) held = true;
    if (!held) break;
    SleepUntil(GetTickCount() + 10);
  }
  // ClearControls leaves SideInput alone, so both words are zeroed separately; otherwise the
  // release bits of the last poll would remain in them.
  ClearControls();
  SideInput[0] = SideInput[1] = 0;
}

void InitControls() {
  ClearControls();
  ResetControlState();
}

// The controllers assigned to the sides, the key hook and the listener all survive this reset.
void ResetControlState() {
  SideInput[0] = SideInput[1] = 0;
  SideDoubleClick[0] = SideDoubleClick[1] = false;
  writeIndex = readIndex = 0;
  for (int s = 0; s < 2; ++s) {
    answerPending[s] = false;
    answerTimer[s].Stop();
    pressNext[s] = true;
  }
  anyDevice = false;
  hasMouse[0] = hasMouse[1] = false;
  ResetRepeatTimers();
}

void ResetRepeatTimers() {
  for (TickTimer& t : repeatTimer) t.Stop();
}

bool SaveControllers(AFILE& file) {
  uint8_t b[2] = {(uint8_t)sideKind[0], (uint8_t)sideKind[1]};
  return file.write(b, 2) == 2;
}

bool LoadControllers(AFILE& file) {
  uint8_t b[2];
  // Both bytes are checked before either side changes: 1 followed by 9 is refused with side 0
  // still as it was.
  if (file.read(b, 2) != 2 || b[0] >= kControlWords || b[1] >= kControlWords) return false;
  for (int s = 0; s < 2; ++s) SetSideController(s, b[s]);
  return true;
}
