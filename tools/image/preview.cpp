/*
 * Averages halftoned dot rows down to a small RGB picture and writes such pictures as PNG.
 * PreviewBuilder adds each dot's coverage to a sum per preview column and plane; once the dot rows
 * of a preview row have passed, FinishPreviewRow turns the sums into colour, hands the row to the
 * sink and clears them. PreviewPngWriter takes rows one at a time, and Finish must follow the last
 * one to complete the file.
 */
#include "image/preview.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <utility>

namespace pzn::image {

double Coverage(int bits, int code) {
  if (bits == 1) return code != 0 ? 1.0 : 0.0;
  return code / 3.0;
}

// Planes without an ink, and inks without a plane, are left out. The sink can be called from
// within this constructor, so it must be ready to take rows beforehand. The coverage_ and
// dotCount_ sizes use planes_, which therefore has to stay declared before them.
PreviewBuilder::PreviewBuilder(const PlaneLayout& layout, int dotsHigh,
                               const std::vector<InkColour>& inks, int width, int height,
                               RowSink rowDone)
    : layout_(layout),
      dotsHigh_(dotsHigh),
      inks_(inks),
      planes_(std::min(layout.planes, static_cast<int>(inks.size()))),
      width_(width),
      height_(height),
      rowDone_(std::move(rowDone)),
      previewRow_(static_cast<size_t>(width) * 3),
      column_(layout.width),
      dotsInColumn_(width),
      coverage_(static_cast<size_t>(width) * planes_),
      dotCount_(static_cast<size_t>(width) * planes_),
      levels_{Coverage(layout.bits, 0), Coverage(layout.bits, 1), Coverage(layout.bits, 2),
              Coverage(layout.bits, 3)} {
  for (int byte = 0; byte < 256; ++byte) {
    for (int dot = 0; dot < 4; ++dot) byteLevels_[byte][dot] = levels_[(byte >> (6 - 2 * dot)) & 3];
  }
  for (int x = 0; x < layout.width; ++x) {
    // Ten dot columns on four preview columns go 0 0 0 1 1 2 2 2 3 3, so the columns hold 3, 2, 3
    // and 2 dots. The 64-bit product keeps wide pages from overflowing.
    column_[x] = static_cast<int>(int64_t{x} * width / layout.width);
    ++dotsInColumn_[column_[x]];
  }
  // Two dot rows on four preview rows give the ends 0, 1, 1, 2. The first row ends before any dots
  // arrive and is finished here, in white; the third follows the second at once, also white.
  previewRowEnd_ = static_cast<int>(int64_t{1} * dotsHigh_ / height_);
  while (previewRowIndex_ < height_ && nextDotRow_ >= previewRowEnd_) FinishPreviewRow();
}

void PreviewBuilder::AddRows(const uint8_t* rows, int count) {
  for (int i = 0; i < count; ++i) {
    AddRow(rows + static_cast<size_t>(i) * layout_.RowBytes());
    ++nextDotRow_;
    ++rowsInPreviewRow_;
    while (previewRowIndex_ < height_ && nextDotRow_ >= previewRowEnd_) FinishPreviewRow();
  }
}

// The two-bit sums take the dots in the order of a row-by-row walk, as
// the finished preview would. Adding a blank dot's 0.0 to a sum that is
// never negative leaves it as it is, so blank bytes are passed over whole
// and the dots of a byte are added without asking which are blank.
void PreviewBuilder::AddRow(const uint8_t* row) {
  const int bits = layout_.bits;
  const int dotsPerByte = 8 / bits;
  const int dotBytes = layout_.DotBytes();
  for (int p = 0; p < planes_; ++p) {
    const uint8_t* plane = row + static_cast<size_t>(p) * layout_.planeStride;
    for (int byteIndex = 0; byteIndex < dotBytes; ++byteIndex) {
      const uint8_t byte = plane[byteIndex];
      if (byte == 0) continue;
      const int first = byteIndex * dotsPerByte;
      // Cutting at the width keeps bits past the last dot out of the sums.
      const int last = std::min(layout_.width, first + dotsPerByte);
      if (bits == 1) {
        // Column numbers never decrease, so equal ends mean that the whole byte falls into one
        // preview column.
        if (last - first == 8 && column_[first] == column_[last - 1]) {
          dotCount_[static_cast<size_t>(column_[first]) * planes_ + p] += std::popcount(byte);
          continue;
        }
        for (int x = first; x < last; ++x) {
          dotCount_[static_cast<size_t>(column_[x]) * planes_ + p] +=
              (byte >> (7 - (x - first))) & 1;
        }
        continue;
      }
      const std::array<double, 4>& dotLevels = byteLevels_[byte];
      if (last - first == 4 && column_[first] == column_[last - 1]) {
        double& sum = coverage_[static_cast<size_t>(column_[first]) * planes_ + p];
        // Added one by one, as a subtotal of the four could round differently.
        sum += dotLevels[0];
        sum += dotLevels[1];
        sum += dotLevels[2];
        sum += dotLevels[3];
        continue;
      }
      for (int x = first; x < last; ++x) {
        coverage_[static_cast<size_t>(column_[x]) * planes_ + p] += dotLevels[x - first];
      }
    }
  }
}

// Three dot columns by two dot rows make n = 6. If three of these places hold full dots, c is 0.5,
// and an ink reflectance of 0.2 gives 1 - 0.5 x 0.8 = 0.6, stored as 153.
void PreviewBuilder::FinishPreviewRow() {
  for (int px = 0; px < width_; ++px) {
    std::array<double, 3> reflectance = {1.0, 1.0, 1.0};
    // A preview pixel with no dots has sums of 0, and dividing by 1 instead of 0 leaves it white.
    const int n = std::max(1, dotsInColumn_[px] * rowsInPreviewRow_);
    for (int p = 0; p < planes_; ++p) {
      const size_t at = static_cast<size_t>(px) * planes_ + p;
      const double sum = layout_.bits == 1 ? static_cast<double>(dotCount_[at]) : coverage_[at];
      const double c = sum / n;
      for (int k = 0; k < 3; ++k) reflectance[k] *= 1.0 - c * (1.0 - inks_[p][k]);
    }
    for (int k = 0; k < 3; ++k) {
      previewRow_[static_cast<size_t>(px) * 3 + k] =
          static_cast<uint8_t>(std::lround(std::clamp(reflectance[k], 0.0, 1.0) * 255.0));
    }
  }
  // The buffer is reused for the next row, so the sink must use or copy the pixels before it
  // returns.
  rowDone_(previewRow_.data());
  std::fill(coverage_.begin(), coverage_.end(), 0.0);
  std::fill(dotCount_.begin(), dotCount_.end(), 0);
  rowsInPreviewRow_ = 0;
  ++previewRowIndex_;
  previewRowEnd_ = static_cast<int>(int64_t{previewRowIndex_ + 1} * dotsHigh_ / height_);
}

PreviewPngWriter::PreviewPngWriter(const std::string& path, int width, int height) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw ImageError(path + ": cannot write");
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
  if (info_ == nullptr) Fail();
  // libpng jumps back here on an error. The target dies with the function that set it, so WriteRow
  // and Finish each set their own.
  if (setjmp(png_jmpbuf(png_)) != 0) Fail();
  png_init_io(png_, file_);
  // The preview is written once and looked at: speed counts more than size.
  png_set_compression_level(png_, 1);
  png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_, info_);
}

// Only releases resources: without Finish the PNG lacks its end.
PreviewPngWriter::~PreviewPngWriter() {
  if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  if (file_ != nullptr) std::fclose(file_);
}

void PreviewPngWriter::WriteRow(const uint8_t* rgb) {
  if (setjmp(png_jmpbuf(png_)) != 0) Fail();
  png_write_row(png_, rgb);
}

void PreviewPngWriter::Finish() {
  if (setjmp(png_jmpbuf(png_)) != 0) Fail();
  png_write_end(png_, nullptr);
  png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  // Taken out of the member first, so that the destructor does not close it again. fclose flushes
  // the last bytes and can still fail.
  std::FILE* file = std::exchange(file_, nullptr);
  if (std::fclose(file) != 0) throw ImageError(path_ + ": cannot write");
}

// Releases everything itself, because the destructor does not run after a throw from the
// constructor. The nulls keep it from releasing twice when it does run.
void PreviewPngWriter::Fail() {
  if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
  throw ImageError(path_ + ": cannot write");
}

}  // namespace pzn::image
