// The drawing state, its reset before each module, the reset list and the
// host allocator.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "paths.h"
#include "vm.h"

// The page pointers start null; vm_ResetDrawingState points them at real buffers. The non-zero
// starting values below are the same ones it sets, so change both together.
unsigned char* vm_dstptr;
unsigned char* vm_srcptr;
unsigned char* vm_scrnptr;
unsigned char* vm_buffptr;
unsigned char* vm_backptr1;
unsigned char* vm_backptr2;
unsigned char* vm_backptr3;
unsigned char* vm_backptr4;
unsigned char* vm_extraptr;
int32_t vm_scaninc = 640;
int32_t vm_scrnsize = 307200;
int32_t vm_width = 640;
int32_t vm_height = 480;
int32_t vm_max_colors = 256;
int32_t vm_clip = 1;
int32_t vm_lclip;
int32_t vm_tclip;
int32_t vm_rclip = 639;
int32_t vm_bclip = 479;
int32_t vm_mode = 1;
int32_t vm_fill = 1;
int32_t vm_fgcolor;
int32_t vm_bgcolor;
int32_t vm_lcolor;
int32_t vm_fcolor;
int32_t vm_pcolor;
int32_t vm_mc_fgcolor[5];
int32_t vm_vcnt;
int32_t vm_xlist[20];
int32_t vm_ylist[20];
int32_t vm_xlist2[20];
int32_t vm_ylist2[20];
unsigned char* vm_remapptr;
unsigned char* vm_dimtable;
unsigned char* vm_txtptr;
unsigned char* qx96_txtptr;
unsigned char* kludgeBuffer;
int32_t edgeOffset;
int32_t edgeXOff;
int32_t edgeYOff;
// All zero until vm_ResetDrawingState fills it.
int32_t scrnbase[481];
int32_t vm_edgetable[2 + 2 * 480];

namespace {
// Default storage behind the pgrnd pointers below.
uint64_t grndXPos, grndYPos, grndXInc, grndYInc;
int32_t grndScreenY;
unsigned char* grndDataPtr;
unsigned char grndRemap;

constexpr int kResetSlots = 100;
void (*resetList[kResetSlots])();
int resetCount = 0;
}  // namespace

// Users go through these pointers, so the state can be redirected; vm_ResetDrawingState points
// them back here.
uint64_t* pgrndXPos = &grndXPos;
uint64_t* pgrndYPos = &grndYPos;
uint64_t* pgrndXInc = &grndXInc;
uint64_t* pgrndYInc = &grndYInc;
int32_t* pgrndScreenY = &grndScreenY;
unsigned char** pgrndDataPtr = &grndDataPtr;
unsigned char* pgrndRemap = &grndRemap;

SizeBmpHook hookSizeBmp = hookSizeBmp1;

int16_t akey;
int16_t skey;
int16_t sShiftState;
int16_t mouse_x;
int16_t mouse_y;
int16_t mouse_button1;
int16_t mouse_button2;

// Returns null for n outside 1 to 4. A new buffer is zeroed, but later calls return the same block
// with its contents, also across resets. A failed allocation is not remembered, so the next call
// tries again. The blocks belong to this function and must not be freed by callers.
unsigned char* vm_BackgroundBuffer(int n) {
  // Made on first use and kept to the end of the run, as the effects expect.
  static unsigned char* buffers[4];
  if (n < 1 || n > 4) return nullptr;
  if (!buffers[n - 1]) buffers[n - 1] = static_cast<unsigned char*>(std::calloc(307200, 1));
  return buffers[n - 1];
}

void vm_ResetDrawingState(unsigned char* screen) {
  // All four pages share one buffer here, so a write through one shows through the others.
  vm_dstptr = vm_srcptr = vm_scrnptr = vm_buffptr = screen;
  // vm_extraptr shares background buffer 1 with vm_backptr1.
  vm_backptr1 = vm_extraptr = vm_BackgroundBuffer(1);
  vm_backptr2 = vm_BackgroundBuffer(2);
  vm_backptr3 = vm_BackgroundBuffer(3);
  vm_backptr4 = vm_BackgroundBuffer(4);
  vm_scaninc = 640;
  vm_scrnsize = 307200;
  vm_width = 640;
  vm_height = 480;
  vm_max_colors = 256;
  vm_clip = 1;
  vm_lclip = 0;
  vm_tclip = 0;
  vm_rclip = 639;
  vm_bclip = 479;
  vm_mode = 1;
  vm_fill = 1;
  vm_remapptr = nullptr;
  vm_dimtable = nullptr;
  vm_fgcolor = vm_bgcolor = vm_lcolor = vm_fcolor = vm_pcolor = 0;
  std::memset(vm_mc_fgcolor, 0, sizeof vm_mc_fgcolor);
  vm_vcnt = 0;
  std::memset(vm_xlist, 0, sizeof vm_xlist);
  std::memset(vm_ylist, 0, sizeof vm_ylist);
  vm_txtptr = qx96_txtptr = kludgeBuffer = nullptr;
  edgeOffset = edgeXOff = edgeYOff = 0;
  // Row 479 starts at 306560; row 480 would be 307200, which the remainder turns into 0.
  for (int r = 0; r <= 480; ++r) scrnbase[r] = (r * 640) % 307200;
  pgrndXPos = &grndXPos;
  pgrndYPos = &grndYPos;
  pgrndXInc = &grndXInc;
  pgrndYInc = &grndYInc;
  pgrndScreenY = &grndScreenY;
  pgrndDataPtr = &grndDataPtr;
  pgrndRemap = &grndRemap;
  hookSizeBmp = hookSizeBmp1;
}

// Only a page holding exactly the old start address moves. One set to a background buffer, or to a
// place inside the old screen, stays as it is. The old address is compared as a number and never
// read through; a from of 0 changes nothing, so null pages stay null.
void vm_ScreenBufferMoved(uintptr_t from, unsigned char* to) {
  for (unsigned char** page : {&vm_dstptr, &vm_srcptr, &vm_scrnptr, &vm_buffptr})
    if (from && (uintptr_t)*page == from) *page = to;
}

int vm_init(int) { return 1; }

// Returns 0 when all 100 slots are taken. A null function uses up a slot and is skipped by
// vm_reset.
int vm_add_reset(void (*fn)()) {
  if (resetCount >= kResetSlots) return 0;
  resetList[resetCount++] = fn;
  return 1;
}

// Runs the functions last added first and empties the list.
void vm_reset() {
  while (resetCount > 0) {
    // The count drops before the call, so a function that itself calls vm_reset is not run twice,
    // and one added during the run is run in this same loop.
    void (*fn)() = resetList[--resetCount];
    if (fn) fn();
  }
}

void vm_setcolor(int fill, int line) {
  vm_fcolor = fill;
  vm_lcolor = line;
}

// The edges are inclusive and follow vm_width and vm_height, giving 639 and 479 at the default
// size.
void full_clip() {
  vm_clip = 1;
  vm_lclip = 0;
  vm_tclip = 0;
  vm_rclip = vm_width - 1;
  vm_bclip = vm_height - 1;
}

void full_screen() {
  full_clip();
  vm_fill = 1;
}

long vm_getsize(int width, int height) { return (long)width * height; }

// Null for a size of 0 or less; the second argument is ignored and the memory is not cleared.
char* vm_hmalloc(long size, long) { return size > 0 ? static_cast<char*>(std::malloc((size_t)size)) : nullptr; }

void vm_free(void* block) { std::free(block); }
void vm_hfree(void* block) { std::free(block); }

// With a null buffer, returns a new heap block that the caller frees with vm_free, or null on
// failure. With a buffer, returns that buffer whether or not the file could be read, so the result
// tells nothing about success; it must have room for the whole file.
void* vm_load(const char* path, void* buffer) {
  if (!path) return buffer;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return buffer;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size < 0) {
    std::fclose(f);
    return buffer;
  }
  void* out = buffer;
  if (!out) {
    // One spare byte keeps an empty file from looking like a failed load.
    out = std::malloc((size_t)size + 1);
    if (!out) {
      std::fclose(f);
      return nullptr;
    }
  }
  size_t got = size > 0 ? std::fread(out, 1, (size_t)size, f) : 0;
  std::fclose(f);
  // Only a block allocated here is freed after a short read; the caller's buffer stays the
  // caller's.
  if (got != (size_t)size && !buffer) {
    std::free(out);
    return nullptr;
  }
  return out;
}

// Returns 1 when the picture was drawn, 0 otherwise. The file is first opened just to learn its
// size, which vm_load does not report and the bounds check needs.
int vm_scrnload(const char* path) {
  if (!path) return 0;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return 0;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::fclose(f);
  // Eight bytes are one shape entry, the least that can be read below.
  void* block = size >= 8 ? vm_load(path, nullptr) : nullptr;
  if (!block) return 0;
  // The first shape must be a picture that lies inside the file and fits
  // the screen; anything else is a damaged file and draws nothing.
  const unsigned char* p = static_cast<const unsigned char*>(block);
  uint32_t off = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  uint32_t w = (uint32_t)p[4] | (uint32_t)p[5] << 8, h = (uint32_t)p[6] | (uint32_t)p[7] << 8;
  // The sum is 64-bit so that an offset near the 32-bit limit cannot wrap to a small number.
  if (off == 0 || w > 640 || h > 480 || (uint64_t)off + (uint64_t)w * h > (uint64_t)size) {
    vm_free(block);
    return 0;
  }
  // The caller's clip, fill and colours are saved here and must be put back before the return
  // below.
  int32_t l = vm_lclip, t = vm_tclip, r = vm_rclip, b = vm_bclip;
  int32_t clip = vm_clip, fill = vm_fill, fc = vm_fcolor, lc = vm_lcolor;
  vm_lclip = 0;
  vm_tclip = 0;
  vm_rclip = vm_width - 1;
  vm_bclip = vm_height - 1;
  vm_clip = 0;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = 0;
  // This must come before the draw: vm_draw skips pixels of colour 0, so they show what the
  // rectangle left there.
  vm_rect(0, 0, vm_width, vm_height);
  // The usual pixel rules still apply, including the remap flag or, in the action game, the
  // current hookSizeBmp.
  vm_draw(static_cast<const shape*>(block), 0, 0);
  vm_lclip = l;
  vm_tclip = t;
  vm_rclip = r;
  vm_bclip = b;
  vm_clip = clip;
  vm_fill = fill;
  vm_fcolor = fc;
  vm_lcolor = lc;
  vm_free(block);
  return 1;
}
