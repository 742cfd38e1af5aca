// fieldart: the field's palettes and surface pictures.
//
//   fieldart build SOURCES OUT
//       from SOURCES/arcade.json and SOURCES/surfaces.json writes into the
//       folder OUT: arcade.pal, the surface palettes (GFTEXT0.PAL ...),
//       backpage.64k, grass.64k and crowd.dat.
//   fieldart sheet SOURCES OUT.png
//       a picture for review: the five stand patterns at four times their
//       size, the plain ground, the grass texture and the ground strip, on
//       each surface's palette.
#include <cstdio>
#include <string>
#include <vector>

#include "fieldart_core.h"
#include "scrimmage/base/field/field_palette.h"
#include "tools/scrimart/scrimart_core.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "fieldart: %s\n", why.c_str());
  return 1;
}

struct Sources {
  std::string arcade, surfaces;
  std::vector<std::string> names;
  uint8_t arcadeRgb[768];
  uint8_t surfaceRgb[3][768];
};

bool load(const std::string& folder, Sources* s, std::string* why) {
  if (!toolfiles::ReadWhole(folder + "/arcade.json", &s->arcade)) return (*why = "cannot read " + folder + "/arcade.json"), false;
  if (!toolfiles::ReadWhole(folder + "/surfaces.json", &s->surfaces))
    return (*why = "cannot read " + folder + "/surfaces.json"), false;
  if (!fieldart::ArcadePalette(s->arcade, s->arcadeRgb, why)) return (*why = "arcade.json: " + *why), false;
  if (!fieldart::SurfaceFiles(s->surfaces, &s->names, why)) return (*why = "surfaces.json: " + *why), false;
  for (int i = 0; i < 3; ++i)
    if (!fieldart::SurfacePalette(s->surfaces, i, s->surfaceRgb[i], why)) return (*why = "surfaces.json: " + *why), false;
  return true;
}

int build(const std::string& src, const std::string& out) {
  Sources s;
  std::string why;
  if (!load(src, &s, &why)) return fail(why);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"arcade.pal", scrimart::MakePalette(s.arcadeRgb)},
      {"backpage.64k", fieldart::Backpage()},
      {"grass.64k", fieldart::Grass()},
      {"crowd.dat", fieldart::CrowdDat()},
  };
  for (int i = 0; i < 3; ++i) files.push_back({s.names[(size_t)i], scrimart::MakePalette(s.surfaceRgb[i])});
  for (auto& [name, bytes] : files)
    if (!toolfiles::WriteWhole(out + "/" + name, bytes)) return fail("cannot write " + out + "/" + name);
  return 0;
}

int sheet(const std::string& src, const std::string& out) {
  Sources s;
  std::string why;
  if (!load(src, &s, &why)) return fail(why);
  // Per surface a band: the patterns x4 (128 x 64 each), then the grass
  // texture, then 64 rows of the ground strip as the ground fill reads it.
  const int bandHeight = 64 + 8 + 256 + 8 + 120 + 16;
  scrimart::Picture p;
  p.width = 5 * 136 + 8;
  p.height = 3 * bandHeight;
  p.pixels.assign((size_t)(p.width * p.height), 255);
  // Colours: each surface's 48 entries at 48 x band, greys for the rest.
  for (int i = 0; i < 256; ++i) p.rgb[3 * i] = p.rgb[3 * i + 1] = p.rgb[3 * i + 2] = 40;
  std::vector<uint8_t> page = fieldart::Backpage(), grass = fieldart::Grass();
  for (int band = 0; band < 3; ++band) {
    for (int i = 0; i < 48; ++i)
      for (int k = 0; k < 3; ++k) p.rgb[3 * (band * 48 + i) + k] = scrimart::To8(s.surfaceRgb[band][3 * (144 + i) + k]);
    int top = band * bandHeight;
    auto put = [&](int x, int y, uint8_t v) {
      if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[(size_t)(y * p.width + x)] = (uint8_t)(band * 48 + v);
    };
    for (int level = 0; level < fieldart::kPatternCount; ++level) {
      std::vector<uint8_t> pattern = fieldart::StandPattern(level);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) put(4 + level * 136 + x, top + y, pattern[(size_t)((y / 4) * 32 + (x / 4))]);
    }
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) put(4 + x, top + 72 + y, grass[(size_t)(y * 256 + x)]);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) put(268 + x, top + 72 + y, page[(size_t)((y % 4) * 4 + x % 4)]);
    // The ground fill from the horizon at row 360 of a 480-row screen.
    int h = 360, m = 9240 / (480 - h) - 1;
    for (int r = 0; r < 120; ++r)
      for (int x = 0; x < 640 && x < p.width; ++x)
        put(x, top + 336 + r, page[(size_t)(4 * (kGroundStripWord + 3) + 4 * m * r + x)]);
  }
  if (!scrimart::WritePng(out, p)) return fail("cannot write " + out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "build") return build(a[1], a[2]);
  if (a.size() == 3 && a[0] == "sheet") return sheet(a[1], a[2]);
  return fail("usage: fieldart build SOURCES OUT | fieldart sheet SOURCES OUT.png");
}
