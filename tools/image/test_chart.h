// The print test chart: gray and colour ramps, ink patches, fine lines and
// a smooth photo-like field.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "image/image.h"

namespace pzn::image {

// A rectangle of one colour; the preview of a print can be compared with it.
struct ChartPatch {
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::array<uint8_t, 3> rgb{};
};

// Rows of the chart's continuous parts.
struct ChartRows {
  int top = 0;
  int height = 0;
};

struct TestChart {
  Image image;  // RGB
  std::vector<ChartPatch> patches;
  // Gray, cyan, magenta and yellow ramps, paper white at the left.
  std::array<ChartRows, 4> ramps{};
  ChartRows smoothField;  // hue across, lightness down
};

// width and height at least 64 x 48.
TestChart MakeTestChart(int width, int height);

}  // namespace pzn::image
