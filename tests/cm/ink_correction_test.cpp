/*
 * ApplyInkCorrection is run on a small in-memory lookup table, and the tests check which curve
 * each ink gets and which bytes change. The difference between an ink's printer number and its
 * reference number picks a curve, the channel map says which channel that curve serves, and the
 * grid and an optional curve set are rewritten through it. CorrectionFixture fills the record
 * directly, so no list or reference has to be parsed first. Most results can be read straight from
 * the grid because entry values of the numbered curves equal the curve's index. Refused calls are
 * compared with a copy of the grid taken beforehand.
 */
#include "cm/ink_control/ink_correction.h"

#include <gtest/gtest.h>

#include <vector>

#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::BareInkControl;
using testing::Bytes;
using testing::CurveResource;
using testing::NumberedCurves;

// In order: idStep 2, noCorrectionRange 3, lowestValue 30, rankUpperLimit 20, rankLowerLimit 0. A
// difference d picks curve (d - 30 + 50) / 2 limited to 0 to 20, so a resource needs 21 curves to
// cover the whole range.
constexpr CorrectionParams kDefaultParams = {2, 3, 30, 20, 0};

// Four inks on a 2 x 2 x 2 grid of four channels; node n holds
// 10 x n + channel in each channel.
struct CorrectionFixture : BareInkControl {
  uint8_t grid[8 * 4];

  // The table points into this object's own grid, and the base stores pointers to its own members
  // too, so a copied fixture would still work on the original's data. The numbers go in as target
  // 0, with the ink count taken from the length of each list.
  CorrectionFixture(const Bytes& printer, const Bytes& reference) : BareInkControl({printer}) {
    lut.outChannels = 4;
    for (int a = 0; a < 3; ++a) lut.gridPoints[a] = 2;
    // A fourth axis of one point keeps the product of the axes at 2 x 2 x 2 x 1 = 8 nodes, which
    // is what the 32 bytes of grid hold at four channels each.
    lut.gridPoints[3] = 1;
    for (int i = 0; i < 32; ++i) grid[i] = static_cast<uint8_t>(10 * (i / 4) + i % 4);
    lut.gridData = grid;
    record.correction = kDefaultParams;
    record.printerIds = {static_cast<int32_t>(printer.size()), 1, {}};
    record.tableIds = {static_cast<int32_t>(reference.size()), 1, {}};
    std::copy(printer.begin(), printer.end(), record.printerIds.ids[0]);
    std::copy(reference.begin(), reference.end(), record.tableIds.ids[0]);
  }
  // The view borrows the caller's bytes for the length of the call. Its size bounds the usable
  // curve index: 21 curves take 21 x 256 = 5376 bytes.
  int32_t Apply(const Bytes& curves) {
    return ApplyInkCorrection(ResourceView::Bounded(curves.data(), curves.size()), &record);
  }
  uint8_t Node(int n, int channel) const { return grid[4 * n + channel]; }
};

TEST(InkCorrection, EqualNumbersChooseCurveTen) {
  CorrectionFixture f({50, 60, 70, 80}, {50, 60, 70, 80});
  // With the default range of 3, differences of 0 would count as no correction and the grid would
  // stay as it was. A range of 0 lets them through to the curve choice.
  f.record.correction.noCorrectionRange = 0;
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  // (0 - 30 + 50) / 2 = 10 for every ink.
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f.Node(n, k), 10);
}

TEST(InkCorrection, TheDifferenceChoosesTheCurveWithinTheRankLimits) {
  // Differences 4, -6, 40, -31: (4 + 20) / 2 = 12, (-6 + 20) / 2 = 7,
  // (40 + 20) / 2 = 30 limited to 20, (-31 + 20) / 2 = -5 limited to 0.
  CorrectionFixture f({54, 44, 90, 19}, {50, 50, 50, 50});
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  const uint8_t expected[4] = {12, 7, 20, 0};
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f.Node(n, k), expected[k]) << n << ", " << k;
}

TEST(InkCorrection, DifferencesInsideTheNoCorrectionRangeChangeNothing) {
  CorrectionFixture f({52, 48, 50, 49}, {50, 50, 50, 50});
  const std::vector<uint8_t> before(f.grid, f.grid + 32);
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  EXPECT_EQ(std::vector<uint8_t>(f.grid, f.grid + 32), before);
  // A difference equal to the range corrects every ink.
  CorrectionFixture g({52, 48, 50, 53}, {50, 50, 50, 50});
  ASSERT_EQ(g.Apply(NumberedCurves(21)), RC_OK);
  // Differences 2, -2, 0 and 3 give 22 / 2 = 11, 18 / 2 = 9, 20 / 2 = 10 and 23 / 2 = 11. The
  // range is judged for the inks together: the single 3 gets the other three corrected as well.
  EXPECT_EQ(g.Node(0, 0), 11);
  EXPECT_EQ(g.Node(0, 1), 9);
  EXPECT_EQ(g.Node(0, 2), 10);
  EXPECT_EQ(g.Node(0, 3), 11);
}

TEST(InkCorrection, TheChannelMapRoutesCurvesAndUnmappedChannelsStayAsTheyAre) {
  // Inks 0 to 3 choose curves 12, 7, 20 and 10. Ink 0 feeds channel 2,
  // ink 1 channel 0, ink 2 a channel beyond the inks (no curve), ink 3
  // channel 0 again (the later ink wins); channels 1 and 3 get no curve.
  CorrectionFixture f({54, 44, 90, 50}, {50, 50, 50, 50});
  const uint8_t map[4] = {2, 0, 25, 0};
  std::copy(map, map + 4, f.record.channelMap);
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(f.Node(n, 0), 10);
    EXPECT_EQ(f.Node(n, 1), 10 * n + 1) << "identity";
    EXPECT_EQ(f.Node(n, 2), 12);
    EXPECT_EQ(f.Node(n, 3), 10 * n + 3) << "identity";
  }
}

TEST(InkCorrection, OnlyChannelsBelowTheInkCountAreCorrected) {
  // A difference of 10 gives (10 + 20) / 2 = 15 for both inks. Channels 2 and 3 lie past the ink
  // count of 2 and keep their starting values.
  CorrectionFixture f({60, 60}, {50, 50});
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(f.Node(n, 0), 15);
    EXPECT_EQ(f.Node(n, 1), 15);
    EXPECT_EQ(f.Node(n, 2), 10 * n + 2);
    EXPECT_EQ(f.Node(n, 3), 10 * n + 3);
  }
}

TEST(InkCorrection, UnusableCurveChoicesAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    CorrectionParams params;
    int curves;
  };
  // The index is checked after the limits are applied. 40 gives 30, cut to 20, which is one past a
  // resource of 20 curves; -22 gives -1, which a lower limit of -5 lets through.
  const Case cases[] = {
      {"curve 20 beyond 20 curves", kDefaultParams, 20},
      {"idStep 0", {0, 3, 30, 20, 0}, 21},
      {"curve -1", {2, 3, 30, 20, -5}, 21},
  };
  for (const Case& c : cases) {
    // Differences 40 and -22: curves 20 and -1 (before the lower limit 0).
    CorrectionFixture f({90, 28, 50, 50}, {50, 50, 50, 50});
    f.record.correction = c.params;
    const std::vector<uint8_t> before(f.grid, f.grid + 32);
    EXPECT_EQ(f.Apply(NumberedCurves(c.curves)), RC_BAD_RESOURCE) << c.what;
    // Curve choices have to be checked before the first node is rewritten; a failure found halfway
    // would leave some channels corrected and break this comparison.
    EXPECT_EQ(std::vector<uint8_t>(f.grid, f.grid + 32), before) << c.what;
  }
}

TEST(InkCorrection, IdStepZeroPassesWhenNothingIsCorrected) {
  CorrectionFixture f({50, 50, 50, 50}, {50, 50, 50, 50});
  // All differences are 0, inside the range of 3, so no curve is chosen and the zero divisor does
  // not matter.
  f.record.correction.idStep = 0;
  EXPECT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
}

// Curve c halves every level.
Bytes HalvingCurves() {
  // All 21 curves are alike, so the results depend on how values between levels are handled and
  // not on which curve is picked.
  return CurveResource(21, [](int, int v) { return static_cast<uint8_t>(v / 2); });
}

TEST(InkCorrection, CurveSetValuesFollowTheCurveBetweenLevels) {
  CorrectionFixture f({60, 60, 60, 60}, {50, 50, 50, 50});
  CurveSet set{};
  std::vector<uint16_t> values = {2000, 2008, 4050, 4080, 4095, 0,     // entry 0 (6 channels)
                                  16,   24,   100,  200,  300,  400};  // entry 1
  // Twelve bits leave a shift s of 12 - 8 = 4: the upper bits of a value are a curve level, and
  // the low four bits are sixteenths of the way to the next level.
  set.valueBits = 12;
  set.entries = 2;
  set.channels = 6;
  set.values = values.data();
  f.lut.curveSet = &set;
  ASSERT_EQ(f.Apply(HalvingCurves()), RC_OK);
  // s = 4. 2000 = level 125 exactly: 62 << 4. 2008: 992 + (63 - 62) x 8.
  // 4050 = 253 + 2/16: 126 << 4 + (127 - 126) x 2. 4080 is level 255.
  EXPECT_EQ(values[0], 992);
  EXPECT_EQ(values[1], 1000);
  EXPECT_EQ(values[2], 2018);
  EXPECT_EQ(values[3], 2032);
  EXPECT_EQ(values[4], 4095) << "channel 4 is beyond the four inks";
  EXPECT_EQ(values[6], 0) << "16 is level 1, halved to 0";
  // 24 = level 1 + 8/16: 0 << 4 + (1 - 0) x 8.
  EXPECT_EQ(values[7], 8);
  EXPECT_EQ(values[8], 48) << "100 = 6 + 4/16: 3 << 4 + 0";
  EXPECT_EQ(values[11], 400);
}

TEST(InkCorrection, CurveSetValueBitsMustLeaveAUsableShift) {
  // The shift would be 7 - 8 = -1 or 24 - 8 = 16, and a shift of 16 leaves no level bits in a
  // uint16_t. The grid must stay unchanged too, so the curve set is checked before the grid is
  // corrected.
  for (const int32_t valueBits : {7, 24}) {
    CorrectionFixture f({60, 60, 60, 60}, {50, 50, 50, 50});
    CurveSet set{};
    uint16_t values[4] = {1, 2, 3, 4};
    set.valueBits = valueBits;
    set.entries = 1;
    set.channels = 4;
    set.values = values;
    f.lut.curveSet = &set;
    const std::vector<uint8_t> before(f.grid, f.grid + 32);
    EXPECT_EQ(f.Apply(HalvingCurves()), RC_BAD_RESOURCE) << valueBits;
    EXPECT_EQ(std::vector<uint8_t>(f.grid, f.grid + 32), before);
  }
  CorrectionFixture f({60, 60, 60, 60}, {50, 50, 50, 50});
  CurveSet set{};
  uint16_t values[4] = {9, 255, 300, 65535};
  set.valueBits = 8;
  set.entries = 1;
  set.channels = 4;
  set.values = values;
  f.lut.curveSet = &set;
  ASSERT_EQ(f.Apply(HalvingCurves()), RC_OK);
  // At 8 bits the shift is 0 and a value is its own level, so 9 becomes 4. 300 and 65535 lie above
  // the last level and come out as level 255 does, at 127.
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(values[1], 127);
  EXPECT_EQ(values[2], 127);
  EXPECT_EQ(values[3], 127);
}

TEST(InkCorrection, DualModeTakesEachLevelFromItsOwnCurve) {
  // The printer numbers of 0 are decoys: they would give (-50 + 20) / 2 = -15, limited to curve 0.
  // The results of 10 and up show that levelIds is used instead.
  CorrectionFixture f({0, 0, 0, 0}, {50, 50, 50, 50});
  f.record.correctionMode = kDualMode;
  f.record.tableIds.targets = 3;
  // Targets 1 and 2 carry other reference numbers, which are not used.
  for (int r = 0; r < 4; ++r) f.record.tableIds.ids[1][r] = f.record.tableIds.ids[2][r] = 90;
  // Ink r at level i: printer number 50 + 2 x ((i + r) % 5), so curve
  // 10 + (i + r) % 5; entry i of that curve is 10 + (i + r) % 5.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 256; ++i)
      f.record.levelIds[r][i] = static_cast<uint8_t>(50 + 2 * ((i + r) % 5));
  ASSERT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 4; ++k) {
      // The node's value before correction is the level looked up in ink k's numbers. For n = 2
      // and k = 3 it is 23, giving 10 + 26 % 5 = 11.
      const int v = 10 * n + k;
      EXPECT_EQ(f.Node(n, k), 10 + (v + k) % 5) << n << ", " << k;
    }
}

TEST(InkCorrection, DualModeRefusesACurveOutsideTheResourceAtAnyLevel) {
  CorrectionFixture f({0, 0, 0, 0}, {50, 50, 50, 50});
  f.record.correctionMode = kDualMode;
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 256; ++i) f.record.levelIds[r][i] = 50;
  f.record.levelIds[3][200] = 70;  // curve 20
  const std::vector<uint8_t> before(f.grid, f.grid + 32);
  // No grid byte is above 73, so no node would look up level 200. The refusal therefore has to
  // come from checking the levels themselves, not from using them.
  EXPECT_EQ(f.Apply(NumberedCurves(20)), RC_BAD_RESOURCE);
  EXPECT_EQ(std::vector<uint8_t>(f.grid, f.grid + 32), before);
  EXPECT_EQ(f.Apply(NumberedCurves(21)), RC_OK);
}

}  // namespace
}  // namespace pzn
