// The pages the band benchmarks halftone: a smooth photo-like image with
// fine noise, flat tints and white, in the pixel layout of each mode.
#pragma once

#include <cstdint>
#include <vector>

namespace pzn::bench {

enum class Content { Photo, Tint, White };

const char* ContentName(Content content);

struct PixelLayout {
  int bytesPerDot = 1;       // input bytes per dot
  int inkComponents = 1;     // leading bytes that carry ink; the rest stay 0
  bool whiteIsFull = false;  // 255 means no ink (colour input) rather than 0
};

struct BandImage {
  int width = 0;  // dots per row
  PixelLayout layout;
  std::vector<std::vector<uint8_t>> rows;
};

// Rows cycle through the image, so a few dozen rows stand for a page.
constexpr int kImageRows = 64;

BandImage MakeBandImage(Content content, int width, const PixelLayout& layout);

// The same page, made once per program run: the benchmarks set up their
// jobs many times over, and the page takes longer to make than to band.
const BandImage& SharedBandImage(Content content, int width, const PixelLayout& layout);

}  // namespace pzn::bench
