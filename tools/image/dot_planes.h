// Halftoned page output: per dot row, the ink planes one after another,
// each planeStride bytes, dots packed from the most significant bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pzn::image {

struct DotPlanes {
  int width = 0;  // dots per row
  int height = 0;
  int planes = 0;
  int planeStride = 0;
  int bits = 2;  // per dot
  std::vector<std::vector<uint8_t>> rows;

  // 0 none; one-bit 1 dot; two-bit 1 small, 2 medium, 3 large.
  int Code(int plane, int x, int y) const {
    const uint8_t byte = rows[y][static_cast<size_t>(plane) * planeStride + x * bits / 8];
    const int shift = 8 - bits - (x * bits) % 8;
    return (byte >> shift) & ((1 << bits) - 1);
  }
};

}  // namespace pzn::image
