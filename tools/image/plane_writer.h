// The files of one ink plane, written row by row as the halftoned rows
// pass, and the plane's dot counts.
//
// The packed file holds the plane's rows as the library wrote them: every
// row planeStride bytes, dots packed from the most significant bit, bits
// per dot as the layout says; bytes and bits past the row's last dot are
// not dots. The viewable file is a PGM (two bits: white paper, small dots
// light gray, large dots black) or a PBM (one bit: a set bit is a dot).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/dot_planes.h"

namespace pzn::image {

class PlaneWriter {
 public:
  // An empty path writes no file of that kind. Throws ImageError naming the
  // file that cannot be opened.
  PlaneWriter(const PlaneLayout& layout, int plane, int dotsHigh, const std::string& packedPath,
              const std::string& viewablePath);
  ~PlaneWriter();
  PlaneWriter(const PlaneWriter&) = delete;
  PlaneWriter& operator=(const PlaneWriter&) = delete;

  // The next count dot rows, layout.RowBytes() each. Throws ImageError.
  void AddRows(const uint8_t* rows, int count);
  // Closes the files. Throws ImageError naming the file that failed.
  void Finish();

  // Dots of each code so far; code 0 counts the blank places.
  const std::array<int64_t, 4>& counts() const { return counts_; }

 private:
  void Count(const uint8_t* dots);
  void WriteViewable(const uint8_t* dots);

  PlaneLayout layout_;
  int plane_;
  std::string packedPath_;
  std::string viewablePath_;
  std::FILE* packed_ = nullptr;
  std::FILE* viewable_ = nullptr;
  uint8_t lastByteMask_;  // the bits of a row's last dot byte that hold dots
  std::vector<uint8_t> viewableRow_;
  std::array<int64_t, 4> counts_{};
};

}  // namespace pzn::image
