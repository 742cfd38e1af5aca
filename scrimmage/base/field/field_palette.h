// The field's palette and the tables drawn from it, and the surface art.
//
// The field is drawn in one palette put together from "arcade.pal", the
// surface's colours, both teams' uniform ramps and the surface palette
// "%cFTEXT%d.PAL". From it come the shade table of shadows, the rain tint,
// the three uniform remap tables of the sprites, the jersey-number colours
// and the ground dither table. The surface art (the texture page with the
// stand and crowd patterns and the ground strip, the grass texture and the
// pattern offsets) is loaded once per module run.
#pragma once

#include <cstddef>
#include <cstdint>

// What the palette is made from; the callers fill it (the game start from
// the side records, the settings from the game set-up) before calling
// LoadFieldPalette.
struct FieldSideLook {
  // jersey, pants, helmet, jersey trim, helmet stripe, socks (0-63 each)
  uint8_t uniform[6][3] = {};
  int numberColour = 0;  // 0-5, the uniform ramp the numbers are drawn in
};

struct FieldLook {
  bool shown = false;  // the game is drawn (not an unattended game)
  int surface = 0;     // 0 grass, 1 mud, 2 snow, 3 artificial turf
  int turf = 0;        // team 1's surface picture, 0-30
  FieldSideLook team[2];  // by team index: team 1's ramps go to 56, team 0's to 96
};

FieldLook& CurrentFieldLook();

// Team bases of the uniform ramps and the ramps' first entries and sizes.
constexpr int kTeam1Base = 56;
constexpr int kTeam0Base = 96;
constexpr int kUniformRampStart[6] = {0, 8, 16, 24, 28, 32};
constexpr int kUniformRampSize[6] = {8, 8, 8, 4, 4, 8};
constexpr int kShadowPixel = 223;

// Builds the field palette from CurrentFieldLook() and makes it current;
// nothing when the game is not shown. A missing "arcade.pal", a surface
// outside 0-3 or a damaged surface palette end the game through the fatal
// report; a surface picture that does not ship falls back to picture 0.
void LoadFieldPalette();
// The palette and its tables without making them current (tools).
void BuildFieldPalette();
// Set by the weather: run whenever the field palette is rebuilt.
void SetPrecipitationReset(void (*reset)());

const uint8_t* FieldPalette();          // 768 bytes, 0-63
const uint8_t* FieldShadeTable();       // 256
const uint8_t* RainTintTable();         // 256
const uint8_t* RemapTable(int n);       // n 1-3; null otherwise
const uint8_t* GroundDitherTable();     // 896, also the host's qx96_txtptr
int FieldSkyColour();

struct NumberColour {
  uint8_t base;
  uint8_t range;
};
// The jersey-number colour of remap index 0-3 (team 1's choice for 0 and
// 2, team 0's for 1 and 3).
NumberColour JerseyNumberColour(int remapIndex);
// The uniform ramps numbers may be drawn in, by a team's choice 0-5.
constexpr NumberColour kNumberColourChoices[6] = {{56, 8}, {64, 8}, {80, 4}, {72, 8}, {84, 4}, {88, 8}};

// Copies entries 0-135, 144-191 and 208-255 of the field palette into
// another palette (one that keeps its own 136-143 and 192-207).
void RestoreFieldRanges(uint8_t* palette);

// Pieces of the palette, exposed for the tools and tests.
int NearestColour(const uint8_t* palette, int r, int g, int b);
void BuildShadeTable(const uint8_t* palette, uint8_t* table);
void BuildRainTintTable(const uint8_t* palette, uint8_t* table);
void BuildRemapTables(uint8_t tables[3][256]);
// c0 is the surface palette's entry 208.
void BuildGroundDither(const uint8_t* palette, const uint8_t* c0, uint8_t* table);
// The 16 x 16 arrangement of the four ground shades.
extern const uint8_t kGroundDitherPattern[256];
constexpr int kGroundDitherBytes = 896;
// The surface palette's name for a surface and picture ("GFTEXT0.PAL").
void SurfacePaletteName(int surface, int picture, char* name, size_t size);

// Surface art. LoadSurfaceArt loads what is not loaded yet: "backpage.64k"
// into the host's texture page, "grass.64k" behind the host's ground data
// pointer and the pattern offsets of "crowd.dat". Missing or damaged files
// end the game through the fatal report. FreeSurfaceArt at the module's end.
void LoadSurfaceArt();
void FreeSurfaceArt();
constexpr int kTexturePageBytes = 65536;
constexpr int kBackpageFileBytes = 64000;
constexpr int kGrassBytes = 65536;
constexpr int kMaxStandPatterns = 15;
// A pattern is four planes of 16 rows of 32 bytes, at a word offset.
constexpr int kStandPatternBytes = 2048;
// The ground strip of the textured ground begins at this word of the page.
constexpr int kGroundStripWord = 6560;
const uint8_t* TexturePage();
const uint8_t* GrassTexture();
int StandPatternCount();               // N of "crowd.dat": N + 1 offsets
int StandPatternOffset(int entry);     // word offset, -1 outside 0..N
// Moves a picture of colour indices 0-47 into entries 144-191: every
// little-endian 32-bit word less 0x6F6F6F70.
void ShiftSurfacePicture(uint8_t* bytes, size_t size);
