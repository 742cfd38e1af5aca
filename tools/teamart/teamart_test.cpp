// The shipped team, controller and stadium art as the toolkit reads it:
// every shipped club's cell in every archive in the club's colours, the
// ranges and free entries the screens rely on, golden frames of what the
// screens show, the loading screens and their table; and the tool refusing
// broken sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art_plan.h"
#include "uniform_plan.h"
#include "golden/golden.h"
#include "league/cities.h"
#include "league/league_maker.h"
#include "league/logo_cells.h"
#include "tests/temp_dir.h"
#include "ui/voz.h"

namespace {

using artplan::kTeamArchives;
using artplan::TeamArchive;
using logocells::ColourRamp;

// Free entries are marked in magenta. Red and blue may fall to 240, but green must be exactly 0:
// (240, 0, 240) is free and (255, 1, 255) is not.
bool isFree(const VOZ_RGB& c) { return c.r >= 240 && c.g == 0 && c.b >= 240; }

// One cell of an archive with what the toolkit makes of it (the bitmap
// owns the cell).
struct Loaded {
  // Kept beside the bitmap so that a test can check the pointer for null and read the cell's
  // header fields directly.
  VOZ_CELL* cell = nullptr;
  CBOABitmap bitmap;
  explicit Loaded(VOZ_CELL* c) : cell(c) { bitmap.SetCellPtr(c, 0); }
  VOZ_RGB* palette() const { return VozCellPalette(cell); }
  unsigned char* pixels() const { return VozCellPixels(cell); }
};

// Gives each test both shipped leagues, copied file by file into the fixture's own folder. The
// tests open the leagues there, so nothing they do to a league reaches the files in the run
// folder.
class ShippedArt : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    // The base class has to run first, since the copies below go into the folder it provides.
    LeagueFixture::SetUp();
    useTemplates();
    for (const char* base : {"_DEFAULT", "ROSTA97"})
      for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
        leaguetest::writeFile(dir_ + "/" + base + ext,
                              leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/" + base + ext));
  }
  // A turning archive has one cell per frame of every helmet, the others one per picture.
  static int cellsOf(const TeamArchive& k) {
    return logocells::kCellCount * (k.turning ? logocells::kTurnFrames : 1);
  }
};

// The palette a cell of a kind and side carries for colours 0, 2 and 6.
void expectedRamps(const TeamArchive& k, int side, const uint8_t colours[3][3], uint8_t rgb[768]) {
  // The three colours sit in slots 0, 1 and 2 in the order 0, 2, 6. A ramp's colour number is
  // turned into a slot here, and every number other than 0 and 2 takes the last slot, so callers
  // must fill the array in that order.
  for (int i = 0; i < k.clubCount; ++i) {
    const ColourRamp& r = k.club[side][i];
    logocells::FillRamp(colours[r.colour == 0 ? 0 : r.colour == 2 ? 1 : 2], r.first, r.last, rgb);
  }
}

TEST_F(ShippedArt, EveryClubHasItsCellInEveryArchiveInItsColours) {
  for (auto [base, teams] : {std::pair<const char*, int>{"_DEFAULT", 18}, {"ROSTA97", 30}}) {
    League league(dir_.c_str(), base, 1);
    // This has to stop the test when it fails, because the ids from 1 to `teams` are used below
    // without a further check.
    ASSERT_EQ((int)league.TeamList().size(), teams) << base;
    std::set<int> logos;
    for (int id = 1; id <= teams; ++id) logos.insert(league.GetTeam(id)->GetLogo());
    // One picture for logos 0 and 19: no league carries both.
    EXPECT_FALSE(logos.count(0) && logos.count(19)) << base;
    for (const TeamArchive& k : kTeamArchives)
      for (int side = 0; side < 2; ++side) {
        CBOAFile f;
        ASSERT_EQ(f.open(k.base[side]), 1) << k.base[side];
        f.LoadCellHeaders();
        ASSERT_EQ(f.CellCount(), cellsOf(k)) << k.base[side];
        for (int id = 1; id <= teams; ++id) {
          Team* t = league.GetTeam(id);
          // Two steps lead from club to cell: the logo number gives the picture, which logos 0 and
          // 19 share, and the archive then says where it keeps that picture. A negative result
          // means that the archive has no cell for it.
          int cell = artplan::CellOfSource(k, logocells::LogoCell(t->GetLogo()));
          ASSERT_GE(cell, 0) << base << " team " << id;
          uint8_t colours[3][3];
          t->GetColor(0, colours[0]);
          t->GetColor(2, colours[1]);
          t->GetColor(6, colours[2]);
          // Starts as zeros, and the loop below compares the whole range of the archive. An entry
          // that no ramp covers is therefore expected to be black.
          uint8_t want[768] = {};
          expectedRamps(k, side, colours, want);
          int frames = k.turning ? logocells::kTurnFrames : 1;
          for (int f2 = 0; f2 < frames; ++f2) {
            // Each frame carries a palette of its own, so all frames of a turning helmet are
            // checked and not just the first.
            Loaded c(f.LoadCellNum(cell * frames + f2, 0));
            ASSERT_NE(c.cell, nullptr);
            ASSERT_NE(c.palette(), nullptr) << k.base[side] << " cell " << cell;
            for (int e = k.first[side]; e <= k.last[side]; ++e) {
              const VOZ_RGB& p = c.palette()[e];
              EXPECT_TRUE(p.r == want[3 * e] && p.g == want[3 * e + 1] && p.b == want[3 * e + 2])
                  << k.base[side] << " cell " << cell << " entry " << e << " of " << t->GetCity();
            }
          }
        }
      }
  }
}

TEST_F(ShippedArt, ClubColoursAreSixBitAndStadiumTypesAreTheCities) {
  for (auto [base, teams] : {std::pair<const char*, int>{"_DEFAULT", 18}, {"ROSTA97", 30}}) {
    League league(dir_.c_str(), base, 1);
    for (int id = 1; id <= teams; ++id) {
      Team* t = league.GetTeam(id);
      // Goes through all eleven colour numbers, not only the three that the art uses. 63 is the
      // largest value that six bits can hold.
      for (int n = 0; n <= 10; ++n) {
        uint8_t c[3];
        t->GetColor(n, c);
        for (int m = 0; m < 3; ++m) EXPECT_LE(c[m], 63) << base << " " << t->GetCity() << " colour " << n;
      }
      // The league holds its own copy of the stadium type. Comparing it with the city list matters
      // because the tool picks each stadium's look from the city list, while a game reads the type
      // from the team.
      CityRecord city(t->GetCityNumber());
      ASSERT_EQ(city.GetError(), nullptr) << t->GetCity();
      EXPECT_STREQ(city.GetName(), t->GetCity());
      EXPECT_EQ((int)t->GetStadiumType(), city.GetStadiumType()) << base << " " << t->GetCity();
    }
  }
  // Colour 0 of the first club, 1C2A48 in its source: 28/4, 42/4, 72/4.
  League league(dir_.c_str(), "ROSTA97", 1);
  uint8_t c[3];
  league.GetTeam(1)->GetColor(0, c);
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c[1], 11);
  EXPECT_EQ(c[2], 18);
}

// Goes through every cell of every archive on both sides, and checks the header, the range the
// toolkit derives, the palette and then each pixel.
TEST_F(ShippedArt, CellsKeepTheirRangeAndEveryOtherEntryFree) {
  for (const TeamArchive& k : kTeamArchives)
    for (int side = 0; side < 2; ++side) {
      CBOAFile f;
      ASSERT_EQ(f.open(k.base[side]), 1) << k.base[side];
      f.LoadCellHeaders();
      for (int n = 0; n < f.CellCount(); ++n) {
        Loaded c(f.LoadCellNum(n, 0));
        ASSERT_NE(c.cell, nullptr);
        std::string where = std::string(k.base[side]) + " cell " + std::to_string(n);
        EXPECT_EQ(c.cell->palFrom, k.first[side]) << where;
        EXPECT_EQ(c.cell->palTo, k.last[side]) << where;
        EXPECT_EQ(c.cell->width, k.width) << where;
        EXPECT_EQ(c.cell->height, k.height) << where;
        // The toolkit finds exactly the archive's range, and the cell is
        // drawn transparently.
        EXPECT_TRUE(c.bitmap.HasPalette()) << where;
        EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), k.first[side]) << where;
        // First and last both belong to the range, hence the one added: a range from 10 to 12 has
        // three entries.
        EXPECT_EQ(c.bitmap.GetNumPaletteEntries(), k.last[side] - k.first[side] + 1) << where;
        EXPECT_TRUE(c.bitmap.IsTransparent()) << where;
        for (int e = 0; e < 256; ++e) {
          bool inRange = e >= k.first[side] && e <= k.last[side];
          // The comparison works in both directions. It fails for a used entry outside the range
          // and also for a magenta entry inside it, which would make the toolkit see a shorter or
          // broken range.
          EXPECT_EQ(isFree(c.palette()[e]), !inRange) << where << " entry " << e;
        }
        // Pixels: transparent or in the range; the generic cell only in the
        // ramps the screens recolour.
        bool generic = artplan::SourceOfCell(k, n / (k.turning ? logocells::kTurnFrames : 1)) == logocells::kGenericCell;
        // Counts the stray pixels, but only the first is reported with its place; a wrong cell
        // would otherwise flood the log with thousands of failures.
        int bad = 0;
        for (int i = 0; i < c.cell->width * c.cell->height; ++i) {
          int v = c.pixels()[i];
          // Index 0 is the transparent one and is allowed in every cell.
          if (!v) continue;
          bool ok = false;
          // The generic cell is held to a stricter rule than the clubs' cells. A pixel between two
          // ramps would lie in the archive's range and yet keep its stored colour when a screen
          // recolours the rest.
          if (generic) {
            for (int r = 0; r < k.genericCount; ++r)
              ok = ok || (v >= k.generic[side][r].first && v <= k.generic[side][r].last);
          } else {
            ok = v >= k.first[side] && v <= k.last[side];
          }
          if (!ok && bad++ == 0) ADD_FAILURE() << where << " pixel " << i << " is " << v;
        }
        EXPECT_EQ(bad, 0) << where;
      }
    }
}

TEST_F(ShippedArt, TurningHelmetsStepByName) {
  for (int side = 0; side < 2; ++side) {
    const TeamArchive& k = kTeamArchives[artplan::kTurningHelmets];
    CBOAFile f;
    ASSERT_EQ(f.open(k.base[side]), 1);
    f.LoadCellHeaders();
    std::set<std::string> names;
    for (int logo : {1, 19, 31, 32, 33, 34}) {
      // The number of the first frame is worked out from the logo, and the lookup by name must
      // arrive at the same cell. This ties the two ways of reaching a frame together.
      int first = logocells::TurnCell(logo, 0);
      char name[16];
      for (int fr = 0; fr < logocells::kTurnFrames; ++fr) {
        std::snprintf(name, sizeof name, "T%02dF%02d", logocells::LogoCell(logo), fr);
        EXPECT_EQ(f.FindCell(name), first + fr) << name;
      }
      // The animation stops after the twelfth frame.
      std::snprintf(name, sizeof name, "T%02dF12", logocells::LogoCell(logo));
      // Stepping by name ends at the first name that is not found, so a cell with this name would
      // let the helmet run on into a frame that is not its own.
      EXPECT_EQ(f.FindCell(name), -1);
    }
    // The insertion reports whether the name was new. With two cells of one name, a lookup could
    // find only one of them. The name is read as a fixed field of eight bytes.
    for (int n = 0; n < f.CellCount(); ++n) EXPECT_TRUE(names.insert(std::string(f.GetCellName(n), 8)).second) << n;
  }
}

// The uniform preview turns once round in numbered cells; each part keeps
// to its own range so that the screen's shading reaches all of it.
TEST_F(ShippedArt, UniformPreviewKeepsEachPartInItsRange) {
  namespace u = art::uniformplan;
  CBOAFile f;
  ASSERT_EQ(f.open(u::kArchive), 1);
  f.LoadCellHeaders();
  ASSERT_EQ(f.CellCount(), u::kFrames);
  // The parts' ranges are separate, so finding an entry of a range among the pixels is enough to
  // know that the part can be seen.
  const u::Part parts[] = {u::kHelmet, u::kJersey, u::kTrim, u::kPants, u::kNumbers, u::kSocks, u::kShoes};
  int framesWithNumbers = 0;
  for (int n = 0; n < u::kFrames; ++n) {
    char name[16];
    // The names count from 01 while the cells count from 0, so cell 0 is UNIF01.
    std::snprintf(name, sizeof name, "UNIF%02d", n + 1);
    ASSERT_EQ(f.FindCell(name), n) << name;
    Loaded c(f.LoadCellNum(n, 0));
    EXPECT_EQ(c.cell->x, u::kX);
    EXPECT_EQ(c.cell->y, u::kY);
    EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), u::kFirst);
    // Gathers the palette entries that this frame's pixels use, for the check of the parts that
    // follows.
    std::set<int> used;
    for (int i = 0; i < c.cell->width * c.cell->height; ++i) {
      int p = c.pixels()[i];
      if (p == 0) continue;
      EXPECT_TRUE(p >= u::kFirst && p <= u::kLast) << name << " pixel " << p;
      used.insert(p);
    }
    for (const u::Part& part : parts) {
      bool any = false;
      for (int e = part.first; e < part.first + part.count; ++e) any = any || used.count(e);
      // The number can be hidden when the figure stands sideways, so it is not demanded of each
      // frame. The frames that show it are counted and judged together after the loop.
      if (part.first == u::kNumbers.first) {
        framesWithNumbers += any;
        continue;
      }
      EXPECT_TRUE(any) << name << " shows no entry of range " << part.first;
    }
  }
  EXPECT_GE(framesWithNumbers, u::kFrames / 2) << "the number shows from the front and the back";
  char after[16];
  std::snprintf(after, sizeof after, "UNIF%02d", u::kFrames + 1);
  // The name after the last frame must be missing, which is how a player that steps by name knows
  // that the turn is complete.
  EXPECT_EQ(f.FindCell(after), -1);
}

TEST_F(ShippedArt, ControllerPicturesPlayEightCellsInOnePalette) {
  CBOAFile f;
  ASSERT_EQ(f.open(artplan::kControllerArchive), 1);
  f.LoadCellHeaders();
  // Sixteen animations of equal length and two title cells; an extra or a missing cell shows here
  // before any name is looked up.
  EXPECT_EQ(f.CellCount(), 16 * artplan::kControllerFrames + 2) << "the pictures and the two titles";
  for (const artplan::ControllerTitle& t : artplan::kControllerTitles) {
    int at = f.FindCell(t.cell);
    ASSERT_GE(at, 0) << t.cell;
    Loaded c(f.LoadCellNum(at, 0));
    EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), artplan::kControllerFirst) << t.cell;
    EXPECT_EQ(c.cell->x, artplan::kControllerTitleX);
    EXPECT_EQ(c.cell->width, artplan::kControllerTitleWidth);
  }
  // Holds the palette of the first frame that is met. Every later frame, of whichever animation,
  // must match it byte for byte, so that a change of picture needs no change of palette.
  std::vector<unsigned char> shared;
  for (const artplan::ControllerCell& d : artplan::kControllerCells)
    for (int side = 0; side < 2; ++side)
      for (int given = 0; given < 2; ++given) {
        std::string first = d.name[side][given];
        int at = f.FindCell(first.c_str());
        ASSERT_GE(at, 0) << first;
        for (int fr = 0; fr < artplan::kControllerFrames; ++fr) {
          // The last two characters of the first name are the frame number and are replaced here:
          // JOYB1O00 becomes JOYB1O03 for frame 3.
          std::string name = first.substr(0, first.size() - 2) + (fr < 10 ? "0" : "") + std::to_string(fr);
          // Besides existing, each frame must directly follow the one before it, since the cells
          // are also fetched by counting on from the first.
          ASSERT_EQ(f.FindCell(name.c_str()), at + fr) << name;
          Loaded c(f.LoadCellNum(at + fr, 0));
          EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), artplan::kControllerFirst);
          EXPECT_EQ(c.bitmap.GetNumPaletteEntries(), artplan::kControllerLast - artplan::kControllerFirst + 1);
          EXPECT_EQ(c.cell->x, artplan::kControllerX[side]);
          // Copies the whole palette, 256 entries of three bytes, so that it outlives the cell it
          // came from.
          std::vector<unsigned char> pal((unsigned char*)c.palette(), (unsigned char*)c.palette() + 768);
          if (shared.empty()) shared = pal;
          EXPECT_EQ(pal, shared) << name;
        }
        std::string after = first.substr(0, first.size() - 2) + "08";
        // Frame 08 must not exist, so that an animation found by name ends after 00-07.
        EXPECT_EQ(f.FindCell(after.c_str()), -1) << after;
      }
}

TEST_F(ShippedArt, StadiumPicturesAndLoadingScreens) {
  CBOAFile pictures;
  ASSERT_EQ(pictures.open(artplan::kStadiumArchive), 1);
  pictures.LoadCellHeaders();
  ASSERT_EQ(pictures.CellCount(), artplan::kStadiumCount);
  for (int n = 0; n < artplan::kStadiumCount; ++n) {
    Loaded c(pictures.LoadCellNum(n, 0));
    EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), artplan::kStadiumFirst) << n;
    EXPECT_EQ(c.bitmap.GetNumPaletteEntries(), artplan::kStadiumLast - artplan::kStadiumFirst + 1) << n;
    // Unlike the logos and helmets, these pictures fill their whole rectangle and are to be drawn
    // without gaps.
    EXPECT_FALSE(c.bitmap.IsTransparent()) << n;
  }
  // The table the loading screen reads: 34 archives that exist, each with
  // the background cell that requester 700 names, full screen, its palette
  // over the style family and the picture.
  std::ifstream table(std::string(RIDGEBACK_DATA_DIR) + "/" + artplan::kLoadingTable);
  ASSERT_TRUE(table.good());
  std::vector<std::string> names;
  // Keeps the lines in their order, because the position of a name in the table is its stadium
  // value. The comparison at the end of this test relies on that.
  for (std::string line; std::getline(table, line);) names.push_back(line);
  ASSERT_EQ(names.size(), (size_t)artplan::kStadiumCount);
  for (const std::string& name : names) {
    // The names are held to eight characters, without an extension.
    ASSERT_LE(name.size(), 8u);
    CBOAFile f;
    ASSERT_EQ(f.open(name.c_str()), 1) << name;
    int at = f.FindCell(artplan::kLoadingCell);
    ASSERT_GE(at, 0) << name;
    Loaded c(f.LoadCellNum(at, 0));
    EXPECT_EQ(c.cell->width, 640);
    EXPECT_EQ(c.cell->height, 480);
    // The place on the screen is the sum of the cell's position and its offset, so the two may
    // differ from zero as long as they cancel out.
    EXPECT_EQ(c.cell->x + c.cell->xOffset, 0);
    EXPECT_EQ(c.bitmap.GetFirstPaletteIndex(), artplan::kLoadingFirst) << name;
    EXPECT_EQ(c.bitmap.GetNumPaletteEntries(), artplan::kLoadingLast - artplan::kLoadingFirst + 1) << name;
    EXPECT_FALSE(c.bitmap.IsTransparent()) << name;
  }
  // Entry 33 is stadium 8 dressed for its club: the same ground, other paint.
  CBOAFile eight, dressed;
  ASSERT_EQ(eight.open(names[8].c_str()), 1);
  ASSERT_EQ(dressed.open(names[33].c_str()), 1);
  Loaded a(eight.LoadCell(artplan::kLoadingCell, 0)), b(dressed.LoadCell(artplan::kLoadingCell, 0));
  int same = 0, total = 640 * 480;
  // Compares palette indices and not colours, so two pixels count as equal even where the two
  // palettes give that index another colour.
  for (int i = 0; i < total; ++i) same += a.pixels()[i] == b.pixels()[i];
  // Of the 307200 pixels more than 153600 must agree, which shows that it is the same ground. The
  // next check demands at least one difference, so a plain copy of stadium 8 fails.
  EXPECT_GT(same, total / 2);
  EXPECT_LT(same, total);
}

// ---- golden frames --------------------------------------------------------------------------------------

struct Frame {
  // A small screen in memory with 8-bit pixels and one palette. A golden test puts cells on it,
  // sets palette ranges as a screen would, and compares the result with a stored picture.
  int w, h;
  std::vector<uint8_t> px;
  RGBQUAD pal[256];
  // All pixels start at index 14, which therefore shows wherever no cell is put or a cell is
  // transparent.
  Frame(int width, int height, const VOZ_RGB* global) : w(width), h(height), px((size_t)width * height, 14) {
    // RGBQUAD holds blue first, so red and blue change places here and in the two methods that set
    // the palette later.
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{global[i].b, global[i].g, global[i].r, 0};
  }
  // Takes over the entries from `from` to `to`, both included. The others keep the global palette,
  // as on a screen where a picture owns only its range.
  void take(const VOZ_RGB* p, int from, int to) {
    for (int i = from; i <= to; ++i) pal[i] = RGBQUAD{p[i].b, p[i].g, p[i].r, 0};
  }
  // Pixels of index 0 leave what lies beneath. Pixels past the right or lower edge are dropped,
  // but nothing guards the left and the top, so x and y must not be negative.
  void put(VOZ_CELL* c, int x, int y) {
    const unsigned char* s = VozCellPixels(c);
    for (int j = 0; j < c->height; ++j)
      for (int i = 0; i < c->width; ++i)
        if (s[j * c->width + i] && x + i < w && y + j < h) px[(size_t)(y + j) * w + x + i] = s[j * c->width + i];
  }
  // The screens' colour ramp over the given ranges.
  void ramp(const ColourRamp* r, int n, const uint8_t colours[3][3]) {
    uint8_t rgb[768] = {};
    for (int i = 0; i < n; ++i) {
      // Uses the same slots as `expectedRamps`: colour 0, colour 2, and the last slot for any
      // other number.
      const uint8_t* c = colours[r[i].colour == 0 ? 0 : r[i].colour == 2 ? 1 : 2];
      logocells::FillRamp(c, r[i].first, r[i].last, rgb);
      // Only the entries of this ramp are copied, since the buffer is zero wherever no ramp has
      // been filled yet.
      for (int e = r[i].first; e <= r[i].last; ++e) pal[e] = RGBQUAD{rgb[3 * e + 2], rgb[3 * e + 1], rgb[3 * e], 0};
    }
  }
  ::testing::AssertionResult matches(const char* name) { return golden::MatchesGolden(name, w, h, px.data(), pal); }
};

TEST_F(ShippedArt, GoldenGenericHelmetAndLogoInThreeClubsColours) {
  League league(dir_.c_str(), "ROSTA97", 1);
  const TeamArchive& helmets = kTeamArchives[artplan::kMatchupHelmets];
  const TeamArchive& logos = kTeamArchives[artplan::kPregame];
  CBOAFile hf, lf;
  ASSERT_EQ(hf.open(helmets.base[0]), 1);
  ASSERT_EQ(lf.open(logos.base[0]), 1);
  Loaded helmet(hf.LoadCellNum(logocells::kGenericCell, 0)), logo(lf.LoadCellNum(logocells::kGenericCell, 0));
  for (int id : {2, 12, 26}) {
    Team* t = league.GetTeam(id);
    uint8_t colours[3][3];
    t->GetColor(0, colours[0]);
    t->GetColor(2, colours[1]);
    t->GetColor(6, colours[2]);
    // Leaves eight pixels on every side and eight between the pictures, which makes 24 in width
    // and 16 in height. The logo therefore starts at 8 + helmet width + 8.
    Frame f(helmets.width + logos.width + 24, std::max(helmets.height, logos.height) + 16, hf.GetGlobalPalette());
    f.put(helmet.cell, 8, 8);
    f.put(logo.cell, helmets.width + 16, 8);
    // Both pictures are shown through one palette. Wherever the two archives' ramps overlap, the
    // second call overwrites the first, as on a screen that shows both at once.
    f.ramp(helmets.generic[0], helmets.genericCount, colours);
    f.ramp(logos.generic[0], logos.genericCount, colours);
    std::string name = std::string("teamart_generic_") + t->GetAbbreviation();
    EXPECT_TRUE(f.matches(name.c_str()));
  }
}

TEST_F(ShippedArt, GoldenTurningHelmet) {
  const TeamArchive& k = kTeamArchives[artplan::kTurningHelmets];
  CBOAFile f;
  ASSERT_EQ(f.open(k.base[0]), 1);
  // A grid of six columns and two rows with four pixels between the cells. Frame 7 falls into
  // column 1 of row 1, both counted from 0.
  Frame fr(6 * (k.width + 4), 2 * (k.height + 4), f.GetGlobalPalette());
  for (int i = 0; i < logocells::kTurnFrames; ++i) {
    Loaded c(f.LoadCellNum(logocells::TurnCell(1, i), 0));
    // The palette comes from frame 0 alone, so a later frame drawn for other palette entries would
    // show up as wrong colours in the golden picture.
    if (i == 0) fr.take(c.palette(), k.first[0], k.last[0]);
    fr.put(c.cell, (i % 6) * (k.width + 4), (i / 6) * (k.height + 4));
  }
  EXPECT_TRUE(fr.matches("teamart_turning_helmet"));
}

TEST_F(ShippedArt, GoldenControllerAnimations) {
  CBOAFile f;
  ASSERT_EQ(f.open(artplan::kControllerArchive), 1);
  const int w = artplan::kControllerWidth, h = artplan::kControllerHeight;
  Frame fr(8 * w, 2 * h, f.GetGlobalPalette());
  int row = 0;
  // One joystick and one keyboard animation, each on its own row of eight frames.
  for (const char* first : {"JOYB1O00", "KEYRC00"}) {
    int at = f.FindCell(first);
    ASSERT_GE(at, 0);
    for (int i = 0; i < artplan::kControllerFrames; ++i) {
      Loaded c(f.LoadCellNum(at + i, 0));
      // Taken again for each frame, and the last one counts for the whole picture. This changes
      // nothing as long as all frames share one palette, which an earlier test checks.
      fr.take(c.palette(), artplan::kControllerFirst, artplan::kControllerLast);
      fr.put(c.cell, i * w, row * h);
    }
    ++row;
  }
  EXPECT_TRUE(fr.matches("teamart_controllers"));
}

TEST_F(ShippedArt, GoldenStadiumPictures) {
  CBOAFile f;
  ASSERT_EQ(f.open(artplan::kStadiumArchive), 1);
  for (int n : {0, 6, 18}) {
    Loaded c(f.LoadCellNum(n, 0));
    // Each stadium has its own palette over the same entries, so the pictures cannot share a frame
    // and each gets a golden picture of its own.
    Frame fr(c.cell->width, c.cell->height, f.GetGlobalPalette());
    fr.take(c.palette(), artplan::kStadiumFirst, artplan::kStadiumLast);
    fr.put(c.cell, 0, 0);
    std::string name = "teamart_stadium_" + std::to_string(n);
    EXPECT_TRUE(fr.matches(name.c_str()));
  }
}

// ---- broken sources -----------------------------------------------------------------------------------

struct ToolRun {
  // The status is what `pclose` returns: 0 for a tool that ended well, and otherwise an encoded
  // wait status and not the plain exit code. The tests therefore only ask whether it is 0.
  int status;
  std::string output;
};

// The command goes through a shell, so callers must put paths in quotes. Errors are merged into
// the normal output, because the tool prints its message on stderr. If the command cannot be
// started, the status is -1 and the output empty.
ToolRun run(const std::string& cmd) {
  ToolRun r{0, {}};
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) r.output += buf;
  r.status = p ? ::pclose(p) : -1;
  return r;
}

// Writes the lowest byte first, so 124 becomes the bytes 7C 00 00 00.
std::string u32(uint32_t v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }

// A league template of clubs with the given logo numbers.
std::string templateWith(const std::vector<int>& logos) {
  std::string file;
  for (size_t i = 0; i < logos.size(); ++i) {
    // A block of 124 zero bytes with only a few fields set: the team number at 0, the city at 22,
    // the club at 39 and the logo at 121. The names are short enough to leave zeros behind them,
    // which end the strings.
    std::string b(124, '\0');
    b[0] = (char)(i + 1);
    std::string city = "City" + std::to_string(i + 1), club = "Club" + std::to_string(i + 1);
    // Replaces exactly as many bytes as it writes, so the block keeps its length and the later
    // fields stay in place.
    b.replace(22, city.size(), city);
    b.replace(39, club.size(), club);
    b[121] = (char)logos[i];
    // Each block is a four-character tag, the length of the data alone, and the data.
    file += "TMT:" + u32((uint32_t)b.size()) + b;
  }
  return file;
}

// Runs the real tool on a private copy of the sources. A test can break one file there without
// touching the source tree, and the copy is fresh for every test.
class TeamartTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The output folder exists but is empty before the tool runs, which is what `wroteNothing`
    // compares against.
    std::filesystem::create_directories(tmp.path + "/out");
    std::filesystem::copy(RIDGEBACK_SOURCE_DIR "/data/art", tmp.path + "/art", std::filesystem::copy_options::recursive);
    std::filesystem::copy(RIDGEBACK_SOURCE_DIR "/data/league", tmp.path + "/league", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(tmp.path + "/data");
  }
  // Compiles the (edited) city list as the build does.
  void buildCities() {
    ToolRun r = run(std::string("'") + LEAGUEDATA_TOOL + "' '" + tmp.path + "/league' '" + tmp.path + "/data'");
    // A failed assertion in a helper leaves only the helper; the test that called it goes on and
    // is marked as failed.
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Rewrites the text list only. The tool reads the compiled list, so `buildCities` must follow
  // before an edit has any effect.
  void editCity(const std::string& city, int field, const std::string& value) {
    std::string path = tmp.path + "/league/cities.txt";
    std::stringstream in(ridgeback::test::readFile(path)), out;
    for (std::string line; std::getline(in, line);) {
      // The bar belongs to the match, so a city whose name merely begins with the given one is
      // left alone.
      if (line.rfind(city + "|", 0) == 0) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string p; std::getline(ls, p, '|');) f.push_back(p);
        // Fields are counted from 0 with the city's name as field 0, and the line must have the
        // field that is asked for.
        f[(size_t)field] = value;
        line.clear();
        for (size_t i = 0; i < f.size(); ++i) line += (i ? "|" : "") + f[i];
      }
      out << line << "\n";
    }
    ridgeback::test::writeFile(path, out.str());
  }
  ToolRun teamart(const std::string& leagues) {
    // `leagues` is put into the command as it is, so callers quote each path themselves and may
    // give several. Leak detection is switched off so that, in a build with the address sanitizer,
    // a leak at exit does not turn into a failing status that hides the real result.
    return run(std::string("ASAN_OPTIONS=detect_leaks=0 '") + TEAMART_TOOL + "' --art '" + tmp.path + "/art' --clubs '" +
               RIDGEBACK_DATA_DIR "/ltpl30.lgt' --leagues " + leagues + " --cities '" + tmp.path +
               "/data/cities.dat' --style '" RIDGEBACK_SOURCE_DIR "/data/requesters/voz/UI.json' --fonts "
               "/usr/share/fonts/truetype/dejavu --out '" + tmp.path + "/out'");
  }
  bool wroteNothing() const { return std::filesystem::is_empty(tmp.path + "/out"); }
  ridgeback::test::TempDir tmp;
};

TEST_F(TeamartTool, RefusesBrokenSources) {
  // Each case breaks one source; the tool must fail naming it and write
  // nothing.
  buildCities();
  // Logos 0 and 19 stand second and fourth, which is why the message must name City2 and City4.
  // The faultless template is given first, so the test also shows that the tool checks more than
  // its first league.
  ridgeback::test::writeFile(tmp.path + "/shared.lgt", templateWith({1, 0, 7, 19}));
  ridgeback::test::writeFile(tmp.path + "/fine.lgt", templateWith({1, 2, 19}));
  ToolRun r = teamart("'" + tmp.path + "/fine.lgt' '" + tmp.path + "/shared.lgt'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("City2 Club2 carries logo 0 and City4 Club4 logo 19"), std::string::npos) << r.output;
  EXPECT_TRUE(wroteNothing());

  // Field 5 is the stadium value. 40 lies beyond the last value that a city may have.
  editCity("Omaha", 5, "40");
  buildCities();
  r = teamart("'" + tmp.path + "/fine.lgt'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("(Omaha) has stadium 40, outside 0-32"), std::string::npos) << r.output;
  EXPECT_TRUE(wroteNothing());

  editCity("Omaha", 5, "31");  // a turf stadium's value for a grass city
  buildCities();
  r = teamart("'" + tmp.path + "/fine.lgt'");
  EXPECT_NE(r.status, 0);
  // The message must name both sides of the conflict: the type that the value already has, and the
  // city that disagrees with it.
  EXPECT_NE(r.output.find("stadium 31 is of type 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("type 0 in Omaha"), std::string::npos) << r.output;
  EXPECT_TRUE(wroteNothing());

  // Gives Omaha a value that passes again, so that the next failure can come only from the team
  // source.
  editCity("Omaha", 5, "30");
  buildCities();
  // A club's cell drawn for another club.
  std::string boston = tmp.path + "/art/teams/16-ironclads.json";
  std::string text = ridgeback::test::readFile(boston);
  size_t at = text.find("Boston Ironclads");
  ASSERT_NE(at, std::string::npos);
  // The 16 is the length of the old name. The new one is a character shorter, which does no harm
  // in a JSON string.
  ridgeback::test::writeFile(boston, text.replace(at, 16, "Boston Foghorns"));
  r = teamart("'" + tmp.path + "/fine.lgt'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("logo 1 of this cell belongs to Boston Ironclads"), std::string::npos) << r.output;
  EXPECT_TRUE(wroteNothing());
}

TEST_F(TeamartTool, RefusesCutInputs) {
  // A template or city list cut inside any block, or with a length past
  // its end, is an error, never a build with fewer clubs or cities.
  buildCities();
  std::string cities = ridgeback::test::readFile(tmp.path + "/data/cities.dat");
  std::string clubs = ridgeback::test::readFile(RIDGEBACK_DATA_DIR "/ltpl30.lgt");
  ridgeback::test::writeFile(tmp.path + "/fine.lgt", templateWith({1, 2}));
  // Three cuts at different depths, so that the end falls at different places in the file, the
  // last one close to its end.
  for (double share : {0.3, 0.5, 0.97}) {
    ridgeback::test::writeFile(tmp.path + "/cut.lgt", clubs.substr(0, (size_t)(clubs.size() * share)));
    ToolRun r = teamart("'" + tmp.path + "/cut.lgt'");
    EXPECT_NE(r.status, 0) << share;
    EXPECT_NE(r.output.find("cut.lgt"), std::string::npos) << r.output;
    // The league is a good one here, so the error must come from the city list; likewise the city
    // list was still whole in the first cut template's run.
    ridgeback::test::writeFile(tmp.path + "/data/cities.dat", cities.substr(0, (size_t)(cities.size() * share)));
    r = teamart("'" + tmp.path + "/fine.lgt'");
    EXPECT_NE(r.status, 0) << share;
    EXPECT_NE(r.output.find("cities.dat"), std::string::npos) << r.output;
    EXPECT_TRUE(wroteNothing());
  }
  // The last city's length past the end of the file.
  std::string longer = cities;
  // Searches from the end, so that the last block is found. Its data reaches to the end of the
  // file, and a larger length must therefore point past it.
  size_t last = longer.rfind("CTY:");
  ASSERT_NE(last, std::string::npos);
  // The length follows the four characters of the tag, and this raises its first byte to 255.
  longer[last + 4] = (char)0xFF;
  ridgeback::test::writeFile(tmp.path + "/data/cities.dat", longer);
  ToolRun r = teamart("'" + tmp.path + "/fine.lgt'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("damaged after CTY: block"), std::string::npos) << r.output;
  // A club whose logo has no picture.
  ridgeback::test::writeFile(tmp.path + "/data/cities.dat", cities);
  ridgeback::test::writeFile(tmp.path + "/odd.lgt", templateWith({1, 40}));
  r = teamart("'" + tmp.path + "/odd.lgt'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("City2 Club2 carries logo 40, which has no picture"), std::string::npos) << r.output;
  EXPECT_TRUE(wroteNothing());
}

}  // namespace
