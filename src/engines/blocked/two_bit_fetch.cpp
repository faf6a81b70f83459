/*
 * Fills one 2 x 2 block per call from two input rows and moves the row pointers on in the caller's
 * PixelSource. FetchBlock picks a row reader by pixel repeat and calls it once per row. The
 * pointers and blocksFetched carry the position from block to block, so blocks have to be fetched
 * in order.
 */
#include "engines/blocked/two_bit_fetch.h"

#include <cstring>

namespace pzn::blocked {
namespace {

constexpr int kPixelBytes = 4;

// Of two candidate pixels for one dot, the one with less weighted ink; the
// first on a tie.
const uint8_t* LighterCandidate(const uint8_t* candidates) {
  // Levels 10, 10, 10, 0 weigh 90 and levels 0, 0, 0, 6 weigh 96, so the first pixel wins.
  auto key = [](const uint8_t* c) { return 4 * c[0] + 4 * c[1] + c[2] + 16 * c[3]; };
  const uint8_t* second = candidates + kPixelBytes;
  return key(second) < key(candidates) ? second : candidates;
}

void FetchRowPerDot(const uint8_t*& pixels, const uint8_t*& attributes, uint8_t (*pixel)[4],
                    uint8_t* attribute) {
  std::memcpy(pixel[0], pixels, kPixelBytes);
  std::memcpy(pixel[1], pixels + kPixelBytes, kPixelBytes);
  pixels += 2 * kPixelBytes;
  // Without attributes, the values FetchBlock has set beforehand stay in place.
  if (attributes == nullptr) return;
  attribute[0] = attributes[0];
  attribute[1] = attributes[1];
  attributes += 2;
}

void FetchRowPerBlock(const uint8_t*& pixels, const uint8_t*& attributes, bool advance,
                      uint8_t (*pixel)[4], uint8_t* attribute) {
  std::memcpy(pixel[0], pixels, kPixelBytes);
  std::memcpy(pixel[1], pixels, kPixelBytes);
  // Without the advance, the next block reads the same pixel and attribute again.
  if (advance) pixels += kPixelBytes;
  if (attributes == nullptr) return;
  attribute[0] = attributes[0];
  attribute[1] = attributes[0];
  if (advance) attributes += 1;
}

void FetchRowOfCandidates(const uint8_t*& pixels, uint8_t (*pixel)[4]) {
  std::memcpy(pixel[0], LighterCandidate(pixels), kPixelBytes);
  std::memcpy(pixel[1], LighterCandidate(pixels + 2 * kPixelBytes), kPixelBytes);
  pixels += 4 * kPixelBytes;
}

}  // namespace

// FetchBlock's default case reads candidates for any value but 0, 1 and 3, so other repeats have
// to be turned away here.
bool IsFetchablePixelRepeat(int32_t pixelRepeat) {
  return pixelRepeat == 0 || pixelRepeat == 1 || pixelRepeat == 3 || pixelRepeat == -1;
}

void FetchBlock(PixelSource& source, BlockPixels& block) {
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
  // Counted after both rows, so that both see the same parity at repeat 3: block 0 stays on its
  // pixel, block 1 moves on.
  ++source.blocksFetched;
}

}  // namespace pzn::blocked
