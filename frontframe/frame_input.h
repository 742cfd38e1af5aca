// What screens with loops of their own read of the input once a pass (the
// mouse buttons, the oldest key, the joystick buttons), a few colour
// routines, and the front end's table of sound effects.
#pragma once

#include <cstdint>

class FrameInput {
 public:
  // Reads the input into the host's mouse_button1/2, akey and skey. With
  // keysAsButtons, Enter and Space also count as button 1 and Shift, Alt
  // and Ctrl held as button 2. Only ever adds to the mouse buttons.
  void Poll(int16_t keysAsButtons);

  // The last reading of joystick n (0 or 1): direction bits 0-3 (up, down,
  // left, right), and its two buttons.
  uint8_t Directions(int n) const { return joy_[n & 1].directions; }
  bool Button(int n, int b) const { return b == 1 ? joy_[n & 1].button1 : joy_[n & 1].button2; }

 private:
  struct Joystick {
    uint8_t directions = 0;
    bool button1 = false, button2 = false;
  };
  Joystick joy_[2];
};

// The module's one frame input object.
extern FrameInput TheFrameInput;

// One optional block of 256 RGB triples that a screen keeps for the screen
// palette.
class WorkPalette {
 public:
  // Takes a block from vm_hmalloc (768 bytes); the old one is freed.
  void Set(unsigned char* block);
  unsigned char* Block() const { return block_; }
  void Free();
  void Select();
  void SetEntries(int first, int count, const unsigned char* rgb);
  // n triples from `from` (entry 0) to `to` (entry n - 1) into dst; nothing
  // for a null dst or n outside 2..255.
  static void MakeRamp(unsigned char* dst, const unsigned char* from, const unsigned char* to, int n);

 private:
  unsigned char* block_ = nullptr;
};

extern WorkPalette TheWorkPalette;

// Copies a 3-byte colour; returns its third byte.
unsigned char CopyColor(unsigned char* dst, const unsigned char* src);
bool SameColor(const unsigned char* a, const unsigned char* b);
// For steps that have nothing to do.
void NoOpHook();

// The front end's 43 sound effects (from "Waves22"), installed as the
// module's wave table; sound numbers index it.
constexpr int kFrontEndWaves = 43;
extern const char* const kFrontEndWaveNames[kFrontEndWaves];
void InitModuleSounds();
