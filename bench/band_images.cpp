/*
 * Generates the synthetic pages as rows of bytes in the layout that a mode reads. MakeBandImage
 * takes an ink amount from InkLevel for the ink components of each dot and inverts it where 255
 * stands for no ink. The amounts depend on position, width and component, with no random source,
 * so repeated runs halftone the same page. SharedBandImage keeps each finished page in a static
 * map and hands out references to it.
 */
#include "band_images.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace pzn::bench {
namespace {

// Ink levels of the flat tint, one per component.
constexpr int kTint[4] = {96, 64, 128, 40};

// Fine noise of -6 .. +6 levels, fixed per position.
int Noise(int x, int y, int component) {
  // Unsigned arithmetic, so the products wrap instead of overflowing. The remainder 0 .. 12 less 6
  // gives the range.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
               static_cast<uint32_t>(component) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<int>(h % 13) - 6;
}

// Slow waves across the row and down the page, different per component,
// covering light and dark tones.
int PhotoLevel(int x, int y, int width, int component) {
  const double u = static_cast<double>(x) / width;
  const double v = static_cast<double>(y) / kImageRows;
  const double phase = 2.0 * std::numbers::pi;
  const double wave = std::sin(phase * (u * (1.5 + 0.7 * component) + 0.25 * v + component)) *
                      std::cos(phase * (0.6 * u - 0.4 * v + 0.3 * component));
  // The wave spans 18 .. 238 and the noise widens that to 12 .. 244, so the clamp takes effect
  // only if these constants grow.
  const int level = static_cast<int>(std::lround(128.0 + 110.0 * wave)) + Noise(x, y, component);
  return std::clamp(level, 0, 255);
}

int InkLevel(Content content, int x, int y, int width, int component) {
  switch (content) {
    case Content::Photo:
      return PhotoLevel(x, y, width, component);
    case Content::Tint:
      return kTint[component % 4];
    case Content::White:
      return 0;
  }
  return 0;
}

}  // namespace

const char* ContentName(Content content) {
  switch (content) {
    case Content::Photo:
      return "photo";
    case Content::Tint:
      return "tint";
    case Content::White:
      return "white";
  }
  return "";
}

BandImage MakeBandImage(Content content, int width, const PixelLayout& layout) {
  BandImage image;
  image.width = width;
  image.layout = layout;
  for (int y = 0; y < kImageRows; ++y) {
    // Filled with 0, so bytes past inkComponents stay 0 even where whiteIsFull inverts the others.
    std::vector<uint8_t> row(static_cast<size_t>(width) * layout.bytesPerDot, 0);
    for (int x = 0; x < width; ++x) {
      uint8_t* dot = &row[static_cast<size_t>(x) * layout.bytesPerDot];
      for (int c = 0; c < layout.inkComponents; ++c) {
        const int ink = InkLevel(content, x, y, width, c);
        // A tint level of 96 is stored as 159 when white is 255.
        dot[c] = static_cast<uint8_t>(layout.whiteIsFull ? 255 - ink : ink);
      }
    }
    image.rows.push_back(std::move(row));
  }
  return image;
}

const BandImage& SharedBandImage(Content content, int width, const PixelLayout& layout) {
  using Key = std::tuple<Content, int, int, int, bool>;
  // Map entries stay in place when others are added, so a BandJob can hold its reference for good.
  // There is no lock: callers must not get here from two threads at once.
  static std::map<Key, BandImage> made;
  // The key names every field of PixelLayout; a field added there has to be added here, or
  // different pages would share an entry.
  const Key key{content, width, layout.bytesPerDot, layout.inkComponents, layout.whiteIsFull};
  auto found = made.find(key);
  if (found == made.end()) found = made.emplace(key, MakeBandImage(content, width, layout)).first;
  return found->second;
}

}  // namespace pzn::bench
