/*
 * Scales a page of engine input to the dot grid and halftones it band by band. HalftonePage sizes
 * all output rows first, then for each band copies the nearest source pixels into reused buffers,
 * points the engine at them and at the output rows, and advances the progress. The first failing
 * band ends the loop, and its rows go back in the result.
 */
#include "pzn/page_bands.h"

#include <algorithm>

#include "scenario/scenario.h"

namespace pzn::cli {
namespace {

constexpr uint8_t kPlainAttribute = 0x55;

}  // namespace

int BandRows(int mode) { return scenario::PairedRows(mode) ? 2 : 4; }

PageResult HalftonePage(HalftoneInstance* instance, int mode, int bits, const image::Image& input,
                        int width, int height, Progress& progress) {
  PageResult result;
  image::DotPlanes& dots = result.dots;
  dots.width = width;
  dots.height = height;
  dots.planes = scenario::PlanesOf(mode);
  dots.bits = bits;
  // Four spare bytes per plane take the filler dot an odd band writes past its end.
  dots.planeStride = (width * bits + 7) / 8 + 4;
  dots.rows.assign(height,
                   std::vector<uint8_t>(static_cast<size_t>(dots.planes) * dots.planeStride));
  const bool paired = scenario::PairedRows(mode);
  const int bandRows = BandRows(mode);
  const int bytesPerDot = input.channels();
  std::vector<int> sourceColumn(width);
  for (int x = 0; x < width; ++x) {
    // The division rounds down, so an image 300 pixels wide on 1200 dots gives dots 4 to 7 pixel
    // 1. The product is 64-bit because x times the image width can exceed an int.
    sourceColumn[x] = static_cast<int>(int64_t{x} * input.width / width);
  }
  std::vector<std::vector<uint8_t>> bandInput(
      bandRows, std::vector<uint8_t>(static_cast<size_t>(width) * bytesPerDot));
  const std::vector<uint8_t> attributes(width, kPlainAttribute);
  for (int y = 0; y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    for (int i = 0; i < rows; ++i) {
      const int sourceRow = static_cast<int>(int64_t{y + i} * input.height / height);
      for (int x = 0; x < width; ++x) {
        std::copy_n(input.At(sourceColumn[x], sourceRow), bytesPerDot,
                    &bandInput[i][static_cast<size_t>(x) * bytesPerDot]);
      }
    }
    // Entries past the rows of a short last band stay null.
    const uint8_t* inputs[4] = {};
    uint8_t* outputs[4] = {};
    if (paired) {
      inputs[0] = bandInput[0].data();
      // A page of odd height ends in a band of one row, which has no second input. Slots 2 and 3
      // hold attribute bytes, one per dot, the same for both rows.
      inputs[1] = rows > 1 ? bandInput[1].data() : nullptr;
      inputs[2] = attributes.data();
      inputs[3] = attributes.data();
    } else {
      for (int i = 0; i < rows; ++i) inputs[i] = bandInput[i].data();
    }
    for (int i = 0; i < rows; ++i) outputs[i] = dots.rows[y + i].data();
    result.rc = Halftone(instance, inputs, outputs, dots.planeStride, 0, width, 0, rows, y, 0, 0);
    if (result.rc != RC_OK) {
      result.failedRow = y;
      result.failedRows = rows;
      return result;
    }
    progress.Advance(rows);
  }
  return result;
}

}  // namespace pzn::cli
