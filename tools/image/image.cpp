/*
 * Maps each colour space to its channel count and name, and sizes pixel buffers by that count.
 */
#include "image/image.h"

namespace pzn::image {

int ChannelsOf(ColourSpace space) {
  switch (space) {
    case ColourSpace::kGray:
      return 1;
    case ColourSpace::kRgb:
      return 3;
    case ColourSpace::kCmyk:
      return 4;
  }
  return 3;
}

const char* NameOf(ColourSpace space) {
  switch (space) {
    case ColourSpace::kGray:
      return "gray";
    case ColourSpace::kRgb:
      return "rgb";
    case ColourSpace::kCmyk:
      return "cmyk";
  }
  return "rgb";
}

// The cast makes the product a size_t, beyond int's range where needed. Samples start at zero.
Image::Image(int w, int h, ColourSpace s)
    : width(w), height(h), space(s), pixels(static_cast<size_t>(w) * h * ChannelsOf(s)) {}

}  // namespace pzn::image
