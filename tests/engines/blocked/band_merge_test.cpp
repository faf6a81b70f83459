#include <gtest/gtest.h>

#include <vector>

#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;

constexpr int32_t kStride = 16;

// Full ink 0 at pixel level 0 on every axis, no ink at 255 (the filler
// pixel); the dot mix makes full ink all large dots.
class OddMerge : public ::testing::Test {
 protected:
  void Make(HalftoneParams params) {
    table.grid[table.Node(0, 0, 0, 0)] = 255;
    instance = std::make_unique<BlockedInstance>(params, table.lut);
    instance->TakeTablesAndMatrix();
    if (instance->instance->mode == kModeTwoBitBlocks) {
      ASSERT_EQ(instance->Step(testing::DotSplitTable(
                    8, 0, [](int entry, int amount) { return amount == 2 ? entry / 2u : 0u; })),
                RC_OK);
    }
    ASSERT_EQ(instance->next, -1);
  }
  // Plane 0 of row 1 after a band of count full-ink dots.
  std::vector<uint8_t> Band(int32_t count, int32_t bitOffset, uint8_t prefill) {
    std::vector<uint8_t> pixels(4 * 64, 0);
    std::vector<uint8_t> output(7 * kStride, prefill);
    const uint8_t* inputs[4] = {pixels.data(), nullptr, nullptr, nullptr};
    uint8_t* outputs[2] = {output.data(), nullptr};
    EXPECT_EQ(
        Halftone(instance->instance, inputs, outputs, kStride, bitOffset, count, 0, 1, 0, 0, 0),
        RC_OK);
    return std::vector<uint8_t>(output.begin(), output.begin() + 4);
  }

  SourceTable table;
  std::unique_ptr<BlockedInstance> instance;
};

TEST_F(OddMerge, TwoBitOddDotsLandAtTheirSlot) {
  Make(BlockParams(2));
  // count 7: six dots, then dot 6 ORed into slot 2 of byte 1; the filler
  // dot (no ink) leaves slot 3 at 0.
  EXPECT_EQ(Band(7, 0, 0x00), (std::vector<uint8_t>{0xFF, 0xFC, 0x00, 0x00}));
  // count 5 at offset 3: the leading three codes are kept, p = 7 is slot 3.
  EXPECT_EQ(Band(5, 3, 0x55), (std::vector<uint8_t>{0x57, 0xFF, 0x55, 0x55}));
  // count 9: byte 2 is replaced by the scratch byte.
  EXPECT_EQ(Band(9, 0, 0x55), (std::vector<uint8_t>{0xFF, 0xFF, 0xC0, 0x55}));
  // count 1: only the scratch call runs.
  EXPECT_EQ(Band(1, 0, 0x55), (std::vector<uint8_t>{0xC0, 0x55, 0x55, 0x55}));
}

TEST_F(OddMerge, OneBitOddDotIsDelivered) {
  HalftoneParams params = BlockParams(1);
  params.method = 6;
  Make(params);
  EXPECT_EQ(Band(7, 0, 0x00)[0], 0xFE);
  // count 1 at offset 3: only bit 0x10 changes.
  EXPECT_EQ(Band(1, 3, 0x00)[0], 0x10);
  EXPECT_EQ(Band(1, 3, 0xEF)[0], 0xFF);
}

}  // namespace
}  // namespace pzn::blocked
