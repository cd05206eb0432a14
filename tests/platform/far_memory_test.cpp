#include "platform/far_memory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corekit;

TEST(FarMemory, ResolvesInsideTheBlockOnly) {
  FarPtr p = farAlloc(100);
  ASSERT_NE(p, FAR_NULL);
  EXPECT_EQ(farOffset(p), 0);
  EXPECT_NE(farResolve(p, 100), nullptr);
  EXPECT_NE(farResolve(farAdd(p, 99), 1), nullptr);
  EXPECT_EQ(farResolve(farAdd(p, 99), 2), nullptr);
  EXPECT_EQ(farResolve(farAdd(p, 100), 1), nullptr);
  EXPECT_EQ(farResolve(FAR_NULL, 1), nullptr);
  EXPECT_EQ(farRemaining(farAdd(p, 40)), 60u);
  farFree(p);
}

TEST(FarMemory, StalePointersAreRefused) {
  FarPtr p = farAlloc(16);
  farFree(p);
  EXPECT_EQ(farResolve(p, 1), nullptr);
  farFree(p);  // twice: ignored
  // A pointer into the middle of a block does not release it.
  FarPtr q = farAlloc(16);
  farFree(farAdd(q, 2));
  EXPECT_NE(farResolve(q, 16), nullptr);
  farFree(q);
}

TEST(FarMemory, OffsetArithmeticWrapsInsideTheSegment) {
  FarPtr p = farAlloc(8);
  EXPECT_EQ(farSelector(farAdd(p, -1)), farSelector(p));
  EXPECT_EQ(farOffset(farAdd(p, -1)), 0xFFFF);
  EXPECT_EQ(farResolve(farAdd(p, -1), 1), nullptr);
  farFree(p);
}

TEST(FarMemory, CapMakesAllocationFail) {
  size_t old = farCap();
  farSetCap(farInUse() + 1000);
  FarPtr a = farAlloc(600);
  EXPECT_NE(a, FAR_NULL);
  EXPECT_EQ(farAlloc(600), FAR_NULL);
  farFree(a);
  EXPECT_NE(a = farAlloc(600), FAR_NULL);
  farFree(a);
  farSetCap(old);
}

TEST(FarMemory, ZeroedAllocationAndReverseLookup) {
  FarPtr p = farAllocZero(64);
  unsigned char* n = farResolve(p, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(n[i], 0);
  EXPECT_EQ(farFromNative(n + 10), farAdd(p, 10));
  EXPECT_EQ(farBlockSize(p), 64u);
  farFree(p);
}

TEST(FarMemory, SelectorsAreReusedLast) {
  std::vector<FarPtr> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(farAlloc(4));
  FarPtr first = blocks[0];
  for (FarPtr b : blocks) farFree(b);
  FarPtr again = farAlloc(4);
  EXPECT_NE(again, first);
  farFree(again);
}

// A block its owner pins (loaded code and data, a machine's stack) survives
// a farFree through a forged pointer, such as a damaged string's text, and
// goes only with farFreePinned.
TEST(FarMemory, PinnedBlocksAreReleasedOnlyByTheirOwner) {
  FarPtr block = farAlloc(64);
  ASSERT_NE(block, FAR_NULL);
  farPin(block);
  farFree(block);
  EXPECT_TRUE(farIsLive(block));
  EXPECT_NE(farResolve(block, 64), nullptr);
  farFreePinned(block);
  EXPECT_FALSE(farIsLive(block));
  // A fresh block in a reused selector is not pinned.
  FarPtr fresh = farAlloc(8);
  farFree(fresh);
  EXPECT_FALSE(farIsLive(fresh));
}
