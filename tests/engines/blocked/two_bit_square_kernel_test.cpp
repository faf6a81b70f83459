/*
 * Runs TwoBitKernelSquare on a hand-built instance and checks its return codes, dot codes, error
 * rows and use of random numbers. A test fills the colour tables, calls the kernel with rows from
 * a TwoBitBandIo and reads the codes back from its output planes. Two kinds of state outlive a
 * call: the error rows with the last row and column, kept in the instance, and the generator, kept
 * by the thread. Tests that run several bands clear the errors between them when the bands must
 * not affect each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "engines/blocked/band.h"
#include "engines/blocked/block/random.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/two_bit_fixture.h"

namespace pzn::blocked {
namespace {

using testing::TwoBitBandIo;
using testing::TwoBitInstance;

// Leaves room for the widest band used here, 256 dots.
constexpr int32_t kWidth = 257;

uint8_t Full(uint32_t, uint32_t, uint32_t, uint32_t, int) { return 255; }
// The node value equals the position on the first axis, so the first byte of a pixel sets the ink:
// 0 prints white and 255 prints full.
uint8_t FollowsFirstAxis(uint32_t i0, uint32_t, uint32_t, uint32_t, int) { return kGrid32[i0]; }

// The codes of `dots` dots of every plane of both rows.
std::vector<int> Codes(const TwoBitBandIo& io, int dots) {
  // The order is row, then plane, then dot, which gives 2 x 7 x dots entries.
  std::vector<int> codes;
  for (int r = 0; r < 2; ++r)
    for (int p = 0; p < 7; ++p)
      for (int d = 0; d < dots; ++d) codes.push_back(io.Code(r, p, d));
  return codes;
}

class TwoBitKernelSquareTest : public ::testing::Test {
 protected:
  // The generator belongs to the thread, so without the reset the results would depend on the
  // tests that ran before.
  TwoBitKernelSquareTest() : lut_(kWidth) { pzn::testing::ResetRandomForThread(); }

  int32_t Run(const KernelArgs& args) { return RunKernel(lut_.get(), TwoBitKernelSquare, args); }

  TwoBitInstance lut_;
};

TEST_F(TwoBitKernelSquareTest, RefusesUnusableCallsBeforeChangingAnything) {
  struct Case {
    const char* what;
    std::function<void(KernelArgs&, HalftoneInstance&)> change;
    int32_t expected;
  };
  const Case cases[] = {
      {"no row 1 pixels", [](KernelArgs& a, HalftoneInstance&) { a.inputRows[0] = nullptr; },
       RC_BAD_ARG2},
      {"no row 2 pixels", [](KernelArgs& a, HalftoneInstance&) { a.inputRows[1] = nullptr; },
       RC_BAD_ARG2},
      {"no row 2 pixels, plane mode 2",
       [](KernelArgs& a, HalftoneInstance& h) {
         a.inputRows[1] = nullptr;
         h.params.planeMode = 2;
       },
       RC_BAD_ARG2},
      {"before missing output",
       [](KernelArgs& a, HalftoneInstance&) {
         a.inputRows[0] = nullptr;
         a.outputRows[0] = nullptr;
       },
       RC_BAD_ARG2},
      {"no row 1 output", [](KernelArgs& a, HalftoneInstance&) { a.outputRows[0] = nullptr; },
       RC_BAD_ARG3},
      {"no row 2 output", [](KernelArgs& a, HalftoneInstance&) { a.outputRows[1] = nullptr; },
       RC_BAD_ARG3},
      {"past the width", [](KernelArgs& a, HalftoneInstance&) { a.start = kWidth - 2; },
       RC_OUT_OF_RANGE},
      {"negative start", [](KernelArgs& a, HalftoneInstance&) { a.start = -2; }, RC_OUT_OF_RANGE},
      {"negative count", [](KernelArgs& a, HalftoneInstance&) { a.count = -4; }, RC_OUT_OF_RANGE},
      {"bit offset 16", [](KernelArgs& a, HalftoneInstance&) { a.bitOffset = 16; },
       RC_OUT_OF_RANGE},
      {"negative bit offset", [](KernelArgs& a, HalftoneInstance&) { a.bitOffset = -1; },
       RC_OUT_OF_RANGE},
      {"one bit per dot", [](KernelArgs&, HalftoneInstance& h) { h.params.outputBits = 1; },
       RC_BAD_BIT_DEPTH},
      {"one row", [](KernelArgs& a, HalftoneInstance&) { a.rowCount = 1; }, RC_BAD_ROW_COUNT},
      {"no rows", [](KernelArgs& a, HalftoneInstance&) { a.rowCount = 0; }, RC_BAD_ROW_COUNT},
      {"odd count", [](KernelArgs& a, HalftoneInstance&) { a.count = 5; }, RC_UNSUPPORTED},
      {"pixel repeat 7", [](KernelArgs&, HalftoneInstance& h) { h.params.pixelRepeat = 7; },
       RC_UNSUPPORTED},
  };
  lut_.FillGrid(0, Full);
  for (const Case& c : cases) {
    // All cases share one instance, so the parameters that a case may have changed are put back
    // first.
    lut_->params.planeMode = 0;
    lut_->params.outputBits = 2;
    lut_->params.pixelRepeat = 0;
    // These values and the 0xA5 fill are marks that a refused call must leave alone. The call asks
    // for row 40, so a kernel that went on would also replace lastRow.
    lut_->lastRow = 3;
    lut_->lastEnd = 9;
    lut_.ErrorCells(4)[2] = 77;
    TwoBitBandIo io(8, 255, 0xA5);
    KernelArgs args = io.Args(8, 0, 40);
    c.change(args, *lut_.get());
    pzn::testing::ResetRandomForThread();
    EXPECT_EQ(Run(args), c.expected) << c.what;
    EXPECT_EQ(io.output[0], std::vector<uint8_t>(7 * testing::kPlaneBytes, 0xA5)) << c.what;
    EXPECT_EQ(io.output[1], std::vector<uint8_t>(7 * testing::kPlaneBytes, 0xA5)) << c.what;
    EXPECT_EQ(lut_->lastRow, 3) << c.what;
    EXPECT_EQ(lut_->lastEnd, 9) << c.what;
    EXPECT_EQ(lut_.ErrorCells(4)[2], 77) << c.what;
    // 41 is the first value after a reset; a single draw by the kernel would give a later one.
    EXPECT_EQ(ThreadRandom().Draw(), 41) << c.what << ": no draw was made";
  }
}

TEST_F(TwoBitKernelSquareTest, WhiteGivesNoDotsAndFullInkLargeDotsEverywhere) {
  // The output starts as the opposite of what is expected, so the zeros must have been written.
  // The constructor leaves both tables without ink.
  TwoBitBandIo white(32, 0, 0xFF);
  ASSERT_EQ(Run(white.Args(32)), RC_OK);
  EXPECT_EQ(Codes(white, 32), std::vector<int>(2 * 7 * 32, 0));

  lut_.FillGrid(0, Full);
  TwoBitBandIo full(32, 255);
  ASSERT_EQ(Run(full.Args(32, 0, 1)), RC_OK);
  EXPECT_EQ(Codes(full, 32), std::vector<int>(2 * 7 * 32, 3));
}

TEST_F(TwoBitKernelSquareTest, EachInkHasItsPlaneAndErrorRows) {
  struct Ink {
    int inkByte;
    int plane;
    int firstErrorRow;
  };
  // Every ink owns three consecutive error rows, one for each level, and the rows follow the order
  // of this list. The planes follow a different order.
  const Ink inks[] = {{0, 0, 0},  {1, 4, 3},  {2, 1, 6}, {3, 5, 9},
                      {6, 6, 12}, {4, 2, 15}, {5, 3, 18}};
  for (const Ink& ink : inks) {
    // Only this ink: full for the dots, then a light value for the errors.
    lut_.FillGrid(0, [&](uint32_t, uint32_t, uint32_t, uint32_t, int b) {
      return uint8_t{b == ink.inkByte ? uint8_t{255} : uint8_t{0}};
    });
    lut_.ClearErrors();
    TwoBitBandIo full(4, 0);
    ASSERT_EQ(Run(full.Args(4)), RC_OK);
    for (int p = 0; p < 7; ++p) {
      EXPECT_EQ(full.Code(0, p, 0), p == ink.plane ? 3 : 0) << "ink byte " << ink.inkByte;
      EXPECT_EQ(full.Code(1, p, 3), p == ink.plane ? 3 : 0) << "ink byte " << ink.inkByte;
    }

    // Bytes 4 and 4: value 16, dot mix entry 8, 64 per dot: m = 256 stays
    // below every threshold and passes w >> 2 = 64 on.
    lut_.FillGrid(0, [&](uint32_t, uint32_t, uint32_t, uint32_t, int b) {
      return uint8_t{b == ink.inkByte ? uint8_t{4} : uint8_t{0}};
    });
    lut_.ClearErrors();
    TwoBitBandIo light(2, 0);
    ASSERT_EQ(Run(light.Args(2)), RC_OK);
    for (int r = 0; r < kErrorRowCount; ++r) {
      // The fixture's dot mix has only large amounts, so all three levels of the ink see the same
      // 256 and end with equal rows. Rows of other inks must stay at 0.
      const bool own = r >= ink.firstErrorRow && r < ink.firstErrorRow + 3;
      EXPECT_EQ(lut_.ErrorCells(r)[-1], own ? 64 : 0) << "ink byte " << ink.inkByte << " row " << r;
      EXPECT_EQ(lut_.ErrorCells(r)[0], own ? 64 : 0) << "ink byte " << ink.inkByte << " row " << r;
    }
  }
}

TEST_F(TwoBitKernelSquareTest, BitOffsetKeepsLeadingCodesAndTheLastByteIsCut) {
  lut_.FillGrid(0, Full);
  TwoBitBandIo io(4, 255, 0x9C);  // codes 2, 1, 3, 0 in every byte
  ASSERT_EQ(Run(io.Args(4, 0, 0, 3)), RC_OK);
  for (int r = 0; r < 2; ++r) {
    for (int p = 0; p < 7; ++p) {
      EXPECT_EQ(io.output[r][p * testing::kPlaneBytes + 0], 0x9F);  // 2, 1, 3 kept, then 3
      EXPECT_EQ(io.output[r][p * testing::kPlaneBytes + 1], 0xFC);  // 3, 3, 3, dot 7 cleared
      EXPECT_EQ(io.output[r][p * testing::kPlaneBytes + 2], 0x9C);  // beyond the band
    }
  }
}

TEST_F(TwoBitKernelSquareTest, WritesTheBandAndTheRestOfItsLastByteOnly) {
  lut_.FillGrid(0, Full);
  for (int32_t bitOffset : {0, 1, 3, 5, 15}) {
    for (int32_t count : {2, 4, 14, 16, 18, 30}) {
      TwoBitBandIo io(count, 255, 0x9C);  // codes 2, 1, 3, 0 in every byte
      ASSERT_EQ(Run(io.Args(count, 0, 0, bitOffset)), RC_OK);
      const int32_t end = bitOffset + count;
      // Rounds the end up to a whole byte. With offset 3 and count 14 the band ends at dot 17 and
      // its byte at dot 20, so dots 17 to 19 are cleared and dot 20 keeps its old code.
      const int32_t lastByteEnd = (end + 3) / 4 * 4;
      for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < 7; ++p) {
          for (int32_t d = 0; d < 4 * testing::kPlaneBytes; ++d) {
            const int kept = (0x9C >> (6 - 2 * (d % 4))) & 3;
            const int expected = d < bitOffset ? kept : d < end ? 3 : d < lastByteEnd ? 0 : kept;
            ASSERT_EQ(io.Code(r, p, d), expected)
                << "offset " << bitOffset << " count " << count << " dot " << d;
          }
        }
      }
    }
  }
}

// Counts the draws that `advances` advances of the random pool make on a
// fresh thread after the first draw of a band, the way the kernel feeds it.
int PoolDraws(int advances) {
  uint32_t state = 1;
  auto draw = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  };
  draw();
  int draws = 0;
  // The pool starts empty, so the first advance always draws.
  int32_t pool = 0;
  for (int a = 0; a < advances; ++a) {
    pool >>= 4;
    if (pool == 0) {
      pool = draw();
      ++draws;
    }
  }
  return draws;
}

TEST_F(TwoBitKernelSquareTest, FlatWhiteBlockAdvancesThePoolOnceForInksSixAndFive) {
  // Five inks advance three times, ink bytes 6 and 5 once: 17 advances.
  const int expectedDraws = 1 + PoolDraws(17);
  // If 17 and 21 advances made the same number of draws, the test could not tell the short path
  // from the full one.
  ASSERT_NE(PoolDraws(17), PoolDraws(21));
  uint32_t state = 1;
  int32_t next = 0;
  // Runs one step beyond the expected draws, so next ends as the value that the first draw after
  // the band must return.
  for (int d = 0; d <= expectedDraws; ++d) {
    state = state * 214013u + 2531011u;
    next = static_cast<int32_t>((state >> 16) & 0x7FFF);
  }
  TwoBitBandIo io(2, 0);
  ASSERT_EQ(Run(io.Args(2)), RC_OK);  // one block at column 0: no draw for w
  EXPECT_EQ(ThreadRandom().Draw(), next);
}

TEST_F(TwoBitKernelSquareTest, BlankBlockPassesIncomingErrorOnAndFlushesThePendingCells) {
  lut_->lastRow = 4;  // row 5 follows: no upkeep rule clears anything
  for (int r = 0; r < kErrorRowCount; ++r) {
    // The two cells before the block are overwritten, not added to. The pending values start the
    // band at 0, so column 8 loses its 77 and ends at 0, and column 9 loses its 55 and ends at 0 +
    // 100.
    lut_.ErrorCells(r)[8] = 77;
    lut_.ErrorCells(r)[9] = 55;
    lut_.ErrorCells(r)[10] = 400;
  }
  TwoBitBandIo io(2, 0);
  ASSERT_EQ(Run(io.Args(2, 10, 5)), RC_OK);
  for (int r = 0; r < kErrorRowCount; ++r) {
    // Tail of 400: a quarter to the cell before the block and into pending0,
    // which the end of the call writes to column 10; pending1 is 0.
    EXPECT_EQ(lut_.ErrorCells(r)[8], 0) << "row " << r;
    EXPECT_EQ(lut_.ErrorCells(r)[9], 100) << "row " << r;
    EXPECT_EQ(lut_.ErrorCells(r)[10], 100) << "row " << r;
    EXPECT_EQ(lut_.ErrorCells(r)[11], 0) << "row " << r;
  }
  EXPECT_EQ(lut_->lastRow, 5);
  EXPECT_EQ(lut_->lastEnd, 12);
}

TEST_F(TwoBitKernelSquareTest, OutputFollowsTheCallingThreadsGenerator) {
  lut_.FillGrid(0, FollowsFirstAxis);
  auto band = [this] {
    // With the errors cleared, two bands on one thread can differ only through the generator.
    lut_.ClearErrors();
    TwoBitBandIo io(64, 100);
    EXPECT_EQ(Run(io.Args(64)), RC_OK);
    return Codes(io, 64);
  };
  for (int d = 0; d < 5; ++d) ThreadRandom().Draw();  // draws here must not matter to new threads
  std::vector<int> first;
  std::vector<int> second;
  // Each thread is joined before the next one starts, because they all use the same instance and
  // its error rows.
  std::thread a([&] {
    first = band();
    second = band();
  });
  a.join();
  std::vector<int> freshFirst;
  std::vector<int> freshSecond;
  std::thread b([&] { freshFirst = band(); });
  b.join();
  std::thread c([&] {
    band();
    freshSecond = band();
  });
  c.join();
  EXPECT_EQ(freshFirst, first);
  EXPECT_EQ(freshSecond, second);
  // Shows that the generator does affect the output; otherwise the equalities above would prove
  // nothing.
  EXPECT_NE(first, second);
  pzn::testing::ResetRandomForThread();
  EXPECT_EQ(band(), first);
}

TEST_F(TwoBitKernelSquareTest, PixelRepeatThreeShowsEachPixelForTwoBlocks) {
  lut_.FillGrid(0, FollowsFirstAxis);
  TwoBitBandIo io(8, 0);
  for (int r = 0; r < 2; ++r) {
    for (int b = 0; b < 4; ++b) io.pixels[r][b] = 255;  // pixel 0 full, pixel 1 white
  }
  lut_->params.pixelRepeat = 3;
  ASSERT_EQ(Run(io.Args(8)), RC_OK);
  // A pixel covers pixelRepeat + 1 dots, here four. The eight dots use pixels 0 and 1 only, and
  // the change falls at dot 4.
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(io.Code(0, 0, d), d < 4 ? 3 : 0) << "dot " << d;
    EXPECT_EQ(io.Code(1, 0, d), d < 4 ? 3 : 0) << "dot " << d;
  }

  lut_.ClearErrors();
  lut_->params.pixelRepeat = 1;
  ASSERT_EQ(Run(io.Args(8)), RC_OK);
  for (int d = 0; d < 8; ++d) EXPECT_EQ(io.Code(0, 0, d), d < 2 ? 3 : 0) << "dot " << d;
}

TEST_F(TwoBitKernelSquareTest, PlaneModeOneTakesBothRowsFromTheFirstRow) {
  lut_.FillGrid(0, FollowsFirstAxis);
  TwoBitBandIo io(16, 255);
  // The second pixel row is white, so any use of it would show up as missing dots in row 2.
  io.pixels[1].assign(io.pixels[1].size(), 0);
  KernelArgs args = io.Args(16);
  args.inputRows[1] = io.attributes[0].data();  // the shared attribute row
  args.inputRows[2] = nullptr;
  args.inputRows[3] = nullptr;
  lut_->params.planeMode = 1;
  ASSERT_EQ(Run(args), RC_OK);
  EXPECT_EQ(Codes(io, 16), std::vector<int>(2 * 7 * 16, 3));

  lut_.ClearErrors();
  // In plane mode 1 this entry is the attribute row and may be null. Modes 0 and 2 refuse the same
  // null as a missing pixel row.
  args.inputRows[1] = nullptr;  // no attribute row: the first table
  ASSERT_EQ(Run(args), RC_OK);
  EXPECT_EQ(Codes(io, 16), std::vector<int>(2 * 7 * 16, 3));
}

TEST_F(TwoBitKernelSquareTest, AttributeBytesChooseTheTable) {
  lut_.FillGrid(0, Full);  // table 1 stays white
  TwoBitBandIo io(16, 255);
  // Attribute 0x00 selects the white table 1, while the 0x55 set by TwoBitBandIo selects the full
  // table 0.
  io.attributes[0].assign(16, 0x00);
  io.attributes[1].assign(16, 0x00);
  ASSERT_EQ(Run(io.Args(16)), RC_OK);
  EXPECT_EQ(Codes(io, 16), std::vector<int>(2 * 7 * 16, 0));

  lut_.ClearErrors();
  KernelArgs args = io.Args(16);
  args.inputRows[2] = nullptr;  // missing attribute rows read as 0x55
  args.inputRows[3] = nullptr;
  ASSERT_EQ(Run(args), RC_OK);
  EXPECT_EQ(Codes(io, 16), std::vector<int>(2 * 7 * 16, 3));

  lut_.ClearErrors();
  // The other three attributes still name the white table. The block counts as flat all the same,
  // because its four pixels are equal.
  io.attributes[0][0] = 0x55;  // a flat block follows its top-left pixel
  ASSERT_EQ(Run(io.Args(2)), RC_OK);
  EXPECT_EQ(Codes(io, 2), std::vector<int>(2 * 7 * 2, 3));
}

TEST_F(TwoBitKernelSquareTest, BlockThatIsNotFlatLooksUpEachPixelInItsOwnTable) {
  lut_.FillGrid(0, Full);
  TwoBitBandIo io(2, 0);
  for (int b = 0; b < 4; ++b) io.pixels[0][b] = 255;  // top-left differs from the rest
  // Only the top-left pixel keeps attribute 0x55 and so reads the full table. The other three read
  // the white one; a single table for the whole block would make all four positions alike.
  io.attributes[0][1] = 0x00;
  io.attributes[1].assign(2, 0x00);
  ASSERT_EQ(Run(io.Args(2)), RC_OK);
  // Only the top-left position has ink (4080 at every level): m = 4080,
  // T = blockThresholds[63] = 1172, and x = 4080 fires there alone.
  for (int p = 0; p < 7; ++p) {
    EXPECT_EQ(io.Code(0, p, 0), 3) << "plane " << p;
    EXPECT_EQ(io.Code(0, p, 1), 0) << "plane " << p;
    EXPECT_EQ(io.Code(1, p, 0), 0) << "plane " << p;
    EXPECT_EQ(io.Code(1, p, 1), 0) << "plane " << p;
  }
}

TEST_F(TwoBitKernelSquareTest, DotSizesFollowTheDotMixInTheMean) {
  struct Case {
    DotMixEntry mix;
    double shares[4];  // of codes 0, 1, 2, 3
  };
  // A share is an amount divided by 4080: 1020 of small dots gives 0.25 of code 1, medium dots
  // have code 2 and large ones code 3. Code 0 takes what is left.
  const Case cases[] = {
      {{1020, 0, 0, 1020}, {0.75, 0.25, 0, 0}},
      {{0, 0, 2040, 2040}, {0.5, 0, 0, 0.5}},
      {{0, 1020, 1020, 2040}, {0.5, 0, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    lut_.ClearErrors();
    lut_.SetAllDotMix(c.mix);
    // All mix entries are equal, so the ink level does not change the amounts. It only has to be
    // above zero, since a flat block without ink would take the short path.
    lut_.FillGrid(0, [](uint32_t, uint32_t, uint32_t, uint32_t, int) { return uint8_t{128}; });
    int counts[4] = {};
    int total = 0;
    // Errors carry from band to band within a case. Its 16 rows, 7 planes and 256 columns give
    // 28672 dots, enough for the mean to settle within 0.02.
    for (int32_t row = 0; row < 16; row += 2) {
      TwoBitBandIo io(256, 100);
      ASSERT_EQ(Run(io.Args(256, 0, row)), RC_OK);
      for (int code : Codes(io, 256)) {
        ++counts[code];
        ++total;
      }
    }
    for (int code = 0; code < 4; ++code) {
      EXPECT_NEAR(static_cast<double>(counts[code]) / total, c.shares[code], 0.02)
          << "code " << code << " of mix " << c.mix.small << "/" << c.mix.medium << "/"
          << c.mix.large;
    }
  }
}

}  // namespace
}  // namespace pzn::blocked
