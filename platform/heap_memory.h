// Native heap blocks of the compiler: every block it allocates comes from
// here and goes back here, so that out of memory is one path (null, then
// error 991) and a test can fail any allocation. A class whose objects the
// compiler makes with new (std::nothrow) derives from HeapObject.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#pragma GCC visibility push(default)

namespace corekit {

// Null when memory runs out (or the test hook says so); heapAllocZero
// clears the block; heapResize keeps the block when it returns null.
void* heapAlloc(size_t bytes);
void* heapAllocZero(size_t count, size_t size);
void* heapResize(void* block, size_t bytes);
// A copy of the NUL-terminated text, or null.
char* heapCopyText(const char* text);
// Null is ignored.
void heapFree(void* block);
// Blocks allocated and not yet freed.
size_t heapLiveBlocks();

// Test hook: counting from this call, allocation number `n` (1 = the next
// one) returns null, and with `everyAfter` every later one too; 0 turns it
// off. heapAllocationsSince counts the allocations asked for since then.
void heapFailAllocation(uint64_t n, bool everyAfter = false);
uint64_t heapAllocationsSince();

// new (std::nothrow) and delete of a derived class go through the heap above.
struct HeapObject {
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return heapAlloc(bytes);
  }
  // Plain new, for code outside the compiler (tests): out of memory throws
  // as operator new does. The compiler itself uses only the nothrow form.
  static void* operator new(size_t bytes) {
    void* block = heapAlloc(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  static void operator delete(void* block) noexcept { heapFree(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { heapFree(block); }
};

}  // namespace corekit

#pragma GCC visibility pop
