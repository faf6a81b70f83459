// Test hooks of the memory layer: counting live blocks and making the k-th
// call of an operation fail.
#pragma once

#include <cstdint>

namespace pzn::memtest {

enum class Op { Allocate = 0, Lock = 1, Unlock = 2, Free = 3 };

// Number of blocks allocated and not yet freed.
int64_t LiveBlocks();
// Number of calls of op since the last Reset.
int64_t Calls(Op op);
// Makes the k-th call (1-based, counted from now) of op fail; 0 disables.
void FailNth(Op op, int64_t k);
// Clears call counters and pending failures (live blocks are kept).
void Reset();

}  // namespace pzn::memtest
