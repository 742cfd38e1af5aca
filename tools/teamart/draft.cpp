// The draft room's card backgrounds and round animation.
#include "draft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "league/logo_cells.h"
#include "parallel.h"

namespace art {

namespace {

using namespace draftplan;

// Slate and white for the generic card (6-bit).
constexpr uint8_t kGenericColours[3][3] = {{22, 26, 31}, {50, 52, 56}, {40, 42, 46}};
constexpr uint8_t kNeutral[3] = {62, 62, 60};

void paintRamp(voz::Palette& p, const uint8_t colour[3], int first, int last) {
  uint8_t rgb[768] = {};
  logocells::FillRamp(colour, first, last, rgb);
  for (int i = first; i <= last; ++i) {
    p[(size_t)i] = voz::Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    if (voz::IsFree(p[(size_t)i])) p[(size_t)i].g = 4;
  }
}

voz::Cell drawCard(const TeamSource* source, const uint8_t colours[3][3], const Fonts& fonts, int number) {
  const int w = kCardWidth, h = kCardHeight;
  Canvas cv(w, h, 4);
  // The card: a rounded frame in the trim colour, the face in the main
  // colour lit from the top, a band of the second colour under the
  // emblem, and a darker floor where the photo stands.
  cv.fill(RoundRect(0, 0, w, h, 8), Flat(kTrim, 0.8));
  cv.fill(RoundRect(3, 3, w - 6, h - 6, 6), Vertical(kMain, 1.0, 0.35, 0, h));
  cv.rect(3, 86, w - 6, 10, Flat(kSecond, 0.9));
  cv.rect(3, 96, w - 6, 2, Flat(kTrim, 0.6));
  cv.fill(RoundRect(8, h - 46, w - 16, 40, 4), Vertical(kMain, 0.2, 0.05, h - 46, h - 6));
  if (source) DrawEmblem(cv, source->emblem, fonts, (w - 72) / 2.0, 10, 72);
  cv.applyBevels();
  std::vector<Ramp> ramps(kRoleCount + 1);
  ramps[kMain] = Ramp{kMainFirst, kSecondFirst - kMainFirst, true};
  ramps[kSecond] = Ramp{kSecondFirst, kTrimFirst - kSecondFirst, true};
  ramps[kTrim] = Ramp{kTrimFirst, kNeutralFirst - kTrimFirst};
  ramps[kMask] = Ramp{kNeutralFirst, kCardLast - kNeutralFirst + 1};
  voz::Cell c;
  char name[16];
  std::snprintf(name, sizeof name, "CARD%02d", number);
  c.name = name;
  c.x = 0;
  c.y = 0;
  c.w = w;
  c.h = h;
  c.ownPalette = true;
  c.palFrom = kCardFirst;
  c.palTo = kCardLast;
  paintRamp(c.palette, colours[0], kMainFirst, kSecondFirst - 1);
  paintRamp(c.palette, colours[1], kSecondFirst, kTrimFirst - 1);
  paintRamp(c.palette, colours[2], kTrimFirst, kNeutralFirst - 1);
  paintRamp(c.palette, kNeutral, kNeutralFirst, kCardLast);
  c.px = cv.reduce(ramps);
  return c;
}

}  // namespace

std::vector<voz::Cell> DrawCardBackgrounds(const std::vector<TeamSource>& sources, const Fonts& fonts) {
  std::vector<voz::Cell> cells((size_t)kCards);
  ParallelFor(kCards, [&](int n) {
    if (n == kGenericCard) {
      cells[(size_t)n] = drawCard(nullptr, kGenericColours, fonts, n);
      return;
    }
    const int cell = logocells::LogoCell(n + 1);
    const TeamSource* s = cell >= 0 && cell < (int)sources.size() ? &sources[(size_t)cell] : nullptr;
    if (!s) {
      cells[(size_t)n] = drawCard(nullptr, kGenericColours, fonts, n);
      return;
    }
    uint8_t colours[3][3];
    for (int k = 0; k < 3; ++k) std::copy(SourceColour(*s, k == 0 ? 0 : k == 1 ? 2 : 6), SourceColour(*s, k == 0 ? 0 : k == 1 ? 2 : 6) + 3, colours[k]);
    cells[(size_t)n] = drawCard(s, colours, fonts, n);
  });
  return cells;
}

std::vector<voz::Cell> DrawRoundAnimation(const Fonts& fonts) {
  const int total = kRounds * kFrames;
  std::vector<voz::Cell> cells((size_t)total);
  const int w = kAnimationWidth, h = kAnimationHeight;
  ParallelFor(total, [&](int i) {
    const int round = i / kFrames + 1, frame = i % kFrames;
    Canvas cv(w, h, 3);
    const std::string text = "ROUND " + std::to_string(round);
    // Gold figures, lit from the top (ramp 1; see the turn below).
    cv.fill(Text(fonts.sans, text, 16, 6, w - 32, h - 12), Vertical(1, 0.85, 0.4, 6, h - 6));
    cv.applyBevels();
    // The light: a slanted band that crosses the figures in 15 steps,
    // brightening what it covers and glowing faintly around it.
    const double centre = -40.0 + frame * (w + 80.0) / (kFrames - 1);
    for (int sy = 0; sy < cv.sampleHeight(); ++sy)
      for (int sx = 0; sx < cv.sampleWidth(); ++sx) {
        Canvas::Sample& s = cv.at(sx, sy);
        const double x = (double)sx / cv.samples(), y = (double)sy / cv.samples();
        const double d = std::fabs(x - centre + (y - h / 2.0) * 0.4);
        if (s.ramp == 1) {
          if (d < 22) s.light = std::min(1.0f, s.light + (float)(0.6 * (1.0 - d / 22.0)));
        } else if (d < 6 && y > 8 && y < h - 8) {
          s.ramp = 2;
          s.light = (float)(0.9 - d / 8.0);
        }
      }
    std::vector<Ramp> ramps(3);
    // Canvas ramps run bright to dark; the palette's ramps run dark to
    // bright, so the pixels are turned round below.
    ramps[1] = Ramp{kGoldFirst, kGoldLast - kGoldFirst + 1};
    ramps[2] = Ramp{kGlowFirst, kGlowLast - kGlowFirst + 1};
    std::vector<uint8_t> px = cv.reduce(ramps);
    for (uint8_t& p : px) {
      if (p >= kGoldFirst && p <= kGoldLast) p = (uint8_t)(kGoldFirst + kGoldLast - p);
      else if (p >= kGlowFirst && p <= kGlowLast) p = (uint8_t)(kGlowFirst + kGlowLast - p);
    }
    voz::Cell c;
    char name[16];
    std::snprintf(name, sizeof name, "D%02d_%02d", round, frame);
    c.name = name;
    c.x = kAnimationX;
    c.y = kAnimationY;
    c.w = w;
    c.h = h;
    c.px = std::move(px);
    cells[(size_t)i] = std::move(c);
  });
  return cells;
}

}  // namespace art
