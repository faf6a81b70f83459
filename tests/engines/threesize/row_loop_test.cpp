#include "engines/threesize/kernels/row_loop.h"

#include <gtest/gtest.h>

namespace pzn::threesize {
namespace {

TEST(ThresholdOffset, ByLowByteWithBitZeroCleared) {
  struct Case {
    uint16_t cell;
    int32_t offset;
  };
  const Case cases[] = {
      {0, 24},    {7, 24},    {8, 20},    {128, 20},  {129, 20},  // 129 reads as 128
      {130, -20}, {247, -20}, {248, -24}, {255, -24}, {0x0107, 24}, {0x0181, 20}, {0xFFF8, -24},
  };
  for (const Case& c : cases) EXPECT_EQ(ThresholdOffset(c.cell), c.offset) << c.cell;
}

// The multiply stands in for the division only if it is exact for every
// cell: checked against % over all cells for divisors around the edges
// (1, powers of two and their neighbours, the jitter spans' range, the
// largest below 2^16), where a reciprocal one too small or too large would
// first go wrong.
TEST(CellRemainder, EqualsTheRemainderForEveryCell) {
  const int32_t divisors[] = {1, 2, 3, 5, 7, 63, 64, 65, 127, 128, 129, 255, 256, 257, 4095, 65535};
  for (const int32_t divisor : divisors) {
    const CellRemainder remainder(divisor);
    int mismatches = 0;
    for (int32_t cell = 0; cell <= 0xFFFF; ++cell) {
      if (remainder.Of(static_cast<uint16_t>(cell)) != cell % divisor) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "divisor " << divisor;
  }
}

}  // namespace
}  // namespace pzn::threesize
