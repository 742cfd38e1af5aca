// The field palette, its tables and the surface art.
#include "field_palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/frame/test_support.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

// A full palette makes 784 bytes: the 16 header bytes, then 256 entries of three. A shortened copy
// of this string is how the tests get a damaged file.
std::string paletteFile(const std::vector<uint8_t>& rgb) {
  std::string f(reinterpret_cast<const char*>(kPaletteHeader), 16);
  return f + std::string(rgb.begin(), rgb.end());
}

// "arcade.pal": entry i = (i % 64, (i * 3) % 64, (i * 7) % 64).
std::vector<uint8_t> arcade() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) {
    // The three factors keep neighbouring entries apart and the remainder keeps each part in 0-63:
    // entry 100 is (36, 44, 60), from 100, 300 and 700.
    p[3 * (size_t)i] = (uint8_t)(i % 64);
    p[3 * (size_t)i + 1] = (uint8_t)((i * 3) % 64);
    p[3 * (size_t)i + 2] = (uint8_t)((i * 7) % 64);
  }
  return p;
}

// A surface palette whose entries carry a marker: entry i = (m, i % 64, i / 4).
std::vector<uint8_t> surface(int marker) {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) {
    // Red alone tells which file an entry came from. Entry 208, which the ground dither starts
    // from, is (marker, 16, 52).
    p[3 * (size_t)i] = (uint8_t)marker;
    p[3 * (size_t)i + 1] = (uint8_t)(i % 64);
    p[3 * (size_t)i + 2] = (uint8_t)(i / 4);
  }
  return p;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Lets a failed EXPECT_EQ print the colour; it has to stand in the namespace of Rgb for the test
// library to find it.
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb entry(const uint8_t* p, int i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }

// The first entry of least squared distance, searched the plain way.
int nearest(const uint8_t* p, int r, int g, int b) {
  int best = -1;
  long bd = 0;
  for (int i = 0; i < 256; ++i) {
    long d = (long)(p[3 * i] - r) * (p[3 * i] - r) + (long)(p[3 * i + 1] - g) * (p[3 * i + 1] - g) +
             (long)(p[3 * i + 2] - b) * (p[3 * i + 2] - b);
    // The strict comparison keeps the lowest index when two entries are equally near. The tables
    // are compared by index, so the tie rule matters as much as the distance.
    if (best < 0 || d < bd) best = i, bd = d;
  }
  return best;
}

// Gives each test a folder with one picture 0 for each file letter, an extra grass picture 4, and
// a shown game on grass with known uniforms. Tests change the shared look through its reference
// and load again.
class FieldColours : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    disc("arcade.pal", paletteFile(arcade()));
    disc("GFTEXT0.PAL", paletteFile(surface(1)));
    disc("MFTEXT0.PAL", paletteFile(surface(2)));
    disc("SFTEXT0.PAL", paletteFile(surface(3)));
    disc("GFTEXT4.PAL", paletteFile(surface(4)));
    FieldLook& look = CurrentFieldLook();
    // The look is shared by all tests, so it starts from the defaults: surface 0, picture 0 and
    // number choice 0 for both teams.
    look = FieldLook();
    look.shown = true;
    for (int k = 0; k < 6; ++k)
      for (int c = 0; c < 3; ++c) {
        // Team 1's parts lie in 40-47 and team 0's in 20-32, so ramps built from the wrong team
        // cannot match.
        look.team[1].uniform[k][c] = (uint8_t)(40 + k + c);
        look.team[0].uniform[k][c] = (uint8_t)(20 + 2 * k + c);
      }
    look.team[1].uniform[0][0] = 40;
    look.team[1].uniform[0][1] = 20;
    look.team[1].uniform[0][2] = 8;
  }
  void TearDown() override {
    // The art and the look outlive a test; both are put back here so that the next one loads its
    // own files.
    FreeSurfaceArt();
    CurrentFieldLook() = FieldLook();
    WorkFolder::TearDown();
  }
};

}  // namespace

TEST_F(FieldColours, EachSurfaceAndBothTeamsRangeByRange) {
  // The expected colours of one surface: fixed is entries 9-11, line is 15 and 208, turf is 215,
  // shades is 216-223, and marker is the red of the surface file that 144-191 must come from.
  struct Row {
    Rgb fixed[3], line, turf;
    Rgb shades[8];
    int sky, marker;
  };
  const Row grass = {{{0, 20, 0}, {1, 25, 5}, {1, 22, 5}}, {50, 60, 48}, {1, 22, 4},
                     {{1, 25, 5}, {1, 24, 5}, {1, 23, 5}, {1, 22, 4}, {1, 21, 4}, {1, 20, 4}, {1, 19, 4}, {1, 18, 3}},
                     231, 1};
  const Row mud = {{{10, 17, 7}, {20, 20, 9}, {17, 19, 8}}, {44, 38, 29}, {20, 21, 9},
                   {{23, 23, 10}, {22, 22, 9}, {21, 21, 9}, {20, 21, 9}, {19, 20, 9}, {18, 20, 8}, {17, 19, 8}, {16, 19, 8}},
                   37, 2};
  const Row snow = {{{37, 37, 37}, {47, 47, 47}, {40, 40, 40}}, {57, 57, 57}, {44, 44, 44},
                    {{47, 47, 47}, {46, 46, 46}, {45, 45, 45}, {44, 44, 44}, {43, 43, 43}, {42, 42, 42}, {41, 41, 41}, {40, 40, 40}},
                    35, 3};
  Row turf = grass;  // artificial turf: grass colours and the "G" files
  const Row* rows[4] = {&grass, &mud, &snow, &turf};
  std::vector<uint8_t> a = arcade();
  for (int s = 0; s < 4; ++s) {
    const Row& row = *rows[s];
    CurrentFieldLook().surface = s;
    LoadFieldPalette();
    const uint8_t* p = FieldPalette();
    SCOPED_TRACE("surface " + std::to_string(s));
    for (int i = 0; i < 256; ++i) {
      // The entries left out, 9-11, 15, 56-135, 144-191 and 208-223, are the ones the build
      // replaces; the checks below cover them.
      bool fromArcade = i <= 8 || (i >= 12 && i <= 14) || (i >= 16 && i <= 55) || (i >= 136 && i <= 143) ||
                        (i >= 192 && i <= 207) || i >= 224;
      if (fromArcade) {
        EXPECT_EQ(entry(p, i), entry(a.data(), i)) << "entry " << i;
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entry(p, 9 + i), row.fixed[i]);
    EXPECT_EQ(entry(p, 15), row.line);
    EXPECT_EQ(entry(p, 208), row.line);
    EXPECT_EQ(entry(p, 215), row.turf);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(entry(p, 216 + i), row.shades[i]);
    for (int i = 144; i <= 191; ++i) EXPECT_EQ(entry(p, i), (Rgb{row.marker, i % 64, i / 4})) << "entry " << i;
    EXPECT_EQ(FieldSkyColour(), row.sky);
    // 208-215 ramp from the line colour to the turf colour.
    for (int i = 0; i < 8; ++i) {
      // Each product is divided on its own, and both divisions truncate. On grass the red of entry
      // 209 is 50 * 6 / 7 + 1 * 1 / 7 = 42 + 0 = 42, where one division of the sum 301 would give
      // 43.
      Rgb want = {row.line.r * (7 - i) / 7 + row.turf.r * i / 7, row.line.g * (7 - i) / 7 + row.turf.g * i / 7,
                  row.line.b * (7 - i) / 7 + row.turf.b * i / 7};
      EXPECT_EQ(entry(p, 208 + i), want) << "entry " << 208 + i;
    }
    // The uniform ramps: team 1 at 56, team 0 at 96, each ramp from the
    // colour down to a quarter of it.
    for (int team : {1, 0}) {
      int base = team == 1 ? 56 : 96;
      for (int k = 0; k < 6; ++k) {
        const uint8_t* c = CurrentFieldLook().team[team].uniform[k];
        int first = base + kUniformRampStart[k], n = kUniformRampSize[k];
        for (int i = 0; i < n; ++i) {
          // Again two separate truncations: entry 3 of the ramp from 40 is 40 * 4 / 7 + 10 * 3 / 7
          // = 22 + 4 = 26. The four-entry ramps divide by 3 instead of 7.
          Rgb want = {c[0] * (n - 1 - i) / (n - 1) + (c[0] >> 2) * i / (n - 1),
                      c[1] * (n - 1 - i) / (n - 1) + (c[1] >> 2) * i / (n - 1),
                      c[2] * (n - 1 - i) / (n - 1) + (c[2] >> 2) * i / (n - 1)};
          EXPECT_EQ(entry(p, first + i), want) << "team " << team << " ramp " << k << " entry " << i;
        }
      }
    }
    // What was made current is the field palette.
    EXPECT_EQ(std::memcmp(WorkingPalette(), p, 768), 0);
  }
  // The ramp of (40, 20, 8) ends at (10, 5, 2).
  EXPECT_EQ(entry(FieldPalette(), 56), (Rgb{40, 20, 8}));
  // At the last entry the first term is 0 and the second is the whole quarter: 40 >> 2, 20 >> 2
  // and 8 >> 2.
  EXPECT_EQ(entry(FieldPalette(), 63), (Rgb{10, 5, 2}));
}

TEST_F(FieldColours, SurfacePicturesAndTheirFallback) {
  FieldLook& look = CurrentFieldLook();
  look.turf = 4;
  LoadFieldPalette();
  // Entry 150 lies in the range taken from the surface file, so its red is that file's marker.
  EXPECT_EQ(FieldPalette()[3 * 150], 4);
  look.turf = 7;  // no such picture ships: picture 0
  LoadFieldPalette();
  EXPECT_EQ(FieldPalette()[3 * 150], 1);
  look.turf = 30;
  look.surface = 2;
  LoadFieldPalette();
  // The fallback keeps the surface's letter: snow with picture 30 ends at "SFTEXT0.PAL", marker 3.
  EXPECT_EQ(FieldPalette()[3 * 150], 3);
  char name[32];
  SurfacePaletteName(3, 12, name, sizeof name);
  EXPECT_STREQ(name, "GFTEXT12.PAL");
  SurfacePaletteName(1, 0, name, sizeof name);
  EXPECT_STREQ(name, "MFTEXT0.PAL");

  // A damaged picture that is there is refused, so is a missing picture 0,
  // a missing "arcade.pal" and a surface beyond 3.
  disc("GFTEXT5.PAL", paletteFile(surface(5)).substr(0, 500));
  // Back to grass first: on snow, picture 5 does not exist and would fall back quietly instead of
  // reaching the damaged file.
  look.surface = 0;
  look.turf = 5;
  EXPECT_THROW(LoadFieldPalette(), AssertFailure);
  look.turf = 0;
  // Picture 0 is intact, so only the surface number can cause this failure.
  look.surface = 4;
  EXPECT_THROW(LoadFieldPalette(), AssertFailure);
  look.surface = 1;
  ::unlink((dataDir() + "/MFTEXT0.PAL").c_str());
  EXPECT_THROW(LoadFieldPalette(), AssertFailure);
  // "GFTEXT0.PAL" is still there, which leaves the missing "arcade.pal" as the only cause.
  look.surface = 0;
  ::unlink((dataDir() + "/arcade.pal").c_str());
  EXPECT_THROW(LoadFieldPalette(), AssertFailure);
  // Not shown: nothing at all.
  look.shown = false;
  // "arcade.pal" is still gone, so passing here shows that the check for a shown game comes before
  // any file is needed.
  EXPECT_NO_THROW(LoadFieldPalette());
}

TEST_F(FieldColours, TablesAreTheNearestColours) {
  int resets = 0;
  // The hook is a plain function pointer, so its lambda cannot capture; it reaches the local count
  // through this static pointer.
  static int* counter;
  counter = &resets;
  SetPrecipitationReset([] { ++*counter; });
  CurrentFieldLook().team[1].numberColour = 3;
  CurrentFieldLook().team[0].numberColour = 4;
  LoadFieldPalette();
  // The hook must be taken out before the test ends, since it writes to a local of this test.
  SetPrecipitationReset(nullptr);
  EXPECT_EQ(resets, 1);
  const uint8_t* p = FieldPalette();
  for (int i = 0; i < 256; ++i) {
    int r = p[3 * i], g = p[3 * i + 1], b = p[3 * i + 2];
    EXPECT_EQ(FieldShadeTable()[i], nearest(p, r / 2, g / 2, b / 2)) << i;
    // Green 10 becomes 14 + 1 = 15. It is not capped here: the search gets values up to 75.
    int g2 = (g + 4) + (g + 4) / 8;
    int r2 = std::min(63, (r + 4) + (r + 4) / 8);
    // Blue gains a quarter where the others gain an eighth, so 10 becomes 14 + 3 = 17. From green
    // 53 up (57 + 7 = 64) blue is 63 whatever it was.
    int b2 = g2 >= 64 ? 63 : std::min(63, (b + 4) + (b + 4) / 4);
    EXPECT_EQ(RainTintTable()[i], nearest(p, r2, g2, b2)) << i;
    bool t1 = i >= 56 && i <= 95, t0 = i >= 96 && i <= 135;
    // Table 1 swaps the teams' 40-entry blocks (60 becomes 100, 100 becomes 60); tables 2 and 3
    // each move one team only, so both teams end in the same colours.
    EXPECT_EQ(RemapTable(1)[i], t1 ? i + 40 : t0 ? i - 40 : i) << i;
    EXPECT_EQ(RemapTable(2)[i], t0 ? i - 40 : i) << i;
    EXPECT_EQ(RemapTable(3)[i], t1 ? i + 40 : i) << i;
  }
  EXPECT_EQ(RemapTable(0), nullptr);
  EXPECT_EQ(RemapTable(4), nullptr);
  // Number colours: team 1's choice 3 for indexes 0 and 2, team 0's 4 for 1 and 3.
  EXPECT_EQ(JerseyNumberColour(0).base, 72);
  EXPECT_EQ(JerseyNumberColour(2).range, 8);
  EXPECT_EQ(JerseyNumberColour(1).base, 84);
  EXPECT_EQ(JerseyNumberColour(3).range, 4);

  // The ground dither: the surface file's entry 208 and three shades of it.
  std::vector<uint8_t> s = surface(1);
  // Taken from the file, not from the built palette, where entry 208 holds the line colour. Here
  // it is (1, 16, 52).
  int c0[3] = {s[3 * 208], s[3 * 208 + 1], s[3 * 208 + 2]};
  int shades[4];
  int c1[3], c2[3], c3[3];
  for (int k = 0; k < 3; ++k) {
    c1[k] = c0[k] * 224 / 256;
    // The second shade is worked from the first after truncation: blue goes 52, 45, 39. The
    // lighter shade adds an eighth of the way to 63, giving (8, 21, 53).
    c2[k] = c1[k] * 224 / 256;
    c3[k] = c0[k] + (63 - c0[k]) * 32 / 256;
  }
  shades[0] = nearest(p, c0[0], c0[1], c0[2]);
  shades[1] = nearest(p, c1[0], c1[1], c1[2]);
  shades[2] = nearest(p, c2[0], c2[1], c2[2]);
  shades[3] = nearest(p, c3[0], c3[1], c3[2]);
  const uint8_t first[16] = {0, 2, 3, 2, 1, 2, 2, 1, 0, 0, 2, 3, 1, 2, 2, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kGroundDitherPattern[i], first[i]);
  for (int i = 0; i < kGroundDitherBytes; ++i) {
    // Stops the test at a bad value, because the next line uses it as an index into four shades.
    ASSERT_LE(kGroundDitherPattern[i % 256], 3);
    // 896 bytes hold the 256-byte pattern three and a half times.
    ASSERT_EQ(GroundDitherTable()[i], shades[kGroundDitherPattern[i % 256]]) << i;
  }
  EXPECT_EQ(qx96_txtptr, GroundDitherTable());
}

TEST_F(FieldColours, RestoringTheFieldRanges) {
  LoadFieldPalette();
  // 77 is outside 0-63, so no copied entry can be mistaken for one that was left alone.
  std::vector<uint8_t> other(768, 77);
  RestoreFieldRanges(other.data());
  const uint8_t* p = FieldPalette();
  for (int i = 0; i < 256; ++i) {
    bool kept = (i >= 136 && i <= 143) || (i >= 192 && i <= 207);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(other[3 * (size_t)i + (size_t)k], kept ? 77 : p[3 * i + k]) << i;
  }
}

TEST_F(FieldColours, SurfaceArt) {
  std::string backpage(kBackpageFileBytes, '\0'), grass(kGrassBytes, '\0');
  for (size_t i = 0; i < backpage.size(); ++i) backpage[i] = (char)(i % 48);
  for (size_t i = 0; i < grass.size(); ++i) grass[i] = (char)((i * 7) % 48);
  grass[0] = 47;
  grass[1] = 0;
  // Little-endian words: the count 7, then eight offsets, 0, 0, 0, 0x200, 0x400, 0x600, 0x3E00 and
  // a closing 0.
  std::string crowd = {7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 4, 0, 6, 0, 0x3E, 0, 0};
  disc("backpage.64k", backpage);
  disc("grass.64k", grass);
  disc("crowd.dat", crowd);
  unsigned char* groundData = nullptr;
  unsigned char** saved = pgrndDataPtr;
  // The loader stores the grass pointer through this host pointer, so it is aimed at a local to be
  // watched; the old value goes back at the end.
  pgrndDataPtr = &groundData;
  LoadSurfaceArt();
  ASSERT_NE(TexturePage(), nullptr);
  EXPECT_EQ(vm_txtptr, TexturePage());
  EXPECT_EQ(groundData, GrassTexture());
  EXPECT_EQ(GrassTexture()[0], 191);
  EXPECT_EQ(GrassTexture()[1], 144);
  for (size_t i = 0; i < backpage.size(); ++i) ASSERT_EQ(TexturePage()[i], 144 + (uint8_t)backpage[i]) << i;
  // The file is 1536 bytes shorter than the page; the rest must read as index 0 after the shift.
  for (size_t i = backpage.size(); i < (size_t)kTexturePageBytes; ++i) ASSERT_EQ(TexturePage()[i], 144) << i;
  EXPECT_EQ(StandPatternCount(), 7);
  EXPECT_EQ(StandPatternOffset(0), 0);
  EXPECT_EQ(StandPatternOffset(3), 0x200);
  // A pattern's 2048 bytes take 0x200 steps of four bytes, and 0x3E00 + 0x200 = 0x4000 steps is
  // exactly 65536 bytes. The refused file below uses 0x3E01.
  EXPECT_EQ(StandPatternOffset(6), 0x3E00);  // the last pattern that fits the page
  EXPECT_EQ(StandPatternOffset(7), 0);
  EXPECT_EQ(StandPatternOffset(8), -1);
  // Loaded once: changed files are not read again.
  disc("grass.64k", "short");
  // The file on disc is now too short to be accepted, so a second read would throw.
  EXPECT_NO_THROW(LoadSurfaceArt());
  FreeSurfaceArt();
  EXPECT_EQ(vm_txtptr, nullptr);
  EXPECT_EQ(groundData, nullptr);

  // What must be refused: the file names and the damage.
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"grass.64k", grass.substr(0, 65535)},
      {"backpage.64k", backpage.substr(0, 63999)},
      {"crowd.dat", std::string{16, 0}},                 // more than 15 patterns
      {"crowd.dat", std::string{7, 0, 0, 0, 0}},         // the offsets cut short
      {"crowd.dat", std::string{1, 0}},
      {"crowd.dat", std::string{1, 0, 0, 0, 1, 0x3E}},  // a pattern past the page
  };
  std::string goodGrass = grass;
  goodGrass[0] = 1;
  for (const Case& c : cases) {
    disc("backpage.64k", backpage);
    disc("grass.64k", goodGrass);
    disc("crowd.dat", crowd);
    // Overwrites one of the three good files, so the failure can only come from that one.
    disc(c.name, c.bytes);
    EXPECT_THROW(LoadSurfaceArt(), AssertFailure) << c.name << " " << c.bytes.size();
    // Pieces loaded before the failure would be kept and skipped by the next load, hiding the next
    // damaged file.
    FreeSurfaceArt();
  }
  for (const char* name : {"backpage.64k", "grass.64k", "crowd.dat"}) {
    disc("backpage.64k", backpage);
    disc("grass.64k", goodGrass);
    disc("crowd.dat", crowd);
    ::unlink((dataDir() + "/" + name).c_str());
    EXPECT_THROW(LoadSurfaceArt(), AssertFailure) << name;
    FreeSurfaceArt();
  }
  pgrndDataPtr = saved;
}

TEST_F(FieldColours, TheWordShift) {
  // Each byte below 112 gains 144 as long as every byte of its word does.
  std::vector<uint8_t> b = {0, 47, 111, 5, 112, 0, 0, 0};
  ShiftSurfacePicture(b.data(), b.size());
  EXPECT_EQ(b[0], 144);
  EXPECT_EQ(b[1], 191);
  EXPECT_EQ(b[2], 255);
  EXPECT_EQ(b[3], 149);
  EXPECT_EQ(b[4], 0);  // 112 - 112, no borrow: the word's other bytes stay off by one
  // The subtraction equals adding 144 to each byte with carries: 112 + 144 = 256 leaves 0 and
  // carries 1, so this byte is 0 + 144 + 1.
  EXPECT_EQ(b[5], 145);
}
