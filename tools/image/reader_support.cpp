/*
 * Bounds declared image sizes before memory is spent on them, finds the orientation in an EXIF
 * block and wraps a source so that its rows come out upright. The size checks throw ImageError,
 * while the EXIF parser falls back to 1 on malformed input. A wrapped source mirrors rows in
 * passing where it can; otherwise it loads the stored image on the first read and looks up each
 * output pixel in it.
 */
#include "image/reader_support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pzn::image {
namespace {

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Reads the integers of a TIFF-structured block, in its byte order.
class ExifBytes {
 public:
  // The first byte alone picks the byte order here; ExifOrientation checks the full header before
  // it relies on other values.
  ExifBytes(const uint8_t* bytes, size_t size)
      : bytes_(bytes), size_(size), littleEndian_(size >= 2 && bytes[0] == 'I') {}
  // Compares by subtraction, since offset + length could wrap around for a large offset taken from
  // the block.
  bool Has(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  // Takes the most significant byte first in either order. The bytes 2A 00 after 'I' are read from
  // the back: 0, then 0 << 8 | 0x2A = 42. The caller checks the range with Has, and length is at
  // most 4.
  uint32_t Read(size_t offset, int length) const {
    uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
      const uint32_t byte = bytes_[offset + (littleEndian_ ? length - 1 - i : i)];
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  bool littleEndian_;
};

// The pixel of the stored image seen at (x, y) of the oriented one, whose
// size is width x height. The orientation says where the stored first row
// and first column are seen: 1 top and left, 2 top and right, 3 bottom and
// right, 4 bottom and left, 5 left and top, 6 right and top, 7 right and
// bottom, 8 left and bottom.
void StoredPosition(int orientation, int x, int y, int width, int height, int& storedX,
                    int& storedY) {
  // Example for 6: a stored 4 x 3 image is seen as 3 x 4, so the seen corner (0, 0) comes from
  // storedX = 0, storedY = 3 - 1 - 0 = 2, the start of the last stored row.
  switch (orientation) {
    case 2:
      storedX = width - 1 - x;
      storedY = y;
      return;
    case 3:
      storedX = width - 1 - x;
      storedY = height - 1 - y;
      return;
    case 4:
      storedX = x;
      storedY = height - 1 - y;
      return;
    case 5:
      storedX = y;
      storedY = x;
      return;
    case 6:
      storedX = y;
      storedY = width - 1 - x;
      return;
    case 7:
      storedX = height - 1 - y;
      storedY = width - 1 - x;
      return;
    case 8:
      storedX = height - 1 - y;
      storedY = x;
      return;
    default:
      storedX = x;
      storedY = y;
      return;
  }
}

// Mirrors each row as it passes (orientation 2); any other orientation but
// 1 reads the stored image whole first.
class OrientedSource final : public ImageSource {
 public:
  OrientedSource(std::unique_ptr<ImageSource> source, int orientation, std::string path)
      : source_(std::move(source)), orientation_(orientation), path_(std::move(path)) {
    info_ = source_->info();
    // Orientations 5 to 8 exchange rows and columns, so callers must see the sides swapped;
    // source_->info() keeps the stored ones.
    if (orientation_ >= 5) std::swap(info_.width, info_.height);
  }

  void ReadRows(uint8_t* rows, int rowCount) override {
    const int channels = ChannelsOf(info_.space);
    const size_t rowBytes = static_cast<size_t>(info_.width) * channels;
    // Mirroring needs no row but the current one, so it works in place in the caller's buffer. The
    // position is kept by source_ alone; nextRow_ stays unused here.
    if (orientation_ == 2) {
      source_->ReadRows(rows, rowCount);
      for (int r = 0; r < rowCount; ++r) {
        uint8_t* row = rows + rowBytes * r;
        // Swaps whole pixels from both ends inward: with width 5, pixels 0 and 4, then 1 and 3,
        // while 2 stays.
        for (int left = 0, right = info_.width - 1; left < right; ++left, --right) {
          std::swap_ranges(row + left * channels, row + (left + 1) * channels,
                           row + right * channels);
        }
      }
      return;
    }
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    // Empty pixels mark that nothing is loaded yet. The size is checked before the allocation, and
    // source_ is read from its first row to its last in one call.
    if (stored_.pixels.empty()) {
      const ImageInfo& storedInfo = source_->info();
      CheckWholeImageSize(path_, "turned or flipped", storedInfo.width, storedInfo.height);
      stored_ = Image(storedInfo.width, storedInfo.height, storedInfo.space);
      source_->ReadRows(stored_.pixels.data(), storedInfo.height);
    }
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      uint8_t* out = rows + rowBytes * r;
      for (int x = 0; x < info_.width; ++x) {
        int storedX = 0;
        int storedY = 0;
        StoredPosition(orientation_, x, nextRow_, info_.width, info_.height, storedX, storedY);
        std::memcpy(out + static_cast<size_t>(x) * channels, stored_.At(storedX, storedY),
                    channels);
      }
    }
  }

 private:
  std::unique_ptr<ImageSource> source_;
  int orientation_;
  std::string path_;
  Image stored_;
  int nextRow_ = 0;
};

}  // namespace

void CheckImageSize(const std::string& path, const char* format, uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) {
    throw ImageError(path + ": " + format + " declares an empty image (" + SizeText(width, height) +
                     " pixels)");
  }
  // The sides are tested first, so the product is formed only for sides up to 65536 and cannot
  // overflow 64 bits.
  if (width > static_cast<uint64_t>(kMaxImageSide) ||
      height > static_cast<uint64_t>(kMaxImageSide) ||
      width * height > static_cast<uint64_t>(kMaxImagePixels)) {
    throw ImageError(path + ": " + format + " declares " + SizeText(width, height) +
                     " pixels, beyond the limit of " + std::to_string(kMaxImageSide) +
                     " per side and " + std::to_string(kMaxImagePixels) + " in all");
  }
}

void CheckWholeImageSize(const std::string& path, const char* why, uint64_t width,
                         uint64_t height) {
  // The product is not guarded here: both sides must already be small enough for it to fit, as
  // they are after CheckImageSize.
  if (width * height > static_cast<uint64_t>(kMaxWholeImagePixels)) {
    throw ImageError(path + ": " + SizeText(width, height) + " pixels are too many for an image " +
                     why + " (at most " + std::to_string(kMaxWholeImagePixels) + ")");
  }
}

void CheckAgainstFileSize(const std::string& path, const char* format, uint64_t rawBytes,
                          uint64_t maxExpansion) {
  std::error_code error;
  // A query that fails counts as an unknown size and lets the image pass, here and after
  // file_size.
  if (!std::filesystem::is_regular_file(path, error)) return;
  const uint64_t fileBytes = std::filesystem::file_size(path, error);
  if (error) return;
  // Dividing avoids the overflow that fileBytes * maxExpansion could cause, and rounding down
  // favours the file. With an expansion of 64, 6400 raw bytes need a file of at least 100.
  // maxExpansion must not be 0.
  if (rawBytes / maxExpansion > fileBytes) {
    throw ImageError(path + ": " + format + " declares " + std::to_string(rawBytes) +
                     " bytes of pixels, more than its " + std::to_string(fileBytes) +
                     " bytes can hold");
  }
}

int ExifOrientation(const uint8_t* exif, size_t size) {
  const ExifBytes bytes(exif, size);
  // The header takes eight bytes: the byte order mark, the number 42 and the offset of the first
  // directory, counted from the start of the block.
  if (!bytes.Has(0, 8)) return 1;
  const bool tiffHeader = (exif[0] == 'I' && exif[1] == 'I' && bytes.Read(2, 2) == 42) ||
                          (exif[0] == 'M' && exif[1] == 'M' && bytes.Read(2, 2) == 42);
  if (!tiffHeader) return 1;
  const size_t directory = bytes.Read(4, 4);
  if (!bytes.Has(directory, 2)) return 1;
  const uint32_t entries = bytes.Read(directory, 2);
  // Entries of 12 bytes follow the two-byte count. The count comes from the block, so each entry
  // is checked before it is read.
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + size_t{12} * i;
    if (!bytes.Has(entry, 12)) return 1;
    const uint32_t tag = bytes.Read(entry, 2);
    const uint32_t type = bytes.Read(entry + 2, 2);
    if (tag != 0x0112) continue;
    // A SHORT value sits in the first two bytes of the value field.
    if (type != 3) return 1;
    const uint32_t orientation = bytes.Read(entry + 8, 2);
    return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
  }
  return 1;
}

std::unique_ptr<ImageSource> Oriented(std::unique_ptr<ImageSource> source, int orientation,
                                      const std::string& path) {
  // Orientation 1 and values out of range need no wrapper, so such images keep streaming straight
  // from source.
  if (orientation <= 1 || orientation > 8) return source;
  return std::make_unique<OrientedSource>(std::move(source), orientation, path);
}

}  // namespace pzn::image
