/*
 * Looks at up to eight leading bytes to choose a reader, then passes on the path, not the open
 * stream.
 */
#include <array>
#include <cstring>
#include <fstream>

#include "image/image_io.h"

namespace pzn::image {

Image ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path + ": cannot open");
  std::array<unsigned char, 8> magic{};
  in.read(reinterpret_cast<char*>(magic.data()), magic.size());
  const std::streamsize got = in.gcount();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The count matters because a short file leaves the rest of magic at zero.
  if (got == 8 && std::memcmp(magic.data(), kPng, 8) == 0) return ReadPng(path);
  if (got >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                   (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42))) {
    return ReadTiff(path);
  }
  // P1 to P3 and P7 are let through too; ReadPnm refuses them with a message that lists the
  // supported kinds.
  if (got >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7') return ReadPnm(path);
  throw ImageError(path + ": not a PNG, TIFF or PNM image");
}

}  // namespace pzn::image
