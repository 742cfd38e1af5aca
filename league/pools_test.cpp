/*
 * Checks the two allocators: PoolAlloc, which hands out equal elements from one block through a
 * chain of free ones, and BlockAlloc, which grants pieces in sequence until its block is full. The
 * tests compare addresses, because the order of reuse is part of what they fix. Misuse ends the
 * process, so it is run in death tests.
 */
#include "pools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PoolAlloc, HandsOutInAddressOrderThenNull) {
  PoolAlloc pool(8, 3);
  auto* a = static_cast<unsigned char*>(pool.Alloc());
  auto* b = static_cast<unsigned char*>(pool.Alloc());
  auto* c = static_cast<unsigned char*>(pool.Alloc());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + 8);
  EXPECT_EQ(c, a + 16);
  // A failed Alloc leaves the count in use at 3.
  EXPECT_EQ(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.InUse(), 3);
  pool.Free(b);
  EXPECT_EQ(pool.InUse(), 2);
  // A freed element goes to the head of the chain, so it is the next one handed out.
  EXPECT_EQ(pool.Alloc(), b);
  pool.Free(nullptr);
  EXPECT_EQ(pool.InUse(), 3);
}

TEST(PoolAlloc, ResizeToSameCountReturnsEveryElement) {
  PoolAlloc pool(8, 3);
  void* a = pool.Alloc();
  pool.Alloc();
  // Resize takes back every element even when the count is unchanged; pointers handed out before
  // must no longer be used.
  EXPECT_EQ(pool.Resize(3), 1);
  EXPECT_EQ(pool.InUse(), 0);
  EXPECT_EQ(pool.Alloc(), a);  // same block, first element again
  EXPECT_EQ(pool.Resize(5), 1);
  int n = 0;
  while (pool.Alloc()) ++n;
  EXPECT_EQ(n, 5);
}

TEST(PoolAlloc, SmallElementsAndZeroedBodies) {
  PoolAlloc pool(16, 2);
  auto* a = static_cast<unsigned char*>(pool.Alloc());
  for (int i = 0; i < 16; ++i) a[i] = 0xAB;
  pool.Resize(2);
  a = static_cast<unsigned char*>(pool.Alloc());
  // The first four bytes are skipped because they still hold the link to the next free element.
  for (int i = 4; i < 16; ++i) EXPECT_EQ(a[i], 0) << i;
  // Four-byte elements chain as well as larger ones.
  PoolAlloc small(4, 1000);
  std::vector<void*> got;
  while (void* e = small.Alloc()) got.push_back(e);
  ASSERT_EQ(got.size(), 1000u);
  for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(static_cast<char*>(got[i]), static_cast<char*>(got[0]) + 4 * i);
  small.Free(got[500]);
  EXPECT_EQ(small.Alloc(), got[500]);
}

TEST(PoolAllocDeath, DoubleFreeAndSmallElementsEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PoolAlloc pool(8, 3);
        void* a = pool.Alloc();
        pool.Free(a);
        pool.Free(a);
      },
      ::testing::ExitedWithCode(1), "");
  // Three bytes cannot hold a four-byte link, so the constructor itself stops.
  EXPECT_EXIT({ PoolAlloc pool(3, 3); }, ::testing::ExitedWithCode(1), "");
  // Freed long before, with many frees since.
  EXPECT_EXIT(
      {
        PoolAlloc pool(8, 100);
        std::vector<void*> all;
        for (int i = 0; i < 100; ++i) all.push_back(pool.Alloc());
        for (void* e : all) pool.Free(e);
        pool.Free(all[50]);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(PoolAlloc, FreedElementsComeBackLastFreedFirstAndMayBeFreedAgainOnceTaken) {
  PoolAlloc pool(8, 5);
  void* e[5];
  for (void*& p : e) p = pool.Alloc();
  pool.Free(e[1]);
  pool.Free(e[3]);
  pool.Free(e[0]);
  // Five taken and three freed leave two.
  EXPECT_EQ(pool.InUse(), 2);
  EXPECT_EQ(pool.Alloc(), e[0]);
  EXPECT_EQ(pool.Alloc(), e[3]);
  EXPECT_EQ(pool.Alloc(), e[1]);
  EXPECT_EQ(pool.Alloc(), nullptr);
  // Taken again, an element may be freed again.
  pool.Free(e[3]);
  EXPECT_EQ(pool.Alloc(), e[3]);
  EXPECT_EQ(pool.InUse(), 5);
}

TEST(BlockAlloc, GrantsUntilFullAndResets) {
  BlockAlloc arena(100);
  auto* a = static_cast<unsigned char*>(arena.Alloc(60));
  auto* b = static_cast<unsigned char*>(arena.Alloc(40));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + 60);
  EXPECT_EQ(arena.Alloc(1), nullptr);
  EXPECT_EQ(arena.Reset(), 0);
  // After Reset the full 100 bytes are granted again from the start of the same block.
  EXPECT_EQ(arena.Alloc(100), a);
}

}  // namespace
