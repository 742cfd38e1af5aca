/*
 * Turns models and free polygons into screen polygons for the render hook. SetView copies a view's
 * matrix, focal length, centre and clip rectangle into shared state, and the later calls work from
 * that copy. A model is rejected by radius, its sub-objects are chosen and perhaps sorted, and its
 * faces are culled, transformed, clipped and sent out through the host's vertex lists. The work
 * areas are global, so one model or polygon has to be finished before the next begins.
 */
#include "scrimmage/game/field/pipeline.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/base/frame/fatal.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

namespace {

// Room for a near-clipped polygon and both screen passes before the final
// limit of 20 is applied.
constexpr int kWork = 64;

// The camera position is still read through the view pointer, so a moved camera counts at once,
// while changed angles, focal length or rectangle wait for the next SetView. The view must outlive
// its time as the current one.
struct Current {
  TsView* view = nullptr;
  TsMatrix matrix{};
  int32_t f = 512, n = 256;
  int32_t cx = 160, cy = 100;
};
Current g;

// The work areas of one sub-object (or free polygon).
uint8_t g_state[kMaxModelVertices];
// Camera and screen positions are cached per vertex. The state is 0 for untouched, 1 for
// transformed, 2 for projected and 3 for nearer than the near plane; a screen position is valid
// only in state 2.
TsLongVector g_cam[kMaxModelVertices];
int32_t g_px[kMaxModelVertices], g_py[kMaxModelVertices];

int32_t g_depth = 0;
TsShortVector g_verts[kMaxModelVertices];

// A sub-object's vertex array as stored (little-endian, any alignment).
void loadVertices(const uint8_t* array, int count, TsShortVector* out) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = array + 6 * i;
    out[i] = {static_cast<int16_t>(GetLe16(p)), static_cast<int16_t>(GetLe16(p + 2)), static_cast<int16_t>(GetLe16(p + 4))};
  }
}

TsShortVector vertexAt(const uint8_t* array, int i) {
  TsShortVector v;
  loadVertices(array + 6 * i, 1, &v);
  return v;
}

struct Poly {
  int n = 0;
  int32_t x[kWork], y[kWork];
};

// Saturates, because a plain cast would wrap a large distance round to the opposite sign.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

TsShortVector shortOf(int32_t x, int32_t y, int32_t z) { return {clamp16(x), clamp16(y), clamp16(z)}; }

// Camera-relative origin and scale shift of a model or free polygon.
int scaleShift(const TsLongVector& t, int radius) {
  int64_t m = std::llabs(t.x);
  if (std::llabs(t.y) > m) m = std::llabs(t.y);
  if (std::llabs(t.z) > m) m = std::llabs(t.z);
  m += radius;
  int s = 0;
  // Halves until distance plus radius fits the 16-bit vectors of the facing tests. A distance of
  // 40000 with radius 1000 goes 41000, 20500, 10250, a shift of 2. Even three components of 16300
  // make a length of only about 28232, so rotation cannot overflow it.
  while (m > 16300) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Sutherland-Hodgman against one pair of edges; vertical: x against lo..hi.
void clipPass(const Poly& in, Poly* out, bool vertical, int32_t lo, int32_t hi) {
  out->n = 0;
  if (in.n == 0) return;
  auto code = [&](int i) {
    int32_t v = vertical ? in.x[i] : in.y[i];
    return v < lo ? 1 : v > hi ? 2 : 0;
  };
  auto push = [&](int32_t x, int32_t y) {
    if (out->n < kWork) {
      out->x[out->n] = x;
      out->y[out->n] = y;
      ++out->n;
    }
  };
  // The clipped coordinate is set to the edge itself, so rounding in the division cannot leave it
  // a pixel outside. The two ends lie on different sides, so the divisor is not 0.
  auto cross = [&](int p, int c, int32_t edge) {
    if (vertical)
      push(edge, in.y[p] + TsMulDiv(in.y[c] - in.y[p], edge - in.x[p], in.x[c] - in.x[p]));
    else
      push(in.x[p] + TsMulDiv(in.x[c] - in.x[p], edge - in.y[p], in.y[c] - in.y[p]), edge);
  };
  // A lone vertex has no edge to cut and would otherwise be its own predecessor.
  if (in.n == 1) {
    if (code(0) == 0) push(in.x[0], in.y[0]);
    return;
  }
  // The last vertex precedes the first, which closes the outline.
  int p = in.n - 1;
  for (int c = 0; c < in.n; p = c, ++c) {
    int cp = code(p), cc = code(c);
    if (cp == 0 && cc == 0) {
      push(in.x[c], in.y[c]);
    } else if (cp != 0 && cp == cc) {
      // both beyond the same edge
    } else if (cp != 0) {
      // An edge coming in from outside gives its crossing first. If it leaves by the opposite side
      // it gives a second crossing, in the direction of travel.
      cross(p, c, cp == 1 ? lo : hi);
      if (cc == 0)
        push(in.x[c], in.y[c]);
      else
        cross(p, c, cc == 1 ? lo : hi);
    } else {
      cross(p, c, cc == 1 ? lo : hi);
    }
  }
}

int clipToScreen(Poly* poly) {
  // Noted before clipping, because the passes change the count.
  const bool segment = poly->n == 2;
  Poly mid;
  clipPass(*poly, &mid, true, vm_lclip, vm_rclip);
  clipPass(mid, poly, false, vm_tclip, vm_bclip);
  if (segment) {
    // A line comes back as a closed outline there and back: keep its ends.
    Poly ends;
    // With x limits 100 and 500, a line from 0 to 600 comes back as 500, 100, 100, 500; dropping
    // the repeats leaves 500 and 100.
    ends.n = 0;
    for (int i = 0; i < poly->n; ++i) {
      int32_t x = poly->x[i], y = poly->y[i];
      bool same = false;
      for (int j = 0; j < ends.n; ++j) same |= ends.x[j] == x && ends.y[j] == y;
      if (!same && ends.n < 2) ends.x[ends.n] = x, ends.y[ends.n] = y, ++ends.n;
    }
    *poly = ends;
  }
  if (poly->n > kMaxPolygonVertices) poly->n = kMaxPolygonVertices;
  return poly->n;
}

void toHost(const Poly& poly) {
  vm_vcnt = poly.n;
  for (int i = 0; i < poly.n; ++i) {
    vm_xlist[i] = poly.x[i];
    vm_ylist[i] = poly.y[i];
  }
}

// Projects vertex i (already transformed): 2 in front, 3 behind.
void projectVertex(int i) {
  // A vertex exactly on the near plane counts as in front. The divisor below is thus at least the
  // near distance.
  if (g_cam[i].y < g.n) {
    g_state[i] = 3;
  } else {
    g_state[i] = 2;
    g_px[i] = TsMulDiv(g_cam[i].x, g.f, g_cam[i].y);
    g_py[i] = TsMulDiv(g_cam[i].z, g.f, g_cam[i].y);
  }
}

// One polygon to build. The pointers are borrowed for the call, and t is the camera-space origin
// at full scale, without the shift used for facing tests.
struct FaceJob {
  const uint8_t* indices;  // ended by 0xFF (null: 0 .. count - 1)
  int count;
  bool textured;
  int fill;
  const TsShortVector* vertices;  // model coordinates
  const TsMatrix* c;
  TsLongVector t;
};

// Builds the face's screen polygon (before screen clipping); false when
// nothing is left.
bool buildFace(const FaceJob& job, Poly* out) {
  int idx[kMaxPolygonVertices + 1];
  int k = 0;
  int64_t sum = 0;
  bool behind = false, front = false;
  for (int j = 0; job.indices ? job.indices[j] != 0xFF : j < job.count; ++j) {
    if (k >= kMaxPolygonVertices) break;
    int i = job.indices ? job.indices[j] : j;
    // Faces of a sub-object share vertices, so each is transformed and projected on first use and
    // then taken from the cache. The caller must clear the states when the vertex array changes.
    if (g_state[i] == 0) {
      TsShortVector r;
      TsTransformShort(job.vertices[i], *job.c, &r);
      // The rotated vertex is 16-bit, but the distance is added in 32 bits, so far models keep
      // their precision.
      g_cam[i] = {r.x + job.t.x, r.y + job.t.y, r.z + job.t.z};
      g_state[i] = 1;
    }
    if (g_state[i] == 1) projectVertex(i);
    (g_state[i] == 3 ? behind : front) = true;
    idx[k++] = i;
    // Vertices behind the near plane count in the average too.
    sum += g_cam[i].y;
  }
  out->n = 0;
  if (k == 0) return false;
  if (!behind) {
    for (int j = 0; j < k; ++j) out->x[j] = g_px[idx[j]], out->y[j] = g_py[idx[j]];
    out->n = k;
  } else if (job.textured) {
    if (!front) return false;
    // A textured face is not cut at the near plane: it keeps its vertex count and order, and a
    // vertex behind contributes its camera x and z without the perspective division.
    for (int j = 0; j < k; ++j) {
      int i = idx[j];
      if (g_state[i] == 3)
        out->x[j] = g_cam[i].x, out->y[j] = g_cam[i].z;
      else
        out->x[j] = g_px[i], out->y[j] = g_py[i];
    }
    out->n = k;
  } else {
    auto crossing = [&](int a, int b) {
      // The vertex behind is passed first whichever way the edge runs, so e is positive and two
      // faces sharing the edge get the same point. From (0, 100, 100) to (-100, 500, 0) with near
      // distance 256, kk is 156 and e is 400, giving x -39 and z 61, or -78 and 122 after scaling
      // by 2.
      int32_t kk = g.n - g_cam[a].y, e = g_cam[b].y - g_cam[a].y;
      int32_t x = g_cam[a].x + TsMulDiv(kk, g_cam[b].x - g_cam[a].x, e);
      int32_t z = g_cam[a].z + TsMulDiv(kk, g_cam[b].z - g_cam[a].z, e);
      if (g.f != g.n) {
        x = TsMulDiv(x, g.f, g.n);
        z = TsMulDiv(z, g.f, g.n);
      }
      out->x[out->n] = x;
      out->y[out->n] = z;
      ++out->n;
    };
    int p = idx[k - 1];
    for (int j = 0; j < k; ++j) {
      int c = idx[j];
      bool pf = g_state[p] == 2, cf = g_state[c] == 2;
      // The crossing goes out before the current vertex, which keeps the outline in order.
      if (pf && !cf) crossing(c, p);
      if (!pf && cf) crossing(p, c);
      if (cf) {
        out->x[out->n] = g_px[c];
        out->y[out->n] = g_py[c];
        ++out->n;
      }
      p = c;
    }
    if (out->n < 2) {
      out->n = 0;
      return false;
    }
  }
  for (int j = 0; j < out->n; ++j) {
    // Camera z points up and screen y runs down, hence the subtraction.
    out->x[j] = g.cx + out->x[j];
    out->y[j] = g.cy - out->y[j];
  }
  g_depth = static_cast<int32_t>(sum / k);
  // Fills 238 and 239 take the vertex nearest the view's centre as the edge offsets and higher
  // fills take 0; lower ones leave the offsets alone. This runs before screen clipping, so the
  // chosen vertex may lie outside the rectangle.
  if (!job.textured && job.fill >= 238) {
    if (job.fill <= 239) {
      int best = 0;
      int32_t bestLen = 0;
      for (int j = 0; j < out->n; ++j) {
        int32_t len = TsHypot(out->x[j] - g.cx, out->y[j] - g.cy);
        if (j == 0 || len < bestLen) best = j, bestLen = len;
      }
      edgeXOff = out->x[best];
      edgeYOff = out->y[best];
    } else {
      edgeXOff = 0;
      edgeYOff = 0;
    }
  }
  return true;
}

void drawFace(const uint8_t* model, const uint8_t* face, const TsShortVector* verts, const TsMatrix& c,
              const TsLongVector& t, const TsShortVector& o, int s) {
  int flags = face[0];
  int cull = flags & 3;
  if (cull == 2) return;
  const uint8_t* list = model + GetLe16(face + 6);
  if (list[0] == 0xFF) return;
  // Facing is tested in model coordinates, where the stored normal needs no rotation. p runs from
  // the camera to the face's first vertex: at y 500, a normal of y -100 gives a negative product
  // and the face stays, while +100 drops it. An edge-on face, with product 0, is dropped too.
  if (cull == 1) {
    const TsShortVector& first = verts[list[0]];
    TsShortVector p = shortOf((first.x >> s) + o.x, (first.y >> s) + o.y, (first.z >> s) + o.z);
    if (TsDot(verts[face[5]], p) >= 0) return;
  }
  // The colours and fill flag are set before buildFace and are not put back, so they stay as the
  // last face left them.
  vm_lcolor = face[1];
  vm_fcolor = face[2];
  vm_fill = (flags & 0x80) ? 1 : 0;
  bool textured = (flags & 0x10) != 0;
  FaceJob job{list, 0, textured, face[2], verts, &c, t};
  Poly poly;
  if (!buildFace(job, &poly)) return;
  if (textured) {
    if (poly.n > kMaxPolygonVertices) poly.n = kMaxPolygonVertices;
    toHost(poly);
    // A textured face goes to its own routine without the screen clipping below. Its number is
    // made of both colour bytes: 2 and 5 give 517.
    DrawTexturedFace(face[2] * 256 + face[1], (flags >> 3) & 1);
    return;
  }
  if (clipToScreen(&poly) == 0) return;
  toHost(poly);
  RasterPolygon();
}

}  // namespace

ScreenPoint TsRect::Centre() const {
  return {static_cast<int16_t>(x + (width >> 1)), static_cast<int16_t>(y + (height >> 1))};
}

// Borrows the host's fill flag and colour and returns them, so a caller halfway through its own
// drawing keeps its settings.
void TsRect::Fill(int colour) const {
  int keep = vm_fill, keepColour = vm_fcolor;
  vm_fill = 1;
  vm_fcolor = colour;
  vm_rect(x, y, width, height);
  vm_fill = keep;
  vm_fcolor = keepColour;
}

void TsRect::Outline(int colour) const {
  int keep = vm_fill, keepColour = vm_lcolor;
  vm_fill = 0;
  vm_lcolor = colour;
  vm_rect(x, y, width, height);
  vm_fill = keep;
  vm_lcolor = keepColour;
}

TsView::TsView() : pos{0, 0, 0}, angles{0, 0, 0}, spare{0, 0, 0}, projection(0), focal(512), matrix{} {
  rect.Set(0, 0, 320, 200);
  // The centre does not follow the rectangle by itself; this has to run after each change of it.
  UpdateCentre();
}

void UpdateViewMatrix(TsView* view) {
  uint16_t a[3] = {static_cast<uint16_t>(view->angles[0]), static_cast<uint16_t>(view->angles[1]),
                   static_cast<uint16_t>(view->angles[2])};
  TsMatrixFromAngles(a, &view->matrix);
  // The angles give the camera's own rotation; its transpose is the inverse, which takes world
  // directions to the camera.
  TsTranspose(&view->matrix);
}

void SetView(TsView* view) {
  UpdateViewMatrix(view);
  g.view = view;
  g.matrix = view->matrix;
  g.f = view->focal;
  g.n = view->focal >> 1;
  g.cx = view->centreX;
  g.cy = view->centreY;
  vm_lclip = view->rect.x;
  vm_tclip = view->rect.y;
  // The host's clip limits are inclusive: x 0 and width 640 end at 639.
  vm_rclip = view->rect.x + view->rect.width - 1;
  vm_bclip = view->rect.y + view->rect.height - 1;
}

TsView* CurrentView() { return g.view; }

ViewState SaveViewState() {
  return {g.view, g.matrix, g.f, g.n, g.cx, g.cy, {vm_lclip, vm_tclip, vm_rclip, vm_bclip}};
}

// Puts back the saved numbers without rebuilding the matrix, so edits made to the view meanwhile
// do not slip in.
void RestoreViewState(const ViewState& s) {
  g.view = s.view, g.matrix = s.matrix, g.f = s.f, g.n = s.n, g.cx = s.cx, g.cy = s.cy;
  vm_lclip = s.clip[0], vm_tclip = s.clip[1], vm_rclip = s.clip[2], vm_bclip = s.clip[3];
}
int32_t CurrentFocal() { return g.f; }
int32_t NearDistance() { return g.n; }
int32_t PolygonAverageDepth() { return g_depth; }

int ProjectWorldPoint(const TsShortVector& point, ScreenPoint* out) {
  if (!g.view) return 0;
  TsLongVector d = {point.x - g.view->pos[0], point.y - g.view->pos[1], point.z - g.view->pos[2]}, c;
  TsTransformLong(d, g.matrix, &c);
  // Rejects points behind the camera and keeps the divisor away from 0. The output is left
  // untouched on a return of 0.
  if (c.y < 8) return 0;
  int32_t sx = TsMulDiv(c.x, g.f, c.y), sy = TsMulDiv(c.z, g.f, c.y);
  // Tested before the narrowing to 16 bits, where a far-off point could wrap back onto the screen.
  if (std::abs(sx) > vm_width || std::abs(sy) > vm_height) return 0;
  out->x = static_cast<int16_t>(g.cx + sx);
  out->y = static_cast<int16_t>(g.cy - sy);
  return 1;
}

int ProjectPoint(FieldPoint point, ScreenPoint* out) { return ProjectWorldPoint({point.x, point.y, 0}, out); }

void DrawDisplayObject(const TSModel& ref, const TSContext& where) {
  const uint8_t* model = GetModel(ref.model);
  if (!model || !g.view) return;
  const int radius = GetLeI16(model + 12);
  TsLongVector r = {where.x - g.view->pos[0], where.y - g.view->pos[1], where.z - g.view->pos[2]}, t;
  TsTransformLong(r, g.matrix, &t);
  // Drops the model only if its whole radius lies before the near plane; one that straddles it
  // goes on to be cut face by face.
  if (t.y + radius < g.n) return;
  // Object angles have 256 steps to the turn, so the low byte moves up: 64 becomes 16384, a
  // quarter turn.
  uint16_t a[3] = {static_cast<uint16_t>((where.a0 & 0xFF) << 8), static_cast<uint16_t>((where.a1 & 0xFF) << 8),
                   static_cast<uint16_t>((where.a2 & 0xFF) << 8)};
  TsMatrix o, c;
  TsMatrixFromAngles(a, &o);
  // This must come before the transpose: c needs the model-to-world rotation, while the next step
  // needs its inverse to bring the camera offset into model coordinates.
  TsMatMul(o, g.matrix, &c);
  TsTranspose(&o);
  const int s = scaleShift(t, radius);
  TsShortVector os;
  TsTransformShort(shortOf(r.x >> s, r.y >> s, r.z >> s), o, &os);

  const uint8_t* table = model + GetLe16(model + 10);
  int subs = GetLeI16(table + 2);
  const uint8_t* first = model + GetLe16(table + 4);
  const uint8_t* order[256];
  int32_t keys[256];
  int n = 0;
  for (int i = 0; i < subs && n < 256; ++i) {
    const uint8_t* rec = first + 14 * i;
    // A state byte of 0xFF hides the sub-object. A slot of 0xFF means it has no state byte and is
    // shown.
    if (rec[0] != 0xFF && ref.state && ref.state[rec[0]] == 0xFF) continue;
    order[n++] = rec;
  }
  // Each key is the axis vertex dotted with the line from the camera to the reference vertex, or
  // to the model's origin without one. Larger keys are drawn first, so nearer parts paint over
  // them; a sub-object without an axis gets 0.
  if (model[0] & 0x40) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* rec = order[i];
      const uint8_t* array = model + GetLe16(rec + 4);
      if (rec[1] == 0xFF) {
        keys[i] = 0;
        continue;
      }
      TsShortVector p = os;
      if (rec[2] != 0xFF) {
        TsShortVector v = vertexAt(array, rec[2]);
        p = shortOf((v.x >> s) + os.x, (v.y >> s) + os.y, (v.z >> s) + os.z);
      }
      keys[i] = TsDot(vertexAt(array, rec[1]), p);
    }
    for (int i = 0; i < n; ++i) {
      int best = i;
      for (int j = i + 1; j < n; ++j)
        if (keys[j] > keys[best]) best = j;
      std::swap(keys[i], keys[best]);
      std::swap(order[i], order[best]);
    }
  }
  const int keepClip = vm_clip;
  // Flat faces arrive already clipped by clipToScreen, so the host's own clipping is off until the
  // end.
  vm_clip = 0;
  const uint8_t* lastArray = nullptr;
  for (int i = 0; i < n; ++i) {
    const uint8_t* rec = order[i];
    const uint8_t* array = model + GetLe16(rec + 4);
    // Neighbours in drawing order that use the same vertex array keep the transformed vertices; a
    // different array clears the cache.
    if (i == 0 || array != lastArray) {
      std::memset(g_state, 0, rec[3]);
      loadVertices(array, rec[3], g_verts);
    }
    lastArray = array;
    const TsShortVector* verts = g_verts;
    int variants = GetLeI16(rec + 6);
    int variant = 0;
    if (rec[0] != 0xFF && ref.state) variant = ref.state[rec[0]];
    // A state past the end picks the last variant: 7 with two variants gives 1.
    if (variant > variants - 1) variant = variants - 1;
    const uint8_t* var = model + GetLe16(rec + 8) + 8 * variant;
    if (var[0] != 0) continue;
    int faces = GetLeI16(var + 2);
    const uint8_t* face = model + GetLe16(var + 4);
    for (int f = 0; f < faces; ++f) drawFace(model, face + 8 * f, verts, c, t, os, s);
  }
  vm_clip = keepClip;
}

int DrawPolygon3D(const TsShortVector* vertices, int count, int size, const TsShortVector* origin) {
  // Checked before the view, so too many vertices are fatal even when nothing could be drawn.
  if (count > kMaxFreeVertices) AssertFailed(__FILE__, __LINE__, "Poly");
  if (!g.view || count <= 0) return 0;
  TsShortVector at = origin ? *origin : TsShortVector{0, 0, 0};
  TsLongVector r = {at.x - g.view->pos[0], at.y - g.view->pos[1], at.z - g.view->pos[2]}, t;
  TsTransformLong(r, g.matrix, &t);
  (void)scaleShift(t, size);  // only the facing tests use it; a free polygon is never culled
  std::memset(g_state, 0, count);
  // The vertices have no rotation of their own, so the view's matrix serves directly. The host's
  // fill colour is passed on so that the high fills get their edge offsets here too.
  FaceJob job{nullptr, count, false, vm_fcolor, vertices, &g.matrix, t};
  Poly poly;
  if (!buildFace(job, &poly)) return 0;
  if (clipToScreen(&poly) == 0) return 0;
  toHost(poly);
  vm_clip = 0;
  RasterPolygon();
  return poly.n;
}

int ClipHostPolygon() {
  // Clipping needs separate input and output, so the lists are copied out and back; vertices past
  // the twentieth are dropped.
  Poly poly;
  poly.n = vm_vcnt > kMaxPolygonVertices ? kMaxPolygonVertices : vm_vcnt;
  for (int i = 0; i < poly.n; ++i) poly.x[i] = vm_xlist[i], poly.y[i] = vm_ylist[i];
  clipToScreen(&poly);
  toHost(poly);
  return poly.n;
}
