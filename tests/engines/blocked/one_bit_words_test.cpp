#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engines/blocked/one_bit/words.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kStride = 24;
constexpr uint8_t kPrefill = 0xA5;

// The flags of block b in plane p: every one of the 16 patterns turns up in
// every plane.
uint8_t FlagsOf(int plane, int block) { return static_cast<uint8_t>((block * 5 + plane * 3) & 15); }

// What the planes must hold after a band of `blocks` blocks from bitOffset:
// dot x of a row is block x / 2's left (even x) or right dot, row 1 taking
// the TL and TR flags, row 2 BL and BR; dots run from the top bit of each
// byte. The bits before the band and the bytes after its last keep the
// prefill; the last byte is stored whole, clear past the band.
bool ExpectedBit(int row, int plane, int bit, int32_t bitOffset, int blocks) {
  const int dot = bit - bitOffset;
  const int end = bitOffset + 2 * blocks;
  const bool prefill = ((kPrefill >> (7 - bit % 8)) & 1) != 0;
  if (dot < 0 || bit / 8 >= (end + 7) / 8) return prefill;
  if (dot >= 2 * blocks) return false;
  const int position = 2 * row + (dot & 1);
  return ((FlagsOf(plane, dot / 2) >> position) & 1) != 0;
}

// Bands handed over in runs of up to kMaxRunBlocks blocks, as the kernel
// does, with the flags past each run's end left stale.
TEST(OneBitWords, DotsFollowTheFlagsOfEachBlock) {
  struct Case {
    int32_t bitOffset;
    int blocks;
  };
  const Case cases[] = {{0, 1},  {0, 7},  {0, 8},   {0, 9},  {0, 32}, {0, 33},
                        {5, 16}, {31, 3}, {12, 70}, {30, 1}, {1, 41}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(2 * kOneBitPlanes * kStride, kPrefill);
    KernelArgs args{};
    args.outputRows[0] = bytes.data();
    args.outputRows[1] = bytes.data() + kOneBitPlanes * kStride;
    args.planeStride = kStride;
    args.bitOffset = c.bitOffset;
    args.count = 2 * c.blocks;
    OneBitPlaneWords words(args);
    uint8_t flags[kOneBitPlanes][kMaxRunBlocks];
    std::memset(flags, 0xFF, sizeof flags);
    const uint8_t* flagsByPlane[kOneBitPlanes];
    for (int plane = 0; plane < kOneBitPlanes; ++plane) flagsByPlane[plane] = flags[plane];
    for (int first = 0; first < c.blocks; first += kMaxRunBlocks) {
      const int run = std::min(kMaxRunBlocks, c.blocks - first);
      for (int plane = 0; plane < kOneBitPlanes; ++plane) {
        for (int b = 0; b < run; ++b) flags[plane][b] = FlagsOf(plane, first + b);
      }
      words.PutRun(flagsByPlane, run);
    }
    words.Flush();
    for (int row = 0; row < 2; ++row) {
      for (int plane = 0; plane < kOneBitPlanes; ++plane) {
        const uint8_t* out = args.outputRows[row] + plane * kStride;
        for (int bit = 0; bit < 8 * kStride; ++bit) {
          const bool dot = ((out[bit / 8] >> (7 - bit % 8)) & 1) != 0;
          ASSERT_EQ(dot, ExpectedBit(row, plane, bit, c.bitOffset, c.blocks))
              << "offset " << c.bitOffset << ", " << c.blocks << " blocks, row " << row
              << ", plane " << plane << ", bit " << bit;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pzn::blocked
