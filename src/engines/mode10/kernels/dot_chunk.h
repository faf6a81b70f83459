// A stretch of a row's dots as the row kernel's passes hand it on: what the
// pixel pass finds at each dot, and the dot codes of the four planes the
// dot decisions give. A row is done a chunk at a time so that this fits on
// the stack.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/amount_lookup.h"
#include "engines/mode10/kernels/plane_writer.h"

namespace pzn::mode10 {

constexpr int32_t kChunkDots = 512;

struct DotChunk {
  uint32_t firstDot;
  int32_t count;
  // The blank dots, in order, then kChunkDots, which no dot reaches: a
  // list rather than a flag a dot, as blank dots come in runs or not at
  // all, and the passes then neither write nor read a flag at every dot.
  int32_t blankDots;
  int32_t blankDotList[kChunkDots + 1];
  PackedAmounts amounts[kChunkDots];
  // As PlaneCodes makes them: plane k's code in byte k.
  uint32_t planeCodes[kChunkDots];
};

}  // namespace pzn::mode10
