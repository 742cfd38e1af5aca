/*
 * Paints a stadium seen from high above the near sideline, and reads the sources that describe
 * such stadiums. ReadStadiumSources fills one slot per stadium number and checks the set as a
 * whole. DrawStadium builds the palette first, then paints from back to front on a supersampled
 * canvas, so that later layers hide the feet of earlier ones, and finally reduces the canvas to
 * palette indices. Ground shapes pass through View, which maps field yards to the picture, while
 * the random details come from a hash of the source's seed, so one source gives the same picture
 * each time.
 */
#include "stadium.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art_plan.h"
#include "canvas.h"
#include "inputs.h"

namespace art {
namespace {

using nlohmann::json;

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

// The picture's ramps (brightest entry first) and where they lie.
enum StadiumInk { kSky = 1, kSkyline, kSeats, kCrowd, kGrass, kWhite, kPaint, kSteel, kLamp, kFacade, kDark, kBand, kGold, kInks };
// Indexed by StadiumInk, each with its first palette entry and count. Slots 1-11 fill entries
// 126-181 without a gap, the range the finished cell claims; the last two lie among the entries a
// loading picture takes from the style palette.
const Ramp kRamps[kInks] = {{},          {126, 8, true}, {134, 4, true}, {138, 8}, {146, 4}, {150, 8, true},
                            {158, 2},    {160, 4},       {164, 6},       {170, 4}, {174, 4}, {178, 4},
                            {12, 15, true}, {71, 6}};

struct Rgb3 {
  double r, g, b;
};

// A missing key yields the default, a malformed one throws. CheckStadium calls this for the check
// alone and drops the result.
Rgb3 rgbOf(const json& j, const char* key, Rgb3 def) {
  if (!j.contains(key)) return def;
  const json& c = j[key];
  if (!c.is_array() || c.size() != 3) bad(std::string("\"") + key + "\" is a colour of three numbers 0-255");
  for (const json& v : c)
    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 255)
      bad(std::string("\"") + key + "\" is a colour of three numbers 0-255");
  return Rgb3{c[0].get<double>(), c[1].get<double>(), c[2].get<double>()};
}

Rgb3 scale(Rgb3 c, double k) { return Rgb3{c.r * k, c.g * k, c.b * k}; }

// Spreads a ramp evenly from bright to dark, both ends included: the four entries of kPaint take t
// = 0, 1/3, 2/3 and 1. Scaled colours may exceed 255, so the channels are clamped.
void paintRamp(voz::Palette& p, int ink, Rgb3 bright, Rgb3 dark) {
  const Ramp& r = kRamps[ink];
  for (int i = 0; i < r.count; ++i) {
    double t = r.count == 1 ? 0 : (double)i / (r.count - 1);
    auto ch = [&](double a, double b) { return (uint8_t)std::clamp(std::lround(a + (b - a) * t), 0L, 255L); };
    voz::Rgb c{ch(bright.r, dark.r), ch(bright.g, dark.g), ch(bright.b, dark.b)};
    // A colour that reads as a free entry would make a used one look unused, so its green is
    // changed.
    if (voz::IsFree(c)) c.g = 4;
    p[(size_t)(r.first + i)] = c;
  }
}

// Small deterministic noise.
uint32_t hash(uint32_t a, uint32_t b, uint32_t c) {
  // Callers pass small counters, and the offsets let a zero in b or c still add to the mix. The
  // shifts fold high bits downwards because unit() keeps just the low 24.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// From 0 up to but not including 1, so a test against a share of 1 always passes and against 0
// never does.
double unit(uint32_t h) { return (h & 0xFFFFFF) / double(0x1000000); }

// The view: a camera high above the near sideline at midfield. Field
// yards: X along the field (-60 .. 60 with the end zones), Y across it from
// the far sideline (0) to the near one (53.3).
struct View {
  // Picture size, the horizon's row, the depths of the far and near sidelines, and the sideways
  // scale. DrawStadium fills them in this order, the last three once vh is known.
  double W, H, vh, df, dn, C;
  // Linear in Y and also valid somewhat outside the field. With the depths DrawStadium sets it
  // reaches zero near Y = 73.8, so at() must stay short of that; the largest Y used is 60.
  double depth(double Y) const { return df + (dn - df) * Y / 53.3; }
  Pt at(double X, double Y) const {
    double d = depth(Y);
    return {W / 2 + X * C / d, vh + 1 / d};
  }
  // The inverse of at(). Rows at or above the horizon meet no ground; there it returns false and
  // leaves X and Y unset.
  bool field(double u, double v, double& X, double& Y) const {
    if (v <= vh) return false;
    double d = 1 / (v - vh);
    Y = (d - df) / (dn - df) * 53.3;
    X = (u - W / 2) * d / C;
    return true;
  }
};

const char* const kKinds[] = {"city", "mountains", "hills", "water", "desert", "none"};

}  // namespace

// Throws on the first bad value. The defaults here match those in DrawStadium, so an absent key is
// accepted as the value that will be drawn.
void CheckStadium(const json& s) {
  if (!s.is_object()) bad("a stadium source is an object");
  std::string time = s.value("time", std::string("day"));
  if (time != "day" && time != "dusk" && time != "night") bad("\"time\" is day, dusk or night");
  std::string stands = s.value("stands", std::string("bowl"));
  if (stands != "bowl" && stands != "horseshoe" && stands != "double") bad("\"stands\" is bowl, horseshoe or double");
  std::string lights = s.value("lights", std::string("towers"));
  if (lights != "towers" && lights != "rim") bad("\"lights\" is towers or rim");
  std::string sky = s.value("skyline", std::string("city"));
  if (std::find(std::begin(kKinds), std::end(kKinds), sky) == std::end(kKinds))
    bad("\"skyline\" is city, mountains, hills, water, desert or none");
  for (const char* k : {"seats", "paint", "facade", "roof"}) rgbOf(s, k, Rgb3{});
  if (s.contains("towers") && (!s["towers"].is_number_integer() || s["towers"].get<int>() < 1 || s["towers"].get<int>() > 8))
    bad("\"towers\" is a number 1-8");
  if (s.contains("crowd") && (!s["crowd"].is_number() || s["crowd"].get<double>() < 0 || s["crowd"].get<double>() > 1))
    bad("\"crowd\" is the share of seats taken, 0-1");
  if (s.contains("seed") && !s["seed"].is_number_integer()) bad("\"seed\" is a whole number");
}

// Layers go on in a fixed order: sky or roof, skyline, light towers, stands, ground, emblem, foot
// band. dress may be null, and then the source's own colours hold. x and y are only stored in the
// cell; drawing starts at its own corner.
voz::Cell DrawStadium(const json& s, int type, const StadiumDress* dress, const Fonts& fonts, const std::string& name,
                      int x, int y, int w, int h, bool loading, const voz::Palette& style) {
  // ReadStadiumSources skips this check for a source with "like", and the reads below rely on the
  // ranges it enforces.
  CheckStadium(s);
  const std::string time = s.value("time", std::string("day"));
  const std::string stands = s.value("stands", std::string("bowl"));
  const std::string lights = s.value("lights", std::string("towers"));
  const std::string skyline = s.value("skyline", std::string("city"));
  const uint32_t seed = (uint32_t)s.value("seed", 1);
  // Type 0 has natural grass, the others turf; type 2 also has a roof.
  const bool dome = type == 2, turf = type != 0;

  // The palette of the picture.
  voz::Palette pal;
  Rgb3 seats = rgbOf(s, "seats", Rgb3{40, 70, 150}), paint = rgbOf(s, "paint", Rgb3{30, 50, 120}),
       facade = rgbOf(s, "facade", Rgb3{190, 190, 196});
  Rgb3 white{250, 250, 250};
  // Club colours are 6-bit, so 63 becomes 252. The first replaces both seats and paint, the second
  // replaces white, which also colours the field lines.
  if (dress) {
    seats = paint = Rgb3{dress->colour[0][0] * 4.0, dress->colour[0][1] * 4.0, dress->colour[0][2] * 4.0};
    white = Rgb3{dress->colour[1][0] * 4.0, dress->colour[1][1] * 4.0, dress->colour[1][2] * 4.0};
  }
  // A roof takes over the sky's entries whatever the time, since no sky shows under it.
  if (dome) {
    Rgb3 roof = rgbOf(s, "roof", Rgb3{236, 236, 240});
    paintRamp(pal, kSky, roof, scale(roof, 0.42));  // the roof's fabric
  } else if (time == "day") {
    paintRamp(pal, kSky, Rgb3{196, 222, 244}, Rgb3{58, 108, 190});
  } else if (time == "dusk") {
    paintRamp(pal, kSky, Rgb3{252, 170, 96}, Rgb3{56, 44, 104});
  } else {
    paintRamp(pal, kSky, Rgb3{52, 62, 104}, Rgb3{6, 8, 26});
  }
  if (time == "day")
    paintRamp(pal, kSkyline, Rgb3{150, 162, 184}, Rgb3{84, 94, 118});
  else if (time == "dusk")
    paintRamp(pal, kSkyline, Rgb3{96, 70, 104}, Rgb3{40, 28, 56});
  else
    paintRamp(pal, kSkyline, Rgb3{42, 46, 70}, Rgb3{14, 16, 30});
  paintRamp(pal, kSeats, scale(seats, 1.25), scale(seats, 0.42));
  {
    // Four unrelated colours instead of a gradient: for this ink the light value picks a person's
    // colour, not a brightness.
    const Ramp& r = kRamps[kCrowd];
    const voz::Rgb crowd[4] = {{206, 196, 180}, {170, 70, 60}, {80, 96, 150}, {64, 58, 54}};
    for (int i = 0; i < r.count; ++i) pal[(size_t)(r.first + i)] = crowd[i];
  }
  if (turf)
    paintRamp(pal, kGrass, Rgb3{96, 196, 96}, Rgb3{30, 104, 46});
  else
    paintRamp(pal, kGrass, Rgb3{120, 184, 80}, Rgb3{40, 92, 34});
  paintRamp(pal, kWhite, white, scale(white, 0.8));
  paintRamp(pal, kPaint, scale(paint, 1.2), scale(paint, 0.6));
  paintRamp(pal, kSteel, Rgb3{214, 216, 222}, Rgb3{70, 72, 82});
  paintRamp(pal, kLamp, Rgb3{255, 255, 236}, Rgb3{226, 190, 110});
  paintRamp(pal, kFacade, facade, scale(facade, 0.55));
  paintRamp(pal, kDark, Rgb3{70, 72, 82}, Rgb3{12, 12, 16});

  const int ss = 2;
  Canvas cv(w, h, ss);
  // A loading picture keeps its lowest 40 rows for the foot band, so the scene is scaled to the
  // height above it.
  const double H = loading ? h - 40 : h, W = w;
  View v{W, H, 0.30 * H, 0, 0, 0};
  // Fixes the far sideline at row 0.50 H and the near one at 1.02 H, just past the bottom. With H
  // = 480 the horizon is at row 144, so df = 1/96 and dn = 1/345.6.
  v.df = 1 / (0.50 * H - v.vh);
  v.dn = 1 / (1.02 * H - v.vh);
  // Puts the far corners of the end zones 0.38 W from the centre. At the near sideline the same X
  // lies 3.6 times as far out, beyond the picture's sides.
  v.C = 0.38 * W * v.df / 60;
  const double k = H / 480.0;  // sizes are given for a full screen
  // Foot of the stands, four yards behind the far sideline: row 235 for H = 480, against 240 for
  // the sideline itself.
  const double farBase = v.at(0, -4).y;
  const bool horseshoe = stands == "horseshoe";
  // Row of the stands' upper edge. It is a parabola, 0.19 H at the centre and 0.26 H at the sides
  // (0.15 and 0.22 under a dome), and rows count downwards, so the stands look tallest in the
  // middle.
  auto rim = [&](double u) {
    double t = (u - W / 2) / (W / 2);
    double r = (dome ? 0.15 : 0.19) * H + 0.07 * H * t * t;
    // Lowers the rim over the right 22 percent of the width for the open end. It stops 0.02 H
    // above farBase, which keeps the division by farBase - r in the stands loop above zero.
    if (horseshoe && u > 0.78 * W) r += (u - 0.78 * W) / (0.22 * W) * (farBase - r - 0.02 * H);
    return r;
  };

  // Sky or roof.
  cv.rect(0, 0, W, 0.34 * H, Vertical(kSky, dome ? 0.9 : 0.05, dome ? 0.25 : 1.0, 0, 0.32 * H));
  if (dome) {
    // Ribs from the crown, a ring truss with its lights, and the scoreboard.
    for (int i = -8; i <= 8; ++i) {
      // The ribs meet half a picture height above the top edge and fan out past both sides. Each
      // runs two pixels below the rim, where the stands cover its end.
      double u = W / 2 + i * W / 12;
      cv.line({{W / 2, -0.5 * H}, {u, rim(u) + 2}}, 2.0 * k, Flat(kSteel, 0.35));
    }
    Contour ring;
    for (int i = 0; i <= 40; ++i) {
      double a = 3.14159265 * i / 40;
      ring.push_back({W / 2 - 0.46 * W * std::cos(a), 0.12 * H - 0.09 * H * std::sin(a)});
    }
    cv.line(ring, 3.0 * k, Flat(kSteel, 0.6));
    // Lamps hang at every third point, 2 to 38, which leaves the ends of the ring bare.
    for (size_t i = 2; i + 2 < ring.size(); i += 3) cv.ellipse(ring[i].x, ring[i].y + 3 * k, 2.5 * k, 2.5 * k, Flat(kLamp, 1.0));
    cv.line({{W / 2, 0}, {W / 2, 0.05 * H}}, 2 * k, Flat(kSteel, 0.3));
    cv.rect(W / 2 - 0.07 * W, 0.05 * H, 0.14 * W, 0.06 * H, Flat(kDark, 0.2));
    for (int i = 0; i < 7; ++i) cv.rect(W / 2 - 0.06 * W + i * 0.018 * W, 0.063 * H, 0.012 * W, 0.03 * H, Flat(kLamp, 0.3));
  } else {
    if (time == "night") {
      for (int i = 0; i < 60; ++i) {
        // The last argument of hash keeps the draws apart: x and y of one star use 1 and 2, and
        // other features use numbers of their own.
        double sx = unit(hash(seed, i, 1)) * W, sy = unit(hash(seed, i, 2)) * 0.2 * H;
        cv.ellipse(sx, sy, 0.8 * k, 0.8 * k, Flat(kWhite, 1.0));
      }
      double mx = (0.15 + 0.7 * unit(hash(seed, 7, 7))) * W;
      cv.ellipse(mx, 0.07 * H, 9 * k, 9 * k, Flat(kLamp, 0.9));
    } else if (time == "dusk") {
      double sx = (0.2 + 0.6 * unit(hash(seed, 3, 3))) * W;
      cv.ellipse(sx, 0.2 * H, 16 * k, 16 * k, Flat(kLamp, 0.2));
    } else {
      for (int i = 0; i < 4; ++i) {
        double cx = unit(hash(seed, i, 11)) * W, cy = (0.03 + 0.1 * unit(hash(seed, i, 12))) * H;
        // Four overlapping puffs make one cloud, every second one set slightly lower.
        for (int j = 0; j < 4; ++j)
          cv.ellipse(cx + (j - 1.5) * 18 * k, cy + (j % 2) * 4 * k, 22 * k, 8 * k, Flat(kSky, 1.0));
      }
    }
    // The skyline, standing on a line a little below the rim so that the
    // stands hide its foot.
    const double foot = 0.26 * H;
    if (skyline == "city") {
      // Starts left of the edge and runs until past the right one, so buildings cut by the border
      // leave no gap there.
      double u = -5;
      for (int i = 0; u < W; ++i) {
        // Buildings are 12-42 wide and 20-90 high at full-screen size; those near the middle then
        // grow by half.
        double bw = (12 + 30 * unit(hash(seed, i, 21))) * k, bh = (20 + 70 * unit(hash(seed, i, 22))) * k;
        if (std::fabs(u - W * 0.5) < W * 0.18) bh *= 1.5;  // the downtown towers
        double light = 0.2 + 0.7 * unit(hash(seed, i, 23));
        cv.rect(u, foot - bh, bw, bh + 1, Flat(kSkyline, light));
        if (unit(hash(seed, i, 24)) < 0.2) cv.line({{u + bw / 2, foot - bh}, {u + bw / 2, foot - bh - 14 * k}}, 1.5 * k, Flat(kSkyline, light));
        // Windows light up at dusk and at night. Each is decided by its position and the seed,
        // with about 35 percent lit.
        if (time != "day")
          for (double wy = foot - bh + 4 * k; wy < foot - 2 * k; wy += 6 * k)
            for (double wx = u + 3 * k; wx < u + bw - 3 * k; wx += 5 * k)
              if (unit(hash((uint32_t)wx, (uint32_t)wy, seed)) < 0.35) cv.rect(wx, wy, 1.6 * k, 2 * k, Flat(kLamp, 0.7));
        // About three buildings in ten are followed by a gap, the others stand wall to wall.
        u += bw + (unit(hash(seed, i, 25)) < 0.3 ? 6 * k : 0);
      }
    } else if (skyline == "mountains" || skyline == "hills" || skyline == "desert") {
      // The outline's first and last points are corners below the foot line; the ridge lies
      // between them, which the snow search depends on.
      Contour m{{0, foot + 10}};
      int steps = 48;
      for (int i = 0; i <= steps; ++i) {
        double u = W * i / steps, t = (double)i / steps;
        // Height above the foot. Mountains and hills add two sine waves with the seed as phase,
        // and mountains a little noise; the desert switches between two levels, 46 for two fifths
        // of each of five spans and 14 for the rest.
        double hgt;
        if (skyline == "mountains")
          hgt = (46 + 34 * std::sin(t * 7 + seed) + 18 * std::sin(t * 17 + seed * 3) + 12 * unit(hash(seed, i, 31))) * k;
        else if (skyline == "hills")
          hgt = (22 + 14 * std::sin(t * 5 + seed) + 8 * std::sin(t * 13 + seed * 2)) * k;
        else
          hgt = (std::fmod(t * 5 + seed, 1.0) < 0.4 ? 46 : 14) * k;  // mesas
        m.push_back({u, foot - hgt});
      }
      m.push_back({W, foot + 10});
      cv.fill(m, Vertical(kSkyline, 0.9, 0.2, foot - 100 * k, foot));
      if (skyline == "mountains") {
        // Snow on the highest peaks: the ridge down to a ragged line below each.
        for (size_t i = 2; i + 2 < m.size(); ++i) {
          // Snow needs a point higher than both neighbours and more than 72 above the foot.
          if (!(m[i].y < m[i - 1].y && m[i].y < m[i + 1].y && m[i].y < foot - 72 * k)) continue;
          double line = m[i].y + 12 * k;
          Contour cap;
          // Walks outwards while the ridge stays above the snow line. Both walks stop short of the
          // corner points, so m[l - 1] and m[r + 1] exist.
          size_t l = i, r = i;
          while (l > 1 && m[l - 1].y < line) --l;
          while (r + 2 < m.size() && m[r + 1].y < line) ++r;
          // The point where an edge meets the snow line. One end is above the line and the other
          // is not, so the divisor cannot be zero.
          auto cross = [&](Pt a, Pt b) { return Pt{a.x + (b.x - a.x) * (line - a.y) / (b.y - a.y), line}; };
          cap.push_back(cross(m[l - 1], m[l]));
          for (size_t j = l; j <= r; ++j) cap.push_back(m[j]);
          Pt right = cross(m[r + 1], m[r]);
          cap.push_back(right);
          Pt left = cap.front();
          // Returns from right to left with every odd point raised by 5, which gives the ragged
          // lower edge.
          for (int t = 1; t < 6; ++t)
            cap.push_back({right.x + (left.x - right.x) * t / 6, line - (t % 2 ? 5 * k : 0)});
          cv.fill(cap, Flat(kWhite, 0.9));
        }
      }
    } else if (skyline == "water") {
      cv.rect(0, foot - 22 * k, W, 24 * k, Flat(kSkyline, 0.2));
      // A bridge across the water.
      double bx = (0.15 + 0.3 * unit(hash(seed, 5, 5))) * W;
      for (double tx : {bx, bx + 0.3 * W}) cv.rect(tx, foot - 70 * k, 5 * k, 60 * k, Flat(kSkyline, 0.7));
      Contour cable;
      for (int i = 0; i <= 20; ++i) {
        double t = i / 20.0;
        // 4t(1 - t) is 0 at both towers and 1 halfway, so the cable drops from 70 above the foot
        // to 30, just over the deck at 28.
        cable.push_back({bx + 2.5 * k + t * 0.3 * W, foot - 70 * k + 40 * k * 4 * t * (1 - t)});
      }
      cv.line(cable, 1.6 * k, Flat(kSkyline, 0.7));
      cv.rect(bx - 0.1 * W, foot - 28 * k, 0.5 * W, 4 * k, Flat(kSkyline, 0.8));
    }
  }

  // Light towers behind the upper rim.
  const int towers = s.value("towers", 4);
  if (lights == "towers" && !dome)
    for (int i = 0; i < towers; ++i) {
      // Towers stand in the middle of equal slices: four of them at 1/8, 3/8, 5/8 and 7/8 of the
      // width.
      double u = W * (i + 0.5) / towers, top = 0.04 * H, r = rim(u);
      if (time == "night")
        for (int ring = 0; ring < 3; ++ring)
          cv.ellipse(u, top + 11 * k, (40 - 10 * ring) * k, (30 - 7 * ring) * k, Flat(kSky, 0.55 + 0.2 * ring));
      // Reaches below the rim so that the stands, painted later, hide the foot.
      cv.line({{u, r + 4}, {u, top + 20 * k}}, 3.0 * k, Flat(kSteel, 0.4));
      cv.rect(u - 22 * k, top, 44 * k, 22 * k, Flat(kSteel, 0.3));
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 2; ++b) cv.rect(u - 20 * k + a * 10.5 * k, top + 2 * k + b * 10 * k, 8 * k, 8 * k, Flat(kLamp, time == "day" ? 0.55 : 1.0));
    }

  // The stands: an upper deck, a band of suites, a lower deck and a wall,
  // painted row by row with the crowd in them.
  {
    uint16_t g = cv.newGroup();
    // Seat rows are 3 pixels apart at full size. The floor of 2 takes over below a height of 320,
    // where they would run together.
    const double rowGap = std::max(2.0, 3.0 * k);
    const double crowd = s.value("crowd", 0.4);
    const bool rimLights = lights == "rim", doubleDeck = stands == "double", night = time != "day";
    for (int sy = 0; sy < cv.sampleHeight(); ++sy) {
      double py = (sy + 0.5) / ss;
      if (py > H) break;
      for (int sx = 0; sx < cv.sampleWidth(); ++sx) {
        double px = (sx + 0.5) / ss, r = rim(px);
        if (py < r) continue;
        // 0 at the rim and 1 at the foot of the stands. It passes 1 lower down, where seats go on
        // until the ground covers them; beside the far end of the field they stay visible.
        double t = (py - r) / (farBase - r);
        int ink = kSeats;
        double light = 0.6;
        // From the top: rim to 0.04, upper deck to this value, suites for the next 0.12, lower
        // deck to 0.93, then the wall to 1.
        double upper = doubleDeck ? 0.40 : 0.36;
        if (t < 0.04) {
          ink = kFacade;  // the rim
          light = 0.9;
        } else if (t > upper && t < upper + 0.12) {
          ink = kFacade;
          light = 0.55 - 0.3 * (t - upper) / 0.12;
          // The tests in this band override one another: the dark lower half of a double deck
          // first, then windows, then banners.
          if (doubleDeck && t > upper + 0.06) ink = kDark;
          // Windows of the suites.
          if (std::fmod(px, 9 * k) < 5 * k && t > upper + 0.02 && t < upper + 0.06) {
            ink = kDark;
            light = night ? 0.9 : 0.3;
            if (night) ink = kLamp;
          }
          // A dressed stadium hangs its club's banners here.
          if (dress && std::fmod(px + 20 * k, 60 * k) < 16 * k) {
            // Each banner is 16 wide, repeated every 60: white for 3 at either edge and club paint
            // for the 10 between.
            ink = std::fmod(px + 20 * k, 60 * k) < 3 * k || std::fmod(px + 20 * k, 60 * k) > 13 * k ? kWhite : kPaint;
            light = 0.8;
          }
        } else if (t > 0.93 && t < 1.0) {
          ink = kDark;
          light = 0.6;
        } else {
          // Rows of seats, aisles and people.
          double row = std::fmod(py, rowGap) / rowGap;
          // Each row brightens from its top to its bottom, which makes the steps visible. The last
          // term favours the upper seats and is capped, so it cannot go negative once t passes 1.
          light = 0.35 + 0.45 * row + 0.15 * (1 - std::min(1.0, t));
          if (std::fmod(px + 7 * k, 46 * k) < 2.2 * k) {
            ink = kSteel;  // aisle steps
            light = 0.45;
          } else {
            // People in pairs of seats, two pixels wide.
            uint32_t hh = hash((uint32_t)(px / 2), (uint32_t)py, seed);
            // The hash takes whole pixels, not samples, so all samples of one person agree and
            // reduction does not blur two people together.
            if (unit(hh) < crowd) {
              ink = kCrowd;
              light = unit(hash(hh, 1, 2));
            }
          }
        }
        // Tested last so that the lamps replace the facade colour already chosen for the rim.
        if (rimLights && t >= 0.0 && t < 0.04 && std::fmod(px, 14 * k) < 5 * k) {
          ink = kLamp;
          light = 1.0;
        }
        Canvas::Sample& smp = cv.at(sx, sy);
        smp.ramp = (uint8_t)ink;
        smp.group = g;
        smp.light = (float)light;
      }
    }
  }

  // The ground: the surround, the field in stripes, the end zones, the lines
  // and the numbers.
  auto quad = [&](double x0, double y0, double x1, double y1) {
    // Four corners are enough: the projection keeps straight lines straight.
    return Contour{v.at(x0, y0), v.at(x1, y0), v.at(x1, y1), v.at(x0, y1)};
  };
  cv.fill(quad(-66, -4, 66, 60), Flat(turf ? kDark : kGrass, turf ? 0.35 : 0.25));
  for (int i = 0; i < 20; ++i) {
    double x0 = -50 + 5 * i;
    // Mown grass alternates strongly, 0.48 and 0.78, while turf barely changes, 0.62 and 0.68.
    double light = turf ? (i % 2 ? 0.62 : 0.68) : (i % 2 ? 0.48 : 0.78);
    cv.fill(quad(x0, 0, x0 + 5, 53.3), Flat(kGrass, light));
  }
  for (double x0 : {-60.0, 50.0}) {
    cv.fill(quad(x0, 0, x0 + 10, 53.3), Flat(kPaint, 0.65));
    // Diagonal bands in the end zones.
    for (int b = 0; b < 10; ++b) {
      // Bands are 2 yards wide and climb 3 across the end zone. The last ends at Y = 53.6, under
      // the sideline drawn later.
      double y0 = b * 5.4;
      cv.fill(Contour{v.at(x0, y0), v.at(x0 + 10, y0 + 3), v.at(x0 + 10, y0 + 5), v.at(x0, y0 + 2)}, Flat(kPaint, 0.35));
    }
  }
  const double lw = 0.22;
  for (int i = 0; i <= 20; ++i) {
    double xl = -50 + 5 * i;
    cv.fill(quad(xl - lw, 0, xl + lw, 53.3), Flat(kWhite, 1.0));
    // Hash marks.
    for (double hy : {17.8, 35.5})
      for (int m = 1; m < 5; ++m) cv.fill(quad(xl + m - lw, hy - 0.6, xl + m + lw, hy + 0.6), Flat(kWhite, 0.8));
  }
  for (double xl : {-60.0, 60.0}) cv.fill(quad(xl - lw, 0, xl + lw, 53.3), Flat(kWhite, 1.0));
  cv.fill(quad(-60, -0.5, 60, 0.3), Flat(kWhite, 1.0));
  cv.fill(quad(-60, 53.0, 60, 53.8), Flat(kWhite, 1.0));
  const char* numbers[] = {"10", "20", "30", "40", "50", "40", "30", "20", "10"};
  for (int i = 0; i < 9; ++i) {
    double xl = -40 + 10 * i;
    // The digits are first fitted into a box measured in field yards, centred on their line;
    // projecting each point then foreshortens them like the ground.
    auto glyphs = Text(fonts.sans, numbers[i], xl - 3.2, 40.5, 6.4, 2.6);
    std::vector<Contour> onField;
    for (const Contour& c : glyphs) {
      Contour m;
      for (const Pt& p : c) m.push_back(v.at(p.x, p.y));
      onField.push_back(m);
    }
    cv.fill(onField, Flat(kWhite, 1.0));
  }
  if (dress && dress->emblem) {
    // The club's emblem at midfield, laid on the grass.
    Canvas em(96, 96, 3);
    // Drawn flat on its own canvas and bevelled before sampling, since the loop below copies the
    // light of each sample.
    DrawEmblem(em, *dress->emblem, fonts, 0, 0, 96);
    em.applyBevels();
    // These corners only bound the rows to scan. Y 17-37 leaves a margin around the emblem, which
    // covers 18.65-34.65.
    Pt a = v.at(-9, 17), b = v.at(9, 37);
    uint16_t g = cv.newGroup();
    for (int sy = (int)(a.y * ss); sy < (int)(b.y * ss) + 1 && sy < cv.sampleHeight(); ++sy)
      for (int sx = 0; sx < cv.sampleWidth(); ++sx) {
        double X, Y;
        if (!v.field((sx + 0.5) / ss, (sy + 0.5) / ss, X, Y)) continue;
        // A square of 16 yards centred on X = 0 and Y = 26.65, half the field's width. Going from
        // picture to emblem leaves no holes where perspective stretches it.
        double eu = (X + 8) / 16, ev = (Y - 18.65) / 16;
        if (eu < 0 || ev < 0 || eu >= 1 || ev >= 1) continue;
        const Canvas::Sample& es = em.at((int)(eu * em.sampleWidth()), (int)(ev * em.sampleHeight()));
        if (!es.ramp) continue;
        Canvas::Sample& smp = cv.at(sx, sy);
        // Emblem inks use the numbers of Role, not StadiumInk: kMain is 1, which here would mean
        // sky. They must be translated, and the field has only paint and white to offer.
        smp.ramp = es.ramp == kMain || es.ramp == kTrim ? kPaint : kWhite;
        smp.light = std::clamp(es.light, 0.0f, 1.0f);
        smp.group = g;
      }
  }

  // Has to come after the ground, whose near edge runs below H and would otherwise show in the
  // band.
  if (loading) {
    // The foot band in the screens' own colours, with a gold rule.
    cv.rect(0, H, W, h - H, Vertical(kBand, 0.55, 1.0, H, h));
    cv.rect(0, H, W, 2, Flat(kGold, 0.0));
  }

  voz::Cell c;
  c.name = name;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.ownPalette = true;
  // 126-181 is what the ramps above filled. A loading picture claims a range that starts lower,
  // since it also carries the style's entries.
  c.palFrom = loading ? artplan::kLoadingFirst : 126;
  c.palTo = 181;
  c.palette = pal;
  if (loading)
    for (int i = 10; i <= 125; ++i) {
      // Entries the style family leaves free get a grey, so that the range
      // the toolkit finds runs on unbroken from 10 to the picture's end.
      c.palette[(size_t)i] = voz::IsFree(style[(size_t)i]) ? voz::Rgb{(uint8_t)(i + 20), (uint8_t)(i + 20), (uint8_t)(i + 24)}
                                                          : style[(size_t)i];
    }
  // Samples hold StadiumInk numbers, so the list must keep the order of the enum, with the empty
  // slot 0 for no ink.
  std::vector<Ramp> ramps(kRamps, kRamps + kInks);
  c.px = cv.reduce(ramps);
  return c;
}

// Results are indexed by stadium number, whatever the file names. Each number needs exactly one
// source: a second one fails at once, a missing one after the loop.
std::vector<StadiumSource> ReadStadiumSources(const std::string& folder) {
  std::vector<StadiumSource> out(artplan::kStadiumCount);
  std::vector<bool> have(artplan::kStadiumCount, false);
  for (const auto& [f, j] : ReadJsonSources(folder)) {
    try {
      if (!j.contains("stadium") || !j["stadium"].is_number_integer() || j["stadium"].get<int>() < 0 ||
          j["stadium"].get<int>() >= artplan::kStadiumCount)
        bad("\"stadium\" must be the stadium value 0-33");
      int n = j["stadium"];
      if (have[(size_t)n]) bad("a second source for stadium " + std::to_string(n));
      have[(size_t)n] = true;
      StadiumSource& s = out[(size_t)n];
      s.value = n;
      s.file = f;
      s.design = j;
      // A source that borrows another stadium's design must also say whose club dresses it. It
      // need not describe a stadium itself, so CheckStadium runs only on the others.
      if (j.contains("like")) {
        if (!j["like"].is_number_integer() || j["like"].get<int>() < 0 || j["like"].get<int>() > artplan::kLastCityStadium)
          bad("\"like\" names a stadium value 0-32");
        s.like = j["like"];
        if (!j.contains("dressFor") || !j["dressFor"].is_number_integer() || j["dressFor"].get<int>() < 0 ||
            j["dressFor"].get<int>() >= logocells::kLogoCount)
          bad("\"dressFor\" names the logo number of the club the stadium is dressed for");
        s.dressFor = j["dressFor"];
      } else {
        CheckStadium(j);
      }
      if (j.contains("type")) {
        if (!j["type"].is_number_integer() || j["type"].get<int>() < 0 || j["type"].get<int>() > 2)
          bad("\"type\" is a stadium type 0-2");
        s.type = j["type"];
      }
    } catch (const std::exception& e) {
      // Puts the file name before messages from bad() and from the JSON library alike.
      bad(f + ": " + e.what());
    }
  }
  for (int n = 0; n < artplan::kStadiumCount; ++n)
    if (!have[(size_t)n]) bad(folder + ": no source for stadium " + std::to_string(n));
  // The dressed stadium's base and club are fixed in art_plan.h, so a source that names others is
  // refused here. The gap check above has already made sure that this slot was filled.
  if (out[artplan::kDressedStadium].like != artplan::kDressedBase || out[artplan::kDressedStadium].dressFor != artplan::kDressedLogo)
    bad(out[artplan::kDressedStadium].file + ": stadium 33 is stadium 8 dressed for the club with logo 5");
  return out;
}

}  // namespace art
