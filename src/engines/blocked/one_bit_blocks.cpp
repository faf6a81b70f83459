#include "engines/blocked/one_bit_blocks.h"

#include "engines/blocked/ink_curves.h"
#include "engines/blocked/one_bit_fetch.h"
#include "engines/blocked/one_bit_levels.h"
#include "engines/blocked/random.h"

namespace pzn::blocked {
namespace {

// The pool hands out its bits four at a time and is refilled from the
// generator when fewer than four remain.
int32_t AdvancePool(int32_t pool) { return pool >= 16 ? pool >> 4 : DrawRandom(); }

int32_t HistoryPenalty(int32_t pool) { return ((pool & 31) + 6) * 32; }

// Flat white blocks of these inks skip the penalty; ink byte 5 then passes
// its error on in quarters.
bool TakesZeroInkShortcut(const BlockLevels& levels, int inkByte) {
  return levels.flat && (inkByte == 6 || inkByte == 5) && levels.level[kTopLeft][inkByte] == 0;
}

BlockValues DecodeLevels(const BlockLevels& levels, int inkByte) {
  const int32_t* decode = kInkDecodeTable;
  if (levels.flat) {
    const int32_t v = decode[levels.level[kTopLeft][inkByte]];
    return {{v, v, v, v}};
  }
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
  int32_t threshold = first & 0x7E;
  int32_t averageBits = first;
  int32_t pool = 0;
  BlockPixels pixels;
  BlockLevels levels;
  const int32_t end = args.start + args.count;
  for (int32_t t = args.start; t < end; t += 2) {
    FetchOneBitBlock(source, pixels);
    if ((t & 2) != 0) {
      const int32_t r = DrawRandom();
      threshold = r & 0x7E;
      averageBits = r;
    } else {
      averageBits >>= 2;
      threshold = 126 - threshold;
    }
    lookup.Lookup(pixels, threshold, averageBits, levels);

    uint8_t flagsByPlane[kOneBitPlanes];
    for (int k = 0; k < kOneBitPlanes; ++k) {
      const int inkByte = kOneBitInks[k].inkByte;
      if (TakesZeroInkShortcut(levels, inkByte)) {
        pool = AdvancePool(pool);
        QuantizeInklessBlock1(t, inkByte == 5 ? InklessShares::kQuarters : InklessShares::kEighths,
                              channels[k]);
      } else {
        const BlockValues values = DecodeLevels(levels, inkByte);
        pool = AdvancePool(pool);
        QuantizeBlock1(values, pool, HistoryPenalty(pool), t, thresholds, channels[k]);
      }
      flagsByPlane[kOneBitInks[k].plane] = channels[k].flags;
    }
    words.PutBlock(flagsByPlane);
  }
}

}  // namespace pzn::blocked
