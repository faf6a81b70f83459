// Everything one row pass of a three-size kernel reads and writes.
#pragma once

#include <cstdint>

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/setup/dot_shares.h"

namespace pzn::threesize {

// One level's shares and each plane's threshold before the offset: a band
// gathers them once for all its rows, and each dot then reads one record
// for its level instead of following the shares into the threshold table.
struct LevelTerms {
  DotShare share;
  int32_t large;
  int32_t medium;
  int32_t small;
};

struct RowJob {
  const int16_t* thresholds;     // 256 entries
  const LevelTerms* levelTerms;  // 256 entries, one per level
  const int16_t* jitterCurve;    // entry 0: the jitter span, then span + 255 levels
  const uint16_t* matrix;        // cells, row by row
  int32_t matrixWidth;
  int32_t matrixHeight;
  SpreadLimits limits;
  int32_t* errorRows[kPlaneCount];  // cell of dot 0 of the large, medium, small rows
  int32_t pixelRepeat;              // 1: each input byte serves two dots

  const uint8_t* input;
  uint8_t* output;
  int32_t bitOffset;
  int32_t count;
  int32_t start;
  int32_t rowNumber;
};

using RowKernel = void (*)(const RowJob& job);

}  // namespace pzn::threesize
