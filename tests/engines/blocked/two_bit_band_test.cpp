// Mode 7 at equal resolutions from the entry points: a colour table, its
// resource sequence and bands through Halftone.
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
using testing::LargeDotSplitTable;
using testing::SourceTable;
using testing::UniformTable;

constexpr int32_t kPlaneStride = 20;
constexpr int32_t kDots = 64;  // 16 bytes per plane
constexpr uint8_t kGuard = 0xA5;

// Runs `rows` rows (in pairs) of uniform pixels through a fresh mode-7
// instance and returns both output rows of every pair.
std::vector<uint8_t> RunPage(const SourceTable& table, int32_t rows, int32_t rowCount = 2) {
  BlockedInstance ht(BlockParams(2), table.lut);
  ht.TakeTablesAndMatrix();
  EXPECT_EQ(ht.Step(LargeDotSplitTable()), RC_OK);
  EXPECT_EQ(ht.next, -1);
  std::vector<uint8_t> pixels(4 * kDots, 128);
  const uint8_t* inputs[4] = {pixels.data(), pixels.data(), nullptr, nullptr};
  std::vector<uint8_t> page;
  for (int32_t row = 0; row < rows; row += rowCount) {
    std::vector<uint8_t> planes[2] = {std::vector<uint8_t>(7 * kPlaneStride, kGuard),
                                      std::vector<uint8_t>(7 * kPlaneStride, kGuard)};
    uint8_t* outputs[2] = {planes[0].data(), planes[1].data()};
    EXPECT_EQ(
        Halftone(ht.instance, inputs, outputs, kPlaneStride, 0, kDots, 0, rowCount, row, 0, 0),
        RC_OK);
    for (const auto& plane : planes) page.insert(page.end(), plane.begin(), plane.end());
  }
  return page;
}

void ExpectEveryCode(const std::vector<uint8_t>& page, uint8_t bandByte, int rows) {
  for (size_t plane = 0; plane < 7u * rows; ++plane) {
    for (size_t byte = 0; byte < kPlaneStride; ++byte) {
      EXPECT_EQ(page[plane * kPlaneStride + byte], byte < kDots / 4 ? bandByte : kGuard)
          << "plane " << plane << " byte " << byte;
    }
  }
}

TEST(TwoBitBand, FullInkPrintsLargeDotsOnEveryPlane) {
  ExpectEveryCode(RunPage(UniformTable(255), 4), 0xFF, 4);
}

TEST(TwoBitBand, NoInkClearsTheBand) { ExpectEveryCode(RunPage(UniformTable(0), 4), 0x00, 4); }

TEST(TwoBitBand, SingleRowCallsWriteTheFirstRowOnly) {
  const std::vector<uint8_t> page = RunPage(UniformTable(255), 2, 1);
  for (size_t call = 0; call < 2; ++call) {
    const size_t first = call * 14 * kPlaneStride;
    for (size_t byte = 0; byte < 7 * kPlaneStride; ++byte) {
      const uint8_t expected = byte % kPlaneStride < kDots / 4 ? 0xFF : kGuard;
      EXPECT_EQ(page[first + byte], expected);
      EXPECT_EQ(page[first + 7 * kPlaneStride + byte], kGuard);  // row 2 went to the scratch row
    }
  }
}

TEST(TwoBitBand, TintPrintsItsShareOfDots) {
  // Level 64 encodes to InkEncode(64) = 127.8, stored as 128: ink values
  // 2 x (128 + 128) = 512, dot mix entry 256 from source position
  // 2 x InkDecode(128) = 128.4, a large-dot amount of 64 x 16 = 1024 of
  // 4080. Every level carries that amount, so about a quarter of the
  // positions get a dot, and about a quarter a large one.
  const std::vector<uint8_t> page = RunPage(UniformTable(64), 16);
  int large = 0;
  int inked = 0;
  int positions = 0;
  for (size_t plane = 0; plane < page.size() / kPlaneStride; ++plane) {
    for (size_t byte = 0; byte < kDots / 4; ++byte) {
      const uint8_t b = page[plane * kPlaneStride + byte];
      for (int d = 0; d < 4; ++d) {
        const int code = (b >> (6 - 2 * d)) & 3;
        large += code == 3;
        inked += code != 0;
        ++positions;
      }
    }
  }
  EXPECT_NEAR(static_cast<double>(large) / positions, 1024.0 / 4080.0, 0.03);
  EXPECT_NEAR(static_cast<double>(inked) / positions, 1024.0 / 4080.0, 0.03);
}

TEST(TwoBitBand, GeneratorStateBelongsToTheThread) {
  const SourceTable table = UniformTable(64);
  testing::ExpectGeneratorStatePerThread([&] { return RunPage(table, 4); });
}

}  // namespace
}  // namespace pzn::blocked
