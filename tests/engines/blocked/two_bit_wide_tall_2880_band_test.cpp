// Mode 7 at 1440 x 720, 720 x 360, 720 x 1440 and 2880 x 720 from the
// entry points: a colour table, its resource sequence and bands through
// Halftone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "engines/blocked/setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::LargeDotSplitTable;
using testing::SourceTable;
using testing::UniformTable;

constexpr int32_t kDots = 128;
constexpr int32_t kPlaneStride = kDots / 4 + 4;
constexpr uint8_t kGuard = 0xA5;

struct Resolution {
  int32_t hRes;
  int32_t vRes;
};

std::string Name(const ::testing::TestParamInfo<Resolution>& info) {
  return std::to_string(info.param.hRes) + "x" + std::to_string(info.param.vRes);
}

class DoubledResolutionBand : public ::testing::TestWithParam<Resolution> {
 protected:
  // Runs `rows` rows (in pairs) of uniform pixels through a fresh mode-7
  // instance; returns the output rows of every pair.
  std::vector<uint8_t> RunPage(const SourceTable& table, int32_t rows, int32_t count = kDots) {
    HalftoneParams params = BlockParams(2);
    params.hRes = GetParam().hRes;
    params.vRes = GetParam().vRes;
    params.rowWidth = kDots;
    BlockedInstance ht(params, table.lut);
    ht.TakeTablesAndMatrix();
    EXPECT_EQ(ht.Step(LargeDotSplitTable()), RC_OK);
    EXPECT_EQ(ht.next, -1);
    std::vector<uint8_t> pixels(4 * kDots, 128);
    const uint8_t* inputs[4] = {pixels.data(), pixels.data(), nullptr, nullptr};
    std::vector<uint8_t> page;
    for (int32_t row = 0; row < rows; row += 2) {
      std::vector<uint8_t> planes[2] = {std::vector<uint8_t>(7 * kPlaneStride, kGuard),
                                        std::vector<uint8_t>(7 * kPlaneStride, kGuard)};
      uint8_t* outputs[2] = {planes[0].data(), planes[1].data()};
      EXPECT_EQ(Halftone(ht.instance, inputs, outputs, kPlaneStride, 0, count, 0, 2, row, 0, 0),
                RC_OK);
      for (const auto& plane : planes) page.insert(page.end(), plane.begin(), plane.end());
    }
    return page;
  }
};

TEST_P(DoubledResolutionBand, FullInkPrintsLargeDotsAndNoInkNone) {
  for (uint8_t level : {uint8_t{255}, uint8_t{0}}) {
    const std::vector<uint8_t> page = RunPage(UniformTable(level), 4);
    for (size_t plane = 0; plane < page.size() / kPlaneStride; ++plane) {
      for (size_t byte = 0; byte < kPlaneStride; ++byte) {
        const uint8_t band = level == 255 ? 0xFF : 0x00;
        EXPECT_EQ(page[plane * kPlaneStride + byte], byte < kDots / 4 ? band : kGuard)
            << "level " << int{level} << " plane " << plane << " byte " << byte;
      }
    }
  }
}

TEST_P(DoubledResolutionBand, OddCountMergesTheLastDot) {
  // 127 dots: the last one comes from the two-dot scratch band, whose
  // filler dot (a pixel of the same uniform table) fills slot 3 of byte 31.
  for (uint8_t level : {uint8_t{255}, uint8_t{0}}) {
    const std::vector<uint8_t> page = RunPage(UniformTable(level), 2, kDots - 1);
    for (size_t plane = 0; plane < page.size() / kPlaneStride; ++plane) {
      for (size_t byte = 0; byte < kPlaneStride; ++byte) {
        const uint8_t band = level == 255 ? 0xFF : 0x00;
        EXPECT_EQ(page[plane * kPlaneStride + byte], byte < kDots / 4 ? band : kGuard)
            << "level " << int{level} << " plane " << plane << " byte " << byte;
      }
    }
  }
}

TEST_P(DoubledResolutionBand, EveryInkPrintsItsShareOfDots) {
  // Source level L: every ink's amount is about L / 255 of a dot per
  // position at every dot level, all of it large dots, and the diffusion
  // keeps that share of large dots. Light blocks get at most one dot per
  // level, and each level diffuses its own error, so the three levels
  // often fire in different places: up to three times that share of
  // positions gets some dot.
  for (uint8_t level : {uint8_t{6}, uint8_t{64}, uint8_t{128}}) {
    const std::vector<uint8_t> page = RunPage(UniformTable(level), 32);
    const double expected = level / 255.0;
    for (int ink = 0; ink < 7; ++ink) {
      int large = 0;
      int inked = 0;
      int positions = 0;
      for (size_t plane = ink; plane < page.size() / kPlaneStride; plane += 7) {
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
      const double largeShare = static_cast<double>(large) / positions;
      const double inkedShare = static_cast<double>(inked) / positions;
      EXPECT_NEAR(largeShare, expected, 0.05 * expected + 0.002)
          << "level " << int{level} << " plane " << ink;
      EXPECT_LE(inkedShare, 3 * expected + 0.004) << "level " << int{level} << " plane " << ink;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mode7, DoubledResolutionBand,
                         ::testing::Values(Resolution{1440, 720}, Resolution{720, 360},
                                           Resolution{720, 1440}, Resolution{2880, 720}),
                         Name);

}  // namespace
}  // namespace pzn::blocked
