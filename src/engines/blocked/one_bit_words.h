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

  // dot is 0 or 1.
  void SetDotIf(int row, int plane, uint32_t dot) { words_[row][plane] |= bit_ & (0u - dot); }

  // Moves to the next dot position, storing the words once they are full.
  void NextDot() {
    bit_ >>= 1;
    if (bit_ != 0) return;
    StoreWords(4);
    byteOffset_ += 4;
    bit_ = kFirstBit;
  }

  // Stores the bytes of the last, partly filled words.
  void Flush();

 private:
  static constexpr uint32_t kFirstBit = 0x80000000u;

  void StoreWords(uint32_t bytes);

  uint8_t* planes_[2][kOneBitPlanes];
  uint32_t words_[2][kOneBitPlanes];
  uint32_t bit_;
  size_t byteOffset_ = 0;
  uint32_t dotsToEnd_;  // bitOffset + count
};

}  // namespace pzn::blocked
