/*
 * Runs the print tool on generated images and checks what it leaves behind: the job description,
 * the plane files, the preview and the error line. The helpers decode the plane files from their
 * bytes, independently of the program, so that dot counts, packed planes, viewable planes and
 * preview can be held against each other. The fixture writes a test chart before each test, and
 * its PrintChart method makes the checks common to successful chart jobs before a test adds its
 * own. Other tests compare batches with single runs byte by byte, or feed in settings, images and
 * resources that must be refused with one line.
 */
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "icc_fixtures.h"
#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

using image::ColourSpace;
using image::Image;

// Used for making the chart, for the expected dot counts and for PatchMean's mapping into the
// preview, so these must stay the size of the image the previews were made from.
constexpr int kChartWidth = 240;
constexpr int kChartHeight = 160;

// The pixel holds one value per channel of the colour space and is repeated over the image: with
// {0, 255, 255}, sample 3 is 0 again. It must not be empty, as its size is the divisor.
Image Solid(int width, int height, ColourSpace space, std::vector<uint8_t> pixel) {
  Image image(width, height, space);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = pixel[i % pixel.size()];
  return image;
}

// Mean colour of a patch's inner half in the preview, which has the chart's
// size or a fraction of it.
std::array<double, 3> PatchMean(const Image& preview, const image::ChartPatch& p) {
  std::array<double, 3> sum{};
  int n = 0;
  // A quarter is left out on each side, so colour averaged in from neighbouring patches does not
  // count: a patch 20 high is read from row 5 to row 14. Even a patch one pixel high keeps a row,
  // so n is not 0 for a patch with any area.
  for (int y = p.y + p.height / 4; y < p.y + p.height - p.height / 4; ++y) {
    for (int x = p.x + p.width / 4; x < p.x + p.width - p.width / 4; ++x) {
      // Patch positions are in chart pixels; scaling by the preview's size lets the same loop read
      // a smaller preview, where several chart pixels then fall on one preview pixel.
      const uint8_t* q =
          preview.At(x * preview.width / kChartWidth, y * preview.height / kChartHeight);
      for (int c = 0; c < 3; ++c) sum[c] += q[c];
      ++n;
    }
  }
  for (double& s : sum) s /= n;
  return sum;
}

// The weights sum to 1, so a neutral gray keeps its value and can be compared directly with the
// chart's.
double Luma(const std::array<double, 3>& rgb) {
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

// The codes of a packed plane file, width x height, row by row: every row
// planeStride bytes, dots from the most significant bit.
std::vector<int> PackedCodes(const std::vector<uint8_t>& file, const nlohmann::json& job) {
  const int width = job["geometry"]["dots_wide"];
  const int height = job["geometry"]["dots_high"];
  const int stride = job["geometry"]["plane_stride"];
  const int bits = job["bits"];
  std::vector<int> codes;
  // A file of the wrong size gives an empty list instead of a read past its end. Callers compare
  // the number of codes with the page's dots and so report it.
  if (file.size() != static_cast<size_t>(stride) * height) return codes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Codes of one or two bits never straddle a byte. For two bits and x = 5, bit is 10: byte 1,
      // shifted right by 8 - 2 - 2 = 4 and masked with 3, gives the second pair from the top.
      const int bit = x * bits;
      const uint8_t byte = file[static_cast<size_t>(y) * stride + bit / 8];
      codes.push_back((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
    }
  }
  return codes;
}

// The codes a PGM (sample 3 - code) or PBM (set bit: a dot) shows, read
// from its bytes.
std::vector<int> ViewableCodes(const std::vector<uint8_t>& file, const nlohmann::json& job) {
  const int width = job["geometry"]["dots_wide"];
  const int height = job["geometry"]["dots_high"];
  const bool bitmap = job["bits"] == 1;
  const std::string size = std::to_string(width) + " " + std::to_string(height);
  // The header is compared whole, so the size and, for a PGM, the highest sample value of 3 are
  // checked along with the format.
  const std::string header = bitmap ? "P4\n" + size + "\n" : "P5\n" + size + "\n3\n";
  std::vector<int> codes;
  // The shorter of the two lengths is taken, so that a file smaller than the header is not read
  // past its end; it then simply fails to match.
  if (std::string(file.begin(), file.begin() + std::min(file.size(), header.size())) != header) {
    return codes;
  }
  // A bitmap row is padded to whole bytes: 270 dots take 34 bytes, while a PGM row takes 270.
  const size_t rowBytes = bitmap ? (width + 7) / 8 : width;
  if (file.size() != header.size() + rowBytes * height) return codes;
  const uint8_t* rows = file.data() + header.size();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows + rowBytes * y;
    for (int x = 0; x < width; ++x) {
      // A PGM sample of 0 is black, so the largest code, 3, is stored as 0 and no dot as 3. A
      // sample above 3 would turn negative here and never match a packed code.
      codes.push_back(bitmap ? (row[x / 8] >> (7 - x % 8)) & 1 : 3 - row[x]);
    }
    // Bits past a bitmap row's last dot are 0.
    if (bitmap && width % 8 != 0) {
      // With 270 dots, 6 bits of the last byte are used; 0xFF >> 6 leaves the mask 0x03 for the
      // two spare ones.
      EXPECT_EQ(row[rowBytes - 1] & (0xFF >> (width % 8)), 0);
    }
  }
  return codes;
}

// Both files of a plane show the same dots, and the job's counts are theirs.
void ExpectPlaneFilesAgree(const nlohmann::json& job, const nlohmann::json& plane,
                           const fs::path& dir) {
  const std::string packedFile = plane["packed_file"];
  const std::vector<int> packed = PackedCodes(ReadBytes(dir / packedFile), job);
  const std::vector<int> viewable = ViewableCodes(ReadBytes(dir / plane["viewable_file"]), job);
  const int64_t dots =
      job["geometry"]["dots_wide"].get<int64_t>() * job["geometry"]["dots_high"].get<int64_t>();
  // Both decoders return an empty list for a malformed file, and two empty lists are equal, so the
  // length has to be checked first. The ASSERT leaves only this function; the caller goes on.
  ASSERT_EQ(static_cast<int64_t>(packed.size()), dots) << packedFile;
  EXPECT_EQ(packed, viewable) << packedFile;
  int64_t counts[4] = {};
  // PackedCodes masks each code to its bit count, so with the one or two bits used here the index
  // stays within 0 to 3.
  for (int code : packed) ++counts[code];
  const auto& reported = plane["dot_counts"];
  // A one-bit job has a single dot size and reports it under a key of its own; code 0, no dot, is
  // not compared in either form.
  if (job["bits"] == 1) {
    EXPECT_EQ(reported["dots"], counts[1]) << packedFile;
  } else {
    EXPECT_EQ(reported["small"], counts[1]) << packedFile;
    EXPECT_EQ(reported["medium"], counts[2]) << packedFile;
    EXPECT_EQ(reported["large"], counts[3]) << packedFile;
  }
}

// Keeps the chart in memory beside its file, so that tests can look up where each patch lies and
// which colour it was given.
class PrintCommand : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    chart_ = image::MakeTestChart(kChartWidth, kChartHeight);
    image::WritePng(Path("chart.png").string(), chart_.image);
  }

  // Prints the chart and checks the outputs every job writes.
  nlohmann::json PrintChart(const std::vector<std::string>& options, const std::string& out) {
    // Both plane formats are requested so that they can be checked against each other. The
    // caller's options come after these.
    std::vector<std::string> args = {
        "print", Path("chart.png").string(), "-o", Path(out).string(), "--planes", "both"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // ASSERT cannot be used in a function that returns a value, so a failed run is recorded above
    // and an empty description returned, before files that may not exist are read.
    if (r.exitCode != 0) return {};
    const nlohmann::json job = ReadJson(Path(out) / "job.json");
    const int hRes = job["geometry"]["h_res"];
    const int vRes = job["geometry"]["v_res"];
    const int ppi = job["geometry"]["pixels_per_inch"];
    const int width = job["geometry"]["dots_wide"];
    const int height = job["geometry"]["dots_high"];
    // The job's own resolution and pixels per inch must explain its size, rounded down: 240 pixels
    // at 360 per inch and 720 dots per inch make 240 * 720 / 360 = 480 dots.
    EXPECT_EQ(width, kChartWidth * hRes / ppi);
    EXPECT_EQ(height, kChartHeight * vRes / ppi);
    const int bits = job["bits"];
    for (const auto& plane : job["planes"]) {
      const std::string file = plane["viewable_file"];
      // Reading the plane through the image library shows that it opens as an ordinary picture;
      // ExpectPlaneFilesAgree then compares the dots themselves.
      const Image dots = image::ReadImage((Path(out) / file).string());
      EXPECT_EQ(dots.width, width) << file;
      EXPECT_EQ(dots.height, height) << file;
      EXPECT_EQ(file.substr(file.size() - 4), bits == 1 ? ".pbm" : ".pgm");
      ExpectPlaneFilesAgree(job, plane, Path(out));
    }
    const Image preview = image::ReadImage((Path(out) / "preview.png").string());
    EXPECT_EQ(preview.width, kChartWidth);
    EXPECT_EQ(preview.height, kChartHeight);
    return job;
  }

  // The preview shows the chart: every patch's mean colour lies within
  // maxChannel of the chart's on each channel, the gray wedge within
  // maxGray, and the wedge keeps falling.
  void ExpectPreviewMatchesChart(const std::string& out, double maxChannel, double maxGray,
                                 bool grayOnly) {
    const Image preview = image::ReadImage((Path(out) / "preview.png").string());
    // Above any possible brightness, so the first wedge patch always passes the falling check.
    double lastLuma = 256;
    for (size_t i = 0; i < chart_.patches.size(); ++i) {
      const image::ChartPatch& p = chart_.patches[i];
      const std::array<double, 3> mean = PatchMean(preview, p);
      // The first eleven patches are the gray wedge, ordered from light to dark; the falling check
      // depends on that order.
      const bool wedge = i < 11;
      // A single ink cannot show hue, so only the brightness of a patch is compared with the
      // chart's.
      if (grayOnly) {
        const double chartLuma = Luma({double(p.rgb[0]), double(p.rgb[1]), double(p.rgb[2])});
        EXPECT_NEAR(Luma(mean), chartLuma, wedge ? maxGray : maxChannel) << p.name;
      } else {
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(mean[c], p.rgb[c], wedge ? maxGray : maxChannel)
              << p.name << " channel " << c;
      }
      if (wedge) {
        // Strictly less: a flat or reversed step in the wedge fails even when both patches are
        // within the tolerance.
        EXPECT_LT(Luma(mean), lastLuma) << p.name;
        lastLuma = Luma(mean);
      }
    }
  }

  // The image together with the position, name and colour of each patch.
  image::TestChart chart_;
};

// The gray engine at its default depth reports itself as gray2, and one bit per dot selects mode
// 11. Both previews are judged by brightness alone, with the wedge held to half the tolerance of
// the other patches.
TEST_F(PrintCommand, GrayRowsPrintTheChartRecognisably) {
  const nlohmann::json two = PrintChart({"--engine", "gray", "--resolution", "720x720"}, "gray2");
  EXPECT_EQ(two["settings"]["engine"], "gray2");
  EXPECT_EQ(two["planes"].size(), 1u);
  EXPECT_EQ(two["inks"][0], "black");
  ExpectPreviewMatchesChart("gray2", 60, 30, true);
  const nlohmann::json one = PrintChart({"--engine", "gray", "--bits", "1"}, "gray1");
  EXPECT_EQ(one["settings"]["mode"], 11);
  ExpectPreviewMatchesChart("gray1", 60, 30, true);
}

// The tolerances are wide here, 95 even on the wedge, so much of the check rests on the wedge
// getting darker from patch to patch.
TEST_F(PrintCommand, CmykRowPrintsTheChartRecognisably) {
  const nlohmann::json job = PrintChart({"--engine", "cmyk", "--media", "Transparency"}, "cmyk");
  EXPECT_EQ(job["settings"]["mode"], 10);
  EXPECT_EQ(job["settings"]["media"], "Transparency");
  EXPECT_EQ(job["inks"], nlohmann::json({"cyan", "magenta", "yellow", "black"}));
  ExpectPreviewMatchesChart("cmyk", 100, 95, false);
}

TEST_F(PrintCommand, PhotoRowsPrintTheChartRecognisably) {
  // No options at all: this also pins the defaults an RGB image gets, mode 7 at 720x720 with seven
  // planes.
  const nlohmann::json two = PrintChart({}, "photo2");
  EXPECT_EQ(two["settings"]["mode"], 7);
  EXPECT_EQ(two["settings"]["resolution"], "720x720");
  EXPECT_EQ(two["planes"].size(), 7u);
  ExpectPreviewMatchesChart("photo2", 90, 40, false);
  // One bit per dot on plain paper selects mode 8 instead.
  const nlohmann::json one = PrintChart({"--bits", "1", "--media", "PlainPaper"}, "photo1");
  EXPECT_EQ(one["settings"]["mode"], 8);
  ExpectPreviewMatchesChart("photo1", 90, 40, false);
}

TEST_F(PrintCommand, JobDescribesTheRowAndTheTimings) {
  // At 360 pixels per inch the 240 pixels are 0.667 inches wide and become 480 dots, which the
  // geometry checks below expect.
  const nlohmann::json job =
      PrintChart({"--media", "FineArt", "--colour", "Natural", "--ppi", "360"}, "job");
  EXPECT_EQ(job["settings"]["media"], "FineArt");
  EXPECT_EQ(job["settings"]["colour"], "Natural");
  EXPECT_EQ(job["settings"]["profile_id"], 1001);
  EXPECT_EQ(job["settings"]["params"]["method"], 4);
  EXPECT_EQ(job["geometry"]["dots_wide"], kChartWidth * 2);
  EXPECT_DOUBLE_EQ(job["geometry"]["inches_wide"].get<double>(), kChartWidth / 360.0);
  // Neither ICC option is given, so the built-in conversion is reported; the Little CMS test below
  // expects "icc" in the same field.
  EXPECT_EQ(job["input"]["conversion"], "built-in");
  for (const char* t :
       {"read", "colour_table", "halftone_setup", "halftoning", "writing", "total"}) {
    EXPECT_GE(job["timings_ms"][t].get<double>(), 0.0) << t;
  }
  // Every stage runs within the page's wall time, on one thread at a time.
  for (const char* t :
       {"read", "input_conversion", "colour_table", "halftone_setup", "halftoning", "writing"}) {
    const double share = job["timing_shares"][t];
    EXPECT_GE(share, 0.0) << t;
    EXPECT_LE(share, 1.0) << t;
    EXPECT_LE(job["timings_ms"][t].get<double>(), job["timings_ms"]["total"].get<double>()) << t;
  }
  EXPECT_GT(job["peak_memory_bytes"].get<int64_t>(), 0);
}

// Full ink on one axis is a large dot on every pixel of that ink's plane:
// the split table gives its top level to large dots only.
TEST_F(PrintCommand, SolidColoursPrintTheirInkOnly) {
  // The plane number is the one that must be covered completely; the remaining planes must stay
  // empty.
  struct Case {
    const char* name;
    ColourSpace space;
    std::vector<uint8_t> pixel;
    std::vector<std::string> options;
    int plane;  // -1: no ink at all
  };
  // RGB and gray samples are light, so 255 is bare paper, while CMYK samples are ink, so 255 is
  // full coverage and four zeros are paper. Cyan in RGB is {0, 255, 255}: only red is absorbed,
  // which calls for plane 0 alone.
  const std::vector<Case> cases = {
      {"white", ColourSpace::kRgb, {255, 255, 255}, {}, -1},
      {"cyan", ColourSpace::kRgb, {0, 255, 255}, {}, 0},
      {"magenta", ColourSpace::kRgb, {255, 0, 255}, {}, 1},
      {"yellow", ColourSpace::kRgb, {255, 255, 0}, {}, 2},
      {"cmyk-black", ColourSpace::kCmyk, {0, 0, 0, 255}, {}, 3},
      {"cmyk-paper", ColourSpace::kCmyk, {0, 0, 0, 0}, {}, -1},
      {"mode10-cyan", ColourSpace::kRgb, {0, 255, 255}, {"--engine", "cmyk"}, 0},
      {"mode10-yellow", ColourSpace::kRgb, {255, 255, 0}, {"--engine", "cmyk"}, 2},
      {"gray-white", ColourSpace::kGray, {255}, {"--engine", "gray"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path(std::string(c.name) + ".tif").string();
    // TIFF is used because it can hold the CMYK cases, which PNG cannot.
    image::WriteTiff(file, Solid(32, 32, c.space, c.pixel));
    std::vector<std::string> args = {"print", file, "-o", Path(c.name).string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(Path(c.name) / "job.json");
    const int64_t dots =
        job["geometry"]["dots_wide"].get<int64_t>() * job["geometry"]["dots_high"].get<int64_t>();
    for (const auto& plane : job["planes"]) {
      const auto& counts = plane["dot_counts"];
      // The value -1 equals no plane number, so for the paper cases every plane takes the other
      // branch and must have no dots.
      if (plane["plane"] == c.plane) {
        // Large dots equal to the number of dots on the page leave no room for another size or for
        // a gap.
        EXPECT_EQ(counts["large"], dots) << plane["ink"];
        EXPECT_EQ(counts["small"], 0) << plane["ink"];
      } else {
        EXPECT_EQ(counts["small"].get<int64_t>() + counts["medium"].get<int64_t>() +
                      counts["large"].get<int64_t>(),
                  0)
            << plane["ink"];
      }
    }
  }
}

// The bar is drawn only on a terminal; `script` gives the program one.
TEST_F(PrintCommand, ProgressBarOnlyOnATerminal) {
  // Run captures the error stream, so the program sees no terminal there and must leave the stream
  // empty.
  const ToolResult plain = Run({"print", Path("chart.png").string(), "-o", Path("plain").string()});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  // Skipping ends the test here, after the half that needs no terminal has been checked.
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
  // Quoted twice: here for the shell that script starts, and once more as a whole for the shell of
  // std::system.
  const std::string command = Quote(PZN_TOOL) + " print " + Quote(Path("chart.png").string()) +
                              " -o " + Quote(Path("tty").string());
  // The -e option makes script return the exit code of the command, without which the check below
  // would say nothing about the print. The typescript goes to /dev/null, as the terminal's output
  // is already caught in tty.txt.
  const std::string run =
      "/usr/bin/script -qec " + Quote(command) + " /dev/null >" + Quote(Path("tty.txt").string());
  ASSERT_EQ(std::system(run.c_str()), 0);
  const std::string shown = ReadText(Path("tty.txt"));
  EXPECT_NE(shown.find("] 100%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[#"), std::string::npos) << shown;
}

// No engine is named, so the choice comes from the colour space of the image: one gray channel
// selects gray2.
TEST_F(PrintCommand, GrayImagesGoToTheSingleInkEngines) {
  image::WritePnm(Path("gray.pgm").string(), Solid(40, 30, ColourSpace::kGray, {0}));
  const ToolResult r = Run({"print", Path("gray.pgm").string(), "-o", Path("out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json job = ReadJson(Path("out") / "job.json");
  EXPECT_EQ(job["settings"]["engine"], "gray2");
  EXPECT_EQ(job["input"]["colour_space"], "gray");
  // Paper black is full ink: a large dot everywhere.
  EXPECT_EQ(
      job["planes"][0]["dot_counts"]["large"],
      job["geometry"]["dots_wide"].get<int64_t>() * job["geometry"]["dots_high"].get<int64_t>());
}

TEST_F(PrintCommand, ImagesInParallelGiveWhatEachGivesAlone) {
  // The pages differ in size and content, so that data leaking from one to another would show in
  // the dots.
  image::WritePng(Path("a.png").string(), image::MakeTestChart(120, 80).image);
  image::WritePng(Path("b.png").string(), Solid(64, 48, ColourSpace::kRgb, {30, 140, 220}));
  image::WritePng(Path("c.png").string(), image::MakeTestChart(96, 64).image);
  ToolResult r = Run({"print", Path("a.png").string(), Path("b.png").string(),
                      Path("c.png").string(), "-j", "3", "-o", Path("batch").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"a", "b", "c"}) {
    SCOPED_TRACE(name);
    // The single run writes straight into its folder, while the batch adds a folder per image; the
    // file names inside are the same, which lets the loop pair them.
    r = Run({"print", Path(std::string(name) + ".png").string(), "-o",
             Path(std::string("alone-") + name).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(Path("batch") / name / "job.json");
    for (const auto& plane : job["planes"]) {
      const std::string file = plane["file"];
      // Compared byte by byte: the number of workers must not move a single dot.
      EXPECT_EQ(ReadBytes(Path("batch") / name / file),
                ReadBytes(Path(std::string("alone-") + name) / file))
          << file;
    }
  }
}

// --planes picks the files; rows whose last byte is partly dots (270 dots
// of one or two bits) must count and show only the dots.
TEST_F(PrintCommand, PlanesOptionChoosesTheFilesAndTheyAgree) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool packed;
    bool viewable;
  };
  // At 200 pixels per inch the 75 pixels become 270 dots: 540 bits, or 67 and a half bytes, per
  // two-bit row, and 33 bytes and 6 bits per one-bit row. The first two cases show that leaving
  // the option out equals asking for packed.
  const std::vector<Case> cases = {
      {"default", {}, true, false},
      {"packed", {"--planes", "packed"}, true, false},
      {"pgm", {"--planes", "pgm"}, false, true},
      {"both-mode7", {"--planes", "both", "--ppi", "200"}, true, true},
      {"both-mode8",
       {"--planes", "both", "--ppi", "200", "--bits", "1", "--media", "PlainPaper"},
       true,
       true},
      {"both-mode10", {"--planes", "both", "--ppi", "200", "--engine", "cmyk"}, true, true},
      {"both-mode11",
       {"--planes", "both", "--ppi", "200", "--engine", "gray", "--bits", "1"},
       true,
       true},
  };
  image::WritePng(Path("small.png").string(), image::MakeTestChart(75, 41).image);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = Path(c.name);
    std::vector<std::string> args = {"print", Path("small.png").string(), "-o", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(out / "job.json");
    ASSERT_FALSE(job["planes"].empty());
    for (const auto& plane : job["planes"]) {
      EXPECT_EQ(plane.contains("packed_file"), c.packed);
      EXPECT_EQ(plane.contains("viewable_file"), c.viewable);
      // The dash ends the number, so the prefix of plane 1 would not also match a plane 10.
      const std::string stem = "plane" + std::to_string(plane["plane"].get<int>()) + "-";
      std::set<std::string> expected;
      if (c.packed) expected.insert(plane["packed_file"].get<std::string>());
      if (c.viewable) expected.insert(plane["viewable_file"].get<std::string>());
      std::set<std::string> written;
      for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind(stem, 0) == 0) written.insert(name);
      }
      // Comparing sets works both ways: a file that is missing and one that was not asked for both
      // fail.
      EXPECT_EQ(written, expected);
      // The general entry names the packed file whenever there is one and falls back to the
      // viewable one, so readers that want any file of the plane can use it.
      EXPECT_EQ(plane["file"], c.packed ? plane["packed_file"] : plane["viewable_file"]);
      if (c.packed && c.viewable) ExpectPlaneFilesAgree(job, plane, out);
    }
  }
}

// The preview, summed band by band as the rows pass, is the page's dots
// averaged over each preview pixel: every dot covers its pixel's share by
// its code (a third per two-bit step, all of it for a one-bit dot), the
// inks multiply as layers on white paper. The sizes are chosen so that
// preview pixels take unequal numbers of dots, several dots at once (a
// wide image is shrunk), or none (more preview rows than dot rows).
TEST_F(PrintCommand, PreviewIsTheDotsAveragedOverEachPixel) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"mode7-uneven", 75, 41, {"--ppi", "200"}},
      {"mode8-uneven", 75, 41, {"--ppi", "200", "--bits", "1", "--media", "PlainPaper"}},
      {"mode10-uneven", 75, 41, {"--ppi", "200", "--engine", "cmyk"}},
      {"mode7-shrunk", 1300, 30, {"--ppi", "720"}},
      {"mode11-sparse-rows", 40, 40, {"--ppi", "1440", "--engine", "gray", "--bits", "1"}},
  };
  // Gives each ink's colour as three reflectances, where 1 is the white of the paper; the expected
  // preview is computed from these.
  const nlohmann::json manifest = ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path image = Path(std::string(c.name) + ".png");
    image::WritePng(image.string(), image::MakeTestChart(c.width, c.height).image);
    const fs::path out = Path(c.name);
    std::vector<std::string> args = {"print", image.string(), "-o", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(out / "job.json");
    const int width = job["geometry"]["dots_wide"];
    const int height = job["geometry"]["dots_high"];
    const int bits = job["bits"];
    const Image preview = image::ReadImage((out / "preview.png").string());
    ASSERT_EQ(preview.width, job["preview"]["width"].get<int>());
    ASSERT_EQ(preview.height, job["preview"]["height"].get<int>());
    std::vector<std::vector<int>> planes;
    std::vector<std::array<double, 3>> inks;
    for (const auto& plane : job["planes"]) {
      planes.push_back(PackedCodes(ReadBytes(out / plane["packed_file"]), job));
      // PackedCodes returns nothing for a file of the wrong size, and the loops below index the
      // codes without checking, so the test has to stop here.
      ASSERT_EQ(static_cast<int64_t>(planes.back().size()), int64_t{width} * height);
      inks.push_back(manifest["ink_colours"][plane["ink"].get<std::string>()]);
    }
    // Counts every wrong sample, though only the first five are printed.
    int mismatches = 0;
    // Declared outside the loop over preview rows and never reset, so the dot rows are handed out
    // in order and each is used once.
    int y = 0;
    for (int py = 0; py < preview.height; ++py) {
      // Holds the summed coverage of one preview row, the planes of a pixel side by side: plane p
      // of pixel px is at px * planes.size() + p. It starts at zero for every row.
      std::vector<double> coverage(static_cast<size_t>(preview.width) * planes.size());
      std::vector<int> samples(preview.width);
      // The end is computed from the whole page, so rounding does not add up and the last preview
      // row ends exactly at height. With 147 dot rows on 41 preview rows the ends are 3, 7 and 10,
      // giving 3, 4 and 3 rows. If the end has not moved, the preview row takes no dots. The
      // 64-bit product cannot overflow for int sizes.
      for (const int yEnd = static_cast<int>(int64_t{py + 1} * height / preview.height); y < yEnd;
           ++y) {
        for (int x = 0; x < width; ++x) {
          // With 270 dots on 75 pixels, dot 3 gives 225 / 270 = 0 and dot 4 gives 300 / 270 = 1,
          // so the first pixel takes four dots; the third takes only dots 8 to 10.
          const int px = static_cast<int>(int64_t{x} * preview.width / width);
          ++samples[px];
          for (size_t p = 0; p < planes.size(); ++p) {
            // The codes lie row by row without padding, unlike the bytes of the file, so the index
            // uses the width and not the stride.
            const int code = planes[p][static_cast<size_t>(y) * width + x];
            coverage[px * planes.size() + p] += bits == 1 ? (code != 0 ? 1.0 : 0.0) : code / 3.0;
          }
        }
      }
      for (int px = 0; px < preview.width; ++px) {
        std::array<double, 3> reflectance = {1.0, 1.0, 1.0};
        for (size_t p = 0; p < planes.size(); ++p) {
          // A pixel without dots has zero coverage; dividing by 1 instead of 0 keeps it at plain
          // white.
          const double share = coverage[px * planes.size() + p] / std::max(1, samples[px]);
          // The uncovered part of the pixel lets the light through unchanged: an ink that reflects
          // 0.2 on half of the pixel leaves 1 - 0.5 * 0.8 = 0.6 of it, and the next ink multiplies
          // that.
          for (int k = 0; k < 3; ++k) reflectance[k] *= 1.0 - share * (1.0 - inks[p][k]);
        }
        for (int k = 0; k < 3; ++k) {
          const long expected = std::lround(std::clamp(reflectance[k], 0.0, 1.0) * 255.0);
          // The values must be equal, with no tolerance. The counter is raised only for a sample
          // that differs, because the right side is not evaluated otherwise.
          if (preview.At(px, py)[k] != expected && ++mismatches <= 5) {
            // The sample is widened to int, since a uint8_t would be printed as a character.
            ADD_FAILURE() << "preview pixel " << px << ", " << py << " channel " << k << ": "
                          << int{preview.At(px, py)[k]} << ", the dots give " << expected;
          }
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// Modes 7 and 8 draw random numbers: a page printed after another on the
// same worker, or beside others, gets the dots it gets alone.
TEST_F(PrintCommand, EveryPageGivesItsLoneDotsWhateverRanBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"mode7", {}},
      {"mode8", {"--bits", "1", "--media", "PlainPaper"}},
  };
  image::WritePng(Path("p1.png").string(), image::MakeTestChart(120, 80).image);
  // An identical copy under another name: both pages must give the same dots as the single run,
  // whichever place they take in the batch.
  fs::copy_file(Path("p1.png"), Path("p2.png"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path alone = Path(std::string(c.name) + "-alone");
    std::vector<std::string> args = {"print", Path("p1.png").string(), "-o", alone.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Supplies the names of the plane files; the batch folders are compared by these names.
    const nlohmann::json job = ReadJson(alone / "job.json");
    // With one worker p2 is printed after p1 on the same thread; with two the pages can run side
    // by side.
    for (const char* jobs : {"1", "2"}) {
      const fs::path batch = Path(std::string(c.name) + "-j" + jobs);
      args = {"print", Path("p1.png").string(), Path("p2.png").string(), "-j", jobs,
              "-o",    batch.string()};
      args.insert(args.end(), c.options.begin(), c.options.end());
      r = Run(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      for (const char* page : {"p1", "p2"}) {
        for (const auto& plane : job["planes"]) {
          const std::string file = plane["file"];
          EXPECT_EQ(ReadBytes(batch / page / file), ReadBytes(alone / file))
              << "-j " << jobs << " " << page << " " << file;
        }
        // The preview is compared as well, as it is built while the rows pass and could differ
        // even where the planes agree.
        EXPECT_EQ(ReadBytes(batch / page / "preview.png"), ReadBytes(alone / "preview.png"))
            << "-j " << jobs << " " << page;
      }
    }
  }
}

TEST_F(PrintCommand, InkIdentificationCorrectsTheTable) {
  // Only the files of this run are needed, as the reference for the comparison of the cyan plane.
  PrintChart({}, "plain");
  // One value for each of the seven planes, in plane order, so the first belongs to cyan.
  const nlohmann::json corrected = PrintChart({"--ink-ids", "60,40,50,61,50,47,50"}, "corrected");
  EXPECT_EQ(corrected["settings"]["ink_ids"], nlohmann::json({60, 40, 50, 61, 50, 47, 50}));
  // Cyan reads 60 against the table's 50: it is corrected, and its plane changes.
  EXPECT_NE(ReadBytes(Path("plain") / "plane0-cyan.pgm"),
            ReadBytes(Path("corrected") / "plane0-cyan.pgm"));
  // The x is not a number, and the list must be refused with a line that names the option.
  const ToolResult bad = Run(
      {"print", Path("chart.png").string(), "-o", Path("bad").string(), "--ink-ids", "50,x,50"});
  EXPECT_TRUE(IsOneLineError(bad)) << bad.err;
  EXPECT_NE(bad.err.find("--ink-ids"), std::string::npos);
}

TEST_F(PrintCommand, IccProfilesConvertThroughLittleCms) {
  WriteBlackOnlyProfile(Path("black.icc").string());
  image::WritePng(Path("red.png").string(), Solid(32, 32, ColourSpace::kRgb, {255, 0, 0}));
  // Only the output profile is given: that alone is enough to switch from the built-in conversion
  // to ICC.
  ToolResult r = Run({"print", Path("red.png").string(), "-o", Path("icc").string(), "--output-icc",
                      Path("black.icc").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json job = ReadJson(Path("icc") / "job.json");
  EXPECT_EQ(job["input"]["conversion"], "icc");
  // Red through that profile is black ink alone: no cyan, magenta or yellow.
  for (int plane = 0; plane < 3; ++plane) {
    // Planes 0 to 2 are cyan, magenta and yellow, and black follows as plane 3. The three dot
    // sizes are added because any size at all would mean ink.
    const auto& counts = job["planes"][plane]["dot_counts"];
    EXPECT_EQ(counts["small"].get<int64_t>() + counts["medium"].get<int64_t>() +
                  counts["large"].get<int64_t>(),
              0)
        << job["planes"][plane]["ink"];
  }
  const auto& black = job["planes"][3]["dot_counts"];
  EXPECT_GT(black["small"].get<int64_t>() + black["medium"].get<int64_t>() +
                black["large"].get<int64_t>(),
            0);

  // An RGB profile where the printer's CMYK profile belongs.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  // The tool reads the profile from disk, so it is saved first. The handle belongs to this test
  // and has to be closed here.
  cmsSaveProfileToFile(srgb, Path("srgb.icc").string().c_str());
  cmsCloseProfile(srgb);
  r = Run({"print", Path("red.png").string(), "-o", Path("wrong").string(), "--output-icc",
           Path("srgb.icc").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("not a CMYK profile"), std::string::npos) << r.err;
  // Now the output profile is accepted, as above, but the same black-only profile is also given as
  // the input profile of an RGB image. Only the form of the error is checked, not its wording.
  r = Run({"print", Path("red.png").string(), "-o", Path("wrong").string(), "--input-icc",
           Path("black.icc").string(), "--output-icc", Path("black.icc").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
}

TEST_F(PrintCommand, SettingsTheProfileLacksAreNamed) {
  struct Case {
    std::vector<std::string> options;
    const char* expected;
  };
  // Each text holds the value that was asked for, or the way to mend it. In the last case 240
  // pixels at 10 per inch are 24 inches, which at 2880 dots per inch would need 69120 dots across.
  const std::vector<Case> cases = {
      {{"--media", "Canvas"}, "no medium Canvas"},
      {{"--resolution", "600x600"}, "no resolution 600x600"},
      {{"--resolution", "720by720"}, "not of the form"},
      {{"--engine", "cmyk", "--bits", "1"}, "no bit depth 1"},
      {{"--colour", "Sepia"}, "no colour setting Sepia"},
      {{"--profile", "/nonexistent/profile"}, "no profile in /nonexistent/profile"},
      {{"--ppi", "10", "--resolution", "2880x720"}, "raise --ppi or lower the resolution"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"print", Path("chart.png").string(), "-o", Path("x").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    // The expected text is printed with a failure, since these cases have no name of their own to
    // trace.
    EXPECT_TRUE(IsOneLineError(r)) << c.expected << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
}

TEST_F(PrintCommand, UnreadableImagesAreNamed) {
  // The eight bytes of the PNG signature and then two bytes where the first chunk should begin:
  // recognised as PNG, but with nothing to decode.
  WriteBytes(Path("broken.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
  // The header announces 4 x 4 pixels of three bytes, 48 in all, and only three bytes follow.
  WriteBytes(Path("short.ppm"),
             {'P', '6', '\n', '4', ' ', '4', '\n', '2', '5', '5', '\n', 1, 2, 3});
  WriteBytes(Path("text.txt"), {'h', 'e', 'l', 'l', 'o'});
  for (const char* name : {"broken.png", "short.ppm", "text.txt"}) {
    const ToolResult r = Run({"print", Path(name).string(), "-o", Path("x").string()});
    EXPECT_TRUE(IsOneLineError(r)) << name << ": " << r.err;
    // The message must contain the file's name, so that in a batch the user can tell which image
    // is meant.
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
  }
}

// Rows that fail to decode half way down stop the page's other stages
// too; a page beside it in the batch is printed as it would be alone.
TEST_F(PrintCommand, AnImageFailingMidPageStopsOnlyItsPage) {
  image::WritePng(Path("whole.png").string(), image::MakeTestChart(600, 400).image);
  std::vector<uint8_t> half = ReadBytes(Path("whole.png"));
  // Half of the file keeps the header and the first part of the image data, so the page starts
  // normally and fails only once its rows are being decoded.
  half.resize(half.size() / 2);
  WriteBytes(Path("half.png"), half);
  // With one worker the good page comes after the failed one on the same thread; with two they may
  // overlap.
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const fs::path out = Path(std::string("batch") + jobs);
    const ToolResult r = Run({"print", Path("half.png").string(), Path("chart.png").string(), "-j",
                              jobs, "-o", out.string()});
    // One failed page is enough for exit code 1, even though the other was printed.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find("half.png"), std::string::npos) << r.err;
    const nlohmann::json job = ReadJson(out / "chart" / "job.json");
    EXPECT_EQ(job["input"]["width"], kChartWidth);
    // The failed page must leave no job description, so its folder cannot be taken for a finished
    // job.
    EXPECT_FALSE(fs::exists(out / "half" / "job.json"));
  }
}

TEST_F(PrintCommand, MissingAndRefusedResourcesAreNamed) {
  const fs::path missing = CopyOfDemoProfile("missing");
  fs::remove(missing / "2150.res");
  // The cmyk engine is chosen because it is the one that needs resource 2150 here.
  ToolResult r = Run({"print", Path("chart.png").string(), "-o", Path("x").string(), "--engine",
                      "cmyk", "--profile", missing.string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("resource 2150 is missing from " + missing.string()), std::string::npos)
      << r.err;

  // A split entry of mode 10 that asks for more than all pixels: well formed,
  // but the engine refuses it.
  const fs::path refused = CopyOfDemoProfile("refused");
  std::vector<uint8_t> split = ReadBytes(refused / "2150.res");
  // Bytes 632 to 634, the three values of one entry, become 100 each, 300 together. The length and
  // the other bytes stay as they were, so it is the engine and not the file reading that objects.
  split[32 + 3 * 200] = split[32 + 3 * 200 + 1] = split[32 + 3 * 200 + 2] = 100;
  WriteBytes(refused / "2150.res", split);
  r = Run({"print", Path("chart.png").string(), "-o", Path("x").string(), "--engine", "cmyk",
           "--profile", refused.string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  // The line has to carry the engine's call, its return code and the resource number, so that the
  // faulty file can be found from the message alone.
  EXPECT_NE(r.err.find("HalftoneSetResource returned RC_BAD_DOT_SPLIT for resource 2150"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace pzn::tools_test
