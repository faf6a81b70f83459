// Output assembly of the one-bit kernel: each of the 14 planes (7 inks x 2
// rows) is built in 32-bit words of 32 dots, first dot in the top bit, and
// stored most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/blocked/kernels.h"

namespace pzn::blocked {

constexpr int kOneBitPlanes = 7;

class OneBitPlaneWords {
 public:
  // Loads the first word of every plane so that the dots before
  // `bitOffset` keep what the output held.
  explicit OneBitPlaneWords(const KernelArgs& args);

  // Puts a block's dots, the flags of each plane in plane order: the left
  // column (TL in row 1, BL in row 2), then the right (TR, BR).
  void PutBlock(const uint8_t flagsByPlane[kOneBitPlanes]) {
    PutColumn(flagsByPlane, 0);
    PutColumn(flagsByPlane, 1);
  }

  // Stores the bytes of the last, partly filled words.
  void Flush();

 private:
  static constexpr uint32_t kFirstBit = 0x80000000u;

  // Written without branches, since the flags are close to random.
  void PutColumn(const uint8_t flagsByPlane[kOneBitPlanes], int column) {
    for (int plane = 0; plane < kOneBitPlanes; ++plane) {
      const uint32_t flags = flagsByPlane[plane] >> column;
      words_[0][plane] |= bit_ & (0u - (flags & 1u));
      words_[1][plane] |= bit_ & (0u - ((flags >> 2) & 1u));
    }
    NextDot();
  }

  // Moves to the next dot position, storing the words once they are full.
  void NextDot() {
    bit_ >>= 1;
    if (bit_ != 0) return;
    StoreWords(4);
    byteOffset_ += 4;
    bit_ = kFirstBit;
  }

  void StoreWords(uint32_t bytes);

  uint8_t* planes_[2][kOneBitPlanes];
  uint32_t words_[2][kOneBitPlanes];
  uint32_t bit_;
  size_t byteOffset_ = 0;
  uint32_t dotsToEnd_;  // bitOffset + count
};

}  // namespace pzn::blocked
