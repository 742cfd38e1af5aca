/*
 * Paints the polygon held in the host lists, choosing the method by the fill flag and colour, and
 * owns the two texture sets for textured faces. Loading parses a file into a temporary set and
 * installs it only when it is whole; a flag then selects which set the faces read. SetLineFade
 * leaves a scale and a cap that later outlines use, so it has to come before the lines are drawn.
 * Filling can reverse the host lists in place and change the host colours, so callers set them up
 * for each polygon.
 */
#include "scrimmage/game/field/render_hook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/game/field/pipeline.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/lz.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

namespace {

// The scale counts 1024 as one; the second value caps the level.
int32_t g_k = 1024, g_l = 6;
TextureSet g_turf, g_stadium;
bool g_stadiumActive = false;
// -1 is no valid number, so the first load is not taken for a repeat.
int g_loadedTurf = -1, g_loadedSurface = -1;
int g_loads = 0;

// An empty file or a short read counts as failure; the buffer may already have been resized by
// then.
bool readFile(const char* name, std::vector<uint8_t>* out) {
  ADOSFILE f;
  if (!f.open(name)) return false;
  int32_t n = f.size();
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  return f.hugeread(out->data(), n) == n;
}

// The host fills a polygon wound one way round on the screen only; a face
// seen from its other side comes reversed (with its texture corners).
void windForHost(int32_t* u = nullptr, int32_t* v = nullptr) {
  const int n = vm_vcnt;
  // Twice the signed area, in 64 bits so the products cannot overflow. The square from 100 to 300
  // listed clockwise on the screen gives +80000 and stays; listed the other way it gives -80000
  // and is reversed.
  int64_t area = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    area += static_cast<int64_t>(vm_xlist[i]) * vm_ylist[j] - static_cast<int64_t>(vm_xlist[j]) * vm_ylist[i];
  }
  if (area >= 0) return;
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    std::swap(vm_xlist[i], vm_xlist[j]);
    std::swap(vm_ylist[i], vm_ylist[j]);
    if (u) std::swap(u[i], u[j]), std::swap(v[i], v[j]);
  }
}

}  // namespace

void SetLineFade(int32_t z) {
  if (z >= 1600 || z <= 0) {
    g_k = 1024;
    g_l = 6;
  } else {
    // The ramp meets the fixed scale at its upper end, since 10624 - 6 x 1600 = 1024, and grows as
    // the camera comes down: 800 gives 5824.
    g_k = 10624 - 6 * z;
    g_l = 8;
  }
}

int32_t LineFadeScale() { return g_k; }
int32_t LineFadeTop() { return g_l; }

int LineFadeLevel(int32_t depth, int32_t focal) {
  if (focal == 0) return g_l;
  // Widened before multiplying, as a large depth would overflow 32 bits. Depth 20000 at focal 512
  // with scale 1024 gives 40000, then 40000 / 5000 = 8, cut to the cap of 6.
  int64_t a = static_cast<int64_t>(depth) * 1024 / focal;
  int64_t level = a * g_k / 1024 / 5000;
  return static_cast<int>(level < g_l ? level : g_l);
}

int StandPatternLevel(int k, int32_t depth, int32_t focal) {
  int level = k;
  if (depth != 0) {
    // The size of 1250 units at this depth, shrinking with distance: depth 2500 at focal 512 gives
    // 256, level 4. From 900 up the near level k stays.
    int32_t c = TsMulDiv(1250, focal, depth);
    if (c < 300)
      level = 4;
    else if (c < 600)
      level = 3;
    else if (c < 900)
      level = 2;
  }
  return level;
}

// The tests run from special to plain: outlines, stand patterns, shadow, then an ordinary fill. No
// points draws nothing.
void RasterPolygon() {
  const int n = vm_vcnt;
  if (n <= 0) return;
  if (!vm_fill) {
    if (vm_lcolor == 15 && FeatureOn(FieldFeature::SmoothLines)) {
      int level = LineFadeLevel(PolygonAverageDepth(), CurrentFocal());
      // Two points are one line; the closing loop would draw it there and back.
      if (n == 2) {
        aliasLine(vm_xlist[0], vm_ylist[0], vm_xlist[1], vm_ylist[1], level);
      } else {
        for (int i = 0; i < n; ++i) {
          int j = (i + 1) % n;
          aliasLine(vm_xlist[i], vm_ylist[i], vm_xlist[j], vm_ylist[j], level);
        }
      }
      return;
    }
    // Changed only after the smoothing test, so a 255 outline is drawn in 15 but is not smoothed.
    if (vm_lcolor == 255) vm_lcolor = 15;
    vm_poly(n, vm_xlist, vm_ylist);
    return;
  }
  windForHost();
  // Colours 238 and 239 pick their pattern by distance, entries 3 to 7; from 240 on the entry is
  // fixed, 240 being entry 0.
  const int k = vm_fcolor - 238;
  if (k >= 0 && k < StandPatternCount()) {
    if (k >= 2) {
      edgeOffset = StandPatternOffset(k - 2);
      vm_poly_rast_clipped();
      hook_EdgeDither16(vm_edgetable);
    } else if (FeatureOn(FieldFeature::TexturedStadium)) {
      edgeOffset = StandPatternOffset(StandPatternLevel(k, PolygonAverageDepth(), CurrentFocal()) + 3);
      vm_poly_rast_clipped();
      hook_EdgePattern8(vm_edgetable);
    } else {
      int stadium = CurrentFieldOptions().stadium;
      // Without textures, stadiums 1 and 2 turn 238 into 247 and 239 into 249; others get 0.
      int c = stadium == 1 || stadium == 2 ? (k == 0 ? 247 : 249) : 0;
      vm_fcolor = vm_lcolor = c;
      vm_poly(n, vm_xlist, vm_ylist);
    }
    return;
  }
  if (vm_fcolor == kShadowPixel) {
    vm_dimtable = const_cast<unsigned char*>(FieldShadeTable());
    vm_shadowPoly(n, vm_xlist, vm_ylist);
    return;
  }
  vm_poly(n, vm_xlist, vm_ylist);
}

void DrawTexturedFace(int number, int flag) {
  const TextureSet& set = g_stadiumActive ? g_stadium : g_turf;
  if (g_stadiumActive && !FeatureOn(FieldFeature::TexturedStadium)) {
    // The flat version keeps the texture path's limits on corner count and number, so switching
    // the option does not make extra faces appear.
    if (vm_vcnt == 4 && number < g_stadium.count() && ClipHostPolygon() > 0) {
      vm_fill = 1;
      vm_fcolor = 42;
      vm_lcolor = 44;
      RasterPolygon();
    }
    return;
  }
  if (!g_stadiumActive && !FeatureOn(FieldFeature::TexturedTurf)) return;
  if (vm_vcnt != 4 || number < 0 || number >= set.count()) return;
  const FieldTexture& t = set.textures[static_cast<size_t>(number)];
  __txData d{};
  d.texture = t.texels.data();
  d.transparent = flag;
  d.count = 4;
  // The last texel index, so a 64-texel side maps its corners to 0 and 63.
  const int m = t.size - 1;
  const int32_t us[4] = {0, m, m, 0}, vs[4] = {0, 0, m, m};
  for (int i = 0; i < 4; ++i) d.u[i] = us[i], d.v[i] = vs[i];
  // Runs after the corners are assigned, so a reversed face carries each texel corner along with
  // its point.
  windForHost(d.u, d.v);
  txDraw(&d);
}

// Works on a local set and moves it out at the very end, so a failure leaves the caller's set
// untouched.
bool ParseTextureSet(const uint8_t* file, size_t size, bool widen, TextureSet* out) {
  if (size < 8 || std::memcmp(file, "SHP:", 4) != 0) return false;
  uint32_t length = GetLe32(file + 4);
  // The length leaves out the 8-byte header; the size test above keeps this subtraction from
  // wrapping.
  if (length > size - 8) return false;
  const uint8_t* b = file + 8;
  std::vector<uint32_t> offsets;
  for (size_t i = 0;; ++i) {
    if (4 * i + 4 > length) return false;
    uint32_t at = GetLe32(b + 4 * i);
    if (at == 0) break;
    // Offsets count from the block start, and a zero ends the table. The first must be at least 8,
    // past its own entry and the next one.
    if (at < 4 * i + 8 || at + 8 > length) return false;
    offsets.push_back(at);
  }
  TextureSet set;
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint8_t* cell = b + offsets[i];
    // The data runs to the next cell, or to the block's end for the last cell or when the next
    // offset is not higher.
    uint32_t end = i + 1 < offsets.size() && offsets[i + 1] > offsets[i] ? offsets[i + 1] : length;
    int width = GetLe16(cell + 2), s = GetLe16(cell + 4);
    uint32_t unpacked = static_cast<uint32_t>(width) * static_cast<uint32_t>(s);
    // The width must divide 256 so that repeated texels fill a row exactly: 64 repeats 4 times.
    if (width < 1 || width > 256 || 256 % width != 0 || s < 1 || s > 256) return false;
    // A full 256 x 256 cell unpacks to 65536, whose low 16 bits are 0.
    if ((unpacked & 0xFFFF) != static_cast<uint32_t>(GetLe16(cell + 6))) return false;
    std::vector<uint8_t> raw(unpacked);
    const uint8_t* src = cell + 8;
    size_t avail = end - offsets[i] - 8;
    if (cell[0] & 1) {
      if (LzDecompress(raw.data(), raw.size(), src, avail) != static_cast<int32_t>(unpacked)) return false;
    } else {
      if (avail < unpacked) return false;
      std::memcpy(raw.data(), src, unpacked);
    }
    FieldTexture t;
    t.size = s;
    t.width = width;
    // Smaller cells sit at the top left of a zeroed block, since rows are 256 bytes apart whatever
    // the width.
    t.texels.assign(65536, 0);
    const int repeat = widen ? 256 / width : 1;
    const int rows = static_cast<int>(unpacked / static_cast<uint32_t>(width));
    for (int y = 0; y < rows && y < 256; ++y)
      for (int x = 0; x < width; ++x)
        for (int r = 0; r < repeat; ++r) t.texels[static_cast<size_t>(y) * 256 + x * repeat + r] = raw[y * width + x];
    set.textures.push_back(std::move(t));
  }
  *out = std::move(set);
  return true;
}

void LoadFieldTextures(int turf) {
  const int surface = CurrentFieldLook().surface;
  if (turf == g_loadedTurf && surface == g_loadedSurface) return;
  if (turf < 0 || turf > 30 || surface < 0 || surface > 3) AssertFailed(__FILE__, __LINE__, "Texture");
  char name[32];
  std::vector<uint8_t> bytes;
  // The surface indexes the letters, so surface 1 with turf 7 reads MFTEXT7.SHP; surfaces 0 and 3
  // share G.
  std::snprintf(name, sizeof name, "%cFTEXT%d.SHP", "GMSG"[surface], turf);
  bool found = readFile(name, &bytes);
  if (!found && turf != 0) {
    std::snprintf(name, sizeof name, "%cFTEXT0.SHP", "GMSG"[surface]);
    found = readFile(name, &bytes);
  }
  if (!found) return;
  ++g_loads;
  TextureSet turfSet;
  if (!ParseTextureSet(bytes.data(), bytes.size(), false, &turfSet)) return;
  g_turf = std::move(turfSet);
  // Records the picture asked for even when picture 0 was used in its place, so repeating the
  // request reads nothing. The failed returns above record nothing, and the next call tries again.
  g_loadedTurf = turf;
  g_loadedSurface = surface;
  g_stadiumActive = false;
  if (readFile("A7-26.shp", &bytes)) {
    ++g_loads;
    TextureSet stadium;
    if (ParseTextureSet(bytes.data(), bytes.size(), true, &stadium)) g_stadium = std::move(stadium);
  }
}

// Forgetting the numbers forces the next load to read the files again; the load counter keeps
// running.
void FreeFieldTextures() {
  g_turf = TextureSet();
  g_stadium = TextureSet();
  g_loadedTurf = g_loadedSurface = -1;
  g_stadiumActive = false;
}

void SetStadiumTexturesActive(bool on) { g_stadiumActive = on; }
const TextureSet& TurfTextures() { return g_turf; }
const TextureSet& StadiumTextures() { return g_stadium; }
int TextureLoadCount() { return g_loads; }
