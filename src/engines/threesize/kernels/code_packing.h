// Two-bit dot codes packed four to a byte, the first code in the top bits,
// from the bit position where the codes before left off.
#pragma once

#include <cstdint>

namespace pzn::threesize {

class CodePacker {
 public:
  CodePacker(uint8_t* out, int32_t position) : out_(out), position_(position) {}

  // Whole bytes are made four codes at a time, without the per-code
  // bookkeeping of a partial byte.
  void Add(const uint8_t* codes, int32_t count) {
    int32_t i = 0;
    for (; position_ != 0 && i < count; ++i) Put(codes[i]);
    for (; i + 4 <= count; i += 4) {
      *out_++ = static_cast<uint8_t>(codes[i] << 6 | codes[i + 1] << 4 | codes[i + 2] << 2 |
                                     codes[i + 3]);
    }
    for (; i < count; ++i) Put(codes[i]);
  }

  // Stores the partial last byte, its unused bits 0; with no codes at all,
  // that is the first byte, from the starting position.
  void Finish() {
    if (position_ != 0) *out_ = packed_;
  }

 private:
  void Put(uint8_t code) {
    packed_ = static_cast<uint8_t>(packed_ | code << (6 - 2 * position_));
    if (++position_ == 4) {
      *out_++ = packed_;
      packed_ = 0;
      position_ = 0;
    }
  }

  uint8_t* out_;
  int32_t position_;  // of the next code in its byte
  uint8_t packed_ = 0;
};

}  // namespace pzn::threesize
