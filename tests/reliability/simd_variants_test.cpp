// Every demo job, and the jobs beyond the profile rows' own settings, on a
// photo-like page and on a flat tint, gives with every SIMD target that
// runs here the plain code's results and output bytes.
#include "engines/shared/simd_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "engines/shared/instance.h"
#include "engines/shared/simd_testing.h"
#include "reliability/demo_jobs.h"

namespace pzn::reliability {
namespace {

// Wide enough for several full vectors of every target, and a multiple of
// none of their widths beyond two (the block engines band pairs of dots),
// so that every vector loop has a tail.
constexpr int kPageWidth = 334;
constexpr int kPageHeight = 12;

enum class Content { Photo, Tint };

// Fine noise of -5 .. +5 levels, fixed per position.
int Noise(int x, int y, int component) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
               static_cast<uint32_t>(component + 1) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 13;
  return static_cast<int>(h % 11) - 5;
}

// Ink level 0 .. 255: on the photo, slow waves through light and dark
// tones with noise, between a white margin on the left and solid ink on the
// right (blank and full blocks take paths of their own); on the tint, a
// different flat level per component.
int InkLevel(Content content, int x, int y, int component) {
  if (content == Content::Tint) return (96 + 37 * component) % 200 + 20;
  if (x < kPageWidth / 8) return 0;
  if (x >= kPageWidth - kPageWidth / 16) return 255;
  const double u = static_cast<double>(x) / kPageWidth;
  const double v = static_cast<double>(y) / kPageHeight;
  const double wave = std::sin(2 * std::numbers::pi * (u * (1.3 + 0.6 * component) + 0.2 * v)) *
                      std::cos(2 * std::numbers::pi * (0.7 * u - 0.3 * v + 0.25 * component));
  return std::clamp(static_cast<int>(std::lround(128 + 115 * wave)) + Noise(x, y, component), 0,
                    255);
}

bool ColourInput(int mode) { return mode == 7 || mode == 8 || mode == 10; }

// Input rows in the mode's layout: four bytes a value for the colour modes
// (255 is no ink; mode 10 leaves the fourth byte 0), one ink level a value
// otherwise; as many values a dot as the job reads.
scenario::Page MakePage(const Job& job, Content content) {
  const int valuesPerDot = ValuesPerDot(job);
  scenario::Page page = scenario::MakeTestPage(job.mode, job.row, 1, 1);
  const int bytesPerValue = ColourInput(job.mode) ? 4 : 1;
  const int values = kPageWidth * valuesPerDot * page.bytesPerDot / bytesPerValue;
  page.width = kPageWidth;
  page.height = kPageHeight;
  page.attributes.assign(static_cast<size_t>(kPageWidth) * 2 * valuesPerDot, 0x55);
  page.rows.clear();
  for (int y = 0; y < kPageHeight; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(values) * bytesPerValue);
    for (int i = 0; i < values; ++i) {
      const int x = i / (values / kPageWidth);
      for (int c = 0; c < bytesPerValue; ++c) {
        uint8_t& byte = row[static_cast<size_t>(i) * bytesPerValue + c];
        if (!ColourInput(job.mode)) {
          byte = static_cast<uint8_t>(InkLevel(content, x, y, 0));
        } else if (job.mode != 10 || c < 3) {
          byte = static_cast<uint8_t>(255 - InkLevel(content, x, y, c));
        }
      }
    }
    page.rows.push_back(std::move(row));
  }
  return page;
}

// Where each band of a page lies in its rows.
struct BandShape {
  int32_t start = 0;
  int32_t count = 0;
  int32_t bitOffset = 0;
};

// The whole rows; and a band inside them, from a dot other than the first,
// with its first dot inside the first output byte: kernels that pack dots
// into bytes and words, or read the rows from a start, show their seams.
std::vector<BandShape> BandShapes(const Job& job) {
  const int32_t pixelRepeat = BandParams(job, kPageWidth).pixelRepeat;
  // The band's dots stay a whole number of pairs of pixels.
  const int32_t unit = 2 * std::max(pixelRepeat + 1, 1);
  const int32_t start = 3 * unit;
  const int32_t count = (kPageWidth - start) / unit * unit - unit;
  return {{0, kPageWidth, 0}, {start, count, std::min(3, scenario::BitOffsetLimit(job.mode))}};
}

// The whole job with target: a fresh instance given the target before its
// sequence completes, then the page in the band calls a driver makes.
simdtest::JobOutput RunJob(scenario::ResourceStore& store, const Job& job, const CmLut* lut,
                           const scenario::Page& page, const BandShape& shape, SimdTarget target) {
  simdtest::JobOutput output;
  const HalftoneParams params = BandParams(job, page.width);
  const HalftoneLuts luts{lut, job.secondTable ? lut : nullptr};
  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  output.results.push_back(HalftoneNew(&params, &luts, 0, &next, &instance));
  if (output.results.back() != RC_OK) return output;
  output.results.push_back(UseSimdTarget(instance, target));
  while (next != -1 && output.results.back() == RC_OK) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    output.results.push_back(
        bytes == nullptr ? RC_BAD_RESOURCE
                         : HalftoneSetResourceEx(instance, bytes->data(),
                                                 static_cast<uint32_t>(bytes->size()), &next));
  }
  const int planeStride = (page.width * job.row.bits + 7) / 8 + 4;
  std::vector<std::vector<uint8_t>> out(
      page.height,
      std::vector<uint8_t>(static_cast<size_t>(scenario::PlanesOf(job.mode)) * planeStride));
  const bool paired = scenario::PairedRows(job.mode);
  const int perCall = paired ? 2 : 4;
  for (int y = 0; y < page.height && output.results.back() == RC_OK; y += perCall) {
    const uint8_t* inputs[4] = {};
    uint8_t* outputs[4] = {};
    if (paired) {
      inputs[0] = page.rows[y].data();
      inputs[1] = page.rows[y + 1].data();
      inputs[2] = page.attributes.data();
      inputs[3] = page.attributes.data();
    } else {
      for (int i = 0; i < perCall; ++i) inputs[i] = page.rows[y + i].data();
    }
    for (int i = 0; i < perCall; ++i) outputs[i] = out[y + i].data();
    output.results.push_back(Halftone(instance, inputs, outputs, planeStride, shape.bitOffset,
                                      shape.count, shape.start, perCall, y, 0, 0));
  }
  output.results.push_back(HalftoneDelete(instance));
  for (const auto& row : out) output.bytes.insert(output.bytes.end(), row.begin(), row.end());
  return output;
}

using Case = std::tuple<JobRecipe, Content>;

class SimdVariants : public testing::TestWithParam<Case> {};

TEST_P(SimdVariants, EveryTargetGivesThePlainBytes) {
  if (simdtest::TargetsBesidesPlain().empty()) GTEST_SKIP() << "only the plain code runs here";
  const auto& [recipe, content] = GetParam();
  const Job job = MakeJob(recipe);
  scenario::ResourceStore store(DemoProfileDir());
  const scenario::CmResult cm =
      scenario::RunColourConversion(store, job.row, job.mode, job.options);
  ASSERT_EQ(cm.rc, RC_OK) << job.name;
  const scenario::Page page = MakePage(job, content);
  const simdtest::SimdJob run = [&](SimdTarget target) {
    simdtest::JobOutput output;
    for (const BandShape& shape : BandShapes(job)) {
      const simdtest::JobOutput part =
          RunJob(store, job, CmGetLut(cm.instance), page, shape, target);
      output.results.insert(output.results.end(), part.results.begin(), part.results.end());
      output.bytes.insert(output.bytes.end(), part.bytes.begin(), part.bytes.end());
    }
    return output;
  };
  const simdtest::JobOutput plain = simdtest::ExpectEveryTargetMatchesPlain(run, job.name);
  const std::vector<int32_t> allOk(plain.results.size(), RC_OK);
  EXPECT_EQ(plain.results, allOk) << job.name;
  // Dots were set, so the comparison had ink to compare.
  EXPECT_TRUE(std::any_of(plain.bytes.begin(), plain.bytes.end(), [](uint8_t b) { return b; }))
      << job.name;
  EXPECT_EQ(CmDelete(cm.instance), RC_OK);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return JobName(std::get<0>(info.param)) +
         (std::get<1>(info.param) == Content::Photo ? "_photo" : "_tint");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SimdVariants,
                         testing::Combine(testing::ValuesIn(DemoJobRecipes()),
                                          testing::Values(Content::Photo, Content::Tint)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(VariantJobs, SimdVariants,
                         testing::Combine(testing::ValuesIn(VariantJobRecipes()),
                                          testing::Values(Content::Photo, Content::Tint)),
                         CaseName);

TEST(SimdTargetOfNewInstances, IsTheBestThisCpuRuns) {
  const Job job = MakeJob({11, 720, 720});
  scenario::ResourceStore store(DemoProfileDir());
  const scenario::CmResult cm =
      scenario::RunColourConversion(store, job.row, job.mode, job.options);
  ASSERT_EQ(cm.rc, RC_OK);
  const HalftoneParams params = BandParams(job, kPageWidth);
  const HalftoneLuts luts{CmGetLut(cm.instance), nullptr};
  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  ASSERT_EQ(HalftoneNew(&params, &luts, 0, &next, &instance), RC_OK);
  EXPECT_EQ(instance->simdTarget, BestSimdTarget());
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  EXPECT_EQ(CmDelete(cm.instance), RC_OK);
}

}  // namespace
}  // namespace pzn::reliability
