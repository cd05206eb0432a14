#include "platform/far_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/allocation_hook.h"

#if defined(__SANITIZE_ADDRESS__)
#define FAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAR_ASAN 1
#endif
#endif
#ifdef FAR_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace corekit {

FarSegment g_farSegments[65536];

namespace {
// Who made a block, for the blocks whose maker releases what it left when
// it goes (the records a program made): 0 for none. Apart from the selector
// table, which stays small for resolution.
uint16_t g_farOwner[65536];
}  // namespace

namespace {

// Native memory comes in size classes: 16-byte steps up to 64 bytes, then
// four steps per power of two up to 65536. A block gets the whole of its
// class, so a string that grows by a few bytes usually stays in place
// (farGrow), and a released block is kept for the next request of its class
// instead of going back to malloc at once. The bytes past a block's size are
// never reachable through a far pointer; the cap counts sizes only.
constexpr unsigned CLASS_COUNT = 44;
constexpr unsigned CACHED_PER_CLASS = 32;
constexpr size_t CACHED_BYTES_LIMIT = size_t(4) << 20;

inline unsigned classIndex(uint32_t n) {
  if (n <= 64) return (n - 1) >> 4;
  const unsigned octave = 31u - unsigned(__builtin_clz(n - 1));  // 6..15
  const unsigned shift = octave - 2;
  return 4 + (octave - 6) * 4 + (((n - 1) >> shift) - 4);
}

inline uint32_t classCapacity(unsigned index) {
  if (index < 4) return (index + 1) * 16;
  const unsigned octave = 6 + (index - 4) / 4;
  return uint32_t(5 + (index - 4) % 4) << (octave - 2);
}

unsigned char* g_cached[CLASS_COUNT][CACHED_PER_CLASS];
unsigned g_cachedCount[CLASS_COUNT];
size_t g_cachedBytes = 0;

// Under AddressSanitizer the bytes past a block's size, and cached blocks as
// a whole, are poisoned, so native code reading past a string still trips.
inline void markUsable(unsigned char* mem, uint32_t size, uint32_t capacity) {
#ifdef FAR_ASAN
  ASAN_POISON_MEMORY_REGION(mem, capacity);
  ASAN_UNPOISON_MEMORY_REGION(mem, size);
#else
  (void)mem, (void)size, (void)capacity;
#endif
}
inline void markUnusable(unsigned char* mem, uint32_t capacity) {
#ifdef FAR_ASAN
  ASAN_POISON_MEMORY_REGION(mem, capacity);
#else
  (void)mem, (void)capacity;
#endif
}

// Native memory of class c: a cached block, else a fresh one.
unsigned char* takeMemory(unsigned c) {
  const uint32_t capacity = classCapacity(c);
  if (g_cachedCount[c] != 0) {
    unsigned char* mem = g_cached[c][--g_cachedCount[c]];
    g_cachedBytes -= capacity;
    return mem;
  }
  return static_cast<unsigned char*>(std::malloc(capacity));
}

void giveMemory(unsigned char* mem, unsigned c) {
  const uint32_t capacity = classCapacity(c);
  if (g_cachedCount[c] == CACHED_PER_CLASS || g_cachedBytes + capacity > CACHED_BYTES_LIMIT) {
    std::free(mem);
    return;
  }
  markUnusable(mem, capacity);
  g_cached[c][g_cachedCount[c]++] = mem;
  g_cachedBytes += capacity;
}

// Freed selectors go to the back of a ring and are handed out again from the
// front, so a stale pointer stays refused for as long as possible.
uint16_t g_freeRing[65535];
uint32_t g_freeHead = 0, g_freeCount = 0;
uint32_t g_nextFresh = 1;  // selectors never used yet: g_nextFresh..65535
size_t g_cap = size_t(256) << 20;
size_t g_inUse = 0;
size_t g_live = 0;
size_t g_permanent = 0;
uint64_t g_refused = 0;
AllocationFailureHook g_failureHook;

bool takeSelector(uint16_t& sel) {
  if (g_nextFresh <= 65535) {
    sel = uint16_t(g_nextFresh++);
    return true;
  }
  if (g_freeCount == 0) return false;
  sel = g_freeRing[g_freeHead];
  if (++g_freeHead == 65535) g_freeHead = 0;
  --g_freeCount;
  // The ring hands out the selector released longest ago, whose table entry
  // has long left the cache: fetch the next one's while this one is used.
  if (g_freeCount != 0) __builtin_prefetch(&g_farSegments[g_freeRing[g_freeHead]], 1);
  return true;
}

void giveSelector(uint16_t sel) {
  uint32_t at = g_freeHead + g_freeCount;
  if (at >= 65535) at -= 65535;
  g_freeRing[at] = sel;
  ++g_freeCount;
}

}  // namespace

FarPtr farAlloc(uint16_t size, FarKind kind) {
  uint32_t n = size ? size : 1;
  if (g_failureHook.fails() || g_inUse + n > g_cap) return FAR_NULL;
  uint16_t sel;
  if (!takeSelector(sel)) return FAR_NULL;
  const unsigned c = classIndex(n);
  unsigned char* mem = takeMemory(c);
  if (!mem) {
    giveSelector(sel);
    return FAR_NULL;
  }
  markUsable(mem, n, classCapacity(c));
  g_farSegments[sel] = {mem, n, false, uint8_t(c), kind, false};
  g_inUse += n;
  ++g_live;
  return FarPtr(sel) << 16;
}

FarGrowResult farGrow(FarPtr p, uint16_t size) {
  if (p == FAR_NULL || farOffset(p) != 0) return FAR_GROW_NO_ROOM;
  const uint16_t sel = farSelector(p);
  FarSegment& s = g_farSegments[sel];
  if (s.base == nullptr || s.pinned || size <= s.size || size > classCapacity(s.sizeClass))
    return FAR_GROW_NO_ROOM;
  if (g_failureHook.fails() || g_inUse + size > g_cap) return FAR_GROW_FAILED;
  markUsable(s.base, size, classCapacity(s.sizeClass));
  g_inUse += size - s.size;
  s.size = size;
  return FAR_GROWN;
}

FarPtr farAllocZero(uint16_t size, FarKind kind) {
  FarPtr p = farAlloc(size, kind);
  if (p) std::memset(g_farSegments[p >> 16].base, 0, g_farSegments[p >> 16].size);
  return p;
}

void farFree(FarPtr p) {
  if (p == FAR_NULL || farOffset(p) != 0) return;
  FarSegment& s = g_farSegments[p >> 16];
  if (s.base == nullptr || s.pinned) return;
  giveMemory(s.base, s.sizeClass);
  g_inUse -= s.size;
  --g_live;
  s = {nullptr, 0, false, 0, FAR_KIND_NONE, false};
  g_farOwner[p >> 16] = 0;
  giveSelector(farSelector(p));
}

bool farFreeKind(FarPtr p, FarKind kind) {
  if (p == FAR_NULL) return true;
  const FarSegment& s = g_farSegments[p >> 16];
  if (farOffset(p) != 0 || s.base == nullptr || s.pinned || s.kind != kind) {
    farCountRefusal();
    return false;
  }
  farFree(p);
  return true;
}

void farPin(FarPtr p) {
  if (p != FAR_NULL && farOffset(p) == 0 && g_farSegments[p >> 16].base != nullptr)
    g_farSegments[p >> 16].pinned = true;
}

void farFreePinned(FarPtr p) {
  if (p == FAR_NULL || farOffset(p) != 0) return;
  g_farSegments[p >> 16].pinned = false;
  farFree(p);
}

namespace {
// The watched range of each block: [begin, end) of its offsets.
struct WatchedRange {
  uint32_t begin, end;
};
WatchedRange g_watchedRanges[65536];
}  // namespace

uint64_t g_farWatchedTouches = 0;

void farWatch(FarPtr p, uint32_t bytes) {
  FarSegment& s = g_farSegments[p >> 16];
  if (p == FAR_NULL || s.base == nullptr) return;
  const uint32_t begin = farOffset(p);
  g_watchedRanges[p >> 16] = {begin, begin + bytes};
  s.watched = true;
}

void farNoteWrite() { __atomic_add_fetch(&g_farWatchedTouches, 1, __ATOMIC_RELAXED); }

void farNoteWatchedResolve(FarPtr p, uint32_t bytes) {
  const WatchedRange& r = g_watchedRanges[p >> 16];
  const uint32_t off = farOffset(p);
  // An empty resolve touches the byte it names.
  if (off < r.end && off + (bytes == 0 ? 1 : bytes) > r.begin) farNoteWrite();
}

FarPtr farFromNative(const void* native) {
  auto* q = static_cast<const unsigned char*>(native);
  for (uint32_t sel = 1; sel < g_nextFresh; ++sel) {
    const FarSegment& s = g_farSegments[sel];
    if (s.base && q >= s.base && q < s.base + s.size)
      return (FarPtr(sel) << 16) | uint32_t(q - s.base);
  }
  return FAR_NULL;
}

void farSetOwner(FarPtr p, uint16_t owner) {
  if (farBlockSize(p) != 0) g_farOwner[p >> 16] = owner;
}

size_t farFreeOwned(uint16_t owner, FarKind kind) {
  size_t released = 0;
  if (owner == 0) return 0;
  for (uint32_t sel = 1; sel < g_nextFresh; ++sel) {
    if (g_farOwner[sel] == owner && g_farSegments[sel].kind == kind) {
      farFree(FarPtr(sel) << 16);
      ++released;
    }
  }
  return released;
}

FarPtr farNextOwned(uint16_t owner, FarKind kind, FarPtr after) {
  if (owner == 0) return FAR_NULL;
  for (uint32_t sel = (after >> 16) + 1; sel < g_nextFresh; ++sel) {
    if (g_farOwner[sel] == owner && g_farSegments[sel].base != nullptr &&
        g_farSegments[sel].kind == kind)
      return FarPtr(sel) << 16;
  }
  return FAR_NULL;
}

void farSetCap(size_t bytes) { g_cap = bytes; }
size_t farCap() { return g_cap; }
size_t farInUse() { return g_inUse; }
size_t farLiveBlocks() { return g_live; }

void farMakePermanent(FarPtr p) {
  if (farBlockSize(p) == 0) return;
  farPin(p);
  ++g_permanent;
}
size_t farPermanentBlocks() { return g_permanent; }
uint64_t farRefusedReleases() { return g_refused; }
void farCountRefusal() { ++g_refused; }

void farFailAllocation(uint64_t n, bool everyAfter) { g_failureHook.set(n, everyAfter); }
uint64_t farAllocationsSince() { return g_failureHook.allocations; }

FarSelectorOrder farSelectorOrder() {
  FarSelectorOrder order;
  order.freeRing.reserve(g_freeCount);
  for (uint32_t i = 0, at = g_freeHead; i < g_freeCount; ++i) {
    order.freeRing.push_back(g_freeRing[at]);
    if (++at == 65535) at = 0;
  }
  order.nextFresh = g_nextFresh;
  order.live = g_live;
  return order;
}

bool farRestoreSelectorOrder(const FarSelectorOrder& order) {
  // The same number of live blocks, none of them on a selector that was free
  // then: the live blocks are the same ones.
  if (g_live != order.live || order.nextFresh > g_nextFresh || order.freeRing.size() > 65535)
    return false;
  for (uint16_t sel : order.freeRing)
    if (g_farSegments[sel].base != nullptr) return false;
  for (uint32_t sel = order.nextFresh; sel < g_nextFresh; ++sel)
    if (g_farSegments[sel].base != nullptr) return false;
  std::copy(order.freeRing.begin(), order.freeRing.end(), g_freeRing);
  g_freeHead = 0;
  g_freeCount = uint32_t(order.freeRing.size());
  g_nextFresh = order.nextFresh;
  return true;
}

}  // namespace corekit
