/*
 * Builds the field's 256-colour palette from a base file, the team uniforms and the surface, then
 * derives lookup tables from it. Callers edit the look through CurrentFieldLook, and an edit takes
 * effect only at the next build. The colours must be complete before the tables are made, because
 * NearestColour searches the finished palette. The surface pictures and stand patterns are loaded
 * separately, kept between calls and released by FreeSurfaceArt.
 */
#include "field_palette.h"

#include <cstdio>
#include <cstring>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/memory.h"
#include "scrimmage/base/frame/palettes.h"
#include "vm/vm.h"

namespace {

FieldLook look;
uint8_t palette[kPaletteBytes];
uint8_t shade[256];
uint8_t rain[256];
uint8_t remap[3][256];
uint8_t ground[kGroundDitherBytes];
NumberColour numberColours[4] = {{56, 8}, {56, 8}, {56, 8}, {56, 8}};
int skyColour = 231;
void (*precipitationReset)() = nullptr;

// The surface colours by surface mod 3.
struct SurfaceColours {
  uint8_t fixed[3][3];   // entries 9, 10, 11
  uint8_t line[3];       // 15 and 208
  uint8_t shades[8][3];  // 216-223
  uint8_t turf[3];       // 215
  int sky;
};

constexpr SurfaceColours kSurfaces[3] = {
    {{{0, 20, 0}, {1, 25, 5}, {1, 22, 5}},
     {50, 60, 48},
     {{1, 25, 5}, {1, 24, 5}, {1, 23, 5}, {1, 22, 4}, {1, 21, 4}, {1, 20, 4}, {1, 19, 4}, {1, 18, 3}},
     {1, 22, 4},
     231},
    {{{10, 17, 7}, {20, 20, 9}, {17, 19, 8}},
     {44, 38, 29},
     {{23, 23, 10}, {22, 22, 9}, {21, 21, 9}, {20, 21, 9}, {19, 20, 9}, {18, 20, 8}, {17, 19, 8}, {16, 19, 8}},
     {20, 21, 9},
     37},
    {{{37, 37, 37}, {47, 47, 47}, {40, 40, 40}},
     {57, 57, 57},
     {{47, 47, 47}, {46, 46, 46}, {45, 45, 45}, {44, 44, 44}, {43, 43, 43}, {42, 42, 42}, {41, 41, 41}, {40, 40, 40}},
     {44, 44, 44},
     35},
};

// Surface art, kept for the module run.
uint8_t* texturePage = nullptr;
uint8_t* grass = nullptr;
int patternCount = 0;  // N; the offsets are N + 1
uint16_t patternOffsets[kMaxStandPatterns + 1];

void setEntry(int i, const uint8_t* rgb) { SetPaletteEntry(palette, i, rgb); }

// Sets both ends of each ramp before MakeColorRamp works on it: the uniform colour, capped at 63,
// and a quarter of it. A component of 70 gives 63 at the first entry and 15 at the last.
void uniformRamps(int base, const FieldSideLook& side) {
  for (int k = 0; k < 6; ++k) {
    int first = base + kUniformRampStart[k], n = kUniformRampSize[k];
    const uint8_t* c = side.uniform[k];
    uint8_t colour[3], dark[3];
    for (int j = 0; j < 3; ++j) {
      colour[j] = c[j] > 63 ? 63 : c[j];
      dark[j] = (uint8_t)(colour[j] >> 2);
    }
    setEntry(first, colour);
    setEntry(first + n - 1, dark);
    MakeColorRamp(palette, first, n);
  }
}

// The surface palette of a picture: the file when it ships, else picture 0.
// A file that is there but not a palette is refused.
void loadSurfacePalette(int surface, int picture, uint8_t* out) {
  char name[32];
  SurfacePaletteName(surface, picture, name, sizeof name);
  {
    // The inner block destroys the probe before LoadPalette is given the same name.
    ADOSFILE probe;
    if (!probe.open(name)) {
      if (picture == 0) AssertFailed(__FILE__, __LINE__, name);
      loadSurfacePalette(surface, 0, out);
      return;
    }
  }
  uint8_t file[kPaletteFileBytes];
  if (!LoadPalette(file, name)) AssertFailed(__FILE__, __LINE__, name);
  std::memcpy(out, file, kPaletteBytes);
}

NumberColour choice(int n) { return kNumberColourChoices[n >= 0 && n < 6 ? n : 0]; }

}  // namespace

const uint8_t kGroundDitherPattern[256] = {
    0, 2, 3, 2, 1, 2, 2, 1, 0, 0, 2, 3, 1, 2, 2, 0,  //
    2, 0, 2, 0, 2, 1, 0, 1, 2, 3, 1, 0, 2, 1, 3, 2,  //
    2, 1, 0, 3, 1, 2, 2, 0, 0, 1, 0, 1, 1, 2, 0, 2,  //
    2, 3, 2, 2, 0, 1, 2, 2, 1, 2, 2, 0, 2, 2, 0, 3,  //
    0, 2, 2, 1, 3, 1, 0, 1, 0, 0, 1, 3, 0, 1, 0, 2,  //
    0, 1, 2, 3, 2, 0, 1, 2, 2, 3, 3, 0, 1, 0, 0, 1,  //
    0, 0, 2, 2, 3, 1, 2, 3, 1, 2, 2, 1, 3, 3, 2, 1,  //
    2, 2, 1, 2, 1, 0, 1, 1, 0, 3, 2, 2, 0, 3, 0, 2,  //
    2, 0, 3, 2, 2, 3, 0, 2, 2, 0, 3, 0, 2, 2, 1, 0,  //
    2, 1, 1, 0, 2, 2, 3, 2, 1, 2, 0, 3, 0, 1, 3, 3,  //
    0, 0, 1, 2, 3, 2, 2, 3, 0, 3, 1, 0, 3, 2, 0, 1,  //
    3, 1, 3, 0, 0, 1, 2, 1, 0, 2, 2, 1, 2, 1, 3, 2,  //
    3, 2, 0, 2, 1, 2, 1, 2, 2, 0, 0, 2, 0, 0, 2, 0,  //
    3, 1, 2, 0, 2, 2, 0, 2, 2, 0, 0, 1, 2, 2, 0, 3,  //
    2, 2, 0, 2, 1, 3, 2, 2, 0, 2, 1, 2, 0, 2, 0, 1,  //
    0, 1, 0, 2, 3, 2, 3, 0, 2, 0, 2, 2, 1, 2, 0, 0,  //
};

FieldLook& CurrentFieldLook() { return look; }

void SetPrecipitationReset(void (*reset)()) { precipitationReset = reset; }

// Surface 3 shares its letter with surface 0, in step with the surface % 3 row in
// BuildFieldPalette. Surface 1 with picture 2 gives MFTEXT2.PAL.
void SurfacePaletteName(int surface, int picture, char* name, size_t size) {
  static const char kLetters[] = "GMSG";
  std::snprintf(name, size, "%cFTEXT%d.PAL", kLetters[surface & 3], picture);
}

// Squared distances are enough for ranking. The strict comparison keeps the lowest index on a tie.
int NearestColour(const uint8_t* pal, int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = pal[3 * i] - r, dg = pal[3 * i + 1] - g, db = pal[3 * i + 2] - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void BuildShadeTable(const uint8_t* pal, uint8_t* table) {
  for (int i = 0; i < 256; ++i)
    table[i] = (uint8_t)NearestColour(pal, pal[3 * i] >> 1, pal[3 * i + 1] >> 1, pal[3 * i + 2] >> 1);
}

// Adds 4 to each component, then an eighth more to red and green but a quarter more to blue: grey
// 20 becomes (27, 27, 30). Blue goes straight to 63 once the raised green reaches 64, which
// happens from a green of 53.
void BuildRainTintTable(const uint8_t* pal, uint8_t* table) {
  for (int i = 0; i < 256; ++i) {
    int r = pal[3 * i], g = pal[3 * i + 1], b = pal[3 * i + 2];
    int g2 = (g + 4) + ((g + 4) >> 3);
    int r2 = (r + 4) + ((r + 4) >> 3);
    if (r2 > 63) r2 = 63;
    int b2 = g2 >= 64 ? 63 : (b + 4) + ((b + 4) >> 2);
    if (b2 > 63) b2 = 63;
    table[i] = (uint8_t)NearestColour(pal, r2, g2, b2);
  }
}

// Starting from identity, table 0 swaps the teams' 40-entry ranges, table 1 turns team 0's into
// team 1's and table 2 does the reverse. RemapTable numbers them 1 to 3.
void BuildRemapTables(uint8_t tables[3][256]) {
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 256; ++i) tables[t][i] = (uint8_t)i;
  for (int i = 0; i < 40; ++i) {
    tables[0][kTeam1Base + i] = (uint8_t)(kTeam0Base + i);
    tables[0][kTeam0Base + i] = (uint8_t)(kTeam1Base + i);
    tables[1][kTeam0Base + i] = (uint8_t)(kTeam1Base + i);
    tables[2][kTeam1Base + i] = (uint8_t)(kTeam0Base + i);
  }
}

// Shade 1 is 7/8 of c0, shade 2 is 7/8 of shade 1, and shade 3 lies an eighth of the way from c0
// to 63. With integer division a component of 40 gives 40, 35, 30 and 42. The pattern then picks
// one of the four matched entries for each byte.
void BuildGroundDither(const uint8_t* pal, const uint8_t* c0, uint8_t* table) {
  int shades[4][3];
  for (int k = 0; k < 3; ++k) {
    shades[0][k] = c0[k];
    shades[1][k] = shades[0][k] * 224 / 256;
    shades[2][k] = shades[1][k] * 224 / 256;
    shades[3][k] = c0[k] + (63 - c0[k]) * 32 / 256;
  }
  uint8_t entry[4];
  for (int s = 0; s < 4; ++s) entry[s] = (uint8_t)NearestColour(pal, shades[s][0], shades[s][1], shades[s][2]);
  for (int i = 0; i < kGroundDitherBytes; ++i) table[i] = entry[kGroundDitherPattern[i % 256] & 3];
}

void LoadFieldPalette() {
  if (!look.shown) return;
  BuildFieldPalette();
  // Runs after the build, so the hook finds the new colours and tables in place.
  if (precipitationReset) precipitationReset();
  UsePalette(palette);
}

void BuildFieldPalette() {
  if (look.surface < 0 || look.surface > 3) AssertFailed(__FILE__, __LINE__, "surface");
  uint8_t file[kPaletteFileBytes];
  if (!LoadPalette(file, "arcade.pal")) AssertFailed(__FILE__, __LINE__, "arcade.pal");
  std::memcpy(palette, file, kPaletteBytes);

  const SurfaceColours& s = kSurfaces[look.surface % 3];
  for (int i = 0; i < 3; ++i) setEntry(9 + i, s.fixed[i]);
  setEntry(15, s.line);
  uniformRamps(kTeam1Base, look.team[1]);
  uniformRamps(kTeam0Base, look.team[0]);

  uint8_t surface[kPaletteBytes];
  loadSurfacePalette(look.surface, look.turf, surface);
  std::memcpy(palette + 3 * 144, surface + 3 * 144, 48 * 3);
  setEntry(208, s.line);
  setEntry(215, s.turf);
  // The line colour at 208 and the turf colour at 215 are the ends of this ramp, so both are set
  // first.
  MakeColorRamp(palette, 208, 8);
  for (int i = 0; i < 8; ++i) setEntry(216 + i, s.shades[i]);
  skyColour = s.sky;

  // The base shade is entry 208 of the surface file, not of the built palette, where 208 now holds
  // the line colour.
  BuildGroundDither(palette, surface + 3 * 208, ground);
  qx96_txtptr = ground;
  BuildShadeTable(palette, shade);
  BuildRemapTables(remap);
  // Odd indexes take team 0's number colour, even ones team 1's. This follows the remaps: team 1's
  // range becomes team 0's under RemapTable(1) and RemapTable(3), but stays unchanged under
  // RemapTable(2).
  for (int i = 0; i < 4; ++i) numberColours[i] = choice(look.team[(i & 1) ? 0 : 1].numberColour);
  BuildRainTintTable(palette, rain);
}

const uint8_t* FieldPalette() { return palette; }
const uint8_t* FieldShadeTable() { return shade; }
const uint8_t* RainTintTable() { return rain; }
const uint8_t* RemapTable(int n) { return n >= 1 && n <= 3 ? remap[n - 1] : nullptr; }
const uint8_t* GroundDitherTable() { return ground; }
int FieldSkyColour() { return skyColour; }

NumberColour JerseyNumberColour(int remapIndex) { return numberColours[remapIndex & 3]; }

// Leaves entries 136-143 and 192-207 of the other palette as they were.
void RestoreFieldRanges(uint8_t* other) {
  if (!other) return;
  std::memcpy(other, palette, 136 * 3);
  std::memcpy(other + 3 * 144, palette + 3 * 144, 48 * 3);
  std::memcpy(other + 3 * 208, palette + 3 * 208, 48 * 3);
}

// ---- surface art -------------------------------------------------------------

void ShiftSurfacePicture(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i + 4 <= size; i += 4) {
    // Subtracts from the whole little-endian word, so borrows cross byte boundaries and a bytewise
    // version would give different results. A zero word becomes 0x90909090; leftover bytes after
    // the last full word stay unchanged.
    uint32_t w = GetLe32(bytes + i) - 0x6F6F6F70u;
    for (int k = 0; k < 4; ++k) bytes[i + (size_t)k] = (uint8_t)(w >> (8 * k));
  }
}

namespace {

// Reads a picture in two halves into a block of its own; the file must
// hold them both.
uint8_t* loadPicture(const char* name, int32_t bytes, int32_t block) {
  ADOSFILE f;
  if (!f.open(name)) AssertFailed(__FILE__, __LINE__, name);
  if (f.size() < bytes) AssertFailed(__FILE__, __LINE__, name);
  uint8_t* p = static_cast<uint8_t*>(MemAlloc((size_t)block));
  if (!p) AssertFailed(__FILE__, __LINE__, name);
  // Gives any tail beyond the picture a defined value, since the shift below covers the whole
  // block.
  std::memset(p, 0, (size_t)block);
  int32_t half = bytes / 2;
  if (f.hugeread(p, half) != half || f.hugeread(p + half, bytes - half) != bytes - half) {
    MemFree(p);
    AssertFailed(__FILE__, __LINE__, name);
  }
  ShiftSurfacePicture(p, (size_t)block);
  return p;
}

// The file holds a count n, then n + 1 offsets in units of 4 bytes: word 100 means byte 400 of the
// page. The count is stored last, after the offsets are checked.
void loadPatterns() {
  ADOSFILE f;
  if (!f.open("crowd.dat")) AssertFailed(__FILE__, __LINE__, "crowd.dat");
  uint8_t b[2 * (kMaxStandPatterns + 2)];
  if (f.read(b, 2) != 2) AssertFailed(__FILE__, __LINE__, "crowd.dat");
  int n = GetLe16(b);
  if (n > kMaxStandPatterns) AssertFailed(__FILE__, __LINE__, "crowd.dat");
  uint16_t want = (uint16_t)(2 * (n + 1));
  if (f.read(b, want) != want) AssertFailed(__FILE__, __LINE__, "crowd.dat");
  for (int i = 0; i <= n; ++i) {
    int word = GetLe16(b + 2 * i);
    // A pattern must lie inside the page.
    if (4L * word + kStandPatternBytes > kTexturePageBytes) AssertFailed(__FILE__, __LINE__, "crowd.dat");
    patternOffsets[i] = (uint16_t)word;
  }
  patternCount = n;
}

}  // namespace

void LoadSurfaceArt() {
  if (!texturePage) texturePage = loadPicture("backpage.64k", kBackpageFileBytes, kTexturePageBytes);
  vm_txtptr = texturePage;
  if (!grass) grass = loadPicture("grass.64k", kGrassBytes, kGrassBytes);
  if (pgrndDataPtr) *pgrndDataPtr = grass;
  if (patternCount == 0) loadPatterns();
}

void FreeSurfaceArt() {
  // The shared pointers are cleared only while they still refer to these blocks, so a page set
  // elsewhere survives. The comparisons must precede the reset of texturePage and grass.
  if (vm_txtptr == texturePage) vm_txtptr = nullptr;
  if (pgrndDataPtr && *pgrndDataPtr == grass) *pgrndDataPtr = nullptr;
  MemFree(texturePage);
  MemFree(grass);
  texturePage = grass = nullptr;
  patternCount = 0;
}

const uint8_t* TexturePage() { return texturePage; }
const uint8_t* GrassTexture() { return grass; }
int StandPatternCount() { return patternCount; }
// Returns the stored word, not a byte offset. An entry equal to the count is accepted because
// there is one more offset than patterns.
int StandPatternOffset(int entry) { return entry >= 0 && entry <= patternCount ? patternOffsets[entry] : -1; }
