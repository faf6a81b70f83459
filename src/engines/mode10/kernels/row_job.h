// Everything one row of the four-ink kernel reads and writes. The band code
// fills the band's part once a band from the engine's slots (the tables,
// the matrix, the error rows and the diffusion kernel the instance chose
// when its sequence completed), then the row's buffers and number before
// each row; the kernel sees nothing else.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

struct DiffusionTables;
struct DiffusionState;
struct DotChunk;

// The small-dot pass over a chunk, plain or SIMD.
using DiffusionKernel = void (*)(const DiffusionTables& tables, DiffusionState& state,
                                 DotChunk& chunk);

struct RowJob {
  // Of the band.
  const uint8_t* grids[2];         // resampled grid of each table copy; equal where they share one
  const uint8_t* nodeWeights;      // per component level: its lower node, then its weight
  const InkLevelTable* inkLevels;  // built once, when the sequence completed
  const uint16_t* matrix;          // cells, row by row
  int32_t matrixWidth;             // a power of two, at most 256
  int32_t matrixHeight;
  int32_t matrixCells;
  int32_t* errorCells;  // the interleaved error cell of dot 0, lane 0 (the margin lies before it)
  int32_t pixelRepeat;  // dots after the first that a pixel serves; 0 or less: one dot a pixel
  DiffusionKernel diffusion;
  int32_t planeStride;
  int32_t bitOffset;
  int32_t count;
  int32_t start;

  // Of the row.
  const uint8_t* pixels;
  const uint8_t* attributes;  // may be null
  uint8_t* output;            // four planes of two bits a dot, planeStride bytes apart
  int32_t rowNumber;
};

// Converts count dots of the job's row, from dot start.
void Mode10Row(const RowJob& job);

}  // namespace pzn::mode10
