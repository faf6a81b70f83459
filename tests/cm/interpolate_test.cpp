#include "cm/interpolate.h"

#include <gtest/gtest.h>

#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"

namespace pzn {
namespace {

using testing::StandardTableRecipe;

CmInstance* TableOf(const StandardTableRecipe& recipe) {
  testing::SimpleLutRecipe lut;
  lut.colourTable = testing::StandardTable(recipe);
  return testing::MakeSimpleCmLut(lut);
}

// Channel c is 255 at cell corner c (c = 4i + 2j + k) and 0 elsewhere, so
// each output channel shows one corner's weight.
uint8_t CornerMarker(const uint8_t* levels, int channel) {
  const int corner = (levels[0] == 255) * 4 + (levels[1] == 255) * 2 + (levels[2] == 255);
  return corner == channel ? 255 : 0;
}

TEST(Interpolate3, TetrahedronWeightsByOrderOfTheFractions) {
  StandardTableRecipe recipe;
  recipe.nodes = {0, 255};
  recipe.outChannels = 8;
  recipe.fill = CornerMarker;
  CmInstance* instance = TableOf(recipe);
  ASSERT_NE(instance, nullptr);
  enum { c000, c001, c010, c011, c100, c101, c110, c111 };
  const struct {
    uint8_t x, y, z;
    int corners[4];
    uint8_t weights[4];
  } cases[] = {
      {10, 20, 30, {c000, c001, c011, c111}, {225, 10, 10, 10}},
      {10, 30, 20, {c000, c010, c011, c111}, {225, 10, 10, 10}},
      {20, 30, 10, {c000, c010, c110, c111}, {225, 10, 10, 10}},
      {20, 10, 30, {c000, c001, c101, c111}, {225, 10, 10, 10}},
      {30, 10, 20, {c000, c100, c101, c111}, {225, 10, 10, 10}},
      {30, 20, 10, {c000, c100, c110, c111}, {225, 10, 10, 10}},
      {50, 50, 50, {c000, c111, c100, c110}, {205, 50, 0, 0}},  // X = Y = Z: row six
  };
  for (const auto& c : cases) {
    const uint8_t pixels[8] = {0xAA, c.x, c.y, c.z, 0xAA, 0, 0, 255};
    uint8_t out[16];
    ASSERT_EQ(Interpolate3(*instance, 2, pixels, out), RC_OK);
    uint8_t want[8] = {};
    for (int n = 0; n < 4; ++n) want[c.corners[n]] = c.weights[n];
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(out[ch], want[ch]) << int(c.x) << " channel " << ch;
    // The second pixel sits on corner c001.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(out[8 + ch], ch == c001 ? 255 : 0);
  }
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(Interpolate3, FractionsAreInUnitsOfTheFirstAxisCell) {
  // The table is 255 on the nodes at level 255 of axis 2, else 0, so the
  // output is the weight of the j = 2 corners: Y out of R.
  StandardTableRecipe recipe;
  recipe.nodes = {0, 100, 255};
  recipe.outChannels = 1;
  recipe.fill = [](const uint8_t* levels, int) -> uint8_t { return levels[1] == 255 ? 255 : 0; };
  CmInstance* instance = TableOf(recipe);
  ASSERT_NE(instance, nullptr);
  const uint8_t pixel[4] = {0, 60, 150, 0};
  uint8_t out[1];
  ASSERT_EQ(Interpolate3(*instance, 1, pixel, out), RC_OK);
  // x = 60 lies in [0, 100], so R = 100; y = 150 in [100, 255] gives
  // Y = 50 x 100 / 155 = 32 and the output 32 x 255 / 100 = 81.
  EXPECT_EQ(out[0], 32 * 255 / 100);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(Interpolate3, ConstantTableGivesTheConstant) {
  StandardTableRecipe recipe;
  recipe.nodes = {0, 17, 90, 91, 200, 255};
  recipe.outChannels = 3;
  recipe.fill = [](const uint8_t*, int channel) { return static_cast<uint8_t>(100 + channel); };
  CmInstance* instance = TableOf(recipe);
  ASSERT_NE(instance, nullptr);
  for (int v = 0; v < 256; v += 3) {
    const uint8_t pixel[4] = {0, static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v),
                              static_cast<uint8_t>(v * 7)};
    uint8_t out[3];
    ASSERT_EQ(Interpolate3(*instance, 1, pixel, out), RC_OK);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 101);
    EXPECT_EQ(out[2], 102);
  }
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(Interpolate4, BlendsTheTwoSlicesOfTheFourthInput) {
  StandardTableRecipe recipe;
  recipe.fourInput = true;
  recipe.nodes = {0, 255};
  recipe.outChannels = 2;
  // Channel 0: 200 on slice 1 of axis 4; channel 1: constant 60.
  recipe.fill = [](const uint8_t* levels, int channel) -> uint8_t {
    if (channel == 1) return 60;
    return levels[3] == 255 ? 200 : 0;
  };
  CmInstance* instance = TableOf(recipe);
  ASSERT_NE(instance, nullptr);
  const CmLut& lut = *CmGetLut(instance);
  uint8_t out[2];
  ASSERT_EQ(Interpolate4(lut, 10, 20, 30, 128, out), RC_OK);
  // (128 x 255 x 200 + 127 x 0) / (255 x 255) = 100.
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 60);
  ASSERT_EQ(Interpolate4(lut, 0, 0, 0, 255, out), RC_OK);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

}  // namespace
}  // namespace pzn
