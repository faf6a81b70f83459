// The four ink amounts of a pixel from the resampled grid, with dithered
// node choice, smoothed with the previous pixel's when both lie in
// neighbouring grid nodes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/mode10/kernels/row_job.h"
#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

inline constexpr uint8_t kFirstGridAttribute = 0x55;

// Four amounts of 0 to 255, ink k in byte k, so that all four are smoothed
// at once.
using PackedAmounts = uint32_t;

inline uint32_t AmountOf(PackedAmounts amounts, int ink) { return amounts >> (8 * ink) & 0xFFu; }

class AmountLookup {
 public:
  // Odd cells round the mean down, even cells up: the bits that round each
  // byte up.
  static constexpr uint32_t RoundUpBytes(bool oddCell) { return oddCell ? 0 : kByteOnes; }

  static constexpr int kAxes = 3;

  explicit AmountLookup(const RowJob& job)
      : grids_{job.grids[0], job.grids[1]}, nodeWeights_(job.nodeWeights) {}

  // Whether both table copies share one grid, so that the attributes make
  // no difference.
  bool OneGrid() const { return grids_[0] == grids_[1]; }
  const uint8_t* Grid(uint8_t attribute) const {
    return grids_[attribute == kFirstGridAttribute ? 0 : 1];
  }

  // roundUp is RoundUpBytes(oddCell) of the dot's dither cell.
  PackedAmounts Look(const uint8_t component[kAxes], const uint8_t* grid, uint32_t ditherIndex,
                     uint32_t roundUp) {
    uint32_t node[kAxes];
    for (int axis = 0; axis < kAxes; ++axis) {
      const uint8_t* entry = nodeWeights_ + 2 * static_cast<size_t>(component[axis]);
      node[axis] = entry[0] + (ditherIndex >= entry[1] ? 1u : 0u);
    }
    const uint32_t nodeBytes = node[0] << 16 | node[1] << 8 | node[2];
    const uint32_t nearPrevious = NearNodes(nodeBytes, previousNodes_);
    previousNodes_ = nodeBytes;
    constexpr uint32_t kNodes = kGridNodes;
    const uint8_t* gridNode = grid + kPixelBytes * static_cast<size_t>(kNodes * kNodes * node[0] +
                                                                       kNodes * node[1] + node[2]);
    const PackedAmounts amounts = Packed(gridNode);
    // Neither the parity nor the nearness has a pattern a branch predictor
    // could follow, so both choices are made with masks.
    const PackedAmounts mean = FloorMean(amounts, previous_) + ((amounts ^ previous_) & roundUp);
    previous_ = amounts ^ ((amounts ^ mean) & (0u - nearPrevious));
    return previous_;
  }

 private:
  static constexpr int kPixelBytes = 4;
  // Further than one step from every node, so the row's first pixel is not
  // smoothed.
  static constexpr uint32_t kNoNode = 0xFE;
  static constexpr uint32_t kNoNodes = kNoNode << 16 | kNoNode << 8 | kNoNode;
  static constexpr uint32_t kLowSevenBits = 0x7F7F7F7Fu;
  static constexpr uint32_t kByteOnes = 0x01010101u;
  static constexpr uint32_t kStepLimits = 0x7D7D7Du;
  static constexpr uint32_t kStepSigns = 0x808080u;

  static PackedAmounts Packed(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
  // (a + b) >> 1 of each byte; the shifted difference is masked so that no
  // bit crosses into the byte below. Where a + b is odd, bit 0 of a ^ b is
  // set and the mean is at most 254, so adding that bit rounds up without a
  // carry.
  static PackedAmounts FloorMean(PackedAmounts a, PackedAmounts b) {
    return (a & b) + ((a ^ b) >> 1 & kLowSevenBits);
  }

  // Whether every axis steps by -1, 0 or 1 from previous to nodes, the
  // nodes of the three axes in bytes 2, 1 and 0 (a byte of previous may be
  // kNoNode). The bytes of steps are each step plus 1 where those of all
  // lower axes are 0 to 2; the lowest byte out of that range, exact as no
  // borrow reaches it, is 3 to 34 or 226 to 255, which sets bit 7 of itself
  // or of itself plus 0x7D, a sum that carries nothing into the byte above
  // from a byte of 0 to 2.
  static uint32_t NearNodes(uint32_t nodes, uint32_t previous) {
    const uint32_t steps = nodes + kByteOnes - previous;
    return ((steps | (steps + kStepLimits)) & kStepSigns) == 0 ? 1 : 0;
  }

  // Held here rather than read through the job per dot: the error
  // stores of the row could alias it and force a reload.
  const uint8_t* grids_[2];
  const uint8_t* nodeWeights_;
  uint32_t previousNodes_ = kNoNodes;
  PackedAmounts previous_ = 0;
};

}  // namespace pzn::mode10
