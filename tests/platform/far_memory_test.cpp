#include "platform/far_memory.h"

#include <gtest/gtest.h>

#include <cstring>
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

// The same work after a restored order gets the same addresses; a restore
// while a block allocated since is live, or after a block live then was
// released, is refused and changes nothing.
TEST(FarMemory, RestoredSelectorOrderRepeatsTheAddresses) {
  FarPtr kept = farAlloc(4);
  FarSelectorOrder order = farSelectorOrder();
  auto work = [] {
    std::vector<FarPtr> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(farAlloc(8));
    farFree(blocks[1]);
    blocks[1] = farAlloc(8);
    std::vector<FarPtr> addresses = blocks;
    for (FarPtr b : blocks) farFree(b);
    return addresses;
  };
  std::vector<FarPtr> first = work();
  ASSERT_TRUE(farRestoreSelectorOrder(order));
  EXPECT_EQ(work(), first);

  FarPtr leaked = farAlloc(4);
  EXPECT_FALSE(farRestoreSelectorOrder(order));
  farFree(leaked);
  EXPECT_TRUE(farRestoreSelectorOrder(order));
  farFree(kept);
  FarPtr other = farAlloc(4);
  EXPECT_FALSE(farRestoreSelectorOrder(order));
  farFree(other);
  EXPECT_NE(work(), first);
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

// farGrow lengthens a block in place only inside the room behind it; the
// bytes past its size stay out of reach, and a growth counts like the
// allocation of a new block for the cap and the failure hook.
TEST(FarMemory, GrowsInPlaceInsideItsRoomOnly) {
  FarPtr p = farAlloc(100);
  ASSERT_NE(p, FAR_NULL);
  unsigned char* base = farResolve(p, 100);
  std::memset(base, 'x', 100);
  EXPECT_EQ(farResolve(p, 101), nullptr) << "room behind a block is not part of it";
  size_t inUse = farInUse();

  ASSERT_EQ(farGrow(p, 101), FAR_GROWN);
  EXPECT_EQ(farResolve(p, 101), base) << "same address, same bytes";
  EXPECT_EQ(base[99], 'x');
  EXPECT_EQ(farResolve(p, 102), nullptr);
  EXPECT_EQ(farBlockSize(p), 101u);
  EXPECT_EQ(farInUse(), inUse + 1);

  // Growing until there is no room left: the block is unchanged then.
  uint16_t size = 101;
  while (farGrow(p, uint16_t(size + 1)) == FAR_GROWN) ++size;
  EXPECT_LT(size, 200) << "the room behind a block is bounded";
  EXPECT_EQ(farBlockSize(p), size);
  EXPECT_EQ(farResolve(p, size), base);
  EXPECT_EQ(farGrow(p, 60000), FAR_GROW_NO_ROOM);
  farFree(p);
  EXPECT_EQ(farInUse(), inUse - 100);
}

TEST(FarMemory, GrowRefusesWhatIsNoBlockOfItsOwn) {
  FarPtr block = farAlloc(20);
  FarPtr pinned = farAlloc(20);
  farPin(pinned);
  FarPtr stale = farAlloc(20);
  farFree(stale);
  struct Case {
    const char* what;
    FarPtr p;
    uint16_t size;
  };
  const Case cases[] = {
      {"null", FAR_NULL, 2},
      {"inside a block", farAdd(block, 1), 21},
      {"a released block", stale, 21},
      {"a pinned block", pinned, 21},
      {"no longer than it is", block, 20},
      {"shorter", block, 5},
  };
  for (const Case& c : cases) {
    farFailAllocation(1);
    EXPECT_EQ(farGrow(c.p, c.size), FAR_GROW_NO_ROOM) << c.what;
    EXPECT_EQ(farAllocationsSince(), 0u) << c.what << ": nothing is counted";
  }
  farFailAllocation(0);
  EXPECT_EQ(farBlockSize(block), 20u);
  EXPECT_EQ(farBlockSize(pinned), 20u);
  farFree(block);
  farFreePinned(pinned);
}

TEST(FarMemory, GrowCountsAsAnAllocationForTheHookAndTheCap) {
  FarPtr p = farAlloc(30);
  ASSERT_NE(p, FAR_NULL);
  farFailAllocation(1);
  EXPECT_EQ(farGrow(p, 31), FAR_GROW_FAILED);
  EXPECT_EQ(farAllocationsSince(), 1u);
  EXPECT_EQ(farBlockSize(p), 30u);
  farFailAllocation(0);

  // The cap is checked as if the grown block were a new one next to the old:
  // growing fails exactly where copying into a new block would.
  size_t old = farCap();
  farSetCap(farInUse() + 30);
  EXPECT_EQ(farGrow(p, 31), FAR_GROW_FAILED);
  EXPECT_EQ(farBlockSize(p), 30u);
  farSetCap(farInUse() + 31);
  EXPECT_EQ(farGrow(p, 31), FAR_GROWN);
  farSetCap(old);
  farFree(p);
}

// Released memory is handed out again, but never revives a stale pointer,
// and a reused block is cut to its new size.
TEST(FarMemory, ReusedMemoryKeepsStalePointersRefused) {
  FarPtr first = farAlloc(500);
  ASSERT_NE(first, FAR_NULL);
  farFree(first);
  FarPtr second = farAlloc(480);
  ASSERT_NE(second, FAR_NULL);
  EXPECT_NE(farSelector(second), farSelector(first));
  EXPECT_EQ(farResolve(first, 1), nullptr);
  EXPECT_NE(farResolve(second, 480), nullptr);
  EXPECT_EQ(farResolve(second, 481), nullptr);
  farFree(second);
}

TEST(FarMemory, KindedReleaseTakesOnlyALiveBlockOfThatKind) {
  const size_t live = corekit::farLiveBlocks();
  FarPtr text = corekit::farAlloc(8, corekit::FAR_KIND_STRING);
  FarPtr header = corekit::farAlloc(26, corekit::FAR_KIND_ARRAY_HEADER);
  FarPtr machine = corekit::farAlloc(8, corekit::FAR_KIND_MACHINE);
  corekit::farPin(machine);
  EXPECT_EQ(corekit::farKindAt(text), corekit::FAR_KIND_STRING);
  EXPECT_EQ(corekit::farKindAt(corekit::farAdd(text, 1)), corekit::FAR_KIND_NONE);
  EXPECT_TRUE(corekit::farIsBlock(header, corekit::FAR_KIND_ARRAY_HEADER, 26));
  EXPECT_FALSE(corekit::farIsBlock(header, corekit::FAR_KIND_ARRAY_HEADER, 25));
  EXPECT_TRUE(corekit::farFreeKind(FAR_NULL, corekit::FAR_KIND_STRING));
  const struct {
    const char* what;
    FarPtr p;
    corekit::FarKind kind;
  } refused[] = {
      {"another kind", header, corekit::FAR_KIND_STRING},
      {"inner address", corekit::farAdd(text, 2), corekit::FAR_KIND_STRING},
      {"pinned block", machine, corekit::FAR_KIND_MACHINE},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(corekit::farFreeKind(c.p, c.kind)) << c.what;
    EXPECT_EQ(corekit::farLiveBlocks(), live + 3) << c.what;
  }
  EXPECT_TRUE(corekit::farFreeKind(text, corekit::FAR_KIND_STRING));
  EXPECT_FALSE(corekit::farFreeKind(text, corekit::FAR_KIND_STRING)) << "stale";
  EXPECT_EQ(corekit::farKindAt(text), corekit::FAR_KIND_NONE);
  corekit::farFree(header);
  corekit::farFreePinned(machine);
  EXPECT_EQ(corekit::farLiveBlocks(), live);
}

TEST(FarMemory, PermanentBlocksAreCountedApart) {
  const size_t live = corekit::farLiveBlocks(), permanent = corekit::farPermanentBlocks();
  FarPtr table = corekit::farAlloc(4, corekit::FAR_KIND_MACHINE);
  corekit::farMakePermanent(table);
  corekit::farMakePermanent(corekit::farAdd(table, 1));  // no block start: not counted
  corekit::farFree(table);                               // pinned: stays
  EXPECT_EQ(corekit::farLiveBlocks(), live + 1);
  EXPECT_EQ(corekit::farPermanentBlocks(), permanent + 1);
}

// Resolves that reach into a watched range count as touches; resolves
// beside it, resolves for reading and resolves after the block's release
// do not.
TEST(FarMemory, ResolvesIntoAWatchedRangeCountAsTouches) {
  const FarPtr block = farAlloc(100);
  ASSERT_NE(block, FAR_NULL);
  farWatch(farAdd(block, 40), 20);  // offsets 40..59
  const struct {
    uint16_t offset;
    uint32_t bytes;
    bool counted;
  } cases[] = {{0, 40, false}, {0, 41, true}, {59, 1, true},  {60, 8, false},
               {50, 0, true},  {39, 2, true}, {30, 70, true}, {90, 10, false}};
  for (const auto& c : cases) {
    const uint64_t before = farWatchedTouches();
    EXPECT_NE(farResolve(farAdd(block, c.offset), c.bytes), nullptr);
    EXPECT_EQ(farWatchedTouches() != before, c.counted) << c.offset << " " << c.bytes;
  }
  uint64_t before = farWatchedTouches();
  EXPECT_NE(farResolveForReading(farAdd(block, 40), 20), nullptr);
  EXPECT_EQ(farWatchedTouches(), before);
  farFree(block);
  const FarPtr next = farAlloc(100);  // may get the same selector
  before = farWatchedTouches();
  EXPECT_NE(farResolve(farAdd(next, 40), 20), nullptr);
  EXPECT_EQ(farWatchedTouches(), before);
  farFree(next);
}
