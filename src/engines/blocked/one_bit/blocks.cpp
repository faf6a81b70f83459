#include "engines/blocked/one_bit/blocks.h"

#include <algorithm>

#include "engines/blocked/block/random.h"
#include "engines/blocked/one_bit/fetch.h"
#include "engines/blocked/one_bit/levels.h"

namespace pzn::blocked {
namespace {

// The random values of a run: each block's lookup dither and each ink's
// pool, by ink. Every value is a generator value (15 bits) or less.
struct RunDraws {
  int16_t threshold[kMaxRunBlocks];
  int16_t averageBits[kMaxRunBlocks];
  int16_t pool[kOneBitPlanes][kMaxRunBlocks];
};

// The random state carried from block to block.
struct DrawState {
  int32_t threshold;
  int32_t averageBits;
  int32_t pool;
};

// Draws for the blocks of a run in the generator's order. Done apart from
// the lookup so that neither disturbs the other's branch prediction.
void DrawRun(int32_t runStart, int32_t blocks, ThreadRandom& random, DrawState& carried,
             RunDraws& draws) {
  DrawState state = carried;
  uint32_t generator = random.LoadState();
  const auto draw = [&generator] {
    generator = ThreadRandom::NextState(generator);
    return ThreadRandom::ValueOf(generator);
  };
  for (int32_t b = 0; b < blocks; ++b) {
    if (((runStart + 2 * b) & 2) != 0) {
      const int32_t r = draw();
      state.threshold = r & 0x7E;
      state.averageBits = r;
    } else {
      state.averageBits >>= 2;
      state.threshold = 126 - state.threshold;
    }
    draws.threshold[b] = static_cast<int16_t>(state.threshold);
    draws.averageBits[b] = static_cast<int16_t>(state.averageBits);
    for (int k = 0; k < kOneBitPlanes; ++k) {
      // The pool hands out its bits four at a time and is refilled from
      // the generator when fewer than four remain.
      state.pool = state.pool >= 16 ? state.pool >> 4 : draw();
      draws.pool[k][b] = static_cast<int16_t>(state.pool);
    }
  }
  random.StoreState(generator);
  carried = state;
}

// Flat white blocks of these inks skip the penalty; ink byte 5 then passes
// its error on in quarters.
constexpr bool HasZeroInkShortcut(int inkByte) { return inkByte == 6 || inkByte == 5; }

InklessShares ShortcutShares(int inkByte) {
  return inkByte == 5 ? InklessShares::kQuarters : InklessShares::kEighths;
}

}  // namespace

void RunOneBitBlocks(const BlockJob& job, const KernelArgs& args,
                     ChannelState channels[kOneBitPlanes], OneBitPlaneWords& words) {
  const int16_t* thresholds = job.blockThresholds;
  PixelSource source = OneBitPixelSource(args, job.pixelRepeat, job.sharesInputRow);
  OneBitLevelLookup lookup(job);

  ThreadRandom random;
  const int32_t first = random.Draw();
  DrawState drawState{first & 0x7E, first, 0};
  RunDraws draws;
  BlockPixels pixels[kMaxRunBlocks];
  BlockNodes nodes[kMaxRunBlocks];
  BlockLevels levels[kMaxRunBlocks];
  // Whole: the words read flags in groups of eight blocks.
  uint8_t flags[kOneBitPlanes][kMaxRunBlocks] = {};
  const uint8_t* flagsByPlane[kOneBitPlanes];
  for (int k = 0; k < kOneBitPlanes; ++k) flagsByPlane[kOneBitInks[k].plane] = flags[k];

  const int32_t end = args.start + args.count;
  for (int32_t runStart = args.start; runStart < end; runStart += 2 * kMaxRunBlocks) {
    const int32_t blocks = std::min<int32_t>(kMaxRunBlocks, (end - runStart) / 2);
    DrawRun(runStart, blocks, random, drawState, draws);
    // All nodes of the run are asked for before the first is read.
    for (int32_t b = 0; b < blocks; ++b) {
      FetchOneBitBlock(source, pixels[b]);
      lookup.Plan(pixels[b], draws.threshold[b], nodes[b]);
    }
    for (int32_t b = 0; b < blocks; ++b) {
      lookup.Lookup(pixels[b], nodes[b], draws.averageBits[b], levels[b]);
    }
    for (int k = 0; k < kOneBitPlanes; ++k) {
      const int inkByte = kOneBitInks[k].inkByte;
      const OneBitInkRun run{levels,
                             draws.pool[k],
                             blocks,
                             runStart,
                             inkByte,
                             HasZeroInkShortcut(inkByte),
                             ShortcutShares(inkByte)};
      QuantizeBlockRun1(run, thresholds, channels[k], flags[k]);
    }
    words.PutRun(flagsByPlane, blocks);
  }
}

}  // namespace pzn::blocked
