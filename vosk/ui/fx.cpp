/*
 * Plays bitmap effects (zooms, squeezes, slides, cell animations and twinkles) over stored copies
 * of the background. A CFXTimer calls Step on each enabled effect per tick, unites the rectangles
 * they report and passes the union to update. Step draws one frame, usually after putting the
 * background back from one of the shared buffers, so prepareBkgnd must have filled that buffer
 * first. Step returns nonzero while frames remain; a tick returns 1 once no effect asks for more.
 * The timer either blocks in a loop of its own or is driven by SetTimer through a fixed table of
 * slots.
 */
#include "fx.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vosk/host/host.h"
#include "requester.h"
#include "uihost.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "winfont.h"

const char* g_szGlintFmt = "GLINT_%02d";
const char* g_szTwinkleFmt = "TWNK%04d";

// Indexed by buffer number, 1 to 4 as in getBkgnd. The effects share these, so preparing a buffer
// again changes the background of every effect that uses it.
CFXBitmap CFX::m_bkgndBitmap[5];
RECT CFX::m_bkgndBitmapRect[5];

namespace {

// Right and bottom are exclusive. Inverted rectangles count as empty too, which is how the result
// of cut is tested.
bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void unite(RECT& into, const RECT& add) {
  // Empty rectangles are left out; otherwise one of {0,0,0,0} would stretch the union to the
  // screen's corner.
  if (emptyRect(add)) return;
  if (emptyRect(into)) {
    into = add;
    return;
  }
  if (add.left < into.left) into.left = add.left;
  if (add.top < into.top) into.top = add.top;
  if (add.right > into.right) into.right = add.right;
  if (add.bottom > into.bottom) into.bottom = add.bottom;
}

// Rectangles that do not meet give an inverted result, so callers check it with emptyRect before
// drawing.
RECT cut(RECT r, const RECT& by) {
  if (r.left < by.left) r.left = by.left;
  if (r.top < by.top) r.top = by.top;
  if (r.right > by.right) r.right = by.right;
  if (r.bottom > by.bottom) r.bottom = by.bottom;
  return r;
}

unsigned char* backBuffer(int n) {
  switch (n) {
    case 2: return vm_backptr2;
    case 3: return vm_backptr3;
    case 4: return vm_backptr4;
    default: return vm_backptr1;
  }
}

void cellRect(VOZ_CELL* c, RECT* r) {
  int x = c->x + c->xOffset, y = c->y + c->yOffset;
  *r = RECT{x, y, x + c->width, y + c->height};
}

}  // namespace

// ---- CFXBitmap ---------------------------------------------------------------------------

CFXBitmap::CFXBitmap(CBOABitmap* b) {
  // Only the pointer is kept, not a copy of the pixels, so they must outlive this object. Rows lie
  // without padding: the pitch is the width.
  Init(b ? reinterpret_cast<unsigned char*>(b->GetBits()) : nullptr, 0, 0, b ? b->GetWidth() : 0,
       b ? b->GetHeight() : 0, b ? b->GetWidth() : 0);
}

void CFXBitmap::Init(unsigned char* p, int x, int y, int w, int h, int pitch) {
  m_bits = p;
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  m_pitch = pitch;
}

// Selects a part of the same pixels; the pointer and pitch stay, and the rectangle is not checked
// against the bitmap's size.
void CFXBitmap::SetRect(const RECT* r) {
  if (!r) return;
  m_x = r->left;
  m_y = r->top;
  m_w = r->right - r->left;
  m_h = r->bottom - r->top;
}

void CFXBitmap::GetRect(RECT* r) const {
  if (r) *r = RECT{m_x, m_y, m_x + m_w, m_y + m_h};
}

void CFXBitmap::Draw(int x, int y) {
  if (m_bits) uiBlit(x, y, m_bits, m_x, m_y, m_w, m_h, m_pitch, -1);
}

// The rectangle is source and destination at once. That suits a buffer laid out like the screen,
// where a spot is restored from the same spot; m_x and m_y play no part.
void CFXBitmap::Draw(const RECT* r) {
  if (!m_bits || !r) return;
  uiBlit(r->left, r->top, m_bits, r->left, r->top, r->right - r->left, r->bottom - r->top, m_pitch, -1);
}

// sx and sy are source steps per screen pixel in 16.16, so larger values draw smaller: 65536 is
// full size, 2 << 16 is half. A width of 100 then gives 50 columns, and column 10 reads source
// column 20. The sign is dropped and 0 counts as 1.
void CFXBitmap::DrawScaled(int x, int y, int32_t sx, int32_t sy) {
  if (!m_bits || !vm_dstptr || m_w <= 0 || m_h <= 0) return;
  int64_t fx = sx < 0 ? -(int64_t)sx : sx, fy = sy < 0 ? -(int64_t)sy : sy;
  if (fx == 0) fx = 1;
  if (fy == 0) fy = 1;
  int sw = uiWidth(), sh = uiHeight();
  if (x + m_w <= 0 || y + m_h <= 0 || x > sw - 1 || y > sh - 1) return;
  // 64 bits, since a width of 32768 times 65536 already overflows 32. The result is capped at the
  // bitmap's own size, so the picture does not grow beyond it.
  int64_t dw = (int64_t)m_w * 65536 / fx, dh = (int64_t)m_h * 65536 / fy;
  if (dw > m_w) dw = m_w;
  if (dh > m_h) dh = m_h;
  // The columns on the screen, worked out once for all rows.
  int64_t i0 = x < 0 ? -(int64_t)x : 0, i1 = dw < (int64_t)sw - x ? dw : (int64_t)sw - x;
  // Ends the run at the first column whose source would lie past the bitmap's right edge.
  for (int64_t i = i0; i < i1; ++i)
    if (m_x + (i * fx >> 16) >= m_x + m_w) {
      i1 = i;
      break;
    }
  if (i0 >= i1) return;
  const bool unit = fx == 65536;
  const int64_t n = i1 - i0, first = i0 * fx >> 16;
  for (int64_t j = 0; j < dh; ++j) {
    int py = y + (int)j;
    if (py < 0 || py >= sh) continue;
    int64_t srow = m_y + (j * fy >> 16);
    if (srow >= m_y + m_h) break;
    // src already includes the first visible column, which is why the scaled loop subtracts first
    // from its index.
    const unsigned char* src = m_bits + srow * m_pitch + m_x + first;
    unsigned char* dst = vm_dstptr + (ptrdiff_t)py * sw + x + i0;
    if (unit) {
      vm_keyedrow(dst, src, (ptrdiff_t)n, 0);
    } else {
      for (int64_t k = 0; k < n; ++k) {
        unsigned char v = src[((i0 + k) * fx >> 16) - first];
        // Colour 0 is transparent and leaves the screen as it was.
        if (v) dst[k] = v;
      }
    }
  }
}

// ---- CFX -------------------------------------------------------------------------------------------

CFX::CFX() : m_interval(0), m_callback(nullptr), m_user(0), m_flags(0), m_update{0, 0, 0, 0} {}

void CFX::setUpdateRect(const RECT* r) { m_update = r ? *r : RECT{0, 0, 0, 0}; }
void CFX::addUpdateRect(const RECT* r) {
  if (r) unite(m_update, *r);
}
void CFX::getUpdateRect(RECT* r) const {
  if (r) *r = m_update;
}

void CFX::prepareBkgnd(int n, const RECT* r) {
  n = bufferIndex(n);
  m_bkgndBitmap[n].Init(backBuffer(n), 0, 0, uiWidth(), uiHeight(), uiWidth());
  RECT whole{0, 0, uiWidth(), uiHeight()};
  // The rectangle is recorded even when nothing gets copied, because restoreBackground uses it
  // later.
  m_bkgndBitmapRect[n] = r ? cut(*r, whole) : whole;
  const RECT& a = m_bkgndBitmapRect[n];
  if (!backBuffer(n) || emptyRect(a)) return;
  to_back(n);
  vm_copy(a.left, a.top, a.right - a.left, a.bottom - a.top);
  to_buff();
}

// The reverse of prepareBkgnd. It also reports the area to update, which restoreBackground leaves
// to its caller.
void CFX::blitBkgnd(int n, const RECT* r) {
  n = bufferIndex(n);
  RECT whole{0, 0, uiWidth(), uiHeight()};
  RECT a = r ? cut(*r, whole) : whole;
  if (!backBuffer(n) || emptyRect(a)) return;
  from_back(n);
  vm_copy(a.left, a.top, a.right - a.left, a.bottom - a.top);
  to_buff();
  update(&a);
}

// A number outside 1 to 4 gives null here, where the drawing methods put it through bufferIndex.
CFXBitmap* CFX::getBkgnd(int n) { return n >= 1 && n <= 4 ? &m_bkgndBitmap[n] : nullptr; }
RECT* CFX::getBkgndRect(int n) { return n >= 1 && n <= 4 ? &m_bkgndBitmapRect[n] : nullptr; }

void CFX::restoreBackground(int n) {
  n = bufferIndex(n);
  m_bkgndBitmap[n].Draw(&m_bkgndBitmapRect[n]);
}

// ---- single-bitmap effects --------------------------------------------------------------------------

CFXSingleBitmap::CFXSingleBitmap(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd)
    : m_bitmap(bitmap), m_type(type), m_fromX(fromX), m_fromY(fromY), m_toX(toX), m_toY(toY), m_bkgnd(bkgnd) {}

CFXZoom::CFXZoom(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd)
    : CFXSingleBitmap(bitmap, type, fromX, fromY, toX, toY, bkgnd) {
  // With fReqFXOn set, type 0 starts at 128 and type 1 at 1, for a full run. Without it each
  // starts at its own last value, so the first Step draws the final frame and ends the effect.
  m_n = (type == 0) == (fReqFXOn != 0) ? 128 : 1;
  m_interval = 50;
}

// The step value n stands for the factor 1/n; the scaler takes n in 16.16.
int CFXZoom::Step(RECT*) {
  // Growing: n runs 128, 64, down to 1, eight frames. The position moves by 1/n of the way, so
  // from 0 to 256 x is 2 at first, 128 at n = 2 and 256 at n = 1, when the picture has full size.
  if (m_type == 0) {
    if (m_n <= 0) return 0;
    restoreBackground(m_bkgnd);
    m_bitmap.DrawScaled(m_fromX + (m_toX - m_fromX) / m_n, m_fromY + (m_toY - m_fromY) / m_n, m_n << 16, m_n << 16);
    m_n /= 2;
    return m_n > 0;
  }
  // Shrinking: the same eight values upward. n = 1 draws full size at the start point; the last
  // frame, at 128, lies close to the end point.
  if (m_type == 1) {
    if (m_n > 128) return 0;
    restoreBackground(m_bkgnd);
    m_bitmap.DrawScaled(m_toX + (m_fromX - m_toX) / m_n, m_toY + (m_fromY - m_toY) / m_n, m_n << 16, m_n << 16);
    m_n *= 2;
    return m_n <= 128;
  }
  return 0;
}

CFXRotate::CFXRotate(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd)
    : CFXSingleBitmap(bitmap, type, fromX, fromY, toX, toY, bkgnd) {
  m_n = (type == 0) == (fReqFXOn != 0) ? 128 : 1;
  m_interval = 50;
}

int CFXRotate::Step(RECT*) {
  // Only an axis along which the effect travels is squeezed. From (100,50) to (200,50) the height
  // stays whole while the width grows, and x is 150 at n = 2.
  bool ax = m_fromX != m_toX, ay = m_fromY != m_toY;
  if (m_type == 0) {
    if (m_n <= 0) return 0;
    restoreBackground(m_bkgnd);
    int x = ax ? m_fromX + (m_toX - m_fromX) / m_n : m_fromX;
    int y = ay ? m_fromY + (m_toY - m_fromY) / m_n : m_fromY;
    m_bitmap.DrawScaled(x, y, ax ? m_n << 16 : 65536, ay ? m_n << 16 : 65536);
    m_n /= 2;
    return m_n > 0;
  }
  if (m_type == 1) {
    if (m_n > 128) return 0;
    restoreBackground(m_bkgnd);
    int x = ax ? m_toX + (m_fromX - m_toX) / m_n : m_toX;
    int y = ay ? m_toY + (m_fromY - m_toY) / m_n : m_toY;
    m_bitmap.DrawScaled(x, y, ax ? m_n << 16 : 65536, ay ? m_n << 16 : 65536);
    m_n *= 2;
    return m_n < 129;
  }
  return 0;
}

CFXSpinY::CFXSpinY(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd)
    : CFXSingleBitmap(bitmap, type, fromX, fromY, toX, toY, bkgnd) {
  bool in = type == 0;
  // 63 is the narrowest position and 0 the full width. As in the zoom, a cleared fReqFXOn starts
  // each type at its last position.
  m_k = in == (fReqFXOn != 0) ? 63 : 0;
  m_interval = 50;
}

// The bounds on k keep the angle just under a quarter turn. The values run from 1024 at 0 down to
// 19 at 63 and do not reach 0, which Step relies on when it divides by them.
int CFXSpinY::cosTable(int k) {
  if (k < 0) k = 0;
  if (k > 63) k = 63;
  return (int)std::lround(1024.0 * std::cos(2.0 * M_PI * k / 255.0));
}

void CFXSpinY::drawAt(int32_t factor, int width) {
  int64_t d = (int64_t)width * 65536 / (factor ? factor : 1);
  if (d > width) {
    d = width;
    factor = 65536;
  }
  // Keeps the picture centred as it narrows: a width of 200 at factor 131072 is drawn 100 wide,
  // starting 50 to the right of m_fromX.
  m_bitmap.DrawScaled(m_fromX + width / 2 - (int)d / 2, m_fromY, factor, 65536);
}

// The factor 1024 / c[k], in 16.16, shrinks the width to c[k] / 1024 of it.
int CFXSpinY::Step(RECT*) {
  int width = m_bitmap.GetWidth();
  // k runs 63, 56, down to 0, ten frames. The last one still returns 1; the next call finds k
  // negative and ends without drawing.
  if (m_type == 0) {
    if (m_k < 0) return 0;
    restoreBackground(m_bkgnd);
    drawAt((int32_t)((int64_t)1024 * 65536 / cosTable(m_k)), width);
    m_k -= 7;
    return 1;
  }
  if (m_type == 1) {
    // After nine frames, 0 to 56, k is 63 and this draws the closing sliver. The factor is about
    // 146 to 1, so a width of 200 leaves one pixel.
    if (m_k > 62) {
      restoreBackground(m_bkgnd);
      drawAt(9586980, width);
      return 0;
    }
    restoreBackground(m_bkgnd);
    drawAt((int32_t)((int64_t)1024 * 65536 / cosTable(m_k)), width);
    m_k += 7;
    return 1;
  }
  return 0;
}

CFXSlide::CFXSlide(CBOABitmap* bitmap, int fromX, int fromY, int toX, int toY, int bkgnd, int step)
    : CFXSingleBitmap(bitmap, 0, fromX, fromY, toX, toY, bkgnd), m_curX(fromX), m_curY(fromY) {
  m_stepX = toX < fromX ? -step : toX > fromX ? step : 0;
  m_stepY = toY < fromY ? -step : toY > fromY ? step : 0;
  m_interval = 0;
}

int CFXSlide::Step(RECT* r) {
  if (m_curX == m_toX) return 0;
  int x = m_curX + m_stepX;
  // Stops exactly at the target: from 0 to 25 by 10 gives 10, 20, 25. A step of 0 jumps there at
  // once, so the effect still ends.
  if ((m_stepX < 0 && x < m_toX) || (m_stepX > 0 && x > m_toX) || m_stepX == 0) x = m_toX;
  int moved = x - m_curX;
  m_curX = x;
  const RECT screen{0, 0, 639, 479};
  RECT b{m_curX, m_curY, m_curX + m_bitmap.GetWidth(), m_curY + m_bitmap.GetHeight()};
  RECT vis = cut(b, screen);
  if (!emptyRect(vis)) {
    // The strip is the new place plus the edge just vacated. A picture 50 wide moving from 100 to
    // 110 covers 110 to 160, and the strip 100 to 160, so background replaces the trailing 10
    // columns.
    RECT strip = vis;
    if (moved > 0)
      strip.left -= moved;
    else
      strip.right -= moved;
    strip = cut(strip, screen);
    int n = bufferIndex(m_bkgnd);
    m_bkgndBitmap[n].Draw(&strip);
    if (m_bitmap.GetBits())
      uiBlit(vis.left, vis.top, m_bitmap.GetBits(), vis.left - m_curX, vis.top - m_curY, vis.right - vis.left,
             vis.bottom - vis.top, m_bitmap.GetPitch(), 0);
    if (r) *r = strip;
  } else if (r) {
    *r = RECT{0, 0, 0, 0};
  }
  return m_curX != m_toX;
}

// ---- multi-cell effects -------------------------------------------------------------------------------

CFXMultiBitmap::CFXMultiBitmap(CBOABitmap* bitmap, int bkgnd) : m_cur(0), m_union{0, 0, 0, 0}, m_bkgnd(bkgnd) {
  if (!bitmap) return;
  if (VOZ_CELL* c = bitmap->GetCellPtr()) {
    // Cell 0 belongs to the bitmap. The cells loaded below are this object's own, and the
    // destructor frees them from index 1 on.
    m_cells.push_back(c);
    bitmap->GetRect(&m_union);
  }
  CBOAFile file;
  if (file.open(bitmap->GetFilename())) {
    file.LoadCellHeaders();
    char name[16];
    std::snprintf(name, sizeof name, "%s", bitmap->GetCellName());
    size_t len = std::strlen(name);
    // Follow-up cells are found by counting up the two digits at the end of the name: "STAR07"
    // leads to "STAR08" and on, until a cell is missing or 99 is passed. A name without two such
    // digits gives no more cells.
    while (len >= 2 && std::isdigit((unsigned char)name[len - 1]) && std::isdigit((unsigned char)name[len - 2])) {
      int n = (name[len - 2] - '0') * 10 + (name[len - 1] - '0') + 1;
      if (n > 99) break;
      char digits[8];
      std::snprintf(digits, sizeof digits, "%02d", n);
      name[len - 2] = digits[0];
      name[len - 1] = digits[1];
      VOZ_CELL* c = file.LoadCell(name, 0);
      if (!c) break;
      m_cells.push_back(c);
      RECT r;
      cellRect(c, &r);
      // Grows to cover every cell, so restoring this one area removes a previous cell of any size.
      unite(m_union, r);
    }
    file.close();
  }
  firstCell();
}

CFXMultiBitmap::~CFXMultiBitmap() {
  for (size_t i = 1; i < m_cells.size(); ++i) VozFreeCell(m_cells[i]);
}

// m_cur counts from 1; 0 means there are no cells.
void CFXMultiBitmap::firstCell() { m_cur = m_cells.empty() ? 0 : 1; }

int CFXMultiBitmap::nextCell() {
  // Stays on the last cell and reports -1, leaving the wrap to the caller. prevCell wraps by
  // itself.
  if (m_cur >= (int)m_cells.size()) return -1;
  return ++m_cur;
}

int CFXMultiBitmap::prevCell() {
  if (m_cells.empty()) return 0;
  m_cur = m_cur <= 1 ? (int)m_cells.size() : m_cur - 1;
  return m_cur;
}

void CFXMultiBitmap::drawCurCell(int x, int y) {
  VOZ_CELL* c = getCell(m_cur);
  if (!c) return;
  RECT area = m_union;
  int dx = 0, dy = 0;
  // (0,0) means the cells' own place. Otherwise the union's top left goes to (x,y) and each cell
  // keeps its offset inside: with the union at 100, a cell at 104 and x = 300, the cell is drawn
  // at 304.
  if (x != 0 || y != 0) {
    dx = x - m_union.left;
    dy = y - m_union.top;
    area = RECT{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  }
  addUpdateRect(&area);
  unsigned char* px = VozCellPixels(c);
  if (!px) return;
  RECT cr;
  cellRect(c, &cr);
  // With flag 1 the background goes over the whole union first, so the previous cell disappears.
  // Without it the cells pile up on each other.
  if (m_flags & 1u) {
    m_bkgndBitmap[bufferIndex(m_bkgnd)].Draw(&area);
    uiBlit(cr.left + dx, cr.top + dy, px, 0, 0, c->width, c->height, c->width, 0);
  } else {
    uiBlit(cr.left + dx, cr.top + dy, px, 0, 0, c->width, c->height, c->width, -1);
  }
}

CFXAnimate::CFXAnimate(CBOABitmap* bitmap, int once, int bkgnd, int x, int y)
    : CFXMultiBitmap(bitmap, bkgnd), m_once(once), m_x(x), m_y(y) {}

int CFXAnimate::Step(RECT* r) {
  // Advances before it draws, so the first Step shows cell 2, and cell 1 appears after the wrap. A
  // one-shot run ends here without drawing.
  if (nextCell() == -1) {
    if (m_once) return 0;
    firstCell();
  }
  if (m_x != -1 && m_y != -1) {
    drawCurCell(m_x, m_y);
    callCallback();
    return 1;
  }
  // Cleared first, so the rectangle handed back covers this frame alone.
  setUpdateRect(nullptr);
  drawCurCell(0, 0);
  callCallback();
  if (r) getUpdateRect(r);
  return 1;
}

CFXTwinkle::CFXTwinkle(CRequester* req, CBOABitmap* bitmap, int bkgnd)
    : CFXMultiBitmap(bitmap, bkgnd), m_active(0), m_clean(1), m_last(-1), m_start(GetTickCount()) {
  if (!req) return;
  // Glint gadgets are numbered from 1 without gaps; the first missing number ends the search.
  for (int i = 1; i <= 98; ++i) {
    CGadget* glint = req->findAnyGadget(g_szGlintFmt, i);
    if (!glint) break;
    m_glints.push_back(glint);
    RECT gr;
    glint->getWindowRect(&gr);
    CGadget* owner = nullptr;
    if (CGadget* first = req->getGadgets()) {
      CGadget* g = first;
      // The gadgets may form a ring, so the walk stops at null or back at the first. The owner is
      // the first enabled gadget in state 0 that overlaps the glint; edges that merely touch do
      // not count.
      do {
        RECT r;
        g->getWindowRect(&r);
        if (!g->isDisabled() && g->getState() == 0 && r.left < gr.right && gr.left < r.right && r.top < gr.bottom &&
            gr.top < r.bottom) {
          owner = g;
          break;
        }
        g = g->getNext();
      } while (g && g != first);
    }
    glint->setGlintOwner(owner);
  }
}

bool CFXTwinkle::usable(CGadget* glint) {
  CGadget* o = glint->getGlintOwner();
  // A glint without an owner can be used at any time.
  return !o || (!o->isDisabled() && !o->isHidden() && o->getState() == 0);
}

int CFXTwinkle::selectGlint() {
  int n = (int)m_glints.size();
  if (n == 0) return -1;
  bool any = false;
  for (CGadget* g : m_glints)
    if (usable(g)) any = true;
  // Checked beforehand, so the random search below is not run through all its tries for nothing.
  if (!any) return -1;
  for (int tries = 0; tries < 10000; ++tries) {
    int i = std::rand() % n;
    // The same glint does not come twice running when there are several. If the last one is the
    // only usable one, the tries run out and -1 is returned.
    if (i == m_last && n > 1) continue;
    if (usable(m_glints[(size_t)i])) {
      m_last = i;
      return i;
    }
  }
  return -1;
}

int CFXTwinkle::Step(RECT* r) {
  // An idle twinkle reports an empty area, so the tick redraws nothing for it. Every path returns
  // 1: an enabled twinkle keeps its timer from finishing.
  if (r) *r = RECT{0, 0, 0, 0};
  if (!m_active) {
    // The last cell stays visible until the tick after it; its area is then restored and reported
    // once.
    if (!m_clean) {
      if (r) getUpdateRect(r);
      RECT u;
      getUpdateRect(&u);
      if (!emptyRect(u)) m_bkgndBitmap[bufferIndex(m_bkgnd)].Draw(&u);
      m_clean = 1;
    }
    // During the first ten seconds a new glint starts on about every second idle tick, later on
    // about every tenth.
    bool go = (GetTickCount() - m_start > 9999) ? std::rand() % 10 == 0 : std::rand() % 2 == 0;
    if (go && selectGlint() >= 0) {
      firstCell();
      m_active = 1;
    }
    return 1;
  }
  CGadget* glint = m_last >= 0 && m_last < (int)m_glints.size() ? m_glints[(size_t)m_last] : nullptr;
  if (glint && usable(glint)) {
    setUpdateRect(nullptr);
    drawCurCell(glint->getWindowX(), glint->getWindowY());
    if (r) getUpdateRect(r);
    if (nextCell() != -1 && m_cur <= (int)m_cells.size()) return 1;
    m_active = 0;
    m_clean = 0;
  } else {
    // The owner changed in mid-run: the glint stops, and with m_clean set the stored background is
    // not drawn over the changed gadget.
    m_active = 0;
    m_clean = 1;
  }
  return 1;
}

// ---- CFXTimer ---------------------------------------------------------------------------------------------

namespace {
struct Slot {
  CFXTimer* timer;
  uintptr_t id;
};
// A timer callback gets only an id, so this table leads from the id to the object.
Slot g_registry[25];
}  // namespace

int CFXTimer::registered() {
  int n = 0;
  for (const Slot& s : g_registry)
    if (s.timer) ++n;
  return n;
}

void CFXTimer::StopAll() {
  // Reaches timers started through SetTimer only; a loop timer takes no slot.
  for (Slot& s : g_registry)
    if (s.timer) s.timer->Stop();
}

CFXTimer::CFXTimer(unsigned interval, unsigned options) : m_id(0), m_interval(interval), m_running(0), m_options(options) {}

CFXTimer::~CFXTimer() {
  // Stopped first, so timerProc can no longer find this object. Option 0x20 makes the timer owner
  // of its effects, so each may be added only once; otherwise they stay the caller's.
  Stop();
  std::vector<CFX*> fx;
  fx.swap(m_effects);
  if (m_options & 0x20)
    for (CFX* f : fx) delete f;
}

void CFXTimer::addEffect(CFX* fx) {
  if (fx) m_effects.push_back(fx);
}

void CFXTimer::removeEffect(CFX* fx) {
  for (auto it = m_effects.begin(); it != m_effects.end(); ++it)
    if (*it == fx) {
      m_effects.erase(it);
      return;
    }
}

void CFXTimer::Start() {
  if (m_running) return;
  // Option 0x01 blocks the caller until the effects finish; otherwise Start returns at once and
  // ticks come through the message loop.
  if (m_options & 0x01)
    startLoop();
  else
    startAsync();
}

void CFXTimer::startLoop() {
  m_running = 1;
  // Copied before the loop, because with option 0x10 Tick may delete this object and its members
  // can't be read afterwards.
  unsigned interval = m_interval;
  bool selfDeleting = (m_options & 0x10) != 0;
  for (;;) {
    DWORD t = GetTickCount();
    int finished = Tick();
    if (finished && selfDeleting) return;  // the timer is gone
    while (GetTickCount() - t < interval) Sleep(1);
    if (finished) break;
  }
  m_running = 0;
}

void CFXTimer::startAsync() {
  m_running = 1;
  for (Slot& s : g_registry)
    if (!s.timer) {
      // With no window, SetTimer ignores the id it is given and returns a new one, which timerProc
      // looks up and Stop needs.
      m_id = SetTimer(nullptr, 0, m_interval, timerProc);
      s.timer = this;
      s.id = m_id;
      return;
    }
  // No slot: the timer runs but is never ticked.
}

void CFXTimer::timerProc(HWND, UINT, uintptr_t id, DWORD) {
  for (Slot& s : g_registry)
    if (s.timer && s.id == id) {
      // Tick may delete the timer and empty this slot, so the search ends right after it. The
      // result is not used: without option 0x10 the ticks go on until Stop.
      s.timer->Tick();
      return;
    }
}

void CFXTimer::Stop() {
  // Can be called repeatedly: with m_id at 0 there is nothing left to kill.
  if (m_id) KillTimer(nullptr, m_id);
  for (Slot& s : g_registry)
    if (s.timer == this) s = Slot{nullptr, 0};
  m_id = 0;
  m_running = 0;
}

int CFXTimer::Tick() {
  // The reverse of Step's sense: 1 means finished. It also stands when the list is empty or every
  // effect is disabled.
  int result = 1;
  RECT area{0, 0, 0, 0};
  // Works on a copy, so a callback may add or remove effects without upsetting the loop.
  std::vector<CFX*> fx = m_effects;
  for (CFX* f : fx) {
    if (f->isDisabled()) continue;
    // Effects that don't set their rectangle, such as the zooms, leave this default and have the
    // whole screen updated.
    RECT r{0, 0, 640, 480};
    if (f->Step(&r)) result = 0;
    unite(area, r);
  }
  if (!emptyRect(area)) {
    update(&area);
    // The area covers the software cursor where they meet: it goes on again.
    if (fSWCursorOn && isCursorInRect(&area)) drawCursor(-1, -1);
  }
  // A timer with option 0x10 must come from new. No member may be touched after the delete, hence
  // the literal result.
  if (result == 1 && (m_options & 0x10)) {
    delete this;
    return 1;
  }
  return result;
}
