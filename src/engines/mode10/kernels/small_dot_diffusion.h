// The dot decisions over a chunk: for the three diffused inks at once,
// large and medium dots from the ordered dither, a small dot where the
// small-dot amount and the error it has gathered reach the threshold, and
// the small-dot error carried on to the neighbours; for ink 2, all three
// sizes from the ordered dither.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/dot_chunk.h"
#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/kernels/row_columns.h"
#include "engines/mode10/kernels/row_job.h"
#include "engines/mode10/setup/table_layout.h"
#include "engines/shared/simd_target.h"

namespace pzn::mode10 {

// Where an ink takes its matrix cells (the dot's row or 24 rows further,
// at a column offset, so that no two inks share a dither pattern) and
// which way the dither index modulates its threshold. An ink's error lane
// is its number, so that its lane's dot code lands in its plane's byte.
struct InkPlacement {
  int ink;
  bool shiftedRow;
  uint32_t column;
  int32_t thresholdSign;
};

inline constexpr InkPlacement kInk0Placement = {kInk0ErrorLane, false, 0, +1};
inline constexpr InkPlacement kInk1Placement = {kInk1ErrorLane, true, 16, -1};
inline constexpr InkPlacement kInk3Placement = {kInk3ErrorLane, true, 40, +1};
static_assert(kInk0ErrorLane == 0 && kInk1ErrorLane == 1 && kInk3ErrorLane == 3);

// The tables the chunks of a row share.
struct DiffusionTables {
  const InkLevelTable* levels;
  const RowColumns* columns;
  // The error cell of dot 0, lane 0, in the interleaved rows.
  int32_t* errorCells;
};

// What each lane carries from chunk to chunk along the row. Ink 2's lane
// has no history, so that it never diffuses.
struct DiffusionState {
  int32_t carry[kErrorLanes];
  uint32_t history[kErrorLanes];
};

// Ink by ink, one lane after another, with ink 2's dot from the ordered
// dither; writes every dot's plane codes.
void DiffuseChunkPlain(const DiffusionTables& tables, DiffusionState& state, DotChunk& chunk);

// The kernel for target: all lanes of a dot in one vector where the build
// has SIMD code for it, else the plain one.
DiffusionKernel ChooseDiffusionKernel(SimdTarget target);
#if PZN_SIMD
DiffusionKernel SimdDiffusionKernel(SimdTarget target);
#endif

class SmallDotDiffusion {
 public:
  // columns are the row's. The kernel is the job's, the one the instance
  // chose when its sequence completed.
  SmallDotDiffusion(const RowJob& job, const RowColumns& columns);

  void Diffuse(DotChunk& chunk) { kernel_(tables_, state_, chunk); }

 private:
  DiffusionTables tables_;
  DiffusionState state_;
  DiffusionKernel kernel_;
};

// Spreads with the classes for light inks that printed, which reach further,
// and returns the new carry.
int32_t SpreadLightInkError(int32_t* cell, int32_t error, uint32_t small, bool oddCell,
                            int32_t carry);

}  // namespace pzn::mode10
