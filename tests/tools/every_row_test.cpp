/*
 * Prints one chart through the command-line tool for each distinct engine, bit depth and
 * resolution in the manifest, then reads the preview back and measures the eleven wedge patches in
 * order. Each mean must be lower than the one before.
 */
#include <set>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class EveryRow : public ToolTest {};

// Every engine, bit depth and resolution the demo profile offers prints,
// and its preview keeps the chart's gray wedge falling from white to dark.
TEST_F(EveryRow, PrintsAndPreviewsTheGrayWedge) {
  const image::TestChart chart = image::MakeTestChart(132, 90);
  image::WritePng(Path("chart.png").string(), chart.image);
  const nlohmann::json manifest = ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  std::set<std::string> done;
  for (const auto& row : manifest["rows"]) {
    const std::string engine = row["engine"];
    const std::string resolution =
        std::to_string(row["hRes"].get<int>()) + "x" + std::to_string(row["vRes"].get<int>());
    const std::string bits = std::to_string(row["bits"].get<int>());
    // Rows that differ in other fields share a key and print once. The key holds the full engine
    // name, although the tool is passed plain "gray" for names that start so.
    if (!done.insert(engine + "-" + bits + "-" + resolution).second) continue;
    SCOPED_TRACE(engine + " " + bits + " bits " + resolution);
    const std::string out = Path(engine + "-" + bits + "-" + resolution).string();
    const ToolResult r = Run({"print", Path("chart.png").string(), "-o", out, "--engine",
                              engine.rfind("gray", 0) == 0 ? "gray" : engine, "--bits", bits,
                              "--resolution", resolution, "--ppi", "360"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const image::Image preview = image::ReadImage(out + "/preview.png");
    ASSERT_EQ(preview.width, chart.image.width);
    // Above the largest possible mean, 255, so the first patch always passes.
    double last = 256;
    for (int i = 0; i < 11; ++i) {
      const image::ChartPatch& p = chart.patches[i];
      double sum = 0;
      int n = 0;
      // Samples the middle half, away from the edges: a patch 8 high at y = 10 is read from row 12
      // through 15.
      for (int y = p.y + p.height / 4; y < p.y + p.height * 3 / 4; ++y) {
        for (int x = p.x + p.width / 4; x < p.x + p.width * 3 / 4; ++x) {
          const uint8_t* q = preview.At(x, y);
          sum += q[0] + q[1] + q[2];
          ++n;
        }
      }
      const double mean = sum / (3 * n);
      EXPECT_LT(mean, last) << p.name;
      last = mean;
    }
    EXPECT_LT(last, 60) << "full black";
  }
  EXPECT_EQ(done.size(), 26u);
}

}  // namespace
}  // namespace pzn::tools_test
