/*
 * Drives the resource steps that set up an instance in the two block modes, and checks what each
 * step requests, allocates and refuses. A step takes the bytes of one resource and leaves in next
 * the id of the one it wants, or -1 when there is none. The order is the list, a step given no
 * data, the matrix and, in mode 7 alone, a dot split table. Step one also allocates the working
 * rows, and step two resamples the source tables before the matrix is requested. resourceStep
 * counts the calls, refused ones included.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engines/blocked/blocked.h"
#include "engines/blocked/setup/tables.h"
#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;

TEST(SetupSteps, Mode7AsksForListMatrixAndSplitTable) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  ASSERT_EQ(t.created, RC_OK);
  ASSERT_EQ(t.instance->mode, kModeTwoBitBlocks);
  EXPECT_EQ(t.next, testing::kListResource);
  EXPECT_EQ(t.Step(testing::StandardList()), RC_OK);
  EXPECT_EQ(t.next, 200);
  // Step two is handed no bytes although next is 200: it works from the list and the tables the
  // instance already has.
  EXPECT_EQ(t.Step({}), RC_OK);
  EXPECT_EQ(t.next, testing::kSquareMatrix);
  EXPECT_EQ(t.Step(testing::PatternMatrix()), RC_OK);
  EXPECT_EQ(t.next, testing::kFinalResource);
  EXPECT_EQ(t.Step(testing::FlatDotSplitTable()), RC_OK);
  EXPECT_EQ(t.next, -1);
  EXPECT_EQ(t.instance->resourceStep, 4);
}

TEST(SetupSteps, Mode8EndsWithTheMatrix) {
  SourceTable table;
  HalftoneParams params = BlockParams(1);
  params.method = 6;
  BlockedInstance t(params, table.lut);
  ASSERT_EQ(t.instance->mode, kModeOneBitBlocks);
  t.TakeTablesAndMatrix();
  EXPECT_EQ(t.next, -1);
  EXPECT_EQ(t.instance->matrixWidth, 2);
  EXPECT_EQ(t.instance->matrixCells, 4);
  // The table group has no dot mix in mode 8.
  EXPECT_EQ(t.instance->blocks[kDotMixSlot].ptr, nullptr);
}

TEST(SetupSteps, StepsBeyondTheSequenceAreRefused) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  t.Complete();
  // 77 is a marker: a refused step must leave next as it was, while resourceStep still goes from 4
  // to 5.
  t.next = 77;
  EXPECT_EQ(Mode7ResourceStep(t.instance, ResourceView::Unbounded(""), &t.next), RC_BAD_RESOURCE);
  EXPECT_EQ(t.next, 77);
  EXPECT_EQ(t.instance->resourceStep, 5);

  HalftoneParams params = BlockParams(1);
  params.method = 6;
  BlockedInstance eight(params, table.lut);
  eight.TakeTablesAndMatrix();
  EXPECT_EQ(Mode8ResourceStep(eight.instance, ResourceView::Unbounded(""), &eight.next),
            RC_BAD_RESOURCE);
}

TEST(SetupSteps, EntryChecksFollowTheStepCount) {
  SourceTable table;
  for (int32_t kind : {0, 2, 3}) {
    BlockedInstance t(BlockParams(2), table.lut);
    // The kind is changed after creation, so the refusal comes from the step's own check. The
    // empty fill slot shows that the check runs before the working rows are allocated.
    t.instance->params.paramKind = kind;
    const std::vector<uint8_t> list = testing::StandardList();
    EXPECT_EQ(
        Mode7ResourceStep(t.instance, ResourceView::Bounded(list.data(), list.size()), &t.next),
        RC_UNSUPPORTED)
        << kind;
    EXPECT_EQ(t.instance->resourceStep, 1);
    EXPECT_EQ(t.instance->blocks[kAttrFillSlot].ptr, nullptr);
  }
  // Mode 8 needs one bit per dot: 4 selects mode 8 but is refused here.
  HalftoneParams params = BlockParams(4);
  params.method = 6;
  BlockedInstance four(params, table.lut);
  ASSERT_EQ(four.instance->mode, kModeOneBitBlocks);
  EXPECT_EQ(four.Step(testing::StandardList()), RC_UNSUPPORTED);
  EXPECT_EQ(four.instance->resourceStep, 1);
}

TEST(SetupSteps, WorkingRowsOfStepOne) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
  HalftoneInstance* h = t.instance;
  const int32_t width = testing::kRowWidth + 1;
  for (int i = 0; i < width; ++i) ASSERT_EQ(h->attrFillRow[i], 0x55) << i;
  // Every byte of a filler pixel is 255, the fourth too.
  for (int i = 0; i < 4 * width; ++i) ASSERT_EQ(h->pixelFillRow[i], 255) << i;
  // With a width of 65 the scratch row needs 65 x 2 x 7 = 910 bytes, rounded up to a multiple of
  // four: 912.
  EXPECT_EQ(h->blocks[kScratchOutSlot].size, (width * 2 * 7 + 3) / 4 * 4);
  EXPECT_EQ(h->scratchOutRow, h->blocks[kScratchOutSlot].ptr);
  // 21 rows of 4 x 65 + 320 bytes fit one block: the others are views.
  EXPECT_EQ(h->blocks[kErrorRowFirstSlot].size, 21 * (4 * width + 320));
  // A handle of 0 marks a view: the memory belongs to the first slot, so only that one has a
  // handle to release. The rows lie 145 elements apart, which is 580 bytes at four bytes each.
  for (int r = 1; r < kErrorRowCount; ++r) {
    EXPECT_EQ(h->blocks[kErrorRowFirstSlot + r].handle, 0u);
    EXPECT_EQ(ErrorRow(h, r) - ErrorRow(h, r - 1), width + 80);
  }
  EXPECT_EQ(h->replicate, 1);
  EXPECT_EQ(h->blocks[kReplicationSlot].ptr, nullptr);
  // One attribute row of 65 bytes is padded to 68. The block holds two, 136 bytes, and the second
  // slot is a view 68 bytes into it.
  const int32_t attributeRow = (width + 3) / 4 * 4;
  EXPECT_EQ(h->blocks[kAttrExpansionSlot].size, 2 * attributeRow);
  EXPECT_EQ(h->blocks[kAttrExpansionSlot + 1].handle, 0u);
  EXPECT_EQ(static_cast<uint8_t*>(h->blocks[kAttrExpansionSlot + 1].ptr),
            static_cast<uint8_t*>(h->blocks[kAttrExpansionSlot].ptr) + attributeRow);
}

TEST(SetupSteps, RowWidthsWithoutUsableRowsAreRefused) {
  SourceTable table;
  // A row width of -1 leaves 0 dots once the extra one is added. At 30000000 the 21 error rows
  // alone would need about 2.52 x 10^9 bytes, more than a signed 32-bit size can hold.
  for (int32_t rowWidth : {-1, -100, 30000000, 0x7FFFFFF0}) {
    HalftoneParams params = BlockParams(2);
    params.rowWidth = rowWidth;
    BlockedInstance t(params, table.lut);
    ASSERT_EQ(t.created, RC_OK) << rowWidth;
    EXPECT_EQ(t.Step(testing::StandardList()), RC_BAD_ARG1) << rowWidth;
    EXPECT_EQ(t.instance->blocks[kAttrFillSlot].ptr, nullptr) << rowWidth;
  }
}

TEST(SetupSteps, CandidatePairsDoubleTheFillerRows) {
  SourceTable table;
  HalftoneParams params = BlockParams(2);
  params.pixelRepeat = -1;
  params.extensionTag = 196808;
  BlockedInstance t(params, table.lut);
  ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
  const int32_t width = testing::kRowWidth + 1;
  // Two candidates per dot: 8 x 65 = 520 bytes of filler pixels instead of 260, and 130 attribute
  // bytes padded to 132.
  EXPECT_EQ(t.instance->blocks[kPixelFillSlot].size, 8 * width);
  EXPECT_EQ(t.instance->blocks[kAttrFillSlot].size, (2 * width + 3) / 4 * 4);
}

TEST(SetupSteps, PixelRepeatSevenDoublesInputPixels) {
  SourceTable table;
  // The kernels read four bytes per pixel, so the buffers hold four bytes
  // per dot whatever the input format gives.
  for (const int32_t inputFormat : {1, 3, 6, 8}) {
    HalftoneParams params = BlockParams(2);
    params.pixelRepeat = 7;
    params.inputFormat = inputFormat;
    BlockedInstance t(params, table.lut);
    ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
    EXPECT_EQ(t.instance->replicate, 2);
    // Step one rewrites the caller's 7 to 3, a repeat that by itself gives replicate 1. Later code
    // has to take the doubling from replicate, not from pixelRepeat.
    EXPECT_EQ(t.instance->params.pixelRepeat, 3);
    for (int slot : {kReplicationSlot, kReplicationSlot + 1}) {
      EXPECT_EQ(t.instance->blocks[slot].size, 4 * (testing::kRowWidth + 1))
          << inputFormat << " " << slot;
      // Unlike the error rows, both replication buffers are blocks of their own, each with a
      // handle.
      EXPECT_NE(t.instance->blocks[slot].handle, 0u) << slot;
    }
  }
}

TEST(SetupSteps, OtherPixelRepeatsAreRefused) {
  SourceTable table;
  for (int32_t repeat : {2, 4, 5, 6, 8, -2}) {
    HalftoneParams params = BlockParams(2);
    params.pixelRepeat = repeat;
    BlockedInstance t(params, table.lut);
    ASSERT_EQ(t.created, RC_OK) << repeat;
    EXPECT_EQ(t.Step(testing::StandardList()), RC_UNSUPPORTED) << repeat;
    // The list was read before the refusal.
    EXPECT_EQ(t.next, 200) << repeat;
  }
  for (int32_t repeat : {0, 1, 3}) {
    HalftoneParams params = BlockParams(2);
    params.pixelRepeat = repeat;
    BlockedInstance t(params, table.lut);
    EXPECT_EQ(t.Step(testing::StandardList()), RC_OK) << repeat;
    EXPECT_EQ(t.instance->replicate, 1);
  }
}

TEST(SetupSteps, AMalformedListIsRefused) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  EXPECT_EQ(t.Step(testing::ResourceList({1, 2, 3})), RC_BAD_RESOURCE);
}

TEST(SetupSteps, StepTwoPicksTheMatrixByResolution) {
  SourceTable table;
  struct Case {
    int32_t hRes, vRes;
    int16_t matrix;
  };
  // The ratio alone does not decide: 1440x720 and 720x360 are both 2 : 1 but get different
  // matrices.
  for (const Case& c :
       {Case{720, 720, testing::kSquareMatrix}, Case{1440, 720, testing::kWide4Matrix},
        Case{720, 360, testing::kWideMatrix}, Case{720, 1440, testing::kTallMatrix},
        Case{2880, 720, testing::kWide4Matrix}}) {
    HalftoneParams params = BlockParams(2);
    params.hRes = c.hRes;
    params.vRes = c.vRes;
    BlockedInstance t(params, table.lut);
    ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
    ASSERT_EQ(t.Step({}), RC_OK);
    EXPECT_EQ(t.next, c.matrix) << c.hRes << "x" << c.vRes;
  }
  // A list without any matrix id still passes step one; the gap shows only when step two looks for
  // a matrix.
  BlockedInstance missing(BlockParams(2), table.lut);
  ASSERT_EQ(missing.Step(testing::ResourceList({200, -1})), RC_OK);
  EXPECT_EQ(missing.Step({}), RC_BAD_RESOURCE);
  EXPECT_EQ(missing.next, -1);
}

TEST(SetupSteps, StepTwoNeedsGridData) {
  SourceTable table;
  // The handle and the pointer are both required: clearing either one is enough for a refusal.
  for (bool dropHandle : {true, false}) {
    BlockedInstance t(BlockParams(2), table.lut);
    ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
    if (dropHandle) {
      t.instance->luts[0].gridDataHandle = 0;
    } else {
      t.instance->luts[0].gridData = nullptr;
    }
    EXPECT_EQ(t.Step({}), RC_BAD_ARG1);
  }
}

TEST(SetupSteps, OneTableServesBothAttributes) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  t.Complete();
  const HalftoneInstance* h = t.instance;
  EXPECT_EQ(h->lutCount, 1);
  EXPECT_EQ(DenseLut(h, 1), DenseLut(h, 0));
  EXPECT_EQ(DenseLut(h, 0), h->blocks[kDenseLutSlot].ptr);
  EXPECT_EQ(h->luts[0].gridDataHandle, 0u);
  // The second entry is a byte copy of the first, made after resampling, so both attributes read
  // the same dense table. Its slot stays empty, and there is only one block to release.
  EXPECT_EQ(std::memcmp(&h->luts[0], &h->luts[1], sizeof(CmLut)), 0);
  EXPECT_EQ(h->blocks[kDenseLutSlot + 1].ptr, nullptr);
}

TEST(SetupSteps, TwoTablesAreResampledApart) {
  SourceTable first;
  SourceTable second;
  // Full ink on the secondary table's first channel at every node.
  for (size_t i = 0; i < second.grid.size(); i += 8) second.grid[i] = 255;
  BlockedInstance t(BlockParams(2), first.lut, &second.lut);
  t.Complete();
  const HalftoneInstance* h = t.instance;
  ASSERT_EQ(h->lutCount, 2);
  EXPECT_EQ(DenseLut(h, 1), h->blocks[kDenseLutSlot + 1].ptr);
  // Any node will do, as each table is uniform in channel 0. The curve maps 0 and 255 to
  // themselves, so the source bytes come through unchanged.
  EXPECT_EQ(DenseLut(h, 0)[DenseNodeOffset(5, 6, 7, 8)], 0);
  EXPECT_EQ(DenseLut(h, 1)[DenseNodeOffset(5, 6, 7, 8)], 255);
}

TEST(SetupSteps, ASecondTableTheKernelsCannotReadIsRefused) {
  SourceTable first;
  SourceTable second;
  second.lut.outChannels = 4;
  BlockedInstance t(BlockParams(2), first.lut, &second.lut);
  ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
  // Step one accepts the pair, because the tables are examined only when step two resamples them.
  // A valid first table does not excuse the second.
  EXPECT_EQ(t.Step({}), RC_BAD_ARG1);
}

}  // namespace
}  // namespace pzn::blocked
