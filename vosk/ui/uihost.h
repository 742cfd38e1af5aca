// What the toolkit uses of the drawing library, the screen output and the
// sound, in one place: the toolkit draws cells, text and frames clipped to
// the screen, so art placed partly off it never writes outside the buffer.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Copies a w x h block of src (rows pitch apart, from (sx, sy)) to (x, y) of
// the drawing page, cut to the screen; transparent >= 0 is a colour skipped.
void uiBlit(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch, int transparent);
// Filled rectangle and one-pixel lines in a colour, cut to the screen.
void uiFill(int x, int y, int w, int h, int colour);
void uiHLine(int x1, int x2, int y, int colour);
void uiVLine(int x, int y1, int y2, int colour);
// The screen size the drawing state gives (640 x 480 when unset).
int uiWidth();
int uiHeight();

// Output and sound.
void uiPresent(RECT* r);  // shows a part (null: all) of the buffer
void uiPalette(const unsigned char* rgb768, int realize);
void uiClearScreen(int colour);
void uiSound(int wave);
void uiScreenshot();
