// The steps of a mode-11 dot that do not depend on how the error is spread:
// the dot's level from the node table with smoothing, the threshold push of
// the matrix cell, the walk along the input and the packing of the bits.
// Apart from the row loop, so that the loop reads as the spread of the
// error and each step as the rule it follows.
#pragma once

#include <cstdint>

#include "api/wrapping.h"

namespace pzn::onebit {

// The matrix cell's low byte pushes the threshold: low cells make a dot
// harder, high cells easier.
constexpr int32_t ModulationOf(int32_t low) {
  if (low <= 7) return 24;
  if (low <= 128) return 20;
  if (low <= 247) return -20;
  return -24;
}

// Neighbouring cells fall on either side of the steps at random, so the
// loop looks the push up rather than branching on the cell.
struct ModulationTable {
  int8_t byLowByte[256];
  constexpr ModulationTable() : byLowByte{} {
    for (int32_t low = 0; low < 256; ++low) byLowByte[low] = static_cast<int8_t>(ModulationOf(low));
  }
};
inline constexpr ModulationTable kModulation;

inline int32_t ThresholdModulation(uint16_t matrixCell) {
  return kModulation.byLowByte[matrixCell & 0xFF];
}

// The dot's level: the input level picks a node of the black-level table
// (the lower node, or the one above when the matrix cell reaches its
// weight), and a node next to the previous dot's is averaged with the
// running smoothing.
// Node indexes are bytes: a start this far away is never within one, so
// the first dot of a call is not smoothed.
constexpr int32_t kNoPreviousNode = -1000;

class LevelSmoother {
 public:
  int32_t Next(uint8_t level, uint16_t matrixCell, const uint8_t* nodeWeights,
               const int16_t* blackLevels) {
    const uint8_t lowerNode = nodeWeights[2 * level];
    const uint8_t lowerWeight = nodeWeights[2 * level + 1];
    const int32_t node = (matrixCell & 0xFE) >= lowerWeight ? lowerNode + 1 : lowerNode;
    const int32_t u = blackLevels[node];
    // One unsigned test: the node differs from the previous one by at most 1.
    const bool nearPrevious = static_cast<uint32_t>(node - previousNode_ + 1) <= 2u;
    const int32_t smoothed = (smoothing_ >> 1) + u;
    smoothing_ = nearPrevious ? smoothed : 2 * u;
    previousNode_ = node;
    return nearPrevious ? (smoothed + 1) >> 1 : u;
  }

 private:
  int32_t previousNode_ = kNoPreviousNode;
  int32_t smoothing_ = 0;
};

// Dots left before the input moves on. A pixelRepeat of -1 (or below)
// starts it at 0 or less, where it never reaches 1: every dot of the row
// then reads the first input byte. That is kept, as it never reads past the
// first byte whatever ratio the caller meant.
class InputWalk {
 public:
  InputWalk(const uint8_t* input, int32_t pixelRepeat)
      : input_(input), pixelRepeat_(pixelRepeat), repeatLeft_(WrapAdd(pixelRepeat, 1)) {}

  uint8_t Level() const { return *input_; }

  void Step() {
    if (repeatLeft_ == 1) {
      ++input_;
      repeatLeft_ = WrapAdd(pixelRepeat_, 1);
    } else {
      repeatLeft_ = WrapSub(repeatLeft_, 1);
    }
  }

 private:
  const uint8_t* input_;
  int32_t pixelRepeat_;
  int32_t repeatLeft_;
};

// One bit a dot from bit bitOffset of the first byte on. The bits of that
// byte before the offset are kept; a last byte the row does not fill keeps
// zeros after its last dot.
class BitPacker {
 public:
  BitPacker(uint8_t* output, int32_t bitOffset)
      : output_(output),
        mask_(static_cast<uint8_t>(0x80 >> bitOffset)),
        assembled_(static_cast<uint8_t>(output[0] & ~(0xFF >> bitOffset))) {}

  // bitMask is all ones for a dot, zero for none.
  void Put(uint32_t bitMask) {
    assembled_ = static_cast<uint8_t>(assembled_ | (mask_ & bitMask));
    if (mask_ == 1) {
      *output_++ = assembled_;
      assembled_ = 0;
      mask_ = 0x80;
    } else {
      mask_ >>= 1;
    }
  }

  void Finish() {
    if (mask_ != 0x80) *output_ = assembled_;
  }

 private:
  uint8_t* output_;
  uint8_t mask_;
  uint8_t assembled_;
};

}  // namespace pzn::onebit
