// Fails the k-th allocate, lock, unlock and free of a whole job, for every k
// the job reaches, and checks the code reported, that the instances can be
// deleted and which blocks stay allocated.
#include <gtest/gtest.h>

#include <string>

#include "reliability/traced_job.h"

namespace pzn::reliability {
namespace {

using memtest::Op;

constexpr Op kOps[] = {Op::Allocate, Op::Lock, Op::Unlock, Op::Free};

const char* OpName(Op op) {
  switch (op) {
    case Op::Allocate:
      return "allocate";
    case Op::Lock:
      return "lock";
    case Op::Unlock:
      return "unlock";
    case Op::Free:
      return "free";
  }
  return "";
}

int32_t CodeOf(Op op) {
  switch (op) {
    case Op::Allocate:
      return RC_ALLOC_FAILED;
    case Op::Lock:
      return RC_LOCK_FAILED;
    case Op::Unlock:
      return RC_UNLOCK_FAILED;
    case Op::Free:
      return RC_FREE_FAILED;
  }
  return RC_OK;
}

bool IsRelease(Op op) { return op == Op::Unlock || op == Op::Free; }

Trace RunFaulted(TracedJob& job, Op op, int64_t k) {
  memtest::Reset();
  memtest::FailNth(op, k);
  Trace trace = job.Run(IsRelease(op));
  memtest::Reset();
  return trace;
}

// Blocks a deletion keeps when the j-th call of op inside it fails, the
// deletion releasing `released` blocks when nothing fails.
int64_t KeptByHalftoneDelete(const TracedCall& deletion, Op op, int64_t j) {
  const int64_t released = deletion.liveBefore - deletion.liveAfter;
  const bool recordItself = j == deletion.Ops(op);
  // A slot that cannot be unlocked stops the deletion at once; a slot that
  // cannot be freed stays while the pass goes on, and the record stays too.
  if (recordItself) return 1;
  return op == Op::Unlock ? released : 2;
}

int64_t KeptByCmDelete(const TracedCall& deletion, int64_t j) {
  // The release stops at the first failure; the blocks before it are gone.
  return deletion.liveBefore - deletion.liveAfter - (j - 1);
}

class FaultSweep : public ::testing::TestWithParam<JobRecipe> {
 protected:
  void SetUp() override {
    job_ = std::make_unique<TracedJob>(MakeJob(GetParam()));
    memtest::Reset();
    baseline_ = job_->Run();
    memtest::Reset();
  }

  // Index of the baseline call that makes the k-th call of op.
  size_t CallOf(Op op, int64_t k) const {
    const int i = static_cast<int>(op);
    for (size_t c = 0; c < baseline_.calls.size(); ++c) {
      if (baseline_.calls[c].opsBefore[i] < k && k <= baseline_.calls[c].opsAfter[i]) return c;
    }
    return baseline_.calls.size();
  }

  // The colour-conversion sequence ends by releasing its ink-control record
  // (and its curve buffer when the inks were identified): the last releases
  // of the last colour-conversion step.
  bool ReleasesInkControl(size_t c, Op op, int64_t j) const {
    size_t lastCmStep = 0;
    for (size_t i = 0; i < baseline_.calls.size(); ++i) {
      const CallKind kind = baseline_.calls[i].kind;
      if (kind == CallKind::CmStep || kind == CallKind::CmIndexStep) lastCmStep = i;
    }
    const int64_t inkControlBlocks = GetParam().inks == JobRecipe::Inks::None ? 1 : 2;
    return c == lastCmStep && j > baseline_.calls[c].Ops(op) - inkControlBlocks;
  }

  void CheckFault(Op op, int64_t k) {
    const size_t c = CallOf(op, k);
    ASSERT_LT(c, baseline_.calls.size());
    const TracedCall& hit = baseline_.calls[c];
    const int64_t j = k - hit.opsBefore[static_cast<int>(op)];
    SCOPED_TRACE(std::string(OpName(op)) + " " + std::to_string(j) + " of " + hit.label);
    const Trace faulted = RunFaulted(*job_, op, k);
    ASSERT_GT(faulted.calls.size(), c);
    for (size_t i = 0; i < c; ++i) {
      ASSERT_EQ(faulted.calls[i].label, baseline_.calls[i].label);
      ASSERT_EQ(faulted.calls[i].rc, baseline_.calls[i].rc) << faulted.calls[i].label;
    }
    const TracedCall& failed = faulted.calls[c];
    ASSERT_EQ(failed.label, hit.label);
    const int64_t kept = faulted.liveAtEnd - faulted.liveAtStart;

    if (IsRelease(op) && (hit.kind == CallKind::CmIndexStep || ReleasesInkControl(c, op, j))) {
      // The index reader's scratch release and the ink-control record's
      // release have no result: the job goes on as without the fault, and
      // the block that was not released stays allocated.
      ASSERT_EQ(faulted.calls.size(), baseline_.calls.size());
      for (size_t i = c; i < faulted.calls.size(); ++i) {
        EXPECT_EQ(faulted.calls[i].rc, baseline_.calls[i].rc) << faulted.calls[i].label;
      }
      EXPECT_EQ(faulted.output, baseline_.output);
      EXPECT_EQ(kept, 1);
      return;
    }

    const int32_t expected =
        hit.kind == CallKind::CmIndexStep && op == Op::Lock ? RC_ALLOC_FAILED : CodeOf(op);
    EXPECT_EQ(failed.rc, expected);
    int64_t expectedKept = 0;
    if (hit.kind == CallKind::HalftoneDelete) expectedKept = KeptByHalftoneDelete(hit, op, j);
    if (hit.kind == CallKind::CmDelete) expectedKept = KeptByCmDelete(hit, j);
    // Only the deletions follow a failure, and they succeed.
    for (size_t i = c + 1; i < faulted.calls.size(); ++i) {
      const TracedCall& after = faulted.calls[i];
      EXPECT_TRUE(after.kind == CallKind::HalftoneDelete || after.kind == CallKind::CmDelete)
          << after.label << " after the failure";
      EXPECT_EQ(after.rc, RC_OK) << after.label;
    }
    EXPECT_EQ(kept, expectedKept);
  }

  std::unique_ptr<TracedJob> job_;
  Trace baseline_;
};

TEST_P(FaultSweep, BaselineBandsAllocateNothingAndDeletionReleasesEverything) {
  for (const TracedCall& call : baseline_.calls) {
    if (call.kind != CallKind::Band) continue;
    for (Op op : kOps) EXPECT_EQ(call.Ops(op), 0) << call.label << " " << OpName(op);
  }
  ASSERT_GE(baseline_.calls.size(), 2u);
  EXPECT_EQ(baseline_.calls.back().kind, CallKind::CmDelete);
  EXPECT_EQ(baseline_.calls.back().rc, RC_OK);
  EXPECT_EQ(baseline_.liveAtEnd, baseline_.liveAtStart);
}

bool IsColourConversion(CallKind kind) {
  return kind == CallKind::CmNew || kind == CallKind::CmIndexStep || kind == CallKind::CmStep ||
         kind == CallKind::CmDelete;
}

TEST_P(FaultSweep, EveryFaultPointReportsItsCodeAndLeavesOnlyWhatTheReleaseKept) {
  int64_t points = 0;
  for (Op op : kOps) {
    const int64_t calls = baseline_.calls.back().opsAfter[static_cast<int>(op)];
    for (int64_t k = 1; k <= calls; ++k) CheckFault(op, k);
    points += calls;
  }
  EXPECT_GT(points, 0);
  int64_t colourConversionPoints = 0;
  for (const TracedCall& call : baseline_.calls) {
    if (!IsColourConversion(call.kind)) continue;
    for (Op op : kOps) colourConversionPoints += call.Ops(op);
  }
  RecordProperty("colourConversionPoints", static_cast<int>(colourConversionPoints));
  RecordProperty("halftonePoints", static_cast<int>(points - colourConversionPoints));
}

INSTANTIATE_TEST_SUITE_P(DemoJobs, FaultSweep, ::testing::ValuesIn(DemoJobRecipes()),
                         [](const auto& info) { return JobName(info.param); });
INSTANTIATE_TEST_SUITE_P(VariantJobs, FaultSweep, ::testing::ValuesIn(VariantJobRecipes()),
                         [](const auto& info) { return JobName(info.param); });

}  // namespace
}  // namespace pzn::reliability
