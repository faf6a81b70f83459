/*
 * Copies one dot of a band into small stack rows, pads it to two dots, calls the kernel on them
 * and merges the resulting plane bytes into the caller's output rows. The kernel is given two rows
 * in either case, while only callerRows of them are merged. An error from the kernel returns
 * before anything is merged.
 */
#include "engines/blocked/odd_dot.h"

#include <cstddef>
#include <cstring>

namespace pzn::blocked {
namespace {

constexpr int kPlanes = 7;
// Two dots of two 4-byte candidates fill a row exactly: 2 * 2 * 4 = 16.
constexpr int kScratchRowBytes = 16;
constexpr uint8_t kFillerByte = 255;
constexpr uint8_t kFirstTable = 0x55;

struct ScratchBand {
  uint8_t pixels[2][kScratchRowBytes];
  uint8_t attributes[2][kScratchRowBytes];
  // One byte per plane holds both dots at either depth: 4 bits at two bits per dot, 2 bits at one.
  uint8_t planes[2][kPlanes];
};

// The odd dot's pixel (two candidate pixels when pixelRepeat is -1) followed
// by filler pixels.
void TakePixel(uint8_t* scratch, const uint8_t* row, int32_t dot, int32_t bytesPerDot) {
  std::memset(scratch, kFillerByte, kScratchRowBytes);
  std::memcpy(scratch, row + static_cast<ptrdiff_t>(dot) * bytesPerDot,
              static_cast<size_t>(bytesPerDot));
}

// The odd dot's attribute bytes followed by the first table's; a missing
// attribute row reads as the first table.
void TakeAttributes(uint8_t* scratch, const uint8_t* row, int32_t dot, int32_t bytesPerDot) {
  std::memset(scratch, kFirstTable, kScratchRowBytes);
  if (row == nullptr) return;
  std::memcpy(scratch, row + static_cast<ptrdiff_t>(dot) * bytesPerDot,
              static_cast<size_t>(bytesPerDot));
}

void MergeTwoBit(uint8_t* plane, int32_t position, uint8_t scratch) {
  uint8_t& target = plane[position / 4];
  const int slot = position % 4;
  // Slot 0 replaces the whole byte and so clears old bits; later slots are ORed in and need their
  // bits still zero. Position 7 is byte 1, slot 3: the shift by 6 keeps the dot's code and pushes
  // the filler's out.
  target = slot == 0 ? scratch : static_cast<uint8_t>(target | scratch >> (2 * slot));
}

void MergeOneBit(uint8_t* plane, int32_t position, uint8_t scratch) {
  uint8_t& target = plane[position / 8];
  const auto bit = static_cast<uint8_t>(0x80 >> (position % 8));
  // Only the top scratch bit is used, so the filler is dropped and the other seven target bits
  // stay. Position 11 changes bit 0x10 of byte 1.
  target = static_cast<uint8_t>((target & ~bit) | ((scratch & 0x80) != 0 ? bit : 0));
}

}  // namespace

int32_t RunOddDot(BlockJob& job, BlockKernel kernel, const KernelArgs& rows, int32_t oddDot,
                  int32_t callerRows) {
  const bool candidatePairs = job.pixelRepeat == -1;
  const int32_t pixelBytes = candidatePairs ? 8 : 4;
  const int32_t attributeBytes = candidatePairs ? 2 : 1;
  const bool sharedRow = job.sharesInputRow;

  ScratchBand scratch{};
  TakePixel(scratch.pixels[0], rows.inputRows[0], oddDot, pixelBytes);
  if (sharedRow) {
    // One input row serves both rows; the second pointer is their attributes.
    TakeAttributes(scratch.pixels[1], rows.inputRows[1], oddDot, attributeBytes);
    TakeAttributes(scratch.attributes[0], nullptr, oddDot, attributeBytes);
    TakeAttributes(scratch.attributes[1], nullptr, oddDot, attributeBytes);
  } else {
    TakePixel(scratch.pixels[1], rows.inputRows[1], oddDot, pixelBytes);
    TakeAttributes(scratch.attributes[0], rows.inputRows[2], oddDot, attributeBytes);
    TakeAttributes(scratch.attributes[1], rows.inputRows[3], oddDot, attributeBytes);
  }

  KernelArgs band = rows;
  band.inputRows[0] = scratch.pixels[0];
  band.inputRows[1] = scratch.pixels[1];
  band.inputRows[2] = scratch.attributes[0];
  band.inputRows[3] = scratch.attributes[1];
  band.outputRows[0] = scratch.planes[0];
  band.outputRows[1] = scratch.planes[1];
  band.planeStride = 1;
  band.bitOffset = 0;
  band.count = 2;
  // The start stays in band coordinates because the one-bit kernel indexes its error rows by it;
  // only the output position restarts at zero.
  band.start = rows.start + oddDot;
  const int32_t result = kernel(job, band);
  if (result != RC_OK) return result;

  const int32_t position = rows.bitOffset + oddDot;
  const bool twoBit = job.outputBits == 2;
  // callerRows may be at most 2, the number of scratch rows.
  for (int32_t r = 0; r < callerRows; ++r) {
    for (int plane = 0; plane < kPlanes; ++plane) {
      uint8_t* target = rows.outputRows[r] + static_cast<ptrdiff_t>(plane) * rows.planeStride;
      if (twoBit) {
        MergeTwoBit(target, position, scratch.planes[r][plane]);
      } else {
        MergeOneBit(target, position, scratch.planes[r][plane]);
      }
    }
  }
  return RC_OK;
}

}  // namespace pzn::blocked
