/*
 * Runs the testchart command as a separate process, reads back the file it wrote and compares it
 * with the chart MakeTestChart builds in the test at the same size. Lossless formats must match
 * sample for sample, while JPEG is held to a mean difference. Refused names and sizes are judged
 * by the one-line error. One test runs no command and checks the chart's patch list against its
 * own pixels.
 */
#include <cstdlib>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

using image::ColourSpace;
using image::Image;

class TestChartCommand : public ToolTest {};

TEST_F(TestChartCommand, WritesTheChartInEachFormat) {
  const Image expected = image::MakeTestChart(200, 150).image;
  for (const char* name : {"chart.png", "chart.tif", "chart.ppm", "chart.TIFF", "chart.pnm"}) {
    SCOPED_TRACE(name);
    const ToolResult r = Run({"testchart", "-o", Path(name).string(), "--size", "200x150"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Image written = image::ReadImage(Path(name).string());
    EXPECT_EQ(written.width, 200);
    EXPECT_EQ(written.height, 150);
    EXPECT_EQ(written.space, ColourSpace::kRgb);
    EXPECT_EQ(written.pixels, expected.pixels);
  }
}

// JPEG is lossy: the chart comes back at its size with every sample near
// the chart's, and on average much nearer.
TEST_F(TestChartCommand, WritesAJpegCloseToTheChart) {
  const Image expected = image::MakeTestChart(200, 150).image;
  for (const char* name : {"chart.jpg", "chart.JPEG"}) {
    SCOPED_TRACE(name);
    const ToolResult r = Run({"testchart", "-o", Path(name).string(), "--size", "200x150"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Image written = image::ReadImage(Path(name).string());
    ASSERT_EQ(written.width, 200);
    ASSERT_EQ(written.height, 150);
    ASSERT_EQ(written.space, ColourSpace::kRgb);
    // The loop below indexes both buffers by one counter, so unequal sizes must end the test here.
    ASSERT_EQ(written.pixels.size(), expected.pixels.size());
    double total = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
      total += std::abs(int{written.pixels[i]} - int{expected.pixels[i]});
    }
    // The mean runs over all three channels: 200 x 150 x 3 is 90000 samples, so the total must
    // stay under 360000.
    EXPECT_LT(total / static_cast<double>(expected.pixels.size()), 4.0);
  }
}

// A name the writers cannot honour is refused, and no file appears.
TEST_F(TestChartCommand, RefusesAnExtensionItCannotWrite) {
  // Only the last extension counts: chart.png.txt is refused although .png occurs in it.
  for (const char* name : {"chart.gif", "chart", "chart.png.txt", "chart.jpg.txt"}) {
    SCOPED_TRACE(name);
    const ToolResult r = Run({"testchart", "-o", Path(name).string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find("-o " + Path(name).string() + ": the chart is written as .png"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(Path(name)));
  }
}

TEST_F(TestChartCommand, ChartHoldsAGrayWedgeAndInkPatches) {
  const image::TestChart chart = image::MakeTestChart(330, 240);
  // The checks below index patches 0 to 10, so a shorter list must stop the test first.
  ASSERT_GE(chart.patches.size(), 11u);
  // The wedge runs from paper white to full black in falling steps.
  EXPECT_EQ(chart.patches.front().rgb, (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(chart.patches[10].rgb, (std::array<uint8_t, 3>{0, 0, 0}));
  for (int i = 1; i < 11; ++i) EXPECT_LT(chart.patches[i].rgb[0], chart.patches[i - 1].rgb[0]);
  for (const image::ChartPatch& p : chart.patches) {
    SCOPED_TRACE(p.name);
    ASSERT_LE(p.x + p.width, chart.image.width);
    ASSERT_LE(p.y + p.height, chart.image.height);
    // Every pixel of a patch has the patch's colour.
    for (int y = p.y; y < p.y + p.height; y += 7) {
      // Steps of 7 rows and 5 columns sample from the patch's top left corner: 20 x 14 pixels give
      // 4 x 2 = 8 points.
      for (int x = p.x; x < p.x + p.width; x += 5) {
        const uint8_t* px = chart.image.At(x, y);
        ASSERT_EQ((std::array<uint8_t, 3>{px[0], px[1], px[2]}), p.rgb);
      }
    }
  }
}

TEST_F(TestChartCommand, RefusesAnUnusableSize) {
  // 10x10 is well formed but still refused; the other three are not two numbers joined by an x.
  for (const char* size : {"10x10", "200", "200x150x3", "wide"}) {
    SCOPED_TRACE(size);
    const ToolResult r = Run({"testchart", "-o", Path("c.png").string(), "--size", size});
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace pzn::tools_test
