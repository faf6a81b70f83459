#include "engines/blocked/two_bit/frame.h"

#include "engines/blocked/block/upkeep.h"
#include "engines/shared/band_range.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kTwoBitOutput = 2;
static_assert(kTwoBitBandLimits.lastBitOffset == kDotsPerWord - 1);

bool SharesOneInputRow(const HalftoneInstance* instance) { return instance->params.planeMode == 1; }

}  // namespace

int32_t CheckTwoBitBand(const HalftoneInstance* instance, const KernelArgs& args) {
  if (args.inputRows[0] == nullptr ||
      (args.inputRows[1] == nullptr && !SharesOneInputRow(instance))) {
    return RC_BAD_ARG2;
  }
  if (args.outputRows[0] == nullptr || args.outputRows[1] == nullptr) return RC_BAD_ARG3;
  if (!BandSpanFits(args.start, args.count, BandLimit(instance)) ||
      !BitOffsetFits(args.bitOffset, kTwoBitBandLimits)) {
    return RC_OUT_OF_RANGE;
  }
  if (instance->params.outputBits != kTwoBitOutput) return RC_BAD_BIT_DEPTH;
  if (args.rowCount != 2) return RC_BAD_ROW_COUNT;
  // Blocks are two dots wide; the band frame hands over even counts only.
  if ((args.count & 1) != 0 || !IsFetchablePixelRepeat(KernelPixelRepeat(instance))) {
    return RC_UNSUPPORTED;
  }
  return RC_OK;
}

void StartTwoBitBand(HalftoneInstance* instance, const KernelArgs& args, int32_t inkPresenceStart,
                     TwoBitBand& band) {
  int32_t* rows[kChannels];
  for (int r = 0; r < kChannels; ++r) rows[r] = ErrorRow(instance, r);
  BandHistory history{instance->lastRow, instance->lastEnd};
  UpkeepErrorRows(rows, kChannels, BandLimit(instance), history, args.rowNumber, args.start,
                  args.count);
  instance->lastRow = history.lastRow;
  instance->lastEnd = history.lastEnd;
  for (int r = 0; r < kChannels; ++r) band.channels[r] = FreshChannel(rows[r], inkPresenceStart);

  StartPlaneWords(band.words, args.outputRows, args.planeStride, args.bitOffset, args.count);

  if (SharesOneInputRow(instance)) {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[0]},
                              {args.inputRows[1], args.inputRows[1]},
                              KernelPixelRepeat(instance),
                              0};
  } else {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[1]},
                              {args.inputRows[2], args.inputRows[3]},
                              KernelPixelRepeat(instance),
                              0};
  }
  band.grids[0] = DenseLut(instance, 0);
  band.grids[1] = DenseLut(instance, 1);
  band.levelSplit = LevelSplit(instance);
  band.thresholds = BlockThresholds(instance);
  band.dotMix = DotMix(instance);

  const int32_t first = band.random.Draw();
  band.nodeThreshold = first & kNodeThresholdMask;
  band.avgBits = first;
  band.pool = 0;
  band.penalty = 0;
}

void FinishTwoBitBand(TwoBitBand& band, const KernelArgs& args) {
  const int32_t end = args.start + args.count;
  for (ChannelState& channel : band.channels) {
    channel.errors[end - 2] = channel.pending0;
    channel.errors[end - 1] = channel.pending1;
  }
  FinishPlaneWords(band.words, args.bitOffset, args.count);
}

}  // namespace pzn::blocked
