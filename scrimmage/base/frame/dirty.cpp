/*
 * Records rectangles that need copying or drawing and replays them later, so that only changed
 * parts of the pages are touched. Each queue is a linked list whose nodes share one source,
 * destination and age; AddDirtyRect clips, rounds and merges a rectangle into its queue, and
 * FlushQueue replays the list and hands its nodes to a free list that the next add draws from.
 * Copies are clipped with the vm_ clip values in force when they are added, not when they are
 * flushed. The draw state and screenshot functions save and put back the vm_ globals they work
 * with.
 */
#include "dirty.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "files.h"
#include "screens.h"
#include "shapes.h"
#include "vm/vm.h"

namespace {

// Only the address counts: it is a queue key that equals no page pointer, so image puts get queues
// of their own.
unsigned char imageSourceTag;

struct Node {
  int x, w, y, h;  // columns for copies, pixels for image puts
  unsigned char* source;
  unsigned char* destination;
  int kind;
  int16_t age;
  bool blockStart;
  const unsigned char* image;
  int area;
  Node* next;
};

// A null head means the queue is free for any source, destination and age.
Node* queues[kDirtyQueues];
Node* freeList = nullptr;
// Never destroyed: screens held in statics (the play-calling screen's clip
// player) free their rectangles from their destructors at exit, after this
// file's statics could already be gone. It lives in the module's own
// storage, not on the heap, so that a module unloaded without it loses
// nothing; FreeDirtyRects gives its buffer back.
using Blocks = std::vector<std::unique_ptr<Node[]>>;
alignas(Blocks) unsigned char blockStorage[sizeof(Blocks)];
Blocks& blocks = *::new (blockStorage) Blocks();

void allocate(int n) {
  // Rounds up to a multiple of five: 12 gives 15 and 5 stays 5. Zero and negative counts end at or
  // below zero and allocate nothing.
  n = (n + 4) / 5 * 5;
  if (n <= 0) return;
  auto block = std::make_unique<Node[]>((size_t)n);
  for (int i = 0; i < n; ++i) {
    block[(size_t)i] = Node{};
    block[(size_t)i].blockStart = i == 0;
    block[(size_t)i].next = freeList;
    freeList = &block[(size_t)i];
  }
  // Moving the unique_ptr leaves the array where it is, so the free list's pointers into it stay
  // good, also when the vector grows.
  blocks.push_back(std::move(block));
}

void release(Node* n) {
  n->next = freeList;
  freeList = n;
}

void releaseQueue(int q) {
  while (Node* n = queues[q]) {
    // The head moves on before the release, because release overwrites next.
    queues[q] = n->next;
    release(n);
  }
}

int findQueue(unsigned char* source, unsigned char* destination, int age) {
  for (int q = 0; q < kDirtyQueues; ++q) {
    const Node* n = queues[q];
    // Looking at the head is enough, since the nodes of a queue share all three keys.
    if (n && n->age == age && n->source == source && n->destination == destination) return q;
  }
  return -1;
}


}  // namespace

unsigned char* const kDirtyImageSource = &imageSourceTag;

void AddDirtyRect(int x, int y, int width, int height, int kind, unsigned char* source, unsigned char* destination,
                  int age, const unsigned char* image) {
  // A queue with the same keys comes first; an empty one is taken only when there is none.
  int q = findQueue(source, destination, age);
  for (int i = 0; q < 0 && i < kDirtyQueues; ++i)
    if (!queues[i]) q = i;
  if (q < 0) return;  // twenty queues busy with other buffers
  if (kind == kDirtyCopy) {
    // Bounds are inclusive, and the clip rectangle can only narrow the screen, so x and y end up
    // non-negative before the division by 8.
    int l = 0, t = 0, r = vm_width - 1, b = vm_height - 1;
    if (vm_clip) {
      if (vm_lclip > l) l = vm_lclip;
      if (vm_tclip > t) t = vm_tclip;
      if (vm_rclip < r) r = vm_rclip;
      if (vm_bclip < b) b = vm_bclip;
    }
    int x1 = x + width - 1, y1 = y + height - 1;
    if (x < l) x = l;
    if (y < t) y = t;
    if (x1 > r) x1 = r;
    if (y1 > b) y1 = b;
    if (x > x1 || y > y1) return;
    width = x1 - x + 1;
    height = y1 - y + 1;
    int column = x / 8;
    // x 300 and width 8 start in column 37 with 4 pixels before them: (4 + 8 + 7) / 8 = 2 columns,
    // pixels 296 to 311.
    width = ((x % 8) + width + 7) / 8;
    x = column;
  }
  // Image puts arrive here unclipped and still in pixels.
  if (width <= 0 || height <= 0) return;
  if (!freeList) allocate(5);
  Node* n = freeList;
  freeList = n->next;
  // blockStart belongs to the node's place in its block, not to the rectangle, so it survives the
  // overwrite below.
  bool start = n->blockStart;
  *n = Node{x, width, y, height, source, destination, kind, (int16_t)age, start, image, width * height, nullptr};
  if (kind == kDirtyCopy) {
    // A neighbour whose bounding box with the new one wastes at most 20
    // cells is taken in; then the others are looked at again.
    for (bool merged = true; merged;) {
      merged = false;
      // Walking by the address of the link lets the head be unlinked like any other node. The new
      // node is not in the list yet and cannot meet itself.
      for (Node** link = &queues[q]; *link; link = &(*link)->next) {
        Node* o = *link;
        if (o->kind != kDirtyCopy) continue;
        int bx = std::min(o->x, n->x), by = std::min(o->y, n->y);
        int bw = std::max(o->x + o->w, n->x + n->w) - bx, bh = std::max(o->y + o->h, n->y + n->h) - by;
        if (bw * bh > o->area + n->area + 20) continue;
        n->x = bx;
        n->y = by;
        n->w = bw;
        n->h = bh;
        // The wasted cells now count as area, so the next neighbour is measured against the grown
        // box.
        n->area = bw * bh;
        *link = o->next;
        release(o);
        merged = true;
        // The scan must start over: the grown box may now reach nodes already passed, and link no
        // longer points at the node just looked at.
        break;
      }
    }
  }
  // Added at the head, so a flush replays the newest first.
  n->next = queues[q];
  queues[q] = n;
}

// Leaves vm_srcptr and vm_dstptr on the flushed pair; FlushDirtyRects puts them back for its
// callers. With no matching queue they are not touched.
void FlushQueue(unsigned char* source, unsigned char* destination, int age) {
  int q = findQueue(source, destination, age);
  if (q < 0) return;
  vm_srcptr = source;
  vm_dstptr = destination;
  for (Node* n = queues[q]; n; n = n->next) {
    if (n->kind == kDirtyCopy) {
      // A copy as wide as the screen has to start at column 0, so whole rows can be moved without
      // an x.
      if (n->w * 8 == vm_width)
        CopyScreenWidth(n->y, n->h);
      else
        vm_copy(n->x * 8, n->y, n->w * 8, n->h);
    } else if (n->kind == kDirtyImage) {
      PutClipped(n->image, n->x, n->y, n->w, n->h);
    }
  }
  releaseQueue(q);
}

void DropQueue(unsigned char* source, unsigned char* destination, int age) {
  int q = findQueue(source, destination, age);
  if (q >= 0) releaseQueue(q);
}

void FlushDirtyRects(int onlyScreen) {
  unsigned char* src = vm_srcptr;
  unsigned char* dst = vm_dstptr;
  if (onlyScreen) {
    FlushQueue(vm_buffptr, vm_scrnptr, 0);
  } else {
    unsigned char* const image = kDirtyImageSource;
    // Built on each call from the current page pointers. The buffer goes to the screen before the
    // back page goes into the buffer, so what an erase removes has been shown first.
    const struct {
      unsigned char* source;
      unsigned char* destination;
    } order[] = {{image, vm_scrnptr},       {vm_buffptr, vm_scrnptr}, {image, vm_buffptr},
                 {vm_backptr1, vm_buffptr}, {image, vm_backptr1},     {vm_scrnptr, vm_backptr1},
                 {vm_scrnptr, vm_buffptr},  {vm_buffptr, vm_backptr1}, {vm_backptr1, vm_scrnptr}};
    for (auto& p : order) FlushQueue(p.source, p.destination, 0);
    // Ageing follows the copying, so a node added with age 1 waits out this flush and is copied by
    // the next full one. A flush to the screen only does not age anything.
    for (Node* q : queues)
      for (Node* n = q; n; n = n->next)
        if (n->age > 0) --n->age;
  }
  vm_srcptr = src;
  vm_dstptr = dst;
}

void ResetDirtyRects() {
  for (int q = 0; q < kDirtyQueues; ++q) releaseQueue(q);
}

void AllocDirtyRects(int n) { allocate(n); }

// Queues and free list point into the blocks, so both are emptied before the blocks go. A later
// add allocates afresh.
void FreeDirtyRects() {
  ResetDirtyRects();
  freeList = nullptr;
  Blocks().swap(blocks);
}

int QueuedDirtyRects() {
  int k = 0;
  for (Node* q : queues)
    for (Node* n = q; n; n = n->next) ++k;
  return k;
}

void SaveDrawState(DrawState* r) {
  // The initializer below is positional and must follow the field order of DrawState; mcColor
  // starts empty and is filled by the loop.
  if (!r) return;
  *r = DrawState{vm_clip,  vm_lcolor, vm_fcolor, vm_pcolor, vm_fill,  vm_fgcolor, vm_bgcolor,
                 vm_mode,  vm_lclip,  vm_rclip,  vm_tclip,  vm_bclip, {},         vm_srcptr,
                 vm_dstptr};
  for (int i = 0; i < 5; ++i) r->mcColor[i] = vm_mc_fgcolor[i];
}

void RestoreDrawState(const DrawState* r) {
  if (!r) return;
  vm_clip = r->clip;
  vm_lcolor = r->lcolor;
  vm_fcolor = r->fcolor;
  vm_pcolor = r->pcolor;
  vm_fill = r->fill;
  vm_fgcolor = r->fgcolor;
  vm_bgcolor = r->bgcolor;
  vm_mode = r->mode;
  vm_lclip = r->lclip;
  vm_rclip = r->rclip;
  vm_tclip = r->tclip;
  vm_bclip = r->bclip;
  for (int i = 0; i < 5; ++i) vm_mc_fgcolor[i] = r->mcColor[i];
  vm_srcptr = r->srcptr;
  vm_dstptr = r->dstptr;
}

void BlitShapeWithErase(int x, int y, const BlitItem& item) {
  if (!item.cell) return;
  unsigned char* dst = vm_dstptr;
  // The cell is drawn into the buffer whatever page the caller had set, and the caller's
  // destination is put back before the erase is queued.
  vm_dstptr = vm_buffptr;
  const int px = x + item.dx, py = y + item.dy;
  DrawShape(item.cell, px, py, 0, item.cell->width, item.cell->height);
  vm_dstptr = dst;
  AddDirtyRect(px, py, item.cell->width, item.cell->height, kDirtyCopy, vm_backptr1, vm_buffptr, 1);
}

bool SaveScreenShot() {
  char name[16];
  for (int n = 0; n <= 9999; ++n) {
    std::snprintf(name, sizeof name, "QX98%04d.BMP", n);
    // When no name is free the loop runs out with number 9999 still in name, and that file is
    // overwritten.
    if (!PathExists(name)) break;
  }
  unsigned char* src = vm_srcptr;
  // The save takes its pixels from vm_srcptr, so it is pointed at the screen for the call.
  vm_srcptr = vm_scrnptr;
  bool ok = vm_iffsave(name) != 0;
  vm_srcptr = src;
  return ok;
}
