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

// What a block holds, as its allocator said. Release paths of the run time
// check it, so that a pointer a program forged can only release a block of
// the kind its owner expects (a string's text, an array's storage ...).
enum FarKind : uint8_t {
  FAR_KIND_NONE = 0,  // no live block starts there
  FAR_KIND_PLAIN,     // host and test data
  FAR_KIND_STRING,    // the characters of an owned string
  FAR_KIND_ARRAY_HEADER,
  FAR_KIND_ARRAY_BOUNDS,
  FAR_KIND_ARRAY_STORAGE,
  FAR_KIND_RECORD,   // ALLOCATE and NEW: records and class objects
  FAR_KIND_MACHINE,  // the machine's own: module block, data areas, stack, tables
};

struct FarSegment {
  unsigned char* base;  // null while the selector is free
  uint32_t size;        // bytes of the block
  bool pinned;          // released only by farFreePinned
  uint8_t sizeClass;    // of the native memory behind it, which may be larger than size
  FarKind kind;
  bool watched;  // holds a range whose resolves are counted (farWatch)
};
static_assert(sizeof(FarSegment) == 16, "one segment entry stays 16 bytes");

// The selector table; index 0 stays empty so that null never resolves.
extern FarSegment g_farSegments[65536];

// Allocates a block of `size` bytes (0 counts as 1). Returns null when the
// selectors or the cap are exhausted. The block is not cleared.
FarPtr farAlloc(uint16_t size, FarKind kind = FAR_KIND_PLAIN);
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
FarPtr farAllocZero(uint16_t size, FarKind kind = FAR_KIND_PLAIN);
// Returns a block; null and stale pointers are ignored. Only the exact
// address farAlloc returned releases the block, and never a pinned one.
void farFree(FarPtr p);
// Returns the block that begins at p only when it is live, not pinned and of
// `kind`; true then (and for null), false when it was refused and left alone.
// Every refusal is counted (farRefusedReleases): the block it left alone
// may have lost its owner, which is then no leak of the run time.
bool farFreeKind(FarPtr p, FarKind kind);
uint64_t farRefusedReleases();
// Counts a release refused by a check of the caller's own.
void farCountRefusal();
// Pins a live block: blocks whose native address their owner keeps (the
// loaded code and data, a machine's stack) must not be released by a far
// pointer a program forged, such as a damaged string's text. Only the owner
// releases them, with farFreePinned.
void farPin(FarPtr p);
void farFreePinned(FarPtr p);

// Watched ranges: the loaded code a machine runs is changed only through far
// memory (a program's pointers, the debugger's breakpoints), and a decoded
// form of that code must know when to look at it again. farWatch marks
// `bytes` bytes from p (one range per block, replacing an earlier one; the
// release of the block ends it). Every farResolve that reaches into a
// watched range counts as a possible write there, as does farNoteWrite,
// which code that writes through a native pointer it keeps calls.
// farWatchedTouches is the count: unchanged means no watched byte changed.
void farWatch(FarPtr p, uint32_t bytes);
void farNoteWrite();
extern uint64_t g_farWatchedTouches;
inline uint64_t farWatchedTouches() {
  return __atomic_load_n(&g_farWatchedTouches, __ATOMIC_RELAXED);
}
// Counts the resolve of `bytes` at p when it reaches the watched range of its block.
void farNoteWatchedResolve(FarPtr p, uint32_t bytes);

// Native address of `bytes` bytes at p, or null when they do not lie inside
// one live block, for a caller that only reads them (never counted).
__attribute__((always_inline)) inline unsigned char* farResolveForReading(FarPtr p,
                                                                          uint32_t bytes) {
  const FarSegment& s = g_farSegments[p >> 16];
  uint32_t off = uint16_t(p);
  if (s.base == nullptr || off + bytes > s.size) return nullptr;
  return s.base + off;
}
// The same for any caller: a resolve into a watched range is counted.
__attribute__((always_inline)) inline unsigned char* farResolve(FarPtr p, uint32_t bytes) {
  const FarSegment& s = g_farSegments[p >> 16];
  uint32_t off = uint16_t(p);
  if (s.base == nullptr || off + bytes > s.size) return nullptr;
  if (__builtin_expect(s.watched, 0)) farNoteWatchedResolve(p, bytes);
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

// Kind of the block that begins at p: FAR_KIND_NONE when p is not the start
// of a live block.
inline FarKind farKindAt(FarPtr p) {
  const FarSegment& s = g_farSegments[p >> 16];
  return farOffset(p) == 0 && s.base != nullptr ? s.kind : FAR_KIND_NONE;
}
// Whether p is the start of a live block of `kind` and `size` bytes.
inline bool farIsBlock(FarPtr p, FarKind kind, uint32_t size) {
  return farKindAt(p) == kind && g_farSegments[p >> 16].size == size;
}

// Reverse lookup for native memory inside a live block: the far address of
// `native`, or null. Linear in the number of live blocks; for host code only.
FarPtr farFromNative(const void* native);

// Marks the block that begins at p as made by `owner` (not 0), so that the
// owner can release what it left behind: farFreeOwned releases every
// unpinned live block of `kind` that owner made, and says how many. Linear
// in the selectors ever used; for unloading.
void farSetOwner(FarPtr p, uint16_t owner);
size_t farFreeOwned(uint16_t owner, FarKind kind);
// The first live block of `kind` that owner made, after the block `after`
// (FAR_NULL: from the start); FAR_NULL when there is none. For owners that
// must take their blocks apart themselves.
FarPtr farNextOwned(uint16_t owner, FarKind kind, FarPtr after);

// The cap on the total of live blocks; allocation past it returns null.
void farSetCap(size_t bytes);
size_t farCap();
size_t farInUse();
// Live blocks, pinned ones included: after everything was unloaded, only the
// blocks made once per process remain (farPermanentBlocks).
size_t farLiveBlocks();
// Blocks made once per process and kept for good (the empty string text, the
// character table): marked by farMakePermanent, counted here.
void farMakePermanent(FarPtr p);
size_t farPermanentBlocks();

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
