/*
 * Replaces the C allocation functions and the C++ new and delete operators with versions that
 * forward to glibc's own entry points and keep two process-wide totals. Blocks handed out pass
 * through Counted, and blocks given back through Released or Forget. Sizes come from the allocator
 * itself, so nothing is stored beside a block. The totals cover all threads, so a caller measures
 * by subtracting two readings.
 */
#include "counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
// Calling malloc by its plain name in here would come back to the replacement below and recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace pzn::bench {
namespace {

// Constant-initialised, so the counters are ready for allocations made by static constructors.
std::atomic<int64_t> allocations{0};
std::atomic<int64_t> bytesHeld{0};

int64_t UsableSize(void* block) {
  return block != nullptr ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
}

void* Counted(void* block) {
  if (block != nullptr) {
    // Relaxed order is enough because no other data is published through these totals.
    allocations.fetch_add(1, std::memory_order_relaxed);
    bytesHeld.fetch_add(UsableSize(block), std::memory_order_relaxed);
  }
  return block;
}

void Forget(int64_t bytes) { bytesHeld.fetch_sub(bytes, std::memory_order_relaxed); }

void Released(void* block) { Forget(UsableSize(block)); }

void* NewOrThrow(size_t size) {
  // operator new must return a real pointer even for size 0, so it asks for one byte.
  void* block = Counted(__libc_malloc(size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

int64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
int64_t HeapBytesHeld() { return bytesHeld.load(std::memory_order_relaxed); }

}  // namespace pzn::bench

using pzn::bench::Counted;
using pzn::bench::Forget;
using pzn::bench::NewOrThrow;
using pzn::bench::Released;
using pzn::bench::UsableSize;

extern "C" {

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }

void* realloc(void* block, size_t size) {
  // Measured first, because the old block may be gone after the call.
  const int64_t before = UsableSize(block);
  void* moved = __libc_realloc(block, size);
  // A failed realloc leaves the old block in place.
  if (moved == nullptr && size != 0) return nullptr;
  // Growing a block from 24 to 40 usable bytes adds 16 to the bytes held and 1 to the allocations.
  // When size 0 frees the block, Counted gets null and adds nothing.
  Forget(before);
  return Counted(moved);
}

void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) {
  return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  void* aligned = Counted(__libc_memalign(alignment, size));
  if (aligned == nullptr) return ENOMEM;
  *block = aligned;
  return 0;
}

void free(void* block) {
  // The size can be asked for only while the block is still live.
  Released(block);
  __libc_free(block);
}

}  // extern "C"

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Counted(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Counted(__libc_malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
