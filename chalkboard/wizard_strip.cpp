// The field strip of the wizard's player pages: the working play on the
// editor's field picture, squeezed to the strip's width, with the page's
// current player marked; and the pick of a player by a click on it.
#include <cstring>

#include "draw_chain.h"
#include "draw_play.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "ui/voz.h"
#include "vm/vm.h"
#include "wizard.h"

namespace {

// The rows drawn at once: the off-screen buffer is 480 rows high, the
// strip shows more of the field than that.
constexpr int kBand = 240;

VOZ_CELL* ownPicture = nullptr;
// Set before the archive is opened, so a missing file is tried once and not again on each paint.
// FreeWizardFieldPicture clears it.
bool ownPictureTried = false;

// The editor's field picture, or one read for the wizard when the field
// view has none (the editor loads its own when its screen is built).
const VOZ_CELL* fieldPicture() {
  // Not owned here: FreeWizardFieldPicture releases ownPicture alone.
  if (Field.cell) return Field.cell;
  if (!ownPicture && !ownPictureTried) {
    ownPictureTried = true;
    CBOAFile archive;
    if (archive.open("playedit.voz")) {
      ownPicture = archive.LoadCell("GRIDIRON", 0);
      archive.close();
    }

  }
  return ownPicture;
}

int pictureWidth() {
  const VOZ_CELL* c = fieldPicture();
  return c ? c->width : kWizardFieldWidth;
}

int pictureHeight() {
  const VOZ_CELL* c = fieldPicture();
  return c ? c->height : kWizardFieldHeight;
}

}  // namespace

void FreeWizardFieldPicture() {
  if (ownPicture) VozFreeCell(ownPicture);
  ownPicture = nullptr;
  ownPictureTried = false;
}

void LayOutWizardStrip(WizardStrip& strip, const RECT& area) {
  strip.rect = area;
  const int width = area.right - area.left, height = area.bottom - area.top;
  // The picture rows that fit at the strip's scale. A strip 200 wide and 100 high over a picture
  // 400 wide shows 100 * 400 / 200 = 200 rows.
  strip.rows = width > 0 ? height * pictureWidth() / width : 0;
  strip.range = pictureHeight() - strip.rows;
  if (strip.range < 0) strip.range = 0;
  // Starts 125 rows above the lowest scroll position, or at the top when the range is shorter:
  // range 300 starts at 175, range 100 at 0.
  strip.scroll = strip.range - 125 < 0 ? 0 : strip.range - 125;
}

void SetUpWizardStrip(WizardStrip& strip, HWND page, int bar) {
  strip.page = page;
  strip.bar = bar;
  HWND sb = GetDlgItem(page, bar);
  RECT area{0, 0, 0, 0};
  if (sb) {
    RECT r;
    GetWindowRect(sb, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(page, &tl);
    ScreenToClient(page, &br);
    // From the page's left margin to the bar, as high as the bar.
    RECT margin{7, 0, 0, 0};
    // The margin is in dialog units and becomes pixels with the page's font.
    MapDialogRect(page, &margin);
    area = RECT{margin.left, tl.y, tl.x, br.y};
  }
  LayOutWizardStrip(strip, area);
  if (sb) {
    SetScrollRange(sb, SB_CTL, 0, strip.range, FALSE);
    SetScrollPos(sb, SB_CTL, strip.scroll, TRUE);
  }
}

bool ScrollWizardStrip(WizardStrip& strip, int code, int thumb) {
  int to = strip.scroll;
  switch (code) {
    case SB_LINEUP: to -= 5; break;
    case SB_LINEDOWN: to += 5; break;
    case SB_PAGEUP: to -= 15; break;
    case SB_PAGEDOWN: to += 15; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = thumb; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = strip.range; break;
    default: return false;
  }
  // Clamped before the comparison below, so a step against either end counts as no move and causes
  // no repaint.
  to = to < 0 ? 0 : to > strip.range ? strip.range : to;
  if (to == strip.scroll) return false;
  strip.scroll = to;
  if (strip.page) {
    if (HWND sb = GetDlgItem(strip.page, strip.bar)) SetScrollPos(sb, SB_CTL, to, TRUE);
    InvalidateRect(strip.page, &strip.rect, FALSE);
  }
  return true;
}

// Field units to page pixels, the reverse of WizardStripView. Both axes use width / pw, which
// keeps the picture's proportions. Integer division may lose a unit on the way there and back.
POINT WizardStripPoint(const WizardStrip& strip, int viewX, int viewY) {
  const int width = strip.rect.right - strip.rect.left, pw = pictureWidth();
  POINT p{strip.rect.left, strip.rect.top};
  if (width <= 0 || pw <= 0) return p;
  p.x = strip.rect.left + (viewX - kWizardFieldLeft) * width / pw;
  p.y = strip.rect.top + (viewY - strip.scroll) * width / pw;
  return p;
}

// The outputs are written only when the point lies in the strip and true is returned.
bool WizardStripView(const WizardStrip& strip, int x, int y, int* viewX, int* viewY) {
  const POINT p{x, y};
  const int width = strip.rect.right - strip.rect.left, pw = pictureWidth();
  if (width <= 0 || !PtInRect(&strip.rect, p)) return false;
  *viewX = kWizardFieldLeft + (x - strip.rect.left) * pw / width;
  *viewY = strip.scroll + (y - strip.rect.top) * pw / width;
  return true;
}

// Compares in field units, so the reach covers the same part of the field at any strip width. When
// symbols overlap, the lowest-numbered player wins; -1 means nobody was hit.
int PickWizardPlayer(const WizardStrip& strip, const Play& play, int x, int y, bool (*setsUp)(const Play&, int)) {
  int vx, vy;
  if (!WizardStripView(strip, x, y, &vx, &vy)) return -1;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    if (!setsUp(play, p)) continue;
    const LogicBox* b = play.First(p, kAfterSnap);
    if (!b) continue;
    // The symbol drawn on the spot, in the picture's units.
    const int dx = vx - b->x, dy = vy - b->y;
    if (dx > -kWizardPickReach && dx < kWizardPickReach && dy > -kWizardPickReach && dy < kWizardPickReach) return p;
  }
  return -1;
}

// Builds the field in the shared off-screen buffer band by band, stretches each band into dc, then
// draws the play straight onto dc. The buffer's old pixels are saved first and put back at the
// end.
void PaintWizardStrip(const WizardStrip& strip, HDC dc, Play* play, int current) {
  const int width = strip.rect.right - strip.rect.left, height = strip.rect.bottom - strip.rect.top;
  const VOZ_CELL* cell = fieldPicture();
  if (!dc || !hdcOsbBuffer || width <= 0 || height <= 0) return;
  const int pw = pictureWidth(), ph = pictureHeight();
  const unsigned char* pixels = cell ? VozCellPixels(const_cast<VOZ_CELL*>(cell)) : nullptr;
  const int bufferWidth = kWizardFieldLeft + pw;
  // The buffer's pixels under the band go back afterwards.
  HDC keep = CreateCompatibleDC(hdcOsbBuffer);
  HBITMAP keepBits = keep ? CreateCompatibleBitmap(hdcOsbBuffer, bufferWidth, kBand) : nullptr;
  HGDIOBJ keepOld = keepBits ? SelectObject(keep, keepBits) : nullptr;
  if (keepBits) BitBlt(keep, 0, 0, bufferWidth, kBand, hdcOsbBuffer, 0, 0, SRCCOPY);
  SetStretchBltMode(dc, COLORONCOLOR);
  for (int top = 0; top < strip.rows; top += kBand) {
    const int rows = strip.rows - top < kBand ? strip.rows - top : kBand;
    const int first = strip.scroll + top;
    for (int r = 0; r < rows; ++r) {
      const int row = first + r;
      for (int c = 0; c < pw; ++c)
        vm_setpix(kWizardFieldLeft + c, r, pixels && row >= 0 && row < ph ? pixels[(size_t)row * pw + c] : 0);
    }
    // Both edges come from the running row count, so bands meet without gaps. With 500 rows on 250
    // pixels they cover 0-120, 120-240 and 240-250.
    const int y0 = top * height / strip.rows, y1 = (top + rows) * height / strip.rows;
    StretchBlt(dc, strip.rect.left, strip.rect.top + y0, width, y1 - y0, hdcOsbBuffer, kWizardFieldLeft, 0, pw, rows,
               SRCCOPY);
  }
  // The paths and the symbols at the strip's scale, the current player in
  // the selection colour, clipped to the strip.
  if (play) {
    HRGN clip = CreateRectRgn(strip.rect.left, strip.rect.top, strip.rect.right, strip.rect.bottom);
    SelectClipRgn(dc, clip);
    // The symbol drawing takes its colour from this global, so the caller's value is kept and
    // restored.
    const int saved = vm_fcolor;
    const int n = play->playerCount < kPlayers ? play->playerCount : kPlayers;
    // The first pass draws everyone but the current player, the second the current player alone,
    // so the marked path and symbol lie on top.
    for (int pass = 0; pass < 2; ++pass)
      for (int p = 0; p < n; ++p) {
        const bool marked = p == current;
        if ((pass == 1) != marked) continue;
        const int colour = marked ? kColourSelected : ChainColour(*play, p);
        HPEN pen = CreatePen(PS_SOLID, 1, PaletteColour(colour));
        HGDIOBJ old = SelectObject(dc, pen);
        for (const LogicBox* b = play->First(p, CurrentPhase); b; b = b->next) {
          POINT at = WizardStripPoint(strip, b->x, b->y);
          // Each box starts a new line at its own spot; its move commands then extend that line.
          MoveToEx(dc, at.x, at.y, nullptr);
          for (int i = 0; i < b->commands.Used(); ++i) {
            const LogicCommand& c = b->commands.entries[i];
            if (c.command != kCmdMove) continue;
            at = WizardStripPoint(strip, c.value1, c.value2);
            LineTo(dc, at.x, at.y);
          }
        }
        // A pen still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(pen);
        if (const LogicBox* b = play->First(p, kAfterSnap)) {
          const POINT at = WizardStripPoint(strip, b->x, b->y);
          vm_fcolor = colour;
          DrawSymbolShape(dc, FieldSymbolKind(*play, p), at.x, at.y, kWizardSymbolSize);
        }
      }
    vm_fcolor = saved;
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
  if (keepBits) {
    BitBlt(hdcOsbBuffer, 0, 0, bufferWidth, kBand, keep, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(keep, keepOld);
    DeleteObject(keepBits);
  }
  if (keep) DeleteDC(keep);
}
