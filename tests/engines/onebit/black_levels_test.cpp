/*
 * Checks the table BuildBlackLevels leaves in one block slot: an int16_t for each node of the
 * first grid axis, taken from channel 5 of that node and scaled by dutyK. The tests alter lut or
 * grid, then Build runs the function and copies the entries out for comparison. lut points into
 * grid's storage, so a resized grid must be attached again. TearDown releases the block and
 * compares the live count, so a leak fails the test.
 */
#include "engines/onebit/setup/black_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "api/memory.h"
#include "api/memory_testing.h"
#include "support/halftone_records.h"

namespace pzn {
namespace {

constexpr int kSlot = 1;

class BlackLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&instance, 0, sizeof instance);
    // Four nodes on the first axis, one on each other.
    pzn::testing::LutBuilder table;
    table.OutChannels(8).Axis(0, {0, 85, 170, 255}).Axis(1, {0}).Axis(2, {0}).Axis(3, {0});
    grid.assign(table.GridBytes(), 0);
    lut = table.Grid(grid.data());
    live = memtest::LiveBlocks();
  }
  void TearDown() override {
    // Handle 0 means the slot owns nothing. A test that releases the block itself must clear the
    // slot, or it would be released twice here.
    if (instance.blocks[kSlot].handle != 0) {
      EXPECT_EQ(ReleaseLocked(instance.blocks[kSlot].handle), RC_OK);
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
  }
  void SetBlack(const std::vector<uint8_t>& bytes) {
    // The stride of 8 is fixed here, so this fits only while outChannels is 8: node 3 lands at 5 +
    // 24 = 29.
    for (size_t k = 0; k < bytes.size(); ++k) grid[5 + 8 * k] = bytes[k];
  }
  std::vector<int16_t> Build() {
    EXPECT_EQ(BuildBlackLevels(&instance, kSlot, lut), RC_OK);
    const auto* levels = static_cast<const int16_t*>(instance.blocks[kSlot].ptr);
    // 512 bytes are 256 entries, although only four nodes are filled and compared.
    EXPECT_EQ(instance.blocks[kSlot].size, 512);
    return std::vector<int16_t>(levels, levels + lut.gridPoints[0]);
  }

  HalftoneInstance instance;
  std::vector<uint8_t> grid;
  CmLut lut{};
  int64_t live = 0;
};

TEST_F(BlackLevelsTest, UnitDutyCopiesTheBlackChannel) {
  SetBlack({0, 77, 200, 255});
  grid[4] = 99;  // channel 4 is not read
  EXPECT_EQ(Build(), (std::vector<int16_t>{0, 77, 200, 255}));
}

TEST_F(BlackLevelsTest, DutyScalesTruncatesAndClamps) {
  // 1.5 x 101 = 151.5 is cut to 151, and 300 is clamped to 255. Multiplying 0.9f by 10 in float
  // would round up to 9, so the expected 8 needs a wider product.
  const struct {
    float dutyK;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> levels;
  } cases[] = {
      {1.5f, {200, 101, 0, 170}, {255, 151, 0, 255}},
      {0.5f, {255, 1, 3, 100}, {127, 0, 1, 50}},
      // 0.9f is just below 0.9: the exact product with 10 is below 9.
      {0.9f, {10, 100, 255, 0}, {8, 89, 229, 0}},
      {-1.0f, {10, 100, 255, 0}, {0, 0, 0, 0}},
      {std::nanf(""), {10, 100, 255, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    lut.dutyK = c.dutyK;
    SetBlack(c.bytes);
    EXPECT_EQ(Build(), c.levels) << c.dutyK;
    ASSERT_EQ(ReleaseLocked(instance.blocks[kSlot].handle), RC_OK);
    instance.blocks[kSlot] = {};
  }
}

TEST_F(BlackLevelsTest, NodesAreReadInTableOrder) {
  // Node k is at k x outChannels whatever the other axes hold.
  lut.outChannels = 6;
  lut.gridPoints[1] = 4;
  grid.assign(4 * 4 * 6, 0);
  // The assign above may have moved the bytes.
  lut.gridData = grid.data();
  for (int k = 0; k < 4; ++k) grid[5 + 6 * k] = static_cast<uint8_t>(10 * (k + 1));
  EXPECT_EQ(Build(), (std::vector<int16_t>{10, 20, 30, 40}));
}

TEST_F(BlackLevelsTest, RefusesReadsOutsideTheGrid) {
  // With 5 channels, node 3 would read byte 15 + 5 = 20, just past the 20 bytes that four nodes
  // hold.
  const struct {
    const char* name;
    bool noGrid;
    int32_t nodes;
    uint32_t outChannels;
  } cases[] = {
      {"no grid", true, 4, 8},
      {"no nodes", false, 0, 8},
      {"more nodes than entries", false, 257, 8},
      {"black channel past the last node", false, 4, 5},
  };
  for (const auto& c : cases) {
    lut.gridData = c.noGrid ? nullptr : grid.data();
    lut.gridPoints[0] = c.nodes;
    lut.outChannels = c.outChannels;
    EXPECT_EQ(BuildBlackLevels(&instance, kSlot, lut), RC_BAD_ARG1) << c.name;
    EXPECT_EQ(instance.blocks[kSlot].handle, 0u) << c.name;
  }
}

TEST_F(BlackLevelsTest, AllocationFailureIsReported) {
  memtest::Reset();
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(BuildBlackLevels(&instance, kSlot, lut), RC_ALLOC_FAILED);
  memtest::Reset();
  // A lock can fail only after the allocation, so that block has to be freed again.
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(BuildBlackLevels(&instance, kSlot, lut), RC_LOCK_FAILED);
  memtest::Reset();
  EXPECT_EQ(instance.blocks[kSlot].handle, 0u);
}

}  // namespace
}  // namespace pzn
