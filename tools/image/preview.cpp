#include "image/preview.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

namespace pzn::image {

double Coverage(int bits, int code) {
  if (bits == 1) return code != 0 ? 1.0 : 0.0;
  return code / 3.0;
}

PreviewBuilder::PreviewBuilder(const PlaneLayout& layout, int dotsHigh,
                               const std::vector<InkColour>& inks, int width, int height)
    : layout_(layout),
      dotsHigh_(dotsHigh),
      inks_(inks),
      planes_(std::min(layout.planes, static_cast<int>(inks.size()))),
      preview_(width, height, ColourSpace::kRgb),
      column_(layout.width),
      dotsInColumn_(width),
      coverage_(static_cast<size_t>(width) * planes_),
      levels_{Coverage(layout.bits, 0), Coverage(layout.bits, 1), Coverage(layout.bits, 2),
              Coverage(layout.bits, 3)} {
  for (int x = 0; x < layout.width; ++x) {
    column_[x] = static_cast<int>(int64_t{x} * width / layout.width);
    ++dotsInColumn_[column_[x]];
  }
  previewRowEnd_ = static_cast<int>(int64_t{1} * dotsHigh_ / height);
  // Preview rows that take no dot row stay as the sums of nothing give.
  while (previewRow_ < height && nextDotRow_ >= previewRowEnd_) FinishPreviewRow();
}

void PreviewBuilder::AddRows(const uint8_t* rows, int count) {
  for (int i = 0; i < count; ++i) {
    AddRow(rows + static_cast<size_t>(i) * layout_.RowBytes());
    ++nextDotRow_;
    ++rowsInPreviewRow_;
    while (previewRow_ < preview_.height && nextDotRow_ >= previewRowEnd_) FinishPreviewRow();
  }
}

// The sums take the dots in the order of a row-by-row walk, and adding a
// blank dot's zero changes no sum, so blank bytes are passed over whole.
void PreviewBuilder::AddRow(const uint8_t* row) {
  const int bits = layout_.bits;
  const int dotsPerByte = 8 / bits;
  const int mask = (1 << bits) - 1;
  for (int p = 0; p < planes_; ++p) {
    const uint8_t* plane = row + static_cast<size_t>(p) * layout_.planeStride;
    double* coverage = coverage_.data() + p;
    for (int byteIndex = 0; byteIndex < layout_.DotBytes(); ++byteIndex) {
      const uint8_t byte = plane[byteIndex];
      if (byte == 0) continue;
      const int first = byteIndex * dotsPerByte;
      const int last = std::min(layout_.width, first + dotsPerByte);
      for (int x = first; x < last; ++x) {
        const int code = (byte >> (8 - bits - (x - first) * bits)) & mask;
        if (code != 0) coverage[static_cast<size_t>(column_[x]) * planes_] += levels_[code];
      }
    }
  }
}

void PreviewBuilder::FinishPreviewRow() {
  for (int px = 0; px < preview_.width; ++px) {
    std::array<double, 3> reflectance = {1.0, 1.0, 1.0};
    const int n = std::max(1, dotsInColumn_[px] * rowsInPreviewRow_);
    for (int p = 0; p < planes_; ++p) {
      const double c = coverage_[static_cast<size_t>(px) * planes_ + p] / n;
      for (int k = 0; k < 3; ++k) reflectance[k] *= 1.0 - c * (1.0 - inks_[p][k]);
    }
    uint8_t* q = preview_.At(px, previewRow_);
    for (int k = 0; k < 3; ++k) {
      q[k] = static_cast<uint8_t>(std::lround(std::clamp(reflectance[k], 0.0, 1.0) * 255.0));
    }
  }
  std::fill(coverage_.begin(), coverage_.end(), 0.0);
  rowsInPreviewRow_ = 0;
  ++previewRow_;
  previewRowEnd_ = static_cast<int>(int64_t{previewRow_ + 1} * dotsHigh_ / preview_.height);
}

void WritePreviewPng(const std::string& path, const Image& preview) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw ImageError(path + ": cannot write");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw ImageError(path + ": cannot write");
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(preview.width),
               static_cast<png_uint_32>(preview.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < preview.height; ++y) png_write_row(png, preview.At(0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) throw ImageError(path + ": cannot write");
}

}  // namespace pzn::image
