// The dot loop shared by the two mode-11 row kernels: everything but the
// choice of spread pattern.
#pragma once

#include <cstdint>

#include "engines/onebit/kernels/spread_patterns.h"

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
// kernel's; the band runs the one it chose when the sequence completed.
// There is no SIMD variant: a loop that spread every class through vector
// registers, branch-free, ran slower on AVX2 than these, its fixed work per
// dot outweighing the branches it saved.
void DiffuseSquareRow(const RowContext& row);
void DiffuseWideRow(const RowContext& row);

using RowDiffusion = void (*)(const RowContext& row);

}  // namespace pzn::onebit
