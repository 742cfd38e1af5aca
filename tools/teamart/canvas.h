// The drawing surface of the team, controller and stadium art: a picture is
// drawn at several samples per pixel in inks (a ramp of the archive's
// palette and a light level on it), then reduced to one palette entry per
// pixel. Ramps run from their brightest entry to their darkest, so light 1
// takes a ramp's first entry and light 0 its last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Pt {
  double x, y;
};
using Contour = std::vector<Pt>;

// What a shape is drawn with: a ramp (0 is no ink: transparent) and a light
// level that may change across the picture (light at x, y = light + dx x +
// dy y, in picture pixels).
struct Ink {
  int ramp = 0;
  double light = 1.0, dx = 0.0, dy = 0.0;
  // Pixels of one group get a lit upper-left and a shaded lower-right edge
  // where they border another group (0: no edges).
  double bevel = 0.0;
};

Ink Flat(int ramp, double light);
// Light from top to bottom over the rows y0..y1.
Ink Vertical(int ramp, double top, double bottom, double y0, double y1);

// A ramp as the picture's palette holds it.
// Ramps of one picture: 1 .. kMaxRamps - 1.
constexpr int kMaxRamps = 16;

struct Ramp {
  int first = 0, count = 0;
  bool dither = false;  // ordered dither between its entries (smooth gradients)
};

class Canvas {
 public:
  Canvas(int width, int height, int samples);

  int width() const { return w_; }
  int height() const { return h_; }
  int samples() const { return ss_; }

  // Fills the area inside the contours (non-zero winding across all of
  // them, so holes wind the other way or are drawn over), in picture pixels.
  void fill(const std::vector<Contour>& contours, const Ink& ink);
  void fill(const Contour& contour, const Ink& ink) { fill(std::vector<Contour>{contour}, ink); }
  void ellipse(double cx, double cy, double rx, double ry, const Ink& ink);
  void rect(double x, double y, double w, double h, const Ink& ink);
  // A line of the given width through the points, with round joins and ends.
  void line(const Contour& points, double width, const Ink& ink, bool closed = false);
  // Clears the area of the contours back to no ink.
  void erase(const std::vector<Contour>& contours);

  // Per sample: ink and light; a caller may paint samples itself.
  struct Sample {
    uint8_t ramp = 0;
    uint16_t group = 0;
    float light = 0;
  };
  Sample& at(int sx, int sy) { return px_[(size_t)sy * sw_ + sx]; }
  const Sample& at(int sx, int sy) const { return px_[(size_t)sy * sw_ + sx]; }
  int sampleWidth() const { return sw_; }
  int sampleHeight() const { return sh_; }
  uint16_t newGroup() { return ++group_; }
  double bevelOf(uint16_t group) const { return group < bevel_.size() ? bevel_[group] : 0.0; }

  // Lights and shades the edges of groups that asked for a bevel.
  void applyBevels();

  // One palette entry per pixel: 0 where fewer than half the samples carry
  // ink, else the entry of the ramp most samples carry at their mean light
  // (ordered dither between entries for the ramps that ask for it, or for
  // every ramp).
  std::vector<uint8_t> reduce(const std::vector<Ramp>& ramps, bool ditherAll = false) const;

 private:
  void paintSpans(const std::vector<Contour>& contours, const Ink* ink);

  int w_, h_, ss_, sw_, sh_;
  std::vector<Sample> px_;
  uint16_t group_ = 0;
  std::vector<double> bevel_;
};

// Shapes in a box (x, y, w, h), as contours.
Contour Circle(double cx, double cy, double rx, double ry, int steps = 0);
Contour Shield(double x, double y, double w, double h);
Contour Diamond(double x, double y, double w, double h);
Contour Pennant(double x, double y, double w, double h);
Contour Star(double cx, double cy, double outer, double inner, int points = 5, double turn = 0);
Contour RoundRect(double x, double y, double w, double h, double r);
Contour Hexagon(double x, double y, double w, double h);
// The contour grown (positive) or shrunk (negative) by d along its normals:
// good enough for the convex-ish outlines of badges.
Contour Offset(const Contour& c, double d);
// Contours moved and scaled: p' = origin + p x scale.
std::vector<Contour> Place(const std::vector<Contour>& c, double ox, double oy, double sx, double sy);

// Text as contours: the string in a font file, fitted into the box (kept
// in proportion up to the box's height, squeezed sideways to its width).
std::vector<Contour> Text(const std::string& fontFile, const std::string& text, double x, double y, double w,
                          double h);

}  // namespace art
