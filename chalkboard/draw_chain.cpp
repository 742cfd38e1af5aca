// Chains on the field view and in the small diagrams, and the line
// primitives under them.
#include "draw_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw_play.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "vm/vm.h"

namespace {

// Draws chains of logic boxes at three scales: on the scrolled field view, in the small view
// through MiniScale, and in a given rectangle through MiniPlacement. Each walk follows the boxes'
// next pointers and carries a current point from one line's end to the next line's start. The
// primitives take their colours from the shared vm_lcolor, vm_fcolor and vm_fill, which the walks
// put back when done, and draw to hdcOsbBuffer when given no device context. Saved lines are
// separate: they work on single pixels and keep what they cover, so that the same line can be
// taken off again.
constexpr int kFrameColour = 1;
// Motion lines of the small diagrams run this far along their row.
constexpr int kMiniMotionLength = 30;
// The motion edges: the field view's is 240, the small diagrams' 239.
constexpr int kViewMotionEdge = 240;
constexpr int kMiniMotionEdge = 239;

// One byte for each step along a line. A slot holds one line at a time, and the next DrawSavedLine
// into it overwrites the last.
uint8_t saveSlots[kSaveSlots][kSaveSlotBytes];

HDC deviceOr(HDC dc) { return dc ? dc : hdcOsbBuffer; }

// The application palette selected around a GDI figure.
struct PaletteHeld {
  HDC dc;
  HPALETTE old = nullptr;
  explicit PaletteHeld(HDC d) : dc(d) {
    if (dc && hpalApp) {
      old = SelectPalette(dc, hpalApp, FALSE);
      RealizePalette(dc);
    }
  }
  // Runs at the end of the scope, after the pens and brushes made in it have been taken out and
  // deleted.
  ~PaletteHeld() {
    if (dc && old) SelectPalette(dc, old, FALSE);
  }
};

// Command values are stored unsigned but may be negative positions: 65526 reads as -10.
int16_t asView(uint16_t v) { return (int16_t)v; }

bool isLine(uint16_t c) { return c == kCmdMove || c == kCmdMotionStop || c == kCmdMotionReverse || c == kCmdBlockMove; }

bool isZone(const LogicCommand& c) { return c.command == kCmdPassDefense && c.value1 == 1; }

// The two corner entries after a zone command, when the box holds them.
bool zoneCorners(const PointList& l, int i, POINT* a, POINT* b) {
  // The corners are plain entries with a position in value1 and value2, so a zone needs two more
  // entries after its own. On false the callers give up the rest of the box.
  if (i + 2 >= l.Used()) return false;
  a->x = asView(l.entries[i + 1].value1);
  a->y = asView(l.entries[i + 1].value2);
  b->x = asView(l.entries[i + 2].value1);
  b->y = asView(l.entries[i + 2].value2);
  return true;
}

// The corners may come in either order. Halves round up for positive positions: 10 and 20 give 15,
// 10 and 21 give 16.
POINT zoneCentre(POINT a, POINT b) {
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const int t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
  return POINT{(l + r + 1) / 2, (t + bt + 1) / 2};
}

// Leaves vm_lcolor changed; the chain functions save it before their walk and restore it after.
void lineIn(int colour, int x1, int y1, int x2, int y2, HDC dc) {
  vm_lcolor = colour;
  DrawLine(x1, y1, x2, y2, dc);
}

// A hollow rectangle from one corner to the other, both included.
void hollowRect(int colour, int x1, int y1, int x2, int y2, HDC dc) {
  const int saved = vm_fill;
  vm_fill = 0;
  vm_lcolor = colour;
  // The 1 counts both corners: from 10 to 20 is 11 columns, and DrawRect's last one is then 20.
  DrawRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, dc);
  vm_fill = saved;
}

}  // namespace

COLORREF PaletteColour(int index) {
  const PALETTEENTRY& e = EditorPaletteCopy[index & 0xFF];
  // PALETTERGB asks for the nearest entry of the selected palette, which is why the drawing code
  // holds a PaletteHeld around its pens and brushes.
  return PALETTERGB(e.peRed, e.peGreen, e.peBlue);
}

// ---- chains ------------------------------------------------------------------------------

void DrawBoxMarkers(LogicBox* first) {
  if (!first) return;
  const int savedFill = vm_fill, savedLine = vm_lcolor, savedFillColour = vm_fcolor;
  vm_fill = 1;
  // Starts at the second box; the first one gets no marker.
  for (LogicBox* b = first->next; b; b = b->next) {
    const int c = b == currentBox ? kColourMarkerSelected : kColourMarker;
    vm_lcolor = vm_fcolor = c;
    DrawRect(b->x - 4, b->y - FieldView.FieldScroll - 3, 8, 6, nullptr);
  }
  vm_fill = savedFill;
  vm_lcolor = savedLine;
  vm_fcolor = savedFillColour;
}

void DrawChainPaths(LogicBox* first, int colour) {
  const int t = FieldView.FieldScroll;
  const int savedLine = vm_lcolor;
  for (LogicBox* b = first; b; b = b->next) {
    int cx = b->x, cy = b->y;
    const PointList& l = b->commands;
    for (int i = 0, n = l.Used(); i < n; ++i) {
      const LogicCommand& c = l.entries[i];
      if (isLine(c.command)) {
        const int x = asView(c.value1), y = asView(c.value2);
        lineIn(colour, cx, cy - t, x, y - t, nullptr);
        cx = x;
        cy = y;
      } else if (c.command == kCmdPassSpot) {
        // No scroll is taken off here because DrawDottedLine does that itself. The current point
        // stays, so a following line still starts where the dotted one did.
        DrawDottedLine(cx, cy, asView(c.value1), asView(c.value2), kColourPassSpot);
      } else if (c.command == kCmdMotionContinue) {
        // The line runs level to the far side of the view: to the right edge from a point left of
        // 240, otherwise to the left edge.
        const int edge = cx < kViewMotionEdge ? FieldView.x + FieldView.width - 1 : FieldView.x;
        lineIn(kColourMotion, cx, cy - t, edge, cy - t, nullptr);
      } else if (isZone(c)) {
        POINT a, z;
        if (!zoneCorners(l, i, &a, &z)) break;
        hollowRect(kColourZone, a.x, a.y - t, z.x, z.y - t, nullptr);
        const POINT m = zoneCentre(a, z);
        lineIn(kColourZone, cx, cy - t, m.x, m.y - t, nullptr);
        // Steps over the two corner entries, whose positions would otherwise be read as commands.
        i += 2;
      }
    }
  }
  vm_lcolor = savedLine;
}

// Shows less than the field view: moves and block moves as lines, and a zone only as the line to
// its centre. Positions are scaled first and then offset by the view's corner, without the scroll.
void DrawChainMini(LogicBox* first, int colour, HDC dc) {
  const int ox = FieldView.x, oy = FieldView.y;
  const int savedLine = vm_lcolor;
  for (LogicBox* b = first; b; b = b->next) {
    int cx = b->x, cy = b->y;
    MiniScale(cx, cy);
    const PointList& l = b->commands;
    for (int i = 0, n = l.Used(); i < n; ++i) {
      const LogicCommand& c = l.entries[i];
      if (c.command == kCmdMove || c.command == kCmdBlockMove) {
        int x = asView(c.value1), y = asView(c.value2);
        MiniScale(x, y);
        lineIn(colour, ox + cx, oy + cy, ox + x, oy + y, dc);
        cx = x;
        cy = y;
      } else if (isZone(c)) {
        POINT a, z;
        if (!zoneCorners(l, i, &a, &z)) break;
        const POINT m = zoneCentre(a, z);
        int x = m.x, y = m.y;
        MiniScale(x, y);
        lineIn(kColourZone, ox + cx, oy + cy, ox + x, oy + y, dc);
        i += 2;
      }
    }
  }
  vm_lcolor = savedLine;
}

void DrawChainInRect(LogicBox* first, const RECT* rect, int mode, int flag) {
  if (!rect) return;
  const int ox = rect->left, oy = rect->top;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  HDC dc = hdcOsbBuffer;
  const int savedLine = vm_lcolor;
  // Turns a chain position into one inside the rectangle, changing both arguments in place. Modes
  // 4 and 5 also stretch the columns about 64: 84 becomes 64 + 2.5 * 20 = 114, while 64 stays.
  auto place = [&](int& x, int& y) {
    MiniPlacement(mode, w, h, x, y);
    if (mode == 4) y += 15;
    if (mode == 0 || mode == 1) y += flag ? kThumbnailOffenceShift : 15;
    if (mode == 4 || mode == 5) x = (int)(64 + 2.5 * (x - 64));
  };
  const shape* right = PeShapes ? reinterpret_cast<const shape*>(PeShapes) + 47 : nullptr;
  const shape* left = PeShapes ? reinterpret_cast<const shape*>(PeShapes) + 46 : nullptr;
  for (LogicBox* b = first; b; b = b->next) {
    // Kept unscaled because the motion edge it is compared with is in chain units, not in the
    // rectangle's pixels.
    const int spotX = b->x;
    int cx = b->x, cy = b->y;
    place(cx, cy);
    int fromX = cx, fromY = cy;  // where the line that ended the box began
    bool ended = false, zone = false;
    const PointList& l = b->commands;
    const int n = l.Used();
    for (int i = 0; i < n; ++i) {
      const LogicCommand& c = l.entries[i];
      if (c.command == kCmdMove || c.command == kCmdMotionStop || c.command == kCmdBlockMove) {
        int x = asView(c.value1), y = asView(c.value2);
        place(x, y);
        lineIn(kColourMotion, ox + cx, oy + cy, ox + x, oy + y, dc);
        fromX = cx;
        fromY = cy;
        cx = x;
        cy = y;
        ended = true;
      } else if (c.command == kCmdMotionContinue || c.command == kCmdMotionReverse) {
        // These motions have no end point of their own here: they run a fixed 30 pixels on the
        // current row, away from the side the box stands on.
        const int x = spotX < kMiniMotionEdge ? cx + kMiniMotionLength : cx - kMiniMotionLength;
        lineIn(kColourMotion, ox + cx, oy + cy, ox + x, oy + cy, dc);
        fromX = cx;
        fromY = cy;
        cx = x;
        ended = true;
      } else if (isZone(c)) {
        POINT a, z;
        if (!zoneCorners(l, i, &a, &z)) break;
        int ax = a.x, ay = a.y, zx = z.x, zy = z.y;
        MiniPlacement(mode, w, h, ax, ay);
        MiniPlacement(mode, w, h, zx, zy);
        hollowRect(kColourZone, ox + ax, oy + ay, ox + zx, oy + zy, dc);
        const int zl = std::min(ax, zx), zt = std::min(ay, zy);
        // The corners are already scaled, so the centre is worked out again in pixels: 10 and 20
        // give 10 + 11 / 2 = 15.
        const int mx = zl + (std::abs(zx - ax) + 1) / 2, my = zt + (std::abs(zy - ay) + 1) / 2;
        lineIn(kColourZone, ox + cx, oy + cy, ox + mx, oy + my, dc);
        zone = true;
        i += 2;
      }
    }
    // Only a box that drew a line and no zone gets an end mark. Past this point the box has at
    // least one entry, which the lookup of the last one needs.
    if (!ended || zone || n == 0) continue;
    const int ex = ox + cx, ey = oy + cy;
    // The kind of mark follows the last entry, whatever it is, but its place is the end of the
    // last line drawn.
    const uint16_t last = l.entries[n - 1].command;
    if (mode == 1) {
      // Without the shapes both motion cases fall through to the circle.
      if (last == kCmdMotionContinue && right && left) {
        const shape* s = spotX < kMiniMotionEdge ? right : left;
        vm_flipdraw(s, ex, ey - s->height / 2, 0);
      } else if (last == kCmdMotionReverse && right && left) {
        vm_flipdraw(right, ex, ey - right->height / 2, 0);
        // Set back by its own width, so that the two arrows meet at the end point and point apart.
        vm_flipdraw(left, ex - right->width, ey - left->height / 2, 0);
      } else {
        PaletteHeld held(dc);
        HPEN pen = CreatePen(PS_SOLID, 1, PaletteColour(kColourMotion));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Ellipse leaves out its right and bottom bounds, so this covers 3 pixels on each side of
        // the end point.
        Ellipse(dc, ex - 3, ey - 3, ex + 4, ey + 4);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
      }
    } else if (mode == 2) {
      RECT box;
      vm_lcolor = kColourMotion;
      DrawArrowHead(&box, cx - fromX, cy - fromY, ex, ey, dc);
    }
  }
  vm_lcolor = savedLine;
}

void DrawArrowHead(RECT* out, int dx, int dy, int x, int y, HDC dc) {
  dc = deviceOr(dc);
  // A small triangle pointing along the line, its tip on the end point.
  double len = std::sqrt((double)dx * dx + (double)dy * dy);
  // A line of no length has no direction; its head points right.
  double ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
  const double back = 5, half = 3;
  // For a line going right to (50, 50) the points are (50, 50), (45, 53) and (45, 47).
  POINT pts[3] = {{x, y},
                  {(LONG)std::lround(x - ux * back - uy * half), (LONG)std::lround(y - uy * back + ux * half)},
                  {(LONG)std::lround(x - ux * back + uy * half), (LONG)std::lround(y - uy * back - ux * half)}};
  // Filled before the device context is checked, so the caller gets the bounds even when nothing
  // is drawn. Right and bottom lie one past the last pixel.
  if (out) {
    out->left = std::min({pts[0].x, pts[1].x, pts[2].x});
    out->top = std::min({pts[0].y, pts[1].y, pts[2].y});
    out->right = std::max({pts[0].x, pts[1].x, pts[2].x}) + 1;
    out->bottom = std::max({pts[0].y, pts[1].y, pts[2].y}) + 1;
  }
  if (!dc) return;
  PaletteHeld held(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, PaletteColour(vm_lcolor));
  HBRUSH brush = CreateSolidBrush(PaletteColour(vm_lcolor));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, pts, 3);
  // The old objects go back first, because GDI must not delete a pen or brush that is still
  // selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// ---- primitives ----------------------------------------------------------------------------

void SetClipFromView(const FieldViewRect& v) {
  vm_clip = 1;
  vm_lclip = v.x;
  // The right and bottom clip bounds are inclusive: a view at 0 with a width of 506 ends at 505.
  vm_rclip = v.x + v.width - 1;
  vm_tclip = v.y;
  vm_bclip = v.y + v.height - 1;
}

void FrameFieldView() {
  const int saved = vm_lcolor;
  vm_lcolor = kFrameColour;
  // vm_fill isn't set here, so the caller's value decides whether the inside is painted too.
  DrawRect(FieldView.x, FieldView.y, FieldView.width, FieldView.height, nullptr);
  vm_lcolor = kColourViewBottom;
  const int bottom = FieldView.y + FieldView.height - 1;
  // Goes over the frame's bottom edge in another colour. The end is one past the last column
  // because LineTo doesn't paint its end point.
  DrawLine(FieldView.x, bottom, FieldView.x + FieldView.width, bottom, nullptr);
  vm_lcolor = saved;
}

void ClipLineToScreen(int& x1, int& y1, int& x2, int& y2) {
  // Taken once from the original ends, since the first end has moved when the second is clipped. A
  // vertical line gets 1000: correcting 50 rows then shifts x by 0.05, which the cast drops.
  const double slope = x2 == x1 ? 1000.0 : (double)(y2 - y1) / (double)(x2 - x1);
  auto onScreen = [&](int& x, int& y) {
    if (x < 0) {
      // For a line from (-10, 0) to (10, 20) the slope is 1, so the first end moves to (0, 10).
      y = (int)(y + (0 - x) * slope);
      x = 0;
    } else if (x > 639) {
      y = (int)(y - (x - 639) * slope);
      x = 639;
    }
    if (y < 0) {
      x = (int)(x + (0 - y) / slope);
      y = 0;
    } else if (y > 479) {
      x = (int)(x - (y - 479) / slope);
      y = 479;
    }
  };
  onScreen(x1, y1);
  onScreen(x2, y2);
}

void DrawLine(int x1, int y1, int x2, int y2, HDC dc) {
  dc = deviceOr(dc);
  if (!dc) return;
  ClipLineToScreen(x1, y1, x2, y2);
  PaletteHeld held(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, PaletteColour(vm_lcolor));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  // The end pixel is left out: from 0 to 10 paints columns 0 to 9. In a chain the next line starts
  // on that pixel.
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawRect(int x, int y, int width, int height, HDC dc) {
  dc = deviceOr(dc);
  if (!dc) return;
  PaletteHeld held(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, PaletteColour(vm_lcolor));
  HBRUSH brush = vm_fill ? CreateSolidBrush(PaletteColour(vm_fcolor)) : nullptr;
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The stock brush belongs to GDI, so only a brush made here is deleted below.
  HGDIOBJ oldBrush = SelectObject(dc, brush ? (HGDIOBJ)brush : GetStockObject(NULL_BRUSH));
  Rectangle(dc, x, y, x + width, y + height);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (brush) DeleteObject(brush);
  DeleteObject(pen);
}

void DrawDottedLine(int x1, int y1, int x2, int y2, int colour) {
  y1 -= FieldView.FieldScroll;
  y2 -= FieldView.FieldScroll;
  // With equal points gone, the longer axis is never 0, and both divisions below rely on that.
  if (x1 == x2 && y1 == y2) return;
  auto pixel = [&](int x, int y) {
    if (y >= 1 && y <= 479) vm_setpix(x, y, colour);
  };
  if (std::abs(y2 - y1) <= std::abs(x2 - x1)) {
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Rows per column in 256ths. From (0, 0) to (8, 4) the step is 128, so the dots fall on
    // columns 1 and 2 in row 0 and columns 5 and 6 in row 2.
    const int step = ((y2 - y1) * 256) / (x2 - x1);
    for (int x = x1 + 1; x <= x2; x += 4) {
      const int y = (y1 * 256 + (x - x1) * step) >> 8;
      pixel(x, y);
      pixel(x + 1, y);
    }
  } else {
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int step = ((x2 - x1) * 256) / (y2 - y1);
    // Steep lines put a dot two pixels wide on every second row.
    for (int y = y1; y <= y2; y += 2) {
      const int x = (x1 * 256 + (y - y1) * step) >> 8;
      pixel(x, y);
      pixel(x + 1, y);
    }
  }
}

namespace {

// The pixels of a saved line, in the order both calls visit them.
template <typename Visit>
void walkSavedLine(int x1, int y1, int x2, int y2, Visit visit) {
  // Drawing and restoring must see the same ends and the same view rows, or the step numbers would
  // no longer match the saved bytes.
  if (!ClipToViewRows(x1, y1, x2, y2)) return;
  const int dx = x2 - x1, dy = y2 - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  int fx = x1 * 256, fy = y1 * 256;
  // The longer axis moves exactly 256, one pixel, at each step, so no pixel is visited twice. For
  // 10 across and 5 down the steps are 256 and 128, and the 128 added below rounds to the nearest
  // pixel.
  const int sx = steps ? dx * 256 / steps : 0, sy = steps ? dy * 256 / steps : 0;
  for (int i = 0; i <= steps && i < kSaveSlotBytes; ++i) {
    const int x = (fx + 128) >> 8, y = (fy + 128) >> 8;
    // A step off the screen is skipped but keeps its number, so the later ones still find their
    // bytes.
    if (x >= 0 && x < 640 && y >= 0 && y < 480) visit(i, x, y);
    fx += sx;
    fy += sy;
  }
}

}  // namespace

void DrawSavedLine(int x1, int y1, int x2, int y2, int colour, int slot) {
  if (slot < 0 || slot >= kSaveSlots) return;
  uint8_t* save = saveSlots[slot];
  walkSavedLine(x1, y1, x2, y2, [&](int i, int x, int y) {
    // The old pixel must be read before it is painted. Where two saved lines cross, the later one
    // holds the earlier one's colour, so they have to be restored in reverse order.
    save[i] = (uint8_t)vm_getpix(x, y);
    vm_setpix(x, y, colour);
  });
}

void RestoreSavedLine(int x1, int y1, int x2, int y2, int slot) {
  if (slot < 0 || slot >= kSaveSlots) return;
  const uint8_t* save = saveSlots[slot];
  walkSavedLine(x1, y1, x2, y2, [&](int i, int x, int y) { vm_setpix(x, y, save[i]); });
}

// Clips by rows only and leaves the columns to the caller. The ends come back ordered from top to
// bottom, swapped if need be, even when the result is 0 for a line outside the view.
int ClipToViewRows(int& x1, int& y1, int& x2, int& y2) {
  const int top = FieldView.y, bottom = FieldView.y + FieldView.height - 1;
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y2 < top || y1 > bottom) return 0;
  const int ax = x1, ay = y1, bx = x2, by = y2;
  if (ay < top) {
    // The upper end is above the top and the lower one isn't, so the divisor is above 0. With the
    // top at 0, a line from (0, -10) to (20, 10) now starts at (10, 0).
    x1 = ax + (bx - ax) * (top - ay) / (by - ay);
    y1 = top;
  }
  if (by > bottom) {
    // Works from the copies, because x1 and y1 may already have moved.
    x2 = ax + (bx - ax) * (bottom - ay) / (by - ay);
    y2 = bottom;
  }
  return 1;
}
