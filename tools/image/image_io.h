// Reading PNG, TIFF and PNM images and writing PNG previews and PNM planes.
#pragma once

#include <string>

#include "image/image.h"

namespace pzn::image {

// Picks the reader by the file's first bytes. Throws ImageError.
Image ReadImage(const std::string& path);

Image ReadPng(const std::string& path);
// Gray, RGB and CMYK (separated) TIFF, 8 bits per sample.
Image ReadTiff(const std::string& path);
// Binary bitmaps (P4, set bits black), gray (P5) and colour (P6) maps with
// a maximum value up to 255.
Image ReadPnm(const std::string& path);

// Gray or RGB images.
void WritePng(const std::string& path, const Image& image);
// Gray, RGB or CMYK (separated), 8 bits per sample.
void WriteTiff(const std::string& path, const Image& image);
// A binary gray (P5) or colour (P6) map.
void WritePnm(const std::string& path, const Image& image);
// A gray map whose samples run from 0 (black) to maxValue (white).
void WritePgm(const std::string& path, const Image& gray, int maxValue);
// A bitmap from a gray image: a non-zero sample is a black bit.
void WritePbm(const std::string& path, const Image& marks);

}  // namespace pzn::image
