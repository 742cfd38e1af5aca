/*
 * Draws the joystick, computer and keyboard pictures as animation frames, plus two titles, and
 * returns them as cells that share one palette. DrawControllers turns each frame number into a
 * glow and a lift, drawDevice paints a fresh canvas from those two values, and the canvas is then
 * bevelled and reduced to palette entries. The ramp table ties the steps together: the palette is
 * filled from it, the inks name its rows and the reduction picks entries through it.
 */
#include "controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art_plan.h"
#include "canvas.h"

namespace art {
namespace {

// Ramps of the shared palette, brightest first.
enum ControllerInk { kBody = 1, kBase, kHomeLight, kRoadLight, kGlow, kInks };
// Row 0 stays empty because ramp 0 means no ink. The other rows follow each other without a gap,
// 126 + 16 = 142, 142 + 6 = 148 and so on up to 181, so lengthening one means moving those after
// it, or two inks would share entries.
const Ramp kRamps[kInks] = {{}, {126, 16}, {142, 6}, {148, 12}, {160, 12}, {172, 10}};

voz::Palette palette() {
  voz::Palette p;
  auto ramp = [&](int ink, int r0, int g0, int b0, int r1, int g1, int b1) {
    const Ramp& r = kRamps[ink];
    for (int i = 0; i < r.count; ++i) {
      // Dividing by count - 1 makes the last entry land exactly on the end colour, and needs a
      // ramp of at least two entries. For kBase, i = 1 of 6 gives t = 0.2 and a green of 78 -
      // 11.6, rounded to 66.
      double t = (double)i / (r.count - 1);
      p[(size_t)(r.first + i)] = voz::Rgb{(uint8_t)std::lround(r0 + (r1 - r0) * t), (uint8_t)std::lround(g0 + (g1 - g0) * t),
                                          (uint8_t)std::lround(b0 + (b1 - b0) * t)};
    }
  };
  ramp(kBody, 238, 240, 244, 58, 62, 72);
  ramp(kBase, 74, 78, 90, 18, 20, 26);
  ramp(kHomeLight, 150, 220, 255, 14, 34, 66);
  ramp(kRoadLight, 255, 168, 120, 66, 18, 14);
  ramp(kGlow, 255, 252, 214, 96, 74, 24);
  return p;
}

// One frame: lift in pixels, light of the side's lamps 0-1.
void drawDevice(Canvas& cv, int device, int side, double lift, double glow, const Fonts& fonts) {
  const double W = cv.width(), H = cv.height();
  const int lamp = side ? kRoadLight : kHomeLight;
  const double cx = W / 2, foot = H - 12;
  // The shadow under it shrinks as it rises.
  double sh = 1.0 - lift / 30;
  // At the full lift of 10 pixels sh is 0.67, so the half-width goes from 50 to about 33.
  cv.ellipse(cx, foot + 4, 50 * sh, 7 * sh, Flat(kBase, 0.9));
  // A halo behind a chosen device.
  // A soft glow behind a chosen device, in rings from dark to bright.
  if (glow > 0.1)
    for (int ring = 0; ring < 4; ++ring) {
      // Later rings are smaller and cover the middle of the earlier ones, so the order matters. At
      // glow 1 the radii run 58, 45.2, 32.5, 19.7 while the light climbs 0.08, 0.24, 0.40, 0.56.
      double r = (1.0 - ring * 0.22) * (30 + 28 * glow);
      cv.ellipse(cx, foot - (device == 3 ? 24 : 46) - lift, r * 1.1, r * (device == 3 ? 0.7 : 0.9),
                 Flat(lamp, glow * (0.08 + 0.16 * ring)));
    }
  // The rows of the gradient move with the lift, so each part keeps its shading as the device
  // rises.
  auto body = [&](double light) {
    Ink k = Vertical(kBody, light, light - 0.45, foot - 90 - lift, foot - lift);
    k.bevel = 0.2;
    return k;
  };
  // A lamp keeps 15 percent of its base light at glow 0, so it stays visible when dark.
  auto lit = [&](double base) { return Flat(lamp, std::clamp(base * (0.15 + 0.85 * glow), 0.0, 1.0)); };
  const double y = foot - lift;
  if (device == 0 || device == 1) {
    // A joystick: a domed base, the stick with its grip, the fire button
    // and the number of the port.
    cv.fill(Contour{{cx - 44, y}, {cx + 44, y}, {cx + 36, y - 16}, {cx - 36, y - 16}}, body(0.75));
    cv.ellipse(cx, y - 16, 36, 8, body(0.95));
    if (device == 0) {
      cv.line({{cx, y - 16}, {cx + 4, y - 62}}, 7, body(0.6));
      cv.fill(RoundRect(cx - 6, y - 86, 20, 30, 8), body(0.9));
      cv.ellipse(cx + 4, y - 88, 7, 4, lit(1.0));
    } else {
      cv.line({{cx, y - 16}, {cx - 2, y - 58}}, 6, body(0.6));
      cv.ellipse(cx - 2, y - 64, 13, 13, body(0.9));
      cv.ellipse(cx - 6, y - 68, 4, 4, Flat(kBody, 1.0));
    }
    cv.ellipse(cx - 28, y - 20, 8, 4, lit(1.0));
    cv.ellipse(cx + 28, y - 20, 6, 3, lit(0.8));
    cv.fill(Text(fonts.sans, device == 0 ? "1" : "2", cx - 10, y - 14, 20, 13), Flat(kGlow, 0.15 + 0.85 * glow));
  } else if (device == 2) {
    // The computer: a monitor on its foot, the screen lit with lines of text.
    cv.fill(Contour{{cx - 22, y}, {cx + 22, y}, {cx + 12, y - 10}, {cx - 12, y - 10}}, body(0.6));
    cv.rect(cx - 6, y - 22, 12, 14, body(0.5));
    cv.fill(RoundRect(cx - 46, y - 88, 92, 68, 6), body(0.85));
    cv.rect(cx - 38, y - 81, 76, 50, lit(0.55));
    for (int i = 0; i < 5; ++i) {
      // The remainder scatters the line lengths the same way in every frame: 20, 38, 56, 29, 47.
      // The longest ends at cx + 24, inside the screen's edge at cx + 38.
      double len = 20 + (i * 37 % 5) * 9;
      cv.rect(cx - 32, y - 76 + i * 9, len, 4, Flat(kGlow, 0.2 + 0.8 * glow));
    }
    cv.ellipse(cx + 36, y - 25, 3, 3, lit(1.0));
  } else {
    // The keyboard, seen from the front and above: rows of keys.
    cv.fill(Contour{{cx - 58, y}, {cx + 58, y}, {cx + 50, y - 40}, {cx - 50, y - 40}}, body(0.8));
    for (int row = 0; row < 4; ++row) {
      double ry = y - 36 + row * 9, inset = 48 - row * 2.0;
      // The front row has seven keys, centred, with the fourth widened as a space bar. It ends
      // near cx + 25, which leaves room for the two lamps at cx + 36 and cx + 44.
      int keys = 11 - (row == 3 ? 4 : 0);
      double kw = (2 * inset) / 11.0;
      double x0 = row == 3 ? cx - kw * 3.5 : cx - inset;
      for (int k2 = 0; k2 < keys; ++k2) {
        double kw2 = row == 3 && k2 == 3 ? kw * 0.96 : kw * 0.8;
        cv.fill(RoundRect(x0 + k2 * kw, ry, kw2, 7, 1.5), body(0.95));
      }
    }
    cv.rect(cx + 36, y - 8, 5, 3, lit(1.0));
    cv.rect(cx + 44, y - 8, 5, 3, lit(0.8));
  }
}

}  // namespace

std::vector<voz::Cell> DrawControllers(const Fonts& fonts) {
  std::vector<voz::Cell> out;
  voz::Palette pal = palette();
  std::vector<Ramp> ramps(kRamps, kRamps + kInks);
  // Every cell of the archive has the controller pictures' own palette.
  auto add = [&](const std::string& name, int x, int y, Canvas& cv) {
    voz::Cell c;
    c.name = name;
    c.x = x;
    c.y = y;
    c.w = cv.width();
    c.h = cv.height();
    c.ownPalette = true;
    c.palFrom = artplan::kControllerFirst;
    c.palTo = artplan::kControllerLast;
    c.palette = pal;
    c.px = cv.reduce(ramps);
    out.push_back(std::move(c));
  };
  for (int device = 0; device < 4; ++device)
    for (int side = 0; side < 2; ++side)
      for (int given = 0; given < 2; ++given) {
        std::string first = artplan::kControllerCells[device].name[side][given];
        // The table holds the name of frame 00; dropping its last two characters leaves the stem
        // that each frame number is added to.
        std::string stem = first.substr(0, first.size() - 2);
        for (int f = 0; f < artplan::kControllerFrames; ++f) {
          double t = (double)f / (artplan::kControllerFrames - 1);
          // Giving up runs the glow from 1 down to 0, so its first frame matches the last chosen
          // one. With eight frames its lift is 0.8 in frame 5, 1.7 in frame 6 and 0 in frame 7:
          // the bounce.
          if (given) t = 1 - t;
          // Rising eases out; settling drops back with a little bounce.
          double lift = given ? 10 * t * t + (f == artplan::kControllerFrames - 2 ? 1.5 : 0) : 10 * (1 - (1 - t) * (1 - t));
          Canvas cv(artplan::kControllerWidth, artplan::kControllerHeight, 4);
          drawDevice(cv, device, side, lift, t, fonts);
          // Bevels change the light of the samples, so they must be applied before add reduces the
          // canvas.
          cv.applyBevels();
          char name[12];
          std::snprintf(name, sizeof name, "%s%02d", stem.c_str(), f);
          add(name, artplan::kControllerX[side], artplan::kControllerY[side], cv);
        }
      }
  for (const artplan::ControllerTitle& t : artplan::kControllerTitles) {
    const int w = artplan::kControllerTitleWidth, h = artplan::kControllerTitleHeight;
    Canvas cv(w, h, 4);
    // The dark copy, two pixels right and down, goes first so that the bright text covers all but
    // its shadow. No title ink has a bevel, so applyBevels is not called.
    cv.fill(Text(fonts.sans, t.text, 12, 8, w - 24, 30), Flat(kBase, 0.1));
    cv.fill(Text(fonts.sans, t.text, 10, 6, w - 24, 30), Vertical(kGlow, 1.0, 0.35, 6, 36));
    cv.rect(40, h - 5, w - 80, 2, Flat(kGlow, 0.55));
    add(t.cell, artplan::kControllerTitleX, artplan::kControllerTitleY, cv);
  }
  return out;
}

}  // namespace art
