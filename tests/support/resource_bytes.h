// Little-endian builders of the halftone engines' resources that several
// test directories share: resource lists, pattern matrices and dot split
// tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pzn::testing {

using Bytes = std::vector<uint8_t>;
using SplitEntry = std::array<uint8_t, 3>;  // {small, medium, large}

inline void Put16(Bytes& out, size_t offset, uint16_t value) {
  out[offset] = static_cast<uint8_t>(value);
  out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void Put32(Bytes& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Resource numbers followed by the -1 terminator.
inline Bytes IdList(const std::vector<int16_t>& ids) {
  Bytes out(2 * (ids.size() + 1));
  for (size_t i = 0; i < ids.size(); ++i) Put16(out, 2 * i, static_cast<uint16_t>(ids[i]));
  Put16(out, 2 * ids.size(), 0xFFFF);
  return out;
}

// A matrix of the given side bytes (255 stands for 256) and cells, row by
// row.
inline Bytes PatternMatrix(uint8_t widthByte, uint8_t heightByte,
                           const std::vector<uint16_t>& cells) {
  Bytes out(4 + 2 * cells.size());
  out[0] = widthByte;
  out[1] = heightByte;
  for (size_t i = 0; i < cells.size(); ++i) Put16(out, 4 + 2 * i, cells[i]);
  return out;
}

// A dot split table whose header declares count entries; the body holds
// the entries given.
inline Bytes SplitTable(const std::vector<SplitEntry>& entries, int16_t count) {
  Bytes out(32 + 3 * entries.size());
  Put32(out, 0, static_cast<uint32_t>(out.size() + 10));
  out[4] = 0xFB;
  out[5] = 0x69;
  out[6] = 0xF7;
  out[7] = 0xDC;
  Put16(out, 16, 3);
  Put16(out, 18, static_cast<uint16_t>(count));
  for (size_t i = 0; i < entries.size(); ++i) {
    for (int b = 0; b < 3; ++b) out[32 + 3 * i + b] = entries[i][b];
  }
  return out;
}

inline Bytes SplitTable(const std::vector<SplitEntry>& entries) {
  return SplitTable(entries, static_cast<int16_t>(entries.size()));
}

}  // namespace pzn::testing
