/*
 * Puts malloc, calloc, realloc and free behind one shared failure hook and keeps a count of the
 * live blocks.
 */
#include "platform/heap_memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/allocation_hook.h"

namespace corekit {

namespace {
AllocationFailureHook g_hook;
size_t g_live = 0;
}  // namespace

void* heapAlloc(size_t bytes) {
  if (g_hook.fails()) return nullptr;
  // Zero becomes 1 because malloc(0) may return null, which callers would take for out of memory.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block) ++g_live;
  return block;
}

void* heapAllocZero(size_t count, size_t size) {
  if (g_hook.fails()) return nullptr;
  void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (block) ++g_live;
  return block;
}

void* heapResize(void* block, size_t bytes) {
  if (block == nullptr) return heapAlloc(bytes);
  if (g_hook.fails()) return nullptr;
  // A resized block is still one block, so the live count stays; only the null case above, through
  // heapAlloc, raises it.
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

char* heapCopyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(heapAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void heapFree(void* block) {
  if (block == nullptr) return;
  --g_live;
  std::free(block);
}

size_t heapLiveBlocks() { return g_live; }

void heapFailAllocation(uint64_t n, bool everyAfter) { g_hook.set(n, everyAfter); }
uint64_t heapAllocationsSince() { return g_hook.allocations; }

}  // namespace corekit
