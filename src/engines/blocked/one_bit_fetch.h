// Fetching the four input pixels of each 2 x 2 block from the kernel's
// input rows, by the instance's horizontal pixel ratio.
#pragma once

#include <cstdint>

#include "engines/blocked/kernels.h"

namespace pzn::blocked {

constexpr uint8_t kFirstTableAttribute = 0x55;

// Pixels (four axis bytes each) and attribute bytes of a block, in
// position order TL, TR, BL, BR.
struct BlockPixels {
  const uint8_t* pixel[4];
  uint8_t attribute[4];
};

class OneBitPixelCursor {
 public:
  // With `sharedRow` both rows read the first pixel row, and the second
  // input pointer is the attribute row of both. A missing attribute row
  // reads as the first table's attribute.
  OneBitPixelCursor(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow);

  // Fills the next block's pixels and moves on.
  void Next(BlockPixels& block);

 private:
  enum class Kind { kTwoPixels, kOnePixel, kOnePixelPerTwoBlocks, kTwoCandidates };

  uint8_t Attribute(const uint8_t* row, int index) const {
    return row != nullptr ? row[index] : kFirstTableAttribute;
  }
  void Advance(int32_t pixelBytes, int32_t attributeBytes);

  Kind kind_;
  const uint8_t* pixels_[2];
  const uint8_t* attributes_[2];
  bool holdPixel_ = true;
};

}  // namespace pzn::blocked
