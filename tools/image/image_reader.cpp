/*
 * Picks a decoder by a file's leading bytes, whatever its name, and reads whole images through the
 * same choice. The probe closes its stream and passes on just the path, so the chosen reader
 * starts afresh.
 */
#include <array>
#include <cstring>
#include <fstream>

#include "image/image_io.h"
#include "image/image_source.h"
#include "image/reader_support.h"

namespace pzn::image {
namespace {

std::unique_ptr<ImageSource> OpenByContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path + ": cannot open");
  std::array<unsigned char, 8> magic{};
  in.read(reinterpret_cast<char*>(magic.data()), magic.size());
  // A file shorter than eight bytes is no error here: each test below first asks for as many bytes
  // as it compares.
  const std::streamsize got = in.gcount();
  in.close();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == 8 && std::memcmp(magic.data(), kPng, 8) == 0) return OpenPng(path);
  // "II" marks little-endian and "MM" big-endian, hence the 42 in either byte order.
  if (got >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                   (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42))) {
    return OpenTiff(path);
  }
  if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) return OpenJpeg(path);
  if (got >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7') return OpenPnm(path);
  throw ImageError(path + ": not a PNG, TIFF, JPEG or PNM image");
}

}  // namespace

std::unique_ptr<ImageSource> OpenImage(const std::string& path) { return OpenByContent(path); }

Image ReadImage(const std::string& path) {
  std::unique_ptr<ImageSource> source = OpenImage(path);
  const ImageInfo& info = source->info();
  // Must precede the Image, which allocates every pixel at once.
  CheckWholeImageSize(path, "read whole", info.width, info.height);
  Image image(info.width, info.height, info.space);
  source->ReadRows(image.pixels.data(), info.height);
  return image;
}

}  // namespace pzn::image
