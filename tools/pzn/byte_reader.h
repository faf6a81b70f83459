// Bounded reads from a resource for the decoders: every read names what it
// reads, and a read past the end throws DecodeError saying where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pzn/decode_error.h"

namespace pzn::cli {

// Keeps a reference, not a copy, so the vector must outlive the reader. The typed reads call Need
// first, which makes the plain indexing after it valid; all() hands out the bytes without a check.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  size_t size() const { return bytes_.size(); }
  // Subtracting after the offset test avoids the overflow that offset + count could have with a
  // huge count.
  bool Has(size_t offset, size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  void Need(size_t offset, size_t count, const std::string& what) const {
    if (!Has(offset, count)) {
      // The last byte is named inclusively: 4 bytes at offset 10 are reported as 10 to 13.
      throw DecodeError(what + " at bytes " + std::to_string(offset) + " to " +
                        std::to_string(offset + count - 1) +
                        " lies past the end of the resource (" + std::to_string(bytes_.size()) +
                        " bytes)");
    }
  }
  uint8_t U8(size_t offset, const std::string& what) const {
    Need(offset, 1, what);
    return bytes_[offset];
  }
  uint16_t U16(size_t offset, const std::string& what) const {
    Need(offset, 2, what);
    return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  int16_t I16(size_t offset, const std::string& what) const {
    return static_cast<int16_t>(U16(offset, what));
  }
  // High byte first, unlike U16 and I16: bytes 01 02 give 258 here and 513 there.
  int16_t I16BE(size_t offset, const std::string& what) const {
    Need(offset, 2, what);
    return static_cast<int16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
  }
  uint32_t U32(size_t offset, const std::string& what) const {
    Need(offset, 4, what);
    // Widening before the shift matters: a byte of 0x80 or more shifted by 24 would not fit a
    // 32-bit int.
    return static_cast<uint32_t>(bytes_[offset]) | static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes_[offset + 3]) << 24;
  }
  std::vector<uint8_t> Bytes(size_t offset, size_t count, const std::string& what) const {
    Need(offset, count, what);
    return std::vector<uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes_.begin() + static_cast<std::ptrdiff_t>(offset + count));
  }
  const std::vector<uint8_t>& all() const { return bytes_; }

 private:
  const std::vector<uint8_t>& bytes_;
};

}  // namespace pzn::cli
