/*
 * Follows a colour-conversion instance from CmNew to CmDelete: the copied settings, the selectors
 * derived from them, the blocks taken and their return. Tests that expect success start from
 * Create and end with CmDelete, while those for failures call CmNew directly. Live block counts
 * show whether anything was left behind, and faults injected through memtest reach the error
 * paths.
 */
#include "cm/cm_instance.h"

#include <gtest/gtest.h>

#include "api/memory.h"
#include "api/memory_testing.h"
#include "cm/cm_fixtures.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::DefaultParams;
using testing::DefaultSettings;

// Inputs that CmNew accepts as they are, so a test changes only the fields it is about.
struct NewInstance {
  CmSettings settings = DefaultSettings();
  HalftoneParams params = DefaultParams();
};

// The caller owns the result and ends it with CmDelete. EXPECT_EQ does not stop a test, so callers
// check for null themselves. next starts at -2, so the 0 must have been written by CmNew.
CmInstance* Create(const NewInstance& in) {
  CmInstance* instance = nullptr;
  int32_t next = -2;
  EXPECT_EQ(CmNew(&in.settings, &in.params, 0, &next, &instance), RC_OK);
  EXPECT_EQ(next, 0);
  return instance;
}

TEST(CmNew, FreshLutHasZeroTableFieldsAndUnitDuties) {
  CmInstance* instance = Create({});
  ASSERT_NE(instance, nullptr);
  const CmLut* lut = CmGetLut(instance);
  ASSERT_NE(lut, nullptr);
  EXPECT_EQ(lut->tableKind, 0u);
  EXPECT_EQ(lut->outChannels, 0u);
  EXPECT_EQ(lut->gridData, nullptr);
  EXPECT_EQ(lut->gridPoints[0], 0);
  EXPECT_EQ(lut->profileId, 0);
  EXPECT_EQ(lut->auxBlock, nullptr);
  EXPECT_NE(lut->curveSet, nullptr) << "the CurveSet exists from creation";
  EXPECT_NE(lut->curveSetHandle, 0u);
  EXPECT_EQ(lut->curveSet->valuesHandle, 0u);
  // The table records the handle of its own block, the same one the instance holds, so both fields
  // name a single block.
  EXPECT_EQ(lut->selfHandle, instance->lutHandle);
  EXPECT_EQ(lut->dutyC, 1.0f);
  EXPECT_EQ(lut->dutyM, 1.0f);
  EXPECT_EQ(lut->dutyY, 1.0f);
  EXPECT_EQ(lut->dutyK, 1.0f);
  EXPECT_EQ(instance->state, 1);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

// The first three fields go into CmNew; the want fields are what the instance must hold
// afterwards.
struct SelectorCase {
  int32_t paramKind;
  int32_t nameCIndex;
  int32_t colourVariant;
  int32_t wantParamKind;
  int32_t wantNameCIndex;
  int16_t wantNameCSel;
};

TEST(CmNew, NameCSelectorAndParamKindDefault) {
  const SelectorCase cases[] = {
      {0, 7, 0, 3, 2, 4},              // paramKind 0 means kind 3 and name-C index 2
      {1, 2, 4, 1, 0, 0},              // variant 4 clears the selector and the index
      {1, 3, 1, 1, 3, 4},              // variant 1 always selects position 4
      {1, 0x10007, 0, 1, 0x10007, 7},  // the selector is the low 16 bits
      {2, 2, 0, 2, 2, 4},
  };
  // In the first row the given index 7 is replaced by 2 before the selector is taken, so it ends
  // as 4, just as index 2 does in the last row. 0x10007 stays whole in the settings, while the
  // 16-bit selector keeps 7.
  for (const SelectorCase& c : cases) {
    NewInstance in;
    in.params.paramKind = c.paramKind;
    in.settings.nameCIndex = c.nameCIndex;
    in.settings.colourVariant = c.colourVariant;
    CmInstance* instance = Create(in);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->params.paramKind, c.wantParamKind);
    EXPECT_EQ(instance->settings.nameCIndex, c.wantNameCIndex);
    EXPECT_EQ(instance->nameCSel, c.wantNameCSel);
    EXPECT_EQ(CmDelete(instance), RC_OK);
  }
}

TEST(CmNew, CopiesTheCallerBlocks) {
  NewInstance in;
  in.settings.rowKey = 77;
  in.params.rowWidth = 1234;
  CmInstance* instance = Create(in);
  ASSERT_NE(instance, nullptr);
  // Clearing the caller's blocks after the call shows that the instance holds copies of its own.
  in.settings.rowKey = 0;
  in.params.rowWidth = 0;
  EXPECT_EQ(instance->settings.rowKey, 77);
  EXPECT_EQ(instance->params.rowWidth, 1234);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

TEST(CmNew, WritesResourceZeroEvenWhenItFails) {
  const NewInstance in;
  CmInstance* instance = nullptr;
  int32_t next = 55;
  EXPECT_EQ(CmNew(nullptr, &in.params, 0, &next, &instance), RC_BAD_ARG1);
  EXPECT_EQ(next, 0);
  // Set again, so that the 0 expected below cannot be left over from the first call.
  next = 55;
  memtest::Reset();
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(CmNew(&in.settings, &in.params, 0, &next, &instance), RC_ALLOC_FAILED);
  EXPECT_EQ(next, 0);
  memtest::Reset();
}

TEST(CmNew, EveryFailedAllocationOrLockLeavesNothing) {
  const NewInstance in;
  for (const memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    const int64_t live = memtest::LiveBlocks();
    const int64_t points = testing::SweepFaults(op, [&](bool faulted) {
      CmInstance* instance = nullptr;
      int32_t next = -2;
      const int32_t rc = CmNew(&in.settings, &in.params, 0, &next, &instance);
      // A fault at a later point finds blocks already taken. CmNew has to release them itself, as
      // nothing is deleted in this branch.
      if (faulted) {
        EXPECT_EQ(rc, op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED);
        EXPECT_EQ(memtest::LiveBlocks(), live);
      } else {
        // Inside the lambda ASSERT_EQ leaves only the current pass, and the sweep goes on.
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(CmDelete(instance), RC_OK);
      }
    });
    EXPECT_EQ(points, 5) << "instance, CmLut, two extra tables, CurveSet";
    EXPECT_EQ(memtest::LiveBlocks(), live);
  }
}

TEST(CmDelete, ReleasesEveryBlockOfACompleteTable) {
  const int64_t live = memtest::LiveBlocks();
  testing::StandardTableRecipe recipe;
  // The 20 aux bytes give the table its optional data as well, so the release has to cover that
  // too.
  recipe.aux = testing::Bytes(20, 3);
  testing::SimpleLutRecipe lutRecipe;
  lutRecipe.colourTable = testing::StandardTable(recipe);
  CmInstance* instance = testing::MakeSimpleCmLut(lutRecipe);
  ASSERT_NE(instance, nullptr);
  EXPECT_GT(memtest::LiveBlocks(), live);
  EXPECT_EQ(CmDelete(instance), RC_OK);
  EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(CmDelete, StopsAtTheFirstFailedRelease) {
  const int64_t live = memtest::LiveBlocks();
  CmInstance* instance = Create({});
  ASSERT_NE(instance, nullptr);
  // The handles are copied out beforehand, because the fields that hold them lie in blocks that
  // CmDelete releases.
  const MemHandle curveSet = instance->lut->curveSetHandle;
  const MemHandle stillHeld[] = {instance->lutHandle, instance->extraTableA.handle,
                                 instance->extraTableB.handle, instance->selfHandle};
  memtest::Reset();
  memtest::FailNth(memtest::Op::Free, 1);
  EXPECT_EQ(CmDelete(instance), RC_FREE_FAILED);
  EXPECT_EQ(memtest::Calls(memtest::Op::Free), 1) << "nothing after the CurveSet was freed";
  memtest::Reset();
  // The CurveSet was already unlocked when its free failed, so MemFree is enough. The other four
  // blocks are still locked and need ReleaseLocked.
  EXPECT_EQ(MemFree(curveSet), 0u);
  for (const MemHandle handle : stillHeld) EXPECT_EQ(ReleaseLocked(handle), RC_OK);
  EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(SetCMYKDuty, StoresAnyFactorsUnchanged) {
  CmInstance* instance = Create({});
  ASSERT_NE(instance, nullptr);
  CmLut* lut = CmGetLut(instance);
  // Zero, negative and large factors are all accepted, with no range check. The four values are
  // exact in binary, so comparing them with == is sound.
  EXPECT_EQ(SetCMYKDuty(lut, 0.0f, -1.5f, 0.25f, 3.0f), RC_OK);
  EXPECT_EQ(lut->dutyC, 0.0f);
  EXPECT_EQ(lut->dutyM, -1.5f);
  EXPECT_EQ(lut->dutyY, 0.25f);
  EXPECT_EQ(lut->dutyK, 3.0f);
  EXPECT_EQ(CmDelete(instance), RC_OK);
}

}  // namespace
}  // namespace pzn
