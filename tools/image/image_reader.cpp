#include <array>
#include <cstring>
#include <fstream>

#include "image/image_io.h"
#include "image/image_source.h"

namespace pzn::image {
namespace {

// Hands out the rows of an image that was read whole.
class WholeImageSource final : public ImageSource {
 public:
  WholeImageSource(std::string path, Image image)
      : path_(std::move(path)), image_(std::move(image)) {
    info_.width = image_.width;
    info_.height = image_.height;
    info_.space = image_.space;
  }

  void ReadRows(uint8_t* rows, int rowCount) override {
    if (rowCount < 0 || rowCount > image_.height - nextRow_) {
      throw ImageError(path_ + ": rows " + std::to_string(nextRow_) + " to " +
                       std::to_string(nextRow_ + rowCount) + " asked of an image of " +
                       std::to_string(image_.height) + " rows");
    }
    if (rowCount == 0) return;
    const size_t rowBytes = static_cast<size_t>(image_.width) * image_.channels();
    std::memcpy(rows, image_.At(0, nextRow_), rowBytes * static_cast<size_t>(rowCount));
    nextRow_ += rowCount;
  }

 private:
  std::string path_;
  Image image_;
  int nextRow_ = 0;
};

Image ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path + ": cannot open");
  std::array<unsigned char, 8> magic{};
  in.read(reinterpret_cast<char*>(magic.data()), magic.size());
  const std::streamsize got = in.gcount();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == 8 && std::memcmp(magic.data(), kPng, 8) == 0) return ReadPng(path);
  if (got >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                   (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42))) {
    return ReadTiff(path);
  }
  if (got >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7') return ReadPnm(path);
  throw ImageError(path + ": not a PNG, TIFF or PNM image");
}

}  // namespace

std::unique_ptr<ImageSource> OpenImage(const std::string& path) {
  return std::make_unique<WholeImageSource>(path, ReadWhole(path));
}

Image ReadImage(const std::string& path) {
  std::unique_ptr<ImageSource> source = OpenImage(path);
  const ImageInfo& info = source->info();
  Image image(info.width, info.height, info.space);
  source->ReadRows(image.pixels.data(), info.height);
  return image;
}

}  // namespace pzn::image
