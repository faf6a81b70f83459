// Images read row by row, so that a page never needs to be held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"

namespace pzn::image {

struct ImageInfo {
  int width = 0;
  int height = 0;
  ColourSpace space = ColourSpace::kRgb;  // ChannelsOf(space) bytes per pixel, 8 bits per sample
  std::vector<uint8_t> iccProfile;        // embedded ICC profile, empty when there is none
};

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  const ImageInfo& info() const { return info_; }
  // The next rowCount rows, top to bottom (orientation applied), width * channels bytes each,
  // back to back in rows. Throws ImageError whose message names the file and the fault.
  virtual void ReadRows(uint8_t* rows, int rowCount) = 0;

 protected:
  ImageInfo info_;
};

// Picks the reader by the file's first bytes. Throws ImageError naming the file.
std::unique_ptr<ImageSource> OpenImage(const std::string& path);

}  // namespace pzn::image
