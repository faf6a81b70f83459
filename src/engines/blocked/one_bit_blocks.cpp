#include "engines/blocked/one_bit_blocks.h"

#include <algorithm>

#include "engines/blocked/ink_curves.h"
#include "engines/blocked/one_bit_fetch.h"
#include "engines/blocked/one_bit_levels.h"
#include "engines/blocked/random.h"

namespace pzn::blocked {
namespace {

// The random values a block consumes: the lookup dither and each ink's pool.
struct BlockDraws {
  int32_t threshold;
  int32_t averageBits;
  int32_t pool[kOneBitPlanes];
};

// The random state carried from block to block.
struct DrawState {
  int32_t threshold;
  int32_t averageBits;
  int32_t pool;
};

// The pool hands out its bits four at a time and is refilled from the
// generator when fewer than four remain.
int32_t AdvancePool(int32_t pool) { return pool >= 16 ? pool >> 4 : DrawRandom(); }

// Draws for the blocks of a run in the generator's order. Done apart from
// the lookup so that neither disturbs the other's branch prediction.
void DrawRun(int32_t runStart, int32_t blocks, DrawState& state, BlockDraws draws[]) {
  for (int32_t b = 0; b < blocks; ++b) {
    if (((runStart + 2 * b) & 2) != 0) {
      const int32_t r = DrawRandom();
      state.threshold = r & 0x7E;
      state.averageBits = r;
    } else {
      state.averageBits >>= 2;
      state.threshold = 126 - state.threshold;
    }
    draws[b].threshold = state.threshold;
    draws[b].averageBits = state.averageBits;
    for (int k = 0; k < kOneBitPlanes; ++k) {
      state.pool = AdvancePool(state.pool);
      draws[b].pool[k] = state.pool;
    }
  }
}

// Flat white blocks of these inks skip the penalty; ink byte 5 then passes
// its error on in quarters.
constexpr bool HasZeroInkShortcut(int inkByte) { return inkByte == 6 || inkByte == 5; }

bool IsFlatWhite(const BlockLevels& levels, int inkByte) {
  return levels.flat && levels.level[kTopLeft][inkByte] == 0;
}

InklessShares ShortcutShares(int inkByte) {
  return inkByte == 5 ? InklessShares::kQuarters : InklessShares::kEighths;
}

// A flat block holds its one set of levels at every position, so all four
// positions decode alike.
BlockValues DecodeLevels(const BlockLevels& levels, int inkByte) {
  const int32_t* decode = kInkDecodeTable;
  return {{decode[levels.level[kTopLeft][inkByte]], decode[levels.level[kTopRight][inkByte]],
           decode[levels.level[kBottomLeft][inkByte]],
           decode[levels.level[kBottomRight][inkByte]]}};
}

}  // namespace

void RunOneBitBlocks(const HalftoneInstance* instance, const KernelArgs& args,
                     ChannelState channels[kOneBitPlanes], OneBitPlaneWords& words) {
  const int16_t* thresholds = BlockThresholds(instance);
  PixelSource source =
      OneBitPixelSource(args, instance->params.pixelRepeat, instance->params.planeMode == 1);
  OneBitLevelLookup lookup(instance);

  const int32_t first = DrawRandom();
  DrawState drawState{first & 0x7E, first, 0};
  BlockDraws draws[kMaxRunBlocks];
  BlockLevels levels[kMaxRunBlocks];
  OneBitInkBlock inkBlocks[kMaxRunBlocks];
  uint8_t flags[kOneBitPlanes][kMaxRunBlocks];
  const uint8_t* flagsByPlane[kOneBitPlanes];
  for (int k = 0; k < kOneBitPlanes; ++k) flagsByPlane[kOneBitInks[k].plane] = flags[k];

  const int32_t end = args.start + args.count;
  for (int32_t runStart = args.start; runStart < end; runStart += 2 * kMaxRunBlocks) {
    const int32_t blocks = std::min<int32_t>(kMaxRunBlocks, (end - runStart) / 2);
    DrawRun(runStart, blocks, drawState, draws);
    for (int32_t b = 0; b < blocks; ++b) {
      BlockPixels pixels;
      FetchOneBitBlock(source, pixels);
      lookup.Lookup(pixels, draws[b].threshold, draws[b].averageBits, levels[b]);
    }
    for (int k = 0; k < kOneBitPlanes; ++k) {
      const int inkByte = kOneBitInks[k].inkByte;
      const bool shortcut = HasZeroInkShortcut(inkByte);
      for (int32_t b = 0; b < blocks; ++b) {
        inkBlocks[b] = {DecodeLevels(levels[b], inkByte), draws[b].pool[k],
                        shortcut && IsFlatWhite(levels[b], inkByte)};
      }
      QuantizeBlockRun1(inkBlocks, blocks, runStart, ShortcutShares(inkByte), thresholds,
                        channels[k], flags[k]);
    }
    words.PutRun(flagsByPlane, blocks);
  }
}

}  // namespace pzn::blocked
