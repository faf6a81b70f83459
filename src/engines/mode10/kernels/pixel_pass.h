// The first pass over a chunk: reads the pixels, finds the blank ones and
// the four ink amounts.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/amount_lookup.h"
#include "engines/mode10/kernels/dot_chunk.h"
#include "engines/mode10/kernels/row_columns.h"
#include "engines/mode10/kernels/row_job.h"

namespace pzn::mode10 {

class PixelPass {
 public:
  // The job's pixels and attributes (which may be null) start at the row's
  // first pixel; the pass moves along them chunk by chunk.
  PixelPass(const RowJob& job, const RowColumns& columns);

  void Read(DotChunk& chunk);

 private:
  template <bool kDotPerPixel, bool kOneGrid>
  void ReadDots(DotChunk& chunk);

  const uint8_t* pixels_;
  const uint8_t* attributes_;
  const RowColumns& columns_;
  int32_t pixelRepeat_;
  int32_t repeat_ = 0;
  AmountLookup lookup_;
};

}  // namespace pzn::mode10
