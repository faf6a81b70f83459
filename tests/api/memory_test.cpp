/*
 * Takes blocks through the handle-based memory calls in their working order, allocate, lock,
 * unlock, free, and checks that calls out of that order are refused. AllocLocked and ReleaseLocked
 * pair these steps, and live block counts taken before and after show that nothing is left behind.
 * Faults are armed through memtest, outside any fixture, so the test that arms them by hand resets
 * it at both ends.
 */
#include "api/memory.h"

#include <gtest/gtest.h>

#include "api/memory_testing.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

TEST(Memory, HandleIsNotTheAddressAndLockCounts) {
  const int64_t live = memtest::LiveBlocks();
  const MemHandle h = MemAllocate(16, true);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(memtest::LiveBlocks(), live + 1);
  auto* p = static_cast<uint8_t*>(MemLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(reinterpret_cast<uintptr_t>(p), h);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  // The second lock returns the same address and raises the count to 2, so it takes two unlocks
  // before MemFree accepts the block.
  EXPECT_EQ(MemLock(h), p);
  EXPECT_NE(MemUnlock(h), 0) << "still locked once";
  EXPECT_NE(MemFree(h), 0u) << "a locked block cannot be freed";
  EXPECT_EQ(MemUnlock(h), 0);
  EXPECT_EQ(MemFree(h), 0u);
  EXPECT_EQ(memtest::LiveBlocks(), live);
  EXPECT_NE(MemFree(h), 0u) << "a stale handle is refused";
  EXPECT_EQ(MemLock(h), nullptr);
}

TEST(Memory, UnknownHandlesAreRefused) {
  EXPECT_EQ(MemLock(0), nullptr);
  EXPECT_NE(MemUnlock(0x12345600), 0);
  EXPECT_NE(MemFree(0x12345600), 0u);
}

TEST(Memory, BlockSizeIsKnownOnlyForALockedBlockAtItsAddress) {
  uint32_t size = 99;
  void* p = nullptr;
  MemHandle h = 0;
  for (const uint32_t asked : {0u, 1u, 20u, 4096u}) {
    ASSERT_EQ(AllocLocked(asked, true, &p, &h), RC_OK);
    EXPECT_TRUE(MemBlockSize(h, p, &size)) << asked;
    EXPECT_EQ(size, asked);
    ASSERT_EQ(ReleaseLocked(h), RC_OK);
  }
  ASSERT_EQ(AllocLocked(16, true, &p, &h), RC_OK);
  // 99 marks the output as untouched: the five refused queries below must not write to it.
  size = 99;
  EXPECT_FALSE(MemBlockSize(h, static_cast<uint8_t*>(p) + 1, &size)) << "not the block's start";
  EXPECT_FALSE(MemBlockSize(0, p, &size));
  EXPECT_FALSE(MemBlockSize(0x12345600, p, &size));
  EXPECT_EQ(MemUnlock(h), 0);
  EXPECT_FALSE(MemBlockSize(h, p, &size)) << "unlocked";
  EXPECT_EQ(MemFree(h), 0u);
  EXPECT_FALSE(MemBlockSize(h, p, &size)) << "freed";
  EXPECT_EQ(size, 99u);
}

TEST(Memory, AllocLockedReportsEachFailureAndLeavesNothing) {
  const int64_t live = memtest::LiveBlocks();
  void* p = nullptr;
  MemHandle h = 0;
  memtest::Reset();
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(AllocLocked(8, true, &p, &h), RC_ALLOC_FAILED);
  EXPECT_EQ(h, 0u);
  // The lock fails after the allocation has succeeded, so AllocLocked has to free that block
  // itself.
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(AllocLocked(8, true, &p, &h), RC_LOCK_FAILED);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(memtest::LiveBlocks(), live);
  ASSERT_EQ(AllocLocked(8, false, &p, &h), RC_OK);
  memtest::FailNth(memtest::Op::Unlock, 1);
  EXPECT_EQ(ReleaseLocked(h), RC_UNLOCK_FAILED);
  // An injected unlock failure leaves the block locked, as a real one would.
  memtest::FailNth(memtest::Op::Free, 1);
  EXPECT_EQ(ReleaseLocked(h), RC_FREE_FAILED);
  // The failed release had already dropped the lock, so a plain MemFree ends the block.
  EXPECT_EQ(MemFree(h), 0u);
  EXPECT_EQ(memtest::LiveBlocks(), live);
  memtest::Reset();
}

TEST(Memory, SweepVisitsEveryCall) {
  int faultedRuns = 0;
  const int64_t swept = testing::SweepFaults(memtest::Op::Allocate, [&](bool faulted) {
    void* p;
    MemHandle h;
    int failures = 0;
    // A failed allocation does not end the loop, so a faulted pass still makes all three calls and
    // loses exactly one.
    for (int i = 0; i < 3; ++i) {
      if (AllocLocked(4, true, &p, &h) == RC_OK) {
        ReleaseLocked(h);
      } else {
        ++failures;
      }
    }
    EXPECT_EQ(failures, faulted ? 1 : 0);
    faultedRuns += faulted;
  });
  EXPECT_EQ(swept, 3);
  EXPECT_EQ(faultedRuns, 3);
}

}  // namespace
}  // namespace pzn
