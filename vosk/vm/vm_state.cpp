#include <cstdlib>
#include <cstring>

#include "vm.h"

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
int32_t scrnbase[481];

namespace {
uint64_t grndXPos, grndYPos, grndXInc, grndYInc;
int32_t grndScreenY;
unsigned char* grndDataPtr;
unsigned char grndRemap;
}  // namespace

uint64_t* pgrndXPos = &grndXPos;
uint64_t* pgrndYPos = &grndYPos;
uint64_t* pgrndXInc = &grndXInc;
uint64_t* pgrndYInc = &grndYInc;
int32_t* pgrndScreenY = &grndScreenY;
unsigned char** pgrndDataPtr = &grndDataPtr;
unsigned char* pgrndRemap = &grndRemap;

void hookSizeBmp1(unsigned char* dst, unsigned char src) { *dst = src; }
SizeBmpHook hookSizeBmp = hookSizeBmp1;

int16_t akey;
int16_t skey;
int16_t sShiftState;
int16_t mouse_x;
int16_t mouse_y;
int16_t mouse_button1;
int16_t mouse_button2;

unsigned char* vm_BackgroundBuffer(int n) {
  static unsigned char buffers[4][307200];
  return n >= 1 && n <= 4 ? buffers[n - 1] : nullptr;
}

void vm_ResetDrawingState(unsigned char* screen) {
  vm_dstptr = vm_srcptr = vm_scrnptr = vm_buffptr = screen;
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
  vm_txtptr = qx96_txtptr = kludgeBuffer = nullptr;
  edgeOffset = edgeXOff = edgeYOff = 0;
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

void* vm_hmalloc(long size, long) { return size > 0 ? std::malloc((size_t)size) : nullptr; }
void vm_hfree(void* block) {
  if (block) std::free(block);
}
void vm_free(void* block) {
  if (block) std::free(block);
}
