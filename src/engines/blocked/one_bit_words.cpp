/*
 * Builds the planes' dots in 32-bit words, all planes advancing together under one moving bit. The
 * constructor picks up the dots already in the output, and Flush has to follow the last block to
 * store a partly filled word.
 */
#include "engines/blocked/one_bit_words.h"

namespace pzn::blocked {

OneBitPlaneWords::OneBitPlaneWords(const KernelArgs& args)
    : bit_(kFirstBit >> args.bitOffset),
      dotsToEnd_(static_cast<uint32_t>(args.bitOffset) + static_cast<uint32_t>(args.count)) {
  const uint32_t loaded = dotsToEnd_ >= 25 ? 4 : (dotsToEnd_ + 7) / 8;
  // A shift by 32 would be undefined, hence the separate case for offset 0; offset 3 keeps
  // 0xE0000000.
  const uint32_t kept = args.bitOffset == 0 ? 0u : ~0u << (32 - args.bitOffset);
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < kOneBitPlanes; ++plane) {
      uint8_t* bytes = args.outputRows[row] + static_cast<ptrdiff_t>(plane) * args.planeStride;
      planes_[row][plane] = bytes;
      uint32_t word = 0;
      for (uint32_t k = 0; k < loaded; ++k) word |= static_cast<uint32_t>(bytes[k]) << (24 - 8 * k);
      words_[row][plane] = word & kept;
    }
  }
}

void OneBitPlaneWords::StoreWords(uint32_t bytes) {
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < kOneBitPlanes; ++plane) {
      uint8_t* out = planes_[row][plane] + byteOffset_;
      const uint32_t word = words_[row][plane];
      for (uint32_t k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>(word >> (24 - 8 * k));
      words_[row][plane] = 0;
    }
  }
}

void OneBitPlaneWords::Flush() {
  if (bit_ == kFirstBit) return;
  // With 42 dots to the end, 10 lie in the last word and 2 bytes are stored.
  StoreWords((((dotsToEnd_ & 31) + 7) & 63) / 8);
}

}  // namespace pzn::blocked
