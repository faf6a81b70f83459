#include "engines/blocked/one_bit_levels.h"

#include <cstdlib>

namespace pzn::blocked {
namespace {

constexpr int32_t kFlatSpread = 23;
// How close a flat block's TL pixel must be to the previous flat block's
// for their levels to be smoothed together, by axis.
constexpr int32_t kSmoothingReach[4] = {8, 8, 20, 8};
// Ink byte 4 is taken as looked up, never smoothed.
constexpr int kUnsmoothedInk = 4;

bool IsFlat(const BlockPixels& block) {
  const uint8_t* tl = block.pixel[0];
  const uint8_t* tr = block.pixel[1];
  const uint8_t* bl = block.pixel[2];
  const uint8_t* br = block.pixel[3];
  for (int k = 0; k < 4; ++k) {
    if (std::abs(tl[k] - br[k]) > kFlatSpread || std::abs(tr[k] - tl[k]) > kFlatSpread ||
        std::abs(tr[k] - bl[k]) > kFlatSpread) {
      return false;
    }
  }
  return true;
}

}  // namespace

OneBitLevelLookup::OneBitLevelLookup(const HalftoneInstance* instance)
    : tables_{DenseLut(instance, 0), DenseLut(instance, 1)}, split_(LevelSplit(instance)) {}

void OneBitLevelLookup::FetchNodePair(const uint8_t* axes, uint8_t attribute, int32_t threshold,
                                      int32_t sums[kInkBytes]) const {
  uint32_t nearNode[4];
  uint32_t farNode[4];
  for (int k = 0; k < 4; ++k) {
    const LevelSplitEntry& split = split_[axes[k]];
    nearNode[k] = split.node + (split.weight <= threshold ? 1u : 0u);
    farNode[k] = split.node + (split.weight <= threshold + 128 ? 1u : 0u);
  }
  const uint8_t* table = tables_[attribute == kFirstTableAttribute ? 0 : 1];
  const uint8_t* a = table + DenseNodeOffset(nearNode[0], nearNode[1], nearNode[2], nearNode[3]);
  const uint8_t* b = table + DenseNodeOffset(farNode[0], farNode[1], farNode[2], farNode[3]);
  for (int ink = 0; ink < kInkBytes; ++ink) sums[ink] = a[ink] + b[ink];
}

void OneBitLevelLookup::LookupFlat(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                                   uint8_t level[kInkBytes]) {
  const uint8_t* topLeft = block.pixel[0];
  uint8_t average[4];
  bool nearPrevious = previousFlat_;
  for (int k = 0; k < 4; ++k) {
    average[k] = static_cast<uint8_t>(
        (block.pixel[0][k] + block.pixel[1][k] + block.pixel[2][k] + block.pixel[3][k]) >> 2);
    if (std::abs(topLeft[k] - storedAxes_[k]) > kSmoothingReach[k]) nearPrevious = false;
  }
  int32_t sums[kInkBytes];
  FetchNodePair(average, block.attribute[0], threshold, sums);
  for (int ink = 0; ink < kInkBytes; ++ink) {
    if (nearPrevious && ink != kUnsmoothedInk) {
      level[ink] =
          static_cast<uint8_t>((sums[ink] + (averageBits & 7) + 6 * storedLevels_[ink]) >> 3);
    } else {
      level[ink] = static_cast<uint8_t>((sums[ink] + (averageBits & 1)) >> 1);
    }
    storedLevels_[ink] = level[ink];
  }
  for (int k = 0; k < 4; ++k) storedAxes_[k] = topLeft[k];
  previousFlat_ = true;
}

void OneBitLevelLookup::Lookup(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                               BlockLevels& levels) {
  levels.flat = IsFlat(block);
  if (levels.flat) {
    LookupFlat(block, threshold, averageBits, levels.level[0]);
    for (int position = 1; position < 4; ++position) {
      for (int ink = 0; ink < kInkBytes; ++ink) levels.level[position][ink] = levels.level[0][ink];
    }
    return;
  }
  previousFlat_ = false;
  for (int position = 0; position < 4; ++position) {
    int32_t sums[kInkBytes];
    FetchNodePair(block.pixel[position], block.attribute[position], threshold, sums);
    for (int ink = 0; ink < kInkBytes; ++ink) {
      levels.level[position][ink] = static_cast<uint8_t>((sums[ink] + (averageBits & 1)) >> 1);
    }
  }
}

}  // namespace pzn::blocked
