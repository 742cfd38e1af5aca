/*
 * Makes the picture clips of the referee and of the coin toss, with a palette file for each ground
 * surface. Both builders read a JSON source, start from the colours of arcade.pal and put their
 * own ramps into fixed entries. They render triangles to pictures of palette entries, draw these
 * over a painted ground and encode the canvases as FLC. Pixels are entry numbers throughout, so
 * the ranges given to readColours, the materials, backdrop and the pixel maps must agree. The
 * first surface can also fill a review sheet. Files are written as the work goes on, so a failure
 * leaves the earlier ones on disk.
 */
#include "clips.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "choreo.h"
#include "model.h"
#include "raster.h"
#include "scrimmage/base/frame/palettes.h"
#include "tools/flcenc/flcenc_core.h"
#include "tools/scrimart/scrimart_core.h"
#include "tools/toolfiles/toolfiles.h"

using nlohmann::json;

namespace figures {

namespace {

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Rows follow one another from the top, one palette entry to a byte. Nothing checks the range,
  // so callers clip first, and px must hold w * h bytes.
  uint8_t& at(int x, int y) { return px[(size_t)y * w + x]; }
};

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b.json" gives "a", and a bare file name gives ".", so a slash and another name can be added
  // in either case.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool readJson(const std::string& path, json* out, std::string* why) {
  std::string text;
  if (!toolfiles::ReadWhole(path, &text)) return Fail(why, "cannot read " + path);
  *out = json::parse(text, nullptr, false);
  if (!out->is_object()) return Fail(why, path + " is not a JSON object");
  return true;
}

bool readArcade(const std::string& data, uint8_t rgb6[768], std::string* why) {
  std::vector<uint8_t> bytes;
  if (!toolfiles::ReadWhole(data + "/arcade.pal", &bytes)) return Fail(why, "cannot read " + data + "/arcade.pal");
  if (!ParsePalette(bytes.data(), bytes.size(), rgb6)) return Fail(why, "arcade.pal is damaged");
  return true;
}

// count colours from a JSON list of [r, g, b] (0-63) into rgb6 at first:
// two colours make a ramp from the first to the second.
bool readColours(const json& list, int first, int count, uint8_t rgb6[768], std::string* why) {
  // With count 2 both readings of a two-entry list give the same colours, so there is no conflict.
  if (!list.is_array() || (list.size() != (size_t)count && list.size() != 2))
    return Fail(why, "a colour list of " + std::to_string(count) + " entries (or the two ends of a ramp)");
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      int v;
      if (list.size() == 2) {
        const int a = list[0].at(c).get<int>(), b = list[1].at(c).get<int>();
        // Whole-number steps that hit both ends exactly: from 10 to 40 over 16 entries, entry 5 is
        // 10 + 30 * 5 / 15 = 20. A single entry takes the first colour, which avoids dividing by
        // 0.
        v = count > 1 ? a + (b - a) * i / (count - 1) : a;
      } else {
        v = list[(size_t)i].at(c).get<int>();
      }
      if (v < 0 || v > 63) return Fail(why, "a colour component outside 0-63");
      rgb6[3 * (first + i) + c] = (uint8_t)v;
    }
  }
  return true;
}

// Mixes a position into a number that looks random but is the same on each call. The ground's
// grain therefore stands still from frame to frame instead of flickering. k gives a separate
// pattern for the same place; the unsigned sums wrap round by design.
uint32_t hash(uint32_t x, uint32_t y, uint32_t k) {
  uint32_t h = x * 374761393u + y * 668265263u + k * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The ground behind a clip in 8 entries from base: 0-5 the ground's
// shades, 6 a line, 7 the shadow.
void backdrop(Canvas& c, const std::string& pattern, int base) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const uint32_t n = hash((uint32_t)x, (uint32_t)y, 7);
      int shade = 2;
      if (pattern == "mown") {
        // Mown bands across the view, further ones narrower, and blades.
        const int band = (int)(std::pow((double)(y + 40), 0.7)) / 9;
        // The power makes bands widen down the picture: band 1 covers rows 0-22 and band 2 rows
        // 23-70. Odd bands take shade 1 and even ones 3; a blade moves that by one, so the shades
        // stay within 0-4.
        shade = (band & 1) ? 1 : 3;
        if (n % 5 == 0) shade += (n & 32) ? 1 : -1;
      } else if (pattern == "mud") {
        // Puddles and churned patches.
        const double v = std::sin(x * 0.045 + std::sin(y * 0.07) * 2) + std::cos(y * 0.06 + x * 0.013);
        shade = v > 0.9 ? 0 : v > 0.2 ? 2 : 4;
        if (n % 4 == 0) shade = std::min(5, shade + 1);
      } else if (pattern == "snow") {
        // The first test that holds wins. Single flecks come from the pixel's own hash, while the
        // last test divides the position and so makes clumps 3 wide and 2 high.
        shade = (n % 9 == 0) ? 3 : (n % 23 == 0) ? 4 : (hash((uint32_t)x / 3, (uint32_t)y / 2, 3) % 5 == 0) ? 1 : 0;
      } else {  // turf: even rows of fibres
        shade = (y % 3 == 0) ? 3 : 2;
        if (n % 11 == 0) shade = 4;
      }
      // The clamp keeps the ground off entries 6 and 7 of its range, which belong to the line and
      // the shadow.
      c.at(x, y) = (uint8_t)(base + std::clamp(shade, 0, 5));
    }
  // A yard line across the field behind the figure.
  const int y0 = c.h * 5 / 8;
  // Three rows, starting at five eighths of the height: 125-127 on a canvas 200 high. The line is
  // part of the ground, so a figure drawn later covers it.
  for (int y = y0; y < y0 + 3 && y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.at(x, y) = (uint8_t)(base + 6);
}

// A rendered picture drawn over the canvas with its top-left at the ground
// point plus its anchor; map turns each pixel into the clip's entry.
template <typename Map>
void draw(Canvas& c, const Rendered& r, int gx, int gy, Map map) {
  for (int y = 0; y < r.cell.height; ++y)
    for (int x = 0; x < r.cell.width; ++x) {
      const uint8_t v = r.cell.pixels[(size_t)y * r.cell.width + x];
      const int cx = gx + r.ax + x, cy = gy + r.ay + y;
      // Entry 0 is see-through. Parts of the picture beyond the canvas are dropped here, since
      // Canvas::at would write outside its pixels.
      if (!v || cx < 0 || cy < 0 || cx >= c.w || cy >= c.h) continue;
      // The map gets canvas coordinates and not those of the picture, so a pattern made from them,
      // such as the referee's stripes, keeps its place while the picture's edges move from frame
      // to frame.
      c.at(cx, cy) = map(v, cx, cy);
    }
}

void toRgb8(const uint8_t rgb6[768], uint8_t rgb8[768]) {
  for (int i = 0; i < 768; ++i) rgb8[i] = scrimart::To8(rgb6[i]);
}

bool writeClip(const std::string& path, const std::vector<Canvas>& frames, const uint8_t rgb6[768], int speed,
               bool loops, std::string* why) {
  flcenc::Clip clip;
  // The size comes from the first frame, so the list must not be empty and its canvases must be of
  // one size. One palette serves the whole clip.
  clip.width = frames[0].w;
  clip.height = frames[0].h;
  clip.speedMs = speed;
  clip.loops = loops;
  toRgb8(rgb6, clip.rgb);
  for (const Canvas& c : frames) clip.frames.push_back(c.px);
  std::string reason;
  const std::vector<uint8_t> bytes = flcenc::Encode(clip, &reason);
  // The encoder reports failure by returning no bytes and giving the reason.
  if (bytes.empty()) return Fail(why, path + ": " + reason);
  if (!toolfiles::WriteWhole(path, bytes)) return Fail(why, "cannot write " + path);
  return true;
}

bool writePalette(const std::string& path, const uint8_t rgb6[768], std::string* why) {
  if (!toolfiles::WriteWhole(path, scrimart::MakePalette(rgb6))) return Fail(why, "cannot write " + path);
  return true;
}

// A review sheet: rows of frames, halved.
struct Sheet {
  // A frame takes half its size plus a gap of 2 on each side: 320 x 200 needs a cell of 164 x 104.
  // The gaps keep entry 0. put does not check its row and column, so the sheet must be made large
  // enough at the start.
  int cellW, cellH, columns, rows;
  scrimart::Picture pic;
  Sheet(int w, int h, int cols, int rowCount, const uint8_t rgb6[768])
      : cellW(w / 2 + 4), cellH(h / 2 + 4), columns(cols), rows(rowCount) {
    pic.width = cellW * cols;
    pic.height = cellH * rowCount;
    pic.pixels.assign((size_t)pic.width * pic.height, 0);
    // The colours are copied now, so the palette must be complete before the sheet is made.
    toRgb8(rgb6, pic.rgb);
  }
  void put(int row, int col, Canvas& c) {
    // Takes every second pixel in both directions. Averaging neighbours would be meaningless, as
    // they are entry numbers and not brightnesses.
    for (int y = 0; y < c.h / 2; ++y)
      for (int x = 0; x < c.w / 2; ++x)
        pic.pixels[(size_t)(row * cellH + 2 + y) * pic.width + col * cellW + 2 + x] = c.at(2 * x, 2 * y);
  }
};

// ---- the referee ------------------------------------------------------------------------

// The entries a referee clip may use: its own and the fixed entries of
// "arcade.pal" (the field palette's surface entries are 9-11, 15, 144-191
// and 208-223; the team ramps 56-135).
bool RefereeEntry(int v) {
  // This test must come first: 136-143 (the ground) and 192-207 (the referee) lie inside the span
  // that the last line refuses. What remains refused is 9-11, 15, 56-135, 144-191 and 208-223.
  if ((v >= 136 && v <= 143) || (v >= 192 && v <= 207)) return true;
  if (v == 9 || v == 10 || v == 11 || v == 15) return false;
  return v < 56 || v >= 224;
}

}  // namespace

bool BuildRefereeClips(const std::string& sourcePath, const std::string& data, const std::string& sheetPath,
                       std::string* why) {
  json source;
  if (!readJson(sourcePath, &source, why)) return false;
  std::string modelText, clipsText;
  // The model is named relative to the folder of the JSON source, not to the working directory.
  const std::string modelPath = folderOf(sourcePath) + "/" + source.value("model", std::string());
  if (!toolfiles::ReadWhole(modelPath, &modelText)) return Fail(why, "cannot read " + modelPath);
  Model model;
  if (!LoadModel(modelText, &model, why)) return Fail(why, modelPath + ": " + *why);
  std::vector<Sequence> clips;
  // The poses and clips sit in the same JSON as the settings, so it is turned back into text for
  // the loader, which does its own parsing.
  if (!LoadClipSequences(source.dump(), &clips, why)) return Fail(why, sourcePath + ": " + *why);
  uint8_t rgb6[768];
  if (!readArcade(data, rgb6, why)) return false;
  if (!readColours(source.at("colours"), 192, 16, rgb6, why)) return Fail(why, "referee colours: " + *why);

  const int w = source.at("size").at(0).get<int>(), h = source.at("size").at(1).get<int>();
  const int groundY = source.value("ground", h - 20), speed = source.value("speed", 100);
  Camera cam;
  cam.elevation = source.value("elevation", 12.0);
  cam.pixelsPerCm = source.value("scale", 1.0);
  const json& stripe = source.at("stripe");
  const int stripeWidth = stripe.value("width", 5), shirt = stripe.value("shirt", 192), dark = stripe.value("dark", 200);
  const Frame facing{RotZ(180), {0, 0, 0}};

  // The figure's frames, the same on every surface.
  std::vector<std::vector<Rendered>> pictures(clips.size());
  // Rendered once, because a surface changes the ground and the colours of its entries but not the
  // figure's pixels. pictures[q][f] is frame f of clip q.
  for (size_t q = 0; q < clips.size(); ++q)
    for (int f = 0; f < clips[q].frames; ++f) {
      // RenderScene takes a list of figures and returns their pictures; the referee stands alone,
      // so the first one is his.
      std::vector<std::vector<Triangle>> figs(1);
      Tessellate(model, PoseFigure(model, PoseAt(clips[q], f), facing), &figs[0]);
      pictures[q].push_back(RenderScene(model, figs, cam)[0]);
    }

  size_t longest = 0;
  for (const Sequence& q : clips) longest = std::max(longest, (size_t)q.frames);
  bool first = true;
  for (const json& s : source.at("surfaces")) {
    const std::string letter = s.at("letter").get<std::string>(), pattern = s.value("pattern", std::string("mown"));
    uint8_t pal[768];
    // Each surface starts from the shared colours again, so nothing of the surface before it is
    // carried over.
    std::memcpy(pal, rgb6, sizeof pal);
    if (!readColours(s.at("colours"), 136, 8, pal, why)) return Fail(why, "surface " + letter + ": " + *why);
    if (!writePalette(data + "/" + s.at("palette").get<std::string>(), pal, why)) return false;
    std::unique_ptr<Sheet> sheet;
    if (first && !sheetPath.empty()) sheet = std::make_unique<Sheet>(w, h, (int)longest, (int)clips.size(), pal);
    for (size_t q = 0; q < clips.size(); ++q) {
      std::vector<Canvas> frames;
      for (const Rendered& r : pictures[q]) {
        Canvas c{w, h, std::vector<uint8_t>((size_t)w * h)};
        backdrop(c, pattern, 136);
        // The shirt in upright stripes; the shadow in the ground's own.
        const int centre = w / 2;
        draw(c, r, w / 2, groundY, [&](uint8_t v, int x, int) -> uint8_t {
          // The renderer's shadow entry becomes 136 + 7, the shadow of this surface. Left alone,
          // 223 would be refused by RefereeEntry below.
          if (v == 223) return 143;
          // With a width of 5, columns 2 left to 2 right of the centre give 1000-1004, divided
          // 200, and stay light; the next five give 201 and turn dark. The 1000 keeps the number
          // positive, as division towards 0 would make a stripe too wide. The 8 shirt shades fall
          // on 4 dark ones in pairs: 197 becomes 202 with the default entries.
          if (v >= shirt && v < shirt + 8 && ((x - centre + 1000 + stripeWidth / 2) / stripeWidth) % 2)
            return (uint8_t)(dark + (v - shirt) / 2);
          return v;
        });
        // The ground is checked along with the figure, and before the clip is written. A material
        // of the model that uses a field entry thus stops the build.
        for (uint8_t v : c.px)
          if (!RefereeEntry(v))
            return Fail(why, "clip " + clips[q].name + " uses entry " + std::to_string(v) +
                                 ", which the field palette keeps");
        frames.push_back(std::move(c));
      }
      if (sheet)
        for (size_t f = 0; f < frames.size(); ++f) sheet->put((int)q, (int)f, frames[f]);
      const std::string path = data + "/flc/" + letter + clips[q].name + ".flc";
      if (!writeClip(path, frames, pal, speed, true, why)) return false;
    }
    if (sheet && !scrimart::WritePng(sheetPath, sheet->pic)) return Fail(why, "cannot write " + sheetPath);
    first = false;
  }
  return true;
}

// ---- the coin ---------------------------------------------------------------------------

namespace {

struct CoinLook {
  double radius = 12, thickness = 1.6;
  // These are places in the list of materials that BuildCoinClips sets up, gold first and edge
  // second. The two must keep the same order.
  int faceMaterial = 0, edgeMaterial = 1;
};

void addTriangle(std::vector<Triangle>& out, const Frame& f, V3 a, V3 b, V3 c, V3 n, int material) {
  Triangle t;
  const V3 p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    // Points are turned and moved to the coin's place, but the normal is a direction and is only
    // turned. The untouched points are kept in local.
    t.p[i] = f * p[i];
    t.n[i] = f.r * n;
    t.local[i] = p[i];
  }
  t.material = material;
  out.push_back(t);
}

// A flat shape of triangles on a face (z, facing sign), outward normal.
void addFlat(std::vector<Triangle>& out, const Frame& f, const std::vector<V3>& fan, double z, double sign,
             int material) {
  // A fan from the first point: n points make n - 2 triangles and fewer than three make none. The
  // outline must be wholly visible from that first point, or triangles would spill outside it. The
  // z of the points is ignored, and the normal comes from sign, not from their order.
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    V3 a{fan[0].x, fan[0].y, z}, b{fan[i].x, fan[i].y, z}, c{fan[i + 1].x, fan[i + 1].y, z};
    addTriangle(out, f, a, b, c, V3{0, 0, sign}, material);
  }
}

std::vector<V3> circle(double cx, double cy, double r, int n) {
  std::vector<V3> v;
  for (int i = 0; i < n; ++i) {
    // Starts on the x axis and goes counter-clockwise seen from +z. The first point is not
    // repeated at the end.
    const double a = 2 * kPi * i / n;
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
  }
  return v;
}

// The coin at its place: the faces, the milled edge and the emblems (a
// head in profile on the heads side, a star on the tails side, a ring on
// both).
std::vector<Triangle> coin(const CoinLook& k, const Frame& f) {
  std::vector<Triangle> out;
  const int n = 40;
  const double r = k.radius, t = k.thickness / 2;
  const std::vector<V3> rim = circle(0, 0, r, n);
  addFlat(out, f, rim, t, 1, k.faceMaterial);
  // The underside is seen from below, so the rim runs the other way round to match its downward
  // normal.
  std::vector<V3> under(rim.rbegin(), rim.rend());
  addFlat(out, f, under, -t, -1, k.faceMaterial);
  for (int i = 0; i < n; ++i) {
    const V3 a = rim[(size_t)i], b = rim[(size_t)((i + 1) % n)];
    // The sum of two neighbouring rim points aims at the middle of the facet between them. Both
    // triangles of the facet share this normal, so the rim is made of 40 flat strips.
    const V3 normal = Normalize(V3{a.x + b.x, a.y + b.y, 0});
    addTriangle(out, f, {a.x, a.y, -t}, {b.x, b.y, -t}, {b.x, b.y, t}, normal, k.edgeMaterial);
    addTriangle(out, f, {a.x, a.y, -t}, {b.x, b.y, t}, {a.x, a.y, t}, normal, k.edgeMaterial);
  }
  // Lifts the emblems a little off the faces. At the same height the two surfaces would coincide
  // and nothing would put the emblem in front.
  const double e = 0.06;
  for (double side : {1.0, -1.0}) {
    const double z = side * (t + e);
    // The ring near the edge, as thin quads.
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
      std::vector<V3> q = {{0.84 * r * std::cos(a0), 0.84 * r * std::sin(a0), 0},
                           {0.92 * r * std::cos(a0), 0.92 * r * std::sin(a0), 0},
                           {0.92 * r * std::cos(a1), 0.92 * r * std::sin(a1), 0},
                           {0.84 * r * std::cos(a1), 0.84 * r * std::sin(a1), 0}};
      if (side < 0) std::reverse(q.begin(), q.end());
      addFlat(out, f, q, z, side, k.edgeMaterial);
    }
  }
  // Heads: the head, its nose and its neck.
  std::vector<V3> head = circle(-0.05 * r, 0.12 * r, 0.34 * r, 24);
  // The circle reaches 0.29 of the radius to the right and 0.22 below the middle, so it overlaps
  // both the nose and the neck. The parts share height and material and read as one shape.
  addFlat(out, f, head, t + e, 1, k.edgeMaterial);
  addFlat(out, f, {{0.26 * r, 0.2 * r, 0}, {0.42 * r, 0.04 * r, 0}, {0.26 * r, -0.02 * r, 0}}, t + e, 1,
          k.edgeMaterial);
  addFlat(out, f, {{-0.22 * r, -0.5 * r, 0}, {0.12 * r, -0.5 * r, 0}, {0.1 * r, -0.1 * r, 0}, {-0.2 * r, -0.1 * r, 0}},
          t + e, 1, k.edgeMaterial);
  // Tails: a five-pointed star.
  std::vector<V3> star;
  for (int i = 0; i < 10; ++i) {
    // Ten points by turns far out and near in, starting with a tip at the top (90 degrees).
    const double a = kPi / 2 + kPi * i / 5, rr = (i & 1) ? 0.25 * r : 0.62 * r;
    star.push_back({rr * std::cos(a), rr * std::sin(a), 0});
  }
  // A star has notches, so its fan starts at the centre, from which the whole outline can be seen.
  // The points run backwards for the underside, and point 9 is repeated to close the last wedge:
  // 12 points, 10 triangles.
  std::vector<V3> starFan = {{0, 0, 0}};
  for (int i = 9; i >= 0; --i) starFan.push_back(star[(size_t)i]);
  starFan.push_back(star[9]);
  addFlat(out, f, starFan, -(t + e), -1, k.edgeMaterial);
  return out;
}

// The coin's place: raised z cm above the ground and turned a degrees
// about the across axis (0 heads up).
Frame coinAt(double z, double a, double yaw) { return Frame{RotZ(yaw) * RotX(a), {0, 0, z}}; }

}  // namespace

bool BuildCoinClips(const std::string& sourcePath, const std::string& data, const std::string& sheetPath,
                    std::string* why) {
  json source;
  if (!readJson(sourcePath, &source, why)) return false;
  uint8_t rgb6[768];
  if (!readArcade(data, rgb6, why)) return false;
  // The toss palettes: the fixed colours of arcade.pal with the coin's
  // ramps in 56-79 and the ground in 80-87; entry 0 black.
  rgb6[0] = rgb6[1] = rgb6[2] = 0;
  // Gold fills 56-71 and edge 72-79. The materials below name the same ranges, so a change here
  // must be made there too.
  if (!readColours(source.at("gold"), 56, 16, rgb6, why)) return Fail(why, "gold: " + *why);
  if (!readColours(source.at("edge"), 72, 8, rgb6, why)) return Fail(why, "edge: " + *why);
  Model model;
  model.materials = {{"gold", 56, 16}, {"edge", 72, 8}};
  CoinLook look;
  look.radius = source.value("radius", 12.0);
  look.thickness = source.value("thickness", 1.6);
  const int w = source.at("size").at(0).get<int>(), h = source.at("size").at(1).get<int>();
  const int groundY = source.value("ground", h - 30), speed = source.value("speed", 70);
  Camera cam;
  cam.elevation = source.value("elevation", 25.0);
  cam.pixelsPerCm = source.value("scale", 2.0);
  // The result pictures show the landed coin from higher up and larger. The other camera settings
  // are the same as for the toss.
  Camera close = cam;
  close.elevation = source.at("result").value("elevation", 70.0);
  close.pixelsPerCm = source.at("result").value("scale", 6.0);
  const double top = source.value("top", 80.0);

  // The three clips: up from the ground spinning, turning at the top (its
  // last frame its first), and down to lie flat.
  struct Place {
    double z, angle;
  };
  std::vector<Place> flip, loop, fall;
  const int upFrames = source.value("flipFrames", 12), loopFrames = source.value("loopFrames", 8),
            downFrames = source.value("fallFrames", 14);
  // The loop makes exactly one whole turn, 45 degrees a frame with 8 frames. The flip uses the
  // same step, so the speed of the spin does not jump between the two.
  const double turn = 360.0 / loopFrames;
  for (int i = 0; i < upFrames; ++i) {
    const double s = (double)(i + 1) / upFrames;
    // The rise slows towards the top. With the defaults the first frame is at about 14.4 and the
    // last, where s is 1, at 81.6, the height at which the loop spins.
    flip.push_back({look.thickness + top * (1 - (1 - s) * (1 - s)), turn * i});
  }
  const double startAngle = turn * upFrames;
  // One frame more than loopFrames: the start of 540 degrees comes after the flip's last 495, and
  // the extra frame at 900 shows the same side as the first.
  for (int i = 0; i <= loopFrames; ++i) loop.push_back({look.thickness + top, startAngle + turn * i});
  // Down it slows its turn to land flat after a turn and a half or more.
  const double still = 720 - std::fmod(startAngle, 360.0);
  for (int i = 0; i < downFrames; ++i) {
    const double s = (double)(i + 1) / downFrames;
    // At s = 0 this would be the loop's height, and at s = 1 it is half the thickness, the centre
    // of a coin lying flat. The square makes the fall speed up while the turn below slows down.
    const double z = look.thickness / 2 + (top + look.thickness / 2) * (1 - s * s);
    fall.push_back({std::max(z, look.thickness / 2), startAngle + still * (1 - (1 - s) * (1 - s))});
  }
  // The landing settles: three frames flat.
  for (int i = 0; i < 3; ++i) fall.push_back({look.thickness / 2, 0});

  const struct {
    const char* name;
    const std::vector<Place>* places;
    bool loops;
  } kinds[] = {{"flip", &flip, false}, {"loop", &loop, true}, {"fall", &fall, false}};

  bool first = true;
  for (const json& s : source.at("surfaces")) {
    const std::string prefix = s.at("prefix").get<std::string>(), pattern = s.value("pattern", std::string("mown"));
    uint8_t pal[768];
    std::memcpy(pal, rgb6, sizeof pal);
    if (!readColours(s.at("colours"), 80, 8, pal, why)) return Fail(why, "surface " + prefix + ": " + *why);
    if (!writePalette(data + "/" + s.at("palette").get<std::string>(), pal, why)) return false;
    std::unique_ptr<Sheet> sheet;
    // Four rows: the three clips and, last, the two result pictures. The columns fit the longest
    // clip, 17 frames with the defaults because the fall has its three resting frames.
    if (first && !sheetPath.empty())
      sheet = std::make_unique<Sheet>(w, h, (int)std::max({flip.size(), loop.size(), fall.size()}), 4, pal);
    int row = 0;
    for (const auto& k : kinds) {
      std::vector<Canvas> frames;
      for (const Place& p : *k.places) {
        Canvas c{w, h, std::vector<uint8_t>((size_t)w * h)};
        backdrop(c, pattern, 80);
        std::vector<std::vector<Triangle>> figs = {coin(look, coinAt(p.z, p.angle, 0))};
        // The shadow entry becomes 80 + 7, the last of the eight ground entries of this palette.
        draw(c, RenderScene(model, figs, cam)[0], w / 2, groundY, [](uint8_t v, int, int) -> uint8_t {
          return v == 223 ? 87 : v;
        });
        frames.push_back(std::move(c));
      }
      // The last picture must be the same as the first to the pixel for the loop to join. It is
      // copied because rounding at an angle one turn further on could change a few pixels.
      if (k.loops) frames.back() = frames.front();
      if (sheet)
        for (size_t f = 0; f < frames.size(); ++f) sheet->put(row, (int)f, frames[f]);
      ++row;
      if (!writeClip(data + "/flc/" + prefix + k.name + ".flc", frames, pal, speed, k.loops, why)) return false;
    }
    // The result pictures: the coin close up where it landed.
    for (int side = 0; side < 2; ++side) {
      Canvas c{w, h, std::vector<uint8_t>((size_t)w * h)};
      backdrop(c, pattern, 80);
      // Side 0 lies heads up; side 1 is turned half over and shows the star. The height is the one
      // at which the fall ends.
      std::vector<std::vector<Triangle>> figs = {coin(look, coinAt(look.thickness / 2, side ? 180 : 0, 0))};
      draw(c, RenderScene(model, figs, close)[0], w / 2, source.at("result").value("ground", h / 2), [](uint8_t v, int, int) -> uint8_t {
        return v == 223 ? 87 : v;
      });
      if (sheet) sheet->put(3, side, c);
      scrimart::Picture pic;
      pic.width = w;
      pic.height = h;
      pic.pixels = c.px;
      toRgb8(pal, pic.rgb);
      std::string reason;
      const std::vector<uint8_t> scx = scrimart::MakeScx(pic, &reason);
      const std::string name = data + "/" + prefix + (side ? "tail" : "head") + ".scx";
      if (scx.empty()) return Fail(why, name + ": " + reason);
      if (!toolfiles::WriteWhole(name, scx)) return Fail(why, "cannot write " + name);
    }
    // Written only now, since the result pictures above fill its last row.
    if (sheet && !scrimart::WritePng(sheetPath, sheet->pic)) return Fail(why, "cannot write " + sheetPath);
    first = false;
  }
  return true;
}

}  // namespace figures
