/*
 * Drives the three-size engine through its public calls: create an instance, feed the resources it
 * asks for until the next number is -1, halftone rows, and delete it. SequenceSetup supplies the
 * parameters, the colour table and the resource store, which a test may alter before creating or
 * feeding. Results are judged by dot counts in the output, by tables read straight from the
 * instance's blocks, and by the number of live memory blocks. A failed or incomplete feed must
 * make Halftone refuse, yet the instance still has to be deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "engines/shared/instance.h"
#include "engines/shared/one_ink_thresholds.h"
#include "engines/threesize/setup/dot_shares.h"
#include "engines/threesize/setup/tables.h"
#include "engines/threesize/setup/threshold_override.h"
#include "sequence_fixture.h"
#include "support/fault_sweep.h"

namespace pzn::threesize {
namespace {

using testing::Bytes;
using testing::SequenceSetup;

// Points into a block owned by the instance, so it must not be used after HalftoneDelete. The
// tests read it only after the last resource step has succeeded.
const int16_t* Thresholds(const HalftoneInstance* instance) {
  return static_cast<const int16_t*>(instance->blocks[kThresholdSlot].ptr);
}

const DotShare* Shares(const HalftoneInstance* instance) {
  return static_cast<const DotShare*>(instance->blocks[kDotSharesSlot].ptr);
}

// Fractions of large, medium and small dots over rows x width dots of one
// constant input level, fed in row pairs.
std::array<double, 4> DotFractions(HalftoneInstance* instance, const HalftoneParams& params,
                                   uint8_t level, int rows) {
  const int32_t width = params.rowWidth;
  // A pixelRepeat of -1 means two input bytes for each dot, so the input row has to be twice as
  // long.
  const int bytesPerDot = params.pixelRepeat == -1 ? 2 : 1;
  std::vector<uint8_t> input(bytesPerDot * width, level);
  if (bytesPerDot == 2) {
    // Two values per dot: the larger one counts.
    for (int32_t x = 0; x < width; ++x) input[2 * x + 1] = 0;
  }
  // Four dots share a byte; the extra byte covers a width that is not a multiple of 4.
  std::vector<std::vector<uint8_t>> out(2, std::vector<uint8_t>(width / 4 + 1));
  const uint8_t* inputRows[2] = {input.data(), input.data()};
  uint8_t* outputRows[2] = {out[0].data(), out[1].data()};
  std::array<double, 4> counts{};
  // Two rows are fed per call, so rows must be even; an odd count would halftone one row more than
  // the division below allows for.
  for (int row = 0; row < rows; row += 2) {
    EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, width, 0, 2, row, 0, 0), RC_OK);
    for (const auto& bytes : out) {
      for (int32_t x = 0; x < width; ++x) {
        // The leftmost dot sits in the top two bits: dot 5 is in byte 1, shifted down by 6 - 2 x 1
        // = 4.
        const int code = bytes[x / 4] >> (6 - 2 * (x % 4)) & 3;
        // Code 3 is a large dot and 0 is no ink, so the index is reversed: counts[0] is large,
        // counts[1] medium, counts[2] small and counts[3] blank.
        counts[3 - code] += 1;
      }
    }
  }
  for (double& c : counts) c /= static_cast<double>(rows) * width;
  return counts;
}

struct ResolutionCase {
  int32_t hRes;
  int32_t vRes;
  // Index into kMatrixNumbers, which also makes it the id list entry the engine has to pick for
  // this resolution.
  int matrixEntry;
  const int16_t* fixedThresholds;  // null: the built table with entry 1 at 30
};

const ResolutionCase kResolutions[] = {
    {360, 360, 1, nullptr},           {720, 720, 1, nullptr},
    {1440, 1440, 1, kThresholds1440}, {2880, 2880, 1, kThresholds2880},
    {720, 360, 2, nullptr},           {1440, 720, 3, kThresholds1440},
    {2880, 1440, 2, kThresholds2880}, {2880, 720, 3, kThresholds2880},
    {1440, 360, 3, kThresholds1440},  {360, 720, 4, nullptr},
    {720, 1440, 4, nullptr},
};

TEST(ThreeSizeSequence, EveryResolutionRunsFromCreationToDeletion) {
  for (const ResolutionCase& c : kResolutions) {
    SCOPED_TRACE(::testing::Message() << c.hRes << " x " << c.vRes);
    const int64_t liveBefore = memtest::LiveBlocks();
    SequenceSetup setup(c.hRes, c.vRes);
    // Only the matrix of this resolution's entry may be asked for.
    for (int entry = 1; entry <= 4; ++entry) {
      // Feed reports a test failure when a requested number is not in the store, so a wrong matrix
      // choice cannot go unnoticed.
      if (entry != c.matrixEntry) setup.store.erase(testing::kMatrixNumbers[entry]);
    }
    HalftoneInstance* instance = nullptr;
    ASSERT_EQ(setup.Create(&instance), RC_OK);
    EXPECT_EQ(instance->mode, kModeThreeSize);
    const SequenceSetup::Fed fed = setup.Feed(instance);
    ASSERT_EQ(fed.result, RC_OK);
    // The four steps are the id list, the first data resource, one matrix and the split table.
    EXPECT_EQ(fed.steps, 4);

    const int16_t* thresholds = Thresholds(instance);
    if (c.fixedThresholds != nullptr) {
      EXPECT_TRUE(std::equal(thresholds, thresholds + 256, c.fixedThresholds));
    } else {
      int16_t ramp[256];
      std::fill_n(ramp, 256, 255);
      int16_t built[256];
      BuildThresholdTable(2, c.hRes, c.vRes, ramp, built);
      // The engine sets entry 1 to 30 after building the table, so the expected table needs the
      // same change before the comparison.
      built[1] = 30;
      EXPECT_TRUE(std::equal(thresholds, thresholds + 256, built));
    }

    // Mid gray (level 128, jittered to 128 or 129): a third small dots,
    // about a sixth medium, no large.
    const std::array<double, 4> f = DotFractions(instance, setup.params, 128, 64);
    EXPECT_NEAR(f[0], 0.0, 0.005);
    // RampEntry gives level - 85 medium dots here: 43 at level 128 and 44 at 129, so 43.5 on
    // average.
    EXPECT_NEAR(f[1], 43.5 / 255, 0.02);
    // The converted small share at level 128 is 85 x 255 / 212 = 102. It applies only to the dots
    // left over by medium, 212 of 255, which brings it back to about 85.
    EXPECT_NEAR(f[2], 85.0 / 255, 0.02);

    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
  }
}

TEST(ThreeSizeSequence, DarkLevelsUseLargeDots) {
  SequenceSetup setup(720, 720);
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(setup.Create(&instance), RC_OK);
  ASSERT_EQ(setup.Feed(instance).result, RC_OK);
  // Level 220 (jittered to 220 or 221): 85 small, 85 medium, about 50.5 large.
  const std::array<double, 4> f = DotFractions(instance, setup.params, 220, 64);
  // Large dots are level - 170: 50 at level 220 and 51 at 221.
  EXPECT_NEAR(f[0], 50.5 / 255, 0.02);
  EXPECT_NEAR(f[1], 85.0 / 255, 0.02);
  EXPECT_NEAR(f[2], 85.0 / 255, 0.02);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST(ThreeSizeSequence, Mode3ReadsTwoValuesPerDotAtTallResolutions) {
  SequenceSetup setup(360, 720);
  setup.SelectMode3();
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(setup.Create(&instance), RC_OK);
  EXPECT_EQ(instance->mode, kModeThreeSizeSelected);
  ASSERT_EQ(setup.Feed(instance).result, RC_OK);
  // A pixelRepeat of -1 has nothing to replicate, so the factor stays 1.
  EXPECT_EQ(instance->replicate, 1);
  // SelectMode3 changed setup.params, so DotFractions sees the -1 and builds two bytes per dot.
  const std::array<double, 4> f = DotFractions(instance, setup.params, 128, 64);
  EXPECT_NEAR(f[1], 43.5 / 255, 0.02);
  EXPECT_NEAR(f[2], 85.0 / 255, 0.02);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST(ThreeSizeSequence, StepsAskForTheListedResources) {
  SequenceSetup setup(720, 720);
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(setup.Create(&instance), RC_OK);
  int32_t next = 0;
  const Bytes& list = setup.store[testing::kIdListNumber];
  ASSERT_EQ(HalftoneSetResource(instance, list.data(), &next), RC_OK);
  EXPECT_EQ(next, testing::kFirstDataNumber);
  // The list holds five ids, at indexes 0 to 4, and the terminator is kept behind them.
  EXPECT_EQ(instance->resourceIds[5], -1);
  EXPECT_EQ(instance->resourceStep, 1);
  // A single byte is enough because step 2 takes nothing from its resource; its work is on the
  // gray curve and on choosing the matrix.
  const uint8_t unread = 0;
  ASSERT_EQ(HalftoneSetResource(instance, &unread, &next), RC_OK);
  EXPECT_EQ(next, testing::kMatrixNumbers[1]);
  const Bytes& matrix = setup.store[next];
  ASSERT_EQ(HalftoneSetResource(instance, matrix.data(), &next), RC_OK);
  EXPECT_EQ(next, testing::kSplitTableNumber);
  EXPECT_EQ(instance->matrixWidth, 16);
  EXPECT_EQ(instance->matrixHeight, 16);
  // These limits depend on the resolution and are set together with the matrix; a resolution that
  // has none is refused in this step.
  EXPECT_EQ(instance->spreadLimits[0], 15);
  EXPECT_EQ(instance->spreadLimits[1], 3);
  EXPECT_EQ(instance->spreadLimits[2], 1);
  const Bytes& split = setup.store[next];
  ASSERT_EQ(HalftoneSetResource(instance, split.data(), &next), RC_OK);
  EXPECT_EQ(next, -1);
  // Level 100 as read: {85, 15, 0}; as converted: 15 of 255 without large,
  // 85 x 255 / 240 of what is left.
  EXPECT_EQ(Shares(instance)[100].large, 0);
  EXPECT_EQ(Shares(instance)[100].medium, 15);
  // 240 is 255 - 15, the part medium leaves over: 85 x 255 / 240 = 90 after truncation.
  EXPECT_EQ(Shares(instance)[100].small, 85 * 255 / 240);
  const int16_t* thresholds = Thresholds(instance);
  EXPECT_EQ((std::vector<int16_t>(thresholds, thresholds + 5)),
            (std::vector<int16_t>{128, 30, 44, 47, 50}));
  EXPECT_EQ(thresholds[127], 127);
  EXPECT_EQ(thresholds[253], 211);
  EXPECT_EQ(thresholds[254], 214);
  EXPECT_EQ(thresholds[255], 128);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST(ThreeSizeSequence, DutyKScalesTheGrayCurve) {
  struct Case {
    float dutyK;
    uint8_t byte;
    uint8_t scaled;
  };
  // The curve is 255 - i; the cases read byte 255 - i at index i. The
  // product is exact: 0.9f is slightly below 0.9, so 10 becomes 8.
  const Case cases[] = {{1.0f, 255, 255}, {0.5f, 255, 127},
                        {0.5f, 3, 1},     {1.5f, 200, 255},
                        {1.5f, 101, 151}, {0.9f, 10, 8},
                        {-2.0f, 100, 0},  {std::numeric_limits<float>::quiet_NaN(), 100, 0}};
  for (const Case& c : cases) {
    SequenceSetup setup(720, 720);
    setup.lut->dutyK = c.dutyK;
    HalftoneInstance* instance = nullptr;
    ASSERT_EQ(setup.Create(&instance), RC_OK);
    int32_t next = 0;
    const Bytes& list = setup.store[testing::kIdListNumber];
    ASSERT_EQ(HalftoneSetResource(instance, list.data(), &next), RC_OK);
    // Step 2 scales the curve first; a curve scaled to nothing is then
    // refused, which does not matter here.
    HalftoneSetResource(instance, list.data(), &next);
    // The scaled curve is the instance's copy in luts[0], and byte b of the falling curve sits at
    // index 255 - b.
    EXPECT_EQ(instance->luts[0].grayBlackCurve[255 - c.byte], c.scaled)
        << c.dutyK << " x " << int{c.byte};
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

TEST(ThreeSizeSequence, PixelRepeatCoversDotsThroughReplication) {
  // A caller repeat of 5: each input byte covers 6 dots, as replicate 3 of
  // pairs.
  SequenceSetup setup(720, 720, 64, 5);
  // All levels but 255 are blank and 255 is entirely large dots, so the output does not depend on
  // thresholds and can be compared byte by byte.
  std::vector<testing::SplitEntry> entries(256, testing::SplitEntry{0, 0, 0});
  entries[255] = testing::SplitEntry{0, 0, 255};
  setup.store[testing::kSplitTableNumber] = testing::SplitTable(entries);
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(setup.Create(&instance), RC_OK);
  ASSERT_EQ(setup.Feed(instance).result, RC_OK);
  EXPECT_EQ(instance->params.pixelRepeat, 1);
  EXPECT_EQ(instance->replicate, 3);
  ASSERT_NE(instance->blocks[kReplicationSlot].ptr, nullptr);
  const uint8_t input[2] = {255, 0};
  // The 12 dots fill 3 bytes; the fourth keeps its 0xAA and shows that nothing is written past the
  // row.
  std::vector<uint8_t> out(4, 0xAA);
  const uint8_t* inputRows[1] = {input};
  uint8_t* outputRows[1] = {out.data()};
  // Input 255 reads c[0] = 255 with either jitter: six large dots, then
  // six without ink.
  ASSERT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 12, 0, 1, 0, 0, 0), RC_OK);
  EXPECT_EQ(out[0], 0xFF);
  // Dots 4 and 5 are the last two of the six large ones, giving 0xF in the upper half; dots 6 and
  // 7 are already blank.
  EXPECT_EQ(out[1], 0xF0);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[3], 0xAA);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST(ThreeSizeSequence, RefusalsOfTheSteps) {
  struct Case {
    const char* what;
    int32_t hRes;
    int32_t vRes;
    // Counts from 1 and includes the refused step, as resourceStep does.
    int failingStep;
    int32_t result;
    // A step may write the next number before it fails: a refused matrix already leaves the split
    // table's number, and a refused split table leaves -1. A refused id list writes nothing, so
    // Feed's starting value remains.
    int32_t nextAfter;
  };
  const Case cases[] = {
      {"list without terminator", 720, 720, 1, RC_BAD_RESOURCE, testing::kIdListNumber},
      {"no matrix for the resolution", 720, 720, 2, RC_BAD_RESOURCE, -1},
      {"gray curve without fade", 720, 720, 2, RC_BAD_RESOURCE, testing::kMatrixNumbers[1]},
      {"resolution without limits", 720, 1080, 3, RC_BAD_ARG1, testing::kSplitTableNumber},
      {"matrix without cells", 720, 720, 3, RC_BAD_RESOURCE, testing::kSplitTableNumber},
      {"split table of 300", 720, 720, 4, RC_BAD_RESOURCE, -1},
      {"overfull split entry", 720, 720, 4, RC_BAD_RESOURCE, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t liveBefore = memtest::LiveBlocks();
    SequenceSetup setup(c.hRes, c.vRes);
    const std::string what = c.what;
    if (what == "list without terminator") {
      std::vector<int16_t> ids(15, 7);
      Bytes list = testing::IdList(ids);
      setup.store[testing::kIdListNumber] = list;
    } else if (what == "no matrix for the resolution") {
      setup.store[testing::kIdListNumber] = testing::IdList({testing::kFirstDataNumber, -2});
      // Bytes 2 and 3 hold the second 16-bit id, the matrix for this resolution; 0xFF in both
      // turns it into -1.
      setup.store[testing::kIdListNumber][2] = 0xFF;
      setup.store[testing::kIdListNumber][3] = 0xFF;
    } else if (what == "gray curve without fade") {
      // A curve of zeros has no fade for the jitter curve to measure, yet the matrix number has
      // already been written by then.
      std::fill_n(setup.lut->grayBlackCurve, 256, 0);
    } else if (what == "matrix without cells") {
      setup.store[testing::kMatrixNumbers[1]] = testing::PatternMatrix(0, 4, {});
    } else if (what == "split table of 300") {
      setup.store[testing::kSplitTableNumber] =
          testing::SplitTable(std::vector<testing::SplitEntry>(300, testing::SplitEntry{}));
    } else if (what == "overfull split entry") {
      std::vector<testing::SplitEntry> entries = testing::RampEntries();
      entries[40] = testing::SplitEntry{100, 100, 56};
      setup.store[testing::kSplitTableNumber] = testing::SplitTable(entries);
    }
    HalftoneInstance* instance = nullptr;
    ASSERT_EQ(setup.Create(&instance), RC_OK);
    const SequenceSetup::Fed fed = setup.Feed(instance);
    EXPECT_EQ(fed.result, c.result);
    EXPECT_EQ(fed.steps, c.failingStep);
    EXPECT_EQ(fed.next, c.nextAfter);
    EXPECT_EQ(instance->resourceStep, c.failingStep);
    // The band is refused: the sequence did not complete.
    const uint8_t input[4] = {128, 128, 128, 128};
    uint8_t out[1] = {0xAA};
    const uint8_t* inputRows[1] = {input};
    uint8_t* outputRows[1] = {out};
    EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 4, 0, 1, 0, 0, 0), RC_UNSUPPORTED);
    // The refusal has to come before any output is written.
    EXPECT_EQ(out[0], 0xAA);
    // Deleting must work after a failure at any step and release whatever the earlier steps had
    // allocated.
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
  }
}

TEST(ThreeSizeSequence, NextResourceAfterARefusal) {
  SequenceSetup setup(720, 1080);
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(setup.Create(&instance), RC_OK);
  int32_t next = 0;
  ASSERT_EQ(HalftoneSetResource(instance, setup.store[testing::kIdListNumber].data(), &next),
            RC_OK);
  ASSERT_EQ(HalftoneSetResource(instance, setup.store[testing::kFirstDataNumber].data(), &next),
            RC_OK);
  EXPECT_EQ(next, testing::kMatrixNumbers[1]);
  EXPECT_EQ(HalftoneSetResource(instance, setup.store[next].data(), &next), RC_BAD_ARG1);
  EXPECT_EQ(next, testing::kSplitTableNumber);
  // Going on regardless: the instance failed, so the split table is refused
  // without reaching the engine, which never built the thresholds.
  next = 4242;
  EXPECT_EQ(HalftoneSetResource(instance, setup.store[testing::kSplitTableNumber].data(), &next),
            RC_BAD_RESOURCE);
  // The marker survives, so a call on a failed instance leaves nextResource alone, unlike the
  // refused matrix step above.
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(HalftoneSetResource(instance, setup.store[testing::kSplitTableNumber].data(), &next),
            RC_BAD_RESOURCE);
  // Calls refused because of the earlier failure do not advance the step counter.
  EXPECT_EQ(instance->resourceStep, 3);
  const uint8_t input[4] = {128, 128, 128, 128};
  uint8_t out[1] = {0xAA};
  const uint8_t* inputRows[1] = {input};
  uint8_t* outputRows[1] = {out};
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 4, 0, 1, 0, 0, 0), RC_UNSUPPORTED);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST(ThreeSizeSequence, BoundedResourcesShorterThanTheirStructure) {
  struct Case {
    int32_t number;
    size_t cut;
    int failingStep;
  };
  // Each cut is in bytes from the end. 2 removes the last 16-bit id, 1 leaves the final cell or
  // entry incomplete, and 3 x 256 + 1 removes all the three-byte entries and one byte of the
  // header.
  const Case cases[] = {
      {testing::kIdListNumber, 2, 1},
      {testing::kMatrixNumbers[1], 1, 3},
      {testing::kSplitTableNumber, 1, 4},
      {testing::kSplitTableNumber, 3 * 256 + 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    SequenceSetup setup(720, 720);
    // A reference into the store, so Feed passes on the shortened data and its reduced size as the
    // bound.
    Bytes& data = setup.store[c.number];
    data.resize(data.size() - c.cut);
    HalftoneInstance* instance = nullptr;
    ASSERT_EQ(setup.Create(&instance), RC_OK);
    const SequenceSetup::Fed fed = setup.Feed(instance);
    EXPECT_EQ(fed.result, RC_BAD_RESOURCE);
    EXPECT_EQ(fed.steps, c.failingStep);
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

TEST(ThreeSizeSequence, UnboundedCallsReadTheSameTables) {
  SequenceSetup setup(1440, 720);
  HalftoneInstance* bounded = nullptr;
  HalftoneInstance* unbounded = nullptr;
  ASSERT_EQ(setup.Create(&bounded), RC_OK);
  ASSERT_EQ(setup.Create(&unbounded), RC_OK);
  ASSERT_EQ(setup.Feed(bounded, true).result, RC_OK);
  ASSERT_EQ(setup.Feed(unbounded, false).result, RC_OK);
  // Both instances count the same dots over the same area, so the fractions can be compared
  // exactly, without a tolerance.
  EXPECT_EQ(DotFractions(bounded, setup.params, 90, 8),
            DotFractions(unbounded, setup.params, 90, 8));
  EXPECT_EQ(HalftoneDelete(bounded), RC_OK);
  EXPECT_EQ(HalftoneDelete(unbounded), RC_OK);
}

// One full run that may have a memory fault armed. The fault can strike in creation, where no
// instance comes back and nothing may stay allocated, or while feeding, where the instance exists
// and still has to be deleted. Without a fault, both must succeed.
void SequenceUnderFaults(bool faulted, int32_t pixelRepeat, int32_t rowWidth) {
  const int64_t liveBefore = memtest::LiveBlocks();
  SequenceSetup setup(720, 720, rowWidth, pixelRepeat);
  HalftoneInstance* instance = nullptr;
  const int32_t created = setup.Create(&instance);
  if (created != RC_OK) {
    EXPECT_TRUE(faulted);
    EXPECT_TRUE(created == RC_ALLOC_FAILED || created == RC_LOCK_FAILED) << created;
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
    return;
  }
  const int32_t fed = setup.Feed(instance).result;
  if (!faulted) {
    EXPECT_EQ(fed, RC_OK);
  }
  // A memory fault has to surface as its own code and must not be reported as a bad resource.
  EXPECT_TRUE(fed == RC_OK || fed == RC_ALLOC_FAILED || fed == RC_LOCK_FAILED) << fed;
  std::vector<uint8_t> input(rowWidth, 128);
  std::vector<uint8_t> out(rowWidth / 4 + 1);
  const uint8_t* inputRows[1] = {input.data()};
  uint8_t* outputRows[1] = {out.data()};
  const int32_t band = Halftone(instance, inputRows, outputRows, 0, 0, rowWidth, 0, 1, 0, 0, 0);
  // Halftone itself is expected to succeed whenever feeding did, and to refuse after a failed
  // feed.
  EXPECT_EQ(band, fed == RC_OK ? RC_OK : RC_UNSUPPORTED);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
}

TEST(ThreeSizeSequence, AllocationFaultsLeaveNothingBehind) {
  struct Case {
    int32_t pixelRepeat;
    int32_t rowWidth;
    // Blocks taken by one complete run. Repeat 2 becomes 3 copies of single dots and repeat 3
    // becomes 2 copies of pairs, so both add the replication buffer to the five basic blocks; the
    // 6000-dot rows add two more because the three error rows are then separate.
    int64_t blocks;
  };
  // Record, error rows, jitter curve, matrix, table group and the
  // replication buffer when there is one. Narrow rows share one block,
  // wide ones have a block each.
  const Case cases[] = {{0, 64, 5}, {2, 64, 6}, {3, 6000, 8}};
  for (const Case& c : cases) {
    for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
      // Each block is allocated once and locked once, so both sweeps must find as many places to
      // fail as there are blocks. A new allocation in the engine changes these counts.
      const int64_t faults = pzn::testing::SweepFaults(
          op, [&](bool faulted) { SequenceUnderFaults(faulted, c.pixelRepeat, c.rowWidth); });
      EXPECT_EQ(faults, c.blocks);
    }
  }
}

}  // namespace
}  // namespace pzn::threesize
