/*
 * Turns the JSON palette sources into 768-byte tables of 6-bit colours and draws the surface
 * pictures as palette indices. The palette functions share no state and report a bad source by
 * returning false with a reason, possibly with their output partly filled. The pictures take no
 * outside data: hashed noise and fixed tables decide each pixel. StandPattern draws the tiles that
 * Backpage copies into its page, and CrowdDat lists where they lie there, so both compute the
 * positions from the same constants. Picture indices 0-47 stand for palette entries 144-191, which
 * SurfacePalette fills.
 */
#include "fieldart_core.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "scrimmage/base/field/field_palette.h"
#include "vosk/io/bytes.h"

using nlohmann::json;

namespace fieldart {

namespace {

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Accepts exactly three whole numbers of 0-63; 12.0 is refused because JSON reads it as a float.
// On failure rgb may be partly written.
bool colourOf(const json& c, int rgb[3]) {
  if (!c.is_array() || c.size() != 3) return false;
  for (size_t k = 0; k < 3; ++k) {
    if (!c[k].is_number_integer()) return false;
    rgb[k] = c[k].get<int>();
    if (rgb[k] < 0 || rgb[k] > 63) return false;
  }
  return true;
}

// A ramp of count entries from one colour to another, both included.
bool ramp(const json& r, int count, uint8_t* out, std::string* why) {
  int from[3], to[3];
  if (!r.is_object() || !colourOf(r.value("from", json()), from) || !colourOf(r.value("to", json()), to))
    return fail(why, "a ramp needs \"from\" and \"to\" colours of 0-63");
  // Dividing by count - 1 makes the last entry land on "to": from 10 to 20 in 5 entries gives 10,
  // 13, 15, 18, 20, halves rounding up. A count of 1 would divide by zero, so it divides by 1 and
  // yields "from".
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k)
      out[3 * i + k] = (uint8_t)std::lround(from[k] + (double)(to[k] - from[k]) * i / (count > 1 ? count - 1 : 1));
  return true;
}

// A small hash for the pictures' noise: the same numbers on every machine.
uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Takes the low 24 bits of the hash over 2^24, so the result is at least 0 and below 1. The inner
// hashes keep neighbouring b and c values from giving related results.
double unit(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  return (hash(a * 0x9E3779B9U ^ hash(b + 0x632BE5ABU) ^ hash(c + 0x85157AF5U)) & 0xFFFFFF) / 16777216.0;
}

double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise along a line and over a periodic square.
double noise1(double u, uint32_t seed) {
  // Blends the random values of the two whole positions around u; at a whole u the result is
  // exactly that position's value.
  double f = std::floor(u);
  double t = smooth(u - f);
  uint32_t i = (uint32_t)(int64_t)f;
  return unit(i, seed) * (1 - t) + unit(i + 1, seed) * t;
}

double noise2(double x, double y, int period, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  double tx = smooth(x - fx), ty = smooth(y - fy);
  // Wraps lattice positions into 0 to period - 1, so the far edge meets the near one. The second
  // remainder handles negatives: -1 with period 8 becomes 7.
  auto at = [&](int i, int j) {
    return unit((uint32_t)(((i % period) + period) % period), (uint32_t)(((j % period) + period) % period), seed);
  };
  int i = (int)fx, j = (int)fy;
  double a = at(i, j) * (1 - tx) + at(i + 1, j) * tx;
  double b = at(i, j + 1) * (1 - tx) + at(i + 1, j + 1) * tx;
  return a * (1 - ty) + b * ty;
}

// Maps 0-1 onto the ground ramp, indices 0-23: 0.3 gives 6.9, rounded to 7. The clamp keeps values
// beyond that range out of the concrete colours that follow.
uint8_t groundIndex(double v) {
  int i = (int)std::lround(kGroundFirst + v * (kGroundCount - 1));
  return (uint8_t)std::clamp(i, kGroundFirst, kGroundFirst + kGroundCount - 1);
}

// A grass colour from noise: mostly the middle greens, with lighter blades
// and darker patches.
uint8_t grassShade(double coarse, double fine, double grain) {
  // With inputs of 0-1 the sum runs from 0.06 to 0.54, and the lower clamp lifts the darkest to
  // 0.08. Grass therefore uses ground indices 2 to 12 and leaves the ends of the ramp alone.
  double v = 0.30 + 0.22 * (coarse - 0.5) + 0.16 * (fine - 0.5) + 0.10 * (grain - 0.5);
  return groundIndex(std::clamp(v, 0.08, 0.62));
}

constexpr uint8_t kConcreteLight = kConcreteFirst + 1, kConcreteMid = kConcreteFirst + 3,
                  kConcreteShade = kConcreteFirst + 5, kConcreteDark = kConcreteFirst + 6,
                  kConcreteDarkest = kConcreteFirst + 7;
constexpr uint8_t kSkinLight = kCrowdFirst + 9, kSkinDark = kCrowdFirst + 10, kHair = kCrowdFirst + 11;

// A shirt colour of the crowd for a seat.
uint8_t shirt(uint32_t seat, uint32_t level) {
  // Offsets 9-11 are left out because they are the skin and hair colours; 0, 2 and 4 appear twice
  // and so are worn more often. Level changes the shirt that one seat gets.
  static const uint8_t kShirts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 4, 0, 2};
  return (uint8_t)(kCrowdFirst + kShirts[hash(seat * 31 + level) % 16]);
}

// Of ten hash values, five give light skin, three dark skin and two hair. The close pattern treats
// the hair result as a sign to draw a cap.
uint8_t head(uint32_t seat) {
  uint32_t h = hash(seat + 977) % 10;
  return h < 5 ? kSkinLight : (h < 8 ? kSkinDark : kHair);
}

}  // namespace

// Succeeds when each fixed entry is given exactly once and no variable one is given. The variable
// ranges hold 148 entries, so the file must supply the other 108.
bool ArcadePalette(const std::string& text, uint8_t rgb[768], std::string* why) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array())
    return fail(why, "the arcade palette needs \"entries\"");
  std::fill(rgb, rgb + 768, 0);
  std::vector<bool> set(256, false);
  for (const json& e : j["entries"]) {
    // A missing "at" becomes -1, which the range check below refuses once the colours are read.
    int at = e.value("at", -1);
    std::vector<uint8_t> colours;
    if (e.contains("colours")) {
      for (const json& c : e["colours"]) {
        int v[3];
        if (!colourOf(c, v)) return fail(why, "entry " + std::to_string(at) + ": a colour of 0-63");
        colours.insert(colours.end(), {(uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2]});
      }
    } else if (e.contains("ramp")) {
      int n = e["ramp"].value("count", 0);
      // Checked before the resize, so a bad count can neither ask for a huge buffer nor leave the
      // ramp without entries.
      if (n < 1 || n > 256) return fail(why, "entry " + std::to_string(at) + ": a ramp's count");
      colours.resize((size_t)n * 3);
      if (!ramp(e["ramp"], n, colours.data(), why)) return false;
    } else {
      return fail(why, "entry " + std::to_string(at) + " has no colours");
    }
    int n = (int)colours.size() / 3;
    // Seven colours at 250 would end at 257 and are refused; six fill 250-255.
    if (at < 0 || at + n > 256) return fail(why, "entry " + std::to_string(at) + " lies outside the palette");
    for (int i = 0; i < n; ++i) {
      int k = at + i;
      // These ranges must match the ones in the completeness check below. If they differed, an
      // entry could be refused here and yet demanded there.
      bool variable = (k >= 9 && k <= 11) || k == 15 || (k >= 56 && k <= 135) || (k >= 144 && k <= 191) ||
                      (k >= 208 && k <= 223);
      if (variable) return fail(why, "entry " + std::to_string(k) + " is set at game start, not by the file");
      if (set[(size_t)k]) return fail(why, "entry " + std::to_string(k) + " is given twice");
      set[(size_t)k] = true;
      std::copy(colours.begin() + 3 * i, colours.begin() + 3 * i + 3, rgb + 3 * k);
    }
  }
  // Variable entries stay at zero in the result, so a missing fixed entry must be reported here or
  // it would pass for black.
  for (int k = 0; k < 256; ++k) {
    bool variable = (k >= 9 && k <= 11) || k == 15 || (k >= 56 && k <= 135) || (k >= 144 && k <= 191) ||
                    (k >= 208 && k <= 223);
    if (!variable && !set[(size_t)k]) return fail(why, "entry " + std::to_string(k) + " is missing");
  }
  return true;
}

// Fills entries 144-191 and 208 and leaves the rest zero. Ground takes 144-167, concrete 168-175
// and the crowd 176-191.
bool SurfacePalette(const std::string& text, int surface, uint8_t rgb[768], std::string* why) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("surfaces") || !j["surfaces"].is_array() || (int)j["surfaces"].size() <= surface ||
      surface < 0)
    return fail(why, "the surface source needs three \"surfaces\"");
  const json& s = j["surfaces"][(size_t)surface];
  std::fill(rgb, rgb + 768, 0);
  if (!ramp(s.value("ground", json()), kGroundCount, rgb + 3 * (144 + kGroundFirst), why)) return false;
  if (!ramp(s.value("concrete", json()), kConcreteCount, rgb + 3 * (144 + kConcreteFirst), why)) return false;
  // Read from the top of the source, not from the surface, so the three surfaces share one crowd.
  // The reference keeps the returned temporary alive to the end of the function.
  const json& crowd = j.value("crowd", json());
  if (!crowd.is_array() || crowd.size() != (size_t)kCrowdCount) return fail(why, "16 crowd colours");
  for (int i = 0; i < kCrowdCount; ++i) {
    int v[3];
    if (!colourOf(crowd[(size_t)i], v)) return fail(why, "a crowd colour of 0-63");
    for (int k = 0; k < 3; ++k) rgb[3 * (144 + kCrowdFirst + i) + k] = (uint8_t)v[k];
  }
  int d[3];
  if (!colourOf(s.value("dither", json()), d)) return fail(why, "a \"dither\" colour of 0-63");
  for (int k = 0; k < 3; ++k) rgb[3 * 208 + k] = (uint8_t)d[k];
  return true;
}

// The names come out in source order, and callers pair name i with SurfacePalette's surface i. The
// letter check keeps a reordered source from swapping palettes between files.
bool SurfaceFiles(const std::string& text, std::vector<std::string>* names, std::string* why) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("surfaces") || !j["surfaces"].is_array() || j["surfaces"].size() != 3)
    return fail(why, "the surface source needs three \"surfaces\"");
  names->clear();
  const char letters[] = "GMS";
  for (int s = 0; s < 3; ++s) {
    const json& e = j["surfaces"][(size_t)s];
    if (e.value("letter", std::string()) != std::string(1, letters[s])) return fail(why, "surfaces in the order G, M, S");
    char name[32];
    SurfacePaletteName(s, e.value("picture", 0), name, sizeof name);
    names->push_back(name);
  }
  return true;
}

// Draws one 32 x 16 tile. Writes wrap at the edges, so a shifted figure continues on the other
// side: at level 1, slot 7 of tier 1 starts at column 30 and covers 30, 31, 0 and 1.
std::vector<uint8_t> StandPattern(int level) {
  std::vector<uint8_t> p(32 * 16, kConcreteMid);
  auto put = [&](int x, int y, uint8_t v) { p[(size_t)((y & 15) * 32 + (x & 31))] = v; };
  switch (level) {
    case 0:  // empty stand: two tiers of seats on concrete steps
      for (int tier = 0; tier < 2; ++tier)
        for (int x = 0; x < 32; ++x) {
          // Each fourth column is a gap between seats, moved by two on the second tier: columns 3,
          // 7, 11 above and 1, 5, 9 below.
          int y = tier * 8, sx = (x + tier * 2) % 4;
          put(x, y, kConcreteLight);
          for (int r = 1; r <= 4; ++r) put(x, y + r, sx == 3 ? kConcreteShade : kConcreteMid);
          put(x, y + 5, kConcreteShade);
          put(x, y + 6, kConcreteDark);
          put(x, y + 7, kConcreteDarkest);
        }
      break;
    case 1:  // the crowd close up: a head and shoulders in every four columns
      for (int tier = 0; tier < 2; ++tier)
        for (int slot = 0; slot < 8; ++slot) {
          int y = tier * 8, x0 = slot * 4 + tier * 2;
          uint32_t seat = (uint32_t)(tier * 8 + slot);
          // Paints background and shoulders first; the head then overwrites the middle of row y +
          // 2. Row y + 3 is skipped here, as the lines for the head set all four of its columns.
          for (int x = 0; x < 4; ++x) {
            put(x0 + x, y, kConcreteDark);
            put(x0 + x, y + 1, kConcreteDarkest);
            put(x0 + x, y + 2, x == 0 ? kConcreteDarkest : kConcreteDark);
            for (int r = 4; r <= 6; ++r) put(x0 + x, y + r, x == 3 ? kConcreteDarkest : shirt(seat, 1));
            put(x0 + x, y + 7, kConcreteDarkest);
          }
          // A head of two by two: hair over the face (or a cap).
          uint8_t h = head(seat);
          // For a hair result the top row takes a second shirt colour as the cap and the face is
          // light; otherwise hair sits over the chosen skin.
          put(x0 + 1, y + 2, h == kHair ? shirt(seat, 7) : kHair);
          put(x0 + 2, y + 2, h == kHair ? shirt(seat, 7) : kHair);
          put(x0 + 1, y + 3, h == kHair ? kSkinLight : h);
          put(x0 + 2, y + 3, h == kHair ? kSkinLight : h);
          put(x0 + 0, y + 3, kConcreteDarkest);
          put(x0 + 3, y + 3, kConcreteDarkest);
        }
      break;
    case 2:  // farther: four tiers, a face and a shirt in every two columns
      for (int tier = 0; tier < 4; ++tier)
        for (int x = 0; x < 32; ++x) {
          int y = tier * 4;
          // Two columns share a seat, and odd tiers shift by one. The % 16 joins column 31 to
          // column 0 there: (31 + 1) / 2 is 16, which wraps to seat 0.
          uint32_t seat = (uint32_t)(tier * 16 + ((x + tier) / 2) % 16);
          bool gap = ((x + tier) & 1) == 1;
          put(x, y, kConcreteDarkest);
          put(x, y + 1, gap ? kConcreteDark : head(seat));
          put(x, y + 2, shirt(seat, 2));
          put(x, y + 3, gap ? kConcreteDarkest : shirt(seat, 2));
        }
      break;
    case 3:  // far: eight rows of faces over shirts
      for (int tier = 0; tier < 8; ++tier)
        for (int x = 0; x < 32; ++x) {
          // Heads change with each column, while seat / 2 gives two neighbouring columns the same
          // shirt.
          uint32_t seat = (uint32_t)(tier * 32 + x);
          put(x, tier * 2, (x + tier) % 3 == 0 ? kConcreteDarkest : head(seat));
          put(x, tier * 2 + 1, (x + 2 * tier) % 4 == 0 ? kConcreteDark : shirt(seat / 2, 3));
        }
      break;
    default:  // farthest: a speckle of the crowd's colours
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
          // Of eight values, 0-2 and 3-4 give the two shades, 5 a head colour and 6-7 a shirt, so
          // five pixels in eight are shade on average.
          uint32_t h = hash((uint32_t)(y * 32 + x) * 7 + 4);
          // Far away the crowd is mostly shade, flecked with colour.
          put(x, y, h % 8 < 3 ? kConcreteDark : (h % 8 < 5 ? kConcreteDarkest : (h % 8 == 5 ? head(h) : shirt(h, 4))));
        }
      break;
  }
  return p;
}

std::vector<uint8_t> Backpage() {
  // Fills the page with ground index 7, so bytes that no later step writes still show plain
  // ground.
  std::vector<uint8_t> page(kBackpageFileBytes, groundIndex(0.3));
  // The plain ground: four rows of four shades, one row under another.
  static const uint8_t kDither[16] = {7, 9, 6, 8, 9, 6, 8, 7, 6, 8, 7, 9, 8, 7, 9, 6};
  std::copy(kDither, kDither + 16, page.begin());
  // The patterns, each as four planes shifted by 0-3 pixels.
  for (int level = 0; level < kPatternCount; ++level) {
    std::vector<uint8_t> pattern = StandPattern(level);
    // A word is four bytes here: level 0 starts at byte 2048 and level 1 at 4096. Four planes of
    // 512 bytes fill a level's 512 words exactly.
    size_t at = 4 * (size_t)(kFirstPatternWord + level * kPatternWords);
    for (int plane = 0; plane < 4; ++plane)
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 32; ++c)
          page[at + (size_t)(plane * 512 + r * 32 + c)] = pattern[(size_t)(r * 32 + ((c - plane) & 31))];
  }
  // The ground strip: rows near the horizon read its start, rows at the
  // bottom of the screen its end, so the grass grows coarser along it.
  const size_t start = 4 * (size_t)kGroundStripWord, length = page.size() - start;
  const double grow = 5.0;
  for (size_t p = 0; p < length; ++p) {
    double t = (double)p / (double)length;
    // The logarithm slows u along the strip: one byte advances it by 1 at the start and by about
    // 1/6 at the end. Coarse features thus grow from 9 bytes to about 54, while the grain stays at
    // one byte.
    double u = length / grow * std::log(1 + grow * t);  // positions in features of growing size
    double coarse = noise1(u / 9.0, 11), fine = noise1(u / 2.5, 12), grain = unit((uint32_t)p, 13);
    page[start + p] = grassShade(coarse, fine, grain);
  }
  return page;
}

std::vector<uint8_t> Grass() {
  std::vector<uint8_t> g(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Each period is 256 divided by the cell size (8, 16, 64), so the texture repeats without a
      // seam. The weights add up to 1, which keeps coarse in the range grassShade expects.
      double coarse = noise2(x / 32.0, y / 32.0, 8, 21) * 0.6 + noise2(x / 16.0, y / 16.0, 16, 22) * 0.4;
      double fine = noise2(x / 4.0, y / 4.0, 64, 23);
      double grain = unit((uint32_t)x, (uint32_t)y, 24);
      g[(size_t)(y * 256 + x)] = grassShade(coarse, fine, grain);
    }
  return g;
}

std::vector<uint8_t> CrowdDat() {
  std::vector<uint8_t> d;
  auto put16 = [&](int v) { PutLe16(d, (uint32_t)v); };
  // The highest entry number, 7, comes first, then eight page positions in words. The three zeros
  // and kPatternCount patterns must add up to kStandEntries; the patterns give 512, 1024, 1536,
  // 2048 and 2560.
  put16(kStandEntries - 1);
  // Entries 0-2 go with the fills that read the dither table, not the
  // page: they name the page's start.
  for (int i = 0; i < 3; ++i) put16(0);
  for (int level = 0; level < kPatternCount; ++level) put16(kFirstPatternWord + level * kPatternWords);
  return d;
}

}  // namespace fieldart
