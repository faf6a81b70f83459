/*
 * Reads binary PNM images as rows of 8-bit samples and writes images as PGM, PPM or PBM. On
 * reading, Open parses the header and checks the sizes, leaving the stream at the first pixel
 * byte; ReadRows then takes one stored row after another and scales it to 0 ... 255. The writers
 * put out a header and the pixels, then check the stream once at the end.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "image/image_io.h"
#include "image/reader_support.h"

namespace pzn::image {
namespace {

// The next header number, skipping blanks and comments.
int HeaderNumber(std::istream& in, const std::string& path, const char* what) {
  // Reading a number also consumes the one character after it. After the last header number that
  // is the single blank before the pixels, so the data starts at the next byte. In "640 480" the
  // first call takes the blank after 640 and the second starts at the 4.
  int c = in.get();
  while (c != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = in.get();
    }
    c = in.get();
  }
  long value = 0;
  if (c == EOF || !std::isdigit(c)) throw ImageError(path + ": PNM header lacks the " + what);
  while (c != EOF && std::isdigit(c)) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value is at most 2^20 before it is multiplied by ten and cannot
    // overflow.
    if (value > 1 << 20) throw ImageError(path + ": PNM " + what + " is too large");
    c = in.get();
  }
  return static_cast<int>(value);
}

// Stream errors persist, so one call after several writes also notices a failed open.
void WriteOrThrow(std::ofstream& out, const std::string& path) {
  if (!out) throw ImageError(path + ": cannot write");
}

// Reads binary bitmaps (P4, set bits black), gray (P5) and colour (P6)
// maps, one or two bytes per sample, row by row.
class PnmSource final : public ImageSource {
 public:
  explicit PnmSource(const std::string& path) : path_(path) {}

  void Open() {
    in_.open(path_, std::ios::binary);
    if (!in_) throw ImageError(path_ + ": cannot open");
    char p = 0;
    in_.get(p).get(kind_);
    if (p != 'P' || (kind_ != '4' && kind_ != '5' && kind_ != '6')) {
      throw ImageError(path_ +
                       ": only binary bitmaps (P4), gray (P5) and colour (P6) PNM images are "
                       "supported");
    }
    const int width = HeaderNumber(in_, path_, "width");
    const int height = HeaderNumber(in_, path_, "height");
    // Bitmaps have no maximum value in their header; asking for one would eat into the pixels.
    if (kind_ != '4') {
      maxValue_ = HeaderNumber(in_, path_, "maximum value");
      if (maxValue_ < 1 || maxValue_ > 65535) {
        throw ImageError(path_ + ": PNM maximum value " + std::to_string(maxValue_) +
                         "; 1 to 65535 are supported");
      }
    }
    CheckImageSize(path_, "PNM", static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    info_.width = width;
    info_.height = height;
    info_.space = kind_ == '6' ? ColourSpace::kRgb : ColourSpace::kGray;
    const size_t sampleBytes = maxValue_ > 255 ? 2 : 1;
    // Bitmap rows are padded to whole bytes: ten pixels take (10 + 7) / 8 = 2 bytes. Ten colour
    // pixels with a maximum above 255 take 10 x 3 x 2 = 60.
    storedRowBytes_ = kind_ == '4'
                          ? (static_cast<size_t>(width) + 7) / 8
                          : static_cast<size_t>(width) * ChannelsOf(info_.space) * sampleBytes;
    // The data is not compressed, so the file must be at least as large as its rows: an expansion
    // of 1.
    CheckAgainstFileSize(path_, "PNM", storedRowBytes_ * static_cast<size_t>(height), 1);
    row_.resize(storedRowBytes_);
  }

  // Fills rows with samples packed without gaps and continues where the last call stopped. A short
  // read throws rather than leaving part of a row from the previous one.
  void ReadRows(uint8_t* rows, int rowCount) override {
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    const size_t samples = static_cast<size_t>(info_.width) * ChannelsOf(info_.space);
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      in_.read(reinterpret_cast<char*>(row_.data()), static_cast<std::streamsize>(row_.size()));
      if (in_.gcount() != static_cast<std::streamsize>(row_.size())) {
        throw ImageError(path_ + ": PNM data ends in row " + std::to_string(nextRow_));
      }
      uint8_t* out = rows + samples * r;
      if (kind_ == '4') {
        for (int x = 0; x < info_.width; ++x) {
          // Pixel 10 is bit 0x20 of byte 1; a set bit is black and becomes 0.
          out[x] = (row_[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255;
        }
      } else if (maxValue_ > 255) {
        for (size_t i = 0; i < samples; ++i) {
          // Two-byte samples have the high byte first. Values above the maximum are cut to it, so
          // that the result stays within 255.
          const uint32_t value = std::min<uint32_t>(row_[2 * i] << 8 | row_[2 * i + 1], maxValue_);
          // Adding half the divisor rounds to nearest: 512 of 1023 gives (130560 + 511) / 1023 =
          // 128. Even 65535 x 255 fits in 32 bits.
          out[i] = static_cast<uint8_t>((value * 255 + maxValue_ / 2) / maxValue_);
        }
      } else if (maxValue_ == 255) {
        std::memcpy(out, row_.data(), samples);
      } else {
        for (size_t i = 0; i < samples; ++i) {
          const uint32_t value = std::min<uint32_t>(row_[i], maxValue_);
          out[i] = static_cast<uint8_t>((value * 255 + maxValue_ / 2) / maxValue_);
        }
      }
    }
  }

 private:
  std::string path_;
  std::ifstream in_;
  char kind_ = 0;
  uint32_t maxValue_ = 255;
  size_t storedRowBytes_ = 0;
  int nextRow_ = 0;
  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<ImageSource> OpenPnm(const std::string& path) {
  auto pnm = std::make_unique<PnmSource>(path);
  pnm->Open();
  return pnm;
}

void WritePnm(const std::string& path, const Image& image) {
  if (image.space == ColourSpace::kCmyk) throw ImageError(path + ": PNM holds gray or RGB only");
  std::ofstream out(path, std::ios::binary);
  out << (image.space == ColourSpace::kGray ? "P5\n" : "P6\n") << image.width << ' ' << image.height
      << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  WriteOrThrow(out, path);
}

// The samples are written as they are, one byte each, and maxValue only tells readers which sample
// is white. It has to be at most 255, since PGM takes larger maxima to mean two-byte samples.
void WritePgm(const std::string& path, const Image& gray, int maxValue) {
  if (gray.space != ColourSpace::kGray) throw ImageError(path + ": PGM holds gray only");
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << gray.width << ' ' << gray.height << '\n' << maxValue << '\n';
  out.write(reinterpret_cast<const char*>(gray.pixels.data()),
            static_cast<std::streamsize>(gray.pixels.size()));
  WriteOrThrow(out, path);
}

// Any sample other than 0 becomes a set bit, which is black. OpenPnm reads such a bit back as 0,
// so a picture written here and read again comes out inverted.
void WritePbm(const std::string& path, const Image& marks) {
  if (marks.space != ColourSpace::kGray) throw ImageError(path + ": PBM is made from gray only");
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << marks.width << ' ' << marks.height << '\n';
  std::vector<char> row(static_cast<size_t>(marks.width + 7) / 8);
  for (int y = 0; y < marks.height; ++y) {
    // Bits are only ever set below, so the row must start clear each time; this also leaves the
    // padding bits 0.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < marks.width; ++x) {
      if (*marks.At(x, y) != 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  WriteOrThrow(out, path);
}

}  // namespace pzn::image
