#include <gtest/gtest.h>

#include <random>

#include "engines/blocked/one_bit_fixture.h"
#include "engines/blocked/per_thread_generator.h"

namespace pzn::blocked {
namespace {

using OneBitKernelTest = OneBitKernelFixture;

// The first values of a fresh thread's generator.
constexpr int32_t kDraws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST_F(OneBitKernelTest, RefusedBandsChangeNothing) {
  struct Case {
    const char* what;
    int32_t expected;
  };
  const auto expectUntouched = [&](const Case& c, const KernelArgs& args) {
    SCOPED_TRACE(c.what);
    E(2, 10) = 77;
    const std::vector<uint8_t> before = output[0];
    EXPECT_EQ(RunKernel(instance.get(), OneBitKernel, args), c.expected);
    EXPECT_EQ(output[0], before);
    EXPECT_EQ(instance->lastRow, 4);
    EXPECT_EQ(instance->lastEnd, 0);
    EXPECT_EQ(E(2, 10), 77);
    EXPECT_EQ(ThreadRandom().Draw(), kDraws[0]);
    pzn::testing::ResetRandomForThread();
  };
  KernelArgs args = Args(0, 8, 0, 90);
  args.inputRows[0] = nullptr;
  args.outputRows[0] = nullptr;
  expectUntouched({"no first pixel row", RC_BAD_ARG2}, args);
  args = Args(0, 8, 0, 90);
  args.inputRows[1] = nullptr;
  expectUntouched({"no second pixel row", RC_BAD_ARG2}, args);
  instance->params.planeMode = 2;
  expectUntouched({"plane mode 2 reads as 0", RC_BAD_ARG2}, args);
  instance->params.planeMode = 0;
  args = Args(0, 8, 0, 90);
  args.outputRows[1] = nullptr;
  args.count = kWidth + 2;
  expectUntouched({"no second output row", RC_BAD_ARG3}, args);
  expectUntouched({"past the band limit", RC_OUT_OF_RANGE}, Args(kWidth - 6, 8, 0, 90));
  expectUntouched({"negative start", RC_OUT_OF_RANGE}, Args(-2, 4, 0, 90));
  expectUntouched({"negative count", RC_OUT_OF_RANGE}, Args(4, -2, 0, 90));
  expectUntouched({"bit offset 32", RC_OUT_OF_RANGE}, Args(0, 8, 32, 90));
  expectUntouched({"bit offset -1", RC_OUT_OF_RANGE}, Args(0, 8, -1, 90));
  instance->params.outputBits = 2;
  expectUntouched({"two-bit output", RC_BAD_BIT_DEPTH}, Args(0, 8, 0, 90));
  instance->params.outputBits = 1;
  for (int32_t rows : {0, 1, 3}) {
    args = Args(0, 8, 0, 90);
    args.rowCount = rows;
    expectUntouched({"row count", RC_BAD_ROW_COUNT}, args);
  }
  expectUntouched({"odd count", RC_UNSUPPORTED}, Args(0, 7, 0, 90));
  instance->params.pixelRepeat = 2;
  expectUntouched({"pixel repeat the setup leaves no other", RC_UNSUPPORTED}, Args(0, 8, 0, 90));
}

TEST_F(OneBitKernelTest, BandReachingTheLimitIsAccepted) {
  FillUniform(0, uint8_t{0});
  EXPECT_EQ(RunKernel(instance.get(), OneBitKernel, Args(kWidth - 8, 8, 31)), RC_OK);
  EXPECT_EQ(instance->lastRow, 5);
  EXPECT_EQ(instance->lastEnd, kWidth);
}

TEST_F(OneBitKernelTest, SharedRowTakesAttributesFromTheSecondPointer) {
  // Table 0 is full ink, table 1 blank; plane mode 1 reads both rows from
  // pointer 0 and the attributes of both from pointer 1.
  FillUniform(0, uint8_t{255});
  FillUniform(1, uint8_t{0});
  instance->params.planeMode = 1;
  std::vector<uint8_t> attributes(kWidth, 0x00);
  struct Case {
    const uint8_t* attributeRow;
    uint8_t expected;
  };
  std::vector<uint8_t> firstTable(kWidth, 0x55);
  for (const Case c :
       {Case{attributes.data(), 0x00}, Case{firstTable.data(), 0xFF}, Case{nullptr, 0xFF}}) {
    KernelArgs args = Args(0, 8);
    args.inputRows[1] = c.attributeRow;
    args.inputRows[2] = attributes.data();
    args.inputRows[3] = attributes.data();
    ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, args), RC_OK);
    EXPECT_EQ(Out(0, 0, 0), c.expected);
    EXPECT_EQ(Out(1, 6, 0), c.expected);
  }
}

TEST_F(OneBitKernelTest, MissingAttributeRowsSelectTheFirstTable) {
  FillUniform(0, uint8_t{255});
  FillUniform(1, uint8_t{0});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 8)), RC_OK);
  EXPECT_EQ(Out(0, 3, 0), 0xFF);
  EXPECT_EQ(Out(1, 3, 0), 0xFF);
}

TEST_F(OneBitKernelTest, FullInkFillsEveryPlaneFromTheBitOffset) {
  // bitOffset 5, count 30: the first word keeps five leading dots of the
  // output (0x5A = 01011 010); 35 dots end with one byte of the second word.
  FillUniform(0, uint8_t{255});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 30, 5)), RC_OK);
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < 7; ++plane) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " plane " << plane);
      const uint8_t expected[6] = {0x5F, 0xFF, 0xFF, 0xFF, 0xE0, 0x5A};
      for (int byte = 0; byte < 6; ++byte) EXPECT_EQ(Out(row, plane, byte), expected[byte]);
    }
  }
}

TEST_F(OneBitKernelTest, LastBitOffsetOfAWord) {
  // bitOffset 31, count 2: one dot ends the first word, the next opens the
  // second; 33 dots store one byte of it.
  FillUniform(0, uint8_t{255});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 2, 31)), RC_OK);
  const uint8_t expected[6] = {0x5A, 0x5A, 0x5A, 0x5B, 0x80, 0x5A};
  for (int byte = 0; byte < 6; ++byte) EXPECT_EQ(Out(1, 4, byte), expected[byte]);
}

TEST_F(OneBitKernelTest, ShortBandStoresOnlyTheBytesItCovers) {
  // bitOffset 3 + count 6 = 9 dots: two bytes loaded and stored; the bits
  // after the band in the second byte are cleared, the third byte kept.
  FillUniform(0, uint8_t{0});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 6, 3)), RC_OK);
  EXPECT_EQ(Out(0, 2, 0), 0x40);
  EXPECT_EQ(Out(0, 2, 1), 0x00);
  EXPECT_EQ(Out(0, 2, 2), 0x5A);
}

TEST_F(OneBitKernelTest, SingleFlatBlockWorkedThrough) {
  // Every level 192 decodes to 2244: m = 8976, the dark-block pass against T = 2000.
  // TL 2244 fires (-1836): q1 = -230, h1 = -459. TR 1555: s2 = 388.
  // BL 1943: a3 = 485, b3 = 60. BR 2718 fires (-1362): y4 = -171,
  // g4 = -341. E[i - 1] = a3 - b3 = 425, pending S0 = 374 and S1 = 84
  // land in the band's two cells at the end of the call.
  FillUniform(0, uint8_t{192});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(4, 2)), RC_OK);
  for (int plane = 0; plane < 7; ++plane) {
    SCOPED_TRACE(plane);
    EXPECT_EQ(Out(0, plane, 0), 0x80);
    EXPECT_EQ(Out(1, plane, 0), 0x40);
    EXPECT_EQ(E(plane, 2), 0);
    EXPECT_EQ(E(plane, 3), 425);
    EXPECT_EQ(E(plane, 4), 374);
    EXPECT_EQ(E(plane, 5), 84);
    EXPECT_EQ(E(plane, 6), 0);
  }
  EXPECT_EQ(instance->lastEnd, 6);
}

TEST_F(OneBitKernelTest, InksGoToTheirPlanes) {
  const int planeOfInk[7] = {0, 4, 1, 5, 2, 3, 6};
  for (int ink = 0; ink < 7; ++ink) {
    SCOPED_TRACE(ink);
    std::array<uint8_t, 8> bytes{};
    bytes[ink] = 255;
    FillUniform(0, bytes);
    ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 8)), RC_OK);
    for (int plane = 0; plane < 7; ++plane) {
      const uint8_t expected = plane == planeOfInk[ink] ? 0xFF : 0x00;
      EXPECT_EQ(Out(0, plane, 0), expected) << plane;
      EXPECT_EQ(Out(1, plane, 0), expected) << plane;
    }
  }
}

TEST_F(OneBitKernelTest, FlatWhiteBlockPassesInkByteFiveOnInQuarters) {
  // Incoming error 800 at the block. Ink byte 5 (plane 3) takes Tail2:
  // a quarter to the cell before and a quarter pending for the first cell.
  // Ink bytes 6 (plane 6) and 0 (plane 0) take Tail: 300 and 100.
  FillUniform(0, uint8_t{0});
  for (int plane : {0, 3, 6}) E(plane, 4) = 800;
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(4, 2)), RC_OK);
  EXPECT_EQ(E(3, 3), 200);
  EXPECT_EQ(E(3, 4), 200);
  for (int plane : {0, 6}) {
    EXPECT_EQ(E(plane, 3), 300) << plane;
    EXPECT_EQ(E(plane, 4), 100) << plane;
  }
}

TEST_F(OneBitKernelTest, WhiteBlockThatIsNotFlatPassesInkByteFiveOnInEighths) {
  FillUniform(0, uint8_t{0});
  pixels[0][4] = 100;  // TR differs from TL by more than 23
  E(3, 4) = 800;
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(4, 2)), RC_OK);
  EXPECT_EQ(E(3, 3), 300);
  EXPECT_EQ(E(3, 4), 100);
}

TEST_F(OneBitKernelTest, GeneratorDrawsFollowBlocksAndPool) {
  // One draw at the start, one for each block at a column with bit 1 set,
  // and one whenever the pool has fewer than 16 left. Blocks at 0 and 2:
  // pools 18467, 1154, 72, 4, 6334, 395, 24, then 1, 19169, 1198, 74, 4,
  // 15724, 982: six draws in all.
  FillUniform(0, uint8_t{0});
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 4)), RC_OK);
  EXPECT_EQ(ThreadRandom().Draw(), kDraws[6]);

  // A block at column 2 alone: 41, then 18467 for the block; pools 6334,
  // 395, 24, 1, 26500, 1656, 103: four draws.
  pzn::testing::ResetRandomForThread();
  instance->lastRow = 4;
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(2, 2)), RC_OK);
  EXPECT_EQ(ThreadRandom().Draw(), kDraws[4]);
}

TEST_F(OneBitKernelTest, JumpOfThreeRowsClearsTheErrorRows) {
  FillUniform(0, uint8_t{0});
  for (int row = 0; row < 8; ++row) E(row, 50) = 1000;
  ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 2, 0, 7)), RC_OK);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(E(row, 50), 0) << row;
  EXPECT_EQ(E(7, 50), 1000);
}

TEST_F(OneBitKernelTest, ErrorStaysBoundedOverRandomBands) {
  // Every running value passes on at most its own size, so the cells stay
  // within a few dots whatever the input; the sanitizer build also checks
  // that the reaches of the spreads stay inside the margins.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (uint8_t& b : DenseTable(0)) b = static_cast<uint8_t>(byte(random));
  std::vector<uint8_t> rows[2];
  for (auto& row : rows) {
    row.resize(8 * kWidth);
    for (uint8_t& b : row) b = static_cast<uint8_t>(byte(random) < 128 ? byte(random) : 255);
  }
  thresholds.fill(900);
  for (int32_t repeat : {0, 1, 3, -1}) {
    instance->params.pixelRepeat = repeat;
    for (int32_t rowNumber = 0; rowNumber < 6; ++rowNumber) {
      KernelArgs args = Args(0, kWidth, 0, rowNumber);
      args.inputRows[0] = rows[0].data();
      args.inputRows[1] = rows[1].data();
      ASSERT_EQ(RunKernel(instance.get(), OneBitKernel, args), RC_OK);
      for (int32_t cell : errorCells) ASSERT_LT(std::abs(cell), 4 * kFullDot);
    }
  }
}

// The same mid-tone band, where the pool places the light blocks' dots.
class OneBitGenerator : public OneBitKernelFixture {
 protected:
  std::vector<uint8_t> RunBand() {
    std::fill(errorCells.begin(), errorCells.end(), 0);
    instance->lastRow = 4;
    instance->lastEnd = 0;
    for (auto& row : output) std::fill(row.begin(), row.end(), 0);
    EXPECT_EQ(RunKernel(instance.get(), OneBitKernel, Args(0, 64)), RC_OK);
    std::vector<uint8_t> dots = output[0];
    dots.insert(dots.end(), output[1].begin(), output[1].end());
    return dots;
  }
};

TEST_F(OneBitGenerator, StateBelongsToTheThread) {
  // Level 24 decodes to 108: m = 432, one dot per block at most.
  FillUniform(0, uint8_t{24});
  thresholds.fill(100);
  testing::ExpectGeneratorStatePerThread([&] { return RunBand(); });
}

}  // namespace
}  // namespace pzn::blocked
