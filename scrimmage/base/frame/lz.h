// The action game's LZ packing: a 16-bit count of full groups of 8 items, a
// byte with the items of a last partial group (0-7), then the groups: a
// flag byte (most significant bit first: 0 a literal byte, 1 a 16-bit copy
// of (t & 15) + 3 bytes from (t >> 4) + 1 bytes back) and its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks one stream into dst, writing at most capacity bytes. Returns the
// bytes written, or -1 for a damaged stream (cut short, a copy from before
// the start of the output, more output than capacity). consumed, when
// given, receives the bytes of src the stream took.
int32_t LzDecompress(uint8_t* dst, size_t capacity, const uint8_t* src, size_t srcLength, size_t* consumed = nullptr);

// Packs data (window 4096, copies of 3 to 18 bytes). Streams hold at most
// 65535 x 8 + 7 items; false for more.
bool LzCompress(const uint8_t* data, size_t size, std::vector<uint8_t>* out);
