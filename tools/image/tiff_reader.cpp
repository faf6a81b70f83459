#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/reader_support.h"

namespace pzn::image {
namespace {

// libtiff reports through process-wide handlers; each thread keeps its own
// last message so that parallel reads do not mix them up.
thread_local std::string lastTiffMessage;

void KeepMessage(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  lastTiffMessage = module != nullptr ? std::string(module) + ": " + text : std::string(text);
}

void IgnoreWarning(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// How many times a compression can expand at most; 0 when it has no useful
// bound (the size is then checked against the limits only).
uint64_t MaxExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;  // 128 repeated bytes from two
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return 1032;  // 258 bytes from a two-bit match
    case COMPRESSION_LZW:
      return 2048;  // strings grow by one byte per code, the table holds 4096
    default:
      return 0;
  }
}

// Reads scan lines one after the other, 8 or 16 bits per sample.
class TiffSource final : public ImageSource {
 public:
  explicit TiffSource(const std::string& path) : path_(path) {}

  void Open() {
    TIFFSetErrorHandler(KeepMessage);
    TIFFSetWarningHandler(IgnoreWarning);
    lastTiffMessage.clear();
    tiff_.reset(TIFFOpen(path_.c_str(), "r"));
    if (!tiff_) throw ImageError(path_ + ": " + lastTiffMessage);
    TIFF* tiff = tiff_.get();
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits_);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    orientation_ = orientation;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric_) == 0) {
      throw ImageError(path_ + ": TIFF without a photometric interpretation");
    }
    if (bits_ != 8 && bits_ != 16) {
      throw ImageError(path_ + ": TIFF with " + std::to_string(bits_) +
                       " bits per sample; 8 and 16 are supported");
    }
    if (planar != PLANARCONFIG_CONTIG) throw ImageError(path_ + ": planar TIFF is not supported");
    if (TIFFIsTiled(tiff)) throw ImageError(path_ + ": tiled TIFF is not supported");
    CheckImageSize(path_, "TIFF", width, height);
    switch (photometric_) {
      case PHOTOMETRIC_MINISBLACK:
      case PHOTOMETRIC_MINISWHITE:
        info_.space = ColourSpace::kGray;
        break;
      case PHOTOMETRIC_RGB:
        info_.space = ColourSpace::kRgb;
        break;
      case PHOTOMETRIC_SEPARATED:
        info_.space = ColourSpace::kCmyk;
        break;
      default:
        throw ImageError(path_ + ": TIFF photometric interpretation " +
                         std::to_string(photometric_) +
                         " is not supported (gray, RGB and CMYK are)");
    }
    if (samples < ChannelsOf(info_.space)) {
      throw ImageError(path_ + ": TIFF has too few samples per pixel");
    }
    samples_ = samples;
    const uint64_t lineBytes = uint64_t{width} * samples * (bits_ / 8);
    if (const uint64_t expansion = MaxExpansion(compression); expansion != 0) {
      CheckAgainstFileSize(path_, "TIFF", lineBytes * height, expansion);
    }
    const tmsize_t scanline = TIFFScanlineSize(tiff);
    if (scanline <= 0 || static_cast<uint64_t>(scanline) < lineBytes) {
      throw ImageError(path_ + ": TIFF scan line shorter than its pixels");
    }
    uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) != 0 &&
        profile != nullptr) {
      const auto* bytes = static_cast<const uint8_t*>(profile);
      info_.iccProfile.assign(bytes, bytes + profileLength);
    }
    info_.width = static_cast<int>(width);
    info_.height = static_cast<int>(height);
    line_.resize(static_cast<size_t>(scanline));
  }

  int orientation() const { return orientation_; }

  void ReadRows(uint8_t* rows, int rowCount) override {
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    const int channels = ChannelsOf(info_.space);
    const bool inverted = photometric_ == PHOTOMETRIC_MINISWHITE;
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      lastTiffMessage.clear();
      if (TIFFReadScanline(tiff_.get(), line_.data(), static_cast<uint32_t>(nextRow_), 0) < 0) {
        throw ImageError(path_ + ": TIFF row " + std::to_string(nextRow_) + ": " + lastTiffMessage);
      }
      uint8_t* out = rows + static_cast<size_t>(info_.width) * channels * r;
      for (int x = 0; x < info_.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const size_t sample = static_cast<size_t>(x) * samples_ + c;
          uint8_t value;
          if (bits_ == 16) {
            uint16_t wide;
            std::memcpy(&wide, &line_[sample * 2], 2);
            value = EightBitsOf(wide);
          } else {
            value = line_[sample];
          }
          *out++ = inverted ? static_cast<uint8_t>(255 - value) : value;
        }
      }
    }
  }

 private:
  std::string path_;
  std::unique_ptr<TIFF, TiffCloser> tiff_;
  uint16_t bits_ = 0;
  uint16_t photometric_ = 0;
  int samples_ = 0;
  int orientation_ = 1;
  int nextRow_ = 0;
  std::vector<uint8_t> line_;
};

}  // namespace

std::unique_ptr<ImageSource> OpenTiff(const std::string& path) {
  auto tiff = std::make_unique<TiffSource>(path);
  tiff->Open();
  const int orientation = tiff->orientation();
  return Oriented(std::move(tiff), orientation, path);
}

}  // namespace pzn::image
