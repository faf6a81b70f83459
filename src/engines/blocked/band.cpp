// The band frame of modes 7 and 8: checks, the row pair the kernels need,
// the kernel for the resolution, the job record the kernels work from, the
// even part of the band and its odd dot.
#include "engines/blocked/band.h"

#include <cstdint>

#include "engines/blocked/blocked.h"
#include "engines/blocked/odd_dot.h"
#include "engines/blocked/setup/tables.h"
#include "engines/shared/band_range.h"
#include "engines/shared/input_expansion.h"
#include "engines/shared/resolution_ratio.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kAttributeBytes = 1;

int32_t Width(const HalftoneInstance* instance) { return BandLimit(instance); }

bool SharesInputRow(const HalftoneInstance* instance) { return instance->params.planeMode == 1; }

// Input pixels that cover two or four dots leave no odd dot to run.
bool RunsOddDot(const HalftoneInstance* instance) {
  return !kPixelRepeatsWithoutOddDot.Has(KernelPixelRepeat(instance));
}

// Bytes of one plane that a kernel may touch for a band: whole 32-bit words.
int64_t PlaneBytes(const HalftoneInstance* instance, const BandArgs& band) {
  const int64_t bits =
      (static_cast<int64_t>(band.bitOffset) + band.count) * instance->params.outputBits;
  return (bits + 31) / 32 * 4;
}

uint8_t* Buffer(HalftoneInstance* instance, int slot) {
  return static_cast<uint8_t*>(instance->blocks[slot].ptr);
}

const uint8_t* ExpandPixels(HalftoneInstance* instance, const uint8_t* row, int slot,
                            int32_t count) {
  if (row == nullptr) return nullptr;
  return ExpandInputRow(row, Buffer(instance, slot), instance, kInputPixelBytes, count);
}

const uint8_t* ExpandAttributes(HalftoneInstance* instance, const uint8_t* row, int slot,
                                int32_t count) {
  if (row == nullptr) return nullptr;
  return ExpandInputRow(row, Buffer(instance, slot), instance, kAttributeBytes, count);
}

}  // namespace

int32_t CheckBand(const HalftoneInstance* instance, const BandArgs& band) {
  if (!BitOffsetFits(band.bitOffset, instance->bandLimits)) return RC_OUT_OF_RANGE;
  if (!BandSpanFits(band.start, band.count, Width(instance))) return RC_OUT_OF_RANGE;
  const int64_t end = static_cast<int64_t>(band.start) + band.count;
  if (band.rowCount != 1 && band.rowCount != 2) return RC_UNSUPPORTED;
  // A single dot of pixels that cover two or four dots has no even part and
  // no odd dot that could run: refused before any row is looked at.
  if (band.count == 1 && !RunsOddDot(instance)) return RC_UNSUPPORTED;
  // An odd dot runs as a pair with the dot after the band, which must lie
  // within the band limit too.
  if ((band.count & 1) != 0 && RunsOddDot(instance) && end + 1 > Width(instance)) {
    return RC_OUT_OF_RANGE;
  }

  const bool pair = band.rowCount == 2;
  if (band.inputRows == nullptr || band.inputRows[0] == nullptr) return RC_BAD_ARG2;
  if (pair && !SharesInputRow(instance) && band.inputRows[1] == nullptr) return RC_BAD_ARG2;
  if (band.outputRows == nullptr || band.outputRows[0] == nullptr) return RC_BAD_ARG3;
  if (pair && band.outputRows[1] == nullptr) return RC_BAD_ARG3;
  // A single row's partner goes to the instance's discard row, which holds
  // seven planes of at most width x outputBits bytes each.
  if (!pair) {
    const int64_t reach = 6 * static_cast<int64_t>(band.planeStride) + PlaneBytes(instance, band);
    if (band.planeStride < 0 || reach > instance->blocks[kScratchOutSlot].size) {
      return RC_OUT_OF_RANGE;
    }
  }
  return RC_OK;
}

// The kernel rows for the band: a single row is paired with filler rows
// whose dots go to the discard row; with one colour table the attribute rows
// are not read.
KernelArgs FrameRows(HalftoneInstance* instance, const BandArgs& band) {
  const bool pair = band.rowCount == 2;
  const bool oneTable = instance->lutCount == 1;
  KernelArgs rows{};
  rows.inputRows[0] = ExpandPixels(instance, band.inputRows[0], kReplicationSlot, band.count);
  if (SharesInputRow(instance)) {
    // The second pointer is the attribute row of both rows.
    rows.inputRows[1] =
        oneTable ? instance->attrFillRow
                 : ExpandAttributes(instance, band.inputRows[1], kAttrExpansionSlot, band.count);
    rows.inputRows[2] = instance->attrFillRow;
    rows.inputRows[3] = instance->attrFillRow;
  } else {
    rows.inputRows[1] =
        pair ? ExpandPixels(instance, band.inputRows[1], kReplicationSlot + 1, band.count)
             : instance->pixelFillRow;
    if (oneTable) {
      rows.inputRows[2] = instance->attrFillRow;
      rows.inputRows[3] = instance->attrFillRow;
    } else {
      rows.inputRows[2] =
          ExpandAttributes(instance, band.inputRows[2], kAttrExpansionSlot, band.count);
      rows.inputRows[3] =
          pair ? ExpandAttributes(instance, band.inputRows[3], kAttrExpansionSlot + 1, band.count)
               : instance->attrFillRow;
    }
  }
  rows.outputRows[0] = band.outputRows[0];
  rows.outputRows[1] = pair ? band.outputRows[1] : instance->scratchOutRow;
  rows.planeStride = band.planeStride;
  rows.bitOffset = band.bitOffset;
  rows.count = band.count;
  rows.start = band.start;
  rows.rowCount = 2;
  rows.rowNumber = band.rowNumber;
  rows.passThroughA = 0;
  rows.passThroughB = band.reservedArg;
  return rows;
}

BlockKernel ChooseKernel(const HalftoneInstance* instance) {
  if (instance->mode == kModeOneBitBlocks) return OneBitKernel;
  const int32_t hRes = instance->params.hRes;
  const int32_t vRes = instance->params.vRes;
  if (IsResolution(hRes, vRes, k2880By720)) return TwoBitKernel2880;
  switch (ClassifyResolutionRatio(hRes, vRes)) {
    case ResolutionRatio::kTwiceAsWide:
    case ResolutionRatio::kZeroByZero:  // 2 : 1 is tested first
      return TwoBitKernelWide;
    case ResolutionRatio::kEqual:
      return TwoBitKernelSquare;
    case ResolutionRatio::kTwiceAsTall:
      return TwoBitKernelTall;
    case ResolutionRatio::kFourTimesAsWide:
    case ResolutionRatio::kUnlisted:
      break;
  }
  return nullptr;
}

BlockJob JobOf(HalftoneInstance* instance) {
  BlockJob job{};
  job.denseLuts[0] = DenseLut(instance, 0);
  job.denseLuts[1] = DenseLut(instance, 1);
  job.levelSplit = LevelSplit(instance);
  job.blockThresholds = BlockThresholds(instance);
  job.dotMix = DotMix(instance);
  for (int r = 0; r < kErrorRowCount; ++r) job.errorRows[r] = ErrorRow(instance, r);
  job.bandLimit = BandLimit(instance);
  job.pixelRepeat = KernelPixelRepeat(instance);
  job.outputBits = instance->params.outputBits;
  job.sharesInputRow = SharesInputRow(instance);
  job.history = BandHistory{instance->lastRow, instance->lastEnd};
  return job;
}

namespace {

void KeepHistory(HalftoneInstance* instance, const BlockJob& job) {
  instance->lastRow = job.history.lastRow;
  instance->lastEnd = job.history.lastEnd;
}

int32_t RunRows(HalftoneInstance* instance, const BandArgs& band, BlockKernel kernel,
                BlockJob& job) {
  KernelArgs rows = FrameRows(instance, band);
  const int32_t even = band.count & ~1;
  if (even > 0) {
    rows.count = even;
    const int32_t result = kernel(job, rows);
    if (result != RC_OK) return result;
  }
  if (even == band.count) return RC_OK;
  if (!RunsOddDot(instance)) return RC_UNSUPPORTED;
  return RunOddDot(job, kernel, rows, even, band.rowCount);
}

}  // namespace

int32_t RunKernel(HalftoneInstance* instance, BlockKernel kernel, const KernelArgs& args) {
  BlockJob job = JobOf(instance);
  const int32_t result = kernel(job, args);
  KeepHistory(instance, job);
  return result;
}

int32_t RunBand(HalftoneInstance* instance, const BandArgs& band, BlockKernel kernel) {
  BlockJob job = JobOf(instance);
  const int32_t result = RunRows(instance, band, kernel, job);
  KeepHistory(instance, job);
  return result;
}

}  // namespace pzn::blocked

namespace pzn {

void BlockedCompleteSequence(HalftoneInstance* instance) {
  instance->bandKernel = reinterpret_cast<void (*)()>(blocked::ChooseKernel(instance));
}

int32_t BlockedBand(HalftoneInstance* instance, const BandArgs& band) {
  const int32_t result = blocked::CheckBand(instance, band);
  if (result != RC_OK) return result;
  const auto kernel = reinterpret_cast<BlockKernel>(instance->bandKernel);
  if (kernel == nullptr) return RC_UNSUPPORTED;
  return blocked::RunBand(instance, band, kernel);
}

}  // namespace pzn
