/*
 * Checks how HalftoneDelete takes an instance apart and what remains when the memory layer fails
 * partway. memtest makes a chosen unlock or free call fail, and the call counts then reveal the
 * order: slot blocks are unlocked, then freed, and the record goes last. The fixture's TearDown
 * fails a test that leaves a block alive, so each failed delete is finished afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "T_pzn73q.h"
#include "api/memory.h"
#include "api/memory_testing.h"
#include "engines/shared/shared_records.h"
#include "instance_fixture.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::InstanceFixture;
using testing::OneInkParams;

class HalftoneDeleteTest : public InstanceFixture {
 protected:
  // An instance holding owning blocks and views in several slots, as an
  // engine leaves it: 4 owning blocks, 6 views.
  void CreateWithBlocks() {
    ASSERT_EQ(Create(OneInkParams()), RC_OK);
    ASSERT_EQ(AllocErrorRows(instance, 3, 3, 100), RC_OK);
    ASSERT_EQ(AllocTableGroup(instance, 26, 1), RC_OK);
    const std::vector<uint8_t> matrix = {2, 2, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    int32_t w, h, cells;
    ASSERT_EQ(
        ReadPatternMatrix(instance, ResourceView::Unbounded(matrix.data()), &w, &h, &cells, 24, 25),
        RC_OK);
    uint8_t* row = nullptr;
    ASSERT_EQ(AllocAttributeRow(instance, 0, &row, 16, 0), RC_OK);
  }
};

TEST_F(HalftoneDeleteTest, ReleasesEveryOwningBlockAndTheRecord) {
  CreateWithBlocks();
  // Four owning blocks plus the record; the six views add nothing to the count.
  EXPECT_EQ(LiveSinceStart(), 5);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneDeleteTest, AFreshInstanceIsReleased) {
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  EXPECT_EQ(LiveSinceStart(), 1);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneDeleteTest, AnUnlockFailureStopsAtOnceAndKeepsTheRest) {
  // Unlock calls: slot 0, 3, 24, 26, then the record.
  for (int64_t k = 1; k <= 5; ++k) {
    CreateWithBlocks();
    // Clears the call counts, so k counts calls made by the delete and not by the setup.
    memtest::Reset();
    memtest::FailNth(memtest::Op::Unlock, k);
    EXPECT_EQ(HalftoneDelete(instance), RC_UNLOCK_FAILED) << k;
    EXPECT_EQ(memtest::Calls(memtest::Op::Unlock), k);
    // Frees start only after the four slot blocks are unlocked, so k from 1 to 4 leaves five
    // blocks alive. At k = 5 those four are already freed and only the record remains.
    EXPECT_EQ(memtest::Calls(memtest::Op::Free), k == 5 ? 4 : 0);
    EXPECT_EQ(LiveSinceStart(), k == 5 ? 1 : 5);
    // The failed block is still locked, so a second delete can finish.
    EXPECT_EQ(HalftoneDelete(instance), RC_OK) << k;
  }
}

TEST_F(HalftoneDeleteTest, AFreeFailureFinishesThePassAndKeepsTheRecord) {
  for (int64_t k = 1; k <= 4; ++k) {
    CreateWithBlocks();
    memtest::Reset();
    memtest::FailNth(memtest::Op::Free, k);
    EXPECT_EQ(HalftoneDelete(instance), RC_FREE_FAILED) << k;
    EXPECT_EQ(memtest::Calls(memtest::Op::Free), 4);
    // The record's own unlock is not reached: it must stay usable, as it holds the handle of the
    // block that failed.
    EXPECT_EQ(memtest::Calls(memtest::Op::Unlock), 4);
    EXPECT_EQ(LiveSinceStart(), 2) << "the block that failed and the record";
    // The block that failed keeps its handle, so a second delete frees it.
    EXPECT_EQ(HalftoneDelete(instance), RC_OK) << k;
  }
}

TEST_F(HalftoneDeleteTest, ARecordThatCannotBeFreedIsReported) {
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  // Taken before the delete, because the record is already unlocked when its free fails and must
  // then be released by handle.
  const MemHandle record = instance->selfHandle;
  memtest::Reset();
  memtest::FailNth(memtest::Op::Free, 1);
  EXPECT_EQ(HalftoneDelete(instance), RC_FREE_FAILED);
  EXPECT_EQ(LiveSinceStart(), 1);
  EXPECT_EQ(MemFree(record), 0u);
}

TEST_F(HalftoneDeleteTest, FaultSweepOverCreationBlocksAndDeletionLeavesNothing) {
  for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    testing::SweepFaults(op, [&](bool faulted) {
      if (Create(OneInkParams()) != RC_OK) {
        EXPECT_TRUE(faulted);
        return;
      }
      uint8_t* row = nullptr;
      const int32_t rows = AllocErrorRows(instance, 3, 3, 6000);
      const int32_t group = AllocTableGroup(instance, 26, 1);
      const int32_t attributes = AllocAttributeRow(instance, 0, &row, 16, -1);
      if (!faulted) {
        EXPECT_EQ(rows, RC_OK);
        EXPECT_EQ(group, RC_OK);
        EXPECT_EQ(attributes, RC_OK);
      }
      // Some slots may be empty here after a failed allocation, and the delete must still succeed.
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    });
  }
}

}  // namespace
}  // namespace pzn
