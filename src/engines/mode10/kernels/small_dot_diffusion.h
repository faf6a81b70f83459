// The small-dot pass over a chunk, for the three diffused inks at once:
// large and medium dots from the ordered dither, a small dot where the
// small-dot amount and the error it has gathered reach the threshold, and
// the small-dot error carried on to the neighbours.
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
  int errorLane;
  bool shiftedRow;
  uint32_t column;
  int32_t thresholdSign;
};

inline constexpr InkPlacement kInk0Placement = {0, kInk0ErrorLane, false, 0, +1};
inline constexpr InkPlacement kInk1Placement = {1, kInk1ErrorLane, true, 16, -1};
inline constexpr InkPlacement kInk3Placement = {3, kInk3ErrorLane, true, 40, +1};

// What one ink carries from chunk to chunk along the row.
struct InkRun {
  int32_t* cells;
  int32_t carry;
  uint32_t history;
};

// The three inks keep separate error rows and nothing passes between them,
// so one loop over the dots runs their three chains of dependent error
// cells side by side instead of waiting on each in turn.
class SmallDotDiffusion {
 public:
  // shiftedRow is the matrix row 24 page rows after row.
  SmallDotDiffusion(const HalftoneInstance& in, const InkLevel* levels, const uint16_t* row,
                    const uint16_t* shiftedRow);

  void Diffuse(DotChunk& chunk);

 private:
  InkRun ink0_;
  InkRun ink1_;
  InkRun ink3_;
  const uint16_t* matrixRow_;
  const uint16_t* shiftedRow_;
  uint32_t columnMask_;
  const InkLevel* levels_;
};

}  // namespace pzn::mode10
