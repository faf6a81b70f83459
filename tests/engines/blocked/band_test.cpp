/*
 * Tests how one band of dots is checked, framed and split into kernel calls. CheckBand judges the
 * caller's arguments, FrameRows turns them into the row pair a kernel works on, and RunBand calls
 * the kernel for the even part and then for an odd last dot. ChooseKernel picks the kernel from
 * mode and resolution, and BlockedBand is exercised as the complete path. Most tests build an
 * instance with Make, take a sound band from Args and spoil one thing. RunBand is given
 * LoggingKernel, which prints nothing and records its arguments in the fixture's log.
 */
#include "engines/blocked/band.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engines/blocked/blocked.h"
#include "engines/blocked/setup/tables.h"
#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;

constexpr int32_t kWidth = testing::kRowWidth + 1;

// Every kernel call the band made.
struct CallLog {
  // Held by value, so an earlier call can still be compared after the caller has changed its
  // arguments for the next one.
  std::vector<KernelArgs> calls;
  int32_t failWith = RC_OK;
};
// A kernel is a plain function with no room for a context argument, so the log is reached through
// this pointer. It is set only between SetUp and TearDown of a Band test.
CallLog* calls = nullptr;

int32_t LoggingKernel(BlockJob&, const KernelArgs& args) {
  calls->calls.push_back(args);
  return calls->failWith;
}

// A completed instance and the caller's rows of one band.
class Band : public ::testing::Test {
 protected:
  void SetUp() override { calls = &log; }
  void TearDown() override { calls = nullptr; }

  // Replaces any earlier instance, so pointers obtained through h() before the call must be
  // fetched again. With twoTables the second table is passed as well, which is what makes the
  // attribute rows count.
  void Make(HalftoneParams params, bool twoTables = false) {
    instance =
        std::make_unique<BlockedInstance>(params, table.lut, twoTables ? &second.lut : nullptr);
    instance->Complete();
  }
  HalftoneInstance* h() { return instance->instance; }

  // The band points at the fixture's own inputs and outputs arrays, so a test can knock out a row
  // by changing an array entry. Row number 4 and reservedArg 6 are distinct values that can be
  // recognised in the framed result.
  BandArgs Args(int32_t count, int32_t rowCount = 2) {
    BandArgs band{};
    band.inputRows = inputs;
    band.outputRows = outputs;
    band.planeStride = 40;
    band.count = count;
    band.start = 0;
    band.rowCount = rowCount;
    band.rowNumber = 4;
    band.reservedArg = 6;
    return band;
  }

  // Members are destroyed in reverse order, so the instance goes before the tables it was built
  // from.
  SourceTable table;
  SourceTable second;
  std::unique_ptr<BlockedInstance> instance;
  CallLog log;
  std::vector<uint8_t> pixelRows[2] = {std::vector<uint8_t>(8 * kWidth, 7),
                                       std::vector<uint8_t>(8 * kWidth, 9)};
  std::vector<uint8_t> attributeRows[2] = {std::vector<uint8_t>(2 * kWidth, 1),
                                           std::vector<uint8_t>(2 * kWidth, 2)};
  std::vector<uint8_t> outputRows[2] = {std::vector<uint8_t>(7 * 40, 0),
                                        std::vector<uint8_t>(7 * 40, 0)};
  // Two pixel rows come first, then their two attribute rows. These arrays must be declared after
  // the vectors, because their initialisers take the vectors' data pointers.
  const uint8_t* inputs[4] = {pixelRows[0].data(), pixelRows[1].data(), attributeRows[0].data(),
                              attributeRows[1].data()};
  uint8_t* outputs[2] = {outputRows[0].data(), outputRows[1].data()};
};

TEST_F(Band, RangeChecks) {
  Make(BlockParams(2));
  struct Case {
    int32_t bitOffset, start, count, rowCount, result;
  };
  // The limit applies to start plus count: start 1 with kWidth - 1 dots ends exactly at kWidth and
  // passes, while one dot more is refused. Bad ranges and bad row counts give different codes.
  const Case cases[] = {
      {0, 0, kWidth - 1, 2, RC_OK},        // odd: the pair reaches the band limit
      {0, 0, kWidth, 2, RC_OUT_OF_RANGE},  // odd: the pair would pass it
      {0, 1, kWidth - 1, 2, RC_OK},
      {0, 1, kWidth, 2, RC_OUT_OF_RANGE},
      {0, -1, 4, 2, RC_OUT_OF_RANGE},
      {0, 0, -2, 2, RC_OUT_OF_RANGE},
      {15, 0, 4, 2, RC_OK},
      {16, 0, 4, 2, RC_OUT_OF_RANGE},
      {-1, 0, 4, 2, RC_OUT_OF_RANGE},
      {0, 0, 4, 0, RC_UNSUPPORTED},
      {0, 0, 4, 3, RC_UNSUPPORTED},
      {0, 0, 4, 1, RC_OK},
  };
  for (const Case& c : cases) {
    BandArgs band = Args(c.count, c.rowCount);
    band.bitOffset = c.bitOffset;
    band.start = c.start;
    EXPECT_EQ(CheckBand(h(), band), c.result) << c.bitOffset << " " << c.start << " " << c.count;
  }
}

TEST_F(Band, OneBitWordsAllowLargerOffsets) {
  HalftoneParams params = BlockParams(1);
  params.method = 6;
  Make(params);
  BandArgs band = Args(4);
  // Offset 31 is the last one accepted for one-bit dots, against 15 for two-bit dots. In both
  // cases the first refused offset equals 32 bits: 32 * 1 or 16 * 2.
  band.bitOffset = 31;
  EXPECT_EQ(CheckBand(h(), band), RC_OK);
  band.bitOffset = 32;
  EXPECT_EQ(CheckBand(h(), band), RC_OUT_OF_RANGE);
}

TEST_F(Band, InputsWithoutOddDotMayEndAtTheLimit) {
  HalftoneParams params = BlockParams(2);
  params.pixelRepeat = 1;
  Make(params);
  // The same count is refused in RangeChecks, where an odd last dot is run as a pair and needs one
  // dot more. Repeated pixels have no such pair, so the band may fill the whole width.
  EXPECT_EQ(CheckBand(h(), Args(kWidth)), RC_OK);
}

TEST_F(Band, MissingRowsAreRefused) {
  Make(BlockParams(2));
  BandArgs band = Args(4);
  band.inputRows = nullptr;
  EXPECT_EQ(CheckBand(h(), band), RC_BAD_ARG2);
  inputs[0] = nullptr;
  EXPECT_EQ(CheckBand(h(), Args(4)), RC_BAD_ARG2);
  inputs[0] = pixelRows[0].data();
  inputs[1] = nullptr;
  EXPECT_EQ(CheckBand(h(), Args(4)), RC_BAD_ARG2);
  EXPECT_EQ(CheckBand(h(), Args(4, 1)), RC_OK);  // a single row needs no second
  // The input row is restored first, so that from here on only the output rows are at fault and
  // the code must be RC_BAD_ARG3.
  inputs[1] = pixelRows[1].data();
  band = Args(4);
  band.outputRows = nullptr;
  EXPECT_EQ(CheckBand(h(), band), RC_BAD_ARG3);
  outputs[1] = nullptr;
  EXPECT_EQ(CheckBand(h(), Args(4)), RC_BAD_ARG3);
  EXPECT_EQ(CheckBand(h(), Args(4, 1)), RC_OK);
  outputs[0] = nullptr;
  EXPECT_EQ(CheckBand(h(), Args(4, 1)), RC_BAD_ARG3);
}

TEST_F(Band, ASharedInputRowNeedsNoSecondPixels) {
  HalftoneParams params = BlockParams(2);
  params.planeMode = 1;
  Make(params);
  // In planeMode 1 both output rows are made from the first pixel row, so a missing second one is
  // no error.
  inputs[1] = nullptr;
  EXPECT_EQ(CheckBand(h(), Args(4)), RC_OK);
}

TEST_F(Band, SingleRowPlaneStrideMustFitTheDiscardRow) {
  Make(BlockParams(2));
  // The discard row holds 65 x 2 x 7 = 910 bytes; a band of 64 dots touches
  // 16 bytes per plane, so plane 6 may start at most at 894.
  BandArgs band = Args(64, 1);
  // Plane 6 starts at 6 * 149 = 894, and 894 + 16 = 910 just fits. With 150 it would start at 900
  // and end at 916.
  band.planeStride = 149;
  EXPECT_EQ(CheckBand(h(), band), RC_OK);
  band.planeStride = 150;
  EXPECT_EQ(CheckBand(h(), band), RC_OUT_OF_RANGE);
  band.planeStride = -1;
  EXPECT_EQ(CheckBand(h(), band), RC_OUT_OF_RANGE);
  band.rowCount = 2;  // the caller's own rows: its stride is its affair
  EXPECT_EQ(CheckBand(h(), band), RC_OK);
}

TEST_F(Band, SingleRowPairsWithFillerRows) {
  Make(BlockParams(2), true);
  // Kernels work on row pairs, so a single row is completed with the instance's filler rows for
  // input and its scratch row for output, and the framed rowCount becomes 2.
  const KernelArgs rows = FrameRows(h(), Args(8, 1));
  EXPECT_EQ(rows.inputRows[0], inputs[0]);
  EXPECT_EQ(rows.inputRows[1], h()->pixelFillRow);
  EXPECT_EQ(rows.inputRows[2], inputs[2]);
  EXPECT_EQ(rows.inputRows[3], h()->attrFillRow);
  EXPECT_EQ(rows.outputRows[0], outputs[0]);
  EXPECT_EQ(rows.outputRows[1], h()->scratchOutRow);
  EXPECT_EQ(rows.rowCount, 2);
  EXPECT_EQ(rows.passThroughA, 0);
  EXPECT_EQ(rows.passThroughB, 6);
}

TEST_F(Band, RowPairUsesTheCallersRows) {
  Make(BlockParams(2), true);
  const KernelArgs rows = FrameRows(h(), Args(8));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows.inputRows[i], inputs[i]) << i;
  EXPECT_EQ(rows.outputRows[1], outputs[1]);
  EXPECT_EQ(rows.planeStride, 40);
  EXPECT_EQ(rows.rowNumber, 4);
}

// Without a second table there is nothing to choose between, so the caller's attribute rows are
// replaced by the filler row even though they are present.
TEST_F(Band, OneTableReadsNoAttributes) {
  Make(BlockParams(2));
  const KernelArgs rows = FrameRows(h(), Args(8));
  EXPECT_EQ(rows.inputRows[2], h()->attrFillRow);
  EXPECT_EQ(rows.inputRows[3], h()->attrFillRow);
}

TEST_F(Band, SharedInputRowCarriesTheAttributesSecond) {
  HalftoneParams params = BlockParams(2);
  params.planeMode = 1;
  Make(params, true);
  KernelArgs rows = FrameRows(h(), Args(8, 1));
  // The caller's second entry is passed on although rowCount is 1, because in this mode it belongs
  // to the same row. With a single table the attribute filler takes its place.
  EXPECT_EQ(rows.inputRows[1], inputs[1]);
  Make(params);
  rows = FrameRows(h(), Args(8, 1));
  EXPECT_EQ(rows.inputRows[1], h()->attrFillRow);
}

TEST_F(Band, DoubledPixelsAreExpanded) {
  HalftoneParams params = BlockParams(2);
  params.pixelRepeat = 7;
  Make(params, true);
  for (int b = 0; b < 8; ++b) pixelRows[0][b] = static_cast<uint8_t>(b + 1);
  attributeRows[0][0] = 0x11;
  attributeRows[0][1] = 0x22;
  // At eight dots per pixel, 16 dots need 16 / 8 = 2 input pixels. Doubling gives four entries of
  // four dots each, and the attributes are doubled the same way so that they stay in step.
  const KernelArgs rows = FrameRows(h(), Args(16));
  ASSERT_EQ(rows.inputRows[0], h()->blocks[kReplicationSlot].ptr);
  // Two input pixels for 16 dots, each written twice.
  const uint8_t expanded[16] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(rows.inputRows[0], expanded, 16), 0);
  ASSERT_EQ(rows.inputRows[2], h()->blocks[kAttrExpansionSlot].ptr);
  const uint8_t attributes[4] = {0x11, 0x11, 0x22, 0x22};
  EXPECT_EQ(std::memcmp(rows.inputRows[2], attributes, 4), 0);
  EXPECT_EQ(rows.inputRows[3], h()->blocks[kAttrExpansionSlot + 1].ptr);
}

TEST_F(Band, EvenPartThenOddDot) {
  Make(BlockParams(2));
  BandArgs band = Args(7);
  band.start = 10;
  band.bitOffset = 1;
  // Seven dots from 10 become six dots at 10 and a pair at 16, made of the last dot and a filler.
  // The pair gets bit offset 0 because it is printed into scratch space and merged into the output
  // afterwards.
  ASSERT_EQ(RunBand(h(), band, LoggingKernel), RC_OK);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].count, 6);
  EXPECT_EQ(log.calls[0].start, 10);
  EXPECT_EQ(log.calls[0].bitOffset, 1);
  EXPECT_EQ(log.calls[1].count, 2);
  EXPECT_EQ(log.calls[1].start, 16);
  EXPECT_EQ(log.calls[1].bitOffset, 0);
}

TEST_F(Band, CountsWithoutOddOrEvenPart) {
  Make(BlockParams(2));
  ASSERT_EQ(RunBand(h(), Args(8), LoggingKernel), RC_OK);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].count, 8);
  log.calls.clear();
  // One dot has no even part, so the pair is the only call; an empty band succeeds without calling
  // the kernel.
  ASSERT_EQ(RunBand(h(), Args(1), LoggingKernel), RC_OK);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].count, 2);
  log.calls.clear();
  ASSERT_EQ(RunBand(h(), Args(0), LoggingKernel), RC_OK);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(Band, OddDotOfRepeatedPixelsIsRefusedAfterTheEvenPart) {
  for (int32_t repeat : {1, 3}) {
    HalftoneParams params = BlockParams(2);
    params.pixelRepeat = repeat;
    Make(params);
    // The log belongs to the fixture and outlives Make, so it is emptied for each repeat. The one
    // remaining call is the even part, which has already run when the odd dot is refused.
    log.calls.clear();
    EXPECT_EQ(RunBand(h(), Args(7), LoggingKernel), RC_UNSUPPORTED) << repeat;
    EXPECT_EQ(log.calls.size(), 1u) << repeat;
  }
}

// With pixels covering two or four dots a single dot is neither an even
// part nor an odd dot that can run: that refusal comes before the frame's
// own checks of the rows and the discard row, and nothing is written.
TEST_F(Band, ASingleDotOfRepeatedPixelsIsRefusedBeforeTheRowChecks) {
  struct Spoil {
    const char* what;
    void (*apply)(BandArgs&);
  };
  // The same code is expected for every row, which shows that the refusal does not depend on the
  // state of the rows.
  const Spoil spoils[] = {
      {"sound rows", [](BandArgs&) {}},
      {"stride beyond the discard row", [](BandArgs& b) { b.planeStride = 1000; }},
      {"no output rows", [](BandArgs& b) { b.outputRows = nullptr; }},
      {"no input rows", [](BandArgs& b) { b.inputRows = nullptr; }},
  };
  for (const int32_t outputBits : {1, 2}) {
    for (const int32_t repeat : {1, 3, 7}) {
      HalftoneParams params = BlockParams(outputBits);
      params.method = outputBits == 2 ? 4 : 6;
      params.pixelRepeat = repeat;
      Make(params);
      for (const int32_t rowCount : {1, 2}) {
        for (const Spoil& spoil : spoils) {
          BandArgs band = Args(1, rowCount);
          spoil.apply(band);
          EXPECT_EQ(BlockedBand(h(), band), RC_UNSUPPORTED)
              << "mode " << h()->mode << " repeat " << repeat << " rows " << rowCount << " "
              << spoil.what;
        }
      }
      for (const auto& row : outputRows) {
        for (uint8_t byte : row) ASSERT_EQ(byte, 0) << repeat;
      }
    }
  }
}

TEST_F(Band, KernelFailureStopsTheBand) {
  Make(BlockParams(2));
  log.failWith = RC_BAD_BIT_DEPTH;
  // Seven dots would normally take two calls; the first failure is returned unchanged and the odd
  // dot is not attempted.
  EXPECT_EQ(RunBand(h(), Args(7), LoggingKernel), RC_BAD_BIT_DEPTH);
  EXPECT_EQ(log.calls.size(), 1u);
}

TEST_F(Band, KernelByModeAndResolution) {
  struct Case {
    int32_t hRes, vRes;
    BlockKernel kernel;
  };
  // The ratio of the resolutions decides, not their size: 1440 x 720 and 2880 x 1440 are both 2 :
  // 1. In the last row, doubling vRes in 32 bits would wrap to 0 and wrongly match hRes 0.
  const Case cases[] = {
      {1440, 720, TwoBitKernelWide},
      {2880, 1440, TwoBitKernelWide},
      {2880, 720, TwoBitKernel2880},
      {720, 720, TwoBitKernelSquare},
      {360, 720, TwoBitKernelTall},
      {1440, 360, nullptr},
      {1080, 720, nullptr},
      // 2 : 1 is tested first, so 0 x 0 takes its kernel; no product wraps.
      {0, 0, TwoBitKernelWide},
      {0, -2147483647 - 1, nullptr},
  };
  for (const Case& c : cases) {
    // A zeroed instance is enough, since the choice rests on mode and resolution alone. One-bit
    // mode takes the same kernel whatever the resolution.
    HalftoneInstance bare{};
    bare.mode = kModeTwoBitBlocks;
    bare.params.hRes = c.hRes;
    bare.params.vRes = c.vRes;
    EXPECT_EQ(ChooseKernel(&bare), c.kernel) << c.hRes << "x" << c.vRes;
    bare.mode = kModeOneBitBlocks;
    EXPECT_EQ(ChooseKernel(&bare), OneBitKernel) << c.hRes << "x" << c.vRes;
  }
}

TEST_F(Band, UnsupportedResolutionWritesNothing) {
  HalftoneParams params = BlockParams(2);
  params.hRes = 1080;
  Make(params);
  // A prefill other than 0 makes a stray write of zeros visible too.
  outputRows[0].assign(outputRows[0].size(), 0x5A);
  const std::vector<uint8_t> before = outputRows[0];
  EXPECT_EQ(BlockedBand(h(), Args(7)), RC_UNSUPPORTED);
  EXPECT_EQ(outputRows[0], before);
}

}  // namespace
}  // namespace pzn::blocked
