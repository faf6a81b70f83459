// One row of the four-ink engine, a chunk of dots at a time: the pixel pass
// (grid lookup with dithered node choice), then the dot decisions (the
// small-dot error diffusion of inks 3, 0 and 1 side by side, the ordered
// dither of ink 2), then the planes' bytes.
#include <algorithm>

#include "api/wrapping.h"
#include "engines/mode10/band.h"
#include "engines/mode10/kernels/dot_chunk.h"
#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/kernels/pixel_pass.h"
#include "engines/mode10/kernels/plane_writer.h"
#include "engines/mode10/kernels/row_columns.h"
#include "engines/mode10/kernels/small_dot_diffusion.h"
#include "engines/mode10/setup/tables.h"

namespace pzn::mode10 {

namespace {

constexpr int32_t kShiftedRows = 24;

// The matrix row of a page row; negative rows wrap as unsigned numbers.
const uint16_t* MatrixRow(const HalftoneInstance& in, int32_t row) {
  const uint32_t r = static_cast<uint32_t>(row) % static_cast<uint32_t>(in.matrixHeight);
  return MatrixCells(in) + r * static_cast<uint32_t>(in.matrixWidth);
}

}  // namespace

void Mode10Row(const HalftoneInstance& in, const uint8_t* pixels, const uint8_t* attributes,
               uint8_t* output, int32_t planeStride, int32_t bitOffset, int32_t count,
               int32_t start, int32_t rowNumber) {
  const uint16_t* row = MatrixRow(in, rowNumber);
  const uint16_t* shiftedRow = MatrixRow(in, WrapAdd(rowNumber, kShiftedRows));
  RowColumns columns;
  BuildRowColumns(in, row, shiftedRow, columns);
  PixelPass pixelPass(in, pixels, attributes, columns);
  SmallDotDiffusion diffusion(in, columns);
  PlaneWriter writer(output, planeStride, bitOffset);

  DotChunk chunk;
  for (int32_t done = 0; done < count; done += kChunkDots) {
    chunk.firstDot = static_cast<uint32_t>(start + done);
    chunk.count = std::min(kChunkDots, count - done);
    pixelPass.Read(chunk);
    diffusion.Diffuse(chunk);
    writer.PutDots(chunk.planeCodes, chunk.count);
  }
  writer.Finish();
}

}  // namespace pzn::mode10
