/*
 * Checks the two level curves InkEncode and InkDecode and the tables behind them: fixed ends,
 * interpolation between entries, and a round trip through both. Encode entries count in 1/128 of a
 * level and decode entries in 1/16, so the top level 255 is stored as 32640 and as 4080.
 */
#include <gtest/gtest.h>

#include "engines/blocked/setup/ink_curves.h"

namespace pzn::blocked {
namespace {

TEST(InkCurves, EndsMapToThemselves) {
  EXPECT_DOUBLE_EQ(InkEncode(0.0), 0.0);
  EXPECT_DOUBLE_EQ(InkEncode(255.0), 255.0);
  EXPECT_DOUBLE_EQ(InkDecode(0.0), 0.0);
  EXPECT_DOUBLE_EQ(InkDecode(255.0), 255.0);
}

TEST(InkCurves, InterpolateBetweenKnotsInSteps) {
  // Level 1: 502 x 256 / 32768; half-way to it: half of that.
  EXPECT_DOUBLE_EQ(InkEncode(1.0), 502.0 * 256 / 32768);
  EXPECT_DOUBLE_EQ(InkEncode(0.5), 502.0 * 128 / 32768);
  // The fraction is cut to 1/256: 0.999 uses 255/256 of the way.
  EXPECT_DOUBLE_EQ(InkEncode(0.999), 502.0 * 255 / 32768);
  // Decode 128.25: (1027 x 192 + 1041 x 64) / 4096.
  EXPECT_DOUBLE_EQ(InkDecode(128.25), (1027.0 * 192 + 1041.0 * 64) / 4096);
}

TEST(InkCurves, DecodeUndoesEncode) {
  for (int level = 0; level <= 255; ++level) {
    EXPECT_NEAR(InkDecode(InkEncode(level)), level, 0.6) << level;
  }
}

TEST(InkCurves, DecodeTableIsTheDotScale) {
  EXPECT_EQ(kInkDecodeTable[0], 0);
  EXPECT_EQ(kInkDecodeTable[255], 4080);
  EXPECT_EQ(kInkEncodeTable[255], 255 * 128);
  // Both tables must rise at every entry: two equal neighbours would give different levels one
  // value.
  for (int v = 1; v <= 255; ++v) {
    EXPECT_GT(kInkDecodeTable[v], kInkDecodeTable[v - 1]) << v;
    EXPECT_GT(kInkEncodeTable[v], kInkEncodeTable[v - 1]) << v;
  }
}

}  // namespace
}  // namespace pzn::blocked
