// Team logo numbers and the cells that picture them in the logo and helmet
// archives, and the colour ramp that paints a generic logo in a club's
// colours. It needs nothing else, so the art tool, the tests and the screens
// include the same table and the same rule and colour alike.
#pragma once

#include <cstdint>

namespace logocells {

// Logo numbers 0-34: 1-30 the clubs' own (0 shares its cell with 19), then
// the two all-star teams, the generic team and the other player's team.
constexpr int kLogoCount = 35;
constexpr int kAllStarHomeLogo = 31;
constexpr int kAllStarRoadLogo = 32;
constexpr int kGenericLogo = 33;
constexpr int kOtherPlayerLogo = 34;

// Cells 0-33 of every logo archive.
constexpr int kCellCount = 34;
constexpr int kGenericCell = 32;
constexpr int kOtherPlayerCell = 33;

// The cell of each logo number, ended by -1.
inline constexpr int8_t kLogoCellTable[kLogoCount + 1] = {
    0,  16, 20, 23, 24, 25, 17, 15, 19, 21, 27, 18,  // logos 0-11
    22, 26, 28, 29, 4,  9,  10, 0,  14, 3,  5,  6,   // logos 12-23
    7,  13, 11, 1,  2,  8,  12, 30, 31, 32, 33,      // logos 24-34
    -1};

// The cell of a logo number; -1 outside 0-34.
constexpr int LogoCell(int logo) { return logo >= 0 && logo < kLogoCount ? kLogoCellTable[logo] : -1; }

// The turning helmets: each logo turns once round in twelve frames, at cells
// LogoCell x 12 to LogoCell x 12 + 11.
constexpr int kTurnFrames = 12;
constexpr int kTurnCellCount = kCellCount * kTurnFrames;
constexpr int TurnCell(int logo, int frame) { return LogoCell(logo) < 0 ? -1 : LogoCell(logo) * kTurnFrames + frame; }

// Colour ramp over n entries: entry i (from 0) gets each 6-bit component
// times (1 - i / n x 0.5) times 4, truncated; a single entry keeps factor 1.
// A ramp so runs from full brightness towards half brightness. The factor is
// (2n - i) / 2n, taken in whole numbers: in floating point a product such
// as 22 x 4 x 21/22 comes out just below 84 and would truncate to 83.
constexpr int RampComponent(int component, int i, int n) {
  if (n <= 1) return component * 4;
  return component * 4 * (2 * n - i) / (2 * n);
}

struct RampRgb {
  uint8_t r, g, b;
};

// Entry i of n for a colour of three 6-bit components.
constexpr RampRgb RampEntry(const uint8_t colour[3], int i, int n) {
  return RampRgb{(uint8_t)RampComponent(colour[0], i, n), (uint8_t)RampComponent(colour[1], i, n),
                 (uint8_t)RampComponent(colour[2], i, n)};
}

// Fills entries first..last of a 256-entry palette (red, green, blue bytes,
// entry k at rgb + 3k) with the ramp of the colour.
constexpr void FillRamp(const uint8_t colour[3], int first, int last, uint8_t* rgb) {
  int n = last - first + 1;
  for (int i = 0; i < n; ++i) {
    RampRgb e = RampEntry(colour, i, n);
    rgb[3 * (first + i)] = e.r;
    rgb[3 * (first + i) + 1] = e.g;
    rgb[3 * (first + i) + 2] = e.b;
  }
}

// One recoloured range: the team colour (0-10) that ramps over first..last.
struct ColourRamp {
  uint8_t colour;
  uint8_t first, last;
};

// The ranges each screen recolours in its generic picture, per side
// (0 home, 1 road), in the order the screens set them.
// Set-up panel logos: colour 0, colour 2.
inline constexpr ColourRamp kSetupPanelRamps[2][2] = {{{0, 214, 219}, {2, 220, 221}},
                                                      {{0, 230, 235}, {2, 236, 237}}};
// Pre-game logos: colour 0, 6, 2, 6.
inline constexpr ColourRamp kPregameRamps[2][4] = {{{0, 182, 192}, {6, 193, 195}, {2, 196, 202}, {6, 203, 208}},
                                                   {{0, 214, 224}, {6, 225, 227}, {2, 228, 234}, {6, 235, 240}}};
// Fast-simulation match-up helmets: the same four ramps, home over the upper
// ranges.
inline constexpr ColourRamp kMatchupHelmetRamps[2][4] = {
    {{0, 214, 224}, {6, 225, 227}, {2, 228, 234}, {6, 235, 240}},
    {{0, 182, 192}, {6, 193, 195}, {2, 196, 202}, {6, 203, 208}}};
// Controller screen helmets and the week's results logos: colour 0, colour 2.
inline constexpr ColourRamp kControllerRamps[2][2] = {{{0, 182, 207}, {2, 208, 213}},
                                                      {{0, 214, 240}, {2, 241, 245}}};
inline constexpr ColourRamp kResultsRamps[2][2] = {{{0, 182, 207}, {2, 208, 213}},
                                                   {{0, 214, 240}, {2, 241, 245}}};
// Box score panels, by panel (0 the team listed first, 1 its opponent):
// colour 0, colour 2.
inline constexpr ColourRamp kGameStatsRamps[2][2] = {{{0, 238, 243}, {2, 244, 245}},
                                                     {{0, 230, 235}, {2, 236, 237}}};

}  // namespace logocells
