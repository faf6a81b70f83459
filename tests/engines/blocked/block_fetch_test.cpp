/*
 * Tests how FetchBlock gathers the four dots of a 2 x 2 block from two input rows. Slots 0 and 1
 * come from the first row, 2 and 3 from the second. PixelSource carries the read position, so
 * successive calls on one source walk along the rows, at a pace set by pixelRepeat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/block/fetch.h"

namespace pzn::blocked {
namespace {

std::vector<uint8_t> Pixels(std::initializer_list<uint8_t> bytes) { return bytes; }

TEST(FetchBlock, OnePixelPerDot) {
  const std::vector<uint8_t> row1 = Pixels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const std::vector<uint8_t> row2 =
      Pixels({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
  const uint8_t attr1[] = {0x55, 0x01, 0x02, 0x03};
  const uint8_t attr2[] = {0x04, 0x55, 0x06, 0x07};
  PixelSource source{{row1.data(), row2.data()}, {attr1, attr2}, 0, 0};
  BlockPixels block;
  FetchBlock(source, block);
  // The second call must continue where the first stopped. Each call takes two pixels per row, so
  // this block holds the third and fourth: 9 and 13 above, 29 and 33 below.
  FetchBlock(source, block);
  EXPECT_EQ(block.pixel[0][0], 9);
  EXPECT_EQ(block.pixel[1][3], 16);
  EXPECT_EQ(block.pixel[2][0], 29);
  EXPECT_EQ(block.pixel[3][0], 33);
  EXPECT_EQ(block.attribute[0], 0x02);
  EXPECT_EQ(block.attribute[1], 0x03);
  EXPECT_EQ(block.attribute[2], 0x06);
  EXPECT_EQ(block.attribute[3], 0x07);
}

TEST(FetchBlock, PixelRepeatOneAndThree) {
  const std::vector<uint8_t> row = Pixels({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
  const uint8_t attr[] = {0x10, 0x20, 0x30};
  struct Case {
    int32_t pixelRepeat;
    uint8_t levels[4];  // of the first four blocks
  };
  // With repeat 1 a pixel spans one block, so three pixels give three blocks and the fourth level
  // is not checked. With repeat 3 it spans two blocks, giving 1, 1, 2, 2.
  for (const Case& c : {Case{1, {1, 2, 3, 3}}, Case{3, {1, 1, 2, 2}}}) {
    PixelSource source{{row.data(), row.data()}, {attr, attr}, c.pixelRepeat, 0};
    for (int b = 0; b < (c.pixelRepeat == 1 ? 3 : 4); ++b) {
      BlockPixels block;
      FetchBlock(source, block);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(block.pixel[p][0], c.levels[b]) << "repeat " << c.pixelRepeat << " block " << b;
        EXPECT_EQ(block.attribute[p], attr[c.levels[b] - 1]);
      }
    }
  }
}

TEST(FetchBlock, TwoCandidatesPerDotTakeTheLighterOne) {
  // Keys 4 c0 + 4 c1 + c2 + 16 c3: {1, 0, 0, 0} = 4 against {0, 0, 3, 0} = 3;
  // {0, 0, 0, 1} = 16 against {4, 0, 0, 0} = 16 (a tie: the first).
  const std::vector<uint8_t> row = Pixels({1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 4, 0, 0, 0});
  const uint8_t attr[] = {0x00, 0x00, 0x00, 0x00};
  PixelSource source{{row.data(), row.data()}, {attr, attr}, -1, 0};
  BlockPixels block;
  FetchBlock(source, block);
  EXPECT_EQ(block.pixel[0][2], 3);
  EXPECT_EQ(block.pixel[1][3], 1);
  EXPECT_EQ(block.pixel[2][2], 3);
  EXPECT_EQ(block.pixel[3][3], 1);
  for (uint8_t a : block.attribute) EXPECT_EQ(a, kFirstTableAttribute);
  // Two dots with two candidates each use up four pixels, or 16 bytes, per row, whichever
  // candidates were chosen.
  EXPECT_EQ(source.pixels[0], row.data() + 16);
}

TEST(FetchBlock, MissingAttributeRowsSelectTheFirstTable) {
  // Eight bytes are exactly the two pixels that one block takes from a row at repeat 0.
  const std::vector<uint8_t> row(8, 9);
  PixelSource source{{row.data(), row.data()}, {nullptr, nullptr}, 0, 0};
  BlockPixels block;
  FetchBlock(source, block);
  for (uint8_t a : block.attribute) EXPECT_EQ(a, kFirstTableAttribute);
}

TEST(FetchBlock, KnownPixelRepeats) {
  for (int32_t repeat : {0, 1, 3, -1}) EXPECT_TRUE(IsFetchablePixelRepeat(repeat));
  // Repeat 7 is not fetched directly: the band code doubles such pixels beforehand, and the
  // kernels then see pixels of four dots.
  for (int32_t repeat : {2, 7, -2}) EXPECT_FALSE(IsFetchablePixelRepeat(repeat));
}

}  // namespace
}  // namespace pzn::blocked
