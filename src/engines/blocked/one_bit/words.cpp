#include "engines/blocked/one_bit/words.h"

namespace pzn::blocked {
namespace {

// A block's two dots in one row, from the flags of its left (bit 0) and
// right (bit 1) positions: the left dot comes first, in the higher bit.
constexpr uint8_t kDotPair[4] = {0, 2, 1, 3};

}  // namespace

OneBitPlaneWords::OneBitPlaneWords(const KernelArgs& args)
    : dotsInWord_(args.bitOffset),
      dotsToEnd_(static_cast<uint32_t>(args.bitOffset) + static_cast<uint32_t>(args.count)) {
  const uint32_t loaded = dotsToEnd_ >= 25 ? 4 : (dotsToEnd_ + 7) / 8;
  const uint32_t kept = args.bitOffset == 0 ? 0u : ~0u << (32 - args.bitOffset);
  for (int row = 0; row < kRows; ++row) {
    for (int plane = 0; plane < kOneBitPlanes; ++plane) {
      uint8_t* bytes = args.outputRows[row] + static_cast<ptrdiff_t>(plane) * args.planeStride;
      planes_[row][plane] = bytes;
      uint32_t word = 0;
      for (uint32_t k = 0; k < loaded; ++k) word |= static_cast<uint32_t>(bytes[k]) << (24 - 8 * k);
      words_[row][plane] = word & kept;
    }
  }
}

void OneBitPlaneWords::PutRun(const uint8_t* const flagsByPlane[kOneBitPlanes], int blocks) {
  // The run's dots of every plane row, first dot in the highest used bit.
  uint64_t dots[kRows][kOneBitPlanes];
  for (int plane = 0; plane < kOneBitPlanes; ++plane) {
    uint64_t top = 0;
    uint64_t bottom = 0;
    for (int b = 0; b < blocks; ++b) {
      const uint8_t flags = flagsByPlane[plane][b];
      top = (top << 2) | kDotPair[flags & 3];
      bottom = (bottom << 2) | kDotPair[flags >> 2];
    }
    dots[0][plane] = top;
    dots[1][plane] = bottom;
  }
  int left = 2 * blocks;
  while (left > 0) {
    const int room = kWordDots - dotsInWord_;
    const int taken = left < room ? left : room;
    left -= taken;
    const int shift = room - taken;
    const uint64_t mask = (uint64_t{1} << taken) - 1;
    for (int row = 0; row < kRows; ++row) {
      for (int plane = 0; plane < kOneBitPlanes; ++plane) {
        words_[row][plane] |= static_cast<uint32_t>((dots[row][plane] >> left) & mask) << shift;
      }
    }
    dotsInWord_ += taken;
    if (dotsInWord_ == kWordDots) {
      StoreWords(4);
      byteOffset_ += 4;
      dotsInWord_ = 0;
    }
  }
}

void OneBitPlaneWords::StoreWords(uint32_t bytes) {
  for (int row = 0; row < kRows; ++row) {
    for (int plane = 0; plane < kOneBitPlanes; ++plane) {
      uint8_t* out = planes_[row][plane] + byteOffset_;
      const uint32_t word = words_[row][plane];
      for (uint32_t k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>(word >> (24 - 8 * k));
      words_[row][plane] = 0;
    }
  }
}

void OneBitPlaneWords::Flush() {
  if (dotsInWord_ == 0) return;
  StoreWords((((dotsToEnd_ & 31) + 7) & 63) / 8);
}

}  // namespace pzn::blocked
