// One ink's pass over a chunk: large and medium dots from the ordered
// dither, a small dot where the small-dot amount and the error it has
// gathered reach the threshold, and the small-dot error carried on to the
// neighbours.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/dot_chunk.h"
#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/setup/tables.h"
#include "engines/shared/instance.h"

namespace pzn::mode10 {

// Where an ink takes its matrix cells (the dot's row or 24 rows further,
// at a column offset, so that no two inks share a dither pattern) and
// which way the dither index modulates its threshold.
struct InkPlacement {
  int ink;
  int errorSlot;
  bool shiftedRow;
  uint32_t column;
  int32_t thresholdSign;
};

inline constexpr InkPlacement kInk0Placement = {0, kInk0ErrorSlot, false, 0, +1};
inline constexpr InkPlacement kInk1Placement = {1, kInk1ErrorSlot, true, 16, -1};
inline constexpr InkPlacement kInk3Placement = {3, kInk3ErrorSlot, true, 40, +1};

// The placement is fixed at compile time, which leaves the loop registers
// for its running values.
template <const InkPlacement& placement>
class SmallDotDiffusion {
 public:
  // shiftedRow is the matrix row 24 page rows after row.
  SmallDotDiffusion(const HalftoneInstance& in, const InkLevel* levels, const uint16_t* row,
                    const uint16_t* shiftedRow);

  void Diffuse(DotChunk& chunk);

 private:
  int32_t* cells_;
  int32_t carry_ = 0;
  uint32_t history_;
  const uint16_t* matrixRow_;
  uint32_t columnMask_;
  const InkLevel* levels_;
};

extern template class SmallDotDiffusion<kInk0Placement>;
extern template class SmallDotDiffusion<kInk1Placement>;
extern template class SmallDotDiffusion<kInk3Placement>;

}  // namespace pzn::mode10
