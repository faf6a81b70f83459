// Reading a band's input block by block: the four pixels of each 2 x 2
// block and their attribute bytes, by the instance's pixel repeat.
#pragma once

#include <cstdint>

namespace pzn::blocked {

// The attribute byte that selects the first resampled table; any other
// value selects the second.
constexpr uint8_t kFirstTableAttribute = 0x55;

struct BlockPixels {
  uint8_t pixel[4][4];  // TL, TR, BL, BR; byte k is the level on axis k
  uint8_t attribute[4];
};

struct PixelSource {
  const uint8_t* pixels[2];      // row 1, row 2
  const uint8_t* attributes[2];  // null: every pixel selects the first table
  int32_t pixelRepeat;  // 0: a pixel per dot; 1: per block; 3: per two blocks; -1: two per dot
  int32_t blocksFetched;
};

// The pixel repeats the fetch understands (the setup leaves no other).
bool IsFetchablePixelRepeat(int32_t pixelRepeat);

void FetchBlock(PixelSource& source, BlockPixels& block);

}  // namespace pzn::blocked
