#include "engines/threesize/setup/jitter_curve.h"

#include <gtest/gtest.h>

#include <memory>

#include "T_pzn73q.h"
#include "api/memory.h"
#include "api/memory_testing.h"

namespace pzn::threesize {
namespace {

constexpr int kSlot = 1;

class JitterCurveTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = memtest::LiveBlocks(); }
  void TearDown() override {
    // After a refused build the handle is 0 and there is nothing to release. A table that was
    // built must be released before the count below, or it would be counted as a leak.
    if (instance_->blocks[kSlot].handle != 0) {
      EXPECT_EQ(ReleaseLocked(instance_->blocks[kSlot].handle), RC_OK);
    }
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore_);
  }
  const int16_t* Entries() const { return static_cast<int16_t*>(instance_->blocks[kSlot].ptr); }

  std::unique_ptr<HalftoneInstance> instance_ = std::make_unique<HalftoneInstance>();
  int64_t liveBefore_ = 0;
};

// An input level with a jitter reads entry 1 + jitter + (255 - input).
int16_t Lookup(const int16_t* entries, int jitter, int input) {
  return entries[1 + jitter + (255 - input)];
}

TEST_F(JitterCurveTest, LinearCurveGivesSpanTwo) {
  uint8_t curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(255 - i);
  ASSERT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_OK);
  const int16_t* e = Entries();
  EXPECT_EQ(e[0], 2);
  // Half the span is 1: entry 1 repeats curve[0], entries 2 .. 257 are
  // curve[0] .. curve[255]; curve[255] is 0, so entries 256 and 257 are 0.
  EXPECT_EQ(e[1], 255);
  EXPECT_EQ(e[2], 255);
  EXPECT_EQ(e[3], 254);
  EXPECT_EQ(e[255], 2);
  EXPECT_EQ(e[256], 0);
  EXPECT_EQ(e[257], 0);
  // Input 255 with jitter 0 reads the repeated curve[0], with jitter 1
  // curve[0] too.
  EXPECT_EQ(Lookup(e, 0, 255), 255);
  // This reads entry 1 + 1 + 55 = 57, which is c[55] = 200 since the curve starts at entry 2.
  EXPECT_EQ(Lookup(e, 1, 200), 255 - 55);
  // Entry 257 is the last one that input 0 with jitter 1 reads, so 258 entries of two bytes are
  // needed.
  EXPECT_GE(instance_->blocks[kSlot].size, 2 * (2 + 256));
}

TEST_F(JitterCurveTest, SteepFadeGivesWideSpan) {
  uint8_t curve[256] = {};
  for (int i = 0; i < 200; ++i) curve[i] = static_cast<uint8_t>(4 + (199 - i));
  // The fade step is 200: 2 x 56 / (4 + 0) = 28 levels to fade out, a span
  // of 28, half of it 14.
  ASSERT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_OK);
  const int16_t* e = Entries();
  EXPECT_EQ(e[0], 28);
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(e[i], curve[0]) << i;
  for (int i = 0; i < 200; ++i) EXPECT_EQ(e[15 + i], curve[i]) << i;
  // Input 0 with jitter 27 reads entry 1 + 27 + 255 = 283, so the zeros must reach that far.
  for (int i = 215; i <= 283; ++i) EXPECT_EQ(e[i], 0) << i;
  // The size is in bytes: 569 / 4 x 4 + 4 = 572, room for 286 entries.
  EXPECT_EQ(instance_->blocks[kSlot].size, (2 * 28 + 513) / 4 * 4 + 4);
}

TEST_F(JitterCurveTest, SpanOfOneUsesTheCurveAsItIs) {
  // A curve that is 4 or more up to 250 and ends in 0: the fade step is 251.
  uint8_t curve[256] = {};
  for (int i = 0; i <= 250; ++i) curve[i] = 100;
  // 2 x 5 / 100 = 0 levels to fade out: a span of 1, half of it 0, so
  // entries 1 .. 256 are curve[0 .. 255].
  ASSERT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_OK);
  const int16_t* e = Entries();
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[1], 100);
  EXPECT_EQ(e[251], 100);
  // With no repeats in front, entry i is c[i - 1], so this is c[251], the first zero.
  EXPECT_EQ(e[252], 0);
  EXPECT_EQ(e[256], 0);
}

TEST_F(JitterCurveTest, NonZeroEndPadsWithTheLastValue) {
  uint8_t curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = i < 128 ? 40 : 2;
  // The fade step is 128: 2 x 128 / 42 = 6 levels to fade out, a span of
  // 6, half of it 3.
  ASSERT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_OK);
  const int16_t* e = Entries();
  EXPECT_EQ(e[0], 6);
  EXPECT_EQ(e[3], 40);
  // The curve starts at entry 1 + 3, so c[255] is entry 259. Entries 260 and 261 lie beyond the
  // curve and repeat its 2; jitter 5 with input 0 reads entry 261.
  EXPECT_EQ(e[4 + 255], 2);
  EXPECT_EQ(e[260], 2);
  EXPECT_EQ(e[261], 2);
}

TEST_F(JitterCurveTest, CurveWithoutFadeIsRefused) {
  uint8_t flat[256] = {};
  EXPECT_EQ(BuildJitterCurve(flat, instance_.get(), kSlot), RC_BAD_RESOURCE);
  uint8_t rising[256];
  for (int i = 0; i < 256; ++i) rising[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(BuildJitterCurve(rising, instance_.get(), kSlot), RC_BAD_RESOURCE);
  // Neither refusal may leave a block in the slot.
  EXPECT_EQ(instance_->blocks[kSlot].handle, 0u);
}

TEST_F(JitterCurveTest, AllocationFailureIsReported) {
  uint8_t curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(255 - i);
  memtest::Reset();
  memtest::FailNth(memtest::Op::Allocate, 1);
  EXPECT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_ALLOC_FAILED);
  memtest::Reset();
  // Here the allocation succeeds and only the lock fails, so the block count in TearDown shows
  // whether the new block was given back.
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(BuildJitterCurve(curve, instance_.get(), kSlot), RC_LOCK_FAILED);
  memtest::Reset();
}

}  // namespace
}  // namespace pzn::threesize
