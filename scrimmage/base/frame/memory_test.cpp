/*
 * Exercises the heap helpers and the stream, first in memory and then against in-memory files. The
 * stream tests follow the cursor through successes and refusals, since a refused call must leave
 * it in place.
 */
#include "memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/files.h"
#include "test_support.h"

using scrtest::MemoryFile;

TEST(Memory, BlocksAndFill) {
  EXPECT_EQ(MemFree(nullptr), nullptr);
  auto* p = static_cast<uint8_t*>(MemAlloc(13));
  ASSERT_NE(p, nullptr);
  MemFill(p, 0xAB, 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(p[i], 0xAB);
  EXPECT_EQ(MemFree(p), p);
  EXPECT_NE(ScratchArea(), nullptr);
  EXPECT_EQ(ScratchArea(), ScratchArea());
}

TEST(Memory, StreamCursor) {
  MemStream s;
  EXPECT_FALSE(s.WriteShort(1));  // no block yet
  ASSERT_TRUE(s.Alloc(8));
  EXPECT_TRUE(s.WriteShort(-2));
  EXPECT_TRUE(s.Write("abc", 3));
  EXPECT_TRUE(s.WriteZeros(3));
  EXPECT_EQ(s.offset(), 8);
  EXPECT_FALSE(s.WriteShort(5));  // past the block: nothing moves
  EXPECT_EQ(s.offset(), 8);
  // -2 is 0xFFFE, stored low byte first. The literal is split so that the hex escape does not
  // swallow the letters "abc".
  EXPECT_EQ(std::memcmp(s.base(), "\xfe\xff" "abc\0\0\0", 8), 0);
  s.Rewind();
  int16_t v = 0;
  EXPECT_TRUE(s.ReadShort(&v));
  EXPECT_EQ(v, -2);
  char buf[3];
  EXPECT_TRUE(s.Read(buf, 3));
  EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);
  s.Free();
  EXPECT_EQ(s.base(), nullptr);
  EXPECT_EQ(s.cursor(), nullptr);
}

TEST(Memory, StreamAndFiles) {
  MemStream s;
  ASSERT_TRUE(s.Alloc(10));
  MemoryFile shortFile("12345");
  EXPECT_EQ(s.ReadFromFile(shortFile, 6), 0);  // a short read
  EXPECT_EQ(s.offset(), 0);                    // leaves the cursor
  MemoryFile f("1234567890");
  EXPECT_EQ(s.ReadFromFile(f, 6), 6);
  EXPECT_EQ(s.offset(), 6);
  // 6 + 5 = 11 exceeds the block's 10 bytes.
  EXPECT_EQ(s.ReadFromFile(f, 5), 0);  // would not fit the block
  s.Rewind();
  MemoryFile out;
  EXPECT_EQ(s.WriteToFile(out, 4), 4);
  EXPECT_EQ(out.data, "1234");
  out.full = true;
  // The block still has room for 2 bytes, so this 0 comes from the file; the cursor stays at 4.
  EXPECT_EQ(s.WriteToFile(out, 2), 0);
  EXPECT_EQ(s.offset(), 4);
}
