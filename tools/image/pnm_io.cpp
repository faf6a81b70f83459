/*
 * Reads binary PNM files into gray or RGB images with samples from 0 to 255, and writes the same
 * three kinds. ReadPnm takes the kind and then the header numbers from one stream, in file order,
 * so that the stream stands at the first data byte when the pixels are read. Bitmaps have no
 * maximum value and branch off to ReadBitmap before it would be read.
 */
#include <algorithm>
#include <cctype>
#include <fstream>

#include "image/image_io.h"

namespace pzn::image {
namespace {

// The next header number, skipping blanks and comments.
int HeaderNumber(std::istream& in, const std::string& path, const char* what) {
  int c = in.get();
  while (c != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = in.get();
    }
    // After a comment c holds its newline, so this moves on to the next line; at the end of the
    // file it stays EOF.
    c = in.get();
  }
  long value = 0;
  if (c == EOF || !std::isdigit(c)) throw ImageError(path + ": PNM header lacks the " + what);
  while (c != EOF && std::isdigit(c)) {
    value = value * 10 + (c - '0');
    // Checking after every digit keeps value far from overflow, however many digits follow. The
    // callers set tighter limits.
    if (value > 1 << 20) throw ImageError(path + ": PNM " + what + " is too large");
    // This also takes the one character after the number. After the last number that is the blank
    // before the data, and nothing more may be skipped, since a pixel byte can look like a blank.
    c = in.get();
  }
  return static_cast<int>(value);
}

// A bitmap's set bits are black.
Image ReadBitmap(std::istream& in, const std::string& path, int width, int height) {
  if (width == 0 || height == 0 || width > 65536 || height > 65536) {
    throw ImageError(path + ": PBM size is not supported");
  }
  Image image(width, height, ColourSpace::kGray);
  // Each row fills whole bytes: a width of 10 takes 17 / 8 = 2 bytes, and pixel 10 would be bit
  // 0x20 of the second.
  std::vector<char> row(static_cast<size_t>(width + 7) / 8);
  for (int y = 0; y < height; ++y) {
    in.read(row.data(), static_cast<std::streamsize>(row.size()));
    if (in.gcount() != static_cast<std::streamsize>(row.size())) {
      throw ImageError(path + ": PBM data ends in row " + std::to_string(y));
    }
    for (int x = 0; x < width; ++x) {
      *image.At(x, y) = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255;
    }
  }
  return image;
}

// A failed open or write leaves the stream in a failed state, so one check after the last write
// covers them all.
void WriteOrThrow(std::ofstream& out, const std::string& path) {
  if (!out) throw ImageError(path + ": cannot write");
}

}  // namespace

Image ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path + ": cannot open");
  // The zeros make a file shorter than two bytes fail the test below.
  char p = 0;
  char kind = 0;
  in.get(p).get(kind);
  if (p != 'P' || (kind != '4' && kind != '5' && kind != '6')) {
    throw ImageError(
        path + ": only binary bitmaps (P4), gray (P5) and colour (P6) PNM images are supported");
  }
  const int width = HeaderNumber(in, path, "width");
  const int height = HeaderNumber(in, path, "height");
  if (kind == '4') return ReadBitmap(in, path, width, height);
  const int maxValue = HeaderNumber(in, path, "maximum value");
  if (width == 0 || height == 0 || width > 65536 || height > 65536) {
    throw ImageError(path + ": PNM size is not supported");
  }
  // Above 255 a sample would take two bytes, and zero would be a divisor in the scaling below.
  if (maxValue < 1 || maxValue > 255) {
    throw ImageError(path + ": PNM maximum value " + std::to_string(maxValue) +
                     "; 8 bits per sample are supported");
  }
  Image image(width, height, kind == '5' ? ColourSpace::kGray : ColourSpace::kRgb);
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  if (in.gcount() != static_cast<std::streamsize>(image.pixels.size())) {
    throw ImageError(path + ": PNM data ends after " + std::to_string(in.gcount()) + " of " +
                     std::to_string(image.pixels.size()) + " bytes");
  }
  if (maxValue != 255) {
    // Scales to the full range with rounding: with a maximum of 15, a 7 becomes (1785 + 7) / 15 =
    // 119.
    for (uint8_t& v : image.pixels) v = static_cast<uint8_t>((v * 255 + maxValue / 2) / maxValue);
  }
  return image;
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

// Samples are written as they are, so they must already lie within maxValue.
void WritePgm(const std::string& path, const Image& gray, int maxValue) {
  if (gray.space != ColourSpace::kGray) throw ImageError(path + ": PGM holds gray only");
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << gray.width << ' ' << gray.height << '\n' << maxValue << '\n';
  out.write(reinterpret_cast<const char*>(gray.pixels.data()),
            static_cast<std::streamsize>(gray.pixels.size()));
  WriteOrThrow(out, path);
}

void WritePbm(const std::string& path, const Image& marks) {
  if (marks.space != ColourSpace::kGray) throw ImageError(path + ": PBM is made from gray only");
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << marks.width << ' ' << marks.height << '\n';
  std::vector<char> row(static_cast<size_t>(marks.width + 7) / 8);
  for (int y = 0; y < marks.height; ++y) {
    // The buffer is reused, so bits of the row before have to be cleared.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < marks.width; ++x) {
      if (*marks.At(x, y) != 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  WriteOrThrow(out, path);
}

}  // namespace pzn::image
