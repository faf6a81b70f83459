// Output assembly of the one-bit kernel: each of the 14 planes (7 inks x 2
// rows) is built in 32-bit words of 32 dots, first dot in the top bit, and
// stored most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/blocked/kernels.h"

namespace pzn::blocked {

constexpr int kOneBitPlanes = 7;
// Blocks the kernel hands over at a time.
constexpr int kMaxRunBlocks = 32;
static_assert(kMaxRunBlocks % 8 == 0 && 2 * kMaxRunBlocks <= 64);

class OneBitPlaneWords {
 public:
  // Loads the first word of every plane so that the dots before
  // `bitOffset` keep what the output held.
  explicit OneBitPlaneWords(const KernelArgs& args);

  // Puts the dots of `blocks` consecutive blocks (at most kMaxRunBlocks);
  // flagsByPlane[p][b] are the flags of block b in plane p, each row
  // readable to kMaxRunBlocks (flags past `blocks` are read and dropped).
  // Row 1 takes each block's TL and TR dots, row 2 its BL and BR.
  void PutRun(const uint8_t* const flagsByPlane[kOneBitPlanes], int blocks);

  // Stores the bytes of the last, partly filled words.
  void Flush();

 private:
  static constexpr int kRows = 2;
  static constexpr int kWordDots = 32;

  void StoreWords(uint32_t bytes);

  uint8_t* planes_[kRows][kOneBitPlanes];
  uint32_t words_[kRows][kOneBitPlanes];
  int dotsInWord_;  // dots already placed in the current words
  size_t byteOffset_ = 0;
  uint32_t dotsToEnd_;  // bitOffset + count
};

}  // namespace pzn::blocked
