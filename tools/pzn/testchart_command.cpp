/*
 * Adds the testchart subcommand, whose callback checks the size, draws the chart and writes it in
 * the format the extension selects.
 */
#include <sstream>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"

namespace pzn::cli {

void AddTestChart(CLI::App& app) {
  struct Options {
    std::string file;
    std::string size = "600x400";
  };
  // The callback runs after this function has returned, so it holds the options through a shared
  // pointer, not a reference.
  auto o = std::make_shared<Options>();
  CLI::App* chart = app.add_subcommand(
      "testchart", "Write a print test chart (PNG, TIFF or PPM by the file's extension)");
  chart->add_option("-o,--output", o->file, "Image file to write")->required();
  chart->add_option("--size", o->size, "Width x height in pixels, e.g. 600x400");
  chart->callback([o] {
    int width = 0;
    int height = 0;
    char x = 0;
    std::istringstream s(o->size);
    if (!(s >> width >> x >> height) || x != 'x' || !s.eof() || width < 64 || height < 48 ||
        width > 16384 || height > 16384) {
      throw CommandError("--size \"" + o->size + "\": give WIDTHxHEIGHT from 64x48 to 16384x16384");
    }
    const image::Image picture = image::MakeTestChart(width, height).image;
    const std::string& f = o->file;
    // The length test comes first because the subtraction would wrap for a name shorter than the
    // suffix.
    auto endsWith = [&](const std::string& suffix) {
      return f.size() >= suffix.size() &&
             f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    try {
      if (endsWith(".tif") || endsWith(".tiff")) {
        image::WriteTiff(f, picture);
      } else if (endsWith(".ppm") || endsWith(".pnm")) {
        image::WritePnm(f, picture);
      } else {
        // Any other extension gives a PNG, and so does ".TIF", since the comparison is
        // case-sensitive.
        image::WritePng(f, picture);
      }
    } catch (const image::ImageError& e) {
      throw CommandError(e.what());
    }
  });
}

}  // namespace pzn::cli
