// After a resource step has failed, the instance keeps refusing: whatever
// the caller hands in next, no step answers and no band runs over tables
// that were never built, and deletion still frees everything.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "instance_fixture.h"
#include "sequence_resources.h"

namespace pzn {
namespace {

using namespace pzn::testing;
using FailedStepTest = InstanceFixture;

// A mode's parameters, colour table and the resources of its whole
// sequence, in the order the instance asks for them.
struct ModeSequence {
  const char* name;
  HalftoneParams params;
  CmLut lut;
  std::vector<Bytes> resources;
};

// Nodes 0 and 255 on the first three axes, `fourthAxis` on the fourth, and
// `channels` bytes per node, every byte 128.
CmLut SmallGridLut(std::vector<uint8_t>& grid, uint32_t channels,
                   const std::vector<uint8_t>& fourthAxis) {
  LutBuilder lut(ThreeSizeLut());
  lut.OutChannels(channels)
      .Axis(0, {0, 255})
      .Axis(1, {0, 255})
      .Axis(2, {0, 255})
      .Axis(3, fourthAxis);
  grid.assign(lut.GridBytes(), 128);
  return lut.Grid(grid.data(), 1);
}

Bytes GridNodeList() {
  Bytes out(2 + 32);
  Put16(out, 0, 32);
  for (int n = 0; n < 32; ++n) out[2 + n] = static_cast<uint8_t>(n * 255 / 31);
  return out;
}

Bytes RankMatrix() {
  std::vector<uint16_t> ranks(16);
  for (uint16_t i = 0; i < 16; ++i) ranks[i] = i;
  return PatternMatrix(4, 4, ranks);
}

std::vector<ModeSequence> EveryMode(std::vector<uint8_t>& oneBitGrid,
                                    std::vector<uint8_t>& fourInkGrid,
                                    std::vector<uint8_t>& sevenInkGrid) {
  const HalftoneParams base = TaggedThreeSizeParams(0, 0);
  const Bytes list = ResolutionList();
  const Bytes unread = {0};
  const HalftoneParams fourInk =
      ParamsBuilder(base).Method(5).InputFormat(3).OutputBits(2).Resolution(360, 360);
  const CmLut oneBit = LutBuilder(SmallGridLut(oneBitGrid, 8, {0, 255})).DutyPercent(250, 100);
  return {
      {"mode 6", base, ThreeSizeLut(), {list, unread, SmallMatrix(), LinearSplitTable()}},
      {"mode 3",
       TaggedThreeSizeParams(-1, 1),
       ThreeSizeLut(),
       {list, unread, SmallMatrix(), LinearSplitTable()}},
      {"mode 11",
       ParamsBuilder(base).Method(0).InputFormat(0).OutputBits(1),
       oneBit,
       {list, unread, SmallMatrix()}},
      {"mode 10",
       fourInk,
       SmallGridLut(fourInkGrid, 4, {0}),
       {list, GridNodeList(), RankMatrix(), LinearSplitTable()}},
      {"mode 7",
       ParamsBuilder(base).Method(4).InputFormat(3).OutputBits(2),
       SmallGridLut(sevenInkGrid, 8, {0, 255}),
       {list, unread, SmallMatrix(), SplitTable(std::vector<SplitEntry>(512, {10, 10, 10}))}},
      {"mode 8",
       ParamsBuilder(base).Method(6).InputFormat(3).OutputBits(1),
       SmallGridLut(sevenInkGrid, 8, {0, 255}),
       {list, unread, SmallMatrix()}},
  };
}

// Every step of every mode is made to fail by its first allocation (steps
// that allocate nothing cannot fail that way and are passed over), and by a
// pattern matrix without cells where the step reads one.
TEST_F(FailedStepTest, LaterStepsAndBandsAreRefusedAndDeleteFreesEverything) {
  std::vector<uint8_t> grids[3];
  const Bytes noCells = PatternMatrix(0, 4, {});
  for (const ModeSequence& mode : EveryMode(grids[0], grids[1], grids[2])) {
    primary = mode.lut;
    int failures = 0;
    for (size_t failing = 0; failing < mode.resources.size(); ++failing) {
      for (const bool byAllocation : {true, false}) {
        const bool readsMatrix = failing == 2;
        if (!byAllocation && !readsMatrix) continue;
        const std::string what = std::string(mode.name) + " step " + std::to_string(failing + 1) +
                                 (byAllocation ? " (allocation)" : " (matrix)");
        ASSERT_EQ(Create(mode.params), RC_OK) << what;
        int32_t next = 0;
        for (size_t step = 0; step < failing; ++step) {
          ASSERT_EQ(HalftoneSetResource(instance, mode.resources[step].data(), &next), RC_OK)
              << what;
        }
        if (byAllocation) memtest::FailNth(memtest::Op::Allocate, 1);
        const Bytes& handedIn = byAllocation ? mode.resources[failing] : noCells;
        const int32_t failed = HalftoneSetResource(instance, handedIn.data(), &next);
        memtest::Reset();
        if (failed == RC_OK) {
          EXPECT_TRUE(byAllocation) << what;
          EXPECT_EQ(HalftoneDelete(instance), RC_OK) << what;
          continue;
        }
        ++failures;
        for (size_t later = failing + 1; later < mode.resources.size(); ++later) {
          int32_t untouched = 4242;
          EXPECT_EQ(HalftoneSetResource(instance, mode.resources[later].data(), &untouched),
                    RC_BAD_RESOURCE)
              << what;
          EXPECT_EQ(untouched, 4242) << what;
        }
        int32_t untouched = 4242;
        const Bytes& last = mode.resources.back();
        EXPECT_EQ(HalftoneSetResourceEx(instance, last.data(), static_cast<uint32_t>(last.size()),
                                        &untouched),
                  RC_BAD_RESOURCE)
            << what;
        EXPECT_EQ(untouched, 4242) << what;

        std::vector<uint8_t> pixels(8 * 64, 128);
        std::vector<uint8_t> attributes(2 * 64, 0x55);
        std::vector<uint8_t> planes(2 * 7 * 64, 0xA5);
        const uint8_t* inputRows[4] = {pixels.data(), pixels.data(), attributes.data(),
                                       attributes.data()};
        uint8_t* outputRows[2] = {planes.data(), planes.data() + 7 * 64};
        EXPECT_EQ(Halftone(instance, inputRows, outputRows, 64, 0, 16, 0, 2, 0, 0, 0),
                  RC_UNSUPPORTED)
            << what;
        for (uint8_t byte : planes) ASSERT_EQ(byte, 0xA5) << what;
        EXPECT_EQ(HalftoneDelete(instance), RC_OK) << what;
        EXPECT_EQ(LiveSinceStart(), 0) << what;
      }
    }
    EXPECT_GE(failures, 2) << mode.name;
  }
}

// The same instance sequence without a failure completes, so the refusals
// above come from the failed step and not from the resources.
TEST_F(FailedStepTest, TheSequencesCompleteWithoutAFailure) {
  std::vector<uint8_t> grids[3];
  for (const ModeSequence& mode : EveryMode(grids[0], grids[1], grids[2])) {
    primary = mode.lut;
    ASSERT_EQ(Create(mode.params), RC_OK) << mode.name;
    int32_t next = 0;
    for (const Bytes& resource : mode.resources) {
      ASSERT_EQ(HalftoneSetResource(instance, resource.data(), &next), RC_OK) << mode.name;
    }
    EXPECT_EQ(next, -1) << mode.name;
    EXPECT_EQ(HalftoneDelete(instance), RC_OK) << mode.name;
  }
}

}  // namespace
}  // namespace pzn
