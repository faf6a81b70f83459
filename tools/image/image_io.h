// Reading whole images and writing PNG previews, PNM planes, TIFF and JPEG.
#pragma once

#include <string>

#include "image/image.h"

namespace pzn::image {

// The whole image OpenImage (image_source.h) reads, within the limit for
// images held whole. Throws ImageError.
Image ReadImage(const std::string& path);

// Gray or RGB images.
void WritePng(const std::string& path, const Image& image);
// Gray, RGB or CMYK (separated), 8 bits per sample.
void WriteTiff(const std::string& path, const Image& image);
// A binary gray (P5) or colour (P6) map.
void WritePnm(const std::string& path, const Image& image);
// A gray map whose samples run from 0 (black) to maxValue (white).
void WritePgm(const std::string& path, const Image& gray, int maxValue);
// Gray or RGB, baseline, quality 1 to 100.
void WriteJpeg(const std::string& path, const Image& image, int quality = 90);
// A bitmap from a gray image: a non-zero sample is a black bit.
void WritePbm(const std::string& path, const Image& marks);

}  // namespace pzn::image
