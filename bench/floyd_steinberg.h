// The yardstick the engines are measured against: a plain one-ink,
// one-bit Floyd-Steinberg error diffusion, written the obvious way.
#pragma once

#include <cstdint>
#include <vector>

namespace pzn::bench {

class FloydSteinberg {
 public:
  explicit FloydSteinberg(int width);

  // Halftones one row of ink levels (0 .. 255) into packed bits, most
  // significant bit first.
  void Row(const uint8_t* levels, uint8_t* bits);

 private:
  int width_;
  // Error for the current and the next row, one cell of margin each side.
  std::vector<int> current_;
  std::vector<int> next_;
};

}  // namespace pzn::bench
