#include "engines/blocked/one_bit/words.h"

#include <bit>
#include <cstring>

namespace pzn::blocked {
namespace {

constexpr uint64_t kLowBitOfEachByte = 0x0101010101010101u;

// Flags of eight blocks, block j's in byte j (bits 8j .. 8j + 7).
uint64_t FlagBytes(const uint8_t* flags) {
  uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bytes, flags, sizeof bytes);
  } else {
    for (int j = 0; j < 8; ++j) bytes |= static_cast<uint64_t>(flags[j]) << (8 * j);
  }
  return bytes;
}

// One flag bit of eight blocks' flag bytes, block 0's in the top bit of the
// result: the multiplication moves bit 8j of the masked word to bit 63 - j,
// and no two of its partial products meet below the top byte.
uint32_t FlagBitOfBlocks(uint64_t flagBytes, int bit) {
  return static_cast<uint32_t>((((flagBytes >> bit) & kLowBitOfEachByte) * 0x8040201008040201u) >>
                               56);
}

// The row's 16 dots of eight blocks: each block's left dot, then its right
// one. Bits of `left` and `right` (block 0 in bit 7) are spread to every
// other place and interleaved, left dots in the higher place.
uint32_t DotRowOfBlocks(uint32_t left, uint32_t right) {
  uint32_t both = right | (left << 16);
  both = (both | (both << 4)) & 0x0F0F0F0Fu;
  both = (both | (both << 2)) & 0x33333333u;
  both = (both | (both << 1)) & 0x55555555u;
  return (both & 0xFFFFu) | ((both >> 16) << 1);
}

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
  // The run's dots of every plane row, first dot in the highest used bit,
  // eight blocks at a time; flags past the run's blocks are shifted off.
  const int chunks = (blocks + 7) / 8;
  const int staleDots = 16 * chunks - 2 * blocks;
  uint64_t dots[kRows][kOneBitPlanes];
  for (int plane = 0; plane < kOneBitPlanes; ++plane) {
    uint64_t top = 0;
    uint64_t bottom = 0;
    for (int chunk = 0; chunk < chunks; ++chunk) {
      const uint64_t flagBytes = FlagBytes(flagsByPlane[plane] + 8 * chunk);
      top = (top << 16) |
            DotRowOfBlocks(FlagBitOfBlocks(flagBytes, 0), FlagBitOfBlocks(flagBytes, 1));
      bottom = (bottom << 16) |
               DotRowOfBlocks(FlagBitOfBlocks(flagBytes, 2), FlagBitOfBlocks(flagBytes, 3));
    }
    dots[0][plane] = top >> staleDots;
    dots[1][plane] = bottom >> staleDots;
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
