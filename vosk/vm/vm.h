// The drawing state every module reads and writes directly, and the host
// allocator the modules use for large blocks.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C++" {
extern unsigned char* vm_dstptr;
extern unsigned char* vm_srcptr;
extern unsigned char* vm_scrnptr;
extern unsigned char* vm_buffptr;
extern unsigned char* vm_backptr1;
extern unsigned char* vm_backptr2;
extern unsigned char* vm_backptr3;
extern unsigned char* vm_backptr4;
extern unsigned char* vm_extraptr;
extern int32_t vm_scaninc;
extern int32_t vm_scrnsize;
extern int32_t vm_width;
extern int32_t vm_height;
extern int32_t vm_max_colors;
extern int32_t vm_clip;
extern int32_t vm_lclip;
extern int32_t vm_tclip;
extern int32_t vm_rclip;
extern int32_t vm_bclip;
extern int32_t vm_mode;
extern int32_t vm_fill;
extern int32_t vm_fgcolor;
extern int32_t vm_bgcolor;
extern int32_t vm_lcolor;
extern int32_t vm_fcolor;
extern int32_t vm_pcolor;
extern int32_t vm_mc_fgcolor[5];
extern int32_t vm_vcnt;
extern int32_t vm_xlist[20];
extern int32_t vm_ylist[20];
extern int32_t vm_xlist2[20];
extern int32_t vm_ylist2[20];
extern unsigned char* vm_remapptr;
extern unsigned char* vm_dimtable;
extern unsigned char* vm_txtptr;
extern unsigned char* qx96_txtptr;
extern unsigned char* kludgeBuffer;
extern int32_t edgeOffset;
extern int32_t edgeXOff;
extern int32_t edgeYOff;
extern int32_t scrnbase[481];

// Ground-span state of the span fillers: each value is 16.16 in a 64-bit
// slot whose upper half stays 0.
extern uint64_t* pgrndXPos;
extern uint64_t* pgrndYPos;
extern uint64_t* pgrndXInc;
extern uint64_t* pgrndYInc;
extern int32_t* pgrndScreenY;
extern unsigned char** pgrndDataPtr;
extern unsigned char* pgrndRemap;

// The action game's shape pixel writer.
typedef void (*SizeBmpHook)(unsigned char* dst, unsigned char src);
extern SizeBmpHook hookSizeBmp;
void hookSizeBmp1(unsigned char* dst, unsigned char src);

// Input state kept by the window procedures and the input poll.
extern int16_t akey;
extern int16_t skey;
extern int16_t sShiftState;
extern int16_t mouse_x;
extern int16_t mouse_y;
extern int16_t mouse_button1;
extern int16_t mouse_button2;
}

// Sets every drawing global to its default and points the pages at the
// screen buffer (before each module runs).
void vm_ResetDrawingState(unsigned char* screen);
// The four background buffers, made once for the whole run.
unsigned char* vm_BackgroundBuffer(int n);

void* vm_hmalloc(long size, long granularity);
void vm_hfree(void* block);
void vm_free(void* block);
