// Assembles two-bit dot codes of four planes, most significant pair first,
// and stores each plane's byte once it is full.
#pragma once

#include <cstdint>

namespace pzn::mode10 {

enum DotCode : uint8_t { kNoDot = 0, kSmall = 1, kMedium = 2, kLarge = 3 };

constexpr int kPlanes = 4;

class PlaneWriter {
 public:
  // The bits before bitOffset in each plane's first byte are kept.
  PlaneWriter(uint8_t* output, int32_t planeStride, int32_t bitOffset)
      : output_(output), stride_(planeStride), shift_(6 - 2 * bitOffset) {
    const uint8_t kept = static_cast<uint8_t>(0xFF00u >> (2 * bitOffset));
    for (int k = 0; k < kPlanes; ++k) bytes_[k] = Plane(k)[0] & kept;
  }

  void Put(const DotCode codes[kPlanes]) {
    for (int k = 0; k < kPlanes; ++k) bytes_[k] |= static_cast<uint8_t>(codes[k] << shift_);
    shift_ -= 2;
    if (shift_ < 0) {
      Store();
      ++output_;
      shift_ = 6;
      for (uint8_t& b : bytes_) b = 0;
    }
  }

  // Stores a partly filled byte; its bits after the last dot are 0.
  void Finish() {
    if (shift_ != 6) Store();
  }

 private:
  uint8_t* Plane(int k) const { return output_ + static_cast<intptr_t>(k) * stride_; }
  void Store() {
    for (int k = 0; k < kPlanes; ++k) Plane(k)[0] = bytes_[k];
  }

  uint8_t* output_;
  int32_t stride_;
  int shift_;
  uint8_t bytes_[kPlanes];
};

}  // namespace pzn::mode10
