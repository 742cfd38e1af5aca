/*
 * Reads team emblems described in JSON and paints them on a canvas. Shapes and figure items are
 * laid out in a square of 100 units, turned into contours, and then scaled to the place and size
 * the caller gives. CheckEmblem walks a description without drawing and throws on the first
 * mistake it meets; DrawEmblem uses the same readers, paints the plate first and then the figure
 * items in list order, so later items cover earlier ones.
 */
#include "emblem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {
namespace {

using nlohmann::json;

// Being noreturn, it can end a function that returns a value, as in roleOf and baseShape.
[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

// A missing key gives the default, but a key that is present with a wrong type or an unknown name
// throws, so a misspelt ink is not silently replaced.
int roleOf(const json& j, const char* key, int def) {
  if (!j.contains(key)) return def;
  if (!j[key].is_string()) bad(std::string("\"") + key + "\" names an ink");
  std::string s = j[key];
  if (s == "main") return kMain;
  if (s == "second") return kSecond;
  if (s == "trim") return kTrim;
  if (s == "mask") return kMask;
  bad("unknown ink \"" + s + "\" (main, second, trim or mask)");
}

double numOf(const json& j, const char* key, double def) {
  if (!j.contains(key)) return def;
  if (!j[key].is_number()) bad(std::string("\"") + key + "\" must be a number");
  return j[key].get<double>();
}

// Both limits are inclusive; callers pass a range where trailing values are optional, and then
// test the size.
std::vector<double> numbers(const json& j, size_t lo, size_t hi, const char* what) {
  if (!j.is_array() || j.size() < lo || j.size() > hi) bad(std::string(what) + " has the wrong number of values");
  std::vector<double> v;
  for (const json& e : j) {
    if (!e.is_number()) bad(std::string(what) + " takes numbers");
    v.push_back(e.get<double>());
  }
  return v;
}

Contour points(const json& j, const char* what) {
  if (!j.is_array() || j.size() < 2) bad(std::string(what) + " needs at least two points");
  Contour c;
  for (const json& p : j) {
    auto v = numbers(p, 2, 2, what);
    c.push_back({v[0], v[1]});
  }
  return c;
}

// The outlines leave a margin inside the 100 units, which DrawEmblem needs for the dark edge it
// grows around them.
Contour baseShape(const std::string& shape) {
  if (shape == "shield") return Shield(12, 5, 76, 90);
  if (shape == "disc") return Circle(50, 50, 45, 45, 160);
  if (shape == "diamond") return Diamond(3, 3, 94, 94);
  if (shape == "pennant") return Pennant(4, 12, 92, 76);
  if (shape == "star") return Star(50, 54, 49, 24);
  if (shape == "stripes") return RoundRect(9, 9, 82, 82, 14);
  if (shape == "hexagon") return Hexagon(3, 8, 94, 84);
  bad("unknown shape \"" + shape + "\" (shield, disc, diamond, pennant, star, stripes, hexagon)");
}

// The contours of one figure item, in emblem units (0-100).
std::vector<Contour> itemContours(const json& it, const Fonts& fonts, bool* isLine, double* width) {
  *isLine = false;
  // The keys are tried in this order and the first one found decides, so an item with both a poly
  // and a text is a poly. Only arc and line set isLine and write the width; for the others the
  // caller's width is left untouched.
  if (it.contains("poly")) return {points(it["poly"], "a poly")};
  if (it.contains("circle")) {
    auto v = numbers(it["circle"], 3, 4, "a circle");
    return {Circle(v[0], v[1], v[2], v.size() > 3 ? v[3] : v[2], 96)};
  }
  if (it.contains("rect")) {
    auto v = numbers(it["rect"], 4, 5, "a rect");
    return {v.size() > 4 ? RoundRect(v[0], v[1], v[2], v[3], v[4]) : Contour{{v[0], v[1]}, {v[0] + v[2], v[1]}, {v[0] + v[2], v[1] + v[3]}, {v[0], v[1] + v[3]}}};
  }
  if (it.contains("star")) {
    auto v = numbers(it["star"], 4, 6, "a star");
    return {Star(v[0], v[1], v[2], v[3], v.size() > 4 ? (int)v[4] : 5, v.size() > 5 ? v[5] : 0)};
  }
  if (it.contains("arc")) {
    // Centre, radius and the angles it runs between, in degrees clockwise
    // from the right.
    auto v = numbers(it["arc"], 5, 5, "an arc");
    *isLine = true;
    *width = numOf(it, "width", 4);
    Contour c;
    // One step per six degrees, and at least four: a half circle gets 30 steps and 31 points, a 10
    // degree arc gets 4.
    int steps = std::max(4, (int)(std::fabs(v[4] - v[3]) / 6));
    for (int i = 0; i <= steps; ++i) {
      double a = (v[3] + (v[4] - v[3]) * i / steps) * 3.14159265358979323846 / 180;
      c.push_back({v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a)});
    }
    return {c};
  }
  if (it.contains("line")) {
    *isLine = true;
    *width = numOf(it, "width", 4);
    return {points(it["line"], "a line")};
  }
  if (it.contains("text")) {
    if (!it["text"].is_string() || it["text"].get<std::string>().empty()) bad("\"text\" is the letters to draw");
    auto b = numbers(it.value("box", json::array({10, 30, 80, 40})), 4, 4, "a text box");
    std::string face = it.value("font", std::string("sans"));
    if (face != "sans" && face != "serif") bad("a text font is sans or serif");
    return Text(face == "serif" ? fonts.serif : fonts.sans, it["text"].get<std::string>(), b[0], b[1], b[2], b[3]);
  }
  bad("a figure item is a poly, circle, rect, star, arc, line or text");
}

std::vector<Contour> scaled(const std::vector<Contour>& cs, double x, double y, double s) {
  return Place(cs, x, y, s / 100.0, s / 100.0);
}

}  // namespace

void CheckEmblem(const json& e) {
  if (!e.is_object()) bad("an emblem is an object");
  // Called only for its exception; a missing shape ends up there as an unknown one.
  baseShape(e.value("shape", std::string()));
  roleOf(e, "field", kMain);
  roleOf(e, "rim", kSecond);
  if (e.contains("figure")) {
    if (!e["figure"].is_array()) bad("\"figure\" is a list of items");
    Fonts none;
    for (const json& it : e["figure"]) {
      if (!it.is_object()) bad("a figure item is an object");
      roleOf(it, "ink", kSecond);
      bool line;
      double w;
      // Text contours need a font file and none is at hand here, so a text item's letters, box and
      // font are read when the emblem is drawn.
      if (!it.contains("text")) itemContours(it, none, &line, &w);
    }
  }
}

void DrawEmblem(Canvas& cv, const json& e, const Fonts& fonts, double x, double y, double size) {
  // Pixels per emblem unit. Contours get this factor through scaled, but line widths are passed to
  // the canvas directly and must be multiplied by it.
  const double u = size / 100.0;
  // The gradient spans the whole emblem, not the single part, so all shaded parts darken together
  // by 0.3 from top to bottom.
  auto shade = [&](int role, double light) {
    Ink k = Vertical(role, light, light - 0.3, y, y + size);
    k.bevel = 0.22;
    return k;
  };
  Contour shape = baseShape(e.at("shape").get<std::string>());
  int field = roleOf(e, "field", kMain), rim = roleOf(e, "rim", kSecond);
  // A dark edge round everything, then the rim, then the field.
  cv.fill(scaled({Offset(shape, 2.2)}, x, y, size), Flat(kMain, 0.0));
  cv.fill(scaled({shape}, x, y, size), shade(rim, 1.0));
  // The field is the same outline shrunk by the rim width, so what stays uncovered is the rim. At
  // size 72 the default 5.5 units leave about 4 pixels.
  Contour inner = Offset(shape, -numOf(e, "rimWidth", 5.5));
  cv.fill(scaled({inner}, x, y, size), shade(field, numOf(e, "fieldLight", 0.9)));
  if (e.value("shape", std::string()) == "stripes" && e.value("bands", true)) {
    // Three upright bands across the field.
    for (int k = 0; k < 3; ++k) {
      // The bands start at 23, 45 and 67 and are 10 wide, which keeps them inside the field left
      // by the default rim.
      double bx = 23 + k * 22;
      cv.fill(scaled({Contour{{bx, 15}, {bx + 10, 15}, {bx + 10, 85}, {bx, 85}}}, x, y, size), shade(rim, 0.85));
    }
  }
  if (!e.contains("figure")) return;
  for (const json& it : e["figure"]) {
    bool isLine = false;
    double width = 0;
    std::vector<Contour> cs = itemContours(it, fonts, &isLine, &width);
    int role = roleOf(it, "ink", kSecond);
    double light = numOf(it, "light", 0.95);
    double edge = numOf(it, "outline", it.contains("text") ? 2.4 : 0.0);
    std::vector<Contour> placed = scaled(cs, x, y, size);
    // Erasing cuts through everything painted so far, plate included, back to transparent; items
    // later in the list can paint there again.
    if (it.value("erase", false)) {
      cv.erase(placed);
      continue;
    }
    if (isLine) {
      // The edge is a wider line laid under the real one, showing by the outline width on each
      // side: width 4 with outline 1 is drawn 6 wide first.
      if (edge > 0)
        for (const Contour& c : placed)
          cv.line(c, (width + 2 * edge) * u, Flat(roleOf(it, "edgeInk", kMain), numOf(it, "edgeLight", 0.0)),
                  it.value("closed", false));
      for (const Contour& c : placed) cv.line(c, width * u, shade(role, light), it.value("closed", false));
      continue;
    }
    if (edge > 0) {
      // The line is centred on the contour, so it is drawn at twice the outline width and the fill
      // then hides the inner half. All contours are outlined before the fill, so no edge lies over
      // a neighbouring letter.
      for (const Contour& c : placed) cv.line(c, 2 * edge * u, Flat(roleOf(it, "edgeInk", kMain), numOf(it, "edgeLight", 0.0)), true);
    }
    // All contours go into one fill because winding is counted across them; filled one by one, the
    // holes in letters would be painted solid.
    cv.fill(placed, shade(role, light));
  }
}

}  // namespace art
