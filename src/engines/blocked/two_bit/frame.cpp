/*
 * Brackets the block loop of a two-bit kernel: RunTwoBitKernel has the band checked first, then
 * its state built, and after the last block has the leftovers written out. A refusal comes before
 * any state is touched. What passes from block to block lives in the TwoBitBand; the error rows
 * carry what passes from band to band.
 */
#include "engines/blocked/two_bit/frame.h"

#include "engines/blocked/block/upkeep.h"
#include "engines/shared/band_range.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kTwoBitOutput = 2;
static_assert(kTwoBitBandLimits.lastBitOffset == kDotsPerWord - 1);

}  // namespace

int32_t CheckTwoBitBand(const BlockJob& job, const KernelArgs& args) {
  // With a shared input row, inputRows[1] only feeds the second pair of the source and may be
  // null.
  if (args.inputRows[0] == nullptr || (args.inputRows[1] == nullptr && !job.sharesInputRow)) {
    return RC_BAD_ARG2;
  }
  if (args.outputRows[0] == nullptr || args.outputRows[1] == nullptr) return RC_BAD_ARG3;
  if (!BandSpanFits(args.start, args.count, job.bandLimit) ||
      !BitOffsetFits(args.bitOffset, kTwoBitBandLimits)) {
    return RC_OUT_OF_RANGE;
  }
  if (job.outputBits != kTwoBitOutput) return RC_BAD_BIT_DEPTH;
  if (args.rowCount != 2) return RC_BAD_ROW_COUNT;
  // Blocks are two dots wide; the band frame hands over even counts only.
  if ((args.count & 1) != 0 || !IsFetchablePixelRepeat(job.pixelRepeat)) {
    return RC_UNSUPPORTED;
  }
  return RC_OK;
}

void StartTwoBitBand(BlockJob& job, const KernelArgs& args, int32_t inkPresenceStart,
                     TwoBitBand& band) {
  static_assert(kChannels == kErrorRowCount);
  UpkeepErrorRows(job.errorRows, kChannels, job.bandLimit, job.history, args.rowNumber, args.start,
                  args.count);
  for (int r = 0; r < kChannels; ++r) {
    band.channels[r] = FreshChannel(job.errorRows[r], inkPresenceStart);
  }

  StartPlaneWords(band.words, args.outputRows, args.planeStride, args.bitOffset, args.count);

  if (job.sharesInputRow) {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[0]},
                              {args.inputRows[1], args.inputRows[1]},
                              job.pixelRepeat,
                              0};
  } else {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[1]},
                              {args.inputRows[2], args.inputRows[3]},
                              job.pixelRepeat,
                              0};
  }
  band.grids[0] = job.denseLuts[0];
  band.grids[1] = job.denseLuts[1];
  band.levelSplit = job.levelSplit;
  band.thresholds = job.blockThresholds;
  band.dotMix = job.dotMix;

  // The threshold is even, 0 .. 126. If the first column has bit 1 clear, NextNodeThreshold
  // mirrors this draw: 0x35 gives 52, and the block uses 126 - 52 = 74.
  const int32_t first = band.random.Draw();
  band.nodeThreshold = first & kNodeThresholdMask;
  band.avgBits = first;
  // An empty pool makes the first AdvancePool draw fresh bits.
  band.pool = 0;
  band.penalty = 0;
}

void FinishTwoBitBand(TwoBitBand& band, const KernelArgs& args) {
  const int32_t end = args.start + args.count;
  // A block's own two cells are stored only while the next block is quantized, so the last block's
  // are still pending here.
  for (ChannelState& channel : band.channels) {
    channel.errors[end - 2] = channel.pending0;
    channel.errors[end - 1] = channel.pending1;
  }
  FinishPlaneWords(band.words, args.bitOffset, args.count);
}

}  // namespace pzn::blocked
