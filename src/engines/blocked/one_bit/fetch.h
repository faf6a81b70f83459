// Fetching the four input pixels of each 2 x 2 block for the one-bit
// kernel. It reads the rows as the two-bit kernels do, except that of two
// candidate pixels per dot it takes the one with more weighted ink.
#pragma once

#include <cstring>

#include "engines/blocked/block/fetch.h"
#include "engines/blocked/kernels.h"

namespace pzn::blocked {

// The kernel's input rows as a pixel source. With `sharedRow` both rows
// read the first pixel row and the second input pointer is the attribute
// row of both.
PixelSource OneBitPixelSource(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow);

// Of a dot's two candidate pixels the one with the larger key, the first on
// a tie.
inline const uint8_t* HeavierCandidate(const uint8_t* candidates) {
  const auto key = [](const uint8_t* c) {
    return static_cast<uint16_t>(4 * c[0] + 4 * c[1] + c[2] + 16 * c[3]);
  };
  const uint8_t* second = candidates + block_fetch::kPixelBytes;
  return key(second) > key(candidates) ? second : candidates;
}

// Inline: it runs for every block.
inline void FetchOneBitBlock(PixelSource& source, BlockPixels& block) {
  if (source.pixelRepeat != -1) {
    FetchBlock(source, block);
    return;
  }
  // Attribute bytes are not read: every position uses the first table.
  using block_fetch::kPixelBytes;
  std::memset(block.attribute, kFirstTableAttribute, sizeof block.attribute);
  for (int row = 0; row < 2; ++row) {
    const uint8_t*& pixels = source.pixels[row];
    std::memcpy(block.pixel[2 * row], HeavierCandidate(pixels), kPixelBytes);
    std::memcpy(block.pixel[2 * row + 1], HeavierCandidate(pixels + 2 * kPixelBytes), kPixelBytes);
    pixels += 4 * kPixelBytes;
  }
  ++source.blocksFetched;
}

}  // namespace pzn::blocked
