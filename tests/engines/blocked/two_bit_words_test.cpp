#include <gtest/gtest.h>

#include <cstring>

#include "engines/blocked/two_bit/words.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kStride = 8;

// Two output rows of seven planes, 8 bytes per plane, prefilled.
class WordsTest : public ::testing::Test {
 protected:
  WordsTest() {
    std::memset(bytes_, 0x9C, sizeof bytes_);  // codes 2, 1, 3, 0 in every byte
    rows_[0] = bytes_[0];
    rows_[1] = bytes_[1];
  }

  // Writes `count` codes starting at bitOffset: code c for dot d is
  // (d + plane + row) & 3.
  void WriteBand(int32_t bitOffset, int32_t count) {
    StartPlaneWords(words_, rows_, kStride, bitOffset, count);
    for (int32_t d = 0; d < count; ++d) {
      const int shift = CurrentShift(words_);
      for (int row = 0; row < 2; ++row) {
        for (int plane = 0; plane < kInkPlanes; ++plane) {
          PutCode(words_, row, plane, static_cast<uint32_t>((d + plane + row) & 3), shift);
        }
      }
      NextDot(words_);
    }
    FinishPlaneWords(words_, bitOffset, count);
  }

  uint8_t Byte(int row, int plane, int index) const { return bytes_[row][plane * kStride + index]; }

  uint8_t bytes_[2][kInkPlanes * kStride];
  uint8_t* rows_[2];
  PlaneWords words_;
};

TEST(CodeShift, DotsRunFromTheTopBitsOfEachByteLowestByteFirst) {
  const int expected[16] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};
  for (int d = 0; d < 16; ++d) EXPECT_EQ(CodeShift(d), expected[d]) << "dot " << d;
}

TEST_F(WordsTest, FirstWordKeepsTheLeadingCodesOfTheOutput) {
  WriteBand(3, 4);  // dots 3 .. 6: two bytes stored
  // Plane 0, row 0: codes 0, 1, 2, 3 at dots 3 .. 6 after the kept 2, 1, 3.
  EXPECT_EQ(Byte(0, 0, 0), 0x9C);  // 10 01 11 | 00
  EXPECT_EQ(Byte(0, 0, 1), 0x6C);  // 01 10 11 | dot 7 cleared
  EXPECT_EQ(Byte(0, 0, 2), 0x9C);  // beyond the band: untouched
  // Row 1, plane 2: codes 3, 0, 1, 2.
  EXPECT_EQ(Byte(1, 2, 0), 0x9F);
  EXPECT_EQ(Byte(1, 2, 1), 0x18);
}

TEST_F(WordsTest, WholeWordsAreStoredAsTheyFill) {
  WriteBand(0, 20);  // one full word, then 4 dots: one more byte
  for (int plane = 0; plane < kInkPlanes; ++plane) {
    // Dot d has code (d + plane) & 3: each byte holds the same four codes.
    const uint8_t byte = static_cast<uint8_t>((((plane + 0) & 3) << 6) | (((plane + 1) & 3) << 4) |
                                              (((plane + 2) & 3) << 2) | ((plane + 3) & 3));
    for (int b = 0; b < 5; ++b) EXPECT_EQ(Byte(0, plane, b), byte) << "plane " << plane;
    EXPECT_EQ(Byte(0, plane, 5), 0x9C);
  }
}

TEST_F(WordsTest, LastPartialWordStoresOnlyTheBytesItReached) {
  WriteBand(2, 16);                // 2 + 16 = 18: full word, then (18 & 15) = 2 dots, 1 byte
  EXPECT_EQ(Byte(0, 0, 4), 0xB0);  // codes 2 and 3 of band dots 14, 15, rest cleared
  EXPECT_EQ(Byte(0, 0, 5), 0x9C);
}

TEST_F(WordsTest, BandEndingOnAWordBoundaryStoresNoPartialWord) {
  WriteBand(4, 12);
  EXPECT_EQ(Byte(0, 0, 0), 0x9C);
  EXPECT_EQ(Byte(0, 0, 4), 0x9C);
}

}  // namespace
}  // namespace pzn::blocked
