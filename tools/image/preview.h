// A viewable picture of halftoned planes: every dot is laid on white paper
// in its ink's colour, with the share of the pixel its size covers, and the
// dots are averaged down to the preview's size. The preview is built and
// written as the rows pass, so that the page's dots are never held whole.
#pragma once

#include <png.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image/dot_planes.h"
#include "image/image.h"

namespace pzn::image {

// Reflectance of full ink coverage in red, green and blue (0 ... 1).
using InkColour = std::array<double, 3>;

// Paper covered by a dot of each code: one-bit dots cover their pixel; the
// small, medium and large two-bit dots a third, two thirds and all of it.
double Coverage(int bits, int code);

// Inks overlap as independent layers: the reflectance of a pixel is the
// product over the planes of (1 - coverage x (1 - ink reflectance)).
class PreviewBuilder {
 public:
  // Takes each finished preview row, width RGB pixels, top to bottom.
  using RowSink = std::function<void(const uint8_t* rgb)>;

  // dotsHigh rows of layout's dots make a width x height preview. Rows
  // that no dot row falls on are white and reach rowDone at once.
  PreviewBuilder(const PlaneLayout& layout, int dotsHigh, const std::vector<InkColour>& inks,
                 int width, int height, RowSink rowDone);
  // The next count dot rows, top to bottom, layout.RowBytes() each.
  void AddRows(const uint8_t* rows, int count);

 private:
  void AddRow(const uint8_t* row);
  void FinishPreviewRow();

  PlaneLayout layout_;
  int dotsHigh_;
  std::vector<InkColour> inks_;
  int planes_;
  int width_;
  int height_;
  RowSink rowDone_;
  std::vector<uint8_t> previewRow_;  // RGB
  std::vector<int> column_;          // preview column of every dot column
  std::vector<int> dotsInColumn_;    // dot columns that fall into each preview column
  // Summed coverage per preview column and plane. One-bit dots each cover
  // 1.0, so their sums are whole numbers and are kept as such: the double
  // they make is the very sum of the doubles.
  std::vector<double> coverage_;
  std::vector<int64_t> dotCount_;
  double levels_[4];
  // The coverage of each of a two-bit byte's four dots, in order.
  std::array<std::array<double, 4>, 256> byteLevels_;
  int nextDotRow_ = 0;
  int previewRowIndex_ = 0;
  int rowsInPreviewRow_ = 0;
  int previewRowEnd_ = 0;  // dot row that starts the next preview row
};

// An RGB PNG written a row at a time at a fast compression level.
class PreviewPngWriter {
 public:
  // Throws ImageError naming the file.
  PreviewPngWriter(const std::string& path, int width, int height);
  ~PreviewPngWriter();
  PreviewPngWriter(const PreviewPngWriter&) = delete;
  PreviewPngWriter& operator=(const PreviewPngWriter&) = delete;
  // Throws ImageError naming the file.
  void WriteRow(const uint8_t* rgb);
  // After the last row. Throws ImageError naming the file.
  void Finish();

 private:
  [[noreturn]] void Fail();
  std::string path_;
  std::FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace pzn::image
