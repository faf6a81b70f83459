#include <gtest/gtest.h>

#include <vector>

#include "T_pzn73q.h"
#include "instance_fixture.h"
#include "sequence_resources.h"

namespace pzn {
namespace {

using namespace pzn::testing;
using EngineRoutingTest = InstanceFixture;

struct FirstStepCase {
  HalftoneParams params;
  int32_t mode;
  int rowSlots;  // error rows the engine's first step allocates from slot 3
  int32_t engineWord;
  bool fillRows;  // the block engines' filler rows
  // Dots of the engine's first output unit: a byte of four two-bit or eight
  // one-bit dots, or the block kernels' word of 16 or 32.
  int32_t lastBitOffset;
};

// Methods other than 0 read three-byte pixels.
HalftoneParams WithMethod(const HalftoneParams& base, int32_t method, int32_t outputBits) {
  return ParamsBuilder(base).Method(method).InputFormat(method == 0 ? 0 : 3).OutputBits(outputBits);
}

TEST_F(EngineRoutingTest, TheFirstResourceReachesTheEngineOfTheMode) {
  const HalftoneParams base = TaggedThreeSizeParams(0, 0);
  const FirstStepCase cases[] = {
      {WithMethod(base, 0, 2), 6, 3, 0, false, 3},
      {TaggedThreeSizeParams(-1, 1), 3, 3, 0, false, 3},
      {WithMethod(base, 0, 1), 11, 1, 0, false, 7},
      {WithMethod(base, 5, 2), 10, 4, 4, false, 3},
      {WithMethod(base, 4, 2), 7, 21, 0, true, 15},
      {WithMethod(base, 6, 1), 8, 21, 0, true, 31},
  };
  const Bytes list = ResolutionList();
  for (const FirstStepCase& c : cases) {
    primary = ThreeSizeLut();
    ASSERT_EQ(Create(c.params), RC_OK);
    ASSERT_EQ(instance->mode, c.mode);
    EXPECT_EQ(instance->bandLimits.lastBitOffset, c.lastBitOffset) << c.mode;
    int32_t next = 0;
    ASSERT_EQ(HalftoneSetResource(instance, list.data(), &next), RC_OK) << c.mode;
    EXPECT_EQ(next, kFirstDataResource);
    EXPECT_EQ(instance->resourceStep, 1);
    EXPECT_EQ(instance->engineWord, c.engineWord) << c.mode;
    EXPECT_NE(instance->blocks[3].handle, 0u) << c.mode;
    for (int slot = 4; slot < 3 + c.rowSlots; ++slot) {
      EXPECT_NE(instance->blocks[slot].ptr, nullptr) << c.mode << " " << slot;
    }
    EXPECT_EQ(instance->blocks[3 + c.rowSlots].ptr, nullptr) << c.mode;
    EXPECT_EQ(instance->attrFillRow != nullptr, c.fillRows) << c.mode;
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

// A one-bit table: two nodes on each axis, black channel 5 from 0 to 255.
CmLut OneBitLut(std::vector<uint8_t>& grid) {
  grid.assign(16 * 8, 0);
  grid[5] = 0;
  grid[5 + 8] = 255;
  LutBuilder lut;
  lut.OutChannels(8)
      .Resources(kListResource, kSplitTableResource)
      .DutyPercent(250, 100)
      .FallingGrayToBlack()
      .Grid(grid.data());
  for (int axis = 0; axis < 4; ++axis) lut.Axis(axis, {0, 255});
  return lut;
}

TEST_F(EngineRoutingTest, ModeElevenBandsReachTheOneBitEngine) {
  std::vector<uint8_t> grid;
  primary = OneBitLut(grid);
  ASSERT_EQ(Create(WithMethod(TaggedThreeSizeParams(0, 0), 0, 1)), RC_OK);
  const Bytes list = ResolutionList();
  const Bytes unread = {0};
  const Bytes matrix = SmallMatrix();
  int32_t next = 0;
  ASSERT_EQ(HalftoneSetResource(instance, list.data(), &next), RC_OK);
  ASSERT_EQ(HalftoneSetResource(instance, unread.data(), &next), RC_OK);
  EXPECT_EQ(next, kSquareMatrixResource);
  ASSERT_EQ(HalftoneSetResource(instance, matrix.data(), &next), RC_OK);
  EXPECT_EQ(next, -1);

  std::vector<uint8_t> input(32, 128);
  std::vector<uint8_t> output(8, 0);
  const uint8_t* inputRows[1] = {input.data()};
  uint8_t* outputRows[1] = {output.data()};
  // One-bit output allows offsets up to 7, and only this engine reads
  // reservedArg.
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 4, 16, 0, 1, 0, 0, 0), RC_OK);
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 16, 0, 1, 1, 0, 1), RC_RESERVED_ARG);
  next = 9;
  EXPECT_EQ(HalftoneSetResource(instance, matrix.data(), &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 9);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

}  // namespace
}  // namespace pzn
