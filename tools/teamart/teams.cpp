/*
 * Turns the team sources into palettised cells for each archive kind and side. ReadTeamSources
 * checks the JSON and returns a vector indexed by cell number, and DrawTeamArchives relies on that
 * order when it looks up a source by position. Each source is drawn onto canvases, which are
 * reduced to indices within the ramps of a layout, while CellPalette colours those same ramps, so
 * pixels and palette have to agree on the layout. The sources are drawn in parallel into separate
 * results, which are merged into cell order at the end.
 */
#include "teams.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "helmet.h"
#include "parallel.h"

namespace art {
namespace {

using nlohmann::json;
using artplan::TeamArchive;
using logocells::ColourRamp;

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

// Designs that no club carries are drawn in slate and white.
constexpr uint8_t kNeutral[3][3] = {{22, 26, 31}, {60, 60, 60}, {22, 26, 31}};

// Maps team colours 0, 2 and 6 to rows 0, 1 and 2 of a source's colour table; a number other than
// 0 or 2 lands in row 2.
int colourSlot(int colourNumber) { return colourNumber == 0 ? 0 : colourNumber == 2 ? 1 : 2; }

// Returns the first ramp and writes the number of ramps to count, so callers must use the two
// together.
const ColourRamp* layout(const TeamArchive& k, int side, bool generic, int* count) {
  *count = generic ? k.genericCount : k.clubCount;
  return generic ? k.generic[side] : k.club[side];
}

// The ramp of each ink in a layout.
std::vector<Ramp> inkRamps(const ColourRamp* r, int n) {
  // Gives the position of the first ramp with this colour number, or -1, which the trim fallback
  // below tests for.
  auto find = [&](int colour) {
    for (int i = 0; i < n; ++i)
      if (r[i].colour == colour) return i;
    return -1;
  };
  // Both ends of a ramp are inclusive, hence the + 1: first 10 and last 17 give a ramp of 8
  // entries.
  auto ramp = [&](int i) { return Ramp{r[i].first, r[i].last - r[i].first + 1}; };
  // A layout must hold colours 0 and 2, as their positions are used unchecked; only colour 6 may
  // be absent, and trim is then drawn in the second colour.
  int main = find(0), second = find(2), trim = find(6);
  std::vector<Ramp> out(kRoleCount);
  out[kMain] = ramp(main);
  out[kSecond] = ramp(second);
  out[kTrim] = ramp(trim >= 0 ? trim : second);
  // Face masks stand out in the second colour.
  out[kMask] = ramp(second);
  return out;
}

voz::Cell makeCell(const TeamArchive& k, int side, const std::string& name, const TeamSource& s,
                   const std::vector<uint8_t>& px) {
  voz::Cell c;
  c.name = name;
  c.x = k.x[side];
  c.y = k.y[side];
  c.w = k.width;
  c.h = k.height;
  c.ownPalette = true;
  c.palFrom = k.first[side];
  c.palTo = k.last[side];
  c.palette = CellPalette(k, side, s.colour, s.generic);
  c.px = px;
  return c;
}

// A format with a single number simply ignores b. Names are cut to 15 characters plus the
// terminator.
std::string cellName(const char* format, int a, int b = 0) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

}  // namespace

// The pointer leads into s itself, so it is valid only as long as that source is.
const uint8_t* SourceColour(const TeamSource& s, int colourNumber) { return s.colour[colourSlot(colourNumber)]; }

voz::Palette CellPalette(const TeamArchive& k, int side, const uint8_t colours[3][3], bool generic) {
  voz::Palette p;
  uint8_t rgb[768] = {};
  auto paint = [&](const ColourRamp* r, int n) {
    for (int i = 0; i < n; ++i) logocells::FillRamp(colours[colourSlot(r[i].colour)], r[i].first, r[i].last, rgb);
  };
  int n;
  const ColourRamp* club = layout(k, side, false, &n);
  // The club ramps are painted for generic cells too; the generic ramps follow and win wherever
  // the two overlap.
  paint(club, n);
  if (generic) {
    const ColourRamp* g = layout(k, side, true, &n);
    paint(g, n);
  }
  // Only the range this side owns is copied. An index inside it that no ramp covers comes from the
  // zeroed buffer, and entries outside keep the palette's default.
  for (int i = k.first[side]; i <= k.last[side]; ++i) {
    p[(size_t)i] = voz::Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    // A team colour that comes out magenta would read as a free entry.
    if (voz::IsFree(p[(size_t)i])) p[(size_t)i].g = 4;
  }
  return p;
}

std::vector<TeamSource> ReadTeamSources(const std::string& folder, const std::vector<Club>& clubs) {
  std::vector<TeamSource> out(logocells::kCellCount);
  std::vector<bool> have(logocells::kCellCount, false);
  // Errors raised inside the loop are caught at its end and thrown again with the file name in
  // front, so the messages here need not name the file.
  for (const auto& [f, j] : ReadJsonSources(folder)) {
    try {
      if (!j.contains("cell") || !j["cell"].is_number_integer()) bad("\"cell\" must be the cell number 0-33");
      int cell = j["cell"];
      if (cell < 0 || cell >= logocells::kCellCount) bad("\"cell\" must be the cell number 0-33");
      if (have[(size_t)cell]) bad("a second source for cell " + std::to_string(cell));
      have[(size_t)cell] = true;
      TeamSource& s = out[(size_t)cell];
      s.cell = cell;
      s.file = f;
      s.generic = cell == logocells::kGenericCell;
      s.emblem = j.value("emblem", json());
      CheckEmblem(s.emblem);
      s.decal = j.value("decal", true);
      s.stripe = j.value("stripe", true);
      // The club that carries a logo of this cell in the 30-team league.
      const Club* carrier = nullptr;
      // Several logos may share one cell, so each is tried against every club; if more than one
      // club matches, the last one found is the carrier.
      for (int logo = 0; logo < logocells::kLogoCount; ++logo)
        if (logocells::LogoCell(logo) == cell)
          for (const Club& c : clubs)
            if (c.logo == logo) carrier = &c;
      if (carrier) {
        // The file must name the carrying club exactly as city, space, nickname; a missing "club"
        // reads as empty and is rejected as well.
        std::string name = carrier->city + " " + carrier->nickname;
        if (j.value("club", std::string()) != name)
          bad("logo " + std::to_string(carrier->logo) + " of this cell belongs to " + name + ", not to \"" +
              j.value("club", std::string()) + "\"");
        // The order matches colourSlot, so row 1 holds team colour 2 and row 2 holds team colour
        // 6.
        const int numbers[3] = {0, 2, 6};
        for (int k = 0; k < 3; ++k)
          for (int m = 0; m < 3; ++m) s.colour[k][m] = carrier->colour[numbers[k]][m];
        s.label = carrier->abbreviation + " " + std::to_string(carrier->logo);
      } else if (j.contains("colours")) {
        const json& cs = j["colours"];
        if (!cs.is_array() || cs.size() != 3) bad("\"colours\" are team colours 0, 2 and 6, three 6-bit components each");
        for (int k = 0; k < 3; ++k)
          for (int m = 0; m < 3; ++m) {
            const json& v = cs[(size_t)k][(size_t)m];
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 63)
              bad("\"colours\" are team colours 0, 2 and 6, three 6-bit components each");
            s.colour[k][m] = (uint8_t)v.get<int>();
          }
        s.label = j.value("label", "cell " + std::to_string(cell));
      } else {
        std::copy(&kNeutral[0][0], &kNeutral[0][0] + 9, &s.colour[0][0]);
        s.label = j.value("label", "cell " + std::to_string(cell));
      }
    } catch (const std::exception& e) {
      bad(f + ": " + e.what());
    }
  }
  // Duplicates were refused above, so once this passes each cell has exactly one source and out
  // has no default entries left.
  for (int c = 0; c < logocells::kCellCount; ++c)
    if (!have[(size_t)c]) bad(folder + ": no source for cell " + std::to_string(c));
  return out;
}

TeamArchives DrawTeamArchives(const std::vector<TeamSource>& sources, const Fonts& fonts) {
  // Sized before the parallel loop so that each worker writes only to its own element and needs no
  // lock.
  std::vector<TeamArchives> each(sources.size());
  ParallelFor((int)sources.size(), [&](int i) {
    const TeamSource& s = sources[(size_t)i];
    TeamArchives& out = each[(size_t)i];
    // A square emblem as large as the cell allows.
    for (int kind = 0; kind < artplan::kKinds; ++kind) {
      const TeamArchive& k = artplan::kTeamArchives[kind];
      if (k.helmet) continue;
      Canvas cv(k.width, k.height, 4);
      // Leaves at least 2 pixels on each side: a 64 by 48 cell gets a 44 pixel emblem at (10, 2).
      double size = std::min(k.width, k.height) - 4;
      DrawEmblem(cv, s.emblem, fonts, (k.width - size) / 2, (k.height - size) / 2, size);
      cv.applyBevels();
      for (int side = 0; side < 2; ++side) {
        int n;
        const ColourRamp* r = layout(k, side, s.generic, &n);
        out.cells[(size_t)kind][(size_t)side].push_back(
            makeCell(k, side, cellName(k.cellFormat, s.cell), s, cv.reduce(inkRamps(r, n))));
      }
    }
    Canvas decal(48, 48, 5);
    DrawEmblem(decal, s.emblem, fonts, 0, 0, 48);
    decal.applyBevels();
    HelmetLook look;
    look.stripe = s.stripe;
    // A null decal stands for a helmet without one. The look only points at the local canvas, so
    // it must not outlive this call.
    look.decal = s.decal ? &decal : nullptr;
    for (int kind = 0; kind < artplan::kKinds; ++kind) {
      const TeamArchive& k = artplan::kTeamArchives[kind];
      if (!k.helmet) continue;
      int frames = k.turning ? logocells::kTurnFrames : 1;
      for (int f = 0; f < frames; ++f) {
        Canvas turned(k.width, k.height, 3);
        // The turn is given as a fraction of a full circle: frame 3 of 12 is 0.25. One drawing
        // serves both sides, which differ only in ramps and palette.
        if (k.turning) DrawHelmet(turned, 0, 0, k.width, k.height, (double)f / frames, look);
        for (int side = 0; side < 2; ++side) {
          // The match-up helmets face each other: home to the right, road to the left.
          Canvas facing(k.width, k.height, 3);
          if (!k.turning) DrawHelmet(facing, 0, 0, k.width, k.height, side ? 0.5 + 0.035 : -0.035, look);
          int n;
          const ColourRamp* r = layout(k, side, s.generic, &n);
          // The name carries the archive's cell number, while the result is still stored under the
          // source; the merge below does the reverse lookup with SourceOfCell, so the two mappings
          // must stay inverses.
          const int cell = artplan::CellOfSource(k, s.cell);
          std::string name = k.turning ? cellName(k.cellFormat, cell, f) : cellName(k.cellFormat, cell);
          out.cells[(size_t)kind][(size_t)side].push_back(
              makeCell(k, side, name, s, (k.turning ? turned : facing).reduce(inkRamps(r, n), true)));
        }
      }
    }
  });
  // In cell order.
  TeamArchives out;
  // Workers finish in no fixed order, so cells are gathered here by number. The frames of a
  // turning helmet were pushed in sequence and stay together.
  for (int kind = 0; kind < artplan::kKinds; ++kind)
    for (int n = 0; n < (int)each.size(); ++n) {
      const int source = artplan::SourceOfCell(artplan::kTeamArchives[kind], n);
      for (int side = 0; side < 2; ++side)
        for (const voz::Cell& c : each[(size_t)source].cells[(size_t)kind][(size_t)side])
          out.cells[(size_t)kind][(size_t)side].push_back(c);
    }
  return out;
}

}  // namespace art
