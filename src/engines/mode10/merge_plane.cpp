/*
 * ORs plane 2 of two output rows and stores the result in both, leaving them identical over the
 * band. Codes combine bitwise, so small (1) over medium (2) becomes large (3).
 */
#include "engines/mode10/band.h"

namespace pzn::mode10 {

namespace {
constexpr int kMergedPlane = 2;
constexpr int32_t kDotsPerByte = 4;
}  // namespace

void MergeThirdPlane(uint8_t* const* outputRows, int32_t planeStride, int32_t bitOffset,
                     int32_t count) {
  const intptr_t planeOffset = static_cast<intptr_t>(kMergedPlane) * planeStride;
  uint8_t* first = outputRows[0] + planeOffset;
  uint8_t* second = outputRows[1] + planeOffset;
  int32_t done = 0;
  if (bitOffset != 0) {
    // bitOffset counts dots: 1 gives 0x3F, which preserves the first dot's pair in each row.
    const uint8_t bandBits = static_cast<uint8_t>(0xFFu >> (2 * bitOffset));
    const uint8_t merged = (first[0] | second[0]) & bandBits;
    first[0] = (first[0] & ~bandBits) | merged;
    second[0] = (second[0] & ~bandBits) | merged;
    done = kDotsPerByte - bitOffset;
    ++first;
    ++second;
  }
  if (count <= done) return;
  // Rounds up, so the last byte is merged whole, including pairs past the last dot.
  const int32_t bytes = (count - done + kDotsPerByte - 1) / kDotsPerByte;
  for (int32_t n = 0; n < bytes; ++n) {
    const uint8_t merged = first[n] | second[n];
    first[n] = merged;
    second[n] = merged;
  }
}

}  // namespace pzn::mode10
