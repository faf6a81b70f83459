#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/one_bit/fetch.h"

namespace pzn::blocked {
namespace {

// Pixel rows whose pixel k holds the bytes {k, row, 0, 0}; attribute byte
// k of row r is 10 x r + k.
class OneBitFetch : public ::testing::Test {
 protected:
  OneBitFetch() {
    for (int row = 0; row < 2; ++row) {
      for (int k = 0; k < 16; ++k) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(row), 0, 0};
        pixels[row].insert(pixels[row].end(), bytes, bytes + 4);
        attributes[row].push_back(static_cast<uint8_t>(10 * row + k));
      }
    }
    args.inputRows[0] = pixels[0].data();
    args.inputRows[1] = pixels[1].data();
    args.inputRows[2] = attributes[0].data();
    args.inputRows[3] = attributes[1].data();
  }

  // {pixel index, row} of each position of the next block.
  std::vector<std::vector<int>> Next(PixelSource& source) {
    FetchOneBitBlock(source, block);
    std::vector<std::vector<int>> positions;
    for (const auto& pixel : block.pixel) positions.push_back({pixel[0], pixel[1]});
    return positions;
  }

  std::vector<uint8_t> pixels[2];
  std::vector<uint8_t> attributes[2];
  KernelArgs args{};
  BlockPixels block{};
};

using Positions = std::vector<std::vector<int>>;

TEST_F(OneBitFetch, TwoPixelsPerBlock) {
  PixelSource source = OneBitPixelSource(args, 0, false);
  EXPECT_EQ(Next(source), (Positions{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(Next(source), (Positions{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
  const uint8_t expected[4] = {2, 3, 12, 13};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(block.attribute[p], expected[p]) << p;
}

TEST_F(OneBitFetch, OnePixelPerTwoBlocks) {
  PixelSource source = OneBitPixelSource(args, 3, false);
  for (int pixel : {0, 0, 1, 1, 2}) {
    EXPECT_EQ(Next(source), (Positions{{pixel, 0}, {pixel, 0}, {pixel, 1}, {pixel, 1}}));
    EXPECT_EQ(block.attribute[kBottomRight], 10 + pixel);
  }
}

TEST_F(OneBitFetch, SharedRowReadsTheFirstRowTwice) {
  args.inputRows[1] = attributes[1].data();
  PixelSource source = OneBitPixelSource(args, 0, true);
  EXPECT_EQ(Next(source), (Positions{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));
  const uint8_t expected[4] = {10, 11, 10, 11};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(block.attribute[p], expected[p]) << p;
}

TEST_F(OneBitFetch, MissingAttributeRowsReadAsTheFirstTable) {
  args.inputRows[3] = nullptr;
  PixelSource source = OneBitPixelSource(args, 0, false);
  Next(source);
  Next(source);
  const uint8_t expected[4] = {2, 3, 0x55, 0x55};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(block.attribute[p], expected[p]) << p;
}

TEST_F(OneBitFetch, CandidateWithTheLargerKeyIsUsed) {
  // Keys 4 c0 + 4 c1 + c2 + 16 c3. Row 1 reads bytes 0 .. 15: TL has
  // {25, 0, 0, 0} and {0, 0, 100, 0}, keys 100 and 100, so the first;
  // TR has keys 99 and 100, so the second. Row 2 reads bytes 8 .. 23.
  std::vector<uint8_t> row(48, 0);
  row[0] = 25;
  row[6] = 100;
  row[10] = 99;
  row[14] = 100;
  row[19] = 1;  // BR: keys 16 and 0
  args.inputRows[0] = row.data();
  args.inputRows[1] = row.data() + 8;
  PixelSource source = OneBitPixelSource(args, -1, false);
  FetchOneBitBlock(source, block);
  const uint8_t* expected[4] = {row.data(), row.data() + 12, row.data() + 12, row.data() + 16};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(std::vector<uint8_t>(block.pixel[p], block.pixel[p] + 4),
              std::vector<uint8_t>(expected[p], expected[p] + 4))
        << p;
    // The attribute rows are there but not read.
    EXPECT_EQ(block.attribute[p], 0x55);
  }
  // Both rows moved on by 16 bytes: row 1's next TL is bytes 16 .. 19.
  FetchOneBitBlock(source, block);
  EXPECT_EQ(block.pixel[kTopLeft][3], 1);
  EXPECT_EQ(source.pixels[0], row.data() + 32);
  EXPECT_EQ(source.pixels[1], row.data() + 40);
}

}  // namespace
}  // namespace pzn::blocked
