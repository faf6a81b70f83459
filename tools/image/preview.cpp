/*
 * Averages the dots that fall on each preview pixel, then multiplies the inks' reflectances over
 * white. The dot rows are walked once, from top to bottom, with y running on across the preview
 * rows.
 */
#include "image/preview.h"

#include <algorithm>
#include <cmath>

namespace pzn::image {

double Coverage(int bits, int code) {
  if (bits == 1) return code != 0 ? 1.0 : 0.0;
  return code / 3.0;
}

Image MakePreview(const DotPlanes& dots, const std::vector<InkColour>& inks, int width,
                  int height) {
  Image out(width, height, ColourSpace::kRgb);
  // Planes beyond the list of inks are left out.
  const int planes = std::min(dots.planes, static_cast<int>(inks.size()));
  std::vector<int> column(dots.width);
  // With 1000 dots on 250 pixels, dot 7 lands in pixel 7 * 250 / 1000 = 1.
  for (int x = 0; x < dots.width; ++x)
    column[x] = static_cast<int>(int64_t{x} * width / dots.width);
  std::vector<double> coverage(static_cast<size_t>(width) * planes);
  std::vector<int> samples(width);
  const double levels[4] = {Coverage(dots.bits, 0), Coverage(dots.bits, 1), Coverage(dots.bits, 2),
                            Coverage(dots.bits, 3)};
  int y = 0;
  for (int py = 0; py < height; ++py) {
    std::fill(coverage.begin(), coverage.end(), 0.0);
    std::fill(samples.begin(), samples.end(), 0);
    // Ten dot rows on four preview rows end at 2, 5, 7 and 10, so none is lost or counted twice.
    const int yEnd = static_cast<int>(int64_t{py + 1} * dots.height / height);
    for (; y < yEnd; ++y) {
      for (int x = 0; x < dots.width; ++x) {
        const int px = column[x];
        ++samples[px];
        for (int p = 0; p < planes; ++p) {
          coverage[static_cast<size_t>(px) * planes + p] += levels[dots.Code(p, x, y)];
        }
      }
    }
    for (int px = 0; px < width; ++px) {
      std::array<double, 3> reflectance = {1.0, 1.0, 1.0};
      // A preview larger than the dots has pixels without samples; these stay white.
      const int n = std::max(1, samples[px]);
      for (int p = 0; p < planes; ++p) {
        const double c = coverage[static_cast<size_t>(px) * planes + p] / n;
        for (int k = 0; k < 3; ++k) reflectance[k] *= 1.0 - c * (1.0 - inks[p][k]);
      }
      uint8_t* q = out.At(px, py);
      for (int k = 0; k < 3; ++k) {
        q[k] = static_cast<uint8_t>(std::lround(std::clamp(reflectance[k], 0.0, 1.0) * 255.0));
      }
    }
  }
  return out;
}

}  // namespace pzn::image
