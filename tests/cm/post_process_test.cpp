/*
 * Checks what happens to a colour table after it is read: the black curve derived along the gray
 * axis, the output scale from the option list, and the duty correction of the grid. TableOf turns
 * a table built from a recipe into an instance, and the tests compare its grid and curves with
 * values worked out by hand. The OutputScale fixture keeps copies of grid and curve from before
 * the scaling, so expectations can be written in terms of the old bytes. A scale of 1024 means
 * unchanged, so 512 halves and 2048 doubles.
 */
#include "cm/post_process/post_process.h"

#include <gtest/gtest.h>

#include <vector>

#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/sequence_driver.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::StandardTableRecipe;

// May return null, so callers check the pointer before they use it; the caller also has to pass
// the instance to CmDelete.
CmInstance* TableOf(const Bytes& colourTable) {
  testing::SimpleLutRecipe lut;
  lut.colourTable = colourTable;
  return testing::MakeSimpleCmLut(lut);
}

// A list holding only the output scale.
struct ScaleOption {
  int32_t scale;
  OptionList list;
  // The list stores the address of this object's own scale. The object must outlive each use of
  // the list, and a copy would still point at the original's value.
  explicit ScaleOption(int32_t s) : scale(s), list{1, {{768, &scale}}} {}
};

// Channel 3 holds the level of the first input, so along the gray axis the curve should repeat its
// index, also between the nodes at 0, 127 and 255.
TEST(GrayBlackCurve, FollowsTheBlackChannelAlongTheGrayAxis) {
  StandardTableRecipe recipe;
  recipe.nodes = {0, 127, 255};
  recipe.fill = [](const uint8_t* levels, int channel) -> uint8_t {
    return channel == 3 ? levels[0] : 0;
  };
  CmInstance* instance = TableOf(testing::StandardTable(recipe));
  ASSERT_NE(instance, nullptr);
  const CmLut& lut = *CmGetLut(instance);
  EXPECT_EQ(lut.grayBlackCurve[0], 1) << "0 becomes 1 below level 255 for kinds other than 0";
  for (int i = 1; i < 256; ++i) EXPECT_EQ(lut.grayBlackCurve[i], i) << i;
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(GrayBlackCurve, ExtremesBelowFullGrayAreAvoided) {
  const struct {
    uint8_t tableKind;
    uint8_t black;
    uint8_t below255;
  } cases[] = {{3, 0, 1}, {0, 255, 254}, {0, 0, 0}, {3, 255, 255}};
  for (const auto& c : cases) {
    StandardTableRecipe recipe;
    recipe.tableKind = c.tableKind;
    const uint8_t black = c.black;
    recipe.fill = [black](const uint8_t*, int channel) -> uint8_t {
      // The other channels hold 9, which matches no expected value, so reading the wrong channel
      // fails the test.
      return channel == 3 ? black : 9;
    };
    CmInstance* instance = TableOf(testing::StandardTable(recipe));
    ASSERT_NE(instance, nullptr);
    const CmLut& lut = *CmGetLut(instance);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(lut.grayBlackCurve[i], c.below255) << i;
    EXPECT_EQ(lut.grayBlackCurve[255], c.black) << "level 255 is stored unchanged";
    EXPECT_EQ(CmDelete(instance), RC_OK);
  }
}

// With two output channels black is channel 1, not channel 3. For i = 100 the value is 100 x 51 /
// 255 = 20, stored in entry 155, and the 0 at i = 0 ends up in entry 255.
TEST(GrayBlackCurve, FourInputTablesRunTheFourthInputBackwards) {
  StandardTableRecipe recipe;
  recipe.fourInput = true;
  recipe.nodes = {0, 255};
  recipe.outChannels = 2;
  recipe.fill = [](const uint8_t* levels, int channel) -> uint8_t {
    return channel == 1 ? levels[3] / 5 : 0;
  };
  CmInstance* instance = TableOf(testing::StandardTable(recipe));
  ASSERT_NE(instance, nullptr);
  const CmLut& lut = *CmGetLut(instance);
  // Black (channel 1) runs from 0 to 51 along input 4; entry 255 - i holds
  // the value at i = (i x 255 x 51) / (255 x 255), with no adjustment.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(lut.grayBlackCurve[255 - i], i * 51 / 255) << i;
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

class OutputScale : public ::testing::Test {
 protected:
  Bytes original;
  Bytes originalCurve;
  CmInstance* instance = nullptr;

  void TearDown() override {
    if (instance != nullptr) {
      EXPECT_EQ(CmDelete(instance), RC_OK);
    }
  }
  // Reads the table, then applies the scale to it.
  int32_t Scale(const Bytes& colourTable, const OptionList* options) {
    instance = TableOf(colourTable);
    if (instance == nullptr) return -1;
    const CmLut& lut = *instance->lut;
    // 27 nodes means three inputs with three nodes each, so this fixture does not suit four-input
    // tables or other node counts.
    original.assign(lut.gridData, lut.gridData + 27 * lut.outChannels);
    originalCurve.assign(lut.grayBlackCurve, lut.grayBlackCurve + 256);
    // Set only after the copies are taken, so that they hold the unscaled bytes.
    instance->settings.options = options;
    return ApplyOutputScale(instance);
  }
  const uint8_t* Grid() const { return instance->lut->gridData; }
};

// Kind 0 accepts a scale of exactly 1024. A list without option 768 and a null list both count as
// no scale.
TEST_F(OutputScale, AbsentOrUnitScaleChangesNothing) {
  StandardTableRecipe recipe;
  recipe.tableKind = 0;
  ScaleOption unit(1024);
  ASSERT_EQ(Scale(testing::StandardTable(recipe), &unit.list), RC_OK);
  EXPECT_EQ(std::memcmp(Grid(), original.data(), original.size()), 0);
  OptionList other{1, {{769, &unit.scale}}};
  instance->settings.options = &other;
  EXPECT_EQ(ApplyOutputScale(instance), RC_OK);
  instance->settings.options = nullptr;
  EXPECT_EQ(ApplyOutputScale(instance), RC_OK);
  EXPECT_EQ(std::memcmp(Grid(), original.data(), original.size()), 0);
}

// The refusal must come before the first write, so the grid is compared as well as the result
// code.
TEST_F(OutputScale, KindZeroRefusesAnyOtherScale) {
  StandardTableRecipe recipe;
  recipe.tableKind = 0;
  ScaleOption half(512);
  EXPECT_EQ(Scale(testing::StandardTable(recipe), &half.list), RC_BAD_RESOURCE);
  EXPECT_EQ(std::memcmp(Grid(), original.data(), original.size()), 0);
}

TEST_F(OutputScale, HalfScaleRoundsHalfUp) {
  ScaleOption half(512);
  ASSERT_EQ(Scale(testing::StandardTable({}), &half.list), RC_OK);
  // An odd byte rounds up: 7 becomes 4, the same as 8.
  for (size_t b = 0; b < original.size(); ++b) EXPECT_EQ(Grid()[b], (original[b] + 1) / 2) << b;
}

TEST_F(OutputScale, DoubleScaleSaturates) {
  ScaleOption twice(2048);
  ASSERT_EQ(Scale(testing::StandardTable({}), &twice.list), RC_OK);
  for (size_t b = 0; b < original.size(); ++b) {
    // 127 doubles to 254, while 128 would give 256 and is held at 255.
    EXPECT_EQ(Grid()[b], original[b] >= 128 ? 255 : 2 * original[b]) << b;
  }
}

TEST_F(OutputScale, KindOneGoesThroughTheLevelMap) {
  // Duties 100 / 100: Q[i] = i, so f = (v x s + 512) >> 10 and M[v] is the
  // smallest level reaching f; above 255 the previous level is kept.
  StandardTableRecipe recipe;
  recipe.tableKind = 1;
  // Channel 0 runs from 0 to 127 and channel 3 from 120 to 247, so the grid has bytes on both
  // sides of the point where doubling passes 255.
  recipe.fill = [](const uint8_t* levels, int channel) -> uint8_t {
    return static_cast<uint8_t>(levels[0] / 2 + channel * 40);
  };
  ScaleOption twice(2048);
  ASSERT_EQ(Scale(testing::StandardTable(recipe), &twice.list), RC_OK);
  // 128 would need 256, which no level reaches, so it keeps the 254 found for 127. Saturation
  // alone, as in DoubleScaleSaturates, would give 255.
  auto map = [](int v) { return v <= 127 ? 2 * v : 254; };
  for (size_t b = 0; b < original.size(); ++b) EXPECT_EQ(Grid()[b], map(original[b])) << b;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(instance->lut->grayBlackCurve[i], map(originalCurve[i])) << i;
  }
}

TEST_F(OutputScale, CurveValuesAreScaledAndClamped) {
  // Four output channels: only the first four of the six values change.
  testing::EgryRecipe egry;
  const Bytes table = testing::ChunkedResource(
      {testing::DutyChunk(100, 100), testing::ClutChunk({}), testing::EgryChunk(egry)});
  ScaleOption twice(2048);
  ASSERT_EQ(Scale(table, &twice.list), RC_OK);
  // 4079 is odd and so cannot be a doubled value: it is the ceiling for scaled values. The 4095
  // after it lies above that ceiling and survives because it is not among the first four.
  const uint16_t want[6] = {0, 200, 4000, 4079, 4095, 4000};
  for (int v = 0; v < 6; ++v) EXPECT_EQ(instance->lut->curveSet->values[v], want[v]) << v;
}

// The table has four output channels but the curve set only two values, so the count must be
// limited to 2 to stay inside the array.
TEST_F(OutputScale, NeverScalesMoreCurveValuesThanExist) {
  testing::EgryRecipe egry;
  egry.entryLevels = {0};
  egry.values = {1000, 3000};
  const Bytes table = testing::ChunkedResource(
      {testing::DutyChunk(100, 100), testing::ClutChunk({}), testing::EgryChunk(egry)});
  ScaleOption half(512);
  ASSERT_EQ(Scale(table, &half.list), RC_OK);
  EXPECT_EQ(instance->lut->curveSet->values[0], 500);
  EXPECT_EQ(instance->lut->curveSet->values[1], 1500);
}

TEST_F(OutputScale, ZeroDutyPercentagesAreRefused) {
  // A chunked table without "cdbg"/"mdbg" has both duties 0.
  ScaleOption half(512);
  EXPECT_EQ(Scale(testing::ChunkedResource({testing::ClutChunk({})}), &half.list), RC_BAD_RESOURCE);
}

// Nothing here calls ApplyOutputScale; the sequence has to do it itself, using the options given
// in the settings.
TEST(OutputScaleInSequence, AppliedAtTheEndOfTheColourTable) {
  ScaleOption half(512);
  CmSettings settings = testing::DefaultSettings();
  settings.options = &half.list;
  const Bytes table = testing::StandardTable({});
  const std::map<int32_t, Bytes> store = {{0, testing::TextBytes(testing::IndexTableText({}))},
                                          {1000, table}};
  testing::SequenceRun run = testing::RunSequence(settings, testing::DefaultParams(), store);
  ASSERT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.asked.back(), -1);
  const CmLut& lut = *CmGetLut(run.instance);
  // The grid of this table starts at byte 85 and has 27 nodes of four channels. Comparing with the
  // source bytes shows that the scale was applied once and not twice.
  for (size_t b = 0; b < 27 * 4; ++b) EXPECT_EQ(lut.gridData[b], (table[85 + b] + 1) / 2) << b;
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

// The 108 bytes are the whole grid, 27 nodes of four channels, so a partial correction before the
// refusal would be noticed.
TEST(DutyCorrectGrid, ZeroDutyIsRefusedBeforeAnythingChanges) {
  StandardTableRecipe recipe;
  recipe.dutyAt0 = recipe.dutyAt255 = 0;
  CmInstance* instance = TableOf(testing::StandardTable(recipe));
  ASSERT_NE(instance, nullptr);
  const std::vector<uint8_t> before(instance->lut->gridData, instance->lut->gridData + 108);
  EXPECT_EQ(DutyCorrectGrid(instance), RC_BAD_RESOURCE);
  EXPECT_EQ(std::memcmp(instance->lut->gridData, before.data(), before.size()), 0);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(DutyCorrectGrid, FourInputTablesCorrectOnlyTheFirstNodes) {
  StandardTableRecipe recipe;
  recipe.fourInput = true;
  recipe.nodes = {0, 255};
  recipe.outChannels = 1;
  recipe.dutyAt0 = recipe.dutyAt255 = 50;
  recipe.fill = [](const uint8_t*, int) -> uint8_t { return 40; };
  CmInstance* instance = TableOf(testing::StandardTable(recipe));
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(DutyCorrectGrid(instance), RC_OK);
  // N1 x N2 x N3 = 8 of the 16 nodes: (255 x 40 + 63) / 127 = 80.
  for (int n = 0; n < 16; ++n) EXPECT_EQ(instance->lut->gridData[n], n < 8 ? 80 : 40) << n;
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

}  // namespace
}  // namespace pzn
