// A viewable picture of halftoned planes: every dot is laid on white paper
// in its ink's colour, with the share of the pixel its size covers, and the
// dots are averaged down to the preview's size. The preview is built as
// the rows pass, so that the page's dots are never held whole.
#pragma once

#include <array>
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
  // dotsHigh rows of layout's dots make a width x height preview.
  PreviewBuilder(const PlaneLayout& layout, int dotsHigh, const std::vector<InkColour>& inks,
                 int width, int height);
  // The next count dot rows, top to bottom, layout.RowBytes() each.
  void AddRows(const uint8_t* rows, int count);
  // The preview once every dot row has been added.
  const Image& preview() const { return preview_; }

 private:
  void AddRow(const uint8_t* row);
  void FinishPreviewRow();

  PlaneLayout layout_;
  int dotsHigh_;
  std::vector<InkColour> inks_;
  int planes_;
  Image preview_;
  std::vector<int> column_;        // preview column of every dot column
  std::vector<int> dotsInColumn_;  // dot columns that fall into each preview column
  std::vector<double> coverage_;   // summed coverage per preview column and plane
  double levels_[4];
  int nextDotRow_ = 0;
  int previewRow_ = 0;
  int rowsInPreviewRow_ = 0;
  int previewRowEnd_ = 0;  // dot row that starts the next preview row
};

// Writes an RGB preview as PNG at a fast compression level. Throws ImageError.
void WritePreviewPng(const std::string& path, const Image& preview);

}  // namespace pzn::image
