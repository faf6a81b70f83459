/*
 * Reads an 8-bit TIFF from disk into an Image, row by row, and turns each failure it detects into
 * an ImageError that starts with the path. ReadTiff first routes libtiff's messages to a
 * per-thread string, then opens the file, checks its tags and copies the scan lines. The tags are
 * checked before the pixel buffers are allocated, so an unsupported layout or size is refused
 * early. The handle sits in a smart pointer, which closes it on the way out, also when an
 * exception is thrown.
 */
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "image/image_io.h"

namespace pzn::image {
namespace {

// libtiff reports through process-wide handlers; each thread keeps its own
// last message so that parallel reads do not mix them up.
thread_local std::string lastTiffMessage;

void KeepMessage(const char* module, const char* format, va_list args) {
  char text[512];
  // Text beyond 511 characters is cut off; vsnprintf still ends it with a zero.
  std::vsnprintf(text, sizeof text, format, args);
  lastTiffMessage = module != nullptr ? std::string(module) + ": " + text : std::string(text);
}

void IgnoreWarning(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

Image ReadTiff(const std::string& path) {
  TIFFSetErrorHandler(KeepMessage);
  TIFFSetWarningHandler(IgnoreWarning);
  // Without this, an open that fails silently would report the message of an earlier read on the
  // same thread.
  lastTiffMessage.clear();
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), "r"));
  if (!tiff) throw ImageError(path + ": " + lastTiffMessage);
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 0;
  uint16_t samples = 0;
  uint16_t photometric = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  // The defaulted getters fill in the TIFF default for an absent tag. A missing bit depth counts
  // as 1 and is refused below. Photometric has no default, so its return value is tested instead.
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
  if (TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
    throw ImageError(path + ": TIFF without a photometric interpretation");
  }
  if (bits != 8)
    throw ImageError(path + ": TIFF with " + std::to_string(bits) +
                     " bits per sample; 8 are supported");
  if (planar != PLANARCONFIG_CONTIG) throw ImageError(path + ": planar TIFF is not supported");
  if (TIFFIsTiled(tiff.get())) throw ImageError(path + ": tiled TIFF is not supported");
  // A side of exactly 65536 still passes. An absent size tag leaves 0 and is caught here too.
  if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) {
    throw ImageError(path + ": TIFF size " + std::to_string(width) + " x " +
                     std::to_string(height) + " is not supported");
  }
  ColourSpace space;
  int used;
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      space = ColourSpace::kGray;
      used = 1;
      break;
    case PHOTOMETRIC_RGB:
      space = ColourSpace::kRgb;
      used = 3;
      break;
    case PHOTOMETRIC_SEPARATED:
      space = ColourSpace::kCmyk;
      used = 4;
      break;
    default:
      throw ImageError(path + ": TIFF photometric interpretation " + std::to_string(photometric) +
                       " is not supported (gray, RGB and CMYK are)");
  }
  // More samples than needed are fine: the extra ones, such as alpha, are skipped by the pixel
  // loop.
  if (samples < used) throw ImageError(path + ": TIFF has too few samples per pixel");
  Image image(static_cast<int>(width), static_cast<int>(height), space);
  std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tiff.get())));
  if (line.size() < static_cast<size_t>(width) * samples) {
    throw ImageError(path + ": TIFF scan line shorter than its pixels");
  }
  for (uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tiff.get(), line.data(), y, 0) < 0) {
      throw ImageError(path + ": row " + std::to_string(y) + ": " + lastTiffMessage);
    }
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* out = image.At(static_cast<int>(x), static_cast<int>(y));
      for (int c = 0; c < used; ++c) {
        // The step is the file's sample count, not the copied count: with 4 samples per RGB pixel,
        // green of pixel 2 is at 2 * 4 + 1 = 9.
        const uint8_t v = line[static_cast<size_t>(x) * samples + c];
        out[c] = photometric == PHOTOMETRIC_MINISWHITE ? static_cast<uint8_t>(255 - v) : v;
      }
    }
  }
  return image;
}

}  // namespace pzn::image
