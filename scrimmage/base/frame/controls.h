// Controls of the action game: once per poll the keyboard, two joysticks
// and the mouse become seven 16-bit control words, one per controller kind,
// and each side (team 0 and team 1) gets its input word by the controller
// assigned to it. A computer side presses on its own so that prompts move
// on; mouse clicks between polls wait in a queue.
#pragma once

#include <cstdint>

class AFILE;

// Controller kinds, also the index of the control word.
enum ControllerKind : int {
  kControllerComputer = 0,
  kControllerJoystick1 = 1,
  kControllerJoystick2 = 2,
  kControllerKeyboard1 = 3,
  kControllerKeyboard2 = 4,
  kControllerMouse = 5,
  kControllerRemote = 6,
};
constexpr int kControlWords = 7;

// Control word bits; 0x10-0x80 are 0x100-0x800 at the previous poll, so a
// press begins when 0x100 is set and 0x10 is not.
constexpr uint16_t kCtlUp = 0x01;
constexpr uint16_t kCtlDown = 0x02;
constexpr uint16_t kCtlLeft = 0x04;
constexpr uint16_t kCtlRight = 0x08;
constexpr uint16_t kCtlDirections = 0x0F;
constexpr uint16_t kCtlButton1 = 0x100;
constexpr uint16_t kCtlButton2 = 0x200;
constexpr uint16_t kCtlButton3 = 0x400;
constexpr uint16_t kCtlButton4 = 0x800;
constexpr uint16_t kCtlButtons = 0xF00;
constexpr uint16_t kCtlWasButton1 = 0x10;
constexpr uint16_t kCtlWasButton2 = 0x20;

// The controller of a "GDI:" input-device byte: bit 1 joystick 1, bit 2
// joystick 2, bit 8 mouse, bit 16 keyboard 1, bit 32 remote (in that
// order), otherwise the computer.
int ControllerFromInputDevice(uint8_t device);

extern uint16_t ControlWords[kControlWords];
// The key of the poll (a scan code), 0 when none or when the hook took it.
extern int ControlKey;
// The side input words and their double-click flags, from ReadSideInputs.
extern uint16_t SideInput[2];
extern bool SideDoubleClick[2];
// The mouse position of the poll.
extern int32_t ControlMouseX, ControlMouseY;

// The key hook sees the poll's key first and returns it, or 0 to take it.
using KeyHookRoutine = int (*)(int scan);
void SetKeyHook(KeyHookRoutine hook);
KeyHookRoutine GetKeyHook();
// A screen that takes typing names the keys (scan codes) it reads from
// their key messages: keyboard 1 does not also read them as its buttons
// or directions, and they stay the poll's key even while keyboard 2 feeds
// a side. Null, the default: no key is typed.
using TypedKeys = bool (*)(int scan);
void SetTypedKeys(TypedKeys typed);
TypedKeys GetTypedKeys();
// Asks the two-player link whether it waits for an answer from this side
// (null, the default: it never does).
using AnswerQuestion = bool (*)();
void SetRemoteQuestion(AnswerQuestion ask);
// Told when a side's controller changes (the side's team object keeps it).
using ControllerListener = void (*)(int side, int kind);
void SetControllerListener(ControllerListener listener);

// Fills the seven control words; returns the poll's key. A press of W, S,
// A, D, F or G while keyboard 2 feeds a side stays with the controls: the
// hook never sees it. A key of the keyboards tapped since the last poll
// reads as held for this one.
int ReadControls();
// Zeroes the words; the taps made so far are forgotten with them.
void ClearControls();
// Zeroes the words and the key and reads no device: the keyboards' taps
// stay for the next poll.
void ClearControlWords();

// The window procedure's mouse clicks; a pop with nothing queued gives the
// live mouse state. 64 entries; more overwrite the oldest.
void PushMouseEvent(int32_t x, int32_t y, uint8_t left, uint8_t right, uint8_t dbl);
void PopMouseEvent(int32_t* x, int32_t* y, uint8_t* left, uint8_t* right, uint8_t* dbl);

// Polls and fills both sides' input words; returns the side that presses
// (0 or 1), or -1.
int ReadSideInputs();
// ReadSideInputs without the poll: the words the last poll left (the
// computer's presses are made afresh).
int ComposeSideInputs();
// The other machine's part of a tick's words, as the link agreed them:
// with frame sync (remoteSide 0 or 1) that side's word, also the remote
// control word; without it (-1) both sides' words and their controllers'
// words cleared.
void HandLinkedInputs(const uint16_t side[2], int remoteSide);
// Every device answers for both sides.
void SetAnyDeviceMode(bool on);
bool AnyDeviceMode();
// The side gets the mouse at this poll: its controller is the mouse, it is
// the side that presses, or every device answers for both.
bool SideHasMouse(int side);

int GetSideController(int side);
void SetSideController(int side, int kind);
// SetSideController without clearing the controls.
void AssignSideController(int side, int kind);
// Arms the automatic answer of a computer side (side -1: every computer
// side) with a delay in 17 ms ticks.
void ArmAutoAnswer(int16_t delay, int side);
// The byte heading of a held direction seen from the camera: its heading
// (a byte heading, from the caller) rounded to the nearest eighth of a
// turn, plus 0 up, 0x80 down, 0x40 left, 0xC0 right, 0x20 up-left, 0xE0
// up-right, 0x60 down-left, 0xA0 down-right (other bits add 0).
uint8_t ControlHeading(uint16_t directions, uint8_t cameraHeading);
// Pumps messages and polls every 10 ms while a side holds button 1, then
// clears the controls and both input words. With keepKeys the polls leave
// the keys typed meanwhile for the next poll.
void WaitButtonRelease(bool keepKeys = false);

void InitControls();
// InitControls without clearing the controls.
void ResetControlState();
void ResetRepeatTimers();
// The two sides' kinds, one byte each.
bool SaveControllers(AFILE& file);
bool LoadControllers(AFILE& file);
