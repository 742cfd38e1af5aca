/*
 * Checks the LZ pair from both sides. Hand-written streams pin the unpacker to the format without
 * help from the packer, and damaged ones must give -1. Generated data then goes through the packer
 * and back, and a separate walk over a packed stream checks the limits of each copy.
 */
#include "lz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes ints so that values such as 0xFF and characters can stand in one list without narrowing
// errors.
std::vector<uint8_t> bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> b;
  for (int x : v) b.push_back((uint8_t)x);
  return b;
}

// Turns a failure into the text "<damaged>", so one string comparison covers both the result and
// the output.
std::string unpack(const std::vector<uint8_t>& s, size_t capacity = 256, size_t* used = nullptr) {
  std::vector<uint8_t> out(capacity);
  int32_t n = LzDecompress(out.data(), out.size(), s.data(), s.size(), used);
  if (n < 0) return "<damaged>";
  return std::string(out.begin(), out.begin() + n);
}

void roundTrip(const std::vector<uint8_t>& data, const char* what) {
  std::vector<uint8_t> packed;
  ASSERT_TRUE(LzCompress(data.data(), data.size(), &packed)) << what;
  // One byte more than needed, so that the returned length, not the room, has to stop at the
  // data's size.
  std::vector<uint8_t> back(data.size() + 1);
  size_t used = 0;
  ASSERT_EQ(LzDecompress(back.data(), back.size(), packed.data(), packed.size(), &used), (int32_t)data.size())
      << what;
  // The unpacker must end exactly where the packer stopped writing.
  EXPECT_EQ(used, packed.size()) << what;
  back.resize(data.size());
  EXPECT_EQ(back, data) << what;
  // Exactly the room it needs.
  std::vector<uint8_t> tight(data.size());
  EXPECT_EQ(LzDecompress(tight.data(), tight.size(), packed.data(), packed.size()), (int32_t)data.size()) << what;
}

}  // namespace

TEST(Lz, StreamsOfTheFormat) {
  // In the second stream 0x40 marks item two as a copy; t = 0x000F gives 18 bytes from 1 back, so
  // 1 + 18 = 19 letters come from 3 + 1 + 1 + 2 = 7 bytes.
  struct {
    const char* what;
    std::vector<uint8_t> stream;
    std::string out;
    size_t used;
  } cases[] = {
      {"no groups, three items in a partial group", bytes({0, 0, 3, 0x00, 'a', 'b', 'c'}), "abc", 7},
      {"offset 1, length 18 repeats the last byte", bytes({0, 0, 2, 0x40, 'x', 0x0F, 0x00}), std::string(19, 'x'), 7},
      {"a flag byte 0 in a full group is eight literals", bytes({1, 0, 0, 0, '1', '2', '3', '4', '5', '6', '7', '8'}),
       "12345678", 12},
      {"an overlapping copy from 2 back", bytes({0, 0, 3, 0x20, 'a', 'b', 0x10, 0x00}), "ababa", 8},
      {"an empty stream", bytes({0, 0, 0}), "", 3},
      {"trailing bytes are not the stream's", bytes({0, 0, 1, 0x00, 'z', 'q', 'q'}), "z", 5},
  };
  for (auto& c : cases) {
    size_t used = 0;
    EXPECT_EQ(unpack(c.stream, 256, &used), c.out) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
  }
  // 4096 literals, then a copy of 3 from 4096 back: t = (4095 << 4) | 0.
  std::vector<uint8_t> s = {0x00, 0x02, 1};  // 512 full groups of literals, one more item
  // Literal number i has the value i mod 256, so the bytes 4096 back from the end are 0, 1, 2.
  for (int g = 0; g < 512; ++g) {
    s.push_back(0);
    for (int k = 0; k < 8; ++k) s.push_back((uint8_t)(g * 8 + k));
  }
  s.insert(s.end(), {0x80, 0xF0, 0xFF});
  // Exactly 4096 + 3 bytes, so the last copy must fit without spare room.
  std::vector<uint8_t> out(4099);
  ASSERT_EQ(LzDecompress(out.data(), out.size(), s.data(), s.size()), 4099);
  EXPECT_EQ(out[4096], 0);
  EXPECT_EQ(out[4097], 1);
  EXPECT_EQ(out[4098], 2);
}

TEST(Lz, DamagedStreamsAreRefused) {
  // One full group and one item more. Flag 0x10 marks the fourth item as the copy, after "abc".
  std::vector<uint8_t> good = bytes({1, 0, 1, 0x10, 'a', 'b', 'c', 0x10, 0x00, 'd', 'e', 'f', 'g', 0x00, 'h'});
  ASSERT_EQ(unpack(good), "abcbcbdefgh");  // a copy of 3 from 2 back: "bcb"
  // Cut at every length short of the whole stream.
  for (size_t n = 0; n < good.size(); ++n) {
    // Cuts of 0 to 2 bytes lack the header, 13 lacks the last flag byte and 14 the last literal.
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
    EXPECT_EQ(unpack(cut), "<damaged>") << n;
  }
  // The third stream wants 1 + 18 bytes in a room of 10. Eight items in the partial group are
  // refused because they would form a full group. The huge count fails as soon as the input runs
  // out, after one literal.
  struct {
    const char* what;
    std::vector<uint8_t> stream;
    size_t capacity;
  } cases[] = {
      {"a copy before the start of the output", bytes({0, 0, 1, 0x80, 0x00, 0x00}), 64},
      {"a copy reaching one byte before the start", bytes({0, 0, 2, 0x40, 'a', 0x10, 0x00}), 64},
      {"more output than the room", bytes({0, 0, 2, 0x40, 'a', 0x0F, 0x00}), 10},
      {"a literal past the room", bytes({0, 0, 3, 0x00, 'a', 'b', 'c'}), 2},
      {"a partial group of eight", bytes({0, 0, 8, 0x00, '1', '2', '3', '4', '5', '6', '7', '8'}), 64},
      {"a huge group count", bytes({0xFF, 0xFF, 0, 0x00, 'a'}), 64},
  };
  for (auto& c : cases) EXPECT_EQ(unpack(c.stream, c.capacity), "<damaged>") << c.what;
  uint8_t none[1];
  EXPECT_EQ(LzDecompress(none, 0, bytes({0, 0, 0}).data(), 3), 0);  // no room, no output: fine
  EXPECT_EQ(LzDecompress(none, 1, nullptr, 0), -1);
}

TEST(Lz, PackerRoundTrips) {
  // A fixed seed gives the same data on every run.
  std::mt19937 rng(12345);
  std::vector<uint8_t> random(20000);
  for (auto& b : random) b = (uint8_t)rng();
  roundTrip(random, "random bytes");
  roundTrip({}, "nothing");
  // Sizes 1 and 2 are below the shortest copy; the longer ones repeat from 3 back and end in
  // partial groups of various sizes.
  for (size_t n = 1; n <= 40; ++n) {
    std::vector<uint8_t> small(n);
    for (size_t i = 0; i < n; ++i) small[i] = (uint8_t)(i % 3);
    roundTrip(small, "short");
  }
  // Packs to one literal, 3888 copies of 18 from 1 back and a last copy of 15: 1 + 69984 + 15 =
  // 70000.
  std::vector<uint8_t> same(70000, 7);
  roundTrip(same, "one value");
  // A picture: gradients, stripes and a few shapes, 640 x 480.
  std::vector<uint8_t> picture(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t v = (uint8_t)(32 + y / 8);
      if ((x / 40 + y / 40) % 2) v = (uint8_t)(100 + x / 16);
      if ((x - 320) * (x - 320) + (y - 240) * (y - 240) < 90 * 90) v = 200;
      picture[(size_t)y * 640 + x] = v;
    }
  roundTrip(picture, "picture");
  std::vector<uint8_t> packed;
  ASSERT_TRUE(LzCompress(picture.data(), picture.size(), &packed));
  EXPECT_LT(packed.size(), picture.size() / 5);  // a real packer
  // Periodic data with periods beyond the window still round-trips.
  std::vector<uint8_t> far(30000);
  // About three bytes in four repeat the one 5000 back, out of reach of a 4096-byte window; before
  // position 5000 they stay 0.
  for (size_t i = 0; i < far.size(); ++i) far[i] = (uint8_t)(rng() % 4 == 0 ? rng() : far[i >= 5000 ? i - 5000 : i]);
  roundTrip(far, "repeats beyond the window");
}

TEST(Lz, PackedCopiesStayInTheFormatsLimits) {
  std::vector<uint8_t> data(9000);
  // The pattern repeats every 97 bytes, and its level rises by one every 500, so copies end at
  // many different lengths.
  for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)((i * 31) % 97 + (i / 500));
  std::vector<uint8_t> packed;
  ASSERT_TRUE(LzCompress(data.data(), data.size(), &packed));
  // Walk the stream: every copy is 3-18 bytes from 1-4096 back.
  size_t groups = packed[0] | packed[1] << 8, rest = packed[2], in = 3, out = 0, copies = 0;
  // A partial group has a flag byte of its own, hence the extra round when rest is not 0.
  for (size_t g = 0; g < groups + (rest ? 1 : 0); ++g) {
    uint8_t flags = packed[in++];
    size_t items = g < groups ? 8 : rest;
    for (size_t k = 0; k < items; ++k, flags = (uint8_t)(flags << 1)) {
      if (flags & 0x80) {
        size_t t = packed[in] | packed[in + 1] << 8;
        in += 2;
        size_t len = (t & 15) + 3, back = (t >> 4) + 1;
        // The distance is checked against the output so far, before this copy adds to it.
        ASSERT_LE(back, out);
        ASSERT_LE(back, 4096u);
        ASSERT_GE(len, 3u);
        ASSERT_LE(len, 18u);
        out += len;
        ++copies;
      } else {
        ++in;
        ++out;
      }
    }
  }
  EXPECT_EQ(in, packed.size());
  EXPECT_EQ(out, data.size());
  // Without a good number of copies the limits above would hardly be tested.
  EXPECT_GT(copies, 100u);
}
