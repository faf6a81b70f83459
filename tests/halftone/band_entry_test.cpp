/*
 * Takes a three-size halftone instance through its resource sequence and checks when bands may run
 * and what a refused call leaves behind. Step hands in one of four resources and receives the id
 * of the next, or -1 at the end; Band then sends a single row through Halftone. Bands are refused
 * until the tables exist, and resources are refused once the sequence has ended. The last test
 * makes allocations and locks fail in turn and expects deletion to succeed all the same.
 */
#include <gtest/gtest.h>

#include <vector>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "instance_fixture.h"
#include "sequence_resources.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using namespace pzn::testing;

constexpr int kSequenceSteps = 4;

class BandEntryTest : public InstanceFixture {
 protected:
  void SetUp() override {
    InstanceFixture::SetUp();
    primary = ThreeSizeLut();
    // The order matters: Step picks by index, and the instance asks for the list, the first data
    // resource, the matrix and the split table in turn.
    resources = {ResolutionList(), Bytes{0}, SmallMatrix(), LinearSplitTable()};
  }

  // Hands in resource `step` (0-based) of the three-size sequence.
  int32_t Step(int step, int32_t* next) {
    const Bytes& data = resources[step];
    return HalftoneSetResourceEx(instance, data.data(), static_cast<uint32_t>(data.size()), next);
  }

  int32_t Band(int32_t bitOffset, int32_t count, int32_t start) {
    // A count of zero or less still leaves eight bytes, which keeps data() usable and stops a
    // negative count from becoming a huge size.
    input.assign(static_cast<size_t>(count > 0 ? count : 0) + 8, 128);
    // Four two-bit dots share a byte, hence count / 4; the spare bytes leave room for a bit offset
    // and a partly filled last byte.
    output.assign(static_cast<size_t>(count > 0 ? count : 0) / 4 + 8, 0xA5);
    const uint8_t* inputRows[1] = {input.data()};
    uint8_t* outputRows[1] = {output.data()};
    return Halftone(instance, inputRows, outputRows, 0, bitOffset, count, start, 1, 0, 0, 0);
  }

  // Band refills the output with 0xA5 on each call, so this tells only whether the latest band
  // wrote something.
  bool OutputUntouched() const {
    for (uint8_t byte : output) {
      if (byte != 0xA5) return false;
    }
    return true;
  }

  std::vector<Bytes> resources;
  std::vector<uint8_t> input;
  std::vector<uint8_t> output;
};

TEST_F(BandEntryTest, BandsWaitForTheLastResource) {
  ASSERT_EQ(Create(TaggedThreeSizeParams(0, 0)), RC_OK);
  EXPECT_EQ(firstResource, kListResource);
  const int32_t expectedNext[kSequenceSteps] = {kFirstDataResource, kSquareMatrixResource,
                                                kSplitTableResource, -1};
  for (int step = 0; step < kSequenceSteps; ++step) {
    // A band is tried before each of the four steps, so even an instance that lacks only its split
    // table has to refuse.
    EXPECT_EQ(Band(0, 16, 0), RC_UNSUPPORTED) << step;
    EXPECT_TRUE(OutputUntouched());
    int32_t next = 0;
    ASSERT_EQ(Step(step, &next), RC_OK) << step;
    EXPECT_EQ(next, expectedNext[step]);
  }
  EXPECT_EQ(Band(0, 16, 0), RC_OK);
  EXPECT_FALSE(OutputUntouched());
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(BandEntryTest, AResourceAfterTheLastIsRefusedAndWritesNothing) {
  ASSERT_EQ(Create(TaggedThreeSizeParams(0, 0)), RC_OK);
  int32_t next = 0;
  for (int step = 0; step < kSequenceSteps; ++step) ASSERT_EQ(Step(step, &next), RC_OK);
  const int32_t stepsTaken = instance->resourceStep;
  // A value no step answers with, so a refused call that still wrote to next would be noticed.
  next = 4321;
  EXPECT_EQ(Step(3, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(Step(0, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 4321);
  EXPECT_EQ(instance->resourceStep, stepsTaken);
  // The refused resources must not disturb the finished tables: bands still run.
  EXPECT_EQ(Band(0, 16, 0), RC_OK);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(BandEntryTest, TheBandLimitIsTheRowWidthPlusOne) {
  ASSERT_EQ(Create(TaggedThreeSizeParams(0, 0)), RC_OK);
  int32_t next = 0;
  for (int step = 0; step < kSequenceSteps; ++step) ASSERT_EQ(Step(step, &next), RC_OK);
  // Start and count are limited together: 0 + 1025 and 1 + 1024 pass, while 0 + 1026 and 1025 + 1
  // are one too many.
  EXPECT_EQ(Band(0, 1025, 0), RC_OK);
  EXPECT_EQ(Band(0, 1024, 1), RC_OK);
  EXPECT_EQ(Band(0, 1026, 0), RC_OUT_OF_RANGE);
  EXPECT_TRUE(OutputUntouched());
  EXPECT_EQ(Band(0, 1, 1025), RC_OUT_OF_RANGE);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(BandEntryTest, ModesThreeAndSixTakeTheSameRoute) {
  for (auto [pixelRepeat, modeSelect, mode] : {std::tuple{-1, 1, 3}, std::tuple{0, 0, 6}}) {
    ASSERT_EQ(Create(TaggedThreeSizeParams(pixelRepeat, modeSelect)), RC_OK);
    EXPECT_EQ(instance->mode, mode);
    int32_t next = 0;
    for (int step = 0; step < kSequenceSteps; ++step) ASSERT_EQ(Step(step, &next), RC_OK);
    // Both reach the three-size band routine: two-bit dots allow offsets 0..3.
    EXPECT_EQ(Band(4, 16, 0), RC_OUT_OF_RANGE) << mode;
    EXPECT_TRUE(OutputUntouched());
    EXPECT_EQ(Band(3, 16, 0), RC_OK) << mode;
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

TEST_F(BandEntryTest, AListThatStartsWithTheTerminatorEndsTheSequenceWithoutTables) {
  ASSERT_EQ(Create(TaggedThreeSizeParams(0, 0)), RC_OK);
  const Bytes empty = IdList({});
  int32_t next = 0;
  ASSERT_EQ(HalftoneSetResource(instance, empty.data(), &next), RC_OK);
  // An answer of -1 means only that no further resource is wanted; here no tables were built, so
  // bands stay refused.
  EXPECT_EQ(next, -1);
  EXPECT_EQ(Band(0, 16, 0), RC_UNSUPPORTED);
  EXPECT_TRUE(OutputUntouched());
  next = 5;
  EXPECT_EQ(Step(1, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 5);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(BandEntryTest, FaultSweepOverTheWholeSequenceLeavesNothing) {
  for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    const int64_t points = SweepFaults(op, [&](bool faulted) {
      const int32_t created = Create(TaggedThreeSizeParams(2, 0));
      if (created != RC_OK) {
        // The fault may already strike in Create, in which case the run ends without a deletion.
        EXPECT_TRUE(faulted);
        EXPECT_EQ(created, op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED);
        return;
      }
      int32_t result = RC_OK;
      // Stops at the first failing step, so result keeps that step's code for the checks below.
      for (int step = 0; step < kSequenceSteps && result == RC_OK; ++step) {
        int32_t next = 0;
        result = Step(step, &next);
      }
      if (faulted) {
        EXPECT_EQ(result, op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED);
        EXPECT_EQ(Band(0, 16, 0), RC_UNSUPPORTED);
      } else {
        EXPECT_EQ(result, RC_OK);
        EXPECT_EQ(Band(0, 15, 0), RC_OK);
      }
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    });
    // The record, the error rows, replication, jitter curve, matrix, tables.
    EXPECT_EQ(points, 6);
  }
}

}  // namespace
}  // namespace pzn
