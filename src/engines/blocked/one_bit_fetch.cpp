#include "engines/blocked/one_bit_fetch.h"

#include <cstring>

namespace pzn::blocked {
namespace {

constexpr int kPixelBytes = 4;

// Of a dot's two candidate pixels the one with the larger key, the first on
// a tie.
const uint8_t* HeavierCandidate(const uint8_t* candidates) {
  const auto key = [](const uint8_t* c) {
    return static_cast<uint16_t>(4 * c[0] + 4 * c[1] + c[2] + 16 * c[3]);
  };
  const uint8_t* second = candidates + kPixelBytes;
  return key(second) > key(candidates) ? second : candidates;
}

}  // namespace

PixelSource OneBitPixelSource(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow) {
  if (sharedRow) {
    return PixelSource{{args.inputRows[0], args.inputRows[0]},
                       {args.inputRows[1], args.inputRows[1]},
                       pixelRepeat,
                       0};
  }
  return PixelSource{{args.inputRows[0], args.inputRows[1]},
                     {args.inputRows[2], args.inputRows[3]},
                     pixelRepeat,
                     0};
}

void FetchOneBitBlock(PixelSource& source, BlockPixels& block) {
  if (source.pixelRepeat != -1) {
    FetchBlock(source, block);
    return;
  }
  // Attribute bytes are not read: every position uses the first table.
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
