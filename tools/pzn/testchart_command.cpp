/*
 * Writes a generated test chart to an image file whose extension decides the format. The callback
 * checks the extension, the size and the target folder before it draws, so a mistyped option costs
 * no rendering time. Mistakes in the options are thrown as UsageError, and a missing folder or a
 * failed write as CommandError.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"

namespace pzn::cli {
namespace {

enum class ChartFormat { kPng, kTiff, kPnm, kJpeg };

// The format the file's extension names; a name the writers cannot honour
// is refused rather than given bytes of another format.
ChartFormat FormatOf(const std::string& file) {
  // Includes the dot and covers just the last part: a.b.PNG gives ".PNG", lowered to ".png" below.
  // A file named only ".png" counts as having no extension.
  std::string extension = std::filesystem::path(file).extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char can hold for bytes above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return ChartFormat::kPng;
  if (extension == ".tif" || extension == ".tiff") return ChartFormat::kTiff;
  if (extension == ".ppm" || extension == ".pnm") return ChartFormat::kPnm;
  if (extension == ".jpg" || extension == ".jpeg") return ChartFormat::kJpeg;
  throw UsageError("-o " + file +
                   ": the chart is written as .png, .tif, .tiff, .ppm, .pnm, .jpg or .jpeg" +
                   (extension.empty() ? std::string(" (the name has no extension)")
                                      : " (not " + extension + ")"));
}

}  // namespace

void AddTestChart(CLI::App& app) {
  struct Options {
    std::string file;
    // Must itself be a valid size, as it goes through the same parsing as a given one; the help
    // text shows it through capture_default_str.
    std::string size = "600x400";
  };
  auto o = std::make_shared<Options>();
  CLI::App* chart = app.add_subcommand(
      "testchart", "Write a print test chart (PNG, TIFF, PPM or JPEG by the file's extension)");
  chart
      ->add_option("-o,--output", o->file,
                   "Image file to write: .png, .tif, .tiff, .ppm, .pnm, .jpg or .jpeg")
      ->required();
  chart->add_option("--size", o->size, "Width x height in pixels, 64x48 to 16384x16384")
      ->capture_default_str();
  chart->callback([o] {
    const ChartFormat format = FormatOf(o->file);
    int width = 0;
    int height = 0;
    char x = 0;
    std::istringstream s(o->size);
    // The bounds come last, after both numbers are known to have been read. A number too large for
    // int fails the read and is refused here as well. The upper limit still allows 268,435,456
    // pixels.
    if (!(s >> width >> x >> height) || x != 'x' || !s.eof() || width < 64 || height < 48 ||
        width > 16384 || height > 16384) {
      throw UsageError("--size \"" + o->size + "\": give WIDTHxHEIGHT from 64x48 to 16384x16384");
    }
    const std::filesystem::path folder = std::filesystem::path(o->file).parent_path();
    std::error_code error;
    // A bare name such as chart.png has an empty parent, meaning the current directory, and needs
    // no test. A folder that cannot be examined counts as missing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
      throw CommandError("cannot write " + o->file + ": there is no folder " + folder.string());
    }
    const image::Image picture = image::MakeTestChart(width, height).image;
    try {
      // There is no default case, so a format added to ChartFormat needs its own branch here as
      // well as its extension in FormatOf.
      switch (format) {
        case ChartFormat::kTiff:
          image::WriteTiff(o->file, picture);
          break;
        case ChartFormat::kPnm:
          image::WritePnm(o->file, picture);
          break;
        case ChartFormat::kPng:
          image::WritePng(o->file, picture);
          break;
        case ChartFormat::kJpeg:
          image::WriteJpeg(o->file, picture);
          break;
      }
    } catch (const image::ImageError& e) {
      throw CommandError(e.what());
    }
  });
}

}  // namespace pzn::cli
