/*
 * Writes a gray or RGB image as a PNG through libpng's simplified interface, refusing CMYK.
 */
#include <png.h>

#include <cstring>

#include "image/image_io.h"

namespace pzn::image {

void WritePng(const std::string& path, const Image& image) {
  if (image.space == ColourSpace::kCmyk) throw ImageError(path + ": PNG holds gray or RGB only");
  png_image png;
  // libpng expects the fields not set below to be zero.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.space == ColourSpace::kRgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  // A row stride of 0 means rows packed without gaps.
  if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
    throw ImageError(path + ": " + png.message);
  }
}

}  // namespace pzn::image
