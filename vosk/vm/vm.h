// The drawing library every module uses: the drawing state it reads and
// writes directly, the buffer primitives, polygons and spans, shapes, bitmap
// fonts, DIB files and the polled keyboard and mouse.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>

#include "win.h"

extern "C++" {
// ---- drawing state ---------------------------------------------------------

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
// Row r starts at buffer + scrnbase[r]; entry 480 wraps to 0.
extern int32_t scrnbase[481];
// Span list: first row, row count, then a left and right x per row.
extern int32_t vm_edgetable[2 + 2 * 480];

// Ground-span state of the span fillers: each value is 16.16 in a 64-bit
// slot whose upper half stays 0.
extern uint64_t* pgrndXPos;
extern uint64_t* pgrndYPos;
extern uint64_t* pgrndXInc;
extern uint64_t* pgrndYInc;
extern int32_t* pgrndScreenY;
extern unsigned char** pgrndDataPtr;
extern unsigned char* pgrndRemap;

// The action game's shape pixel writer and its four rules.
typedef void (*SizeBmpHook)(unsigned char* dst, unsigned char src);
extern SizeBmpHook hookSizeBmp;
void hookSizeBmp1(unsigned char* dst, unsigned char src);
void hookSizeShadow(unsigned char* dst, unsigned char src);
void hookSizeRemap(unsigned char* dst, unsigned char src);
void hookSizeMapShadow(unsigned char* dst, unsigned char src);

// Bitmap font state, set by vm_fontselect.
extern unsigned char vm_font_type;
extern unsigned char vm_font_pack;
extern unsigned char vm_font_wid;
extern unsigned char vm_font_hgt;
extern unsigned char vm_font_baseline;
extern unsigned char vm_font_start;
extern unsigned char vm_font_cnt;
// Glyph offsets: one little-endian u16 per character (the table need not be
// aligned, so it is kept as bytes).
extern const unsigned char* vm_char_offset;
extern const unsigned char* vm_char_width;
extern const unsigned char* vm_font_data;
extern unsigned char* vm_font_ptr;

// Input state kept by the window procedures and the input poll.
extern int16_t akey;
extern int16_t skey;
extern int16_t sShiftState;
extern int16_t mouse_x;
extern int16_t mouse_y;
extern int16_t mouse_button1;
extern int16_t mouse_button2;
extern int16_t vm_mouse_x;
extern int16_t vm_mouse_y;
extern unsigned char vm_mouse_buttons;
extern unsigned char vm_havemouse;

// ---- state and set-up ------------------------------------------------------

// Sets every drawing global to its default and points the pages at the
// screen buffer (before each module runs).
void vm_ResetDrawingState(unsigned char* screen);
// The screen buffer was made again: the drawing pages that pointed at the
// old one (by address) point at the new one.
void vm_ScreenBufferMoved(uintptr_t from, unsigned char* to);
// The four background buffers (1-4), made once for the whole run.
unsigned char* vm_BackgroundBuffer(int n);

int vm_init(int mode);
int vm_add_reset(void (*fn)());
void vm_reset();
// Hands the display back for a system box that ends the program: full
// screen gives up its exclusive hold, the system cursor shows and the
// software cursor goes off. Nothing is given back afterwards; calling it
// again does no harm.
void vm_restore();
void vm_setcolor(int fill, int line);
void full_clip();
void full_screen();
long vm_getsize(int width, int height);
char* vm_hmalloc(long size, long extra);
void vm_hfree(void* block);
void vm_free(void* block);
void* vm_load(const char* path, void* buffer);
int vm_scrnload(const char* path);

// ---- pages -------------------------------------------------------------------

void to_scrn();
void to_buff();
void all_buff();
void to_back(int n);
void from_back(int n);
void back_to_buff(int n);
void back_to_scrn(int unused);
void front_to_back();
void back_to_front();
void fix_back();
void set_back();
void full_copy();

// ---- pixels, blocks, clears ----------------------------------------------------

int vm_setpix(int x, int y, int c);
int SetPix(int x, int y, int c);
int vm_getpix(int x, int y);
int GetPix(int x, int y);
void vm_get(void* mem, int x, int y, int w, int h);
void vm_put(const void* mem, int x, int y, int w, int h);
void vm_putex(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch);
void vm_transput(const void* mem, int x, int y, int w, int h, int t);
void vm_transputex(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch, int t);
// One row of a keyed copy: d takes each byte of s but the key.
void vm_keyedrow(unsigned char* d, const unsigned char* s, ptrdiff_t n, unsigned char key);
void vm_copy(int x, int y, int w, int h);
void CopyScreenWidth(int y, int n);
void vm_move(int sx, int sy, int dx, int dy, int w, int h);
void vm_cls(int c);
void vm_clear(int y, int n, int c);

// ---- rectangles and lines ------------------------------------------------------

void vm_rect(int x, int y, int w, int h);
void vm_erect(int x, int y, int w, int h);
void vm_glass_rect(int x, int y, int w, int h, int c);
void vm_line(int x1, int y1, int x2, int y2);
void DrawHLine(int x1, int x2, int y);
void horzLine(int x1, int x2, int y, int c);
void vertLine(int x, int y1, int y2, int c);
void aliasLine(int x1, int y1, int x2, int y2, int r);

// ---- polygons and spans --------------------------------------------------------

struct __txData {
  const unsigned char* texture;  // 256 x 256, rows of 256 bytes
  int32_t transparent;           // non-zero: texel 0 is not drawn
  int32_t count;                 // must equal vm_vcnt; at most 6
  int32_t u[6];
  int32_t v[6];
};

void vm_poly(int n, const int32_t* xs, const int32_t* ys);
void vm_shadowPoly(int n, const int32_t* xs, const int32_t* ys);
void vm_poly_rast_clipped();
void hook_EdgeDither16(const int32_t* list);
void hook_EdgeDither8(const int32_t* list);
void hook_EdgePattern8(const int32_t* list);
void txDraw(const __txData* t);
void gradientSky(int n, int c);
void bitmapSky(int row, int xoff, int n, const unsigned char* src);
void scrnTextCopy(int row, int n, int index, int step);
void scrnDitherCopy(int row, int n, int index);
void grndOutput();
void CreateShadeTable(unsigned char* table, int16_t light, int16_t red, int16_t green, int16_t blue);
void rmatMul(const int32_t* v, const int16_t* m, int32_t* out);

// ---- shapes --------------------------------------------------------------------

// One entry of a shape table; the pixels lie `offset` bytes after the
// entry's own first byte. An entry with offset 0 ends the table. The
// table is read field by field, so no packing is assumed.
struct shape {
  uint32_t offset;
  uint16_t width;
  uint16_t height;
};

static_assert(sizeof(shape) == 8, "shape table entries are 8 bytes");

int vm_shapecnt(const shape* table);
// 1 when a table of `size` bytes (from a file) has its end entry and every
// shape's pixels inside it; readers of shape files check before drawing.
int vm_shapecheck(const void* table, long size);
void vm_draw(const shape* s, int x, int y);
void hr_draw(const shape* s, int x, int y);
void vm_flipdraw(const shape* s, int x, int y, int flags);
void vm_sizedraw(const shape* s, int x, int y, int flags, int w, int h);
short setRemap(short flag);
int getRemap();

// ---- bitmap fonts ----------------------------------------------------------------

int vm_fontselect(const void* image);
// 1 when a font image of `size` bytes (from a file) has its header, tables
// and every glyph inside it; readers of font files check before selecting.
int vm_fontcheck(const void* image, long size);
int vm_str_width(const char* s);
int vm_charsize(int c, int* w, int* h);
void vm_str(const char* s, int x, int y);

// ---- DIB files and screenshots -------------------------------------------------
// Packed DIBs (header, colours, pixels) are C heap blocks: vm_free frees them.

void* DibOpenFile(const char* name, void** res);
void* DibReadFile(FILE* file);
void* DibReadBitmapInfo(FILE* file);
void DibCloseFile(void* dib, void* res);
int DibWriteFile(FILE* file, const void* dib);
void* DibCreate(int bits, int width, int height);
int DibSetUsage(void* dib, HPALETTE pal, int usage);
// Returns the block, which moves when the colour table changes size.
void* DibMapToPalette(void* dib, HPALETTE pal);
// 1 when the file was written (through a temporary name).
int vm_iffsave(const char* path);
void camera();

// ---- input polling and window utilities ----------------------------------------

int vm_setkey(int vk, int flags);
short vm_getkey();
short vm_getkeys();
short vm_getkey(short* shift);
short vm_keystatus(int scan);
// 0x8000 when a key of the scan code is down or was pressed since it was
// last polled: a tap between two polls counts at the next (0 without the
// focus). For a poller that reads the key by no other way: the key's
// messages carry the same tap.
short vm_keypressed(int scan);
// Keyboard 2's directions for n = 1: 1 up (W), 2 down (S), 4 left (A),
// 8 right (D), held now; 0 for any other n.
short vm_keyjoy(int n);
short vm_get_mouse(short* x, short* y);
short vm_mouse_button(int n);
short vm_set_mouse(int x, int y);
short vm_reset_mouse();
short vm_define_mouse_area(short, short, short, short);
void CenterInWindow(HWND wnd, HWND parent, int flag);
void CenterWindow(HWND wnd);
void TakeControl();
void WaitForMessageQueueToEmpty(int poll);
}

// What the input layer needs of the two-player link, handed in by the link
// so that this layer knows nothing of it: whether a linked game is on (F1
// then opens no help window over it) and the look for the link's messages
// once the queue is emptied with poll set. Without one, no link.
class InputLink {
 public:
  virtual ~InputLink() = default;
  virtual bool GameLinked() const = 0;
  virtual void LookForMessages() = 0;
};
// The link from now on (null for none); the last one set.
void SetInputLink(InputLink* link);
InputLink* GetInputLink();
