// Far memory: 32-bit segment:offset addresses for everything a BASIC program
// can reach. Each allocated block is its own segment, so an address is
// resolved by one table lookup and checked against the bounds of its block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

// Selector in the high word, offset in the low word; 0 is null.
using FarPtr = uint32_t;
constexpr FarPtr FAR_NULL = 0;

constexpr uint16_t farSelector(FarPtr p) { return uint16_t(p >> 16); }
constexpr uint16_t farOffset(FarPtr p) { return uint16_t(p); }
// Offset arithmetic is 16-bit: the selector never changes.
constexpr FarPtr farAdd(FarPtr p, int delta) {
  return (p & 0xFFFF0000u) | uint16_t(uint16_t(p) + delta);
}

struct FarSegment {
  unsigned char* base;  // null while the selector is free
  uint32_t size;        // bytes of the block
  bool pinned;          // released only by farFreePinned
  uint8_t sizeClass;    // of the native memory behind it, which may be larger than size
};

// The selector table; index 0 stays empty so that null never resolves.
extern FarSegment g_farSegments[65536];

// Allocates a block of `size` bytes (0 counts as 1). Returns null when the
// selectors or the cap are exhausted. The block is not cleared.
FarPtr farAlloc(uint16_t size);
// Lengthens the block that begins at p to `size` bytes in place, keeping its
// address and its bytes, when the room reserved behind it allows (the new
// bytes are not cleared). Every access stays checked against the new size.
// FAR_GROW_NO_ROOM when it cannot grow in place (p is no block start, the
// block is pinned, not shorter than size, or has no such room): nothing
// happened and nothing was counted, so the caller allocates a new block
// instead. Otherwise the growth counts as one allocation of a `size`-byte
// block, for the failure hook and against the cap (as if the new block were
// allocated while the old one is still live), and FAR_GROW_FAILED means it
// was refused there: the block is unchanged.
enum FarGrowResult { FAR_GROWN, FAR_GROW_NO_ROOM, FAR_GROW_FAILED };
FarGrowResult farGrow(FarPtr p, uint16_t size);
// Allocates and clears.
FarPtr farAllocZero(uint16_t size);
// Returns a block; null and stale pointers are ignored. Only the exact
// address farAlloc returned releases the block, and never a pinned one.
void farFree(FarPtr p);
// Pins a live block: blocks whose native address their owner keeps (the
// loaded code and data, a machine's stack) must not be released by a far
// pointer a program forged, such as a damaged string's text. Only the owner
// releases them, with farFreePinned.
void farPin(FarPtr p);
void farFreePinned(FarPtr p);

// Native address of `bytes` bytes at p, or null when they do not lie inside
// one live block.
__attribute__((always_inline)) inline unsigned char* farResolve(FarPtr p, uint32_t bytes) {
  const FarSegment& s = g_farSegments[p >> 16];
  uint32_t off = uint16_t(p);
  if (s.base == nullptr || off + bytes > s.size) return nullptr;
  return s.base + off;
}
// Bytes from p to the end of its block; 0 for a dead pointer.
inline uint32_t farRemaining(FarPtr p) {
  const FarSegment& s = g_farSegments[p >> 16];
  uint32_t off = uint16_t(p);
  if (s.base == nullptr || off >= s.size) return 0;
  return s.size - off;
}
inline bool farIsLive(FarPtr p) { return farRemaining(p) != 0; }
// Size of the block that begins at p (0 when p is not the start of a live block).
inline uint32_t farBlockSize(FarPtr p) {
  const FarSegment& s = g_farSegments[p >> 16];
  return farOffset(p) == 0 && s.base != nullptr ? s.size : 0;
}

// Reverse lookup for native memory inside a live block: the far address of
// `native`, or null. Linear in the number of live blocks; for host code only.
FarPtr farFromNative(const void* native);

// The cap on the total of live blocks; allocation past it returns null.
void farSetCap(size_t bytes);
size_t farCap();
size_t farInUse();
size_t farLiveBlocks();

// Test hook for allocation failure: counting from this call, allocation
// number `n` (1 = the next one) returns null, and with `everyAfter` every
// later one too. 0 turns the hook off. farAllocationsSince counts the
// allocations asked for since the hook was last set.
void farFailAllocation(uint64_t n, bool everyAfter = false);
uint64_t farAllocationsSince();

// For tests that run the same work twice and must find the same addresses:
// which selectors the next allocations get depends on every allocation
// before. farSelectorOrder records that order; farRestoreSelectorOrder puts
// it back, when every block allocated since has been released again (and
// every block live then still is), and returns false, changing nothing,
// otherwise. Selectors come back sooner than the ring would hand them out.
struct FarSelectorOrder {
  std::vector<uint16_t> freeRing;  // from the front
  uint32_t nextFresh = 1;
  size_t live = 0;
};
FarSelectorOrder farSelectorOrder();
bool farRestoreSelectorOrder(const FarSelectorOrder& order);

}  // namespace corekit
#pragma GCC visibility pop
