// Fuzz target: the image readers. The input is written to a file of its
// own (the readers take a path) and read row by row to the end; a fault
// must be an ImageError, never a crash, a leak or a read out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/image_source.h"

namespace {

std::string ScratchPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/pzn-image-fuzz-" + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  try {
    std::unique_ptr<pzn::image::ImageSource> source = pzn::image::OpenImage(path);
    const pzn::image::ImageInfo& info = source->info();
    std::vector<uint8_t> row(static_cast<size_t>(info.width) * pzn::image::ChannelsOf(info.space));
    for (int y = 0; y < info.height; ++y) source->ReadRows(row.data(), 1);
  } catch (const pzn::image::ImageError&) {
  }
  return 0;
}
