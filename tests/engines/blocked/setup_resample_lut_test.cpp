#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "api/memory.h"
#include "engines/blocked/setup/ink_curves.h"
#include "engines/blocked/setup/resample_lut.h"
#include "engines/blocked/setup/tables.h"
#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::SourceTable;

// The stored byte of an interpolated level v: InkEncode(v) rounded, that is
// E[v] / 128 rounded.
uint8_t Encoded(int v) { return static_cast<uint8_t>((kInkEncodeTable[v] + 64) / 128); }

std::vector<uint8_t> SeventeenNodes() {
  std::vector<uint8_t> levels;
  for (int n = 0; n < 16; ++n) levels.push_back(static_cast<uint8_t>(16 * n));
  levels.push_back(255);
  return levels;
}

// A resampled table in slot 1 of a bare instance, released at the end.
class Resampled {
 public:
  explicit Resampled(CmLut* lut) : instance_(std::make_unique<HalftoneInstance>()) {
    result = ResampleLut(instance_.get(), lut, kDenseLutSlot);
  }
  ~Resampled() {
    if (instance_->blocks[kDenseLutSlot].handle != 0) {
      EXPECT_EQ(ReleaseLocked(instance_->blocks[kDenseLutSlot].handle), RC_OK);
    }
  }
  uint8_t At(int i0, int i1, int i2, int i3, int channel) const {
    return table()[DenseNodeOffset(i0, i1, i2, i3) + channel];
  }
  const uint8_t* table() const {
    return static_cast<const uint8_t*>(instance_->blocks[kDenseLutSlot].ptr);
  }
  int32_t result;

 private:
  std::unique_ptr<HalftoneInstance> instance_;
};

// Channel 0 is the level of axis 0, channel 1 its complement, channel 2 its
// half: each is linear along axis 0 alone.
void FillAxisZeroRamps(SourceTable* table) {
  const int points = table->lut.gridPoints[0];
  for (int i0 = 0; i0 < points; ++i0) {
    const int level = table->lut.gridNodes[0][i0];
    for (int i1 = 0; i1 < points; ++i1) {
      for (int i2 = 0; i2 < points; ++i2) {
        for (int i3 = 0; i3 < points; ++i3) {
          uint8_t* node = &table->grid[table->Node(i0, i1, i2, i3)];
          node[0] = static_cast<uint8_t>(level);
          node[1] = static_cast<uint8_t>(255 - level);
          node[2] = static_cast<uint8_t>(level / 2);
        }
      }
    }
  }
}

TEST(ResampleLut, SourceOnTheGridIsTakenNodeByNode) {
  // With source nodes at the grid levels and duty 1, every resampled node is
  // its source node, encoded.
  SourceTable table(std::vector<uint8_t>(kGrid32, kGrid32 + kDenseNodesPerAxis));
  uint32_t state = 12345;
  for (uint8_t& byte : table.grid) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  const std::vector<uint8_t> source = table.grid;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (size_t i = 0; i < source.size(); ++i) {
    ASSERT_EQ(resampled.table()[i], Encoded(source[i])) << i;
  }
}

TEST(ResampleLut, AxesOfDifferentNodeCounts) {
  // Axes of 5, 3, 2 and 4 nodes, all at grid levels: resampled nodes at
  // those levels take the source node ((i x N2 + j) x N3 + k) x N4 + l.
  const std::vector<uint8_t> axes[4] = {
      {0, 36, 121, 200, 255}, {0, 121, 255}, {0, 255}, {0, 61, 121, 255}};
  const int gridIndex[4][5] = {{0, 6, 16, 25, 31}, {0, 16, 31}, {0, 31}, {0, 9, 16, 31}};
  SourceTable table;
  pzn::testing::LutBuilder lut(table.lut);
  for (int axis = 0; axis < 4; ++axis) lut.Axis(axis, axes[axis]);
  table.grid.assign(lut.GridBytes(), 0);
  table.lut = lut.Grid(table.grid.data(), 1);
  for (size_t i = 0; i < table.grid.size(); ++i) table.grid[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> source = table.grid;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 2; ++k) {
        for (int l = 0; l < 4; ++l) {
          const size_t node = (((i * 3 + j) * 2 + k) * 4 + l) * 8;
          for (int ch = 0; ch < 8; ++ch) {
            ASSERT_EQ(resampled.At(gridIndex[0][i], gridIndex[1][j], gridIndex[2][k],
                                   gridIndex[3][l], ch),
                      Encoded(source[node + ch]))
                << i << j << k << l << " " << ch;
          }
        }
      }
    }
  }
}

TEST(ResampleLut, CopyPointsAtTheNewTable) {
  SourceTable table;
  const CmLut before = table.lut;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  EXPECT_EQ(table.lut.gridData, resampled.table());
  EXPECT_EQ(table.lut.gridDataHandle, 0u);
  for (int axis = 0; axis < 4; ++axis) {
    EXPECT_EQ(table.lut.gridPoints[axis], 32);
    for (int n = 0; n < 32; ++n) EXPECT_EQ(table.lut.gridNodes[axis][n], kGrid32[n]);
  }
  EXPECT_EQ(table.lut.outChannels, before.outChannels);
  EXPECT_EQ(table.lut.dutyC, before.dutyC);
}

TEST(ResampleLut, DutyFactorsScaleTheAxisLevels) {
  SourceTable table(SeventeenNodes());
  FillAxisZeroRamps(&table);
  table.lut.dutyC = 0.5f;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (int n = 0; n < 32; ++n) {
    // Linear along axis 0, so the interpolation is exact: level = F x node.
    EXPECT_EQ(resampled.At(n, 7, 19, 31, 0), Encoded(kGrid32[n] / 2)) << n;
    EXPECT_EQ(resampled.At(n, 0, 0, 0, 1), Encoded(255 - kGrid32[n] / 2)) << n;
  }
}

TEST(ResampleLut, DutyProductsAreExactBeforeTruncation) {
  // 0.9f x 70 is 62.9999983 exactly: level 62, where a float product would
  // round up to 63.
  SourceTable table(SeventeenNodes());
  FillAxisZeroRamps(&table);
  table.lut.dutyC = 0.9f;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  ASSERT_EQ(kGrid32[10], 70);
  EXPECT_NE(Encoded(62), Encoded(63));
  EXPECT_EQ(resampled.At(10, 3, 3, 3, 0), Encoded(62));
}

TEST(ResampleLut, LevelsBeyondTheGridExtrapolateAndClamp) {
  SourceTable table(SeventeenNodes());
  FillAxisZeroRamps(&table);
  table.lut.dutyC = 1.2f;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  // Node 31: level 306 from the cell 240 .. 255 (W 15, position 66).
  // Channel 0: 306, clamped to 255. Channel 1: -51, clamped to 0.
  // Channel 2 (node values 120 and 127): (-51 x 120 + 66 x 127) / 15 = 150.
  for (int i1 : {0, 17, 31}) {
    EXPECT_EQ(resampled.At(31, i1, 5, 9, 0), 255);
    EXPECT_EQ(resampled.At(31, i1, 5, 9, 1), 0);
    EXPECT_EQ(resampled.At(31, i1, 5, 9, 2), Encoded(150));
  }
  // Below the grid's end nothing is extrapolated: node 1 is level 4.
  EXPECT_EQ(resampled.At(1, 2, 3, 4, 0), Encoded(4));
}

// Factors above 256 extrapolate and clamp like any other factor above 1.
TEST(ResampleLut, LargeDutyFactorsExtrapolateAndClamp) {
  for (const float duty : {256.5f, 300.0f, 1000.0f, 33025.5f}) {
    SourceTable table(SeventeenNodes());
    FillAxisZeroRamps(&table);
    table.lut.dutyC = duty;
    Resampled resampled(&table.lut);
    ASSERT_EQ(resampled.result, RC_OK) << duty;
    // Node 1 is level trunc(4 x duty), beyond the grid: clamped.
    EXPECT_EQ(resampled.At(1, 2, 3, 4, 0), 255) << duty;
    EXPECT_EQ(resampled.At(1, 2, 3, 4, 1), 0) << duty;
    EXPECT_EQ(resampled.At(0, 2, 3, 4, 0), 0) << duty;
  }
}

// The largest products: axis 0 one cell of 255, axis 1 extrapolating from a
// cell of width 1 (nodes 15 and 16), and two axis-3 slices whose sums have
// opposite signs. At the top node the numerator is about 2 x (255 x L)^2
// for the level L, the largest value the 64-bit arithmetic must hold; it is
// positive, so the node clamps to 255 in every channel. Past the largest
// factor accepted it would wrap round to a negative value.
TEST(ResampleLut, TheLargestFactorKeepsTheExtrapolationInRange) {
  const std::vector<std::vector<uint8_t>> axes = {
      {0, 255},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 255},
      {0, 255},
      {0, 255}};
  // 33025.5078125 x 255 = 8421504.49: level 8421504 = 2^31 / 255.
  const float largest = 33025.5078125f;
  pzn::testing::LutBuilder table;
  table.OutChannels(kDenseNodeBytes).DutyFactors(largest, largest, largest, largest);
  for (int axis = 0; axis < 4; ++axis) table.Axis(axis, axes[axis]);
  const size_t n1 = axes[1].size();
  std::vector<uint8_t> grid(table.GridBytes());
  for (size_t i0 = 0; i0 < 2; ++i0) {
    for (size_t i1 = 0; i1 < n1; ++i1) {
      for (size_t i2 = 0; i2 < 2; ++i2) {
        for (size_t i3 = 0; i3 < 2; ++i3) {
          const bool lowerCorner = i0 == 0 && i1 == 15 && i2 == 0;
          const uint8_t value = (i3 == 1) != lowerCorner ? 255 : 0;
          const size_t node = ((i0 * n1 + i1) * 2 + i2) * 2 + i3;
          std::memset(&grid[node * kDenseNodeBytes], value, kDenseNodeBytes);
        }
      }
    }
  }
  CmLut lut = table.Grid(grid.data(), 1);
  CmLut beyond = lut;
  beyond.dutyM = std::nextafter(largest, 40000.0f);
  Resampled resampled(&lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
    EXPECT_EQ(resampled.At(31, 31, 31, 31, channel), 255) << channel;
  }
  Resampled refused(&beyond);
  EXPECT_EQ(refused.result, RC_BAD_ARG1);
  EXPECT_EQ(refused.table(), nullptr);
}

TEST(ResampleLut, ShortAxesExtrapolateFromTheirLastCell) {
  SourceTable table;  // two nodes per axis
  FillAxisZeroRamps(&table);
  table.lut.dutyC = 2.0f;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  EXPECT_EQ(resampled.At(31, 0, 0, 0, 0), 255);
  EXPECT_EQ(resampled.At(31, 0, 0, 0, 1), 0);
  // Level 2 x 121 = 242 is still inside the grid.
  EXPECT_EQ(resampled.At(16, 0, 0, 0, 0), Encoded(242));
}

TEST(ResampleLut, TablesTheKernelsCannotReadAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(CmLut*);
  };
  const Case cases[] = {
      {"four channels", [](CmLut* l) { l->outChannels = 4; }},
      {"one node", [](CmLut* l) { l->gridPoints[2] = 1; }},
      {"65 nodes", [](CmLut* l) { l->gridPoints[2] = 65; }},
      {"no fourth axis", [](CmLut* l) { l->gridPoints[3] = 0; }},
      {"negative fourth axis", [](CmLut* l) { l->gridPoints[3] = -1; }},
      {"flat step", [](CmLut* l) { l->gridNodes[1][8] = l->gridNodes[1][7]; }},
      {"not to 255", [](CmLut* l) { l->gridNodes[3][16] = 250; }},
      {"not from 0", [](CmLut* l) { l->gridNodes[0][0] = 1; }},
      {"negative duty", [](CmLut* l) { l->dutyM = -0.5f; }},
      {"duty not a number", [](CmLut* l) { l->dutyY = std::numeric_limits<float>::quiet_NaN(); }},
      {"duty too large", [](CmLut* l) { l->dutyK = 33026.0f; }},
      {"duty infinite", [](CmLut* l) { l->dutyC = std::numeric_limits<float>::infinity(); }},
      {"no grid", [](CmLut* l) { l->gridData = nullptr; }},
  };
  for (const Case& c : cases) {
    SourceTable table(SeventeenNodes());
    c.spoil(&table.lut);
    const CmLut before = table.lut;
    Resampled resampled(&table.lut);
    EXPECT_EQ(resampled.result, RC_BAD_ARG1) << c.what;
    EXPECT_EQ(resampled.table(), nullptr) << c.what;
    EXPECT_EQ(std::memcmp(&before, &table.lut, sizeof(CmLut)), 0) << c.what;
  }
}

TEST(ResampleLut, ZeroDutyIsAccepted) {
  SourceTable table(SeventeenNodes());
  FillAxisZeroRamps(&table);
  table.lut.dutyC = 0.0f;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  EXPECT_EQ(resampled.At(31, 0, 0, 0, 1), 255);
}

// A curve set of `entries` entries at `levels`, every value v.
struct Curves {
  CurveSet set{};
  std::vector<uint16_t> values;
  Curves(std::vector<uint8_t> levels, int32_t channels, std::vector<uint16_t> perEntry,
         int32_t valueBits = 16) {
    set.valueBits = valueBits;
    set.entries = static_cast<int32_t>(levels.size());
    set.channels = channels;
    for (size_t c = 0; c < levels.size(); ++c) {
      set.entryLevels[c] = levels[c];
      for (int ch = 0; ch < channels; ++ch) values.push_back(perEntry[c]);
    }
    set.values = values.data();
  }
};

TEST(GrayDiagonal, CurveRebuildsTheDiagonalNodes) {
  // Values level x 256 at levels 0, 128, 255 with 16-bit values: the curve
  // is the identity, so node (0, j, j, j) becomes the encoded grid level.
  Curves curves({0, 128, 255}, 8, {0, 128 * 256, 255 * 256});
  SourceTable table;
  table.lut.curveSet = &curves.set;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (int j = 0; j < 32; ++j) {
    for (int ch = 0; ch < 8; ++ch) {
      EXPECT_EQ(resampled.At(0, j, j, j, ch), Encoded(kGrid32[j])) << j << " " << ch;
    }
  }
  // Nothing else is touched: the source is blank.
  EXPECT_EQ(resampled.At(1, 1, 1, 1, 0), 0);
  EXPECT_EQ(resampled.At(0, 1, 1, 2, 0), 0);
}

TEST(GrayDiagonal, InterpolatesInFloatingPoint) {
  // Entries at 0 (value 0) and 100 (value 50 x 256): gray level 4 gives
  // 4 x 50 / 100 = 2.0, level 9 gives 4.5.
  Curves curves({0, 100}, 8, {0, 50 * 256});
  SourceTable table;
  table.lut.curveSet = &curves.set;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  EXPECT_EQ(resampled.At(0, 1, 1, 1, 3), RoundHalfUp(InkEncode(2.0)));
  EXPECT_EQ(resampled.At(0, 2, 2, 2, 3), RoundHalfUp(InkEncode(4.5)));
  // Levels beyond the curve's last entry keep the resampled node.
  ASSERT_GT(kGrid32[14], 100);
  EXPECT_EQ(resampled.At(0, 14, 14, 14, 3), 0);
}

TEST(GrayDiagonal, ValuesBeyondTheCurveSetAreNotRead) {
  // Four channels per entry but read with the table's stride of eight:
  // entry 1's values for channels 4 .. 7 lie past the 12 values held.
  Curves curves({0, 128, 255}, 4, {16 * 256, 16 * 256, 16 * 256});
  SourceTable table;
  table.lut.curveSet = &curves.set;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(resampled.At(0, 0, 0, 0, ch), Encoded(16)) << ch;
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(resampled.At(0, 16, 16, 16, ch), Encoded(16)) << ch;
  for (int ch = 4; ch < 8; ++ch) EXPECT_EQ(resampled.At(0, 16, 16, 16, ch), 0) << ch;
  EXPECT_EQ(resampled.At(0, 20, 20, 20, 0), 0);  // entry 2 is not held at all
}

TEST(GrayDiagonal, CurveLevelsAboveTheTableRangeAreClamped) {
  // 12-bit values: 4095 stands for 255.9, beyond the encoder's range.
  Curves curves({0, 255}, 8, {4095, 4095}, 12);
  SourceTable table;
  table.lut.curveSet = &curves.set;
  Resampled resampled(&table.lut);
  ASSERT_EQ(resampled.result, RC_OK);
  EXPECT_EQ(resampled.At(0, 0, 0, 0, 0), 255);
  EXPECT_EQ(resampled.At(0, 31, 31, 31, 7), 255);
}

}  // namespace
}  // namespace pzn::blocked
