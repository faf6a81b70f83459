/*
 * Takes a mode-11 instance through its three resource steps (the number list, entry zero, the
 * matrix) and checks what each one leaves behind. Feed passes one resource and reports the number
 * of the next one wanted, with -1 when nothing is left. The tests change the fixture's params, lut
 * or resource bytes before Create, then look at the spread limits, the table slots and the step
 * count. The failure tests stop at a chosen step and confirm that bands stay refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engines/onebit/setup/tables.h"
#include "engines/shared/instance.h"
#include "sequence_fixture.h"

namespace pzn {
namespace {

using testing::kEntryZeroResource;
using testing::kMatrixResources;
using testing::Mode11Fixture;

// The cast is unchecked, so T must be the element type stored in that slot. The instance still
// owns the memory, so the pointer must not be used after Delete.
template <typename T>
const T* Slot(const HalftoneInstance* instance, int slot) {
  return static_cast<const T*>(instance->blocks[slot].ptr);
}

// entry is the index in kMatrixResources of the matrix this resolution must ask for. limits are
// the four spread limits expected once the matrix has been taken.
struct ResolutionCase {
  int32_t hRes;
  int32_t vRes;
  int32_t dutyAt0;
  int entry;
  std::array<int32_t, 4> limits;
};

class Mode11SequenceTest : public Mode11Fixture,
                           public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Mode11SequenceTest, RunsFromCreationToDeletion) {
  const ResolutionCase& c = GetParam();
  params.hRes = c.hRes;
  params.vRes = c.vRes;
  lut.dutyAt0 = c.dutyAt0;
  ASSERT_EQ(Create(), RC_OK);
  int32_t next = 0;
  ASSERT_EQ(Feed(idList, &next), RC_OK);
  EXPECT_EQ(next, kEntryZeroResource);
  ASSERT_EQ(Feed(entryZero, &next), RC_OK);
  // The second step is where the resolution decides which matrix to request.
  EXPECT_EQ(next, kMatrixResources[c.entry]);
  ASSERT_EQ(Feed(matrix, &next), RC_OK);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(instance->resourceStep, 3);
  EXPECT_EQ((std::array<int32_t, 4>{instance->spreadLimits[0], instance->spreadLimits[1],
                                    instance->spreadLimits[2], instance->spreadLimits[3]}),
            c.limits);
  EXPECT_EQ(instance->matrixWidth, 16);
  EXPECT_EQ(instance->matrixHeight, 16);

  // 256 dots at one bit each fill the 32 output bytes exactly.
  std::vector<uint8_t> first(256, 128);
  std::vector<uint8_t> second(256, 40);
  std::vector<uint8_t> out0(32, 0);
  std::vector<uint8_t> out1(32, 0);
  EXPECT_EQ(Band({first.data(), second.data()}, {out0.data(), out1.data()}, 256), RC_OK);
  EXPECT_NE(out0, std::vector<uint8_t>(32, 0));
  Delete();
}

// Equal resolutions share entry 1, and there the duty picks the limits: 250 gives 32, 9, 4, 2 and
// 350 gives 37, 20, 5, 2. Entry 3 also varies with duty, while the two entry 2 cases expect the
// same limits at 250 and at 500.
INSTANTIATE_TEST_SUITE_P(Resolutions, Mode11SequenceTest,
                         ::testing::Values(ResolutionCase{720, 720, 250, 1, {32, 9, 4, 2}},
                                           ResolutionCase{720, 720, 350, 1, {37, 20, 5, 2}},
                                           ResolutionCase{360, 360, 500, 1, {55, 22, 8, 3}},
                                           ResolutionCase{1440, 1440, 350, 1, {37, 20, 5, 2}},
                                           ResolutionCase{720, 360, 250, 2, {40, 5, 2, 0}},
                                           ResolutionCase{2880, 1440, 500, 2, {40, 5, 2, 0}},
                                           ResolutionCase{1440, 720, 250, 3, {17, 9, 4, 2}},
                                           ResolutionCase{1440, 720, 350, 3, {20, 10, 5, 3}},
                                           ResolutionCase{1440, 720, 500, 3, {52, 20, 8, 4}}));

class Mode11TablesTest : public Mode11Fixture {};

TEST_F(Mode11TablesTest, LeavesTheTablesTheKernelsRead) {
  grid[5 + 8 * 2] = 140;  // black level of node 2
  ASSERT_EQ(Complete(), RC_OK);
  const int16_t* levels = Slot<int16_t>(instance, onebit::kBlackLevelSlot);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 64);
  EXPECT_EQ(levels[2], 140);
  EXPECT_EQ(levels[4], 255);
  const uint8_t* weights = Slot<uint8_t>(instance, onebit::kNodeWeightSlot);
  // Weights are stored as pairs of node and weight. Level 64 sits on node 1 and so has full weight
  // there. Level 32 is halfway from node 0 to node 1: 32 x 255 / 64 = 127.5, cut to 127.
  EXPECT_EQ(weights[2 * 64], 1);
  EXPECT_EQ(weights[2 * 64 + 1], 255);
  EXPECT_EQ(weights[2 * 32], 0);
  EXPECT_EQ(weights[2 * 32 + 1], 127);
  const int16_t* ramp = Slot<int16_t>(instance, onebit::kRampSlot);
  // The ramp is what a printed dot takes off its sum, so it may exceed 255 at the pale end.
  EXPECT_EQ(ramp[0], 637);
  EXPECT_EQ(ramp[255], 255);
  const int16_t* thresholds = Slot<int16_t>(instance, onebit::kThresholdSlot);
  const int16_t head[] = {128, 51, 56, 60, 64};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(thresholds[j], head[j]) << j;
  EXPECT_EQ(thresholds[255], 128);
  const int32_t* errors = Slot<int32_t>(instance, onebit::kErrorRowSlot);
  ASSERT_NE(errors, nullptr);
  // 1028 + 320 = 1348 bytes, which is the 337 cells the loop below finds zeroed.
  EXPECT_EQ(instance->blocks[onebit::kErrorRowSlot].size, 4 * 257 + 320);
  for (int i = 0; i < 257 + 80; ++i) ASSERT_EQ(errors[i], 0);
}

TEST_F(Mode11TablesTest, ScaledBlackLevelsTakeDutyK) {
  // dutyK has to be set before the sequence runs, because the levels are computed during it: 101 x
  // 1.5 = 151.5 becomes 151, and 300 is clamped to 255.
  lut.dutyK = 1.5f;
  grid[5 + 8 * 1] = 101;
  grid[5 + 8 * 2] = 200;
  ASSERT_EQ(Complete(), RC_OK);
  const int16_t* levels = Slot<int16_t>(instance, onebit::kBlackLevelSlot);
  EXPECT_EQ(levels[1], 151);
  EXPECT_EQ(levels[2], 255);
}

// A next of 12345 means the failing call left the caller's variable alone. Another value was
// written before the failure was found.
struct StepFailure {
  const char* name;
  int step;  // 1 to 3
  int32_t result;
  int32_t next;  // what the failing call leaves in nextResource
};

class Mode11StepFailureTest : public Mode11Fixture {
 protected:
  // Runs the steps until the expected failing one and checks it.
  void Expect(const StepFailure& f) {
    ASSERT_EQ(Create(), RC_OK) << f.name;
    const std::vector<uint8_t>* resources[] = {&idList, &entryZero, &matrix};
    for (int step = 1; step <= f.step; ++step) {
      // Reset for each step, so a number left by an earlier step can't pass for one written by
      // this step.
      int32_t next = 12345;
      const int32_t result = Feed(*resources[step - 1], &next);
      if (step < f.step) {
        ASSERT_EQ(result, RC_OK) << f.name << " step " << step;
        continue;
      }
      EXPECT_EQ(result, f.result) << f.name;
      EXPECT_EQ(next, f.next) << f.name;
    }
    // The failing step is counted too: a failure in step 2 leaves 2, not 1.
    EXPECT_EQ(instance->resourceStep, f.step) << f.name;
    // The failed sequence is not complete: bands are refused.
    uint8_t level = 128;
    uint8_t out = 0x5A;
    const uint8_t* inputs[] = {&level};
    uint8_t* outputs[] = {&out};
    EXPECT_EQ(Halftone(instance, inputs, outputs, 0, 0, 1, 0, 1, 0, 0, 0), RC_UNSUPPORTED);
    EXPECT_EQ(out, 0x5A);
    Delete();
  }
};

TEST_F(Mode11StepFailureTest, UnservedResolutionsAreRefusedAtTheMatrix) {
  params.hRes = 2880;
  params.vRes = 720;
  // Steps 1 and 2 succeed here; the resolution is refused only when the matrix arrives. Each
  // Expect creates and deletes its own instance, so params can change between calls.
  Expect({"2880 x 720", 3, RC_BAD_ARG1, -1});
  params.hRes = 720;
  params.vRes = 1440;
  Expect({"720 x 1440", 3, RC_BAD_ARG1, -1});
}

TEST_F(Mode11StepFailureTest, UntunedDutyIsRefusedAfterTheLastNumber) {
  // 300 lies between the tuned 250 and 350 and is not rounded to either.
  lut.dutyAt0 = 300;
  Expect({"duty 300", 3, RC_BAD_RESOURCE, -1});
}

TEST_F(Mode11StepFailureTest, ListWithoutTheResolutionsMatrix) {
  // The fixture's default resolution needs entry 1, which here is the terminator itself.
  idList = testing::Words({kEntryZeroResource, -1});
  Expect({"entry -1", 2, RC_BAD_RESOURCE, -1});
}

TEST_F(Mode11StepFailureTest, ListWithoutTerminator) {
  // The terminator is the sixteenth number, which is already too late. next stays untouched, so
  // the list is checked before its first number is reported.
  std::vector<int32_t> numbers(15, 900);
  numbers.push_back(-1);
  idList = testing::Words(numbers);
  Expect({"15 numbers", 1, RC_BAD_RESOURCE, 12345});
  // Cut short by its size: the terminator lies past the bound.
  idList = testing::Words({kEntryZeroResource, 701});
  Expect({"bounded", 1, RC_BAD_RESOURCE, 12345});
}

TEST_F(Mode11StepFailureTest, MatrixShorterThanItsHeaderSays) {
  // Dropping a single byte is enough to be refused.
  matrix.pop_back();
  Expect({"short matrix", 3, RC_BAD_RESOURCE, -1});
}

TEST_F(Mode11StepFailureTest, MatrixWithoutCells) {
  // The row kernels take the row number modulo the height, so a matrix with no rows could not be
  // indexed.
  matrix = {0, 16, 0, 0};
  Expect({"width 0", 3, RC_BAD_RESOURCE, -1});
  matrix = {16, 0, 0, 0};
  Expect({"height 0", 3, RC_BAD_RESOURCE, -1});
}

TEST_F(Mode11StepFailureTest, TablesTheLevelsCannotBeReadFrom) {
  lut.gridData = nullptr;
  // next already holds the matrix number, so it is written before the tables are built. Each fault
  // below is undone before the following one is set, which keeps a single cause per call.
  Expect({"no grid", 2, RC_BAD_ARG1, kMatrixResources[1]});
  lut.gridData = grid.data();
  lut.gridNodes[0][2] = 64;
  Expect({"positions do not rise", 2, RC_BAD_ARG1, kMatrixResources[1]});
  lut.gridNodes[0][2] = 128;
  lut.gridNodes[0][4] = 250;
  Expect({"last position not 255", 2, RC_BAD_ARG1, kMatrixResources[1]});
  lut.gridNodes[0][4] = 255;
  lut.gridPoints[0] = 65;
  Expect({"more nodes than positions", 2, RC_BAD_ARG1, kMatrixResources[1]});
  lut.gridPoints[0] = 5;
  // Channel 5 of node 4 lies past a one-node grid of four channels.
  lut.outChannels = 4;
  lut.gridPoints[1] = lut.gridPoints[2] = 1;
  Expect({"black channel past the grid", 2, RC_BAD_ARG1, kMatrixResources[1]});
}

TEST_F(Mode11Fixture, MultiBitOutputIsRefusedAndLeavesTheInstanceFailed) {
  params.outputBits = 4;
  // Creation accepts four output bits; the first resource step is what refuses them.
  ASSERT_EQ(Create(), RC_OK);
  int32_t next = 12345;
  EXPECT_EQ(Feed(idList, &next), RC_UNSUPPORTED);
  // The failed step is remembered: the next one does not reach the engine.
  EXPECT_EQ(Feed(entryZero, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 12345);
  // The refused second call does not advance the step count.
  EXPECT_EQ(instance->resourceStep, 1);
}

TEST_F(Mode11Fixture, UnboundedCallsRunTheSameSequence) {
  ASSERT_EQ(Create(), RC_OK);
  int32_t next = 0;
  // No size is passed, so the extent of the list comes only from its terminator, and that of the
  // matrix only from its header.
  ASSERT_EQ(HalftoneSetResource(instance, idList.data(), &next), RC_OK);
  EXPECT_EQ(next, kEntryZeroResource);
  ASSERT_EQ(HalftoneSetResource(instance, entryZero.data(), &next), RC_OK);
  EXPECT_EQ(next, kMatrixResources[1]);
  ASSERT_EQ(HalftoneSetResource(instance, matrix.data(), &next), RC_OK);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(instance->spreadLimits[0], 32);
}

TEST_F(Mode11Fixture, NothingIsTakenAfterCompletion) {
  ASSERT_EQ(Complete(), RC_OK);
  int32_t next = 12345;
  EXPECT_EQ(Feed(matrix, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 12345);
}

TEST_F(Mode11Fixture, EntryZeroIsNotRead) {
  ASSERT_EQ(Create(), RC_OK);
  int32_t next = 0;
  ASSERT_EQ(Feed(idList, &next), RC_OK);
  // A null resource of size 0 still advances the sequence and yields the matrix number.
  EXPECT_EQ(HalftoneSetResourceEx(instance, nullptr, 0, &next), RC_OK);
  EXPECT_EQ(next, kMatrixResources[1]);
}

TEST_F(Mode11Fixture, BandsBeforeCompletionAreRefused) {
  ASSERT_EQ(Create(), RC_OK);
  int32_t next = 0;
  ASSERT_EQ(Feed(idList, &next), RC_OK);
  ASSERT_EQ(Feed(entryZero, &next), RC_OK);
  uint8_t level = 128;
  uint8_t out = 0;
  const uint8_t* inputs[] = {&level};
  uint8_t* outputs[] = {&out};
  // Two steps are not enough: without the matrix step no kernel has been chosen.
  EXPECT_EQ(Halftone(instance, inputs, outputs, 0, 0, 1, 0, 1, 0, 0, 0), RC_UNSUPPORTED);
}

}  // namespace
}  // namespace pzn
