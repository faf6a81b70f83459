// Counts every heap allocation the process makes (malloc, calloc, realloc,
// operator new) and the bytes held, so that a benchmark can show that
// banding allocates nothing and what an instance keeps.
#pragma once

#include <cstdint>

namespace pzn::bench {

// Allocations since the program started.
int64_t HeapAllocations();
// Bytes currently held, as the allocator sizes the blocks.
int64_t HeapBytesHeld();

}  // namespace pzn::bench
