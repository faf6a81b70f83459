// An 8-bit raster image as the tools read and write it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pzn::image {

enum class ColourSpace { kGray, kRgb, kCmyk };

int ChannelsOf(ColourSpace space);
const char* NameOf(ColourSpace space);

struct Image {
  int width = 0;
  int height = 0;
  ColourSpace space = ColourSpace::kRgb;
  std::vector<uint8_t> pixels;  // row by row, ChannelsOf(space) bytes per pixel

  Image() = default;
  Image(int w, int h, ColourSpace s);
  int channels() const { return ChannelsOf(space); }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * channels()]; }
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * channels()];
  }
};

// Every reading or writing failure: the message names the file and the fault.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pzn::image
