#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "api/memory_testing.h"
#include "sequence_fixture.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::Mode11Fixture;

constexpr int32_t kDots = 256;
constexpr int kRows = 64;

class Mode11PathTest : public Mode11Fixture {
 protected:
  // Fraction of dots printed over rows of one level.
  double DensityOf(uint8_t level) {
    const std::vector<uint8_t> input(kDots, level);
    std::vector<uint8_t> output(kDots / 8);
    int64_t dots = 0;
    for (int row = 0; row < kRows; ++row) {
      EXPECT_EQ(Band({input.data()}, {output.data()}, kDots, row), RC_OK);
      for (uint8_t byte : output) dots += std::popcount(byte);
    }
    return static_cast<double>(dots) / (kDots * kRows);
  }
};

// Error diffusion keeps the ink: dots of weight R[u] at level u cover u/R[u]
// of the dots. With dutyAt0 250 the weight at level 128 is
// (25500 + (150 x 127 x 127 + 1) / 255) / 100 = 349.
TEST_F(Mode11PathTest, MidGrayGivesItsShareOfDots) {
  ASSERT_EQ(Complete(), RC_OK);
  EXPECT_NEAR(DensityOf(128), 128.0 / 349.0, 0.02);
}

TEST_F(Mode11PathTest, MidGrayOnTheWideKernel) {
  params.hRes = 720;
  params.vRes = 360;
  ASSERT_EQ(Complete(), RC_OK);
  EXPECT_NEAR(DensityOf(128), 128.0 / 349.0, 0.02);
}

TEST_F(Mode11PathTest, FullAndEmptyLevels) {
  ASSERT_EQ(Complete(), RC_OK);
  EXPECT_EQ(DensityOf(255), 1.0);
  EXPECT_EQ(DensityOf(0), 0.0);
}

TEST_F(Mode11PathTest, TheErrorRowOutlivesTheBand) {
  ASSERT_EQ(Complete(), RC_OK);
  const std::vector<uint8_t> input(kDots, 100);
  std::vector<uint8_t> first(kDots / 8, 0);
  std::vector<uint8_t> second(kDots / 8, 0);
  ASSERT_EQ(Band({input.data()}, {first.data()}, kDots, 3), RC_OK);
  ASSERT_EQ(Band({input.data()}, {second.data()}, kDots, 3), RC_OK);
  EXPECT_NE(first, second);
}

// Every allocation or lock of a whole sequence may fail: the failure is
// reported with its code, and deleting the instance gives everything back.
class Mode11FaultTest : public Mode11Fixture {
 protected:
  void Sweep(memtest::Op op) {
    const int64_t live = memtest::LiveBlocks();
    const int64_t points = testing::SweepFaults(op, [&](bool faulted) {
      const int32_t result = Complete();
      if (faulted) {
        EXPECT_TRUE(result == RC_ALLOC_FAILED || result == RC_LOCK_FAILED) << result;
      } else {
        EXPECT_EQ(result, RC_OK);
      }
      if (instance != nullptr) Delete();
      EXPECT_EQ(memtest::LiveBlocks(), live);
    });
    // The record, the error row, the level table, the matrix and the table
    // group.
    EXPECT_EQ(points, 5);
  }
};

TEST_F(Mode11FaultTest, AllocationFailures) { Sweep(memtest::Op::Allocate); }

TEST_F(Mode11FaultTest, LockFailures) { Sweep(memtest::Op::Lock); }

}  // namespace
}  // namespace pzn
