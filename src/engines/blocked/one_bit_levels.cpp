/*
 * Turns a block's four pixels into ink levels. A nearly uniform block is looked up once, from its
 * mean pixel, and the result is copied to all four positions; other blocks are looked up position
 * by position. Similar flat blocks in a row are also smoothed against the stored levels of the
 * block before, so one lookup object has to see the blocks in order.
 */
#include "engines/blocked/one_bit_levels.h"

#include <cstring>

#include "engines/blocked/two_bit_lookup.h"

namespace pzn::blocked {
namespace {

// Ink byte 4 is taken as looked up, never smoothed.
constexpr int kUnsmoothedInk = 4;

// The lookup yields twice the sum of the two nodes' bytes.
int32_t NodeSum(const InkValues& inks, int ink) { return inks.of[ink] >> 1; }

// The block tests of the two-bit lookup (IsFlatBlock, MeanPixel,
// NearStoredPixel), restated without early exits so that they inline here:
// they run for every block.
constexpr int kFlatTolerance = 23;
constexpr int kNearTolerance[4] = {8, 8, 20, 8};

// One unsigned comparison covers both sides: with tolerance 23, differences of -23 and 23 become 0
// and 46 and pass, while -24 wraps to a huge value.
bool Near(int a, int b, int tolerance) {
  return static_cast<unsigned>(a - b + tolerance) <= static_cast<unsigned>(2 * tolerance);
}

bool IsFlat(const BlockPixels& block) {
  bool flat = true;
  for (int axis = 0; axis < 4; ++axis) {
    const int tl = block.pixel[kTopLeft][axis];
    const int tr = block.pixel[kTopRight][axis];
    const int bl = block.pixel[kBottomLeft][axis];
    const int br = block.pixel[kBottomRight][axis];
    // Only three of the six pairs are compared, so the others may differ more: 100, 123, 146, 77
    // (TL, TR, BL, BR) still counts as flat.
    flat &=
        Near(tl, br, kFlatTolerance) & Near(tr, tl, kFlatTolerance) & Near(tr, bl, kFlatTolerance);
  }
  return flat;
}

void Mean(const BlockPixels& block, uint8_t mean[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    mean[axis] = static_cast<uint8_t>((block.pixel[0][axis] + block.pixel[1][axis] +
                                       block.pixel[2][axis] + block.pixel[3][axis]) >>
                                      2);
  }
}

bool NearStored(const uint8_t topLeft[4], const uint8_t stored[4]) {
  bool near = true;
  for (int axis = 0; axis < 4; ++axis)
    near &= Near(topLeft[axis], stored[axis], kNearTolerance[axis]);
  return near;
}

}  // namespace

OneBitLevelLookup::OneBitLevelLookup(const HalftoneInstance* instance)
    : tables_{DenseLut(instance, 0), DenseLut(instance, 1)}, split_(LevelSplit(instance)) {}

void OneBitLevelLookup::LookupFlat(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                                   uint8_t level[kInkBytes]) {
  const uint8_t* topLeft = block.pixel[kTopLeft];
  // Has to be decided before the stored pixel and the flag are overwritten below.
  const bool smoothed = previousFlat_ && NearStored(topLeft, storedTopLeft_);
  uint8_t mean[4];
  Mean(block, mean);
  InkValues inks;
  LookupInks(Table(block.attribute[kTopLeft]), split_, mean, threshold, inks);
  for (int ink = 0; ink < kInkBytes; ++ink) {
    const int32_t sum = NodeSum(inks, ink);
    if (smoothed && ink != kUnsmoothedInk) {
      // The sum is twice a level, so the new value weighs a quarter and the stored one three
      // quarters: sum 200, stored 60 and low bits 3 give 563 >> 3 = 70.
      level[ink] = static_cast<uint8_t>((sum + (averageBits & 7) + 6 * storedLevels_[ink]) >> 3);
    } else {
      // The random bit rounds an odd sum either way: 201 gives 100 or 101.
      level[ink] = static_cast<uint8_t>((sum + (averageBits & 1)) >> 1);
    }
    storedLevels_[ink] = level[ink];
  }
  std::memcpy(storedTopLeft_, topLeft, sizeof storedTopLeft_);
  previousFlat_ = true;
}

void OneBitLevelLookup::Lookup(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                               BlockLevels& levels) {
  levels.flat = IsFlat(block);
  if (levels.flat) {
    LookupFlat(block, threshold, averageBits, levels.level[kTopLeft]);
    for (int position = 1; position < 4; ++position) {
      std::memcpy(levels.level[position], levels.level[kTopLeft], kInkBytes);
    }
    return;
  }
  // Breaks the chain, so the next flat block is not smoothed with levels from before this one.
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
