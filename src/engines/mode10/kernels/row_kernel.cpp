// One row of the four-ink engine, a chunk of dots at a time: the pixel pass
// (grid lookup with dithered node choice), then the dot decisions (the
// small-dot error diffusion of inks 3, 0 and 1 side by side, the ordered
// dither of ink 2), then the planes' bytes.
#include <algorithm>

#include "api/wrapping.h"
#include "engines/mode10/kernels/dot_chunk.h"
#include "engines/mode10/kernels/pixel_pass.h"
#include "engines/mode10/kernels/plane_writer.h"
#include "engines/mode10/kernels/row_columns.h"
#include "engines/mode10/kernels/row_job.h"
#include "engines/mode10/kernels/small_dot_diffusion.h"

namespace pzn::mode10 {

namespace {

constexpr int32_t kShiftedRows = 24;

// The matrix row of a page row; negative rows wrap as unsigned numbers.
const uint16_t* MatrixRow(const RowJob& job, int32_t row) {
  const uint32_t r = static_cast<uint32_t>(row) % static_cast<uint32_t>(job.matrixHeight);
  return job.matrix + r * static_cast<uint32_t>(job.matrixWidth);
}

}  // namespace

void Mode10Row(const RowJob& job) {
  const uint16_t* row = MatrixRow(job, job.rowNumber);
  const uint16_t* shiftedRow = MatrixRow(job, WrapAdd(job.rowNumber, kShiftedRows));
  RowColumns columns;
  BuildRowColumns(job, row, shiftedRow, columns);
  PixelPass pixelPass(job, columns);
  SmallDotDiffusion diffusion(job, columns);
  PlaneWriter writer(job.output, job.planeStride, job.bitOffset);
  // Locals, so that the chunk's stores cannot be taken to change them.
  const int32_t count = job.count;
  const int32_t start = job.start;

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
