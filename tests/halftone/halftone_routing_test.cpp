/*
 * Checks that calls arriving in the wrong state are refused without side effects: bands before the
 * resource sequence is complete or without a pattern matrix, and resources after completion. The
 * tests set sequenceComplete by hand to reach such states without loading resources.
 */
#include <gtest/gtest.h>

#include "T_pzn73q.h"
#include "instance_fixture.h"

namespace pzn {
namespace {

using testing::InstanceFixture;
using testing::OneInkParams;
using HalftoneRoutingTest = InstanceFixture;

TEST_F(HalftoneRoutingTest, ABandBeforeTheSequenceIsCompleteIsRefused) {
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  uint8_t input[8] = {};
  // A non-zero fill, so that even a row cleared to zero would be noticed as a write.
  uint8_t output[8] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  const uint8_t* inputRows[1] = {input};
  uint8_t* outputRows[1] = {output};
  // A non-zero reservedArg would be the mode-11 engine's own refusal.
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 8, 0, 1, 0, 0, 1), RC_UNSUPPORTED);
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 8, 0, 1, 0, 0, 0), RC_UNSUPPORTED);
  for (uint8_t byte : output) EXPECT_EQ(byte, 0xA5);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneRoutingTest, ACompleteSequenceWithoutAPatternMatrixHasNoBands) {
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  // Completion alone is not enough: no matrix has been loaded, so the band must still be refused.
  instance->sequenceComplete = 1;
  uint8_t input[8] = {};
  uint8_t output[8] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  const uint8_t* inputRows[1] = {input};
  uint8_t* outputRows[1] = {output};
  EXPECT_EQ(Halftone(instance, inputRows, outputRows, 0, 0, 8, 0, 1, 0, 0, 1), RC_UNSUPPORTED);
  for (uint8_t byte : output) EXPECT_EQ(byte, 0xA5);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneRoutingTest, AResourceAfterCompletionIsRefusedAndWritesNothing) {
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  instance->sequenceComplete = 1;
  instance->resourceStep = 3;
  const uint8_t list[] = {0x10, 0x00, 0xFF, 0xFF};
  // An arbitrary start value, which shows that a refused call leaves the output number untouched
  // in both variants.
  int32_t next = 1234;
  EXPECT_EQ(HalftoneSetResource(instance, list, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(HalftoneSetResourceEx(instance, list, sizeof list, &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 1234);
  EXPECT_EQ(instance->resourceStep, 3);
  for (const MemBlock& block : instance->blocks) EXPECT_EQ(block.handle, 0u);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

}  // namespace
}  // namespace pzn
