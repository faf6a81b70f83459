#include "image/test_chart.h"

#include <algorithm>
#include <cmath>

namespace pzn::image {
namespace {

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

void Fill(Image& image, int x0, int y0, int w, int h, std::array<uint8_t, 3> rgb) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) std::copy(rgb.begin(), rgb.end(), image.At(x, y));
}

// Hue (0 ... 1) at full saturation and value to RGB.
std::array<double, 3> Hue(double h) {
  std::array<double, 3> rgb{};
  const double offsets[3] = {5.0, 3.0, 1.0};
  for (int c = 0; c < 3; ++c) {
    const double k = std::fmod(offsets[c] + h * 6.0, 6.0);
    rgb[c] = 1.0 - std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
  }
  return rgb;
}

}  // namespace

TestChart MakeTestChart(int width, int height) {
  TestChart chart;
  chart.image = Image(width, height, ColourSpace::kRgb);
  Image& img = chart.image;
  std::fill(img.pixels.begin(), img.pixels.end(), 255);

  const int band = height / 6;
  int y = 0;

  // A gray step wedge of eleven patches from white to black.
  const int steps = 11;
  for (int i = 0; i < steps; ++i) {
    const int x0 = i * width / steps;
    const int x1 = (i + 1) * width / steps;
    const uint8_t v = ToByte(255.0 - 255.0 * i / (steps - 1));
    const ChartPatch p{
        "gray " + std::to_string(100 * i / (steps - 1)) + "%", x0, y, x1 - x0, band, {v, v, v}};
    Fill(img, p.x, p.y, p.width, p.height, p.rgb);
    chart.patches.push_back(p);
  }
  y += band;

  // The colours of the inks and their two-ink mixtures.
  const std::vector<std::pair<std::string, std::array<uint8_t, 3>>> inks = {
      {"cyan", {0, 255, 255}},
      {"magenta", {255, 0, 255}},
      {"yellow", {255, 255, 0}},
      {"black", {0, 0, 0}},
      {"red", {255, 0, 0}},
      {"green", {0, 255, 0}},
      {"blue", {0, 0, 255}},
      {"light cyan", {170, 255, 255}},
      {"light magenta", {255, 170, 255}},
      {"light gray", {200, 200, 200}},
      {"skin", {235, 190, 160}},
      {"sky", {120, 170, 230}}};
  for (size_t i = 0; i < inks.size(); ++i) {
    const int x0 = static_cast<int>(i * width / inks.size());
    const int x1 = static_cast<int>((i + 1) * width / inks.size());
    const ChartPatch p{inks[i].first, x0, y, x1 - x0, band, inks[i].second};
    Fill(img, p.x, p.y, p.width, p.height, p.rgb);
    chart.patches.push_back(p);
  }
  y += band;

  // Continuous ramps: gray, then cyan, magenta and yellow from paper white
  // to full ink, each a quarter of the band high.
  const std::array<std::array<double, 3>, 4> rampInks = {
      {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int r = 0; r < 4; ++r) {
    const int y0 = y + r * band / 4;
    const int y1 = y + (r + 1) * band / 4;
    chart.ramps[r] = {y0, y1 - y0};
    for (int x = 0; x < width; ++x) {
      const double t = static_cast<double>(x) / (width - 1);
      std::array<uint8_t, 3> rgb{};
      for (int c = 0; c < 3; ++c) rgb[c] = ToByte(255.0 * (1.0 - t * rampInks[r][c]));
      Fill(img, x, y0, 1, y1 - y0, rgb);
    }
  }
  y += band;

  // Fine lines: black lines one, two and three pixels wide, vertical on the
  // left half and horizontal on the right.
  const int half = width / 2;
  for (int x = 0, w = 1; x + w < half; x += 2 * w + 2, w = w % 3 + 1)
    Fill(img, x, y, w, band, {0, 0, 0});
  for (int yy = y, w = 1; yy + w < y + band; yy += 2 * w + 2, w = w % 3 + 1) {
    Fill(img, half, yy, width - half, w, {0, 0, 0});
  }
  y += band;

  // A smooth field: hue across, lightness down, with a soft highlight.
  chart.smoothField = {y, height - y};
  for (int yy = y; yy < height; ++yy) {
    const double v = static_cast<double>(yy - y) / std::max(1, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / (width - 1);
      const std::array<double, 3> hue = Hue(u);
      const double dx = u - 0.3;
      const double dy = v - 0.4;
      const double glow = std::exp(-(dx * dx + dy * dy) * 12.0);
      uint8_t* p = img.At(x, yy);
      for (int c = 0; c < 3; ++c) {
        const double saturated = hue[c] * (1.0 - 0.6 * v) + (1.0 - v) * 0.3;
        p[c] = ToByte(255.0 * std::min(1.0, saturated * (1.0 - glow) + glow));
      }
    }
  }
  return chart;
}

}  // namespace pzn::image
