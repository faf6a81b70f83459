// Assembles two-bit dot codes of four planes, most significant pair first,
// and stores each plane's byte once it is full.
#pragma once

#include <cstdint>

namespace pzn::mode10 {

enum DotCode : uint8_t { kNoDot = 0, kSmall = 1, kMedium = 2, kLarge = 3 };

constexpr int kPlanes = 4;

// One dot's codes of all four planes, plane k in byte k, so that a single
// shift places the dot in every plane's byte at once.
constexpr uint32_t PlaneCodes(uint32_t plane0, uint32_t plane1, uint32_t plane2, uint32_t plane3) {
  return plane0 | plane1 << 8 | plane2 << 16 | plane3 << 24;
}

class PlaneWriter {
 public:
  // The bits before bitOffset in each plane's first byte are kept.
  PlaneWriter(uint8_t* output, int32_t planeStride, int32_t bitOffset)
      : output_(output), stride_(planeStride), shift_(6 - 2 * bitOffset) {
    const uint32_t kept = 0xFF00u >> (2 * bitOffset) & 0xFFu;
    for (int k = 0; k < kPlanes; ++k) bytes_ |= (Plane(k)[0] & kept) << (8 * k);
  }

  void Put(uint32_t planeCodes) {
    bytes_ |= planeCodes << shift_;
    shift_ -= 2;
    if (shift_ < 0) {
      Store();
      ++output_;
      shift_ = 6;
      bytes_ = 0;
    }
  }

  // Puts count dots of PlaneCodes. Whole bytes go four dots at a time: the
  // four words, shifted into their bit pairs, make every plane's byte at
  // once.
  void PutDots(const uint32_t* planeCodes, int32_t count) {
    int32_t i = 0;
    for (; i < count && shift_ != 6; ++i) Put(planeCodes[i]);
    for (; i + kDotsPerByte <= count; i += kDotsPerByte) {
      const uint32_t bytes =
          planeCodes[i] << 6 | planeCodes[i + 1] << 4 | planeCodes[i + 2] << 2 | planeCodes[i + 3];
      for (int k = 0; k < kPlanes; ++k) Plane(k)[0] = static_cast<uint8_t>(bytes >> (8 * k));
      ++output_;
    }
    for (; i < count; ++i) Put(planeCodes[i]);
  }

  // Stores a partly filled byte; its bits after the last dot are 0.
  void Finish() {
    if (shift_ != 6) Store();
  }

 private:
  static constexpr int32_t kDotsPerByte = 4;
  uint8_t* Plane(int k) const { return output_ + static_cast<intptr_t>(k) * stride_; }
  void Store() {
    for (int k = 0; k < kPlanes; ++k) Plane(k)[0] = static_cast<uint8_t>(bytes_ >> (8 * k));
  }

  uint8_t* output_;
  int32_t stride_;
  int shift_;
  // Plane k's byte in bits 8k to 8k + 7.
  uint32_t bytes_ = 0;
};

}  // namespace pzn::mode10
