/*
 * Checks how a dot split table turns into 512 entries of small, medium, large and total dot
 * amounts. Most tests give BuildDotMix a synthetic table through Mix, with a sample function
 * simple enough to work out the expected amounts by hand. The last one takes a whole instance
 * through its resource steps and reads the amounts back from it, which shows that the input format
 * decides whether decoding happens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/setup/dot_mix.h"
#include "engines/blocked/setup/ink_curves.h"
#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::DotSplitTable;

// Keeps the return code beside the entries, so a refused table is checked the same way as an
// accepted one. Nothing here refers to the resource once the constructor returns, so callers may
// pass a temporary.
struct Mix {
  std::vector<DotMixEntry> entries = std::vector<DotMixEntry>(512);
  int32_t result;
  Mix(const std::vector<uint8_t>& resource, bool decode) {
    result = BuildDotMix(ResourceView::Bounded(resource.data(), resource.size()), decode,
                         entries.data());
  }
};

TEST(DotMix, EightBitSamplesAreWorthSixteen) {
  const auto resource =
      DotSplitTable(8, 0, [](int entry, int amount) { return (entry / 2 + 3 * amount) & 0xFFu; });
  Mix mix(resource, false);
  ASSERT_EQ(mix.result, RC_OK);
  // Without decoding, entry j is taken as it stands.
  EXPECT_EQ(mix.entries[7].small, 3 * 16);
  EXPECT_EQ(mix.entries[7].medium, 6 * 16);
  EXPECT_EQ(mix.entries[7].large, 9 * 16);
  EXPECT_EQ(mix.entries[7].total, 18 * 16);
  EXPECT_EQ(mix.entries[511].small, 255 * 16);
}

TEST(DotMix, DecodingInterpolatesBetweenEntries) {
  const auto resource = DotSplitTable(8, 0, [](int entry, int amount) {
    return amount == 0 ? static_cast<uint32_t>(entry / 2) : 200u;
  });
  Mix mix(resource, true);
  ASSERT_EQ(mix.result, RC_OK);
  // j = 1: x = 2 x InkDecode(0.5) = 2 x (4 x 128 / 4096) = 0.25, between
  // entries 0 (0) and 1 (0): 0. j = 5: x = 2 x InkDecode(2.5) = 2 x 10 / 16
  // = 1.25, entries 1 (0) and 2 (1): 0.25 x 16 = 4.
  EXPECT_DOUBLE_EQ(2 * InkDecode(2.5), 1.25);
  EXPECT_EQ(mix.entries[1].small, 0);
  EXPECT_EQ(mix.entries[5].small, 4);
  // Both neighbouring entries hold 200, so interpolation leaves the value alone and only the
  // factor 16 shows.
  EXPECT_EQ(mix.entries[5].medium, 200 * 16);
  // Entries 510 and 511 both come from position 510.
  EXPECT_DOUBLE_EQ(2 * InkDecode(255.0), 510.0);
  EXPECT_EQ(mix.entries[510].small, 255 * 16);
  EXPECT_EQ(mix.entries[511].small, mix.entries[510].small);
  EXPECT_EQ(mix.entries[511].total, mix.entries[510].total);
}

TEST(DotMix, SixteenBitScaleExponents) {
  const auto sample = [](int entry, int amount) {
    return static_cast<uint32_t>(1000 + entry + amount);
  };
  // s = 4: unscaled; s = 0: times 16; s = 6: a quarter, rounded half up.
  Mix unscaled(DotSplitTable(16, 4, sample), false);
  ASSERT_EQ(unscaled.result, RC_OK);
  EXPECT_EQ(unscaled.entries[1].small, 1001);
  EXPECT_EQ(unscaled.entries[1].large, 1003);

  Mix sixteen(DotSplitTable(16, 0, [](int, int) { return 100u; }), false);
  ASSERT_EQ(sixteen.result, RC_OK);
  EXPECT_EQ(sixteen.entries[9].medium, 1600);
  // The total is the sum of the three scaled amounts: 3 x 100 x 16.
  EXPECT_EQ(sixteen.entries[9].total, 4800);

  Mix quarter(DotSplitTable(16, 6, sample), false);
  ASSERT_EQ(quarter.result, RC_OK);
  EXPECT_EQ(quarter.entries[1].small, 250);   // 250.25
  EXPECT_EQ(quarter.entries[2].small, 251);   // 250.5
  EXPECT_EQ(quarter.entries[2].medium, 251);  // 250.75
}

TEST(DotMix, FractionalScaleAlsoOnTheInterpolatingPath) {
  // s = 5 halves every sample; decoded j = 5 sits at 1.25 between 400 and 800.
  Mix half(DotSplitTable(16, 5, [](int entry, int) { return 400u * static_cast<uint32_t>(entry); }),
           true);
  ASSERT_EQ(half.result, RC_OK);
  EXPECT_EQ(half.entries[5].small, 250);  // (0.75 x 400 + 0.25 x 800) / 2
}

TEST(DotMix, AmountsSaturateAtSixteenBits) {
  Mix mix(DotSplitTable(16, 0, [](int, int) { return 65535u; }), false);
  ASSERT_EQ(mix.result, RC_OK);
  // 65535 x 16 is 1048560, far above the 32767 limit. The total is capped as well: three capped
  // amounts would add up to 98301.
  EXPECT_EQ(mix.entries[0].small, 32767);
  EXPECT_EQ(mix.entries[0].total, 32767);
}

TEST(DotMix, TablesOfOtherSizesAreRefused) {
  // The count argument changes only the header field and the payload keeps its 512 entries, so the
  // first two tables are refused for the count they declare. The shortened one lacks its last byte
  // while its header still states the full size, and 20 bytes do not even fill the 32-byte header.
  const auto sample = [](int, int) { return 1u; };
  EXPECT_EQ(Mix(DotSplitTable(8, 0, sample, 511), false).result, RC_BAD_RESOURCE);
  EXPECT_EQ(Mix(DotSplitTable(8, 0, sample, 256), false).result, RC_BAD_RESOURCE);
  std::vector<uint8_t> shortTable = DotSplitTable(16, 4, sample);
  shortTable.pop_back();
  EXPECT_EQ(Mix(shortTable, false).result, RC_BAD_RESOURCE);
  EXPECT_EQ(Mix(std::vector<uint8_t>(20, 0), false).result, RC_BAD_RESOURCE);
}

TEST(DotMix, StepFourDecodesUnlessInputIsLinear) {
  const auto resource =
      DotSplitTable(8, 0, [](int entry, int) { return static_cast<uint32_t>(entry / 2); });
  // Only format 4 is decoded, giving 0.25 x 16 = 4; formats 6 and 8 take entry 5 as it stands, 2 x
  // 16 = 32.
  for (int32_t format : {4, 6, 8}) {
    testing::SourceTable table;
    HalftoneParams params = testing::BlockParams(2);
    params.inputFormat = format;
    testing::BlockedInstance t(params, table.lut);
    t.TakeTablesAndMatrix();
    ASSERT_EQ(t.Step(resource), RC_OK);
    // The split table is the fourth and last resource, so no further one is asked for.
    EXPECT_EQ(t.next, -1);
    // j = 5: position 5 without decoding (entry 5: 2), 1.25 with (entries
    // 1 and 2 hold 0 and 1: 0.25).
    const int16_t expected = format == 4 ? 4 : 32;
    EXPECT_EQ(DotMix(t.instance)[5].small, expected) << format;
  }
}

}  // namespace
}  // namespace pzn::blocked
