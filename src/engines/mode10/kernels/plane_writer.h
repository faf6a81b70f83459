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

  // Puts count dots whose codes stand one per byte in each plane's row of
  // codes. Whole bytes go four dots at a time: the four codes, read as one
  // word, are gathered into the byte's bit pairs by a single multiply.
  void PutDots(const uint8_t* const codes[kPlanes], int32_t count) {
    int32_t i = 0;
    for (; i < count && shift_ != 6; ++i) Put(DotAt(codes, i));
    for (; i + kDotsPerByte <= count; i += kDotsPerByte) {
      for (int k = 0; k < kPlanes; ++k) Plane(k)[0] = GatheredByte(codes[k] + i);
      ++output_;
    }
    for (; i < count; ++i) Put(DotAt(codes, i));
  }

  // Stores a partly filled byte; its bits after the last dot are 0.
  void Finish() {
    if (shift_ != 6) Store();
  }

 private:
  static constexpr int32_t kDotsPerByte = 4;
  // Moves the code in bits 8j of a word to bits 6 - 2j of the top byte; the
  // other products fall below it without overlapping, as codes are 2 bits.
  static constexpr uint32_t kGatherFactor = 1u << 30 | 1u << 20 | 1u << 10 | 1u;

  static uint32_t DotAt(const uint8_t* const codes[kPlanes], int32_t i) {
    return PlaneCodes(codes[0][i], codes[1][i], codes[2][i], codes[3][i]);
  }
  static uint8_t GatheredByte(const uint8_t* fourCodes) {
    const uint32_t word = fourCodes[0] | fourCodes[1] << 8 | fourCodes[2] << 16 |
                          static_cast<uint32_t>(fourCodes[3]) << 24;
    return static_cast<uint8_t>(word * kGatherFactor >> 24);
  }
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
