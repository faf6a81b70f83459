// The frame every two-bit kernel of mode 7 shares: it checks the call,
// keeps the error rows continuous between bands, fetches and converts each
// 2 x 2 block, feeds the random pool, runs the kernel's block quantizer
// three times per ink and packs the dot codes. A kernel is this frame
// instantiated with its quantizer, a type that provides:
//
//   static constexpr int32_t kInkPresenceStart;  // Q at the start of a call
//   static constexpr int32_t kPenaltyBase;       // f = ((e & 31) + base) x 32
//   static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits);
//   static void Quantize(int level, const BlockValues&, int32_t pool, int32_t penalty,
//                        const int16_t* thresholds, int32_t column, ChannelState&,
//                        uint8_t previousFlags);
//   // A flat block without ink byte 6 or 5, at each level.
//   static void QuantizeZeroInk(int level, int inkByte, int32_t column, ChannelState&);
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/fetch.h"
#include "engines/blocked/block/lookup.h"
#include "engines/blocked/block/quantizer_steps.h"
#include "engines/blocked/block/random.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/blocked/two_bit/words.h"

namespace pzn::blocked {

constexpr int kInks = 7;
constexpr int kLevels = 3;
constexpr int kChannels = kInks * kLevels;

// Inks in processing order: the node byte of each and its output plane.
// Ink j uses error rows 3j (large), 3j + 1 (medium) and 3j + 2 (any dot).
struct InkSlot {
  int inkByte;
  int plane;
};
inline constexpr InkSlot kInkOrder[kInks] = {{0, 0}, {1, 4}, {2, 1}, {3, 5},
                                             {6, 6}, {4, 2}, {5, 3}};

// Everything one band call works with.
struct TwoBitBand {
  ChannelState channels[kChannels];
  PlaneWords words;
  PixelSource source;
  const uint8_t* grids[2];
  const LevelSplitEntry* levelSplit;
  const int16_t* thresholds;
  const DotMixEntry* dotMix;
  int32_t nodeThreshold;  // w: even, 0 .. 126
  int32_t avgBits;        // the last draw for w, shifted on by blocks without a draw
  int32_t pool;
  int32_t penalty;
  ThreadRandom random;
};

// The ink values of the last flat block, for averaging with the next one.
struct FlatMemory {
  bool previousFlat;
  uint8_t topLeft[4];
  InkValues inks;
};

using FlatAverage = int32_t (*)(int32_t stored, int32_t fresh, int32_t avgBits);

// RC_OK, or the code the band is refused with; nothing is changed then.
int32_t CheckTwoBitBand(const BlockJob& job, const KernelArgs& args);
// Error-row upkeep, fresh channel states, first output words, first draw.
void StartTwoBitBand(BlockJob& job, const KernelArgs& args, int32_t inkPresenceStart,
                     TwoBitBand& band);

// The steps of every block, inline so that they fold into the block loop.
constexpr int32_t kNodeThresholdMask = 0x7E;
constexpr int32_t kNodeThresholdSum = 126;

inline const uint8_t* GridFor(const TwoBitBand& band, uint8_t attribute) {
  return band.grids[attribute == kFirstTableAttribute ? 0 : 1];
}

// The dot codes of an ink's block as two bit planes over the positions: a
// large dot (3) where level 0 fired, else medium (2) where level 1 fired,
// else small (1) where level 2 fired.
struct BlockCodes {
  uint8_t high;
  uint8_t low;
};

inline BlockCodes CodesOf(const ChannelState* level) {
  const uint8_t large = level[kLevelLarge].flags;
  const uint8_t medium = level[kLevelMedium].flags;
  const uint8_t any = level[kLevelAny].flags;
  return BlockCodes{static_cast<uint8_t>(large | medium),
                    static_cast<uint8_t>(large | (any & ~medium))};
}

constexpr uint32_t CodeAt(BlockCodes codes, int position) {
  return (((codes.high >> position) & 1u) << 1) | ((codes.low >> position) & 1u);
}

inline void EmitColumn(TwoBitBand& band, const BlockCodes codes[kInks], int top, int bottom) {
  const int shift = CurrentShift(band.words);
  for (int ink = 0; ink < kInks; ++ink) {
    PutCode(band.words, 0, kInkOrder[ink].plane, CodeAt(codes[ink], top), shift);
    PutCode(band.words, 1, kInkOrder[ink].plane, CodeAt(codes[ink], bottom), shift);
  }
  NextDot(band.words);
}

// Picks the node threshold of the block at `column`.
inline void NextNodeThreshold(TwoBitBand& band, int32_t column) {
  if ((column & 2) != 0) {
    const int32_t draw = band.random.Draw();
    band.nodeThreshold = draw & kNodeThresholdMask;
    band.avgBits = draw;
  } else {
    // Mirrors the last threshold, so that two blocks share one draw.
    band.avgBits >>= 2;
    band.nodeThreshold = kNodeThresholdSum - band.nodeThreshold;
  }
}

// Ink values of the block's four positions; returns whether it was flat.
inline bool ConvertBlock(const TwoBitBand& band, const BlockPixels& block, FlatAverage average,
                         FlatMemory& memory, InkValues inks[4]) {
  if (!IsFlatBlock(block)) {
    for (int p = 0; p < 4; ++p) {
      LookupInks(GridFor(band, block.attribute[p]), band.levelSplit, block.pixel[p],
                 band.nodeThreshold, inks[p]);
    }
    memory.previousFlat = false;
    return false;
  }
  uint8_t mean[4];
  MeanPixel(block, mean);
  InkValues& flat = inks[kTopLeft];
  LookupInks(GridFor(band, block.attribute[kTopLeft]), band.levelSplit, mean, band.nodeThreshold,
             flat);
  const uint8_t* topLeft = block.pixel[kTopLeft];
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

// The codes of both rows of a block, each row's two dots side by side with
// the left dot's in the upper two bits: the top row in bits 0 .. 3, the
// bottom row in bits 4 .. 7, indexed by high | low << 4.
inline constexpr auto kRowPairCodes = [] {
  struct Table {
    uint8_t of[256];
  } table{};
  for (uint32_t index = 0; index < 256; ++index) {
    const BlockCodes codes{static_cast<uint8_t>(index & 15), static_cast<uint8_t>(index >> 4)};
    auto pair = [&](int left) { return (CodeAt(codes, left) << 2) | CodeAt(codes, left + 1); };
    table.of[index] = static_cast<uint8_t>(pair(kTopLeft) | (pair(kBottomLeft) << 4));
  }
  return table;
}();

// Packs the codes of the block's left and right column into the words.
inline void EmitBlockCodes(TwoBitBand& band) {
  BlockCodes codes[kInks];
  for (int ink = 0; ink < kInks; ++ink) codes[ink] = CodesOf(&band.channels[ink * kLevels]);
  if ((band.words.dot & 1) != 0) {
    // The block's dots straddle two words.
    EmitColumn(band, codes, kTopLeft, kBottomLeft);
    EmitColumn(band, codes, kTopRight, kBottomRight);
    return;
  }
  // Both dots lie in one byte of the current words: one step per row.
  const int shift = CodeShift(band.words.dot + 1);
  for (int ink = 0; ink < kInks; ++ink) {
    const int plane = kInkOrder[ink].plane;
    const uint32_t rows = kRowPairCodes.of[codes[ink].high | (codes[ink].low << 4)];
    PutCode(band.words, 0, plane, rows & 15u, shift);
    PutCode(band.words, 1, plane, rows >> 4, shift);
  }
  NextDotPair(band.words);
}

// Flushes the pending error cells and the last output words.
void FinishTwoBitBand(TwoBitBand& band, const KernelArgs& args);

inline void AdvancePool(TwoBitBand& band) {
  const int32_t next = band.pool >> 4;
  band.pool = next != 0 ? next : band.random.Draw();
}

inline bool HasZeroInkShortcut(int inkByte) { return inkByte == 6 || inkByte == 5; }

template <class Quantizer>
int32_t Penalty(int32_t pool) {
  return ((pool & 31) + Quantizer::kPenaltyBase) * 32;
}

// The values of one ink's three dot levels at one position.
struct LevelValues {
  int32_t of[kLevels];
};

inline LevelValues LevelsOf(const DotMixEntry* dotMix, const InkValues& inks, int inkByte) {
  const DotMixEntry& mix = dotMix[inks.of[inkByte] >> 1];
  return LevelValues{{mix.large, mix.large + mix.medium, mix.large + mix.medium + mix.small}};
}

// The block's values at each dot level: one set of ink values for all four
// positions of a flat block, four otherwise.
template <bool flat>
inline void DotLevels(const DotMixEntry* dotMix, const InkValues inks[4], int inkByte,
                      BlockValues levels[kLevels]) {
  if constexpr (flat) {
    const LevelValues at = LevelsOf(dotMix, inks[0], inkByte);
    for (int l = 0; l < kLevels; ++l) {
      levels[l] = BlockValues{{at.of[l], at.of[l], at.of[l], at.of[l]}};
    }
  } else {
    for (int p = 0; p < 4; ++p) {
      const LevelValues at = LevelsOf(dotMix, inks[p], inkByte);
      for (int l = 0; l < kLevels; ++l) levels[l].at[p] = at.of[l];
    }
  }
}

template <class Quantizer, bool flat>
void QuantizeInk(TwoBitBand& band, int ink, const InkValues inks[4], int32_t column) {
  const int inkByte = kInkOrder[ink].inkByte;
  ChannelState* level = &band.channels[ink * kLevels];
  if (flat && HasZeroInkShortcut(inkByte) && inks[0].of[inkByte] == 0) {
    AdvancePool(band);
    for (int l = 0; l < kLevels; ++l) Quantizer::QuantizeZeroInk(l, inkByte, column, level[l]);
    return;
  }
  BlockValues values[kLevels];
  DotLevels<flat>(band.dotMix, inks, inkByte, values);
  AdvancePool(band);
  if (ink == 0) band.penalty = Penalty<Quantizer>(band.pool);
  Quantizer::Quantize(kLevelLarge, values[kLevelLarge], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelLarge], 0);
  AdvancePool(band);
  Quantizer::Quantize(kLevelMedium, values[kLevelMedium], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelMedium], level[kLevelLarge].flags);
  AdvancePool(band);
  band.penalty = Penalty<Quantizer>(band.pool);
  Quantizer::Quantize(kLevelAny, values[kLevelAny], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelAny], level[kLevelMedium].flags);
}

// Every ink of the block; flat blocks and others each have their own copy
// of the quantizers, so that a flat block's one value per level folds in.
template <class Quantizer>
void QuantizeInks(TwoBitBand& band, bool flat, const InkValues inks[4], int32_t column) {
  if (flat) {
    for (int ink = 0; ink < kInks; ++ink) QuantizeInk<Quantizer, true>(band, ink, inks, column);
  } else {
    for (int ink = 0; ink < kInks; ++ink) QuantizeInk<Quantizer, false>(band, ink, inks, column);
  }
}

template <class Quantizer>
int32_t RunTwoBitKernel(BlockJob& job, const KernelArgs& args) {
  const int32_t refusal = CheckTwoBitBand(job, args);
  if (refusal != RC_OK) return refusal;
  TwoBitBand band;
  StartTwoBitBand(job, args, Quantizer::kInkPresenceStart, band);
  FlatMemory flat{};
  const int32_t end = args.start + args.count;
  for (int32_t column = args.start; column < end; column += 2) {
    if (((column - args.start) & 7) == 0) {
      for (const ChannelState& channel : band.channels) PrefetchErrorsAhead(channel, column);
    }
    BlockPixels block;
    FetchBlock(band.source, block);
    NextNodeThreshold(band, column);
    InkValues inks[4];
    const bool isFlat = ConvertBlock(band, block, Quantizer::AverageFlat, flat, inks);
    QuantizeInks<Quantizer>(band, isFlat, inks, column);
    EmitBlockCodes(band);
  }
  FinishTwoBitBand(band, args);
  return RC_OK;
}

}  // namespace pzn::blocked
