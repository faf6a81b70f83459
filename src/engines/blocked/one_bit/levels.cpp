#include "engines/blocked/one_bit/levels.h"

#include <cstring>

#include "engines/blocked/block/lookup.h"

namespace pzn::blocked {
namespace {

// Ink byte 4 is taken as looked up, never smoothed.
constexpr int kUnsmoothedInk = 4;

// The lookup yields twice the sum of the two nodes' bytes.
int32_t NodeSum(const InkValues& inks, int ink) { return inks.of[ink] >> 1; }

}  // namespace

OneBitLevelLookup::OneBitLevelLookup(const BlockJob& job)
    : tables_{job.denseLuts[0], job.denseLuts[1]}, split_(job.levelSplit) {}

void OneBitLevelLookup::LookupFlat(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                                   uint8_t level[kInkBytes]) {
  const uint8_t* topLeft = block.pixel[kTopLeft];
  const bool smoothed = previousFlat_ && NearStoredPixel(topLeft, storedTopLeft_);
  uint8_t mean[4];
  MeanPixel(block, mean);
  InkValues inks;
  LookupInks(Table(block.attribute[kTopLeft]), split_, mean, threshold, inks);
  for (int ink = 0; ink < kInkBytes; ++ink) {
    const int32_t sum = NodeSum(inks, ink);
    if (smoothed && ink != kUnsmoothedInk) {
      level[ink] = static_cast<uint8_t>((sum + (averageBits & 7) + 6 * storedLevels_[ink]) >> 3);
    } else {
      level[ink] = static_cast<uint8_t>((sum + (averageBits & 1)) >> 1);
    }
    storedLevels_[ink] = level[ink];
  }
  std::memcpy(storedTopLeft_, topLeft, sizeof storedTopLeft_);
  previousFlat_ = true;
}

void OneBitLevelLookup::Lookup(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                               BlockLevels& levels) {
  levels.flat = IsFlatBlock(block);
  if (levels.flat) {
    LookupFlat(block, threshold, averageBits, levels.level[kTopLeft]);
    for (int position = 1; position < 4; ++position) {
      std::memcpy(levels.level[position], levels.level[kTopLeft], kInkBytes);
    }
    return;
  }
  previousFlat_ = false;
  for (int position = 0; position < 4; ++position) {
    InkValues inks;
    LookupInks(Table(block.attribute[position]), split_, block.pixel[position], threshold, inks);
    for (int ink = 0; ink < kInkBytes; ++ink) {
      levels.level[position][ink] =
          static_cast<uint8_t>((NodeSum(inks, ink) + (averageBits & 1)) >> 1);
    }
  }
}

}  // namespace pzn::blocked
