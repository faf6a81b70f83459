#include <gtest/gtest.h>

#include "engines/mode10/band_fixture.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

constexpr int kDiffusedLanes[] = {kInk0ErrorLane, kInk1ErrorLane, kInk3ErrorLane};

TEST(Mode10Row, SmallDotDiffusionStopsAtTheFifthDotWithoutSmallDots) {
  // Every amount 0 and no small dots: only the starting history keeps the
  // error moving, for four dots not counting the blank one at dot 2.
  CompletedInstance in(RankMatrix(16, 16), UniformSplit({0, 0, 0}), UniformGrid(0));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  in.FillErrorRows(0);
  for (int lane : kDiffusedLanes) {
    for (int x = 0; x < 10; ++x) in.ErrorRow(lane)[x] = 320;
  }
  OutputRows out;
  in.Row(PixelRow({kInk, kInk, kBlank, kInk, kInk, kInk, kInk, kInk}), nullptr, out, 8);
  // dot 0: e = 320/32 = 10 (the light-ink no-dot spread); dot 1: e = 400/32 = 12; dot 2 blank
  // takes the carry 0; dot 3: e = 368/32 = 11; dot 4: e = 408/32 = 12.
  const int32_t expected[] = {40, 128, 176, 140, 136, 184, 96, 0, 0, 0, 320, 320};
  for (int lane : kDiffusedLanes) {
    for (int x = -2; x <= 9; ++x) {
      EXPECT_EQ(in.ErrorRow(lane)[x], expected[x + 2]) << "lane " << lane << " dot " << x;
    }
  }
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(out.Byte(0, plane, 0), 0) << plane;
}

TEST(Mode10Row, ASmallDotAmountRestartsTheDiffusionForFiveDots) {
  // Amount 1 (a small-dot amount of 1) at node 2, 0 elsewhere.
  std::vector<Split> splits = UniformSplit({0, 0, 0});
  splits[1] = {1, 0, 0};
  CompletedInstance in(RankMatrix(16, 16), splits,
                       GridByFirstNode([](int node) -> uint8_t { return node == 2 ? 1 : 0; }));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  in.FillErrorRows(320);
  const Pixel small = {EvenLevels()[2], 0, 0};
  std::vector<Pixel> pixels(32, kInk);
  pixels[20] = small;
  OutputRows out;
  in.Row(PixelRow(pixels), nullptr, out, 32);
  // Dots 0 to 3 diffuse on the starting history and 4 onwards take the
  // carry of 0; dot 20 brings a small-dot amount and keeps 21 to 24
  // diffusing; 25 onwards stop again. (No dot spreads further than 11.)
  for (int lane : kDiffusedLanes) {
    for (int x = 0; x <= 3; ++x) EXPECT_NE(in.ErrorRow(lane)[x], 0) << lane << " dot " << x;
    for (int x = 4; x <= 8; ++x) EXPECT_EQ(in.ErrorRow(lane)[x], 0) << lane << " dot " << x;
    for (int x = 20; x <= 24; ++x) EXPECT_NE(in.ErrorRow(lane)[x], 0) << lane << " dot " << x;
    for (int x = 25; x <= 31; ++x) EXPECT_EQ(in.ErrorRow(lane)[x], 0) << lane << " dot " << x;
    EXPECT_EQ(in.ErrorRow(lane)[32], 320) << lane;
  }
}

TEST(Mode10Row, BlankPixelTakesTheCarryAndPrintsNothing) {
  std::vector<Split> splits = UniformSplit({0, 0, 0});
  splits[16] = {16, 0, 0};
  CompletedInstance in(RankMatrix(16, 16), splits, UniformGrid(16));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  in.FillErrorRows(0);
  for (int lane : kDiffusedLanes) in.ErrorRow(lane)[1] = 3200;
  OutputRows out(0xFF);
  in.Row(PixelRow({kInk, kBlank}), nullptr, out, 2);
  // Dot 0: t = 16 stays below its threshold (70 - 24 at least); the dense spread takes
  // e = 16 and carries 4 x 16 = 64, which the blank dot 1 takes instead of
  // the 3200 + 128 waiting there.
  const int32_t expected[] = {64, 64, 128, 64, 64, 0};
  for (int lane : kDiffusedLanes) {
    for (int x = -2; x <= 3; ++x) {
      EXPECT_EQ(in.ErrorRow(lane)[x], expected[x + 2]) << "lane " << lane << " dot " << x;
    }
  }
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(out.Byte(0, plane, 0) & 0x30, 0) << "dot 1, plane " << plane;
    EXPECT_EQ(out.Byte(0, plane, 0) & 0x0F, 0) << "after the last dot, plane " << plane;
  }
  // Ink 2 is dithered alone: rank 0 lies below n(16) = 16 cells, all small.
  EXPECT_EQ(out.Byte(0, 2, 0) >> 6, 1);
}

TEST(Mode10Row, AmountsAreSmoothedBetweenNeighbouringNodes) {
  // Amounts 4 at node 5 and 11 at nodes 6 and 7; small-dot amounts equal to
  // the amount, far below the thresholds, so both dots spread with the no-dot spread.
  // Dot 1's own cell ends as 8 x (its amount + 32 / 32).
  auto amount = [](int node) -> uint8_t { return node == 5 ? 4 : node >= 6 ? 11 : 0; };
  std::vector<Split> splits = UniformSplit({0, 0, 0});
  for (uint8_t level = 1; level <= 15; ++level) splits[level] = {level, 0, 0};
  const std::vector<uint8_t> levels = EvenLevels();
  const Pixel node5 = {levels[5], 0, 0};
  const Pixel node6 = {levels[6], 0, 0};
  const Pixel node7 = {levels[7], 0, 0};
  struct Case {
    const char* what;
    uint16_t cell;
    Pixel second;
    int32_t expected;
  };
  for (const Case& c : {Case{"even cell rounds up: (11 + 4 + 1) / 2", 0, node6, 8 * 9},
                        Case{"odd cell rounds down: (11 + 4) / 2", 1, node6, 8 * 8},
                        Case{"two nodes apart: not smoothed", 0, node7, 8 * 12}}) {
    CompletedInstance in(Matrix(1, 1, {c.cell}), splits, GridByFirstNode(amount));
    ASSERT_EQ(in.CompletionResult(), RC_OK);
    in.FillErrorRows(0);
    OutputRows out;
    in.Row(PixelRow({node5, c.second}), nullptr, out, 2);
    for (int lane : kDiffusedLanes) {
      EXPECT_EQ(in.ErrorRow(lane)[0], 8 * 4 + c.expected) << c.what;
      EXPECT_EQ(in.ErrorRow(lane)[1], c.expected) << c.what;
    }
  }
}

TEST(Mode10Row, DitherIndexScalesWithTheMatrixSize) {
  // Level 4 lies between nodes 0 and 1 with weight 127 on node 0: node 1 is
  // taken once the dither index (the cell shifted by the significant bits
  // of (cells + 1) / 512, bit 0 cleared) reaches 127. Node 1 prints large
  // dots on nearly every cell (254 of 255: a full matrix of 65536 cells
  // cannot take 255), node 0 nothing.
  std::vector<Split> splits = UniformSplit({0, 0, 0});
  splits[255] = {0, 0, 254};
  struct Case {
    int side;
    uint16_t cell;
    uint8_t expected;
  };
  for (const Case& c : {Case{16, 127, 0x00}, Case{16, 128, 0xC0}, Case{64, 2047, 0x00},
                        Case{64, 2048, 0xC0}, Case{256, 32767, 0x00}, Case{256, 32768, 0xC0}}) {
    const size_t cells = static_cast<size_t>(c.side) * c.side;
    CompletedInstance in(Matrix(c.side, c.side, std::vector<uint16_t>(cells, c.cell)), splits,
                         GridByFirstNode([](int node) -> uint8_t { return node == 1 ? 255 : 0; }));
    ASSERT_EQ(in.CompletionResult(), RC_OK);
    OutputRows out;
    in.Row(PixelRow({{4, 0, 0}}), nullptr, out, 1);
    EXPECT_EQ(out.Byte(0, 0, 0), c.expected) << c.side << " " << c.cell;
  }
}

TEST(Mode10Row, LargeAndMediumDotsComeFromTheOrderedDither) {
  // 16 cells: n(32) = 2, n(64) = 4, so amount 128 split {32, 64, 32} gives
  // large dots below rank 2, medium below 6 and (ink 2) small below 8.
  std::vector<Split> splits = UniformSplit({0, 0, 0});
  splits[128] = {32, 64, 32};
  CompletedInstance in(RankMatrix(4, 4), splits, UniformGrid(128));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  const Bytes pixels = PixelRow({kInk, kInk, kInk, kInk});
  OutputRows first;
  in.Row(pixels, nullptr, first, 4, 0, 0, 0);
  // Row 0 holds ranks 0 to 3 for every ink: 3, 3, 2, 2.
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(first.Byte(0, plane, 0), 0xFA) << plane;
  OutputRows second;
  in.Row(pixels, nullptr, second, 4, 0, 0, 1);
  EXPECT_EQ(second.Byte(0, 2, 0), 0xA5);  // ranks 4 to 7: 2, 2, 1, 1
  OutputRows third;
  in.Row(pixels, nullptr, third, 4, 0, 0, 2);
  EXPECT_EQ(third.Byte(0, 2, 0), 0x00);  // ranks 8 to 11
  OutputRows wrapped;
  in.Row(pixels, nullptr, wrapped, 4, 0, 0, -4);  // row 0xFFFFFFFC modulo 4 = 0
  EXPECT_EQ(wrapped.Byte(0, 2, 0), 0xFA);
}

class FullDots : public ::testing::Test {
 protected:
  // Amount 255 is all large dots; amount 0 prints nothing.
  static std::vector<Split> Splits() {
    std::vector<Split> splits = UniformSplit({0, 0, 0});
    splits[255] = {0, 0, 255};
    return splits;
  }
};

// Two nodes apart on every axis from kInk, so that neighbouring amounts
// from different grids are not smoothed into each other.
constexpr Pixel kFarInk = {16, 16, 16};

TEST_F(FullDots, AttributesChooseTheGrid) {
  CompletedInstance in(RankMatrix(4, 4), Splits(), UniformGrid(255), UniformGrid(0));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  const Bytes pixels = PixelRow({kInk, kFarInk, kInk, kFarInk});
  const uint8_t attributes[] = {0x55, 0x00, 0x01, 0x55};
  OutputRows out;
  in.Row(pixels, attributes, out, 4);
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(out.Byte(0, plane, 0), 0xC3) << plane;
  OutputRows withoutAttributes;
  in.Row(pixels, nullptr, withoutAttributes, 4);
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(withoutAttributes.Byte(0, plane, 0), 0xFF) << plane;
  }
}

TEST_F(FullDots, OneTableServesEveryAttribute) {
  CompletedInstance in(RankMatrix(4, 4), Splits(), UniformGrid(255));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  const uint8_t attributes[] = {0x00, 0x55, 0x01, 0xFF};
  OutputRows out;
  in.Row(PixelRow({kInk, kInk, kInk, kInk}), attributes, out, 4);
  EXPECT_EQ(out.Byte(0, 0, 0), 0xFF);
}

TEST_F(FullDots, RepeatedPixelsFeedTwoDotsFromTheBandStart) {
  CompletedInstance in(RankMatrix(4, 4), Splits(), UniformGrid(255), UniformGrid(0));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  in->params.pixelRepeat = 1;
  const uint8_t attributes[] = {0x00, 0x55, 0x00};
  OutputRows out;
  in.Row(PixelRow({kBlank, kInk, kFarInk}), attributes, out, 6, 7);
  // Dots 7, 8 blank; 9, 10 first grid; 11, 12 second grid.
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(out.Byte(0, plane, 0), 0x0F) << plane;
    EXPECT_EQ(out.Byte(0, plane, 1), 0x00) << plane;
  }
}

TEST_F(FullDots, BitOffsetKeepsTheBitsBeforeTheBand) {
  CompletedInstance in(RankMatrix(4, 4), Splits(), UniformGrid(255));
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  struct Case {
    Pixel pixel;
    int32_t count;
    uint8_t expected;
  };
  for (const Case& c : {Case{kInk, 1, 0xFC}, Case{kBlank, 1, 0xF0}, Case{kInk, 0, 0xF0}}) {
    OutputRows out(0xFF);
    in.Row(PixelRow({c.pixel}), nullptr, out, c.count, 0, 2);
    for (int plane = 0; plane < 4; ++plane) {
      EXPECT_EQ(out.Byte(0, plane, 0), c.expected) << plane;
      EXPECT_EQ(out.Byte(0, plane, 1), 0xFF) << plane;
    }
  }
  OutputRows out(0xFF);
  in.Row(PixelRow({kInk, kInk, kInk, kInk, kInk}), nullptr, out, 5);
  EXPECT_EQ(out.Byte(0, 1, 0), 0xFF);
  EXPECT_EQ(out.Byte(0, 1, 1), 0xC0) << "bits after the last dot are cleared";
  EXPECT_EQ(out.Byte(0, 1, 2), 0xFF);
}

}  // namespace
}  // namespace pzn::mode10
