// The jersey selection: a team's uniform colours for both jerseys and the
// colour of the numbers, with a uniform picture shaded from them.
#pragma once

#include <cstdint>

class Team;
struct shape;

constexpr int kJerseyScreenNumber = 162;

// Gadgets of the screen.
enum : int16_t {
  kJerseyOk = 10,
  kJerseyCancel = 11,
  kJersey0Label = 14,
  kJersey1Label = 16,
  kJersey0Radio = 18,
  kJersey1Radio = 20,
  kJerseyRedDown = 47,
  kJerseyRedUp = 48,
  kJerseyRedSlider = 49,
  kJerseyGreenDown = 50,
  kJerseyGreenUp = 51,
  kJerseyGreenSlider = 52,
  kJerseyBlueDown = 53,
  kJerseyBlueSlider = 54,
  kJerseyBlueUp = 55,
  kJerseyRedValue = 57,
  kJerseyGreenValue = 60,
  kJerseyBlueValue = 61,
  kJerseyNumberHidden = 78,
  kJerseyNumberHiddenLabel = 43,
};

// One colour component on a slider of 64 positions, stepped by its two
// buttons; its value gadget shows the position.
struct ColourSlider {
  int16_t increase, decrease, slider, value;
  int16_t position;
};

struct JerseyState {
  Team* team;
  shape* numberCells;  // "bmx\JsySel.bmx": the numbers, then the player
  shape* extraCells;   // "bmx\zizevor.bmx"
  bool cellsLoaded;
  int jersey;  // shown: 0 or 1
  int part;    // selected: 0 to 5
  uint8_t colours[11][3];
  uint32_t numberColours[2];
  int paletteBase;
  int colour;        // the colour being edited, 0 to 10
  int numberColour;  // the number colour being edited: that of the jersey shown
  ColourSlider sliders[3];
  bool readOnly;
};

// Opens the screen; a non-zero lock (or a team whose password was refused)
// only lets the user look.
void JerseyScreen(Team* team, int lock);
void JerseyHandler(int16_t gadget);
JerseyState* CurrentJerseyState();
void FreeJerseyState();

// The n shades a 0-63 colour gives on the 8-bit screen palette, from the
// colour itself to black: 3 x n bytes.
void JerseyShadeRamp(const uint8_t colour[3], int n, uint8_t* out);
