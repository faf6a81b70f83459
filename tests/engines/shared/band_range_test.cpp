/*
 * Checks the range tests for a band: whether its dots lie within a row, whether a bit offset lies
 * within the first unit, and whether a pixel repeat belongs to a given set. The cases sit on the
 * limits and one step beyond them, with extreme values added where arithmetic could wrap.
 */
#include "engines/shared/band_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pzn {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct SpanCase {
  std::string name;
  int32_t start;
  int32_t count;
  int32_t width;
  bool fits;
};

TEST(BandRange, SpanFitsOnlyWithinTheLimit) {
  const std::vector<SpanCase> cases = {
      {"whole row", 0, 100, 100, true},
      {"ends on the limit", 40, 60, 100, true},
      {"one dot past the limit", 41, 60, 100, false},
      {"empty band at the limit", 100, 0, 100, true},
      {"empty band past the limit", 101, 0, 100, false},
      {"negative start", -1, 1, 100, false},
      {"negative count", 0, -1, 100, false},
      // A 32-bit sum would wrap to a negative end and pass.
      {"sum beyond 32 bits", kMax, kMax, kMax, false},
      {"largest band", 0, kMax, kMax, true},
      {"negative limit admits nothing", 0, 0, -1, false},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(BandSpanFits(c.start, c.count, c.width), c.fits) << c.name;
  }
}

// The limit is the highest offset allowed, not a count: with 3, offsets 0 to 3 pass and 4 fails.
TEST(BandRange, BitOffsetWithinTheFirstUnit) {
  constexpr BandLimits kFourDotsAByte{3};
  EXPECT_TRUE(BitOffsetFits(0, kFourDotsAByte));
  EXPECT_TRUE(BitOffsetFits(3, kFourDotsAByte));
  EXPECT_FALSE(BitOffsetFits(4, kFourDotsAByte));
  EXPECT_FALSE(BitOffsetFits(-1, kFourDotsAByte));
}

// The values tried include direct neighbours of members and both ends of the 32-bit range, so none
// may fold onto a member. An empty set does not hold even 0.
TEST(BandRange, PixelRepeatSetHoldsOnlyItsMembers) {
  constexpr PixelRepeatSet kSet{-1, 0, 3, 30};
  const struct {
    int32_t repeat;
    bool member;
  } cases[] = {
      {-1, true},    {0, true},
      {3, true},     {30, true},
      {1, false},    {2, false},
      {29, false},   {-2, false},
      {31, false},   {std::numeric_limits<int32_t>::min(), false},
      {kMax, false},
  };
  for (const auto& c : cases) EXPECT_EQ(kSet.Has(c.repeat), c.member) << c.repeat;
  EXPECT_FALSE(PixelRepeatSet{}.Has(0));
}

}  // namespace
}  // namespace pzn
