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

#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block.h"
#include "engines/blocked/random.h"
#include "engines/blocked/tables.h"
#include "engines/blocked/two_bit_channel.h"
#include "engines/blocked/two_bit_fetch.h"
#include "engines/blocked/two_bit_lookup.h"
#include "engines/blocked/two_bit_words.h"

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
};

// The ink values of the last flat block, for averaging with the next one.
struct FlatMemory {
  bool previousFlat;
  uint8_t topLeft[4];
  InkValues inks;
};

using FlatAverage = int32_t (*)(int32_t stored, int32_t fresh, int32_t avgBits);

// RC_OK, or the code the band is refused with; nothing is changed then.
int32_t CheckTwoBitBand(const HalftoneInstance* instance, const KernelArgs& args);
// Error-row upkeep, fresh channel states, first output words, first draw.
void StartTwoBitBand(HalftoneInstance* instance, const KernelArgs& args, int32_t inkPresenceStart,
                     TwoBitBand& band);
// Picks the node threshold of the block at `column`.
void NextNodeThreshold(TwoBitBand& band, int32_t column);
// Ink values of the block's four positions; returns whether it was flat.
bool ConvertBlock(const TwoBitBand& band, const BlockPixels& block, FlatAverage average,
                  FlatMemory& memory, InkValues inks[4]);
// Values of the three dot levels of one ink from the dot mix.
void DotLevels(const DotMixEntry* dotMix, const InkValues inks[4], int inkByte, bool flat,
               BlockValues levels[kLevels]);
// Packs the codes of the block's left and right column into the words.
void EmitBlockCodes(TwoBitBand& band);
// Flushes the pending error cells and the last output words.
void FinishTwoBitBand(TwoBitBand& band, const KernelArgs& args);

inline int32_t AdvancePool(int32_t pool) {
  const int32_t next = pool >> 4;
  return next != 0 ? next : DrawRandom();
}

inline bool HasZeroInkShortcut(int inkByte) { return inkByte == 6 || inkByte == 5; }

template <class Quantizer>
int32_t Penalty(int32_t pool) {
  return ((pool & 31) + Quantizer::kPenaltyBase) * 32;
}

template <class Quantizer>
void QuantizeInk(TwoBitBand& band, int ink, bool flat, const InkValues inks[4], int32_t column) {
  const int inkByte = kInkOrder[ink].inkByte;
  ChannelState* level = &band.channels[ink * kLevels];
  if (flat && HasZeroInkShortcut(inkByte) && inks[0].of[inkByte] == 0) {
    band.pool = AdvancePool(band.pool);
    for (int l = 0; l < kLevels; ++l) Quantizer::QuantizeZeroInk(l, inkByte, column, level[l]);
    return;
  }
  BlockValues values[kLevels];
  DotLevels(band.dotMix, inks, inkByte, flat, values);
  band.pool = AdvancePool(band.pool);
  if (ink == 0) band.penalty = Penalty<Quantizer>(band.pool);
  Quantizer::Quantize(kLevelLarge, values[kLevelLarge], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelLarge], 0);
  band.pool = AdvancePool(band.pool);
  Quantizer::Quantize(kLevelMedium, values[kLevelMedium], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelMedium], level[kLevelLarge].flags);
  band.pool = AdvancePool(band.pool);
  band.penalty = Penalty<Quantizer>(band.pool);
  Quantizer::Quantize(kLevelAny, values[kLevelAny], band.pool, band.penalty, band.thresholds,
                      column, level[kLevelAny], level[kLevelMedium].flags);
}

template <class Quantizer>
int32_t RunTwoBitKernel(HalftoneInstance* instance, const KernelArgs& args) {
  const int32_t refusal = CheckTwoBitBand(instance, args);
  if (refusal != RC_OK) return refusal;
  TwoBitBand band;
  StartTwoBitBand(instance, args, Quantizer::kInkPresenceStart, band);
  FlatMemory flat{};
  const int32_t end = args.start + args.count;
  for (int32_t column = args.start; column < end; column += 2) {
    BlockPixels block;
    FetchBlock(band.source, block);
    NextNodeThreshold(band, column);
    InkValues inks[4];
    const bool isFlat = ConvertBlock(band, block, Quantizer::AverageFlat, flat, inks);
    for (int ink = 0; ink < kInks; ++ink) QuantizeInk<Quantizer>(band, ink, isFlat, inks, column);
    EmitBlockCodes(band);
  }
  FinishTwoBitBand(band, args);
  return RC_OK;
}

}  // namespace pzn::blocked
