// Halftoned rows as the library writes them: per dot row, the ink planes
// one after another, each planeStride bytes, dots packed from the most
// significant bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pzn::image {

struct PlaneLayout {
  int width = 0;  // dots per row
  int planes = 0;
  int planeStride = 0;
  int bits = 2;  // per dot

  // Bytes of one dot row: every plane.
  size_t RowBytes() const { return static_cast<size_t>(planes) * planeStride; }
  // Leading bytes of a plane row that hold its dots; the rest are spare.
  int DotBytes() const { return (width * bits + 7) / 8; }
};

// 0 none; one-bit 1 dot; two-bit 1 small, 2 medium, 3 large.
inline int DotCode(const uint8_t* planeRow, int bits, int x) {
  const uint8_t byte = planeRow[x * bits / 8];
  const int shift = 8 - bits - (x * bits) % 8;
  return (byte >> shift) & ((1 << bits) - 1);
}

}  // namespace pzn::image
