/*
 * Surrounds the quantizers of a two-bit band: checks the arguments, sets up the band state, turns
 * pixels into ink values and dot levels, and writes out the fired dots as codes. CheckTwoBitBand
 * belongs before StartTwoBitBand, which relies on its limits. For each block, ConvertBlock needs a
 * current node threshold, DotLevels works on its ink values, and EmitBlockCodes reads the flags
 * left in the channels. FinishTwoBitBand stores what the last block still holds.
 */
#include "engines/blocked/two_bit_frame.h"

#include <initializer_list>

#include "engines/blocked/two_bit_upkeep.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kTwoBitOutput = 2;
// The first word holds 16 dots; the band's first dot must fall inside it.
constexpr int32_t kMaxBitOffset = kDotsPerWord - 1;
constexpr int32_t kNodeThresholdMask = 0x7E;
constexpr int32_t kNodeThresholdSum = 126;

// In this mode inputRows[0] holds the pixels for both dot rows and inputRows[1] the attributes,
// which is why CheckTwoBitBand lets the latter be null. Otherwise rows 0 and 1 are pixels and rows
// 2 and 3 attributes.
bool SharesOneInputRow(const HalftoneInstance* instance) { return instance->params.planeMode == 1; }

const uint8_t* GridFor(const TwoBitBand& band, uint8_t attribute) {
  return band.grids[attribute == kFirstTableAttribute ? 0 : 1];
}

// The dot codes of an ink's block as two bit planes over the positions: a
// large dot (3) where level 0 fired, else medium (2) where level 1 fired,
// else small (1) where level 2 fired.
struct BlockCodes {
  uint8_t high;
  uint8_t low;
};

// Expects the three levels of one ink side by side. With large 0001, medium 0010 and any 0110,
// high is 0011 and low is 0101, so positions 0 to 3 get codes 3, 2, 1 and 0.
BlockCodes CodesOf(const ChannelState* level) {
  const uint8_t large = level[kLevelLarge].flags;
  const uint8_t medium = level[kLevelMedium].flags;
  const uint8_t any = level[kLevelAny].flags;
  return BlockCodes{static_cast<uint8_t>(large | medium),
                    static_cast<uint8_t>(large | (any & ~medium))};
}

uint32_t CodeAt(BlockCodes codes, int position) {
  return (((codes.high >> position) & 1u) << 1) | ((codes.low >> position) & 1u);
}

inline void EmitColumn(TwoBitBand& band, const BlockCodes codes[kInks], int top, int bottom) {
  const int shift = CurrentShift(band.words);
  for (int ink = 0; ink < kInks; ++ink) {
    PutCode(band.words, 0, kInkOrder[ink].plane, CodeAt(codes[ink], top), shift);
    PutCode(band.words, 1, kInkOrder[ink].plane, CodeAt(codes[ink], bottom), shift);
  }
  // Moves on only after all inks are placed, since a full word is stored and cleared at this
  // point.
  NextDot(band.words);
}

}  // namespace

int32_t CheckTwoBitBand(const HalftoneInstance* instance, const KernelArgs& args) {
  if (args.inputRows[0] == nullptr ||
      (args.inputRows[1] == nullptr && !SharesOneInputRow(instance))) {
    return RC_BAD_ARG2;
  }
  if (args.outputRows[0] == nullptr || args.outputRows[1] == nullptr) return RC_BAD_ARG3;
  // Both values are known to be non-negative here, so their unsigned sum cannot wrap, while a
  // signed one could overflow.
  if (args.start < 0 || args.count < 0 ||
      static_cast<uint32_t>(args.start) + static_cast<uint32_t>(args.count) >
          static_cast<uint32_t>(instance->params.rowWidth) ||
      args.bitOffset < 0 || args.bitOffset > kMaxBitOffset) {
    return RC_OUT_OF_RANGE;
  }
  if (instance->params.outputBits != kTwoBitOutput) return RC_BAD_BIT_DEPTH;
  if (args.rowCount != 2) return RC_BAD_ROW_COUNT;
  // Blocks are two dots wide; the band frame hands over even counts only.
  if ((args.count & 1) != 0 || !IsFetchablePixelRepeat(instance->params.pixelRepeat)) {
    return RC_UNSUPPORTED;
  }
  return RC_OK;
}

void StartTwoBitBand(HalftoneInstance* instance, const KernelArgs& args, int32_t inkPresenceStart,
                     TwoBitBand& band) {
  int32_t* rows[kChannels];
  for (int r = 0; r < kChannels; ++r) rows[r] = ErrorRow(instance, r);
  // The upkeep works on a local copy of the history, which is written back so that the next band
  // continues from this one.
  BandHistory history{instance->lastRow, instance->lastEnd};
  UpkeepErrorRows(rows, kChannels, instance->params.rowWidth, history, args.rowNumber, args.start,
                  args.count);
  instance->lastRow = history.lastRow;
  instance->lastEnd = history.lastEnd;
  for (int r = 0; r < kChannels; ++r) band.channels[r] = FreshChannel(rows[r], inkPresenceStart);

  StartPlaneWords(band.words, args.outputRows, args.planeStride, args.bitOffset, args.count);

  if (SharesOneInputRow(instance)) {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[0]},
                              {args.inputRows[1], args.inputRows[1]},
                              instance->params.pixelRepeat,
                              0};
  } else {
    band.source = PixelSource{{args.inputRows[0], args.inputRows[1]},
                              {args.inputRows[2], args.inputRows[3]},
                              instance->params.pixelRepeat,
                              0};
  }
  band.grids[0] = DenseLut(instance, 0);
  band.grids[1] = DenseLut(instance, 1);
  band.levelSplit = LevelSplit(instance);
  band.thresholds = BlockThresholds(instance);
  band.dotMix = DotMix(instance);

  // One draw gives both the first threshold, an even number from 0 to 126, and the first rounding
  // bits for the average.
  const int32_t first = DrawRandom();
  band.nodeThreshold = first & kNodeThresholdMask;
  band.avgBits = first;
  band.pool = 0;
  band.penalty = 0;
}

// Draws anew in blocks whose column has bit 1 set. In the others a threshold of 40 becomes 86,
// which keeps it even and within 0 to 126, and the shift brings two unused bits down for the
// average.
void NextNodeThreshold(TwoBitBand& band, int32_t column) {
  if ((column & 2) != 0) {
    const int32_t draw = DrawRandom();
    band.nodeThreshold = draw & kNodeThresholdMask;
    band.avgBits = draw;
  } else {
    // Mirrors the last threshold, so that two blocks share one draw.
    band.avgBits >>= 2;
    band.nodeThreshold = kNodeThresholdSum - band.nodeThreshold;
  }
}

bool ConvertBlock(const TwoBitBand& band, const BlockPixels& block, FlatAverage average,
                  FlatMemory& memory, InkValues inks[4]) {
  if (!IsFlatBlock(block)) {
    for (int p = 0; p < 4; ++p) {
      LookupInks(GridFor(band, block.attribute[p]), band.levelSplit, block.pixel[p],
                 band.nodeThreshold, inks[p]);
    }
    // The stored inks stay as they are, but clearing this keeps the next flat block from being
    // averaged with them.
    memory.previousFlat = false;
    return false;
  }
  uint8_t mean[4];
  MeanPixel(block, mean);
  InkValues& flat = inks[kTopLeft];
  LookupInks(GridFor(band, block.attribute[kTopLeft]), band.levelSplit, mean, band.nodeThreshold,
             flat);
  const uint8_t* topLeft = block.pixel[kTopLeft];
  // Averaging needs an unbroken run of flat blocks and a top-left pixel close to the last one. The
  // averaged result is stored again, so the smoothing builds up along the run: with the wide
  // quantizer's average, stored 100, fresh 120 and bits 2 give 422 >> 2 = 105.
  const bool smooth = memory.previousFlat && NearStoredPixel(topLeft, memory.topLeft);
  for (int inkByte : {0, 1, 2, 3, 5, 6}) {
    // Ink byte 4 is never averaged.
    if (smooth) flat.of[inkByte] = average(memory.inks.of[inkByte], flat.of[inkByte], band.avgBits);
    memory.inks.of[inkByte] = flat.of[inkByte];
  }
  for (int axis = 0; axis < 4; ++axis) memory.topLeft[axis] = topLeft[axis];
  memory.previousFlat = true;
  for (int p = 1; p < 4; ++p) inks[p] = flat;
  return true;
}

// Each level includes the larger dots: amounts of 10 large, 20 medium and 30 small give 10, 30 and
// 60. The level of any dot thus stands for all the ink.
void DotLevels(const DotMixEntry* dotMix, const InkValues inks[4], int inkByte, bool flat,
               BlockValues levels[kLevels]) {
  const int positions = flat ? 1 : 4;
  for (int p = 0; p < positions; ++p) {
    // Two neighbouring ink values share an entry: 200 and 201 both read entry 100.
    const DotMixEntry& mix = dotMix[inks[p].of[inkByte] >> 1];
    levels[kLevelLarge].at[p] = mix.large;
    levels[kLevelMedium].at[p] = mix.large + mix.medium;
    levels[kLevelAny].at[p] = mix.large + mix.medium + mix.small;
  }
  if (!flat) return;
  // A flat block has one set of ink values for all four positions.
  for (int l = 0; l < kLevels; ++l) {
    const int32_t value = levels[l].at[0];
    levels[l] = BlockValues{{value, value, value, value}};
  }
}

void EmitBlockCodes(TwoBitBand& band) {
  BlockCodes codes[kInks];
  // Channels lie ink by ink, with kLevels of them for each.
  for (int ink = 0; ink < kInks; ++ink) codes[ink] = CodesOf(&band.channels[ink * kLevels]);
  EmitColumn(band, codes, kTopLeft, kBottomLeft);
  EmitColumn(band, codes, kTopRight, kBottomRight);
}

void FinishTwoBitBand(TwoBitBand& band, const KernelArgs& args) {
  // A block's own two cells are normally stored by the block after it. The last block has none, so
  // its pending values go to the row here; for start 0 and count 8 these are cells 6 and 7.
  const int32_t end = args.start + args.count;
  for (ChannelState& channel : band.channels) {
    channel.errors[end - 2] = channel.pending0;
    channel.errors[end - 1] = channel.pending1;
  }
  FinishPlaneWords(band.words, args.bitOffset, args.count);
}

}  // namespace pzn::blocked
