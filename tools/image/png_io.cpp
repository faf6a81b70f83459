/*
 * Reads and writes PNG files through libpng's simplified interface, with a png_image struct
 * carrying the size, format and error text between calls. A read takes two steps: the first fills
 * in the header data, and the format chosen in between tells the second what to convert the pixels
 * to.
 */
#include <png.h>

#include <cstring>

#include "image/image_io.h"

namespace pzn::image {

Image ReadPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    throw ImageError(path + ": " + png.message);
  }
  // Palette images carry the colour flag too, so they are read as RGB.
  const bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
  // Transparent pixels are laid on white paper.
  png.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height),
              colour ? ColourSpace::kRgb : ColourSpace::kGray);
  const png_color white = {255, 255, 255};
  // A row stride of 0 means rows without padding, which is how Image stores them.
  if (png_image_finish_read(&png, &white, image.pixels.data(), 0, nullptr) == 0) {
    const std::string message = png.message;
    png_image_free(&png);
    throw ImageError(path + ": " + message);
  }
  return image;
}

void WritePng(const std::string& path, const Image& image) {
  if (image.space == ColourSpace::kCmyk) throw ImageError(path + ": PNG holds gray or RGB only");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.space == ColourSpace::kRgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
    throw ImageError(path + ": " + png.message);
  }
}

}  // namespace pzn::image
