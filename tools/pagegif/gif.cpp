/*
 * Writes a palette picture as a single-image GIF and reads such files back. EncodeGif writes the
 * header and palette, compresses the pixels with LZW and hands each code to CodeWriter, which
 * packs the bits and cuts them into sub-blocks. DecodeGif reverses this, rebuilding the code table
 * from the codes themselves. Both sides must widen their codes at the same moment and start afresh
 * at a clear code, or every later code is misread.
 */
#include "gif.h"
#include "vosk/io/bytes.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace pagegif {

namespace {

// Codes packed from the lowest bit up, cut into sub-blocks of 255 bytes.
class CodeWriter {
 public:
  // At most 7 bits wait from earlier calls and a code has at most 12, so the 32-bit buffer cannot
  // overflow.
  void Write(int code, int size) {
    bits_ |= (uint32_t)code << count_;
    count_ += size;
    while (count_ >= 8) {
      bytes_ += (char)(bits_ & 0xFF);
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // Call once, after the last code. The last partial byte is filled up with zero bits; 600 bytes
  // become blocks of 255, 255 and 90, then the zero length that ends the data.
  std::string Finish() {
    if (count_ > 0) bytes_ += (char)(bits_ & 0xFF);
    std::string out;
    for (size_t at = 0; at < bytes_.size(); at += 255) {
      size_t n = std::min<size_t>(255, bytes_.size() - at);
      out += (char)n;
      out.append(bytes_, at, n);
    }
    out += '\0';
    return out;
  }

 private:
  std::string bytes_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

// The smallest width, at least 1, that can number the colours: 5 colours need 3 bits, 8 also need
// 3.
int TableBits(size_t colours) {
  int bits = 1;
  while ((1u << bits) < colours) ++bits;
  return bits;
}

}  // namespace

// Expects at most 256 colours and pixels that index the palette. A pixel is its own starting code,
// so with four colours a pixel of 4 would read as the clear code.
std::string EncodeGif(const Picture& p) {
  const int bits = TableBits(p.colours.size());
  std::string out = "GIF89a";
  PutLe16(out, p.width);
  PutLe16(out, p.height);
  out += (char)(0x80 | 0x70 | (bits - 1));  // a global table of 2^bits colours
  out += '\0';
  out += '\0';
  // The format allows only powers of two, so 5 colours are padded with black to 8.
  for (int i = 0; i < (1 << bits); ++i) {
    uint32_t c = i < (int)p.colours.size() ? p.colours[(size_t)i] : 0;
    out += (char)(c >> 16);
    out += (char)(c >> 8);
    out += (char)c;
  }
  out += ',';
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, p.width);
  PutLe16(out, p.height);
  out += '\0';

  // GIF sets 2 as the smallest LZW code size, even for two colours.
  const int minSize = bits < 2 ? 2 : bits;
  const int clear = 1 << minSize, end = clear + 1;
  out += (char)minSize;
  CodeWriter w;
  std::unordered_map<uint32_t, int> table;
  int size = minSize + 1, last = end;
  w.Write(clear, size);
  int prefix = p.pixels.empty() ? -1 : p.pixels[0];
  bool firstAfterClear = true;
  for (size_t i = 1; i < p.pixels.size(); ++i) {
    // Prefix codes stay below 4096 and the pixel takes the low 8 bits, so different strings never
    // share a key.
    const uint32_t key = (uint32_t)prefix << 8 | p.pixels[i];
    auto found = table.find(key);
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    w.Write(prefix, size);
    firstAfterClear = false;
    table[key] = ++last;
    // With minSize 2 new entries start at 6 and codes are 3 bits wide; adding entry 8 makes the
    // next code 4 bits.
    if (last >= (1 << size) && size < 12) ++size;
    // Codes cannot exceed 12 bits, so the table is dropped once its last number is used. The clear
    // code itself still goes out in the old width.
    if (last == 4095) {
      w.Write(clear, size);
      table.clear();
      size = minSize + 1;
      last = end;
      firstAfterClear = true;
    }
    prefix = p.pixels[i];
  }
  if (prefix >= 0) {
    w.Write(prefix, size);
    // A reader adds a table entry for this last code as for every other
    // one after the first since a clear: the end code comes in the width
    // that entry may have grown to.
    if (!firstAfterClear && ++last >= (1 << size) && size < 12) ++size;
  }
  w.Write(end, size);
  out += w.Finish();
  out += ';';
  return out;
}

bool DecodeGif(const std::string& b, Picture* out) {
  auto u8 = [&](size_t at) { return (uint8_t)b[at]; };
  auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
  // The length is tested first, so the fixed header fields can be read without further checks.
  if (b.size() < 13 || (b.compare(0, 6, "GIF89a") != 0 && b.compare(0, 6, "GIF87a") != 0)) return false;
  Picture p;
  const int flags = u8(10);
  size_t at = 13;
  if (flags & 0x80) {
    const int n = 1 << ((flags & 7) + 1);
    if (b.size() < at + 3 * (size_t)n) return false;
    for (int i = 0; i < n; ++i, at += 3) p.colours.push_back((uint32_t)u8(at) << 16 | u8(at + 1) << 8 | u8(at + 2));
  }
  // The descriptor must follow at once, so a file with an extension block before its image is
  // refused. The 11 bytes are the descriptor and the code size.
  if (b.size() < at + 11 || b[at] != ',') return false;
  p.width = u16(at + 5);
  p.height = u16(at + 7);
  if (u8(at + 9) & 0xC0) return false;  // no local table, not interlaced
  at += 10;
  const int minSize = u8(at++);
  if (minSize < 2 || minSize > 8) return false;
  std::string data;
  for (;;) {
    if (at >= b.size()) return false;
    const size_t n = u8(at++);
    if (n == 0) break;
    if (at + n > b.size()) return false;
    data.append(b, at, n);
    at += n;
  }
  if (at >= b.size() || b[at] != ';') return false;

  const int clear = 1 << minSize, end = clear + 1;
  std::vector<std::vector<uint8_t>> table;
  // The slots for clear and end stay empty but are kept, so that a code is also its index in the
  // table.
  auto reset = [&] {
    table.assign((size_t)end + 1, {});
    for (int i = 0; i < clear; ++i) table[(size_t)i] = {(uint8_t)i};
  };
  reset();
  int size = minSize + 1, previous = -1;
  size_t bit = 0;
  const size_t want = (size_t)p.width * p.height;
  for (;;) {
    if (bit + (size_t)size > data.size() * 8) return false;
    int code = 0;
    for (int k = 0; k < size; ++k, ++bit) code |= (((uint8_t)data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == clear) {
      reset();
      size = minSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    std::vector<uint8_t> entry;
    if (code < (int)table.size()) {
      // A code may name the entry about to be made. Pixels 0 0 0 with minSize 2 are sent as 0, 6:
      // when 6 arrives the table ends at 5, and the entry is the previous string plus its own
      // first pixel.
      entry = table[(size_t)code];
    } else if (code == (int)table.size() && previous >= 0) {
      entry = table[(size_t)previous];
      entry.push_back(entry[0]);
    } else {
      return false;
    }
    // The first code after a clear adds nothing, having no predecessor. A full table of 4096 stays
    // as it is until a clear.
    if (previous >= 0 && table.size() < 4096) {
      std::vector<uint8_t> next = table[(size_t)previous];
      next.push_back(entry[0]);
      table.push_back(next);
      // This table runs one entry behind the encoder's, so it widens on reaching 8 entries, 0-7,
      // where the encoder widens on adding number 8.
      if (table.size() == (size_t)(1 << size) && size < 12) ++size;
    }
    p.pixels.insert(p.pixels.end(), entry.begin(), entry.end());
    // Stops at the first surplus pixel instead of expanding the rest of the data.
    if (p.pixels.size() > want) return false;
    previous = code;
  }
  if (p.pixels.size() != want) return false;
  *out = p;
  return true;
}

}  // namespace pagegif
