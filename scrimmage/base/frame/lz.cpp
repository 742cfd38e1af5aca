/*
 * Unpacks and packs a byte stream made of literals and short back copies. The unpacker walks the
 * stream once and checks input and room before every item, so its two positions never pass their
 * ends. The packer first turns the data into a list of items, finding copies through hash chains,
 * and then writes that list in groups of eight behind flag bytes. Both sides share the three
 * constants or the bit layout they stand for, so a change to one side needs the other.
 */
#include "lz.h"

#include <cstring>

namespace {
constexpr int kWindow = 4096;
constexpr int kMinCopy = 3;
constexpr int kMaxCopy = 18;
}  // namespace

int32_t LzDecompress(uint8_t* dst, size_t capacity, const uint8_t* src, size_t srcLength, size_t* consumed) {
  if (!src || srcLength < 3 || (!dst && capacity)) return -1;
  // The count is low byte first: 00 02 means 512 full groups.
  const uint32_t groups = (uint32_t)src[0] | (uint32_t)src[1] << 8;
  const uint32_t rest = src[2];
  if (rest > 7) return -1;
  size_t in = 3, out = 0;
  auto item = [&](bool copy) {
    if (!copy) {
      if (in >= srcLength || out >= capacity) return false;
      dst[out++] = src[in++];
      return true;
    }
    // `in` never exceeds srcLength, so this subtraction cannot wrap.
    if (srcLength - in < 2) return false;
    uint32_t t = (uint32_t)src[in] | (uint32_t)src[in + 1] << 8;
    in += 2;
    // For t = 0x0010 the length is 0 + 3 and the distance 1 + 1.
    size_t length = (t & 15) + kMinCopy, back = (t >> 4) + 1;
    if (back > out || length > capacity - out) return false;
    // One byte at a time: a copy may overlap what it writes.
    for (size_t k = 0; k < length; ++k, ++out) dst[out] = dst[out - back];
    return true;
  };
  auto group = [&](uint32_t items) {
    if (in >= srcLength) return false;
    uint8_t flags = src[in++];
    for (uint32_t k = 0; k < items; ++k, flags = (uint8_t)(flags << 1))
      if (!item((flags & 0x80) != 0)) return false;
    return true;
  };
  for (uint32_t g = 0; g < groups; ++g)
    if (!group(8)) return -1;
  if (rest && !group(rest)) return -1;
  // Set on success alone; after -1 the caller's value is unchanged, though dst may be partly
  // written.
  if (consumed) *consumed = in;
  return (int32_t)out;
}

bool LzCompress(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  if (!out || (!data && size)) return false;
  // Items: a literal (length 0) or a copy (length, distance).
  struct Item {
    uint16_t length, distance;
  };
  std::vector<Item> items;
  items.reserve(size);
  // Hash chains over 3-byte prefixes, limited to the window.
  constexpr int kHashBits = 13;
  // -1 ends a chain; prev links each position to an earlier one with the same hash.
  std::vector<int32_t> head(1u << kHashBits, -1), prev(size, -1);
  auto hash = [&](size_t i) {
    return ((uint32_t)data[i] << 10 ^ (uint32_t)data[i + 1] << 5 ^ data[i + 2]) & ((1u << kHashBits) - 1);
  };
  auto insert = [&](size_t i) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (i + kMinCopy > size) return;
    uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = (int32_t)i;
  };
  auto longest = [&](size_t i, size_t* distance) {
    size_t best = 0;
    if (i + kMinCopy > size) return best;
    size_t limit = size - i < (size_t)kMaxCopy ? size - i : (size_t)kMaxCopy;
    int chain = 512;
    // Chains run from near to far, so the first candidate outside the window ends the search.
    for (int32_t j = head[hash(i)]; j >= 0 && i - (size_t)j <= (size_t)kWindow && chain-- > 0; j = prev[(size_t)j]) {
      size_t n = 0;
      while (n < limit && data[(size_t)j + n] == data[i + n]) ++n;
      // On equal lengths the nearer candidate stays.
      if (n > best) {
        best = n;
        *distance = i - (size_t)j;
        if (n == limit) break;
      }
    }
    return best >= (size_t)kMinCopy ? best : 0;
  };
  size_t i = 0;
  while (i < size) {
    size_t d = 0, n = longest(i, &d);
    // One step of lazy matching: a longer copy from the next byte wins.
    if (n && n < (size_t)kMaxCopy && i + 1 < size) {
      // Position i goes in first so that the search from i + 1 can also find a copy at distance 1.
      insert(i);
      size_t d2 = 0, n2 = longest(i + 1, &d2);
      if (n2 > n) {
        items.push_back({0, 0});
        ++i;
        n = n2;
        d = d2;
        insert(i);
      }
      // Starts at 1 because the copy's first position is already in its chain.
      for (size_t k = 1; k < n; ++k) insert(i + k);
      items.push_back({(uint16_t)n, (uint16_t)d});
      i += n;
      continue;
    }
    if (n) {
      for (size_t k = 0; k < n; ++k) insert(i + k);
      items.push_back({(uint16_t)n, (uint16_t)d});
      i += n;
    } else {
      insert(i);
      items.push_back({0, 0});
      ++i;
    }
  }
  const size_t groups = items.size() / 8, rest = items.size() % 8;
  if (groups > 0xFFFF) return false;
  out->clear();
  out->push_back((uint8_t)groups);
  out->push_back((uint8_t)(groups >> 8));
  out->push_back((uint8_t)rest);
  size_t in = 0;
  for (size_t g = 0; g * 8 < items.size(); ++g) {
    // An index, since push_back may move the buffer.
    size_t flagAt = out->size();
    out->push_back(0);
    size_t count = items.size() - g * 8 < 8 ? items.size() - g * 8 : 8;
    for (size_t k = 0; k < count; ++k) {
      const Item& it = items[g * 8 + k];
      if (it.length == 0) {
        out->push_back(data[in++]);
      } else {
        (*out)[flagAt] |= (uint8_t)(0x80 >> k);
        // Distance 4096 and length 3 give 4095 << 4 | 0 = 0xFFF0, which just fits 16 bits.
        uint16_t t = (uint16_t)((it.distance - 1) << 4 | (it.length - kMinCopy));
        out->push_back((uint8_t)t);
        out->push_back((uint8_t)(t >> 8));
        in += it.length;
      }
    }
  }
  return true;
}
