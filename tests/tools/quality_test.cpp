// `pzn quality` on the test chart through the demo profile: the report's
// figures against the targets of a print that looks right, and the
// report's own arithmetic on cases worked by hand.
#include <cmath>

#include "image/image_io.h"
#include "quality/print_quality.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class QualityCommand : public ToolTest {
 protected:
  nlohmann::json Report(const std::vector<std::string>& options, const std::string& name) {
    const ToolResult chart = Run({"testchart", "-o", Path("chart.png").string()});
    EXPECT_EQ(chart.exitCode, 0) << chart.err;
    std::vector<std::string> args = {"quality", Path("chart.png").string(), "-o",
                                     Path(name).string()};
    args.insert(args.end(), options.begin(), options.end());
    const ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJson(Path(name) / "report.json");
  }
};

// The targets, on the test chart at the demo profile's default row of
// each engine: the gray wedge step by step, the in-gamut patches, the
// total ink everywhere and the smooth field's step rule.
TEST_F(QualityCommand, ChartMeetsTheTargets) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"photo", {}},
      {"four-ink", {"--engine", "cmyk"}},
      {"one-bit", {"--bits", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json report = Report(c.options, c.name);
    const auto& steps = report["chart"]["gray_wedge"]["steps"];
    ASSERT_EQ(steps.size(), 11u);
    for (const auto& step : steps) {
      EXPECT_LE(std::hypot(step["a"].get<double>(), step["b"].get<double>()), 2.5) << step["name"];
    }
    std::vector<double> inGamut;
    for (const auto& patch : report["chart"]["patches"]) {
      if (patch["in_gamut"].get<bool>()) inGamut.push_back(patch["delta_e"].get<double>());
    }
    // The wedge's steps lighter than black and the light neutral and skin
    // and sky patches are in reach of the inks.
    ASSERT_GE(inGamut.size(), 12u);
    double sum = 0;
    for (double d : inGamut) {
      sum += d;
      EXPECT_LE(d, 6.0);
    }
    EXPECT_LE(sum / inGamut.size(), 3.0);
    EXPECT_LE(report["page"]["total_ink_percent"]["max"].get<double>(), 300.0);
    for (const auto& patch : report["chart"]["patches"]) {
      EXPECT_LE(patch["total_ink_percent"].get<double>(), 300.0) << patch["name"];
    }
    EXPECT_GT(report["chart"]["smooth_field"]["pairs"].get<int64_t>(), 10000);
    EXPECT_EQ(report["chart"]["smooth_field"]["steps_over_twice_the_field"], 0);
    for (const auto& [picture, file] : report["pictures"].items()) {
      const image::Image png = image::ReadImage((Path(c.name) / file.get<std::string>()).string());
      EXPECT_GT(png.width, 100) << picture;
    }
  }
}

// The total ink on the chart's black patch is what the planes hold: the
// black ink at full coverage plus what the colour inks add, never more than
// the seven planes together.
TEST_F(QualityCommand, ReportFollowsThePlanes) {
  const nlohmann::json report = Report({}, "photo");
  for (const auto& patch : report["chart"]["patches"]) {
    if (patch["name"] == "gray 0%") {
      EXPECT_EQ(patch["total_ink_percent"], 0.0);
      EXPECT_EQ(patch["delta_e"], 0.0);
    }
    if (patch["name"] == "black") {
      EXPECT_GE(patch["total_ink_percent"].get<double>(), 100.0);
      EXPECT_FALSE(patch["in_gamut"].get<bool>());  // darker than the inks reach
    }
  }
}

// Any other picture gets the page's figures and pictures, no chart
// figures; its tone curve runs by gray level, and black rises with it.
// (A gray image goes to the two-bit single-ink engine.)
TEST_F(QualityCommand, OtherPicturesGetPageFigures) {
  image::Image ramp(256, 64, image::ColourSpace::kGray);
  for (int y = 0; y < ramp.height; ++y) {
    for (int x = 0; x < ramp.width; ++x) *ramp.At(x, y) = static_cast<uint8_t>(255 - x);
  }
  image::WritePng(Path("ramp.png").string(), ramp);
  const ToolResult r = Run({"quality", Path("ramp.png").string(), "-o", Path("ramp").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json report = ReadJson(Path("ramp") / "report.json");
  EXPECT_FALSE(report.contains("chart"));
  EXPECT_FALSE(report.contains("targets"));
  EXPECT_EQ(report["print"]["engine"], "gray2");
  EXPECT_LE(report["page"]["delta_e"]["mean"].get<double>(), 3.0);
  const auto& black = report["tone_curves"]["points"]["black"];
  ASSERT_GE(black.size(), 10u);
  EXPECT_LT(black.front()[1].get<double>(), 5.0);
  EXPECT_GT(black.back()[1].get<double>(), 90.0);
  // Rising until full coverage, where grays darker than the ink stay.
  for (size_t i = 1; i < black.size(); ++i) {
    const double before = black[i - 1][1].get<double>();
    if (before < 100.0) {
      EXPECT_GT(black[i][1].get<double>(), before) << i;
    } else {
      EXPECT_EQ(black[i][1].get<double>(), 100.0) << i;
    }
  }
  for (const char* picture : {"delta_e_map.png", "tone_curves.png", "total_ink.png"}) {
    EXPECT_TRUE(fs::exists(Path("ramp") / picture)) << picture;
  }
}

// A plane file's dots averaged into preview pixels: codes 3, 2, 1, 0 cover
// 1, 2/3, 1/3 and nothing.
TEST_F(QualityCommand, CoverageAveragesDotsIntoPixels) {
  image::Image codes(4, 2, image::ColourSpace::kGray);
  // Stored as 3 - code: row 0 codes 3 3 0 1, row 1 codes 2 2 0 0.
  const uint8_t stored[8] = {0, 0, 3, 2, 1, 1, 3, 3};
  std::copy(stored, stored + 8, codes.pixels.begin());
  image::WritePgm(Path("plane.pgm").string(), codes, 3);
  const quality::CoverageMap map = quality::ReadCoverage(Path("plane.pgm").string(), 2, 1);
  EXPECT_NEAR(map.At(0, 0), (1 + 1 + 2 / 3.0 + 2 / 3.0) / 4, 1e-6);
  EXPECT_NEAR(map.At(1, 0), (0 + 1 / 3.0 + 0 + 0) / 4, 1e-6);
}

TEST_F(QualityCommand, RefusesAFileThatIsNoPlane) {
  image::Image gray(4, 2, image::ColourSpace::kGray);
  image::WritePgm(Path("deep.pgm").string(), gray, 255);
  EXPECT_THROW(quality::ReadCoverage(Path("deep.pgm").string(), 2, 1), image::ImageError);
}

}  // namespace
}  // namespace pzn::tools_test
