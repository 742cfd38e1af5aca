/*
 * Turns a clip of indexed frames into the bytes of an FLC file in one growing buffer. Encode
 * checks the clip, reserves a 128-byte header, then builds the chunk data of one frame at a time,
 * which frame wraps with sizes and types. Sizes and offsets are known only once the data stands,
 * so they are written back into places reserved earlier. The line packers rely on Encode's checks:
 * an even width, and frames of exactly width x height bytes.
 */
#include "flcenc_core.h"

#include <algorithm>

namespace flcenc {

namespace {

constexpr uint16_t kType = 0xAF12;
constexpr uint16_t kFrameType = 0xF1FA;
constexpr uint32_t kLargestFrame = 99999;

void put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back((uint8_t)v);
  o.push_back((uint8_t)(v >> 8));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back((uint8_t)(v >> (8 * i)));
}
// Overwrites four bytes and never grows the buffer, so the place must already be reserved.
void set32(std::vector<uint8_t>& o, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) o[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// A chunk: its size, type and data, padded to an even size.
void chunk(std::vector<uint8_t>& o, uint16_t type, const std::vector<uint8_t>& data) {
  // The size written counts the 6 bytes of size and type and the padding too: 5 bytes of data give
  // a size of 12.
  std::vector<uint8_t> d = data;
  if (d.size() & 1) d.push_back(0);
  put32(o, (uint32_t)(6 + d.size()));
  put16(o, type);
  o.insert(o.end(), d.begin(), d.end());
}

std::vector<uint8_t> colours(const uint8_t* rgb) {
  std::vector<uint8_t> d;
  put16(d, 1);
  d.push_back(0);  // skip
  d.push_back(0);  // 256 colours
  d.insert(d.end(), rgb, rgb + 768);
  return d;
}

std::vector<uint8_t> byteRun(const std::vector<uint8_t>& f, int w, int h) {
  std::vector<uint8_t> d;
  for (int y = 0; y < h; ++y) {
    const uint8_t* r = &f[(size_t)y * w];
    size_t countAt = d.size();
    d.push_back(0);
    int packets = 0, x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 127 && r[x + run] == r[x]) ++run;
      if (run >= 3 || x + run == w) {
        d.push_back((uint8_t)run);
        d.push_back(r[x]);
        x += run;
      } else {
        // Literals up to the next run of three.
        int n = 0;
        while (x + n < w && n < 127) {
          if (x + n + 2 < w && r[x + n] == r[x + n + 1] && r[x + n] == r[x + n + 2]) break;
          ++n;
        }
        if (n == 0) n = 1;
        d.push_back((uint8_t)(int8_t)-n);
        d.insert(d.end(), r + x, r + x + n);
        x += n;
      }
      ++packets;
    }
    // A wide line can need more than 255 packets, so the byte saturates; FLC decoders go by the
    // line's width instead.
    d[countAt] = (uint8_t)std::min(packets, 255);
  }
  return d;
}

// One line's packets of DELTA_FLC against the line before (pairs of
// pixels: the width is even).
void deltaLine(std::vector<uint8_t>& d, const uint8_t* prev, const uint8_t* cur, int w) {
  const int pairs = w / 2;
  std::vector<uint8_t> packets;
  int count = 0;
  int p = 0, last = 0;  // last: the pixel column the packets have reached
  auto same = [&](int i) { return prev[2 * i] == cur[2 * i] && prev[2 * i + 1] == cur[2 * i + 1]; };
  while (p < pairs) {
    if (same(p)) {
      ++p;
      continue;
    }
    // The skip is in pixels, not pairs, from the end of the last packet: a first change at pair
    // 150 gives 300, sent as 255 with no pixels and then 45.
    int skip = 2 * p - last;
    while (skip > 255) {
      // A packet of no pixels only moves along.
      packets.push_back(255);
      packets.push_back(0);
      ++count;
      skip -= 255;
    }
    // A run of equal pairs or literal pairs up to the next unchanged pair.
    int run = 1;
    while (p + run < pairs && run < 127 && cur[2 * (p + run)] == cur[2 * p] &&
           cur[2 * (p + run) + 1] == cur[2 * p + 1] && !same(p + run))
      ++run;
    packets.push_back((uint8_t)skip);
    // The signs are the reverse of byteRun's: a negative count repeats one pair, a positive one
    // copies literal pairs.
    if (run >= 2) {
      packets.push_back((uint8_t)(int8_t)-run);
      packets.push_back(cur[2 * p]);
      packets.push_back(cur[2 * p + 1]);
    } else {
      int n = 0;
      while (p + n < pairs && n < 127 && !same(p + n)) ++n;
      packets.push_back((uint8_t)n);
      packets.insert(packets.end(), cur + 2 * p, cur + 2 * (p + n));
      run = n;
    }
    ++count;
    p += run;
    last = 2 * p;
  }
  put16(d, (uint32_t)count);
  d.insert(d.end(), packets.begin(), packets.end());
}

std::vector<uint8_t> delta(const std::vector<uint8_t>& prev, const std::vector<uint8_t>& cur, int w, int h) {
  std::vector<uint8_t> d;
  put16(d, 0);  // lines, set below
  int lines = 0, skip = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = &prev[(size_t)y * w];
    const uint8_t* b = &cur[(size_t)y * w];
    if (std::equal(a, a + w, b)) {
      ++skip;
      continue;
    }
    if (skip) {
      // The set top two bits tell this word from a packet count: 4 unchanged lines give 0xFFFC.
      // Unchanged lines at the bottom are not written.
      put16(d, (uint32_t)(uint16_t)(int16_t)-skip);
      skip = 0;
    }
    deltaLine(d, a, b, w);
    ++lines;
  }
  d[0] = (uint8_t)lines;
  d[1] = (uint8_t)(lines >> 8);
  return d;
}

void frame(std::vector<uint8_t>& o, const std::vector<std::vector<uint8_t>>& chunks,
           const std::vector<uint16_t>& types) {
  const size_t at = o.size();
  put32(o, 0);
  put16(o, kFrameType);
  put16(o, (uint32_t)chunks.size());
  for (int i = 0; i < 8; ++i) o.push_back(0);
  for (size_t i = 0; i < chunks.size(); ++i) chunk(o, types[i], chunks[i]);
  set32(o, at, (uint32_t)(o.size() - at));
}

}  // namespace

std::vector<uint8_t> Encode(const Clip& c, std::string* why) {
  auto fail = [why](const std::string& t) {
    if (why) *why = t;
    return std::vector<uint8_t>();
  };
  if (c.width <= 0 || c.height <= 0 || c.width > 4096 || c.height > 4096) return fail("bad size");
  // Other players put the last pixel of an odd line past the picture.
  if (c.width & 1) return fail("the width must be even");
  if (c.frames.empty() || c.frames.size() > 4000) return fail("no frames, or too many");
  for (const auto& f : c.frames)
    if (f.size() != (size_t)c.width * c.height) return fail("a frame of another size");
  if (c.loops && c.frames.size() > 1 && c.frames.back() != c.frames.front())
    return fail("a looping clip must end on its first frame");
  const int w = c.width, h = c.height;
  std::vector<uint8_t> o(128, 0);
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i <= c.frames.size(); ++i) {
    const bool ring = i == c.frames.size();
    if (ring && !c.loops) break;
    offsets.push_back((uint32_t)o.size());
    const size_t start = o.size();
    if (i == 0) {
      std::vector<uint8_t> first = byteRun(c.frames[0], w, h);
      uint16_t type = 15;
      // A frame of index 0 throughout needs no data, whatever colour the palette gives that index.
      if (std::all_of(c.frames[0].begin(), c.frames[0].end(), [](uint8_t v) { return v == 0; })) {
        first.clear();
        type = 13;
      } else if (c.frames[0].size() <= first.size()) {
        first = c.frames[0];
        type = 16;
      }
      frame(o, {colours(c.rgb), first}, {4, type});
    } else {
      // For the ring frame, prev is the clip's last frame. It equals the first, so the delta holds
      // no lines and the whole frame takes 24 bytes.
      const auto& prev = c.frames[i - 1];
      const auto& cur = ring ? c.frames[0] : c.frames[i];
      frame(o, {delta(prev, cur, w, h)}, {7});
    }
    if (o.size() - start > kLargestFrame) return fail("frame " + std::to_string(i + 1) + " is over 99,999 bytes");
  }
  set32(o, 0, (uint32_t)o.size());
  o[4] = (uint8_t)kType;
  o[5] = (uint8_t)(kType >> 8);
  // The ring frame is not counted here, though it stands in the file.
  o[6] = (uint8_t)c.frames.size();
  o[7] = (uint8_t)(c.frames.size() >> 8);
  o[8] = (uint8_t)w;
  o[9] = (uint8_t)(w >> 8);
  o[10] = (uint8_t)h;
  o[11] = (uint8_t)(h >> 8);
  o[12] = 8;  // depth
  o[14] = 3;  // flags: written whole
  set32(o, 16, (uint32_t)c.speedMs);
  o[38] = 1;  // aspect 1:1
  o[40] = 1;
  set32(o, 80, offsets[0]);
  // A single frame without a ring has no second offset, so the first is given twice.
  set32(o, 84, offsets.size() > 1 ? offsets[1] : offsets[0]);
  return o;
}

}  // namespace flcenc
