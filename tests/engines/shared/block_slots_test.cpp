/*
 * Checks how an instance's numbered slots get their memory. A slot either owns a locked block,
 * shown by a non-zero handle, or is a view into another slot's block with handle 0. Error rows and
 * table groups build on this, putting several slots on one block where they can. The live block
 * count shows what a success holds and what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include "engines/shared/shared_records.h"
#include "slot_fixture.h"

namespace pzn {
namespace {

using testing::SlotFixture;
using SharedBlocks = SlotFixture;

TEST_F(SharedBlocks, AllocBlockRecordsSizePointerAndHandle) {
  ASSERT_EQ(AllocBlock(&instance, 7, 100, true), RC_OK);
  EXPECT_EQ(instance.blocks[7].size, 100);
  EXPECT_NE(instance.blocks[7].ptr, nullptr);
  EXPECT_NE(instance.blocks[7].handle, 0u);
  EXPECT_EQ(LiveSinceStart(), 1);
}

TEST_F(SharedBlocks, AllocBlockReportsEachFailureWithTheHandleCleared) {
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(AllocBlock(&instance, 7, 100, true), RC_ALLOC_FAILED);
  EXPECT_EQ(instance.blocks[7].handle, 0u);
  // The allocation succeeds and the lock fails, so the new block has to be given back before
  // returning; the live count of 0 below shows it.
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(AllocBlock(&instance, 7, 100, true), RC_LOCK_FAILED);
  EXPECT_EQ(instance.blocks[7].handle, 0u);
  EXPECT_EQ(instance.blocks[7].ptr, nullptr);
  EXPECT_EQ(LiveSinceStart(), 0);
  EXPECT_EQ(AllocBlock(&instance, 7, -4, true), RC_ALLOC_FAILED);
  EXPECT_EQ(LiveSinceStart(), 0);
}

// A view takes the pointer as it is, even into the middle of an array, and its zero handle marks
// that the slot owns nothing.
TEST_F(SharedBlocks, ViewBlockStoresWhatItIsGiven) {
  uint8_t bytes[8];
  ViewBlock(&instance, 2, bytes + 4, 0, 4);
  EXPECT_EQ(instance.blocks[2].ptr, bytes + 4);
  EXPECT_EQ(instance.blocks[2].handle, 0u);
  EXPECT_EQ(instance.blocks[2].size, 4);
}

TEST_F(SharedBlocks, ErrorRowsShareOneBlockWhenTheyFit) {
  // 3 rows of width 5000: 20320 bytes each, within 65535 / 3 = 21845.
  ASSERT_EQ(AllocErrorRows(&instance, 3, 3, 5000), RC_OK);
  EXPECT_EQ(LiveSinceStart(), 1);
  EXPECT_EQ(instance.blocks[3].size, 60960);
  EXPECT_NE(instance.blocks[3].handle, 0u);
  for (int slot = 4; slot <= 5; ++slot) {
    EXPECT_EQ(instance.blocks[slot].handle, 0u);
    // Later rows are views at a fixed step: 5000 x 4 + 320 = 20320 bytes.
    EXPECT_EQ(Slot<uint8_t>(slot), Slot<uint8_t>(3) + (slot - 3) * 20320);
  }
  for (int i = 0; i < 60960 / 4; ++i) ASSERT_EQ(Slot<int32_t>(3)[i], 0);
}

TEST_F(SharedBlocks, ErrorRowsTooLargeForOneBlockGetOneEach) {
  // A row now takes 5400 x 4 + 320 = 21920 bytes, more than 21845, so three would not fit in
  // 65535.
  ASSERT_EQ(AllocErrorRows(&instance, 3, 3, 5400), RC_OK);
  EXPECT_EQ(LiveSinceStart(), 3);
  for (int slot = 3; slot <= 5; ++slot) {
    EXPECT_NE(instance.blocks[slot].handle, 0u);
    EXPECT_EQ(instance.blocks[slot].size, 21920);
  }
}

TEST_F(SharedBlocks, SeparateErrorRowsKeepThoseAllocatedBeforeAFailure) {
  memtest::FailNth(memtest::Op::Allocate, 3);
  // The first two rows stay in their slots after the failure, so releasing the slots is still up
  // to the instance's owner.
  EXPECT_EQ(AllocErrorRows(&instance, 3, 3, 5400), RC_ALLOC_FAILED);
  EXPECT_NE(instance.blocks[3].handle, 0u);
  EXPECT_NE(instance.blocks[4].handle, 0u);
  EXPECT_EQ(instance.blocks[5].handle, 0u);
  EXPECT_EQ(LiveSinceStart(), 2);
}

TEST_F(SharedBlocks, ErrorRowsRefuseANegativeOrOversizedWidth) {
  EXPECT_EQ(AllocErrorRows(&instance, 3, 1, -2), RC_BAD_ARG1);
  // One row of this width would be about 2^30 bytes and fit in 32 bits, but 21 of them would not.
  EXPECT_EQ(AllocErrorRows(&instance, 3, 21, INT32_MAX / 8), RC_BAD_ARG1);
  EXPECT_EQ(LiveSinceStart(), 0);
  ASSERT_EQ(AllocErrorRows(&instance, 3, 1, 0), RC_OK);
  EXPECT_EQ(instance.blocks[3].size, 320);
}

TEST_F(SharedBlocks, AttributeRowIsRoundedUpAndFilledWithBlankAttributes) {
  struct Case {
    int32_t width;
    int32_t pixelRepeat;
    int32_t size;
    int32_t filled;
  };
  // Repeat -1 takes two attributes per dot, so width 7 fills 14 bytes and is rounded up to 16.
  // Width 0 still gets 4 bytes.
  const Case cases[] = {{7, -1, 16, 14}, {7, 0, 8, 7}, {8, 1, 8, 8}, {0, 0, 4, 0}, {1, -1, 4, 2}};
  for (const Case& c : cases) {
    uint8_t* row = nullptr;
    ASSERT_EQ(AllocAttributeRow(&instance, 0, &row, c.width, c.pixelRepeat), RC_OK);
    EXPECT_EQ(row, Slot<uint8_t>(0));
    EXPECT_EQ(instance.blocks[0].size, c.size) << c.width << " " << c.pixelRepeat;
    for (int i = 0; i < c.filled; ++i) EXPECT_EQ(row[i], 0x55);
    // The next case allocates into slot 0 again, so its block must be given back first.
    ReleaseSlots();
  }
}

// The caller's pointer is written only on success.
TEST_F(SharedBlocks, AttributeRowFailureLeavesTheRowPointerAlone) {
  uint8_t marker = 0;
  uint8_t* row = &marker;
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(AllocAttributeRow(&instance, 0, &row, 7, 0), RC_LOCK_FAILED);
  EXPECT_EQ(row, &marker);
  EXPECT_EQ(AllocAttributeRow(&instance, 0, &row, -1, 0), RC_BAD_ARG1);
  EXPECT_EQ(LiveSinceStart(), 0);
}

TEST_F(SharedBlocks, TableGroupCarvesViewsOutOfOneBlock) {
  ASSERT_EQ(AllocTableGroup(&instance, 26, 1), RC_OK);
  EXPECT_EQ(LiveSinceStart(), 1);
  // The first three tables take 512, 1024 and 512 bytes, and one extra unit adds 4096. The first
  // slot records the size of the whole block.
  EXPECT_EQ(instance.blocks[26].size, 2048 + 4096);
  const uint8_t* base = Slot<uint8_t>(26);
  EXPECT_EQ(Slot<uint8_t>(27), base + 512);
  EXPECT_EQ(Slot<uint8_t>(28), base + 1536);
  EXPECT_EQ(Slot<uint8_t>(29), base + 2048);
  for (int slot = 27; slot <= 29; ++slot) EXPECT_EQ(instance.blocks[slot].handle, 0u);
}

TEST_F(SharedBlocks, TableGroupWithoutExtraLeavesTheFourthSlotEmpty) {
  for (int32_t units : {0, -3}) {
    ASSERT_EQ(AllocTableGroup(&instance, 26, units), RC_OK);
    EXPECT_EQ(instance.blocks[26].size, 2048);
    EXPECT_EQ(instance.blocks[29].ptr, nullptr);
    ReleaseSlots();
  }
}

TEST_F(SharedBlocks, TableGroupFailureLeavesNothing) {
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(AllocTableGroup(&instance, 26, 1), RC_ALLOC_FAILED);
  EXPECT_EQ(instance.blocks[27].ptr, nullptr);
  // INT32_MAX units of 4096 bytes exceed a 32-bit size and are reported as a failed allocation.
  EXPECT_EQ(AllocTableGroup(&instance, 26, INT32_MAX), RC_ALLOC_FAILED);
  EXPECT_EQ(LiveSinceStart(), 0);
}

}  // namespace
}  // namespace pzn
