/*
 * Reads picture cells from VOZ archives and keeps one of them ready to draw. CBOAFile finds the
 * archive in the run folder or on the disc, holds its header and reads the directory when a cell
 * is first looked up; a loaded cell is one malloc block of header, optional palette and pixels.
 * CBOABitmap names an archive and a cell, takes over the loaded block and works out its used
 * palette range and transparency. Drawing and palette changes rely on those flags, so a new cell
 * has to come in through SetCellPtr.
 */
#include "voz.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "reqfile.h"
#include "uihost.h"
#include "vosk/io/bytes.h"

const char* CBOAFile::m_szExt = "VOZ";
const char* CBOAFile::m_szFilter[2] = {"VOZ Files", "*.VOZ"};

namespace {

// A name from a requester file or a caller names a file in the VOZ folder
// only: no folders, no drive, nothing that climbs out.
bool plainArchiveName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') return false;
  return std::strstr(name, "..") == nullptr;
}

// The bytes at [at, at + n) of an archive, read at their place: a seek and
// a read of the stream cost a system call each, and a cell's pixels were
// read in pieces. The stream is never read, so no buffer of it goes stale.
// Returns the bytes read; fewer at the end of the file or on an error.
int64_t readAt(FILE* fp, void* dst, int64_t n, int64_t at) {
  if (n <= 0) return 0;
  return (int64_t)hostio::readAt(fileno(fp), dst, (size_t)n, (uint64_t)at);
}

}  // namespace

// A cell is one malloc block, so this single free releases its palette and pixels too; null is
// allowed.
void VozFreeCell(VOZ_CELL* cell) { std::free(cell); }

// ---- CBOAFile ------------------------------------------------------------------

CBOAFile::CBOAFile() : m_cellHeaders(nullptr), m_curCell(-1), m_fileSize(0) {
  std::memset(m_header, 0, sizeof m_header);
}

CBOAFile::~CBOAFile() {
  if (isopen()) close();
  DOSFILE::close();
  std::free(m_cellHeaders);
}

int32_t CBOAFile::CellCount() const { return GetLeI32(m_header + 12); }

int CBOAFile::open(const char* name) {
  std::memset(m_header, 0, sizeof m_header);
  if (!plainArchiveName(name)) return 0;
  char path[300];
  std::snprintf(path, sizeof path, "VOZ\\%s%s", name, std::strchr(name, '.') ? "" : ".VOZ");
  char full[600];
  std::snprintf(full, sizeof full, "%s%s", szRunDir, path);
  bool ok = DOSFILE::open(full, "rb");
  // Drive number 3 gives D: and 0 gives A:; a number outside 0 to 25 has no letter, and the disc
  // is not tried.
  if (!ok && GlueApp.GetCD() >= 0 && GlueApp.GetCD() < 26) {
    std::snprintf(full, sizeof full, "%c:\\ridgeback98\\%s", 'A' + GlueApp.GetCD(), path);
    ok = DOSFILE::open(full, "rb");
  }
  if (!ok) return 0;
  m_fileSize = size();
  LoadFileHeader();
  return 1;
}

void CBOAFile::close() {
  std::free(m_cellHeaders);
  m_cellHeaders = nullptr;
  m_curCell = -1;
  DOSFILE::close();
}

int CBOAFile::LoadFileHeader() {
  std::memset(m_header, 0, sizeof m_header);
  if (!isopen()) return 0;
  // A file shorter than the header (an archive without cells) keeps what it
  // has; the count of a damaged header is checked against the file size.
  int32_t n = m_fileSize < kVozHeaderSize ? m_fileSize : kVozHeaderSize;
  if (n > 0 && readAt(stream(), m_header, n, 0) != n) std::memset(m_header, 0, sizeof m_header);
  int32_t count = CellCount();
  // A directory entry takes 12 bytes, so 100 cells need 1200 bytes after kVozDirectory. A count
  // that cannot fit becomes 0, while the palette in the header is kept. The product is taken in 64
  // bits because a damaged count times 12 can pass the 32-bit range.
  if (count < 0 || m_fileSize < kVozDirectory || (int64_t)count * 12 > (int64_t)(m_fileSize - kVozDirectory))
    std::memset(m_header + 12, 0, 4);
  return 1;
}

void CBOAFile::FixCellHeaderNames() {
  int32_t n = CellCount();
  for (int32_t i = 0; i < n; ++i)
    for (char& c : m_cellHeaders[i].name) {
      // Padding spaces become zero bytes, so "OK" padded to eight characters compares equal to a
      // plain "OK" in FindCell.
      if (c == ' ') c = 0;
      c = (char)std::toupper((unsigned char)c);
    }
}

// Replaces the directory table, so pointers from GetCellHeader or GetCellName are dead after a
// call. An archive without cells also returns 1 but leaves the table null, which callers have to
// test.
int CBOAFile::LoadCellHeaders() {
  if (CellCount() <= 0) LoadFileHeader();
  std::free(m_cellHeaders);
  m_cellHeaders = nullptr;
  m_curCell = -1;
  int32_t n = CellCount();
  if (n <= 0 || !isopen()) return 1;
  auto* entries = static_cast<VOZ_CELL_HEADER*>(std::calloc((size_t)n, sizeof(VOZ_CELL_HEADER)));
  if (!entries) return 0;
  // The whole directory in one read (its size was checked against the file's).
  std::vector<unsigned char> raw((size_t)n * 12);
  // Integer division drops a partial entry: 30 bytes read give 2 whole ones. The loop then writes
  // 2 into the header's count, which keeps CellCount() within the table.
  const int32_t whole = (int32_t)(readAt(stream(), raw.data(), (int64_t)raw.size(), kVozDirectory) / 12);
  for (int32_t i = 0; i < n; ++i) {
    if (i >= whole) {
      // A directory cut short holds only the entries read.
      for (int b = 0; b < 4; ++b) m_header[12 + b] = (unsigned char)((uint32_t)i >> (8 * b) & 0xff);
      break;
    }
    std::memcpy(entries[i].name, &raw[(size_t)i * 12], 8);
    entries[i].offset = (uint32_t)GetLeI32(&raw[(size_t)i * 12 + 8]);
  }
  m_cellHeaders = entries;
  FixCellHeaderNames();
  return 1;
}

VOZ_RGB* CBOAFile::GetGlobalPalette() {
  if (CellCount() <= 0) LoadFileHeader();
  return reinterpret_cast<VOZ_RGB*>(m_header + 16);
}

VOZ_CELL_HEADER* CBOAFile::GetCellHeader(int n) {
  if (!m_cellHeaders) LoadCellHeaders();
  if (!m_cellHeaders || n < 0 || n >= CellCount()) return nullptr;
  return &m_cellHeaders[n];
}

const char* CBOAFile::GetCellName(int n) {
  VOZ_CELL_HEADER* e = GetCellHeader(n);
  return e ? e->name : nullptr;
}

// Compares the first eight characters, with case: the table is in capitals, so "ok" finds nothing.
// Of duplicate names the lowest number wins.
int CBOAFile::FindCell(const char* name) {
  if (!name) return -1;
  if (!m_cellHeaders) LoadCellHeaders();
  int32_t n = m_cellHeaders ? CellCount() : 0;
  for (int32_t i = 0; i < n; ++i)
    if (std::strncmp(m_cellHeaders[i].name, name, 8) == 0) return i;
  return -1;
}

// Flag 0x01 asks for the header alone; 0x02 puts the global palette in front of the pixels of a
// cell that has none. The block is the caller's to free with VozFreeCell. A size that does not fit
// the file, a short read or a failed allocation gives null.
VOZ_CELL* CBOAFile::LoadCellEntry(const VOZ_CELL_HEADER* entry, unsigned flags) {
  if (!entry || !isopen()) return nullptr;
  if ((int64_t)entry->offset + kVozCellHeaderSize > m_fileSize) return nullptr;
  // The header with what follows it, so that a small cell takes one read.
  unsigned char h[kVozCellHeaderSize + 8192];
  const int64_t ahead = (flags & 0x01) ? kVozCellHeaderSize
                                       : std::min<int64_t>((int64_t)sizeof h, m_fileSize - (int64_t)entry->offset);
  const int64_t got = readAt(stream(), h, ahead, entry->offset);
  if (got < kVozCellHeaderSize) return nullptr;
  VOZ_CELL head;
  head.x = GetLeI32(h);
  head.y = GetLeI32(h + 4);
  head.word8 = GetLe16(h + 8);
  head.word10 = GetLe16(h + 10);
  head.palFrom = h[12];
  head.palTo = h[13];
  head.spare[0] = h[14];
  head.spare[1] = h[15];
  head.xOffset = GetLeI32(h + 16);
  head.yOffset = GetLeI32(h + 20);
  head.width = GetLeI32(h + 24);
  head.height = GetLeI32(h + 28);
  // A stored header-only bit is dropped, since it tells how the block was loaded; left in, it
  // would make CBOABitmap pass over a palette that is there.
  head.flags = (uint32_t)GetLeI32(h + 32) & ~kVozCellHeaderOnly;
  if (flags & 0x01) {
    auto* cell = static_cast<VOZ_CELL*>(std::malloc(sizeof(VOZ_CELL)));
    if (!cell) return nullptr;
    *cell = head;
    cell->flags |= kVozCellHeaderOnly;
    return cell;
  }
  // Dividing the limit instead of multiplying the sizes avoids overflow, and a height of 0 never
  // reaches the division.
  if (head.width < 0 || head.height < 0 || (head.height && head.width > kVozMaxCellPixels / head.height))
    return nullptr;
  int64_t pixels = (int64_t)head.width * head.height;
  int64_t fileData = pixels + ((head.flags & kVozCellPalette) ? 768 : 0);
  if ((int64_t)entry->offset + kVozCellHeaderSize + fileData > m_fileSize) return nullptr;
  bool addGlobal = (flags & 0x02) && !(head.flags & kVozCellPalette);
  int64_t total = (int64_t)sizeof(VOZ_CELL) + fileData + (addGlobal ? 768 : 0);
  auto* cell = static_cast<VOZ_CELL*>(std::malloc((size_t)total));
  if (!cell) return nullptr;
  *cell = head;
  unsigned char* dst = VozCellData(cell);
  if (addGlobal) {
    std::memcpy(dst, GetGlobalPalette(), 768);
    cell->flags |= kVozCellPalette;
    dst += 768;
  }
  // Of a 100 x 100 cell without a palette, 8192 of the 10000 bytes came with the header and the
  // second read fetches 1808. A 32 x 32 cell is complete already; what was read beyond it belongs
  // to something else in the file, and min leaves it out.
  const int64_t held = std::min<int64_t>(got - kVozCellHeaderSize, fileData);
  if (held > 0) std::memcpy(dst, h + kVozCellHeaderSize, (size_t)held);
  if (fileData > held &&
      readAt(stream(), dst + held, fileData - held, (int64_t)entry->offset + kVozCellHeaderSize + held) != fileData - held) {
    std::free(cell);
    return nullptr;
  }
  return cell;
}

VOZ_CELL* CBOAFile::LoadCellNum(int n, unsigned flags) {
  VOZ_CELL_HEADER* e = GetCellHeader(n);
  if (!e) return nullptr;
  // Set after GetCellHeader, which may load the directory and reset m_curCell to -1, and before
  // the load, so that stepping gets past a cell that fails.
  m_curCell = n;
  return LoadCellEntry(e, flags);
}

VOZ_CELL* CBOAFile::LoadCell(const char* name, unsigned flags) {
  int n = FindCell(name);
  return n < 0 ? nullptr : LoadCellEntry(GetCellHeader(n), flags);
}

VOZ_CELL* CBOAFile::LoadNextCell() {
  if (!m_cellHeaders) LoadCellHeaders();
  int32_t count = CellCount();
  if (count <= 0) return nullptr;
  // With 5 cells, 4 steps on to 0; the starting value -1 leads to cell 0 as well.
  int n = m_curCell + 1;
  if (n >= count) n = 0;
  return LoadCellNum(n, 0);
}

VOZ_CELL* CBOAFile::LoadPrevCell() {
  if (!m_cellHeaders) LoadCellHeaders();
  int32_t count = CellCount();
  if (count <= 0) return nullptr;
  int n = m_curCell - 1;
  if (n < 0) n = count - 1;
  return LoadCellNum(n, 0);
}

// ---- CBOABitmap ---------------------------------------------------------------------

CBOABitmap::CBOABitmap() : m_cell(nullptr), m_flags(0), m_firstPal(0), m_numPal(0) {
  std::memset(m_filename, 0, sizeof m_filename);
  std::memset(m_cellName, 0, sizeof m_cellName);
  std::memset(m_globalPalette, 0, sizeof m_globalPalette);
}

CBOABitmap::~CBOABitmap() { VozFreeCell(m_cell); }

// Keeps at most eight characters, in capitals and without extension: "buttons.voz" becomes
// "BUTTONS", to which CBOAFile::open adds .VOZ again.
void CBOABitmap::SetFilename(const char* name) {
  std::memset(m_filename, 0, sizeof m_filename);
  if (!name) return;
  for (int i = 0; i < 8 && name[i] && name[i] != '.'; ++i)
    m_filename[i] = (char)std::toupper((unsigned char)name[i]);
}

void CBOABitmap::SetCellName(const char* name) {
  std::memset(m_cellName, 0, sizeof m_cellName);
  if (!name) return;
  for (int i = 0; i < 8 && name[i]; ++i) m_cellName[i] = (char)std::toupper((unsigned char)name[i]);
}

// Takes ownership of cell, which the destructor frees later. With freeOld 0 the former block stays
// allocated and is the caller's to free. Both flags depend on the cell, so they are worked out
// again even when it is null.
void CBOABitmap::SetCellPtr(VOZ_CELL* cell, int freeOld) {
  if (freeOld && m_cell != cell) VozFreeCell(m_cell);
  m_cell = cell;
  CalcPaletteParams();
  CheckTransparency();
}

// Opens the archive under this bitmap's own name only when file is closed, and leaves it open for
// further loads. A file already open is used whatever its name. A failure keeps the former cell.
int CBOABitmap::Load(CBOAFile* file, unsigned flags, char* dst) {
  if (!file) return 0;
  if (!file->isopen()) {
    if (!file->open(m_filename)) return 0;
    if (dst) std::strcpy(dst, m_filename);
    file->LoadCellHeaders();
  }
  if (!file->isopen()) return 0;
  VOZ_CELL* cell = file->LoadCell(m_cellName, flags);
  if (!cell) return 0;
  SetCellPtr(cell, 1);
  return 1;
}

int CBOABitmap::LoadCell(CBOAFile* file, unsigned flags) {
  if (!file || !file->isopen()) return 0;
  VOZ_CELL* cell = file->LoadCell(m_cellName, flags);
  if (!cell) return 0;
  SetCellPtr(cell, 1);
  return 1;
}

int CBOABitmap::LoadCell(int force) {
  if (m_cell && !force) return 1;
  CBOAFile file;
  if (!file.open(m_filename)) return 0;
  int ok = LoadCell(&file, 0);
  file.close();
  return ok;
}

int CBOABitmap::Load(CReqFile* file, const char* p, char* dst) {
  if (!file) return 0;
  // Adds the stored bits to those already set; the range and transparency bits are settled anew
  // when a cell is set.
  m_flags |= (uint16_t)file->get_short();
  char name[256];
  file->get_string(name);
  if (p) {
    if (dst) std::strcpy(dst, name);
    SetFilename(p);
  } else {
    SetFilename(name);
  }
  file->get_string(name);
  SetCellName(name);
  return 1;
}

int CBOABitmap::Save(CReqFile* file) {
  if (!file) return 0;
  file->put_short((int16_t)m_flags);
  file->put_string(m_filename[0] ? m_filename : nullptr);
  file->put_string(m_cellName[0] ? m_cellName : nullptr);
  return 1;
}

int CBOABitmap::GetX() const { return m_cell ? m_cell->x + m_cell->xOffset : 0; }
int CBOABitmap::GetY() const { return m_cell ? m_cell->y + m_cell->yOffset : 0; }

void CBOABitmap::GetRect(RECT* r) const {
  if (!r) return;
  r->left = GetX();
  r->top = GetY();
  r->right = r->left + GetWidth();
  r->bottom = r->top + GetHeight();
}

char* CBOABitmap::GetBits() const {
  if (!m_cell) return nullptr;
  return reinterpret_cast<char*>(VozCellPixels(m_cell));
}

int CBOABitmap::GetPixel(int x, int y) const {
  char* bits = GetBits();
  if (!bits || x < 0 || y < 0 || x >= m_cell->width || y >= m_cell->height) return 0;
  // Colours above 127 come back negative: 200 gives -56, so cast to unsigned char before using one
  // as an index.
  return (signed char)bits[y * m_cell->width + x];
}

VOZ_RGB* CBOABitmap::GetPaletteEntries() {
  if (m_cell && (m_cell->flags & kVozCellPalette) && !(m_cell->flags & kVozCellHeaderOnly))
    return VozCellPalette(m_cell);
  CBOAFile file;
  if (!file.open(m_filename)) return nullptr;
  // Copied, because the header it points into ends with the local file.
  std::memcpy(m_globalPalette, file.GetGlobalPalette(), sizeof m_globalPalette);
  file.close();
  return m_globalPalette;
}

HPALETTE CBOABitmap::CreatePalette() {
  VOZ_RGB* rgb = GetPaletteEntries();
  if (!rgb) return nullptr;
  struct {
    WORD version, count;
    PALETTEENTRY e[256];
  } lp;
  lp.version = 0x300;
  lp.count = 256;
  for (int i = 0; i < 256; ++i) lp.e[i] = PALETTEENTRY{rgb[i].r, rgb[i].g, rgb[i].b, 0};
  return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

// rgb is indexed by slot, not from its start: from = 20, to = 30 copies rgb[20] to rgb[30], both
// ends included.
void CBOABitmap::SetPalette(const VOZ_RGB* rgb, int from, int to) {
  if (!(m_flags & kBmpHasRange) || !rgb || !m_cell) return;
  VOZ_RGB* pal = VozCellPalette(m_cell);
  if (!pal) return;
  if (from < 0) from = 0;
  if (to > 255) to = 255;
  for (int i = from; i <= to; ++i) pal[i] = rgb[i];
}

void CBOABitmap::Draw(int x, int y, const RECT* part) {
  char* bits = GetBits();
  if (!bits) return;
  int sx = 0, sy = 0, w = m_cell->width, h = m_cell->height;
  // part is in cell coordinates. A left of -4 with x = 10 and a width of 20 gives sx = 0, x = 14,
  // w = 16, so the pixels that exist stay where they were.
  if (part) {
    sx = part->left;
    sy = part->top;
    w = part->right - part->left;
    h = part->bottom - part->top;
    // The part never reaches outside the cell.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    if (sx + w > m_cell->width) w = m_cell->width - sx;
    if (sy + h > m_cell->height) h = m_cell->height - sy;
  }
  uiBlit(x, y, bits, sx, sy, w, h, m_cell->width, IsTransparent() ? 0 : -1);
}

void CBOABitmap::Draw(unsigned char* dst, int x, int y, int pitch, int, int sx, int sy, int w, int h) {
  char* bits = GetBits();
  if (!bits || !dst) return;
  if (pitch == 0) pitch = 640;
  if (w == 0) w = m_cell->width;
  if (h == 0) h = m_cell->height;
  // Kept inside the cell; the destination is the caller's to size.
  if (sx < 0 || sy < 0 || sx >= m_cell->width || sy >= m_cell->height) return;
  if (sx + w > m_cell->width) w = m_cell->width - sx;
  if (sy + h > m_cell->height) h = m_cell->height - sy;
  bool trans = IsTransparent();
  for (int r = 0; r < h; ++r) {
    const unsigned char* s = reinterpret_cast<unsigned char*>(bits) + (size_t)(sy + r) * m_cell->width + sx;
    unsigned char* d = dst + (ptrdiff_t)(y + r) * pitch + x;
    for (int c = 0; c < w; ++c)
      if (!trans || s[c]) d[c] = s[c];
  }
}

// Finds the first unbroken run of used colours from slot 10 up. With 10 to 19 free, 20 to 51 used
// and 52 free, m_firstPal is 20 and m_numPal 32; later runs are ignored. Without a run the two
// fields keep their old values, so test kBmpHasRange first.
void CBOABitmap::CalcPaletteParams() {
  m_flags &= (uint16_t)~kBmpHasRange;
  if (!m_cell || !(m_cell->flags & kVozCellPalette) || (m_cell->flags & kVozCellHeaderOnly)) return;
  const VOZ_RGB* pal = VozCellPalette(m_cell);
  auto isFree = [&](int i) { return pal[i].r >= 240 && pal[i].g == 0 && pal[i].b >= 240; };
  int first = -1, count = 0;
  for (int i = 10; i < 256; ++i) {
    if (first < 0) {
      if (!isFree(i)) {
        first = i;
        count = 1;
      }
    } else if (isFree(i)) {
      break;
    } else {
      ++count;
    }
  }
  if (first >= 0 && count > 0) {
    m_flags |= kBmpHasRange;
    m_firstPal = (int16_t)first;
    m_numPal = (int16_t)count;
  }
}

// Samples the four corners and the centre, not the whole cell: one zero among them makes colour 0
// transparent. A cell with zeros only elsewhere is drawn solid. Changing pixels afterwards does
// not update the flag.
void CBOABitmap::CheckTransparency() {
  m_flags &= (uint16_t)~kBmpTransparent;
  if (!HasPixels() || m_cell->width <= 0 || m_cell->height <= 0) return;
  const unsigned char* p = VozCellPixels(m_cell);
  int w = m_cell->width, h = m_cell->height;
  auto at = [&](int x, int y) { return p[(size_t)y * w + x]; };
  if (!at(0, 0) || !at(0, h - 1) || !at(w - 1, 0) || !at(w - 1, h - 1) || !at(w / 2, h / 2))
    m_flags |= kBmpTransparent;
}
