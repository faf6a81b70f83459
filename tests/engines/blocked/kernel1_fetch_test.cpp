/*
 * Checks how the one-bit engine's cursor walks two input rows and hands out, block by block, pixel
 * pointers and attribute bytes for four positions. The second constructor argument sets the pace:
 * two pixels per block and row at 0, one at 1, one for two blocks at 3, and a choice within pixel
 * pairs at -1. The third makes all positions read the first pixel row. The pointers lead into the
 * caller's rows, which must stay in place while a block is in use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/one_bit_fetch.h"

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
    // The pointers are taken after all rows are filled, since insert and push_back may move the
    // storage.
    args.inputRows[0] = pixels[0].data();
    args.inputRows[1] = pixels[1].data();
    args.inputRows[2] = attributes[0].data();
    args.inputRows[3] = attributes[1].data();
  }

  // Pixel index of each position for the next block.
  std::vector<int> NextPixels(OneBitPixelCursor& cursor, BlockPixels& block) {
    cursor.Next(block);
    std::vector<int> indices;
    for (int p = 0; p < 4; ++p) {
      // Positions 0 and 1 belong to the first row, 2 and 3 to the second. This does not hold for a
      // shared row, where 2 and 3 point into pixels[0] as well.
      const int row = p / 2;
      indices.push_back(static_cast<int>((block.pixel[p] - pixels[row].data()) / 4));
      EXPECT_EQ(block.pixel[p][1], row);
    }
    return indices;
  }

  std::vector<uint8_t> pixels[2];
  std::vector<uint8_t> attributes[2];
  KernelArgs args{};
  BlockPixels block{};
};

TEST_F(OneBitFetch, TwoPixelsPerBlock) {
  OneBitPixelCursor cursor(args, 0, false);
  EXPECT_EQ(NextPixels(cursor, block), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(NextPixels(cursor, block), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(block.attribute[0], 2);
  EXPECT_EQ(block.attribute[1], 3);
  EXPECT_EQ(block.attribute[2], 12);
  EXPECT_EQ(block.attribute[3], 13);
}

TEST_F(OneBitFetch, OnePixelPerBlock) {
  OneBitPixelCursor cursor(args, 1, false);
  EXPECT_EQ(NextPixels(cursor, block), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(NextPixels(cursor, block), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(block.attribute[0], 1);
  EXPECT_EQ(block.attribute[1], 1);
  EXPECT_EQ(block.attribute[3], 11);
}

TEST_F(OneBitFetch, OnePixelPerTwoBlocks) {
  OneBitPixelCursor cursor(args, 3, false);
  for (int pixel : {0, 0, 1, 1, 2}) {
    EXPECT_EQ(NextPixels(cursor, block), (std::vector<int>(4, pixel)));
    EXPECT_EQ(block.attribute[2], 10 + pixel);
  }
}

TEST_F(OneBitFetch, SharedRowReadsTheFirstRowTwice) {
  // With a shared row, slot 1 carries the attributes of all positions. Slot 2 is still set and
  // would give 0 and 1, so 10 and 11 show which slot was read.
  args.inputRows[1] = attributes[1].data();
  OneBitPixelCursor cursor(args, 0, true);
  cursor.Next(block);
  EXPECT_EQ(block.pixel[2], pixels[0].data());
  EXPECT_EQ(block.pixel[3], pixels[0].data() + 4);
  const uint8_t expected[4] = {10, 11, 10, 11};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(block.attribute[p], expected[p]) << p;
}

TEST_F(OneBitFetch, MissingAttributeRowsReadAsTheFirstTable) {
  args.inputRows[3] = nullptr;
  OneBitPixelCursor cursor(args, 0, false);
  cursor.Next(block);
  // The second call shows the present attribute row moving on to pixel 2 while the absent one
  // still yields 0x55.
  cursor.Next(block);
  EXPECT_EQ(block.attribute[0], 2);
  EXPECT_EQ(block.attribute[2], 0x55);
  EXPECT_EQ(block.attribute[3], 0x55);
}

TEST_F(OneBitFetch, CandidateWithTheLargerKeyIsUsed) {
  // Keys 4 c0 + 4 c1 + c2 + 16 c3: {25, 0, 0, 0} and {0, 0, 100, 0} are
  // both 100 (the first wins); {0, 0, 99, 0} is 99 and loses to 100.
  // Row 1 reads bytes 0 .. 15, row 2 bytes 8 .. 23.
  std::vector<uint8_t> row(48, 0);
  row[0] = 25;
  row[6] = 100;
  row[10] = 99;
  row[14] = 100;
  args.inputRows[0] = row.data();
  args.inputRows[1] = row.data() + 8;
  args.inputRows[2] = nullptr;
  args.inputRows[3] = nullptr;
  OneBitPixelCursor cursor(args, -1, false);
  cursor.Next(block);
  // Position 0 chooses between the pixels at bytes 0 and 4, position 1 between 8 and 12. Row 2
  // starts 8 bytes in, so position 2 faces that same second pair.
  EXPECT_EQ(block.pixel[0], row.data());
  EXPECT_EQ(block.pixel[1], row.data() + 12);
  EXPECT_EQ(block.pixel[2], row.data() + 12);
  for (uint8_t attribute : block.attribute) EXPECT_EQ(attribute, 0x55);
  cursor.Next(block);
  // Each block moves a row on by 16 bytes. The pixels at 16 and 20 both have key 0, and the tie
  // again goes to the first.
  EXPECT_EQ(block.pixel[0], row.data() + 16);
}

TEST_F(OneBitFetch, CandidatesIgnoreTheAttributeRows) {
  // The fixture's attribute rows are present but hold only 0 to 25, so 0x55 (85) cannot have come
  // from them.
  OneBitPixelCursor cursor(args, -1, false);
  cursor.Next(block);
  for (uint8_t attribute : block.attribute) EXPECT_EQ(attribute, 0x55);
}

}  // namespace
}  // namespace pzn::blocked
