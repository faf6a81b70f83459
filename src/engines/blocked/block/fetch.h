// Reading a band's input block by block: the four pixels of each 2 x 2
// block and their attribute bytes, by the instance's pixel repeat.
#pragma once

#include <cstdint>
#include <cstring>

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

// The steps of FetchBlock, apart so that other readers of pixels keep
// their own names.
namespace block_fetch {

constexpr int kPixelBytes = 4;

// Of two candidate pixels for one dot, the one with less weighted ink; the
// first on a tie.
inline const uint8_t* LighterCandidate(const uint8_t* candidates) {
  auto key = [](const uint8_t* c) { return 4 * c[0] + 4 * c[1] + c[2] + 16 * c[3]; };
  const uint8_t* second = candidates + kPixelBytes;
  return key(second) < key(candidates) ? second : candidates;
}

inline void FetchRowPerDot(const uint8_t*& pixels, const uint8_t*& attributes, uint8_t (*pixel)[4],
                           uint8_t* attribute) {
  std::memcpy(pixel[0], pixels, kPixelBytes);
  std::memcpy(pixel[1], pixels + kPixelBytes, kPixelBytes);
  pixels += 2 * kPixelBytes;
  if (attributes == nullptr) return;
  attribute[0] = attributes[0];
  attribute[1] = attributes[1];
  attributes += 2;
}

inline void FetchRowPerBlock(const uint8_t*& pixels, const uint8_t*& attributes, bool advance,
                             uint8_t (*pixel)[4], uint8_t* attribute) {
  std::memcpy(pixel[0], pixels, kPixelBytes);
  std::memcpy(pixel[1], pixels, kPixelBytes);
  if (advance) pixels += kPixelBytes;
  if (attributes == nullptr) return;
  attribute[0] = attributes[0];
  attribute[1] = attributes[0];
  if (advance) attributes += 1;
}

inline void FetchRowOfCandidates(const uint8_t*& pixels, uint8_t (*pixel)[4]) {
  std::memcpy(pixel[0], LighterCandidate(pixels), kPixelBytes);
  std::memcpy(pixel[1], LighterCandidate(pixels + 2 * kPixelBytes), kPixelBytes);
  pixels += 4 * kPixelBytes;
}

}  // namespace block_fetch

inline void FetchBlock(PixelSource& source, BlockPixels& block) {
  using namespace block_fetch;
  std::memset(block.attribute, kFirstTableAttribute, sizeof block.attribute);
  for (int row = 0; row < 2; ++row) {
    uint8_t(*pixel)[4] = &block.pixel[2 * row];
    uint8_t* attribute = &block.attribute[2 * row];
    switch (source.pixelRepeat) {
      case 0:
        FetchRowPerDot(source.pixels[row], source.attributes[row], pixel, attribute);
        break;
      case 1:
        FetchRowPerBlock(source.pixels[row], source.attributes[row], true, pixel, attribute);
        break;
      case 3:
        // One pixel covers two blocks: move on after every second block.
        FetchRowPerBlock(source.pixels[row], source.attributes[row],
                         (source.blocksFetched & 1) != 0, pixel, attribute);
        break;
      default:
        // Two candidates per dot; their attribute bytes are not read.
        FetchRowOfCandidates(source.pixels[row], pixel);
        break;
    }
  }
  ++source.blocksFetched;
}

}  // namespace pzn::blocked
