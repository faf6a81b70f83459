// The dot loop shared by the two mode-11 row kernels: everything but the
// choice of spread pattern.
#pragma once

#include <cstdint>

#include "engines/onebit/kernels/spread_patterns.h"
#include "engines/shared/simd_target.h"

namespace pzn::onebit {

struct RowContext {
  const int16_t* blackLevels;  // one level per node of the first grid axis
  const uint8_t* nodeWeights;  // 256 entries {node index, weight}
  const int16_t* ramp;         // dot weight per level
  const int16_t* thresholds;   // dot threshold per level
  const uint16_t* matrixRow;   // cells of this row
  uint32_t matrixColumnMask;   // matrixWidth - 1
  const int32_t* limits;       // spread limits T1 to T4
  int32_t* errorRow;           // margin cells, then one cell per dot
  int32_t pixelRepeat;
  const uint8_t* input;  // first byte belongs to dot start
  uint8_t* output;       // byte holding dot start
  int32_t bitOffset;     // 0 to 7
  uint32_t start;
  uint32_t count;
};

// The row loop with the square kernel's spread classes and with the wide
// kernel's.
void DiffuseSquareRow(const RowContext& row);
void DiffuseWideRow(const RowContext& row);

using RowDiffusion = void (*)(const RowContext& row);

// Each kernel's loop for a SIMD target: the plain loop above for kPlain and
// wherever the build has no SIMD; the same bits whichever it is. The square
// kernel has only the plain loop: its spreads are short, and the branches
// of the plain loop cost less there than the SIMD loop's fixed work.
RowDiffusion SquareRowDiffusion(SimdTarget target);
RowDiffusion WideRowDiffusion(SimdTarget target);

#if PZN_SIMD
// The SIMD variants' choice, in row_diffusion_simd.cpp.
RowDiffusion SimdWideRowDiffusion(SimdTarget target);
#endif

}  // namespace pzn::onebit
