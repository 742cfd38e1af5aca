/*
 * Keeps the requesters on screen as a ring, each with its own ring of gadgets, draws them, and
 * carries mouse and key events to them. g_head is the bottom requester: drawing runs forward from
 * it, and hit tests run backward from the top one. An event clears old redraw marks, goes to the
 * open popup, the active gadget or the ring, then calls the handler of the requester whose gadget
 * fired and draws whatever was marked meanwhile. A handler may replace the whole ring, so event
 * code compares g_head with the value it started from before it touches a requester again. Loading
 * follows its own order: the background comes first, because gadget places are kept relative to
 * it.
 */
#include "requester.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "gadgets.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "reqfile.h"
#include "twoplayer/multiplayer.h"
#include "uihost.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "winfont.h"

// The gadget that wears kGadRollover. It changes through setRolloverGadget, which takes the flag
// off the old gadget and marks both for redraw.
CGadget* CRequester::m_pRolloverG;
// While this is set, the gadget gets events ahead of the ring, wherever the pointer is, unless an
// open popup has already handled them.
CGadget* CRequester::m_pActiveG;
// Set through setLastGadget while an event is handled. CInputEvent::Handle clears it first and
// reads it afterwards to learn which number to pass to the requester's handler.
CGadget* CRequester::m_pLastG;
CGadget* CRequester::m_pPopupG;
// The working palette. Writing here changes nothing on screen until selectPalette hands it over.
VOZ_RGB CRequester::m_vozPalette[256];

// Handle sets this to 0 before it offers an event to the ring. If it is nonzero afterwards, the
// event brought up a requester, and the walk stops without a target.
int fLoadedRequester;

namespace {

CRequester* g_head;
// The next number to try for a gadget that needs a new one. fixPrevPtrs raises it past the numbers
// it meets and still checks the ring before using it.
int16_t g_nextFree = 1;

// Gadgets whose normal image carries its own palette, met while
// DrawAllRequesters runs.
bool g_collecting;
// Holds ten at most; any further gadget takes the place of the last entry.
CGadget* g_paletteGadgets[10];
int g_paletteCount;

// The pointer position of the last mouse event, in screen-buffer terms.
int g_mouseX = -1, g_mouseY = -1;

// Tells the platform which requesters are on screen (the headless script
// waits on them).
void reportChain() {
  // Hidden requesters are left out and at most 64 numbers are passed on. An empty ring reports a
  // count of 0.
  int shown[64] = {};
  int n = 0;
  if (CRequester* r = g_head) {
    do {
      if (r->isVisible() && n < 64) shown[n++] = r->getId();
      r = r->getNext();
    } while (r && r != g_head);
  }
  platform::noteRequesters(shown, n);
}

// Right and bottom are exclusive, so areas that only touch do not meet: 0 to 10 and 10 to 20 give
// false.
bool intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty rectangle must not take part: joining {0,0,0,0} with an area at 100,100 would otherwise
// stretch the result to the screen corner.
void unionRect(RECT& into, const RECT& add) {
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

// A gadget that can take the mouse: not a text or number label, not inert.
bool liveGadget(CGadget* g) {
  return g && !g->isDisabled() && !g->isText() && !g->isNumber() && !g->isUnselectable();
}

}  // namespace

int16_t NextFreeGadgetNumber() { return g_nextFree; }
void SetNextFreeGadgetNumber(int16_t n) { g_nextFree = n; }

// ---- CGadget -----------------------------------------------------------------------

CGadget::CGadget()
    : m_id(0), m_x(0), m_y(0), m_width(0), m_height(0), m_type(0), m_attr(0), m_flags(0), m_extFlags(0),
      m_image{}, m_font(0), m_selColor(0), m_style(0), m_unselColor(0), m_next(nullptr), m_previous(nullptr),
      m_chain(nullptr), m_parent(nullptr), m_glintOwner(nullptr), m_chainNumber(0) {}

// The gadget leaves its chain while its links are still valid, and the shared pointers that name
// it are cleared so that the next event cannot reach a deleted gadget.
CGadget::~CGadget() {
  unChain();
  freeImages();
  if (CRequester::m_pRolloverG == this) CRequester::m_pRolloverG = nullptr;
  if (CRequester::m_pActiveG == this) CRequester::m_pActiveG = nullptr;
  if (CRequester::m_pLastG == this) CRequester::m_pLastG = nullptr;
  if (CRequester::m_pPopupG == this) CRequester::m_pPopupG = nullptr;
}

// Only bitmaps are owned; a routine entry holds a function's address and is just dropped. Type and
// value are cleared so that a later setBitmap does not delete the same bitmap again.
void CGadget::freeImages() {
  for (auto& im : m_image) {
    if (im.type == kImageBitmap) delete static_cast<CBOABitmap*>(im.value);
    im.type = 0;
    im.value = nullptr;
  }
}

// Copies the plain fields of the record. Images, chain and the bits in m_extFlags are set
// elsewhere, and a null record leaves the gadget as it is.
void CGadget::Initialize(const GadgetDiskData* d) {
  if (!d) return;
  m_id = d->number;
  m_x = d->x;
  m_y = d->y;
  m_width = d->width;
  m_height = d->height;
  m_type = d->kind;
  m_attr = d->attributes;
  m_flags = d->flags;
  m_font = d->font;
  m_selColor = d->selColor;
  m_style = d->style;
  m_unselColor = d->unselColor;
}

// Kinds without a routine of their own give null; drawState then draws only the background for
// such an image.
GadgetDrawFunc CGadget::classRoutine() const {
  switch (m_type) {
    case kKindEdit: return myDrawEdit;
    case kKindSlider: return myDrawSlider;
    case kKindBool:
    case kKindCombo: return myDrawBool;
    case kKindList: return myDrawList;
    default: return nullptr;
  }
}

// Gives every image of the routine type the address that fits the gadget's kind. The cast below
// relies on m_type: a gadget of the slider kind must really be a CSliderGadget.
void CGadget::fixFunctions() {
  GadgetDrawFunc fn = classRoutine();
  for (auto& im : m_image)
    if (im.type == kImageRoutine) im.value = reinterpret_cast<void*>(fn);
  if (m_type == kKindSlider) static_cast<CSliderGadget*>(this)->setBackgroundRoutine(myBGSlider);
  if (m_type == kKindBool || m_type == kKindCombo) {
    // A button or combo always starts switched off, whatever its record said, and styles 19 and 0
    // also start disabled.
    m_flags &= (uint16_t)~kGadToggledOn;
    if (m_style == 19 || m_style == 0) Enable(0, 0);
  }
}

// The result is the index into m_image: 0 normal, 1 pressed, 2 under the pointer, 3 toggled on, 4
// disabled. The order of the tests decides: a toggled button with its own "on" image gives 3 even
// under the pointer, but 1 while it is selected. Without that image, toggled on looks the same as
// pressed.
int CGadget::getState() {
  bool toggleOn = (m_attr & kAttrToggle) && m_type != kKindList && (m_flags & kGadToggledOn);
  if ((toggleOn && !(m_extFlags & 0x02)) || (m_flags & kGadSelected)) return 1;
  if ((m_attr & kAttrRolloverImage) && (m_flags & kGadRollover) && !toggleOn) return 2;
  if (toggleOn && (m_extFlags & 0x02)) return 3;
  if ((m_extFlags & 0x04) && (m_flags & kGadDisabled)) return 4;
  return 0;
}

// m_x is relative to the requester. A gadget without a parent counts as placed directly on the
// screen.
int CGadget::getWindowX() const { return (m_parent ? m_parent->getX() : 0) + m_x; }
int CGadget::getWindowY() const { return (m_parent ? m_parent->getY() : 0) + m_y; }

void CGadget::getWindowCenter(POINT* p) const {
  if (!p) return;
  p->x = getWindowX() + m_width / 2;
  p->y = getWindowY() + m_height / 2;
}

POINT CGadget::getWindowCenter() const {
  POINT p;
  getWindowCenter(&p);
  return p;
}

void CGadget::getClientRect(RECT* r) const {
  if (!r) return;
  *r = RECT{0, 0, m_width, m_height};
}

void CGadget::getWindowRect(RECT* r) const {
  if (!r) return;
  int x = getWindowX(), y = getWindowY();
  *r = RECT{x, y, x + m_width, y + m_height};
}

// The inverse of getWindowRect: the requester's position is taken off again, so with a requester
// at 40 a left edge of 100 is stored as 60.
void CGadget::setWindowRect(const RECT* r) {
  if (!r) return;
  m_x = (int16_t)(r->left - (m_parent ? m_parent->getX() : 0));
  m_y = (int16_t)(r->top - (m_parent ? m_parent->getY() : 0));
  setWidth((int16_t)(r->right - r->left));
  setHeight((int16_t)(r->bottom - r->top));
}

// Both edges count, unlike in intersects: a gadget at 10 with width 20 takes 10 through 30. Where
// two gadgets share an edge, the one met first in the ring gets the point.
int CGadget::xyInGadget(int x, int y) const {
  int wx = getWindowX(), wy = getWindowY();
  return x >= wx && x <= wx + m_width && y >= wy && y <= wy + m_height;
}

int CGadget::hasBitmap() const {
  for (int s = 0; s < 5; ++s) {
    // States 2 to 4 count only when their bit in m_extFlags is set: 1 for state 2, 2 for state 3
    // and 4 for state 4. The same test guards the other loops over the images.
    if (s >= 2 && !(m_extFlags & (1u << (s - 2)))) continue;
    if (m_image[s].type == kImageBitmap && m_image[s].value) return 1;
  }
  return 0;
}

CBOABitmap* CGadget::getBitmap(int state) const {
  if (state < 0 || state > 4 || m_image[state].type != kImageBitmap) return nullptr;
  return static_cast<CBOABitmap*>(m_image[state].value);
}

// The gadget takes ownership of the bitmap and deletes the one it replaces, unless both are the
// same object. Null empties the slot. For states 2 to 4 the bit in m_extFlags follows, since
// getState and the loading code go by those bits.
void CGadget::setBitmap(int state, CBOABitmap* bitmap) {
  if (state < 0 || state > 4) return;
  if (m_image[state].type == kImageBitmap && m_image[state].value != bitmap)
    delete static_cast<CBOABitmap*>(m_image[state].value);
  m_image[state].type = bitmap ? kImageBitmap : kImageNone;
  m_image[state].value = bitmap;
  if (bitmap) bitmap->LoadCell(0);
  if (state >= 2) {
    uint16_t bit = (uint16_t)(1u << (state - 2));
    if (bitmap)
      m_extFlags |= bit;
    else
      m_extFlags &= (uint16_t)~bit;
  }
}

void CGadget::setImageRoutine(int state, GadgetDrawFunc fn) {
  if (state < 0 || state > 4) return;
  if (m_image[state].type == kImageBitmap) delete static_cast<CBOABitmap*>(m_image[state].value);
  m_image[state].type = kImageRoutine;
  m_image[state].value = reinterpret_cast<void*>(fn);
  if (state >= 2) m_extFlags |= (uint16_t)(1u << (state - 2));
}

// Returns 0 for equal, as strcmp does. Only the first 8 characters of archive and cell name are
// compared, not the pixels, and two missing bitmaps are equal.
int CGadget::compareBitmap(int state, const CBOABitmap* b) const {
  const CBOABitmap* mine = getBitmap(state);
  if (!mine && !b) return 0;
  if (!mine || !b) return 1;
  return (std::strncmp(mine->GetFilename(), b->GetFilename(), 8) == 0 &&
          std::strncmp(mine->GetCellName(), b->GetCellName(), 8) == 0)
             ? 0
             : 1;
}

void CGadget::swapBitmaps(int a, int b) {
  if (a < 0 || a > 4 || b < 0 || b > 4) return;
  GadgetImage t = m_image[a];
  m_image[a] = m_image[b];
  m_image[b] = t;
}

// Fits the gadget round all its loaded cells, so that every state lies inside. Cells spanning 100
// to 120 and 105 to 130 in a requester at 40 give x 60 and width 30. Gadgets with kAttrAtGadget
// are left alone because their pictures follow the gadget, not the cell.
void CGadget::adjustBounds() {
  if ((m_attr & kAttrAtGadget) || !hasBitmap()) return;
  RECT u{0, 0, 0, 0};
  for (int s = 0; s < 5; ++s) {
    CBOABitmap* b = getBitmap(s);
    if (s >= 2 && !(m_extFlags & (1u << (s - 2)))) continue;
    if (!b || !b->IsCellLoaded()) continue;
    RECT r;
    b->GetRect(&r);
    unionRect(u, r);
  }
  // With no cell loaded the gadget keeps the bounds it has.
  if (emptyRect(u)) return;
  // Cells carry screen positions; the gadget keeps its place relative to
  // the requester.
  m_x = (int16_t)(u.left - (m_parent ? m_parent->getX() : 0));
  m_y = (int16_t)(u.top - (m_parent ? m_parent->getY() : 0));
  setWidth((int16_t)(u.right - u.left));
  setHeight((int16_t)(u.bottom - u.top));
}

CGadget* CGadget::getMenu() const {
  if (isMenu()) return nullptr;
  // The chain may lead into a loop that never comes back to this gadget, and the test against this
  // would then not end the walk. The count does; the other chain walks have the same limit.
  int guard = 0;
  for (CGadget* g = m_chain; g && g != this && guard < 10000; g = g->m_chain, ++guard)
    if (g->isMenu()) return g;
  return nullptr;
}

// A gadget chained to a menu lies on the menu's normal picture, so that picture, not the
// requester's background, has to come back under it.
CBOABitmap* CGadget::getBkgndBitmap() const {
  if (CGadget* menu = getMenu()) return menu->getBitmap(0);
  return m_parent ? m_parent->getBkgndBitmap() : nullptr;
}

// The cell of the current state decides where to draw, so a pressed picture may lie at another
// place than the normal one. The gadget's own position serves when there is no loaded cell or
// kAttrAtGadget is set.
void CGadget::getDrawPos(int& x, int& y) {
  x = getWindowX();
  y = getWindowY();
  CBOABitmap* b = getBitmap(getState());
  if (b && !(m_attr & kAttrAtGadget) && b->IsCellLoaded()) {
    x = b->GetX();
    y = b->GetY();
  }
}

// Restores the background under the gadget, or under r, which is relative to the gadget. The area
// is turned into the bitmap's own coordinates: a gadget at 60,50 over a background at 40,30 takes
// the part that starts at 20,20.
void CGadget::drawBkgnd(int, int, RECT* r) {
  CBOABitmap* bg = getBkgndBitmap();
  if (!bg || !bg->HasPixels()) return;
  RECT w;
  getWindowRect(&w);
  if (r) w = RECT{getWindowX() + r->left, getWindowY() + r->top, getWindowX() + r->right, getWindowY() + r->bottom};
  int bx = bg->GetX(), by = bg->GetY();
  CGadget* menu = getMenu();
  // A menu with this attribute is drawn at its gadget's position, so the part must be measured
  // from there and not from the cell's position.
  if (menu && (menu->m_attr & kAttrAtGadget)) {
    bx = menu->getWindowX();
    by = menu->getWindowY();
  }
  RECT part{w.left - bx, w.top - by, w.right - bx, w.bottom - by};
  // Opaque: what lies under the gadget comes back whole.
  uint16_t keep = bg->GetFlags();
  bg->ClearFlags(kBmpTransparent);
  bg->Draw(w.left, w.top, &part);
  bg->SetFlags(keep & kBmpTransparent);
}

void CGadget::drawBitmap(int x, int y, RECT* r, CBOABitmap* b) {
  if (!b || !b->HasPixels()) return;
  // The colours of the cell go into the working palette before it is drawn; they show after the
  // next selectPalette.
  if (b->GetCellPtr()->flags & kVozCellPalette) CRequester::setPaletteEntries(b);
  if (!r) {
    b->Draw(x, y, nullptr);
    return;
  }
  // r is relative to the gadget; the part of the bitmap under it.
  RECT part{getWindowX() + r->left - x, getWindowY() + r->top - y, getWindowX() + r->right - x,
            getWindowY() + r->bottom - y};
  b->Draw(x + part.left, y + part.top, &part);
}

void CGadget::drawBorder(int fill) {
  int x = getWindowX(), y = getWindowY();
  if (fill) {
    uiFill(x, y, m_width, m_height, 255);
    return;
  }
  uiHLine(x, x + m_width - 1, y, 255);
  uiHLine(x, x + m_width - 1, y + m_height - 1, 255);
  uiVLine(x, y, y + m_height - 1, 255);
  uiVLine(x + m_width - 1, y, y + m_height - 1, 255);
}

// The background comes first because the image may leave parts of it showing. The redraw mark
// stays as it is; Draw is the call that clears it.
void CGadget::drawState(RECT* r) {
  int state = getState();
  int x, y;
  getDrawPos(x, y);
  if (!(m_attr & kAttrNoBackground)) drawBkgnd(x, y, r);
  const GadgetImage& im = m_image[state];
  if (im.type == kImageBitmap) {
    // The image is drawn whole even when r asks for a part; r limits only the background.
    drawBitmap(x, y, nullptr, static_cast<CBOABitmap*>(im.value));
  } else if (im.type == kImageRoutine && im.value) {
    reinterpret_cast<GadgetDrawFunc>(im.value)(this, x, y, m_width, m_height);
  }
}

void CGadget::Draw(RECT* r) {
  drawState(r);
  m_flags &= (uint16_t)~kGadRedraw;
}

// Turns an event into the call for its kind and passes that call's result back. The casts hold
// because the event has just said which class it is. An unknown event counts as not handled.
int CGadget::dispatchEvent(CInputEvent* e) {
  if (!e) return 0;
  if (e->isKeyboardEvent()) {
    auto* k = static_cast<CKeyboardEvent*>(e);
    switch (e->getEvent()) {
      case kEvKeyDown: return keyDown(k->getKeyCode(), k->getFlags());
      case kEvKeyUp: return keyUp(k->getKeyCode(), k->getFlags());
      case kEvChar: return keyChar(k->getChar());
      default: return 0;
    }
  }
  if (e->isMouseEvent()) {
    auto* m = static_cast<CMouseEvent*>(e);
    int x = m->getMouseX(), y = m->getMouseY();
    switch (e->getEvent()) {
      case kEvMouseDown: return mouseDown(x, y, m->getButton(), m->getKeyFlags());
      case kEvMouseUp: return mouseUp(x, y, m->getButton(), m->getKeyFlags());
      case kEvDblClick: return mouseDblClick(x, y, m->getButton(), m->getKeyFlags());
      case kEvMouseMove: return mouseMove(x, y);
      case kEvMouseDrag: return mouseDrag(x, y);
      default: return 0;
    }
  }
  return 0;
}

// A list without kAttrListIndependent marks every gadget of its ring, others mark only themselves.
// The requester is flagged too, since Update returns early without kReqPartialPending.
void CGadget::setRedraw() {
  if (m_type == kKindList && !(m_attr & kAttrListIndependent))
    setFlags(kGadRedraw, 0x11);
  else
    setFlags(kGadRedraw, 0x01);
  if (m_parent) m_parent->setFlags(kReqPartialPending, 0x01);
}

void CGadget::Select(int on) {
  if (on)
    m_flags |= kGadSelected;
  else
    m_flags &= (uint16_t)~kGadSelected;
}

void CGadget::setLastGadget() { CRequester::setLastGadget(this); }

// This form ignores the pointer position and passes row 1, which is enough to play the rollover
// sound. Row -1 means the pointer has left and stays silent.
void CGadget::setRolloverSel(int, int, int) { setRolloverSel(1, 0); }

void CGadget::setRolloverSel(int row, int) {
  if (row != -1 && !isSliderArrow()) uiSound(kSndRollover);
}

void CGadget::Show(int show) {
  if (show) {
    m_flags &= (uint16_t)~kGadHidden;
  } else {
    m_flags |= kGadHidden;
    // Hiding has to bring back what lay beneath, so the area is invalidated and the gadgets that
    // overlap it are marked as well.
    Invalidate();
  }
}

// Bit 0x01 of mode sets the bits, without it they are cleared; bit 0x10 extends the change to the
// whole ring.
void CGadget::setFlags(uint16_t bits, int mode) {
  auto apply = [&](CGadget* g, bool self) {
    if (mode & 0x01)
      g->m_flags |= bits;
    else
      g->m_flags &= (uint16_t)~bits;
    // Changing any other flag also marks the gadget for redraw. When kGadRedraw itself is among
    // the bits this is skipped, which ends the recursion, since setRedraw comes back here with
    // that flag.
    if (!(bits & kGadRedraw)) {
      if (self) {
        g->m_flags |= kGadRedraw;
        if (g->m_parent) g->m_parent->setFlags(kReqPartialPending, 0x01);
      } else {
        g->setRedraw();
      }
    }
  };
  apply(this, true);
  if (mode & 0x10)
    for (CGadget* g = m_next; g && g != this; g = g->m_next) apply(g, false);
}

void CGadget::setExtFlags(uint16_t bits, int mode) {
  if (mode & 0x01)
    m_extFlags |= bits;
  else
    m_extFlags &= (uint16_t)~bits;
}

void CGadget::toggleAttribute(uint16_t bits, int mode) {
  auto apply = [&](CGadget* g) {
    if (mode & 0x01)
      g->m_attr |= bits;
    else
      g->m_attr &= (uint16_t)~bits;
  };
  apply(this);
  if (mode & 0x10)
    for (CGadget* g = m_next; g && g != this; g = g->m_next) apply(g);
}

void CGadget::showRollover(int on) { CRequester::setRolloverGadget(on ? this : nullptr); }

void CGadget::Invalidate() {
  if (!m_parent) return;
  RECT r;
  getWindowRect(&r);
  m_parent->invalidateRect(&r);
}

void CGadget::showChain(int show) {
  Show(show);
  int guard = 0;
  for (CGadget* g = m_chain; g && g != this && guard < 10000; g = g->m_chain, ++guard) g->Show(show);
}

void CGadget::Enable(int enable, int chain) {
  auto apply = [&](CGadget* g) {
    if (enable)
      g->m_flags &= (uint16_t)~kGadDisabled;
    else
      g->m_flags |= kGadDisabled;
    g->m_flags |= kGadRedraw;
  };
  apply(this);
  if (chain) {
    int guard = 0;
    for (CGadget* g = m_chain; g && g != this && guard < 10000; g = g->m_chain, ++guard) apply(g);
  }
}

// Takes this gadget out and closes the gap. In the loop A, B, C, A, removing B leaves prev at A,
// and A then points to C. In the pair A, B, A the partner would point to itself, so it gets null
// instead. If the chain is open, only this gadget's own link is dropped.
void CGadget::unChain() {
  if (!m_chain) return;
  CGadget* prev = nullptr;
  int guard = 0;
  for (CGadget* g = m_chain; g && g != this && guard < 10000; g = g->m_chain, ++guard) prev = g;
  // prev is the last gadget before this one along the chain when the chain
  // closes on itself.
  if (prev && prev->m_chain == this) {
    prev->m_chain = (m_chain == prev) ? nullptr : m_chain;
  }
  m_chain = nullptr;
}

// A gadget counts as chained to itself. Links are followed forward only, so in an open chain the
// answer depends on which end is asked.
int CGadget::isChainedTo(const CGadget* g) const {
  if (!g) return 0;
  if (g == this) return 1;
  int guard = 0;
  for (CGadget* c = m_chain; c && c != this && guard < 10000; c = c->m_chain, ++guard)
    if (c == g) return 1;
  return 0;
}

// Hidden gadgets are passed over, so of two gadgets with one number the visible one is found.
// findAnyGadget takes the first match, hidden or not.
CGadget* CGadget::findGadget(int16_t number) {
  CGadget* found = nullptr;
  CGadget* g = this;
  do {
    if (g->m_id == number && g->isVisible()) return g;
    g = g->m_next;
  } while (g && g != this);
  return found;
}

CGadget* CGadget::findAnyGadget(int16_t number) {
  CGadget* g = this;
  do {
    if (g->m_id == number) return g;
    g = g->m_next;
  } while (g && g != this);
  return nullptr;
}

// The first match in the ring wins. drawAllGadgets paints the ring backward, so when the search
// starts at the first gadget, this is also the one drawn on top.
CGadget* CGadget::findGadget(int x, int y) {
  CGadget* g = this;
  do {
    if (g->isVisible() && g->isEnabled() && g->xyInGadget(x, y)) return g;
    g = g->m_next;
  } while (g && g != this);
  return nullptr;
}

CGadget* CGadget::findAnyGadget(int x, int y) {
  CGadget* g = this;
  do {
    if (g->xyInGadget(x, y)) return g;
    g = g->m_next;
  } while (g && g != this);
  return nullptr;
}

int CGadget::isText() const {
  return m_type == kKindBool && (m_style == 5 || m_style == 7 || m_style == 10 || m_style == 16 || m_style == 22);
}

// Style 14 counts for every kind, style 8 only for kKindBool. Gadgets that count as text or number
// get no mouse events, because liveGadget refuses them.
int CGadget::isNumber() const { return (m_type == kKindBool && m_style == 8) || m_style == 14; }

// ---- CRequester ---------------------------------------------------------------------------

CRequester::CRequester()
    : m_id(0), m_x(0), m_y(0), m_width(0), m_height(0), m_reserved{0, 0}, m_flags(0), m_gadgets(nullptr),
      m_texts(nullptr), m_textCount(0), m_rects(nullptr), m_drawRoutine(nullptr), m_next(this), m_previous(this),
      m_handler(nullptr), m_update{0, 0, 0, 0}, m_reservedPtr(nullptr), m_exitGadId(0), m_afterDraw(nullptr),
      m_keyHandler(nullptr) {}

CRequester::~CRequester() {
  // A requester deleted while it is still on screen leaves the chain first,
  // so that no neighbour keeps a pointer to it.
  if (g_head == this) g_head = (m_next != this) ? m_next : nullptr;
  m_previous->m_next = m_next;
  m_next->m_previous = m_previous;
  m_next = m_previous = this;
  for (reqrect_struct* r = m_rects; r;) {
    reqrect_struct* n = r->next;
    // Only a background entry owns a bitmap.
    if (r->kind == kBackgroundKind) delete r->bitmap;
    std::free(r);
    r = n;
  }
  m_rects = nullptr;
  for (int i = 0; i < m_textCount; ++i) std::free(m_texts[i].text);
  std::free(m_texts);
  if (m_gadgets) {
    CGadget* g = m_gadgets;
    // All chain links are cut before the first delete. Otherwise unChain in a gadget's destructor
    // would walk through neighbours that are already gone.
    ForEachGadget(g, [](CGadget* x) { x->m_chain = nullptr; });
    CGadget* first = m_gadgets;
    g = first;
    do {
      CGadget* n = g->m_next;
      delete g;
      g = n;
    } while (g != first);
    m_gadgets = nullptr;
  }
}

void CRequester::init() {
  m_pRolloverG = nullptr;
  m_pActiveG = nullptr;
  m_pLastG = nullptr;
  m_pPopupG = nullptr;
}

void CRequester::setGeometry(int16_t number, int16_t x, int16_t y, int16_t w, int16_t h, int16_t r0, int16_t r1,
                             uint32_t flags) {
  m_id = number;
  m_x = x;
  m_y = y;
  m_width = w;
  m_height = h;
  m_reserved[0] = r0;
  m_reserved[1] = r1;
  m_flags = flags;
}

// Takes over the array and its strings, which are later released with free, so they must come from
// malloc. The old array is freed first, so it must not be passed in again.
void CRequester::setTexts(ReqTextRecord* texts, int count) {
  for (int i = 0; i < m_textCount; ++i) std::free(m_texts[i].text);
  std::free(m_texts);
  m_texts = texts;
  m_textCount = count;
}

// The entry is zeroed, so it has kind 0 and no bitmap, and goes to the front of the list. Null is
// returned when memory runs out.
reqrect_struct* CRequester::addRect() {
  auto* r = static_cast<reqrect_struct*>(std::calloc(1, sizeof(reqrect_struct)));
  if (!r) return nullptr;
  r->width = 30;
  r->height = 30;
  r->next = m_rects;
  m_rects = r;
  return r;
}

void CRequester::aftLoad() {
  ForEachGadget(m_gadgets, [](CGadget* g) { g->aftLoad(); });
}

void CRequester::fixFunctions(int type) {
  m_drawRoutine = type == 1 ? dialDrawRequester : menuDrawRequester;
  ForEachGadget(m_gadgets, [](CGadget* g) { g->fixFunctions(); });
}

// Completes the gadget rings after loading: sets the backward links, then settles the numbers. It
// works on every requester of the ring, and each gadget ring must already be closed in the forward
// direction.
void CRequester::fixPrevPtrs(void*, void* gadgetNames) {
  auto* names = static_cast<tag_struct*>(gadgetNames);
  CRequester* r = this;
  do {
    if (CGadget* first = r->m_gadgets) {
      CGadget* g = first;
      do {
        g->m_next->m_previous = g;
        g = g->m_next;
      } while (g != first);
      g = first;
      do {
        int16_t old = g->m_id;
        if (old >= g_nextFree) g_nextFree = (int16_t)(old + 1);
        bool named = names && find_tag_name(old, names) != nullptr;
        bool dup = false;
        // Only gadgets after this one are compared, so the last of several equal numbers keeps it.
        // With 4 and 4 the first becomes 5 if the counter stood lower and 5 is free, and the
        // second stays 4.
        for (CGadget* h = g->m_next; h != first; h = h->m_next)
          if (h->m_id == old) {
            dup = true;
            break;
          }
        if (named || dup) {
          // The counter has seen only the gadgets up to this one, so a later gadget may already
          // hold its value. In the ring 4, 4, 5 it reaches 5, finds it taken and moves on to 6.
          auto inUse = [&](int16_t n) {
            CGadget* h = first;
            do {
              if (h->m_id == n) return true;
              h = h->m_next;
            } while (h != first);
            return false;
          };
          while (inUse(g_nextFree)) ++g_nextFree;
          g->m_id = g_nextFree++;
        }
        // A number that has a name in the list ends as the number the list gives for that name,
        // which replaces the one just assigned.
        if (named) {
          const char* n = find_tag_name(old, names);
          g->m_id = find_tag_id(n, names);
        }
        g = g->m_next;
      } while (g != first);
    }
    r = r->m_next;
  } while (r && r != this);
}

// Returns 0 only when the bitmap belongs to another archive than the open one and has to wait for
// a later pass. A bitmap that was already loaded, or that Load has been tried on, gives 1 whether
// or not pixels came.
int CRequester::loadOneBitmap(CBOABitmap* b, CBOAFile* file, unsigned mode, char* openName, const char* savedName) {
  if (!b) return 1;
  if (b->HasPixels()) return 1;
  if (savedName && std::strcmp(b->GetFilename(), savedName) == 0 && openName[0]) b->SetFilename(openName);
  if (file->isopen() && std::strcmp(b->GetFilename(), openName) != 0) return 0;
  b->Load(file, mode, file->isopen() ? nullptr : openName);
  return 1;
}

// Loads the pictures with one archive open at a time. Each pass loads what the open archive holds
// and remembers the first gadget that needs another; the next pass starts there. With gadgets from
// STAD1, OTHER and STAD1, the first pass loads the first and third, the second pass the remaining
// one.
int CRequester::loadBitmaps(const char* archive, const char* savedName) {
  CBOAFile file;
  char openName[16] = {0};
  char saved[16] = {0};
  // The name goes through a bitmap's SetFilename so that it has the same form as the names the
  // gadgets' bitmaps hold; the strcmp further down depends on that.
  if (savedName) {
    CBOABitmap norm;
    norm.SetFilename(savedName);
    std::strcpy(saved, norm.GetFilename());
  }
  const char* savedKey = savedName ? saved : nullptr;
  char overrideName[16] = {0};
  if (archive) {
    CBOABitmap norm;
    norm.SetFilename(archive);
    std::strcpy(overrideName, norm.GetFilename());
  }
  // The background is loaded before the gadgets: its cell sets the requester's position, which
  // adjustBounds subtracts. It also opens the first archive.
  if (CBOABitmap* bg = getBkgndBitmap()) {
    loadOneBitmap(bg, &file, 2, openName, nullptr);
    if (bg->IsCellLoaded()) {
      m_x = (int16_t)bg->GetX();
      m_y = (int16_t)bg->GetY();
      m_width = (int16_t)bg->GetWidth();
      m_height = (int16_t)bg->GetHeight();
    }
  }
  if (!m_gadgets) {
    file.close();
    return 1;
  }
  // Each bitmap is tried once: a missing cell is not looked for again.
  std::set<CBOABitmap*> tried;
  CGadget* start = m_gadgets;
  // The file is closed at the start of a pass, so the first untried bitmap is always accepted and
  // every pass gets further. The limit is only a backstop.
  for (int pass = 0; start && pass < 1000; ++pass) {
    CGadget* remembered = nullptr;
    CGadget* g = start;
    do {
      if (g->hasBitmap()) {
        unsigned mode = (g->m_attr & kAttrLoadMode1) ? 1 : 0;
        bool any = false, pending = false;
        for (int s = 0; s < 5; ++s) {
          if (s >= 2 && !(g->m_extFlags & (1u << (s - 2)))) continue;
          CBOABitmap* b = g->getBitmap(s);
          if (!b || tried.count(b)) continue;
          // The override names the archive open now (or, on a later pass,
          // the one given).
          if (savedKey && std::strcmp(b->GetFilename(), savedKey) == 0)
            b->SetFilename(overrideName[0] ? overrideName : openName);
          if (loadOneBitmap(b, &file, mode, openName, nullptr)) {
            tried.insert(b);
            any = true;
          } else {
            pending = true;
          }
        }
        // The gadget is fitted again on each pass that tried one of its pictures, because its
        // states may come from different archives.
        if (any) g->adjustBounds();
        if (pending && !remembered) remembered = g;
      }
      g = g->m_next;
    } while (g != start);
    file.close();
    openName[0] = 0;
    start = remembered;
  }
  return 1;
}

reqrect_struct* CRequester::getBkgndBitmapRect() const {
  for (reqrect_struct* r = m_rects; r; r = r->next)
    if (r->kind == kBackgroundKind) return r;
  return nullptr;
}

CBOABitmap* CRequester::getBkgndBitmap() const {
  reqrect_struct* r = getBkgndBitmapRect();
  return r ? r->bitmap : nullptr;
}

// The requester takes ownership of the bitmap. With deleteOld 0 the old one goes back to the
// caller. Its entry stays in the list with kind 0, so the destructor ignores it. Passing null only
// removes the background.
void CRequester::setBkgndBitmap(CBOABitmap* bitmap, int deleteOld) {
  reqrect_struct* rr = getBkgndBitmapRect();
  if (!rr && bitmap) rr = add_requester_rect(this);
  if (!rr) return;
  if (rr->bitmap && rr->bitmap != bitmap) {
    if (deleteOld) delete rr->bitmap;
    rr->bitmap = nullptr;
    rr->kind = 0;
  }
  if (bitmap) {
    bitmap->LoadCell(0);
    rr->bitmap = bitmap;
    rr->kind = kBackgroundKind;
  }
}

int CRequester::compareBkgndBitmap(const CBOABitmap* b) const {
  CBOABitmap* mine = getBkgndBitmap();
  if (!mine && !b) return 0;
  if (!mine || !b) return 1;
  return (std::strncmp(mine->GetFilename(), b->GetFilename(), 8) == 0 &&
          std::strncmp(mine->GetCellName(), b->GetCellName(), 8) == 0)
             ? 0
             : 1;
}

// rgb is a table indexed by palette number, not by position in the range: first 250 and count 20
// are cut to 6 entries, read from rgb[250] to rgb[255].
void CRequester::setPaletteEntries(int first, int count, const VOZ_RGB* rgb) {
  if (!rgb || first < 0 || count <= 0) return;
  if (first + count > 256) count = 256 - first;
  for (int i = first; i < first + count; ++i) m_vozPalette[i] = rgb[i];
}

void CRequester::setPaletteEntries(CBOABitmap* b) {
  if (!b || !b->GetCellPtr() || !(b->GetCellPtr()->flags & kVozCellPalette)) return;
  const VOZ_RGB* pal = VozCellPalette(b->GetCellPtr());
  if (!pal) return;
  // A range on the bitmap limits what it may change: 16 to 31 copies 16 entries. If either end is
  // 0, the cell's own palette range is used instead.
  int from = b->GetPalFrom(), to = b->GetPalTo();
  if (from != 0 && to != 0 && to >= from)
    setPaletteEntries(from, to - from + 1, pal);
  else if (b->HasPalette())
    setPaletteEntries(b->GetFirstPaletteIndex(), b->GetNumPaletteEntries(), pal);
}

void CRequester::selectPalette(int realize) {
  uiPalette(reinterpret_cast<const unsigned char*>(m_vozPalette), realize);
}

CGadget* CRequester::findGadget(int16_t number) const { return m_gadgets ? m_gadgets->findGadget(number) : nullptr; }
CGadget* CRequester::findAnyGadget(int16_t number) const {
  return m_gadgets ? m_gadgets->findAnyGadget(number) : nullptr;
}
CGadget* CRequester::findGadget(int x, int y) const { return m_gadgets ? m_gadgets->findGadget(x, y) : nullptr; }
CGadget* CRequester::findAnyGadget(int x, int y) const {
  return m_gadgets ? m_gadgets->findAnyGadget(x, y) : nullptr;
}

// Finds a gadget by the cell name of its normal image: "FACE%d" with 3 looks for FACE3. The format
// must take exactly one int, and the name is cut to 11 characters.
CGadget* CRequester::findAnyGadget(const char* format, int n) const {
  if (!format || !m_gadgets) return nullptr;
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  name[11] = 0;
  CGadget* g = m_gadgets;
  do {
    CBOABitmap* b = g->getBitmap(0);
    if (b && std::strcmp(b->GetCellName(), name) == 0) return g;
    g = g->getNext();
  } while (g != m_gadgets);
  return nullptr;
}

// before must belong to this requester. m_gadgets does not move, so inserting before the first
// gadget puts the new one at the end of the ring. Without before it becomes the first.
void CRequester::insertGadget(CGadget* g, CGadget* before) {
  if (!g) return;
  g->m_parent = this;
  if (!m_gadgets || !before) {
    addGadget(g);
    return;
  }
  g->m_next = before;
  g->m_previous = before->m_previous;
  before->m_previous->m_next = g;
  before->m_previous = g;
}

// The new gadget becomes the first of the ring, so it is drawn last, on top of the others, and is
// found first under the pointer.
void CRequester::addGadget(CGadget* g) {
  if (!g) return;
  g->m_parent = this;
  if (!m_gadgets) {
    g->m_next = g->m_previous = g;
  } else {
    g->m_next = m_gadgets;
    g->m_previous = m_gadgets->m_previous;
    m_gadgets->m_previous->m_next = g;
    m_gadgets->m_previous = g;
  }
  m_gadgets = g;
}

// Only takes the gadget out of the ring; deleting it is up to the caller. It must belong to this
// requester. It is left as a ring of one, so that its own links point at nothing foreign.
CGadget* CRequester::deleteGadget(CGadget* g, int unchain) {
  if (!g || !m_gadgets) return g;
  if (g->m_next == g) {
    if (m_gadgets == g) m_gadgets = nullptr;
  } else {
    if (m_gadgets == g) m_gadgets = g->m_next;
    g->m_previous->m_next = g->m_next;
    g->m_next->m_previous = g->m_previous;
  }
  g->m_next = g->m_previous = g;
  if (m_pActiveG == g) m_pActiveG = nullptr;
  if (unchain) g->unChain();
  return g;
}

CGadget* CRequester::showGadget(int16_t number, int show) {
  // The search includes hidden gadgets, since a visible-only one could never find a gadget to show
  // again. enableGadget and selectGadget do not reach hidden gadgets and return null for them.
  CGadget* g = findAnyGadget(number);
  if (g) g->Show(show);
  return g;
}

CGadget* CRequester::enableGadget(int16_t number, int enable) {
  CGadget* g = findGadget(number);
  if (g) g->Enable(enable, 0);
  return g;
}

CGadget* CRequester::selectGadget(int16_t number) {
  CGadget* g = findGadget(number);
  if (g) g->Select(1);
  return g;
}

CGadget* CRequester::showChain(int16_t number, int show) {
  CGadget* g = findAnyGadget(number);
  if (g) g->showChain(show);
  return g;
}

void CRequester::Show(int show) {
  if (show)
    m_flags &= ~kReqHidden;
  else
    m_flags |= kReqHidden;
}

void CRequester::Enable(int enable) {
  if (enable)
    m_flags &= ~kReqDisabled;
  else
    m_flags |= kReqDisabled;
}

void CRequester::setFlags(uint32_t bits, int mode) {
  auto apply = [&](CRequester* r) {
    if (mode & 0x01)
      r->m_flags |= bits;
    else
      r->m_flags &= ~bits;
  };
  apply(this);
  if (mode & 0x10)
    for (CRequester* r = m_next; r && r != this; r = r->m_next) apply(r);
}

// Drops the marks of the whole ring. Handle calls this before an event so that only what the event
// itself changes is drawn afterwards.
void CRequester::clearRedraw() {
  CRequester* r = this;
  do {
    r->m_flags &= ~(kReqFullRedraw | kReqPartialPending);
    ForEachGadget(r->m_gadgets, [](CGadget* g) { g->m_flags &= (uint16_t)~kGadRedraw; });
    r = r->m_next;
  } while (r && r != this);
}

void CRequester::setRolloverGadget(CGadget* g) {
  // Stops here while the pointer stays on one gadget; without this every mouse move would play the
  // sound and mark the gadget again.
  if (g == m_pRolloverG) return;
  CGadget* old = m_pRolloverG;
  m_pRolloverG = g;
  if (old) {
    old->m_flags &= (uint16_t)~kGadRollover;
    old->setRedraw();
    old->setRolloverSel(-1, 1);
  }
  if (g && !(g->m_flags & kGadRollover)) {
    g->m_flags |= kGadRollover;
    g->setRedraw();
    g->setRolloverSel(g_mouseX, g_mouseY, 1);
  }
}

void CRequester::setPopupGadget(CGadget* g) {
  if (m_pPopupG && m_pPopupG != g) {
    CGadget* old = m_pPopupG;
    // Cleared before the old popup is hidden, so that whatever runs inside Show no longer finds it
    // open.
    m_pPopupG = nullptr;
    old->Show(0);
  }
  m_pPopupG = g;
}

void CRequester::getClientRect(RECT* r) const {
  if (r) *r = RECT{0, 0, m_width, m_height};
}

void CRequester::getWindowRect(RECT* r) const {
  if (r) *r = RECT{m_x, m_y, m_x + m_width, m_y + m_height};
}

void CRequester::getWindowCenter(POINT* p) const {
  if (p) *p = POINT{m_x + m_width / 2, m_y + m_height / 2};
}

void CRequester::getUpdateRect(RECT* r) const {
  if (r) *r = m_update;
}

// Null does not mean everything: it forgets the collected area. Any other rectangle is joined to
// that area, and the gadgets it overlaps are marked, since the background drawn there will cover
// them.
void CRequester::invalidateRect(const RECT* r) {
  if (!r) {
    m_update = RECT{0, 0, 0, 0};
    return;
  }
  unionRect(m_update, *r);
  m_flags |= kReqPartialPending;
  ForEachGadget(m_gadgets, [&](CGadget* g) {
    RECT w;
    g->getWindowRect(&w);
    if (intersects(w, *r)) g->setRedraw();
  });
}

int CRequester::xyInRequester(int x, int y) const {
  return x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + m_height;
}

// Puts r at the end of the ring before this requester. Called on the head, that makes r the
// topmost. g_head is not changed.
void CRequester::addRequester(CRequester* r) {
  if (!r || r == this) return;
  // A requester is in one chain at a time.
  r->m_previous->m_next = r->m_next;
  r->m_next->m_previous = r->m_previous;
  r->m_next = this;
  r->m_previous = m_previous;
  m_previous->m_next = r;
  m_previous = r;
}

CRequester* CRequester::findRequester(int16_t number) {
  CRequester* r = this;
  do {
    if (r->m_id == number) return r;
    r = r->m_next;
  } while (r && r != this);
  return nullptr;
}

// Starts at the previous requester, which is the topmost when this is the head, and goes down, so
// the first hit is the one the user sees.
CRequester* CRequester::findRequester(int x, int y) {
  CRequester* r = m_previous;
  for (;;) {
    if (r->isVisible() && r->isEnabled() && r->xyInRequester(x, y)) return r;
    if (r == this) break;
    r = r->m_previous;
  }
  return nullptr;
}

// Takes r out without deleting it, and only if it is in this ring. If r was the head, the next
// requester becomes the bottom one, or the screen has no head any more.
void CRequester::removeRequester(CRequester* r) {
  if (!r) return;
  bool in = false;
  CRequester* c = this;
  do {
    if (c == r) in = true;
    c = c->m_next;
  } while (c != this && !in);
  if (!in) return;
  if (g_head == r) g_head = (r->m_next != r) ? r->m_next : nullptr;
  r->m_previous->m_next = r->m_next;
  r->m_next->m_previous = r->m_previous;
  r->m_next = r->m_previous = r;
}

// Goes from the last gadget to the first, so that the first ends up on top, in agreement with
// findGadget. With all 0 only marked gadgets are drawn. area grows by what was drawn, and the
// result tells whether anything was.
int CRequester::drawAllGadgets(int all, RECT* area) {
  if (!m_gadgets) return 0;
  m_flags |= all ? kReqWholeRun : kReqPartialRun;
  int drawn = 0;
  CGadget* g = m_gadgets->m_previous;
  for (;;) {
    if (g_collecting) {
      CBOABitmap* b = g->getBitmap(0);
      if (b && b->GetCellPtr() && (b->GetCellPtr()->flags & kVozCellPalette) &&
          !(b->GetCellPtr()->flags & kVozCellHeaderOnly)) {
        if (g_paletteCount < 10)
          g_paletteGadgets[g_paletteCount++] = g;
        else
          g_paletteGadgets[9] = g;
      }
    }
    if (g->isVisible() && (all || (g->m_flags & kGadRedraw)) && g->m_width > 0 && g->m_height > 0) {
      RECT cr;
      g->getClientRect(&cr);
      g->Draw(&cr);
      drawn = 1;
      if (area) {
        RECT w;
        g->getWindowRect(&w);
        unionRect(*area, w);
      }
    }
    if (g == m_gadgets) break;
    g = g->m_previous;
  }
  m_flags &= ~(kReqPartialRun | kReqWholeRun);
  return drawn;
}

// Draws everything whatever rectangle is given: background, gadgets, then the requester's own
// routine on top. kReqPartialPending is not cleared here, so callers outside Update do that
// themselves.
void CRequester::Draw(RECT*) {
  if (CBOABitmap* bg = getBkgndBitmap()) {
    setPaletteEntries(bg);
    bg->Draw(bg->GetX(), bg->GetY(), nullptr);
  }
  drawAllGadgets(1);
  if (m_afterDraw) m_afterDraw();
  m_flags &= ~kReqFullRedraw;
  m_update = RECT{0, 0, 0, 0};
}

// Brings the requester up to date and reports in area what it covered. A full redraw wins over a
// partial one; without either flag nothing is done and 0 comes back.
int CRequester::Update(RECT* area) {
  if (area) *area = RECT{0, 0, 0, 0};
  if (m_flags & kReqFullRedraw) {
    Draw(nullptr);
    if (area) getWindowRect(area);
    if (m_flags & kReqExitPopup) uiSound(kSndPopup);
    return 1;
  }
  if (!(m_flags & kReqPartialPending)) return 0;
  int drawn = 0;
  CBOABitmap* bg = getBkgndBitmap();
  if (bg && bg->HasPixels() && !emptyRect(m_update)) {
    RECT br;
    bg->GetRect(&br);
    RECT u = m_update;
    // Clipped to the background, so that the part taken below never lies outside the bitmap.
    if (u.left < br.left) u.left = br.left;
    if (u.top < br.top) u.top = br.top;
    if (u.right > br.right) u.right = br.right;
    if (u.bottom > br.bottom) u.bottom = br.bottom;
    if (!emptyRect(u)) {
      RECT part{u.left - br.left, u.top - br.top, u.right - br.left, u.bottom - br.top};
      bg->Draw(u.left, u.top, &part);
      drawn = 1;
      if (area) unionRect(*area, u);
      // The rectangle is the union of every area invalidated since the last
      // draw: a gadget that lies in it between those areas was drawn over
      // too and comes back.
      ForEachGadget(m_gadgets, [&](CGadget* g) {
        RECT w;
        g->getWindowRect(&w);
        if (intersects(w, u)) g->setRedraw();
      });
    }
  }
  // The gadgets come after the background, which has just painted over some of them and marked
  // those again. The pending flag is cleared last because setRedraw sets it.
  if (drawAllGadgets(0, area)) drawn = 1;
  m_flags &= ~kReqPartialPending;
  m_update = RECT{0, 0, 0, 0};
  return drawn;
}

int CRequester::handleEvent(CInputEvent* e) {
  if (!m_gadgets || !e) return 0;
  if (e->isMouseEvent()) {
    auto* m = static_cast<CMouseEvent*>(e);
    CGadget* g = findGadget(m->getMouseX(), m->getMouseY());
    // Only the first gadget under the pointer is asked. A label there ends the search, even with a
    // button beneath it.
    if (!liveGadget(g)) return 0;
    return g->handleEvent(e);
  }
  if (e->isKeyboardEvent() && m_keyHandler) return m_keyHandler(static_cast<CKeyboardEvent*>(e));
  return 0;
}

// ---- chain functions ---------------------------------------------------------------------------

void SetHeadRequester(CRequester* r) {
  // The former ring is neither deleted nor unlinked; whoever replaces it still has to deal with
  // it.
  g_head = r;
  reportChain();
  // The background's palette fills all 256 entries of the working palette; the screen follows with
  // the next selectPalette.
  if (r)
    if (CBOABitmap* bg = r->getBkgndBitmap())
      if (VOZ_RGB* pal = bg->GetPaletteEntries()) CRequester::setPaletteEntries(0, 256, pal);
}

CRequester* GetHeadRequester() { return g_head; }

// Without from the screen is cleared and the whole ring drawn; with it, only that requester and
// those above it. full also sends the palette and presents the result; with 0 the caller has to
// present it.
void DrawAllRequesters(CRequester* from, int full) {
  if (full) CRequester::selectPalette(1);
  g_collecting = true;
  g_paletteCount = 0;
  if (!from) {
    from = g_head;
    uiClearScreen(0);
  }
  bool popup = false;
  if (from) {
    CRequester* r = from;
    do {
      if (r->isVisible()) {
        r->Draw(nullptr);
        if (r->testFlags(kReqExitPopup)) popup = true;
      }
      r = r->getNext();
    } while (r && r != g_head && r != from);
  }
  g_collecting = false;
  if (full) {
    // Applied after all requesters are drawn, because the background palette of a later one may
    // have replaced these colours.
    for (int i = 0; i < g_paletteCount; ++i) CRequester::setPaletteEntries(g_paletteGadgets[i]->getBitmap(0));
    CRequester::selectPalette(0);
    uiPresent(nullptr);
    if (popup) uiSound(kSndPopup);
  }
  drawCursor(-2, -2);
  reportChain();
}

void draw_all_requesters(CRequester* from) { DrawAllRequesters(from, 1); }

void UpdateAllRequesters(CRequester* from, int present) {
  if (!from) from = g_head;
  bool drawn = false;
  // What the requesters brought up so far drew over: a requester above
  // such a piece (a popup over a list whose lit row changed under the
  // pointer) is drawn whole again, else the piece shows through it.
  RECT below{0, 0, 0, 0};
  if (from) {
    CRequester* r = from;
    do {
      if (r->isVisible()) {
        RECT w, piece{0, 0, 0, 0};
        r->getWindowRect(&w);
        // A requester waiting for a full redraw is left to Update, which draws it whole anyway and
        // also plays the popup sound.
        if (intersects(w, below) && !r->testFlags(kReqFullRedraw)) {
          r->Draw(nullptr);
          // Draw leaves this flag set; without clearing it the same requester would be updated
          // again next time.
          r->setFlags(kReqPartialPending, 0);
          piece = w;
          drawn = true;
        } else if (r->Update(&piece)) {
          drawn = true;
        }
        unionRect(below, piece);
      }
      r = r->getNext();
    } while (r && r != g_head && r != from);
  }
  if (drawn && present) uiPresent(nullptr);
  drawCursor(-2, -2);
  reportChain();
}

// Each requester drawn adds its whole window to the area, so the effect climbs: with a change at 0
// to 10, a popup from 5 to 50 is redrawn, and then also one from 40 to 60 that only overlaps the
// popup.
void RedrawRequestersOver(CRequester* below, const RECT& area) {
  if (!below || emptyRect(area)) return;
  RECT drawnArea = area;
  for (CRequester* r = below->getNext(); r && r != g_head && r != below; r = r->getNext()) {
    if (!r->isVisible()) continue;
    RECT w;
    r->getWindowRect(&w);
    if (!intersects(w, drawnArea)) continue;
    r->Draw(nullptr);
    unionRect(drawnArea, w);
    uiPresent(&w);
  }
}

bool RequesterOver(CRequester* below, const RECT& area) {
  if (!below) return false;
  for (CRequester* r = below->getNext(); r && r != g_head && r != below; r = r->getNext()) {
    RECT w;
    r->getWindowRect(&w);
    if (r->isVisible() && intersects(w, area)) return true;
  }
  return false;
}

void DeleteAllRequesters(CRequester* from) {
  if (!from) from = g_head;
  if (!from) return;
  CRequester* head = g_head;
  // Unlink the part of the chain from 'from' to its end, then delete it.
  CRequester* r = from;
  // The pointers are collected before anything is deleted, because each destructor changes the
  // links this walk follows. Requesters below from stay.
  std::vector<CRequester*> doomed;
  do {
    doomed.push_back(r);
    r = r->getNext();
  } while (r && r != head && r != from);
  for (CRequester* d : doomed) delete d;
  if (from == head || !g_head) g_head = nullptr;
  reportChain();
}

CRequester* FindRequester(int x, int y) { return g_head ? g_head->findRequester(x, y) : nullptr; }

namespace {

// The script's "pick R G ROW": where row ROW of list G of shown requester R
// is on screen now.
int LocateListRow(int requester, int gadget, int row, int* x, int* y) {
  CRequester* r = g_head ? g_head->findRequester((int16_t)requester) : nullptr;
  if (!r || !r->isVisible()) return 1;
  auto* list = dynamic_cast<CListGadget*>(r->findAnyGadget((int16_t)gadget));
  if (!list || !list->isVisible() || list->getItemHeight() <= 0) return 1;
  // The results tell the script why there is no position: 1 the list is not on screen, 2 there is
  // no such row, 3 the row is scrolled out of view.
  if (row < 0 || row >= list->rowLimit()) return 2;
  // With row 12, top row 10 and a row height of 16 this gives 2, and y lands 2 * 16 + 8 = 40 below
  // the top of the list, in the middle of the row.
  int shown = row - list->getTopIndex();
  if (shown < 0 || shown >= list->getRowsVisible()) return 3;
  int w = list->getItemWidth() > 0 && list->getItemWidth() < list->getWidth() ? list->getItemWidth() : list->getWidth();
  *x = list->getWindowX() + w / 2;
  *y = list->getWindowY() + shown * list->getItemHeight() + list->getItemHeight() / 2;
  return 0;
}

// The script's "row R G N": the row the list shows at its top.
int LocateListTop(int requester, int gadget) {
  CRequester* r = g_head ? g_head->findRequester((int16_t)requester) : nullptr;
  if (!r || !r->isVisible()) return -1;
  auto* list = dynamic_cast<CListGadget*>(r->findAnyGadget((int16_t)gadget));
  return list && list->isVisible() ? (int)list->getTopIndex() : -1;
}

// The variables exist for their initialisers, which register the two functions when the program's
// statics are set up.
const bool rowLocatorInstalled = (platform::setListRowLocator(LocateListRow), true);
const bool topLocatorInstalled = (platform::setListTopLocator(LocateListTop), true);

}  // namespace

CGadget* find_gadget(CGadget* first, int16_t number) { return first ? first->findGadget(number) : nullptr; }
CGadget* find_any_gadget(CGadget* first, int16_t number) { return first ? first->findAnyGadget(number) : nullptr; }

CGadget* remGadget(CGadget* first, int16_t number) {
  CGadget* g = find_gadget(first, number);
  if (g) g->Show(0);
  return g;
}

CGadget* unremGadget(CGadget* first, int16_t number) {
  // Looks among hidden gadgets as well, because the one to bring back is hidden.
  CGadget* g = find_any_gadget(first, number);
  if (g) g->Show(1);
  return g;
}

CGadget* inActiveGadget(CGadget* first, int16_t number) {
  CGadget* g = find_gadget(first, number);
  if (g) g->Enable(0, 0);
  return g;
}

CGadget* activeGadget(CGadget* first, int16_t number) {
  CGadget* g = find_gadget(first, number);
  if (g) g->Enable(1, 0);
  return g;
}

CGadget* defaultGadOn(CGadget* first, int16_t number) {
  CGadget* g = find_gadget(first, number);
  if (g) g->Select(1);
  return g;
}

CGadget* drawUpdatedGadget(CGadget* gadget) {
  if (gadget) gadget->Draw(nullptr);
  return gadget;
}

CGadget* drawUpdatedGadget(CGadget* first, int16_t number) { return drawUpdatedGadget(find_gadget(first, number)); }

void setCenterString(CGadget* g, const char* text) {
  if (!g) return;
  g->setString(text);
  // Measured in the font the gadget draws with, so the move centres the
  // text as it is drawn.
  int w = text ? CWinFont::getStrWidth(g->getFont(), text) : 0;
  // Moves the gadget by half the free space: width 100 and text 40 add 30 to x. The move starts
  // from the present x, so a second call moves it again. Text as wide as the gadget or wider
  // leaves it in place.
  if (w < g->getWidth()) g->setX((int16_t)(g->getX() + (g->getWidth() - w) / 2));
}

CGadget* setCenterName(CGadget* first, int16_t number, const char* text) {
  CGadget* g = find_gadget(first, number);
  setCenterString(g, text);
  return g;
}

CGadget* setGadString(CGadget* first, int16_t number, const char* text) {
  CGadget* g = find_gadget(first, number);
  if (g) g->setString(text);
  return g;
}

CGadget* setGadNumber(CGadget* first, int16_t number, int32_t value) {
  CGadget* g = find_gadget(first, number);
  // Only the low 16 bits of value count; they are sign-extended and the top bit is set. 5 becomes
  // 0x80000005, -1 stays 0xFFFFFFFF, and 70000 is cut to 4464 and becomes 0x80001170.
  if (g && (g->isBool() || g->isCombo()))
    static_cast<CBoolGadget*>(g)->setNumber((int32_t)((uint32_t)(int32_t)(int16_t)value | 0x80000000u));
  return g;
}

CGadget* setToggleState(CGadget* first, int16_t number, int on) {
  CGadget* g = find_gadget(first, number);
  if (g) {
    if (on)
      g->setFlags(kGadToggledOn | kGadRedraw, 0x01);
    else
      g->setFlags(kGadToggledOn, 0x00);
    // The redraw mark is taken off again in both cases, so the new state shows when the gadget is
    // next drawn.
    g->setFlags(kGadRedraw, 0x00);
  }
  return g;
}

CGadget* setListGad(CGadget* first, int16_t number) { return find_gadget(first, number); }
CGadget* setListGad(CGadget*, int16_t, CGadget* list) { return list; }

CGadget* setListGad(CRequester* r, int16_t number, int16_t cursorMode, int16_t cursorRow) {
  CGadget* g = r ? r->findAnyGadget(number) : nullptr;
  if (!g || !g->isList()) return nullptr;
  auto* list = static_cast<CListGadget*>(g);
  list->setRowMode(true);
  // cursorRow counts from 1 and the list from 0: mode 1 with row 3 selects row 2. Mode 0, or a row
  // below 1, selects nothing.
  list->setCurSel(cursorMode != 0 && cursorRow > 0 ? cursorRow - 1 : -1);
  return list;
}

CRequester* new_requester() {
  auto* r = new CRequester();
  r->setGeometry(1, 0, 0, 640, 480, 0, 0, kReqMade);
  uiPresent(nullptr);
  return r;
}

reqrect_struct* add_requester_rect(CRequester* r) { return r ? r->addRect() : nullptr; }

int get_gadget_state(CGadget* first, int16_t number, int flag) {
  if (flag) return 0;
  CGadget* g = find_gadget(first, number);
  return g ? g->testFlags(kGadRedraw) : 0;
}

int set_gadget_state(CGadget* first, int16_t number, int, int flag) {
  if (flag) return 1;
  CGadget* g = find_gadget(first, number);
  if (g) {
    g->setFlags(kGadRedraw, 0x01);
    // Draws at once. The redraw mark set just above stays, since drawState does not clear it.
    g->drawState(nullptr);
  }
  return 1;
}

int getNoGadFlag() { return 0; }
int getLastGad() { return 0; }

namespace {
// The screen area a dial drawing covered, put back before the next one.
unsigned char* g_dialSave;
// Already clipped to the screen, and valid only while g_dialSave is set. The saved pixels are
// packed, one row being exactly this rectangle's width.
RECT g_dialRect;

void restoreDial() {
  if (!g_dialSave) return;
  int w = g_dialRect.right - g_dialRect.left;
  int h = g_dialRect.bottom - g_dialRect.top;
  uiBlit(g_dialRect.left, g_dialRect.top, g_dialSave, 0, 0, w, h, w, -1);
  std::free(g_dialSave);
  // Clearing the pointer makes a second call do nothing.
  g_dialSave = nullptr;
}

// Draws two lines, one under the other, along the top of each rectangle. The height of the
// rectangle plays no part.
void engrave(CRequester* r, int x, int y) {
  for (reqrect_struct* rr = r->getRects(); rr; rr = rr->next) {
    uiHLine(x + rr->x, x + rr->x + rr->width - 1, y + rr->y, 0);
    uiHLine(x + rr->x, x + rr->x + rr->width - 1, y + rr->y + 1, 68);
  }
}
}  // namespace

void eraseDialRequester() { restoreDial(); }

void dialDrawRequester(CRequester* r, int x, int y, int w, int h) {
  if (!r) return;
  // The old dial must be off the screen before the area is saved, or its pixels would be saved as
  // background.
  restoreDial();
  // Save what the drawing covers so the next one can put it back.
  if (w > 0 && h > 0 && vm_dstptr) {
    int sw = uiWidth(), sh = uiHeight();
    // At x -10 with width 50 the saved area runs from 0 to 40. Without this clipping the copy
    // below would read outside the screen buffer.
    RECT a{x < 0 ? 0 : x, y < 0 ? 0 : y, x + w > sw ? sw : x + w, y + h > sh ? sh : y + h};
    if (!emptyRect(a)) {
      int aw = a.right - a.left, ah = a.bottom - a.top;
      g_dialSave = static_cast<unsigned char*>(std::malloc((size_t)aw * ah));
      // If memory runs out the dial is still drawn; there is then nothing to put back, and
      // restoreDial does nothing.
      if (g_dialSave) {
        for (int row = 0; row < ah; ++row)
          std::memcpy(g_dialSave + (size_t)row * aw, vm_dstptr + (size_t)(a.top + row) * sw + a.left, (size_t)aw);
        g_dialRect = a;
      }
    }
  }
  engrave(r, x, y);
}

void menuDrawRequester(CRequester* r, int x, int y, int, int) {
  if (r) engrave(r, x, y);
}

// ---- input events -------------------------------------------------------------------------------

int CMouseEvent::Handle() {
  // Changed before the common handling, so that popup, active gadget and ring all see a drag and
  // not a move.
  if (m_event == kEvMouseMove && (m_keyFlags & 0x01)) m_event = kEvMouseDrag;
  return CInputEvent::Handle();
}

// Offers the event to the open popup, then the active gadget, then the ring from the top down, and
// returns whether somebody took it. The requester's handler runs after these steps, except for the
// exit number of a popup.
int CInputEvent::Handle() {
  CRequester* head = g_head;
  if (!head) return 0;
  head->clearRedraw();
  CRequester::m_pLastG = nullptr;
  bool mouse = isMouseEvent() != 0;
  int mx = 0, my = 0, button = 0;
  if (mouse) {
    auto* m = static_cast<CMouseEvent*>(this);
    mx = m->getMouseX();
    my = m->getMouseY();
    button = m->getButton();
    // Kept for setRolloverGadget, which passes the position on to the gadget that the pointer
    // enters.
    g_mouseX = mx;
    g_mouseY = my;
  }

  // Keys the whole program answers.
  if (isKeyboardEvent() && m_event == kEvKeyDown) {
    unsigned key = static_cast<CKeyboardEvent*>(this)->getKeyCode();
    if (key == VK_ESCAPE && sModule == 1 && !AMultiPlayer.IsSettingUp() && !AMultiPlayer.IsInitialized()) {
      PostMessageA(hwndApp, WM_CLOSE, 0, 0);
      UpdateAllRequesters(nullptr, 1);
      return 1;
    }
    // Unlike Escape and F6, this key does not end the handling: the requesters get it too.
    if (key == VK_F1 && !AMultiPlayer.IsInitialized()) {
      PrepareForGDIWindow();
      WinHelpA(hwndApp, szHelpPath, HELP_INDEX, 0);
    }
    if (key == VK_F6) {
      uiScreenshot();
      UpdateAllRequesters(nullptr, 1);
      return 1;
    }
  }

  int handled = 0;
  CRequester* target = nullptr;
  bool popupClosed = false;
  // Noted now because the event may close the popup. Rollover is held back for this event, so the
  // gadget beneath does not light up.
  bool popupOpen = CRequester::m_pPopupG != nullptr;

  // An open drop-down list takes the mouse first.
  if (mouse && CRequester::m_pPopupG) {
    CGadget* popup = CRequester::m_pPopupG;
    CGadget* best = nullptr;
    for (CGadget* g = popup;;) {
      // The parts of a popup can overlap, and the highest number wins: with 12 and 15 both under
      // the pointer, 15 gets the event.
      if (g->isVisible() && g->xyInGadget(mx, my) && (!best || g->getID() > best->getID())) best = g;
      g = g->getChain();
      if (!g || g == popup) break;
    }
    // A press outside the popup closes it and is used up, so it does not also press what lies
    // there.
    if (!best && m_event == kEvMouseDown) {
      CRequester::setPopupGadget(nullptr);
      CRequester::m_pActiveG = nullptr;
      popupClosed = true;
      handled = 1;
    } else if (best) {
      handled = best->handleEvent(this);
      if (m_event == kEvMouseDown && handled)
        CRequester::m_pActiveG = best;
      else if (m_event == kEvMouseUp)
        CRequester::m_pActiveG = nullptr;
      target = best->getParent();
    }
  }

  bool walk = !handled && !popupClosed;
  if (walk && CRequester::m_pActiveG) {
    CGadget* a = CRequester::m_pActiveG;
    CRequester* owner = a->getParent();
    // A gadget whose requester can no longer take input gives up its hold, and the event ends here
    // unhandled.
    if (!owner || owner->isHidden() || owner->isDisabled()) {
      CRequester::m_pActiveG = nullptr;
      UpdateAllRequesters(nullptr, 1);
      return 0;
    }
    const bool press = mouse && m_event == kEvMouseDown;
    // Reset so that the test below sees only a requester loaded by this press.
    if (press) fLoadedRequester = 0;
    handled = a->handleEvent(this);
    target = owner;
    // An edit box that gives up the focus on a press elsewhere leaves that
    // press to what lies under the pointer: the button is pressed by the
    // same click, as a person expects.
    walk = press && !handled && !CRequester::m_pActiveG && g_head == head && !fLoadedRequester;
    if (walk) target = nullptr;
  }
  if (walk) {
    fLoadedRequester = 0;
    bool live = false;
    CRequester* r = head->getPrevious();
    for (;;) {
      // This and the next pointer are read before the handler runs, since it may take r out of the
      // ring or delete it.
      bool last = (r == head);
      CRequester* below = r->getPrevious();
      if (r->isVisible() && r->isEnabled()) {
        if (mouse && liveGadget(r->findGadget(mx, my))) live = true;
        handled = r->handleEvent(this);
        // The ring was replaced during the event, so r and below may be gone and must not be used
        // again.
        if (g_head != head) {
          target = nullptr;
          break;
        }
        if (fLoadedRequester) {
          target = nullptr;
          CRequester::setRolloverGadget(nullptr);
          break;
        }
        if (handled) {
          target = r;
          break;
        }
        // A modal requester keeps the event from everything below it, even when it did not use it.
        if (r->testFlags(kReqModal)) break;
        if (r->testFlags(kReqExitPopup)) {
          // A key or a button event that the popup did not use makes its handler run with the exit
          // number, as if that gadget had been pressed. Moving or dragging the pointer does not
          // count. Either way nothing below the popup gets the event.
          bool withButton = isKeyboardEvent() || (mouse && button != 0 && m_event != kEvMouseMove &&
                                                  m_event != kEvMouseDrag);
          if (withButton && r->getHandleFunc() && r->getExitGadId()) {
            r->getHandleFunc()((int16_t)r->getExitGadId());
          }
          break;
        }
      }
      if (last) break;
      r = below;
    }
    // The cursor shape is changed only while the ring is still the same; live tells whether a
    // gadget that takes the mouse lay under the pointer.
    if (mouse && g_head == head) {
      if (live)
        cursorActive(-1, -1);
      else
        cursorPoint(-1, -1);
    }
  }

  if (handled && target) {
    CGadget* fired = CRequester::m_pLastG;
    if (fired) {
      // Rollover is dropped before the handler runs, because the handler may put up another
      // screen.
      CRequester::setRolloverGadget(nullptr);
      // The handler hears only of gadgets of the requester that took the event, and never of
      // number 0. It may delete both, so neither is used after this call.
      if (fired->getParent() == target && fired->getID() != 0 && target->getHandleFunc())
        target->getHandleFunc()(fired->getID());
    } else if (!CRequester::m_pActiveG && mouse) {
      CGadget* over = nullptr;
      // With no gadget holding the mouse, rollover goes to what is under the pointer now, which
      // need not be the gadget that took the event.
      if (!popupOpen) {
        CRequester* top = FindRequester(mx, my);
        CGadget* g = top ? top->findGadget(mx, my) : nullptr;
        if (liveGadget(g)) over = g;
      }
      CRequester::setRolloverGadget(over);
    }
  } else if (!handled && !popupClosed) {
    // An event that nobody took ends the rollover; a key does this as well as the mouse.
    CRequester::setRolloverGadget(nullptr);
  }
  // Draws what the event marked, starting from the current head, which may be a new one by now.
  UpdateAllRequesters(nullptr, 1);
  return handled;
}
