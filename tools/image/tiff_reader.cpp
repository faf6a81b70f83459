/*
 * Decodes TIFF files through libtiff into rows of 8-bit gray, RGB or CMYK samples. Opening checks
 * the format and sizes before any buffer is allocated, then prepares either a scan line buffer or
 * a buffer for one row of tiles. Each read brings the next image row into line_ from one or the
 * other, then converts it into the caller's memory. Rows go strictly downward, and the result is
 * finally wrapped to honour the file's orientation.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "image/reader_support.h"

namespace pzn::image {
namespace {

// libtiff reports through process-wide handlers; each thread keeps its own
// last message so that parallel reads do not mix them up.
thread_local std::string lastTiffMessage;

// Cuts the text at 511 characters and replaces the previous message, so an exception thrown after
// a failed call quotes the last error. module may be null.
void KeepMessage(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  lastTiffMessage = module != nullptr ? std::string(module) + ": " + text : std::string(text);
}

// Dropping warnings keeps them from replacing the error text in lastTiffMessage.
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
    // Other codings, JPEG among them, end here, and Open then skips the comparison with the file
    // size.
    default:
      return 0;
  }
}

// Reads scan lines one after the other, 8 or 16 bits per sample.
class TiffSource final : public ImageSource {
 public:
  // Only stores the path; Open must succeed before any rows are read.
  explicit TiffSource(const std::string& path) : path_(path) {}

  void Open() {
    // The handlers are process-wide: set once, not by every thread.
    static std::once_flag handlersSet;
    std::call_once(handlersSet, [] {
      TIFFSetErrorHandler(KeepMessage);
      TIFFSetWarningHandler(IgnoreWarning);
    });
    // Cleared so that a failure does not quote a message left by an earlier file on this thread.
    lastTiffMessage.clear();
    tiff_.reset(TIFFOpen(path_.c_str(), "r"));
    if (!tiff_) throw ImageError(path_ + ": " + lastTiffMessage);
    TIFF* tiff = tiff_.get();
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    // A missing width or height leaves the 0 set above, which CheckImageSize refuses.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits_);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    orientation_ = orientation;
    // The photometric tag has no default to fall back on, and without it the meaning of the
    // samples is unknown.
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric_) == 0) {
      throw ImageError(path_ + ": TIFF without a photometric interpretation");
    }
    if (bits_ != 8 && bits_ != 16 && !(bits_ == 1 && samples == 1)) {
      throw ImageError(path_ + ": TIFF with " + std::to_string(bits_) +
                       " bits per sample; 8 and 16 are supported, and 1 for gray");
    }
    if (planar != PLANARCONFIG_CONTIG) throw ImageError(path_ + ": planar TIFF is not supported");
    // JPEG-compressed YCbCr is decoded to RGB by libtiff.
    if (photometric_ == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
      // Must come before the scan line or tile size is asked, because libtiff computes those from
      // the colour mode. Setting photometric_ as well makes the switch below choose RGB.
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      photometric_ = PHOTOMETRIC_RGB;
    }
    // Bounds both sides before they enter the byte counts and the casts to int below.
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
                         " is not supported (gray, RGB, CMYK and JPEG-coded YCbCr are)");
    }
    // More samples than channels are accepted, such as an alpha sample; ReadRows takes the first
    // ones of each pixel and skips the rest.
    if (samples < ChannelsOf(info_.space)) {
      throw ImageError(path_ + ": TIFF has too few samples per pixel");
    }
    samples_ = samples;
    // Rounds up to whole bytes: 10 one-bit pixels give (10 + 7) / 8 = 2.
    const uint64_t lineBytes = (uint64_t{width} * samples * bits_ + 7) / 8;
    if (const uint64_t expansion = MaxExpansion(compression); expansion != 0) {
      CheckAgainstFileSize(path_, "TIFF", lineBytes * height, expansion);
    }
    // The tile code counts in whole bytes per pixel, and bits_ / 8 would be 0 for one-bit samples.
    if (TIFFIsTiled(tiff) && bits_ == 1) {
      throw ImageError(path_ + ": tiled one-bit TIFF is not supported");
    }
    // OpenTiles uses samples_ and bits_, so both must be set by now.
    if (TIFFIsTiled(tiff)) {
      OpenTiles(width, lineBytes);
    } else {
      const tmsize_t scanline = TIFFScanlineSize(tiff);
      // ReadRows indexes line_ by pixel up to lineBytes, so a shorter scan line would be read past
      // its end.
      if (scanline <= 0 || static_cast<uint64_t>(scanline) < lineBytes) {
        throw ImageError(path_ + ": TIFF scan line shorter than its pixels");
      }
      line_.resize(static_cast<size_t>(scanline));
    }
    uint32_t profileLength = 0;
    void* profile = nullptr;
    // The profile memory belongs to libtiff and goes away with the open file, hence the copy into
    // info_.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) != 0 &&
        profile != nullptr) {
      const auto* bytes = static_cast<const uint8_t*>(profile);
      info_.iccProfile.assign(bytes, bytes + profileLength);
    }
    info_.width = static_cast<int>(width);
    info_.height = static_cast<int>(height);
  }

  int orientation() const { return orientation_; }

  // rows must have room for rowCount times width times channels bytes. Successive calls continue
  // at nextRow_, which moves on only once a row is converted.
  void ReadRows(uint8_t* rows, int rowCount) override {
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    const int channels = ChannelsOf(info_.space);
    const bool inverted = photometric_ == PHOTOMETRIC_MINISWHITE;
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      lastTiffMessage.clear();
      // A nonzero tileWidth_ marks a tiled file, as only OpenTiles sets it.
      if (tileWidth_ > 0) {
        ReadTileRow();
      } else if (TIFFReadScanline(tiff_.get(), line_.data(), static_cast<uint32_t>(nextRow_), 0) <
                 0) {
        throw ImageError(path_ + ": TIFF row " + std::to_string(nextRow_) + ": " + lastTiffMessage);
      }
      uint8_t* out = rows + static_cast<size_t>(info_.width) * channels * r;
      // Samples that already have the output layout are copied as a whole; extra samples, other
      // depths and white-is-zero gray take the loop below.
      if (bits_ == 8 && samples_ == channels && !inverted) {
        std::memcpy(out, line_.data(), static_cast<size_t>(info_.width) * channels);
        continue;
      }
      for (int x = 0; x < info_.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const size_t sample = static_cast<size_t>(x) * samples_ + c;
          uint8_t value;
          if (bits_ == 1) {
            // The leftmost pixel is in the highest bit: sample 10 is in byte 1 under the mask 0x80
            // >> 2 = 0x20.
            value = (line_[sample / 8] & (0x80 >> (sample % 8))) != 0 ? 255 : 0;
          } else if (bits_ == 16) {
            uint16_t wide;
            // libtiff has already put the sample in the machine's byte order; memcpy avoids
            // reading a uint16_t from a byte buffer through a cast pointer.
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
  // Tiles are read a row of tiles at a time; line_ then holds the image
  // row taken from them.
  void OpenTiles(uint32_t width, uint64_t lineBytes) {
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    TIFFGetField(tiff_.get(), TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff_.get(), TIFFTAG_TILELENGTH, &tileLength);
    const tmsize_t tileBytes = TIFFTileSize(tiff_.get());
    const uint64_t pixelBytes = uint64_t{static_cast<uint32_t>(samples_)} * (bits_ / 8);
    // Rounds up so that a partly used last tile counts: width 1000 with tiles of 256 gives 1255 /
    // 256 = 4.
    const uint64_t tilesAcross = tileWidth == 0 ? 0 : (uint64_t{width} + tileWidth - 1) / tileWidth;
    // A tile smaller than its pixels would make ReadTileRow copy beyond it, and the last test
    // bounds the memory of tiles_.
    if (tileWidth == 0 || tileLength == 0 || tileBytes <= 0 ||
        static_cast<uint64_t>(tileBytes) < uint64_t{tileWidth} * tileLength * pixelBytes ||
        tilesAcross * static_cast<uint64_t>(tileBytes) > kMaxTileRowBytes) {
      throw ImageError(path_ + ": TIFF tiles of " + std::to_string(tileWidth) + " x " +
                       std::to_string(tileLength) + " pixels are not supported");
    }
    tileWidth_ = tileWidth;
    tileLength_ = tileLength;
    tileBytes_ = static_cast<size_t>(tileBytes);
    tiles_.resize(static_cast<size_t>(tilesAcross) * tileBytes_);
    line_.resize(static_cast<size_t>(lineBytes));
  }

  // Fills line_ with row nextRow_. With tiles 256 long, row 300 is in tile row 1, at row 44 inside
  // it.
  void ReadTileRow() {
    const uint32_t y = static_cast<uint32_t>(nextRow_);
    const uint32_t tileRow = y / tileLength_;
    const size_t pixelBytes = static_cast<size_t>(samples_) * (bits_ / 8);
    const size_t tilesAcross = tiles_.size() / tileBytes_;
    // Rows are asked in order, so each row of tiles is decoded once and serves tileLength_ image
    // rows. loadedTileRow_ changes only after all its tiles are read.
    if (static_cast<int64_t>(tileRow) != loadedTileRow_) {
      for (size_t t = 0; t < tilesAcross; ++t) {
        if (TIFFReadTile(tiff_.get(), tiles_.data() + t * tileBytes_,
                         static_cast<uint32_t>(t * tileWidth_), tileRow * tileLength_, 0, 0) < 0) {
          throw ImageError(path_ + ": TIFF tile at row " + std::to_string(y) + ": " +
                           lastTiffMessage);
        }
      }
      loadedTileRow_ = tileRow;
    }
    const size_t rowInTile = y % tileLength_;
    for (size_t t = 0; t < tilesAcross; ++t) {
      const size_t firstPixel = t * tileWidth_;
      // The last tile may reach beyond the image: at width 1000 with tiles of 256, the fourth
      // starts at pixel 768 and gives only 232.
      const size_t pixels =
          std::min<size_t>(tileWidth_, static_cast<size_t>(info_.width) - firstPixel);
      std::memcpy(line_.data() + firstPixel * pixelBytes,
                  tiles_.data() + t * tileBytes_ + rowInTile * tileWidth_ * pixelBytes,
                  pixels * pixelBytes);
    }
  }

  // A row of tiles may take at most this much memory.
  static constexpr uint64_t kMaxTileRowBytes = uint64_t{256} << 20;

  std::string path_;
  std::unique_ptr<TIFF, TiffCloser> tiff_;
  uint32_t tileWidth_ = 0;
  uint32_t tileLength_ = 0;
  size_t tileBytes_ = 0;
  // -1 equals no tile row, so the first read always loads.
  int64_t loadedTileRow_ = -1;
  std::vector<uint8_t> tiles_;
  uint16_t bits_ = 0;
  uint16_t photometric_ = 0;
  // Samples per pixel as stored, which may exceed the channels handed out.
  int samples_ = 0;
  int orientation_ = 1;
  int nextRow_ = 0;
  std::vector<uint8_t> line_;
};

}  // namespace

std::unique_ptr<ImageSource> OpenTiff(const std::string& path) {
  auto tiff = std::make_unique<TiffSource>(path);
  tiff->Open();
  // Read before the move, which leaves tiff null. The value goes on as stored in the file, since
  // Oriented copes with values out of range.
  const int orientation = tiff->orientation();
  return Oriented(std::move(tiff), orientation, path);
}

}  // namespace pzn::image
