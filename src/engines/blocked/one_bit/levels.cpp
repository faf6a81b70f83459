/*
 * Turns a block's pixels into ink levels in two steps, so that table nodes can be prefetched: Plan
 * picks two nodes per pixel and Lookup averages their bytes. Lookup also carries the last flat
 * block's levels and top-left pixel from call to call, so its results depend on block order,
 * whereas Plan leaves that state alone.
 */
#include "engines/blocked/one_bit/levels.h"

#include <cstring>

#include "engines/blocked/block/lookup.h"

namespace pzn::blocked {
namespace {

// Ink byte 4 is taken as looked up, never smoothed.
constexpr int kUnsmoothedInk = 4;

// The sum of the two nodes' bytes for one ink.
int32_t NodeSum(const uint8_t* const pair[2], int ink) { return pair[0][ink] + pair[1][ink]; }

inline void Prefetch(const uint8_t* node) {
#if defined(__GNUC__)
  __builtin_prefetch(node);
#else
  (void)node;
#endif
}

}  // namespace

OneBitLevelLookup::OneBitLevelLookup(const BlockJob& job)
    : tables_{job.denseLuts[0], job.denseLuts[1]}, split_(job.levelSplit) {}

void OneBitLevelLookup::PlanPixel(const uint8_t* table, const uint8_t pixel[4], int32_t threshold,
                                  const uint8_t* pair[2]) const {
  const NodePair nodes = ChooseNodes(table, split_, pixel, threshold);
  pair[0] = nodes.first;
  pair[1] = nodes.second;
  Prefetch(pair[0]);
  Prefetch(pair[1]);
}

void OneBitLevelLookup::Plan(const BlockPixels& block, int32_t threshold, BlockNodes& nodes) const {
  nodes.flat = IsFlatBlock(block);
  if (nodes.flat) {
    uint8_t mean[4];
    MeanPixel(block, mean);
    // Only the top-left pair is written for a flat block, so Lookup must test flat before it reads
    // the others.
    PlanPixel(Table(block.attribute[kTopLeft]), mean, threshold, nodes.pair[kTopLeft]);
    return;
  }
  for (int position = 0; position < 4; ++position) {
    PlanPixel(Table(block.attribute[position]), block.pixel[position], threshold,
              nodes.pair[position]);
  }
}

void OneBitLevelLookup::LookupFlat(const BlockPixels& block, const BlockNodes& nodes,
                                   int32_t averageBits, uint8_t level[kInkBytes]) {
  const uint8_t* topLeft = block.pixel[kTopLeft];
  const bool smoothed = previousFlat_ && NearStoredPixel(topLeft, storedTopLeft_);
  const uint8_t* const* pair = nodes.pair[kTopLeft];
  // Both forms side by side and a select: whether the block is smoothed
  // follows the image and is poorly predicted.
  for (int ink = 0; ink < kInkBytes; ++ink) {
    const int32_t sum = NodeSum(pair, ink);
    // The new average weighs one quarter and the stored level three quarters. Sum 200, stored
    // level 80 and rounding 4 give (200 + 4 + 480) >> 3 = 85, where the plain form gives 100. The
    // largest case, (510 + 7 + 1530) >> 3, is 255 and still fits a byte.
    const int32_t smooth = (sum + (averageBits & 7) + 6 * storedLevels_[ink]) >> 3;
    const int32_t plain = (sum + (averageBits & 1)) >> 1;
    const bool useSmooth = smoothed && ink != kUnsmoothedInk;
    level[ink] = static_cast<uint8_t>(useSmooth ? smooth : plain);
  }
  // The smoothed levels themselves are stored, so earlier flat blocks keep a fading influence
  // along a run of similar ones.
  std::memcpy(storedLevels_, level, sizeof storedLevels_);
  std::memcpy(storedTopLeft_, topLeft, sizeof storedTopLeft_);
  previousFlat_ = true;
}

void OneBitLevelLookup::Lookup(const BlockPixels& block, const BlockNodes& nodes,
                               int32_t averageBits, BlockLevels& levels) {
  levels.flat = nodes.flat;
  if (levels.flat) {
    LookupFlat(block, nodes, averageBits, levels.level[kTopLeft]);
    for (int position = 1; position < 4; ++position) {
      std::memcpy(levels.level[position], levels.level[kTopLeft], kInkBytes);
    }
    return;
  }
  // A block that is not flat breaks the chain: the next flat block takes the plain average.
  previousFlat_ = false;
  for (int position = 0; position < 4; ++position) {
    for (int ink = 0; ink < kInkBytes; ++ink) {
      // The low bit decides how an odd sum rounds: 5 becomes 2 or 3.
      levels.level[position][ink] =
          static_cast<uint8_t>((NodeSum(nodes.pair[position], ink) + (averageBits & 1)) >> 1);
    }
  }
}

}  // namespace pzn::blocked
