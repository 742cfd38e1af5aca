#include "requester.h"

#include <cstring>

#include "../vm/vm.h"

RGBQUAD CRequester::m_palette[256];
CGadget* CRequester::m_pRolloverG;
CGadget* CRequester::m_pActiveG;
CGadget* CRequester::m_pLastG;
CGadget* CRequester::m_pPopupG;

void CGadget::Show(int show) {
  if (show)
    m_state &= ~0x40;
  else
    m_state |= 0x40;
}

void CGadget::showChain(int show) {
  Show(show);
  for (CGadget* g = m_chain; g && g != this; g = g->m_chain) g->Show(show);
}

void CGadget::Enable(int enable, int) {
  if (enable)
    m_state &= ~0x20;
  else
    m_state |= 0x20;
}

void CGadget::setBitmap(int index, CBOABitmap* bitmap) {
  if (index >= 0 && index < 4) m_bitmaps[index] = bitmap;
}

void CRequester::init() {
  m_pRolloverG = nullptr;
  m_pActiveG = nullptr;
  m_pLastG = nullptr;
  m_pPopupG = nullptr;
}

CGadget* CRequester::findAnyGadget(int16_t id) const {
  for (CGadget* g = m_gadgets; g; g = g->getNext())
    if (g->getID() == id) return g;
  return nullptr;
}

void CRequester::addGadget(CGadget* g) {
  if (!g) return;
  g->setParent(this);
  g->setNext(nullptr);
  if (!m_gadgets) {
    m_gadgets = g;
    g->setPrevious(nullptr);
    return;
  }
  CGadget* last = m_gadgets;
  while (last->getNext()) last = last->getNext();
  last->setNext(g);
  g->setPrevious(last);
}

void CRequester::showGadget(int16_t id, int show) {
  if (CGadget* g = findAnyGadget(id)) g->Show(show);
}

void CRequester::enableGadget(int16_t id, int enable) {
  if (CGadget* g = findAnyGadget(id)) g->Enable(enable, 0);
}

void CRequester::showMenu(int16_t id, int show) {
  if (CGadget* g = findAnyGadget(id)) g->showChain(show);
}

void CRequester::showDialog(int16_t id, int show) {
  if (CGadget* g = findAnyGadget(id)) g->showChain(show);
}

void CRequester::setFlags(uint32_t flags, int mode) {
  for (CRequester* r = this; r; r = r->m_next) {
    if (mode & 0x01)
      r->m_flags |= flags;
    else
      r->m_flags &= ~flags;
    if (!(mode & 0x10)) break;
  }
}

void CRequester::Show(int show) { setFlags(0x40, show ? 0 : 1); }

void CRequester::Enable(int enable) { setFlags(0x20, enable ? 0 : 1); }

// Draws the cell into the drawing buffer at (x, y), inside the clip
// rectangle when one is given; colour 0 is transparent for transparent cells.
void CBOABitmap::Draw(int16_t x, int16_t y, const RECT* clip) {
  if (!m_cell || !vm_dstptr) return;
  int l = clip ? (int)clip->left : 0, t = clip ? (int)clip->top : 0;
  int r = clip ? (int)clip->right : 639, b = clip ? (int)clip->bottom : 479;
  for (int row = 0; row < m_height; ++row) {
    int py = y + row;
    if (py < t || py > b || py < 0 || py >= 480) continue;
    for (int col = 0; col < m_width; ++col) {
      int px = x + col;
      if (px < l || px > r || px < 0 || px >= 640) continue;
      unsigned char v = m_cell[row * m_width + col];
      if (v == 0 && IsTransparent()) continue;
      vm_dstptr[py * 640 + px] = v;
    }
  }
}

void CBOAFile::DeleteCell(int16_t cell) {
  if (!m_cells || cell < 0 || cell >= m_cellCount || !m_cells[cell]) return;
  delete[] m_cells[cell]->m_cell;
  m_cells[cell]->m_cell = nullptr;
}
