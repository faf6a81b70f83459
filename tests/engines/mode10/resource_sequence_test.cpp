/*
 * Feeds the engine its resources one step at a time (ID list, node list, pattern matrix, split
 * table) and checks the number it asks for next, the memory slots it fills and the error for each
 * bad input. The step counter and the slots live in the instance, so a step depends on those
 * before it, and most tests build a new instance for each case. Refused steps are also checked for
 * what they leave behind: an untouched colour table, empty slots, or blocks that Release can still
 * free.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "api/memory_testing.h"
#include "engines/mode10/mode10_fixture.h"
#include "support/fault_sweep.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

// An old grid of two nodes a side, so the node-list step has to resample it to 32. A uniform
// amount comes through unchanged, because the weights add up to 128: (128 x 40 + 64) / 128 = 40.
const std::vector<uint8_t> kTwoLevels = {0, 255};

// Holds one valid set of the four resources; tests spoil copies of them. The 16 x 16 matrix has
// 256 cells.
class Mode10Sequence : public ::testing::Test {
 protected:
  Mode10Sequence() { instance.UseGrid(0, OldGrid::Filled(kTwoLevels, 40)); }

  Mode10Instance instance;
  // The position in the list decides the use: node list first, then the matrices for the different
  // resolutions. None of the resolutions tested here selects 103.
  Bytes ids =
      IdList({kNodeListNumber, kSquareMatrixNumber, kWideMatrixNumber, 103, kTallMatrixNumber});
  Bytes nodes = NodeList(EvenLevels());
  Bytes matrix = RankMatrix(16, 16);
  Bytes splits = SplitTable(UniformSplit({10, 20, 30}));
};

TEST_F(Mode10Sequence, AsksForItsResourcesInOrderAndCompletes) {
  int32_t next = 0;
  ASSERT_EQ(instance.Step(ids, &next), RC_OK);
  EXPECT_EQ(next, kNodeListNumber);
  EXPECT_EQ(instance->engineWord, 4);
  // The error rows are set up by the first step, before any table is known.
  for (int slot = 3; slot <= 6; ++slot) EXPECT_NE(instance->blocks[slot].ptr, nullptr) << slot;
  ASSERT_EQ(instance.Step(nodes, &next), RC_OK);
  EXPECT_EQ(next, kSquareMatrixNumber);
  ASSERT_EQ(instance.Step(matrix, &next), RC_OK);
  EXPECT_EQ(next, kSplitTableNumber);
  EXPECT_EQ(instance->matrixCells, 256);
  ASSERT_EQ(instance.Step(splits, &next), RC_OK);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(instance->resourceStep, 4);

  // Slots 27 to 29 are views into the one table allocation of slot 26.
  const auto* base = static_cast<uint8_t*>(instance->blocks[26].ptr);
  // Only slot 26 carries a handle. Release frees every slot with a non-zero handle, so a handle on
  // one of the views would free the same allocation again.
  EXPECT_NE(instance->blocks[26].handle, 0u);
  EXPECT_EQ(instance->blocks[27].ptr, base + 3072);
  EXPECT_EQ(instance->blocks[28].ptr, base + 4096);
  EXPECT_EQ(instance->blocks[29].ptr, base + 4608);
  for (int slot = 27; slot <= 29; ++slot) EXPECT_EQ(instance->blocks[slot].handle, 0u);
  // Node weights over the 32 levels: level 8 is node 1, level 4 halfway below it.
  const uint8_t* weights = NodeWeightTable(*instance);
  // Each level has two bytes, a node and that node's weight out of 255. Level 8 lies on node 1 and
  // gets the full weight; level 4 gives node 0 255 x 4 / 8 = 127, rounded down.
  EXPECT_EQ(weights[2 * 8], 1);
  EXPECT_EQ(weights[2 * 8 + 1], 255);
  EXPECT_EQ(weights[2 * 4], 0);
  EXPECT_EQ(weights[2 * 4 + 1], 127);
}

TEST_F(Mode10Sequence, PicksThePatternMatrixByResolution) {
  struct Case {
    int32_t hRes, vRes, expected;
  };
  for (const Case& c : {Case{360, 360, kSquareMatrixNumber}, Case{360, 720, kTallMatrixNumber},
                        Case{720, 360, kWideMatrixNumber}}) {
    // The sequence cannot be restarted, so each resolution needs its own instance.
    Mode10Instance other(100, c.hRes, c.vRes);
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    int32_t next = 0;
    ASSERT_EQ(other.Step(ids, &next), RC_OK);
    ASSERT_EQ(other.Step(nodes, &next), RC_OK);
    // The choice among the matrices shows only here, as the answer to the node-list step.
    EXPECT_EQ(next, c.expected) << c.hRes << " x " << c.vRes;
  }
}

TEST_F(Mode10Sequence, OneTableCopyServesBothGrids) {
  int32_t next = 0;
  ASSERT_EQ(instance.Step(ids, &next), RC_OK);
  ASSERT_EQ(instance.Step(nodes, &next), RC_OK);
  const CmLut& first = instance->luts[0];
  // The table now points at the resampled grid, which slot 1 owns. Its own handle becomes 0, so
  // there is a single owner to release it.
  EXPECT_EQ(first.gridData, instance->blocks[1].ptr);
  EXPECT_EQ(first.gridDataHandle, 0u);
  // 32 x 32 x 32 nodes of four bytes, 131072 in all.
  EXPECT_EQ(instance->blocks[1].size, 32768 * 4);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(first.gridPoints[axis], 32);
    EXPECT_EQ(0, std::memcmp(first.gridNodes[axis], EvenLevels().data(), 32));
  }
  // With one table copy the second record becomes a byte-for-byte copy of the first. Both share
  // the grid in slot 1, and slot 2 stays empty.
  EXPECT_EQ(0, std::memcmp(&instance->luts[1], &first, sizeof(CmLut)));
  EXPECT_EQ(instance->blocks[2].ptr, nullptr);
}

TEST_F(Mode10Sequence, TwoTableCopiesEachGetTheirOwnGrid) {
  instance.UseGrid(1, OldGrid::Filled(kTwoLevels, 90));
  int32_t next = 0;
  ASSERT_EQ(instance.Step(ids, &next), RC_OK);
  ASSERT_EQ(instance.Step(nodes, &next), RC_OK);
  EXPECT_EQ(instance->luts[0].gridData, instance->blocks[1].ptr);
  EXPECT_EQ(instance->luts[1].gridData, instance->blocks[2].ptr);
  // Both grids are uniform, so one byte well inside is enough to show that each copy was resampled
  // from its own source.
  EXPECT_EQ(instance->luts[0].gridData[12345], 40);
  EXPECT_EQ(instance->luts[1].gridData[12345], 90);
}

TEST_F(Mode10Sequence, RefusesUnusableGridsAndNodeLists) {
  struct Case {
    const char* what;
    int32_t expected;
    void (*spoil)(CmLut&, Bytes&);
  };
  // Node-list bytes 0 and 1 are the count and the 32 levels follow, so n[2] is the first level and
  // n[33] the last. A wrong count is a bad argument, while wrong levels make a bad resource. The
  // "falling" case sets the two old levels to 0 and 0, so equal levels are refused as well.
  const Case cases[] = {
      {"count 33", RC_BAD_ARG2, [](CmLut&, Bytes& n) { n[0] = 33; }},
      {"no grid data", RC_BAD_ARG1, [](CmLut& l, Bytes&) { l.gridData = nullptr; }},
      {"grid not owned", RC_BAD_ARG1, [](CmLut& l, Bytes&) { l.gridDataHandle = 0; }},
      {"three channels", RC_BAD_ARG1, [](CmLut& l, Bytes&) { l.outChannels = 3; }},
      {"one old node", RC_BAD_ARG1, [](CmLut& l, Bytes&) { l.gridPoints[0] = 1; }},
      {"old levels falling", RC_BAD_ARG1, [](CmLut& l, Bytes&) { l.gridNodes[0][1] = 0; }},
      {"first level 1", RC_BAD_RESOURCE, [](CmLut&, Bytes& n) { n[2] = 1; }},
      {"last level 254", RC_BAD_RESOURCE, [](CmLut&, Bytes& n) { n[33] = 254; }},
      {"levels not rising", RC_BAD_RESOURCE, [](CmLut&, Bytes& n) { n[10] = n[9]; }},
  };
  for (const Case& c : cases) {
    Mode10Instance other;
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    Bytes nodeList = nodes;
    c.spoil(other->luts[0], nodeList);
    // Taken after spoiling, so that the comparison below finds only changes made by the engine.
    const CmLut before = other->luts[0];
    int32_t next = 0;
    // The first step accepts even a spoiled table; the grid is not judged until the node list
    // arrives.
    ASSERT_EQ(other.Step(ids, &next), RC_OK);
    EXPECT_EQ(other.Step(nodeList, &next), c.expected) << c.what;
    // A refused step must leave the table pointing at the caller's grid, with no half-built
    // replacement in slot 1.
    EXPECT_EQ(0, std::memcmp(&before, &other->luts[0], sizeof(CmLut))) << c.what;
    EXPECT_EQ(other->blocks[1].ptr, nullptr) << c.what;
  }
}

// The old grid is read as a cube of gridPoints[0] nodes a side; a grid of
// another shape, exactly as large as its node counts say, must be refused
// before anything reads it.
TEST_F(Mode10Sequence, ReadsOnlyGridsWhoseAxesAllHaveTheFirstAxisNodes) {
  struct Case {
    std::array<int32_t, 4> points;
    int32_t expected;
  };
  // The first three counts must be equal and at least 2; the fourth may be 1 or 2. Taking {17, 2,
  // 2, 1} for a cube would read 17 x 17 x 17 x 4 = 19652 bytes from a buffer of 4 x 68 = 272.
  const Case cases[] = {
      {{17, 2, 2, 1}, RC_BAD_ARG1},  {{2, 17, 2, 1}, RC_BAD_ARG1}, {{2, 2, 17, 1}, RC_BAD_ARG1},
      {{17, 17, 2, 1}, RC_BAD_ARG1}, {{2, 2, 2, 0}, RC_BAD_ARG1},  {{2, 2, 2, -1}, RC_BAD_ARG1},
      {{2, 2, 2, 3}, RC_BAD_ARG1},   {{2, 2, 2, 1}, RC_OK},        {{2, 2, 2, 2}, RC_OK},
      {{17, 17, 17, 1}, RC_OK},
  };
  for (const Case& c : cases) {
    Mode10Instance other;
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    CmLut& lut = other->luts[0];
    size_t bytes = lut.outChannels;
    for (int axis = 0; axis < 4; ++axis) {
      lut.gridPoints[axis] = c.points[axis];
      // Counts of 0 and -1 are left out of the size; -1 turned into size_t would ask for an
      // enormous buffer.
      if (c.points[axis] > 0) bytes *= static_cast<size_t>(c.points[axis]);
      for (int n = 0; n < 17; ++n) lut.gridNodes[axis][n] = static_cast<uint8_t>(n * 255 / 16);
    }
    const int32_t first = c.points[0];
    for (int n = 0; n < first; ++n) {
      // Rewrites the first axis so that its last node in use is 255: two nodes give 0 and 255.
      // Every case has at least two nodes there, so first - 1 is never 0.
      lut.gridNodes[0][n] = static_cast<uint8_t>(n * 255 / (first - 1));
    }
    std::vector<uint8_t> grid(bytes, 40);
    // Only the pointer is replaced. The non-zero handle from UseGrid stays, so the table still
    // counts as owning its grid.
    lut.gridData = grid.data();
    const CmLut before = lut;
    int32_t next = 0;
    ASSERT_EQ(other.Step(ids, &next), RC_OK);
    const std::string what = ::testing::PrintToString(c.points);
    EXPECT_EQ(other.Step(nodes, &next), c.expected) << what;
    if (c.expected != RC_OK) {
      EXPECT_EQ(0, std::memcmp(&before, &lut, sizeof(CmLut))) << what;
      EXPECT_EQ(other->blocks[1].ptr, nullptr) << what;
    } else {
      // lut refers to the instance's own table, so after a good step these read the first and last
      // bytes of the new 32-node grid, not of the local buffer.
      EXPECT_EQ(lut.gridData[0], 40) << what;
      EXPECT_EQ(lut.gridData[4 * 32 * 32 * 32 - 1], 40) << what;
    }
  }
}

TEST_F(Mode10Sequence, OnlyThreeHundredSixtyDotsAcrossHaveThresholds) {
  for (int32_t hRes : {720, 1440}) {
    Mode10Instance other(100, hRes, 360);
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    int32_t next = 0;
    ASSERT_EQ(other.Step(ids, &next), RC_OK);
    ASSERT_EQ(other.Step(nodes, &next), RC_OK);
    EXPECT_EQ(other.Step(matrix, &next), RC_BAD_RESOURCE) << hRes;
    // The refusal comes after the matrix has been loaded, so its block stays in slot 24 until the
    // instance is released.
    EXPECT_NE(other->blocks[24].ptr, nullptr) << "the matrix is read first";
  }
  Mode10Instance square(100, 360, 360);
  Mode10Instance tall(100, 360, 720);
  for (Mode10Instance* in : {&square, &tall}) {
    in->UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    ASSERT_EQ(in->Complete(nodes, matrix, splits), RC_OK);
  }
  // The thresholds depend on the horizontal resolution alone: 360 x 360 and 360 x 720 give the
  // same 512 bytes.
  EXPECT_EQ(0, std::memcmp(ThresholdTable(*square), ThresholdTable(*tall), 512));
}

TEST_F(Mode10Sequence, SplitTableNumberMustBeUsable) {
  instance->luts[0].halftoneFinalResource = 0;
  int32_t next = 0;
  ASSERT_EQ(instance.Step(ids, &next), RC_OK);
  ASSERT_EQ(instance.Step(nodes, &next), RC_OK);
  // The bad number is in the table from the start but matters only when the matrix step has to
  // name the next resource. The step then fails and answers -1.
  EXPECT_EQ(instance.Step(matrix, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, -1);
}

TEST_F(Mode10Sequence, RefusesAPatternMatrixWithoutCells) {
  for (const Bytes& empty : {Matrix(0, 4, {}), Matrix(4, 0, {})}) {
    Mode10Instance other;
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    EXPECT_EQ(other.Complete(nodes, empty, splits), RC_BAD_RESOURCE);
    // The counter includes the step that failed. Complete stops there, so the split table is never
    // handed in.
    EXPECT_EQ(other->resourceStep, 3);
  }
}

TEST_F(Mode10Sequence, SplitTableHeaderAndEntries) {
  std::vector<Split> longTable = UniformSplit({0, 0, 0});
  longTable.resize(512);
  std::vector<Split> fullEntry = UniformSplit({0, 0, 0});
  // 100 + 100 + 55 = 255 is the largest sum an entry may have; one more makes 256 and gives the
  // separate dot-split error.
  fullEntry[9] = {100, 100, 55};
  std::vector<Split> overfull = fullEntry;
  overfull[9] = {100, 100, 56};
  Bytes badTag = splits;
  badTag[5] = 0;
  struct Case {
    const char* what;
    Bytes table;
    int32_t expected;
  };
  const Case cases[] = {{"count 512", SplitTable(longTable), RC_BAD_RESOURCE},
                        {"bad tag", badTag, RC_BAD_RESOURCE},
                        {"sum 255", SplitTable(fullEntry), RC_OK},
                        {"sum 256", SplitTable(overfull), RC_BAD_DOT_SPLIT}};
  for (const Case& c : cases) {
    Mode10Instance other;
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    int32_t next = 0;
    ASSERT_EQ(other.Step(ids, &next), RC_OK);
    ASSERT_EQ(other.Step(nodes, &next), RC_OK);
    ASSERT_EQ(other.Step(matrix, &next), RC_OK);
    EXPECT_EQ(other.Step(c.table, &next), c.expected) << c.what;
    // -1 here does not mean success: the last step answers it for refused tables as well, so
    // callers must look at the return code.
    EXPECT_EQ(next, -1) << c.what;
    // The cell counts are built before the table is looked at.
    EXPECT_EQ(CellCountTable(*other)[255], 256) << c.what;
  }
}

TEST_F(Mode10Sequence, CallsBeyondTheSequenceWriteNothing) {
  ASSERT_EQ(instance.Complete(nodes, matrix, splits), RC_OK);
  int32_t next = 77;
  EXPECT_EQ(instance.Step(splits, &next), RC_BAD_RESOURCE);
  // Unlike a refused step within the sequence, which answers -1, a call past the end leaves next
  // alone. The step counter still moves on, from 4 to 5.
  EXPECT_EQ(next, 77);
  EXPECT_EQ(instance->resourceStep, 5);
}

TEST_F(Mode10Sequence, AStepAfterAFailedOneIsRefused) {
  int32_t next = 0;
  ASSERT_EQ(instance.Step(ids, &next), RC_OK);
  Bytes badNodes = nodes;
  badNodes[0] = 31;
  ASSERT_EQ(instance.Step(badNodes, &next), RC_BAD_ARG2);
  // The matrix itself is valid. It is refused because the step before it failed, and nothing is
  // loaded into slot 24.
  EXPECT_EQ(instance.Step(matrix, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(instance->blocks[24].ptr, nullptr);
  EXPECT_EQ(instance.Step(splits, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, -1);

  Mode10Instance noRows;
  noRows.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
  // Fifteen numbers are refused where five are accepted. The node list that follows is valid, but
  // no grid is built after the failed first step.
  ASSERT_EQ(noRows.Step(IdList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), &next),
            RC_BAD_RESOURCE);
  EXPECT_EQ(noRows.Step(nodes, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(noRows->blocks[1].ptr, nullptr);
}

TEST_F(Mode10Sequence, WideRowsAreOneBlockAndAFailedOneIsNotUsed) {
  // 4 x 5001 + 320 bytes a row (the band limit is a dot over the width),
  // four rows interleaved in one block.
  constexpr int32_t kRowBytes = 4 * 5001 + 320;
  Mode10Instance wide(5000);
  wide.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
  int32_t next = 0;
  ASSERT_EQ(wide.Step(ids, &next), RC_OK);
  // One row is 4 x 5001 + 320 = 20324 bytes, so the block holds 81296. The slots after it point
  // 20324 bytes apart into the block and own nothing.
  EXPECT_EQ(wide->blocks[3].size, 4 * kRowBytes);
  const auto* rows = static_cast<uint8_t*>(wide->blocks[3].ptr);
  for (int slot = 4; slot <= 6; ++slot) {
    EXPECT_EQ(wide->blocks[slot].ptr, rows + (slot - 3) * kRowBytes) << slot;
    EXPECT_EQ(wide->blocks[slot].handle, 0u) << slot;
  }

  Mode10Instance failed(5000);
  failed.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
  memtest::Reset();
  // Set just before the step, so that the step's first allocation, the error rows, is the one to
  // fail.
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(failed.Step(ids, &next), RC_ALLOC_FAILED);
  memtest::Reset();
  // The three views must be empty too; offsets from a failed block would look like usable
  // pointers.
  for (int slot = 3; slot <= 6; ++slot) EXPECT_EQ(failed->blocks[slot].ptr, nullptr) << slot;
  EXPECT_EQ(failed.Step(nodes, &next), RC_BAD_RESOURCE);
}

TEST_F(Mode10Sequence, BoundedResourcesShorterThanTheirStructureAreRefused) {
  struct Case {
    const char* what;
    int step;
    Bytes resource;
  };
  Bytes shortNodes(nodes.begin(), nodes.end() - 1);
  // A single byte, too short even for the 16-bit count.
  Bytes countOnly(nodes.begin(), nodes.begin() + 1);
  Bytes shortMatrix(matrix.begin(), matrix.end() - 1);
  Bytes shortSplits(splits.begin(), splits.end() - 1);
  const Case cases[] = {{"node list", 2, shortNodes},
                        {"node count", 2, countOnly},
                        {"matrix", 3, shortMatrix},
                        {"split table", 4, shortSplits}};
  for (const Case& c : cases) {
    Mode10Instance other;
    other.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
    const Bytes* sequence[] = {&ids, &nodes, &matrix, &splits};
    // Steps count from 1, so the shortened resource takes the place of the good one at step - 1.
    sequence[c.step - 1] = &c.resource;
    int32_t next = 0;
    int32_t rc = RC_OK;
    for (const Bytes* resource : sequence) {
      rc = other.StepBounded(*resource, &next);
      // Stopping at the first failure keeps resourceStep at the step that refused its resource.
      if (rc != RC_OK) break;
    }
    EXPECT_EQ(rc, RC_BAD_RESOURCE) << c.what;
    EXPECT_EQ(other->resourceStep, c.step) << c.what;
  }
}

TEST_F(Mode10Sequence, FaultSweepLeavesEveryBlockReleasable) {
  instance.UseGrid(1, OldGrid::Filled(kTwoLevels, 90));
  const int64_t liveBefore = memtest::LiveBlocks();
  for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    const int32_t expected = op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED;
    const int64_t points = pzn::testing::SweepFaults(op, [&](bool faulted) {
      Mode10Instance fresh;
      fresh.UseGrid(0, OldGrid::Filled(kTwoLevels, 40));
      fresh.UseGrid(1, OldGrid::Filled(kTwoLevels, 90));
      EXPECT_EQ(fresh.Complete(nodes, matrix, splits), faulted ? expected : RC_OK);
      // Released by hand because the destructor runs only after the count below. Release also
      // empties the slots, so the destructor's second call finds nothing to free.
      fresh.Release();
      EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
    });
    // Error rows, two grids, the matrix and the table group.
    EXPECT_EQ(points, 5);
  }
}

}  // namespace
}  // namespace pzn::mode10
