// A band of one row or a pair of rows: the checks, the bookkeeping that
// decides which error cells still belong to the rows above, and the row
// job the kernel reads instead of the instance.
#include "engines/mode10/band.h"

#include <algorithm>

#include "api/wrapping.h"
#include "engines/mode10/mode10.h"
#include "engines/mode10/setup/tables.h"
#include "engines/shared/band_range.h"

namespace pzn {

namespace {

using namespace mode10;

bool InRange(const HalftoneInstance& in, const BandArgs& band) {
  return BitOffsetFits(band.bitOffset, in.bandLimits) &&
         BandSpanFits(band.start, band.count, BandLimit(&in));
}

void ClearErrorDots(const HalftoneInstance& in, int32_t from, int32_t to) {
  int32_t* cells = ErrorCells(in) + kErrorLanes * kErrorMargin;
  std::fill(cells + kErrorLanes * from, cells + kErrorLanes * to, 0);
}

// Error carries on only when this band follows the previous one: cells the
// previous band did not reach hold error of older rows.
void KeepErrorRowsConsistent(HalftoneInstance* in, const BandArgs& band) {
  const int32_t width = BandLimit(in);
  const int32_t lastRow = in->lastRow;
  const int32_t lastEnd = in->lastEnd == width ? 0 : in->lastEnd;
  if (band.rowNumber != WrapAdd(lastRow, band.rowCount)) {
    ClearErrorDots(*in, 0, width);
  } else if (lastRow == 0 && lastEnd != 0) {
    ClearErrorDots(*in, lastEnd, width);
  } else if (lastRow != 0 && band.rowNumber == lastRow && lastEnd < band.start) {
    ClearErrorDots(*in, lastEnd, band.start);
  }
  in->lastRow = band.rowNumber;
  in->lastEnd = band.start + band.count;
}

}  // namespace

namespace mode10 {

RowJob BandJobOf(const HalftoneInstance& in, const BandArgs& band) {
  RowJob job{};
  job.grids[0] = in.luts[0].gridData;
  job.grids[1] = in.luts[1].gridData;
  job.nodeWeights = NodeWeightTable(in);
  job.inkLevels = InkLevels(in);
  job.matrix = MatrixCells(in);
  job.matrixWidth = in.matrixWidth;
  job.matrixHeight = in.matrixHeight;
  job.matrixCells = in.matrixCells;
  job.errorCells = ErrorCells(in) + kErrorLanes * kErrorMargin;
  job.pixelRepeat = KernelPixelRepeat(&in);
  job.diffusion = reinterpret_cast<DiffusionKernel>(in.bandKernel);
  job.planeStride = band.planeStride;
  job.bitOffset = band.bitOffset;
  job.count = band.count;
  job.start = band.start;
  return job;
}

}  // namespace mode10

int32_t Mode10Band(HalftoneInstance* instance, const BandArgs& band) {
  if (!InRange(*instance, band)) return RC_OUT_OF_RANGE;
  const bool pair = band.rowCount == 2;
  const int rows = pair ? 2 : 1;
  if (band.inputRows == nullptr) return RC_BAD_ARG2;
  if (band.outputRows == nullptr) return RC_BAD_ARG3;
  for (int r = 0; r < rows; ++r) {
    if (band.inputRows[r] == nullptr) return RC_BAD_ARG2;
    if (band.outputRows[r] == nullptr) return RC_BAD_ARG3;
  }

  KeepErrorRowsConsistent(instance, band);
  RowJob job = BandJobOf(*instance, band);
  for (int r = 0; r < rows; ++r) {
    job.pixels = band.inputRows[r];
    job.attributes = band.inputRows[2 + r];
    job.output = band.outputRows[r];
    job.rowNumber = WrapAdd(band.rowNumber, r);
    Mode10Row(job);
  }
  if (pair) MergeThirdPlane(band.outputRows, band.planeStride, band.bitOffset, band.count);
  return RC_OK;
}

}  // namespace pzn
