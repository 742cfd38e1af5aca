// VOZ archives: one global palette and named bitmap cells. CBOAFile reads an
// archive, CBOABitmap names one cell of one archive, loads it on demand and
// draws it with its palette range and transparency.
#pragma once

#include <cstdint>

#include "io/files.h"
#include "platform/win.h"

struct VOZ_RGB {
  unsigned char r, g, b;
};

// One directory entry: the name padded with blanks and the cell's offset.
struct VOZ_CELL_HEADER {
  char name[8];
  uint32_t offset;
};

// Cell flag bits (header word at offset 32).
constexpr uint32_t kVozCellPalette = 0x01;     // the cell's own palette follows
constexpr uint32_t kVozCellHeaderOnly = 0x02;  // in memory: no palette, no pixels

// A loaded cell: this 36-byte header in one block with the palette (when
// flag bit 0 is set) and then the pixels, rows from the top.
struct VOZ_CELL {
  int32_t x;
  int32_t y;
  uint16_t word8;
  uint16_t word10;
  unsigned char palFrom;
  unsigned char palTo;
  unsigned char spare[2];
  int32_t xOffset;
  int32_t yOffset;
  int32_t width;
  int32_t height;
  uint32_t flags;
};
static_assert(sizeof(VOZ_CELL) == 36, "the cell header is 36 bytes");

inline unsigned char* VozCellData(VOZ_CELL* c) { return reinterpret_cast<unsigned char*>(c + 1); }
inline VOZ_RGB* VozCellPalette(VOZ_CELL* c) {
  return (c->flags & kVozCellPalette) ? reinterpret_cast<VOZ_RGB*>(VozCellData(c)) : nullptr;
}
inline unsigned char* VozCellPixels(VOZ_CELL* c) {
  if (c->flags & kVozCellHeaderOnly) return nullptr;
  return VozCellData(c) + ((c->flags & kVozCellPalette) ? 768 : 0);
}
// Frees a cell block made by the loader.
void VozFreeCell(VOZ_CELL* cell);

// Layout of an archive file.
constexpr int kVozHeaderSize = 796;   // 12 bytes, count, palette, first entry
constexpr int kVozDirectory = 784;
constexpr int kVozCellHeaderSize = 36;
// Largest cell the reader takes: a damaged size is refused, not allocated.
constexpr int32_t kVozMaxCellPixels = 4096 * 4096;

class CBOAFile : public DOSFILE {
 public:
  CBOAFile();
  ~CBOAFile() override;

  static const char* m_szExt;
  static const char* m_szFilter[2];
  static const char* GetExt() { return m_szExt; }
  static const char* GetFilter() { return m_szFilter[0]; }

  int open(const char* name);
  void close() override;
  int LoadFileHeader();
  int LoadCellHeaders();
  VOZ_RGB* GetGlobalPalette();
  const char* GetCellName(int n);
  const char* GetCurCellName() { return GetCellName(m_curCell); }
  int FindCell(const char* name);
  VOZ_CELL* LoadCellNum(int n, unsigned flags);
  VOZ_CELL* LoadCell(const char* name, unsigned flags);
  VOZ_CELL* LoadCell(int, unsigned) { return nullptr; }
  VOZ_CELL* LoadNextCell();
  VOZ_CELL* LoadPrevCell();

  void DeleteCell(VOZ_CELL* cell) { VozFreeCell(cell); }
  int GetCurCell() const { return m_curCell; }
  void SetCurCell(int c) { m_curCell = c; }
  int IsFileHeaderLoaded() const { return CellCount() > 0; }
  int IsCellHeadersLoaded() const { return m_cellHeaders != nullptr; }
  int32_t CellCount() const;

 private:
  VOZ_CELL_HEADER* GetCellHeader(int n);
  VOZ_CELL* LoadCellEntry(const VOZ_CELL_HEADER* entry, unsigned flags);
  void FixCellHeaderNames();

  unsigned char m_header[kVozHeaderSize];
  VOZ_CELL_HEADER* m_cellHeaders;
  int m_curCell;
  int32_t m_fileSize;
};

// Bitmap flags word.
constexpr uint16_t kBmpHasRange = 0x01;
constexpr uint16_t kBmpTransparent = 0x02;

class CReqFile;

class CBOABitmap {
 public:
  CBOABitmap();
  virtual ~CBOABitmap();
  CBOABitmap(const CBOABitmap&) = delete;
  CBOABitmap& operator=(const CBOABitmap&) = delete;

  void SetFilename(const char* name);
  void SetCellName(const char* name);
  void SetCellPtr(VOZ_CELL* cell, int freeOld);
  int Load(CBOAFile* file, unsigned flags, char* dst);
  int LoadCell(CBOAFile* file, unsigned flags);
  int LoadCell(int force);
  int Load(CReqFile* file, const char* p, char* dst);
  int Save(CReqFile* file);

  int GetX() const;
  int GetY() const;
  int GetWidth() const { return m_cell ? m_cell->width : 0; }
  int GetHeight() const { return m_cell ? m_cell->height : 0; }
  int GetPalFrom() const { return m_cell ? m_cell->palFrom : 0; }
  int GetPalTo() const { return m_cell ? m_cell->palTo : 0; }
  void GetRect(RECT* r) const;
  char* GetBits() const;
  int GetPixel(int x, int y) const;
  VOZ_RGB* GetPaletteEntries();
  HPALETTE CreatePalette();
  void SetPalette(const VOZ_RGB* rgb, int from, int to);
  void Draw() { Draw(GetX(), GetY(), nullptr); }
  void Draw(int x, int y, const RECT* part);
  void Draw(unsigned char* dst, int x, int y, int pitch, int extra, int sx, int sy, int w, int h);

  const char* GetFilename() const { return m_filename; }
  const char* GetCellName() const { return m_cellName; }
  VOZ_CELL* GetCellPtr() const { return m_cell; }
  int IsCellLoaded() const { return m_cell != nullptr; }
  int16_t GetFirstPaletteIndex() const { return m_firstPal; }
  int16_t GetNumPaletteEntries() const { return m_numPal; }
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t bits) { m_flags |= bits; }
  void ClearFlags(uint16_t bits) { m_flags &= (uint16_t)~bits; }
  uint16_t TestFlags(uint16_t bits) const { return m_flags & bits; }
  int HasPalette() const { return (m_flags & kBmpHasRange) != 0; }
  int IsTransparent() const { return (m_flags & kBmpTransparent) != 0; }
  // Whether the attached cell carries pixels (not a header-only cell).
  int HasPixels() const { return m_cell && !(m_cell->flags & kVozCellHeaderOnly); }

  void CalcPaletteParams();
  void CheckTransparency();

 private:
  char m_filename[9];
  char m_cellName[9];
  VOZ_CELL* m_cell;
  uint16_t m_flags;
  int16_t m_firstPal;
  int16_t m_numPal;
  VOZ_RGB m_globalPalette[256];  // the archive palette read for GetPaletteEntries
};
