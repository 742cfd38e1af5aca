// The program palette: modules set entries 10-245 with 8-bit values, the
// action game entries 1-254 with 6-bit values; the twenty static colours
// (0-9, 246-255) belong to the system and stay as they are.
#include "vosk/host/host.h"
#include "screen.h"

namespace {
constexpr int kActionGame = 3;
}

void vm_setpalentries(int first, int count, const unsigned char* rgb, int flags, int raw) {
  if (!rgb || count <= 0) return;
  bool sixBit = sModule == kActionGame && raw == 0;
  for (int i = first; i < first + count; ++i) {
    if (i < 0 || i > 255) continue;
    if (!sixBit && (i < 10 || i > 245)) continue;
    BYTE r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    if (sixBit) {
      r = (BYTE)(r * 4);
      g = (BYTE)(g * 4);
      b = (BYTE)(b * 4);
    }
    LogicalPalette.palPalEntry[i] = {r, g, b, (BYTE)flags};
    BufferHeader.bmiColors[i] = {b, g, r, 0};
  }
}

void vm_realizepalette() {
  if (gdcView && hpalOrg) SelectPalette(gdcView, hpalOrg, FALSE);
  if (hpalApp) SetPaletteEntries(hpalApp, 10, 236, &LogicalPalette.palPalEntry[10]);
  if (hwndApp && hpalApp) {
    HDC dc = GetDC(hwndApp);
    if (dc) {
      hpalOrg = SelectPalette(dc, hpalApp, FALSE);
      RealizePalette(dc);
      ReleaseDC(hwndApp, dc);
    }
  }
  osbMain.RealizePalette();
  if (iDrawType == 2) DDRealizePalette();
}

void vm_palselect(const unsigned char* rgb, int flag, int raw) {
  if (sModule == kActionGame && raw == 0)
    vm_setpalentries(1, 254, rgb, 1, 0);
  else
    vm_setpalentries(10, 236, rgb, 1, raw);
  if (flag)
    osbMain.RealizePalette();
  else
    vm_realizepalette();
}
