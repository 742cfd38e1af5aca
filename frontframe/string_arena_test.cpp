/*
 * Checks the arena at its edges: pieces that touch, an exact fill, rewinding against a new block,
 * and sizes that give no block.
 */
#include "string_arena.h"

#include <gtest/gtest.h>

TEST(StringArena, TextsFollowOneAnotherUntilTheBlockIsFull) {
  StringArena a(kScreenArenaBytes);
  ASSERT_EQ(a.Size(), kScreenArenaBytes);
  char* first = a.Alloc(100);
  char* second = a.Alloc(20);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first + 100);
  // Exactly the rest fits; one byte more does not, and changes nothing.
  char* rest = a.Alloc((int16_t)(kScreenArenaBytes - 120));
  EXPECT_EQ(rest, first + 120);
  EXPECT_EQ(a.Alloc(1), nullptr);
  EXPECT_EQ(a.Used(), kScreenArenaBytes);
  // Zero bytes fit even in a full arena; the pointer is the block's end and must not be read
  // through.
  EXPECT_EQ(a.Alloc(0), first + kScreenArenaBytes);
}

TEST(StringArena, ResetWithTheSameSizeRewinds) {
  StringArena a(64);
  char* p = a.Alloc(10);
  a.Alloc(50);
  EXPECT_EQ(a.Reset(64), 64);
  EXPECT_EQ(a.Alloc(10), p) << "the same space is used again";
  EXPECT_EQ(a.Reset(128), 128);
  EXPECT_EQ(a.Used(), 0);
  // All 128 bytes are free again, since a new size starts with a new block.
  EXPECT_NE(a.Alloc(128), nullptr);
  EXPECT_EQ(a.Reset(0), 0);
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(a.Alloc(1), nullptr);
}

TEST(StringArena, AnArenaWithoutItsBlockGivesNothing) {
  // A size past 32,767 bytes wraps negative: no block can be had.
  StringArena a((int16_t)40000);
  // 40000 becomes 40000 - 65536 = -25536, which Reset treats like 0.
  EXPECT_EQ(a.Size(), 0);
  for (int16_t n : {1, 2, 100}) EXPECT_EQ(a.Alloc(n), nullptr) << n;
  EXPECT_EQ(a.Alloc(-1), nullptr);
  StringArena b(0);
  EXPECT_EQ(b.Alloc(1), nullptr);
}
