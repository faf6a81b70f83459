/*
 * Runs the setup of mode 7 and mode 8 instances under injected allocation and lock failures. For
 * both kinds of fault, the sweep repeats RunSequence, which creates an instance, feeds it
 * resources until a step fails or the sequence ends, deletes it and compares the count of live
 * blocks with the one taken before.
 */
#include <gtest/gtest.h>

#include "api/memory_testing.h"
#include "setup_fixture.h"
#include "support/fault_sweep.h"

namespace pzn::blocked {
namespace {

using testing::SourceTable;

struct Sequence {
  const char* name;
  HalftoneParams params;
  bool twoTables;
};

HalftoneParams WithRepeat(HalftoneParams params, int32_t repeat) {
  params.pixelRepeat = repeat;
  return params;
}

HalftoneParams ModeEight() {
  HalftoneParams params = testing::BlockParams(1);
  params.method = 6;
  return params;
}

HalftoneParams WideRows() {
  // 21 error rows of more than 65535 / 21 bytes: one block per row.
  HalftoneParams params = testing::BlockParams(2);
  // 65535 / 21 is 3120 bytes, and 1000 cells of four bytes already take 4000.
  params.rowWidth = 1000;
  return params;
}

// Runs the whole sequence; every failure must be a memory code, and
// deleting the instance must give back every block.
void RunSequence(const Sequence& s, bool faulted) {
  SourceTable first;
  SourceTable second;
  const int64_t before = memtest::LiveBlocks();
  int32_t result = RC_OK;
  {
    // The inner scope deletes the instance before the blocks are counted again. If creation fails,
    // the destructor deletes nothing, so HalftoneNew itself must have released what it had taken.
    testing::BlockedInstance t(s.params, first.lut, s.twoTables ? &second.lut : nullptr);
    result = t.created;
    if (result == RC_OK) result = t.Step(testing::StandardList());
    if (result == RC_OK) result = t.Step({});
    if (result == RC_OK) result = t.Step(testing::PatternMatrix());
    // Mode 8 is complete after the pattern matrix, with next at -1; only mode 7 goes on to ask for
    // a split table.
    if (result == RC_OK && t.next != -1) result = t.Step(testing::FlatDotSplitTable());
    if (result == RC_OK) {
      EXPECT_EQ(t.next, -1) << s.name;
    }
  }
  if (faulted) {
    EXPECT_TRUE(result == RC_ALLOC_FAILED || result == RC_LOCK_FAILED) << s.name << " " << result;
  } else {
    EXPECT_EQ(result, RC_OK) << s.name;
  }
  EXPECT_EQ(memtest::LiveBlocks(), before) << s.name;
}

TEST(SetupFaults, EveryAllocationAndLockOfBothSequences) {
  const Sequence sequences[] = {
      {"mode 7", testing::BlockParams(2), false},
      {"mode 7, two tables", testing::BlockParams(2), true},
      {"mode 7, doubled pixels", WithRepeat(testing::BlockParams(2), 7), true},
      {"mode 7, wide rows", WideRows(), false},
      {"mode 8", ModeEight(), false},
      {"mode 8, two tables", ModeEight(), true},
  };
  for (const Sequence& s : sequences) {
    for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
      const int64_t points =
          pzn::testing::SweepFaults(op, [&](bool faulted) { RunSequence(s, faulted); });
      // Without a minimum, a sweep that reached hardly any fault points would still pass.
      EXPECT_GT(points, 8) << s.name;
    }
  }
}

}  // namespace
}  // namespace pzn::blocked
