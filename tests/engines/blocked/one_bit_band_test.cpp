// Mode 8 from the entry points: a colour table, its resource sequence and
// bands through Halftone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "T_pzn73q.h"
#include "engines/blocked/per_thread_generator.h"
#include "engines/blocked/setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;
using testing::UniformTable;

constexpr int32_t kPlaneStride = 12;
constexpr int32_t kDots = 64;

// Runs `rows` rows (in pairs) of uniform pixels through a fresh mode-8
// instance and returns every output byte.
std::vector<uint8_t> RunPage(const SourceTable& table, int32_t rows) {
  BlockedInstance ht(BlockParams(1), table.lut);
  ht.Complete();
  std::vector<uint8_t> pixels(4 * kDots, 128);
  const uint8_t* inputs[4] = {pixels.data(), pixels.data(), nullptr, nullptr};
  std::vector<uint8_t> page;
  for (int32_t row = 0; row < rows; row += 2) {
    std::vector<uint8_t> planes[2] = {std::vector<uint8_t>(7 * kPlaneStride, 0xA5),
                                      std::vector<uint8_t>(7 * kPlaneStride, 0xA5)};
    uint8_t* outputs[2] = {planes[0].data(), planes[1].data()};
    EXPECT_EQ(Halftone(ht.instance, inputs, outputs, kPlaneStride, 0, kDots, 0, 2, row, 0, 0),
              RC_OK);
    for (const auto& plane : planes) page.insert(page.end(), plane.begin(), plane.end());
  }
  return page;
}

TEST(OneBitBand, FullInkSetsEveryDotOfEveryPlane) {
  const std::vector<uint8_t> page = RunPage(UniformTable(255), 2);
  for (size_t plane = 0; plane < 14; ++plane) {
    for (size_t byte = 0; byte < kPlaneStride; ++byte) {
      const uint8_t expected = byte < kDots / 8 ? 0xFF : 0xA5;
      EXPECT_EQ(page[plane * kPlaneStride + byte], expected) << plane << " " << byte;
    }
  }
}

TEST(OneBitBand, NoInkClearsTheBand) {
  const std::vector<uint8_t> page = RunPage(UniformTable(0), 2);
  for (size_t plane = 0; plane < 14; ++plane) {
    for (size_t byte = 0; byte < kPlaneStride; ++byte) {
      const uint8_t expected = byte < kDots / 8 ? 0x00 : 0xA5;
      EXPECT_EQ(page[plane * kPlaneStride + byte], expected) << plane << " " << byte;
    }
  }
}

TEST(OneBitBand, LightTintPrintsAboutItsShareOfDots) {
  // Level 6 encodes to 22, which decodes to 93 of the 4080 of a dot: the
  // diffusion prints about one position in 44 (block sums of 372 fall in
  // the light class, at most one dot per block).
  const std::vector<uint8_t> page = RunPage(UniformTable(6), 32);
  int dots = 0;
  int positions = 0;
  for (size_t plane = 0; plane < page.size() / kPlaneStride; ++plane) {
    for (size_t byte = 0; byte < kDots / 8; ++byte) {
      dots += __builtin_popcount(page[plane * kPlaneStride + byte]);
      positions += 8;
    }
  }
  EXPECT_GT(dots * 4080 * 10, positions * 93 * 9);
  EXPECT_LT(dots * 4080 * 10, positions * 93 * 11);
}

TEST(OneBitBand, GeneratorStateBelongsToTheThread) {
  // The dots of a light tint are placed by the random pool; a fresh thread
  // starts the sequence afresh, a second band on the same thread goes on.
  const SourceTable table = UniformTable(6);
  testing::ExpectGeneratorStatePerThread([&] { return RunPage(table, 4); });
}

}  // namespace
}  // namespace pzn::blocked
