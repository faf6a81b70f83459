// Band routine of modes 3 and 6: error-row continuity, checks, then the
// resolution's row kernel over each row of the band.

#include "T_pzn73q.h"
#include "api/wrapping.h"
#include "engines/shared/band_range.h"
#include "engines/shared/input_expansion.h"
#include "engines/threesize/error_continuity.h"
#include "engines/threesize/kernel_choice.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/row_job.h"
#include "engines/threesize/setup/tables.h"
#include "engines/threesize/threesize.h"

namespace pzn {

namespace {

using namespace threesize;

// The shares and thresholds by level do not change from row to row, so
// the band gathers them once rather than each row.
void GatherLevelTerms(const HalftoneInstance* instance, LevelTerms (&levelTerms)[kLevels]) {
  const int16_t* const thresholds = Thresholds(instance);
  const DotShare* const shares = DotShares(instance);
  for (int level = 0; level < kLevels; ++level) {
    const DotShare share = shares[level];
    levelTerms[level] = LevelTerms{share, thresholds[share.large], thresholds[share.medium],
                                   thresholds[share.small]};
  }
}

RowJob PrepareRowJob(const HalftoneInstance* instance, const BandArgs& band,
                     const LevelTerms* levelTerms) {
  RowJob job{};
  job.thresholds = Thresholds(instance);
  job.levelTerms = levelTerms;
  job.jitterCurve = JitterCurve(instance);
  job.matrix = MatrixCells(instance);
  job.matrixWidth = instance->matrixWidth;
  job.matrixHeight = instance->matrixHeight;
  job.limits =
      SpreadLimits{instance->spreadLimits[0], instance->spreadLimits[1], instance->spreadLimits[2]};
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    job.errorRows[plane] = ErrorRow(instance, plane);
  }
  job.pixelRepeat = KernelPixelRepeat(instance);
  job.bitOffset = band.bitOffset;
  job.count = band.count;
  job.start = band.start;
  return job;
}

// The row the kernel reads: the caller's own, or its replicated copy.
const uint8_t* InputForKernel(const HalftoneInstance* instance, const uint8_t* source,
                              int32_t count) {
  if (instance->replicate == 1) return source;
  // Dots past the last whole replicated pixel read the partial pixel, as
  // they would without replication.
  return ExpandInputRow(source, ReplicationRow(instance), instance, 0, count);
}

}  // namespace

void ThreeSizeCompleteSequence(HalftoneInstance* instance) {
  instance->bandKernel =
      reinterpret_cast<void (*)()>(ChooseRowKernel(instance->params.hRes, instance->params.vRes));
}

int32_t ThreeSizeBand(HalftoneInstance* instance, const BandArgs& band) {
  if (!BitOffsetFits(band.bitOffset, instance->bandLimits)) return RC_OUT_OF_RANGE;
  KeepErrorContinuity(instance, band.rowNumber, band.start, band.count);
  // A band without rows has done all it has to: the bookkeeping above.
  if (band.rowCount <= 0) return RC_OK;
  // Every row has the same extent, so one check before the first row
  // stands for each row's.
  if (!BandSpanFits(band.start, band.count, BandLimit(instance))) return RC_OUT_OF_RANGE;
  if (band.inputRows == nullptr) return RC_BAD_ARG2;
  if (band.outputRows == nullptr) return RC_BAD_ARG3;

  const auto kernel = reinterpret_cast<RowKernel>(instance->bandKernel);
  if (kernel == nullptr) return RC_UNSUPPORTED;
  LevelTerms levelTerms[kLevels];
  GatherLevelTerms(instance, levelTerms);
  RowJob job = PrepareRowJob(instance, band, levelTerms);
  for (int32_t row = 0; row < band.rowCount; ++row) {
    if (band.inputRows[row] == nullptr) return RC_BAD_ARG2;
    if (band.outputRows[row] == nullptr) return RC_BAD_ARG3;
    job.input = InputForKernel(instance, band.inputRows[row], band.count);
    job.output = band.outputRows[row];
    job.rowNumber = WrapAdd(band.rowNumber, row);
    kernel(job);
  }
  return RC_OK;
}

}  // namespace pzn
