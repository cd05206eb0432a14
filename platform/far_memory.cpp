#include "platform/far_memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/allocation_hook.h"

namespace corekit {

FarSegment g_farSegments[65536];

namespace {

// Freed selectors go to the back of a ring and are handed out again from the
// front, so a stale pointer stays refused for as long as possible.
uint16_t g_freeRing[65535];
uint32_t g_freeHead = 0, g_freeCount = 0;
uint32_t g_nextFresh = 1;  // selectors never used yet: g_nextFresh..65535
size_t g_cap = size_t(256) << 20;
size_t g_inUse = 0;
size_t g_live = 0;
AllocationFailureHook g_failureHook;

bool takeSelector(uint16_t& sel) {
  if (g_nextFresh <= 65535) {
    sel = uint16_t(g_nextFresh++);
    return true;
  }
  if (g_freeCount == 0) return false;
  sel = g_freeRing[g_freeHead];
  g_freeHead = (g_freeHead + 1) % 65535;
  --g_freeCount;
  return true;
}

void giveSelector(uint16_t sel) {
  g_freeRing[(g_freeHead + g_freeCount) % 65535] = sel;
  ++g_freeCount;
}

}  // namespace

FarPtr farAlloc(uint16_t size) {
  uint32_t n = size ? size : 1;
  if (g_failureHook.fails() || g_inUse + n > g_cap) return FAR_NULL;
  uint16_t sel;
  if (!takeSelector(sel)) return FAR_NULL;
  auto* mem = static_cast<unsigned char*>(std::malloc(n));
  if (!mem) {
    giveSelector(sel);
    return FAR_NULL;
  }
  g_farSegments[sel] = {mem, n, false};
  g_inUse += n;
  ++g_live;
  return FarPtr(sel) << 16;
}

FarPtr farAllocZero(uint16_t size) {
  FarPtr p = farAlloc(size);
  if (p) std::memset(g_farSegments[p >> 16].base, 0, g_farSegments[p >> 16].size);
  return p;
}

void farFree(FarPtr p) {
  if (p == FAR_NULL || farOffset(p) != 0) return;
  FarSegment& s = g_farSegments[p >> 16];
  if (s.base == nullptr || s.pinned) return;
  std::free(s.base);
  g_inUse -= s.size;
  --g_live;
  s = {nullptr, 0, false};
  giveSelector(farSelector(p));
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

uint32_t farBlockSize(FarPtr p) {
  if (farOffset(p) != 0) return 0;
  return g_farSegments[p >> 16].base ? g_farSegments[p >> 16].size : 0;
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

void farSetCap(size_t bytes) { g_cap = bytes; }
size_t farCap() { return g_cap; }
size_t farInUse() { return g_inUse; }
size_t farLiveBlocks() { return g_live; }

void farFailAllocation(uint64_t n, bool everyAfter) { g_failureHook.set(n, everyAfter); }
uint64_t farAllocationsSince() { return g_failureHook.allocations; }

}  // namespace corekit
