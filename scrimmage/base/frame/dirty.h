// Dirty rectangles: the in-game screens queue what changed and copy only
// that between the screen (vm_scrnptr), the drawing buffer (vm_buffptr) and
// the back page (vm_backptr1). Twenty queues, each of one source,
// destination and age (the flushes to wait); copies are whole 8-pixel
// columns and neighbours merge.
#pragma once

#include <cstdint>

struct ShapeCell;

constexpr int kDirtyCopy = 1;   // a rectangle from source to destination
constexpr int kDirtyImage = 4;  // an image put at the destination
constexpr int kDirtyQueues = 20;
// The source of image puts.
extern unsigned char* const kDirtyImageSource;

// x, width in pixels. Nothing is queued when every queue is busy with
// other buffers, when a copy lies wholly off the clip rectangle (or the
// screen), or for an empty rectangle. The image must live until flushed.
void AddDirtyRect(int x, int y, int width, int height, int kind, unsigned char* source, unsigned char* destination,
                  int age, const unsigned char* image = nullptr);
// 0: every pair in flush order (images to the screen, buffer to screen,
// images to the buffer, back page to buffer, images to the back page, screen
// to back page, screen to buffer, buffer to back page, back page to screen),
// then every queued node one flush older; 1: the buffer to the screen only.
void FlushDirtyRects(int onlyScreen);
void FlushQueue(unsigned char* source, unsigned char* destination, int age);
void DropQueue(unsigned char* source, unsigned char* destination, int age);
void ResetDirtyRects();
void AllocDirtyRects(int n);
void FreeDirtyRects();
// What is queued (for tests and checks): the nodes of every queue.
int QueuedDirtyRects();

// The host's drawing state around a screen.
struct DrawState {
  int32_t clip, lcolor, fcolor, pcolor, fill, fgcolor, bgcolor, mode;
  int32_t lclip, rclip, tclip, bclip;
  int32_t mcColor[5];
  unsigned char* srcptr;
  unsigned char* dstptr;
};
void SaveDrawState(DrawState* record);
void RestoreDrawState(const DrawState* record);

struct BlitItem {
  const ShapeCell* cell;
  int dx, dy;
};
// Draws the cell into the drawing buffer at (x + dx, y + dy) and queues the
// back page's copy of that rectangle with age 1: the frame after next
// erases it.
void BlitShapeWithErase(int x, int y, const BlitItem& item);

// Writes the screen to the first free "QX98%04d.BMP" (0-9999; 9999 is
// written again when all are there) in the working folder; false when the
// file cannot be written.
bool SaveScreenShot();
