// What the image readers share: size limits, orientation and the readers
// themselves behind OpenImage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_source.h"

namespace pzn::image {

// A streamed image may have at most this many pixels on a side and in all;
// an image that must be held whole (an interlaced PNG, an orientation that
// turns or flips rows) at most kMaxWholeImagePixels.
inline constexpr int64_t kMaxImageSide = 65536;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 30;
inline constexpr int64_t kMaxWholeImagePixels = int64_t{1} << 28;

// Refuses a declared size of zero or beyond the limits above.
void CheckImageSize(const std::string& path, const char* format, uint64_t width, uint64_t height);
// Refuses an image that is to be held whole beyond kMaxWholeImagePixels.
void CheckWholeImageSize(const std::string& path, const char* why, uint64_t width, uint64_t height);
// Refuses a declared size whose raw bytes a file of this size cannot hold
// when its coding expands at most maxExpansion times. Files whose size is
// unknown (pipes) pass.
void CheckAgainstFileSize(const std::string& path, const char* format, uint64_t rawBytes,
                          uint64_t maxExpansion);

// The EXIF orientation (1 to 8) in a TIFF-structured EXIF block, 1 when it
// has none or cannot be read.
int ExifOrientation(const uint8_t* exif, size_t size);
// Hands out the rows of source as the orientation (1 to 8, as in EXIF and
// TIFF) says they are to be seen.
std::unique_ptr<ImageSource> Oriented(std::unique_ptr<ImageSource> source, int orientation,
                                      const std::string& path);

// A 16-bit sample rounded to 8 bits.
inline uint8_t EightBitsOf(uint32_t sample16) {
  return static_cast<uint8_t>((sample16 * 255 + 32767) / 65535);
}

std::unique_ptr<ImageSource> OpenPng(const std::string& path);
std::unique_ptr<ImageSource> OpenTiff(const std::string& path);
std::unique_ptr<ImageSource> OpenPnm(const std::string& path);
std::unique_ptr<ImageSource> OpenJpeg(const std::string& path);

}  // namespace pzn::image
