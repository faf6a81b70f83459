/*
 * Writes an Image as an 8-bit TIFF with interleaved samples, one scan line at a time. The tags are
 * set before the first row because libtiff lays out its strips from them. A space that is neither
 * gray nor RGB is stored as separated inks.
 */
#include <tiffio.h>

#include "image/image_io.h"

namespace pzn::image {

void WriteTiff(const std::string& path, const Image& image) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw ImageError(path + ": cannot write");
  const uint16_t photometric = image.space == ColourSpace::kGray  ? PHOTOMETRIC_MINISBLACK
                               : image.space == ColourSpace::kRgb ? PHOTOMETRIC_RGB
                                                                  : PHOTOMETRIC_SEPARATED;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, image.channels());
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  // A failed row ends the loop but does not throw yet: the handle is a raw pointer, so it has to
  // be closed first.
  bool written = true;
  for (int y = 0; y < image.height && written; ++y) {
    written = TIFFWriteScanline(tiff, const_cast<uint8_t*>(image.At(0, y)),
                                static_cast<uint32_t>(y), 0) >= 0;
  }
  TIFFClose(tiff);
  if (!written) throw ImageError(path + ": cannot write");
}

}  // namespace pzn::image
