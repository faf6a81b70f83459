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

}  // namespace
}  // namespace pzn::threesize
