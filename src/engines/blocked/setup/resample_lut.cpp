#include "engines/blocked/setup/resample_lut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engines/blocked/setup/ink_curves.h"
#include "engines/blocked/setup/tables.h"
#include "engines/shared/shared_records.h"
#include "interpolation/tetrahedron.h"

namespace pzn::blocked {
namespace {

constexpr int kAxes = 4;
constexpr int kMaxAxisNodes = 64;
// The last source cell used for levels beyond 255 lies between these nodes.
constexpr int kExtrapolationUpperNode = 16;
// Beyond the grid a level L extrapolates: a scaled position reaches
// 255 x L, a slice sum 255 x that, and the last axis weighs two such sums by
// up to L each. The products stay within 64 bits while 255 x L < 2^31, so
// that is the largest level a duty factor may give (and it fits 32 bits).
constexpr double kMaxScaledLevel = static_cast<double>((int64_t{1} << 31) / 255);

// Where one resampled node level falls on a source axis.
struct AxisCell {
  int32_t lowerNode;
  int32_t level;  // the duty-scaled level
  int32_t lo;     // source node levels around it
  int32_t hi;
  bool extrapolated;
};

bool IsUsableAxis(const CmLut& lut, int axis) {
  const int32_t points = lut.gridPoints[axis];
  if (points < 2 || points > kMaxAxisNodes) return false;
  const uint8_t* nodes = lut.gridNodes[axis];
  if (nodes[0] != 0 || nodes[points - 1] != 255) return false;
  for (int32_t n = 1; n < points; ++n) {
    if (nodes[n] <= nodes[n - 1]) return false;
  }
  return true;
}

// The top node's level is the largest a factor gives (NaN is refused).
bool IsUsableDutyFactor(float factor) {
  return factor >= 0.0f && std::trunc(static_cast<double>(factor) * 255.0) <= kMaxScaledLevel;
}

AxisCell LocateLevel(const CmLut& source, int axis, int32_t level) {
  const uint8_t* nodes = source.gridNodes[axis];
  AxisCell cell{};
  cell.level = level;
  int32_t upper = 1;
  if (level > 255) {
    // A source axis with fewer than 17 nodes extrapolates from its last cell.
    upper = std::min(kExtrapolationUpperNode, source.gridPoints[axis] - 1);
    cell.extrapolated = true;
  } else {
    while (nodes[upper] < level) ++upper;
  }
  cell.lowerNode = upper - 1;
  cell.lo = nodes[upper - 1];
  cell.hi = nodes[upper];
  return cell;
}

// The encoded byte of every interpolated level, per channel: channels 0, 2
// and 5 store an encoded 1 as 0.
struct EncodeTables {
  uint8_t byChannel[kDenseNodeBytes][256];
};

EncodeTables BuildEncodeTables() {
  EncodeTables tables{};
  for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
    const bool dropsOne = channel == 0 || channel == 2 || channel == 5;
    for (int value = 0; value < 256; ++value) {
      const int32_t encoded = RoundHalfUp(InkEncode(value));
      tables.byChannel[channel][value] =
          static_cast<uint8_t>(dropsOne && encoded == 1 ? 0 : encoded);
    }
  }
  return tables;
}

// The corners of the tetrahedron of one cell (byte offsets from the lower
// corner) and their weights.
struct Tetrahedron {
  int64_t weight[4];
  uint32_t offset[4];
};

Tetrahedron SplitCell(const int64_t position[3], const uint32_t stride[3], int64_t cellWidth) {
  const TetrahedronWalk<int64_t> walk = WalkThroughCell(cellWidth, position);
  Tetrahedron t{};
  for (int n = 0; n < 4; ++n) t.weight[n] = walk.weight[n];
  for (int n = 0; n < 3; ++n) t.offset[n + 1] = t.offset[n] + stride[walk.axis[n]];
  return t;
}

// Division of numerators below 2^24 by a divisor below 2^16 as a multiply
// and a shift: with l = ceil(log2 d), s = 24 + l and M = ceil(2^s / d),
// floor(n x M / 2^s) = floor(n / d) for every such n.
class ExactDivisor {
 public:
  ExactDivisor() = default;
  explicit ExactDivisor(uint32_t divisor) {
    uint32_t bits = 0;
    while ((1u << bits) < divisor) ++bits;
    shift_ = 24 + bits;
    multiplier_ = ((uint64_t{1} << shift_) + divisor - 1) / divisor;
    divisor_ = divisor;
  }
  uint32_t divisor() const { return divisor_; }
  uint32_t Divide(uint32_t numerator) const {
    return static_cast<uint32_t>(numerator * multiplier_ >> shift_);
  }

 private:
  uint64_t multiplier_ = 1;
  uint32_t shift_ = 0;
  uint32_t divisor_ = 1;
};

class Resampler {
 public:
  Resampler(const CmLut& source, const float duty[kAxes]) : source_(source) {
    const uint32_t channels = source.outChannels;
    stride_[3] = channels;
    for (int axis = 2; axis >= 0; --axis) {
      stride_[axis] = stride_[axis + 1] * static_cast<uint32_t>(source.gridPoints[axis + 1]);
    }
    for (int axis = 0; axis < kAxes; ++axis) {
      for (int n = 0; n < kDenseNodesPerAxis; ++n) {
        const auto level = static_cast<int32_t>(static_cast<double>(duty[axis]) * kGrid32[n]);
        cells_[axis][n] = LocateLevel(source, axis, level);
      }
    }
  }

  void Run(uint8_t* destination) const {
    const EncodeTables encode = BuildEncodeTables();
    bool axis3Extrapolated = false;
    for (const AxisCell& c3 : cells_[3]) axis3Extrapolated |= c3.extrapolated;
    uint8_t* node = destination;
    for (const AxisCell& c0 : cells_[0]) {
      const int64_t width = c0.hi - c0.lo;
      ExactDivisor divisors[kDenseNodesPerAxis];
      float divisor[kDenseNodesPerAxis];
      float reciprocal[kDenseNodesPerAxis];
      for (int n = 0; n < kDenseNodesPerAxis; ++n) {
        divisors[n] =
            ExactDivisor(static_cast<uint32_t>((cells_[3][n].hi - cells_[3][n].lo) * width));
        divisor[n] = static_cast<float>(divisors[n].divisor());
        reciprocal[n] = 1.0f / divisor[n];
      }
      for (const AxisCell& c1 : cells_[1]) {
        for (const AxisCell& c2 : cells_[2]) {
          const int64_t position[3] = {c0.level - c0.lo, ScaledPosition(c1, width),
                                       ScaledPosition(c2, width)};
          const Tetrahedron t = SplitCell(position, stride_, width);
          const uint8_t* cell = source_.gridData + c0.lowerNode * stride_[0] +
                                c1.lowerNode * stride_[1] + c2.lowerNode * stride_[2];
          if (axis3Extrapolated || c0.extrapolated || c1.extrapolated || c2.extrapolated) {
            InterpolateOuterRow(t, cell, divisors, encode, node);
          } else {
            InterpolateInnerRow(t, cell, divisor, reciprocal, encode, node);
          }
          node += kDenseNodesPerAxis * kDenseNodeBytes;
        }
      }
    }
  }

 private:
  static int64_t ScaledPosition(const AxisCell& cell, int64_t width) {
    return (cell.level - cell.lo) * width / (cell.hi - cell.lo);
  }

  // The tetrahedral sums of every axis-3 slice of one cell, per channel.
  template <typename Sum>
  void SumSlices(const Tetrahedron& t, const uint8_t* cell,
                 Sum sums[kMaxAxisNodes][kDenseNodeBytes]) const {
    const Sum weight[4] = {static_cast<Sum>(t.weight[0]), static_cast<Sum>(t.weight[1]),
                           static_cast<Sum>(t.weight[2]), static_cast<Sum>(t.weight[3])};
    for (int32_t slice = 0; slice < source_.gridPoints[3]; ++slice) {
      const uint8_t* at = cell + slice * stride_[3];
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        sums[slice][channel] =
            weight[0] * at[t.offset[0] + channel] + weight[1] * at[t.offset[1] + channel] +
            weight[2] * at[t.offset[2] + channel] + weight[3] * at[t.offset[3] + channel];
      }
    }
  }

  // Inside the source grid every weight and value is non-negative: a
  // slice's weighted sum is at most 255 x 255 (16 bits) and a node's
  // numerator below 2^24, so float lanes hold every step exactly; the
  // quotient from the float reciprocal is then corrected by one either way.
  void InterpolateInnerRow(const Tetrahedron& t, const uint8_t* cell,
                           const float divisor[kDenseNodesPerAxis],
                           const float reciprocal[kDenseNodesPerAxis], const EncodeTables& encode,
                           uint8_t* node) const {
    const uint16_t weight[4] = {
        static_cast<uint16_t>(t.weight[0]), static_cast<uint16_t>(t.weight[1]),
        static_cast<uint16_t>(t.weight[2]), static_cast<uint16_t>(t.weight[3])};
    float sums[kMaxAxisNodes][kDenseNodeBytes];
    for (int32_t slice = 0; slice < source_.gridPoints[3]; ++slice) {
      const uint8_t* at = cell + slice * stride_[3];
      uint16_t sum[kDenseNodeBytes];
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        sum[channel] = static_cast<uint16_t>(
            weight[0] * at[t.offset[0] + channel] + weight[1] * at[t.offset[1] + channel] +
            weight[2] * at[t.offset[2] + channel] + weight[3] * at[t.offset[3] + channel]);
      }
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        sums[slice][channel] = static_cast<float>(sum[channel]);
      }
    }
    // Quotients first, in loops of plain arithmetic, then the encoding.
    int32_t quotient[kDenseNodesPerAxis][kDenseNodeBytes];
    for (int n = 0; n < kDenseNodesPerAxis; ++n) {
      const AxisCell c3 = cells_[3][n];
      const float* lower = sums[c3.lowerNode];
      const float* upper = sums[c3.lowerNode + 1];
      const auto p3 = static_cast<float>(c3.level - c3.lo);
      const auto rest3 = static_cast<float>(c3.hi - c3.level);
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        const float numerator = p3 * upper[channel] + rest3 * lower[channel];
        const auto estimate = static_cast<int32_t>(numerator * reciprocal[n]);
        const float product = static_cast<float>(estimate) * divisor[n];
        quotient[n][channel] =
            estimate - (product > numerator ? 1 : 0) + (product + divisor[n] <= numerator ? 1 : 0);
      }
    }
    for (int n = 0; n < kDenseNodesPerAxis; ++n, node += kDenseNodeBytes) {
      uint8_t bytes[kDenseNodeBytes];
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        bytes[channel] = encode.byChannel[channel][quotient[n][channel]];
      }
      // One store per node: byte stores could alias everything read above.
      std::memcpy(node, bytes, sizeof(bytes));
    }
  }

  // With a level beyond the grid, weights turn negative and sums grow: the
  // quotient is signed, truncated toward zero and clamped to 0 .. 255, so
  // only numerators within 0 .. 256 x divisor need dividing.
  void InterpolateOuterRow(const Tetrahedron& t, const uint8_t* cell,
                           const ExactDivisor divisors[kDenseNodesPerAxis],
                           const EncodeTables& encode, uint8_t* node) const {
    int64_t sums[kMaxAxisNodes][kDenseNodeBytes];
    SumSlices(t, cell, sums);
    for (int n = 0; n < kDenseNodesPerAxis; ++n, node += kDenseNodeBytes) {
      const AxisCell c3 = cells_[3][n];
      const int64_t* lower = sums[c3.lowerNode];
      const int64_t* upper = sums[c3.lowerNode + 1];
      const int64_t p3 = c3.level - c3.lo;
      const int64_t rest3 = c3.hi - c3.level;
      const int64_t ceiling = 256 * static_cast<int64_t>(divisors[n].divisor());
      uint8_t bytes[kDenseNodeBytes];
      for (int channel = 0; channel < kDenseNodeBytes; ++channel) {
        const int64_t numerator = p3 * upper[channel] + rest3 * lower[channel];
        uint32_t value = 255;
        if (numerator < 0) {
          value = 0;
        } else if (numerator < ceiling) {
          value = divisors[n].Divide(static_cast<uint32_t>(numerator));
        }
        bytes[channel] = encode.byChannel[channel][value];
      }
      std::memcpy(node, bytes, sizeof(bytes));
    }
  }

  const CmLut& source_;
  uint32_t stride_[kAxes];
  AxisCell cells_[kAxes][kDenseNodesPerAxis];
};

}  // namespace

int32_t ResampleLut(HalftoneInstance* instance, CmLut* lut, int slot) {
  if (lut->gridDataHandle == 0 || lut->gridData == nullptr) return RC_BAD_ARG1;
  // The kernels read eight channels per node.
  if (lut->outChannels != kDenseNodeBytes) return RC_BAD_ARG1;
  const float duty[kAxes] = {lut->dutyC, lut->dutyM, lut->dutyY, lut->dutyK};
  for (int axis = 0; axis < kAxes; ++axis) {
    if (!IsUsableAxis(*lut, axis) || !IsUsableDutyFactor(duty[axis])) return RC_BAD_ARG1;
  }
  const CmLut source = *lut;

  const int32_t result =
      AllocBlock(instance, slot, static_cast<int32_t>(kDenseNodeCount * kDenseNodeBytes), false);
  if (result != RC_OK) return result;
  auto* table = static_cast<uint8_t*>(instance->blocks[slot].ptr);
  for (int axis = 0; axis < kAxes; ++axis) {
    lut->gridPoints[axis] = kDenseNodesPerAxis;
    std::memset(lut->gridNodes[axis], 0, sizeof(lut->gridNodes[axis]));
    std::memcpy(lut->gridNodes[axis], kGrid32, sizeof(kGrid32));
  }
  lut->gridDataHandle = 0;
  lut->gridData = table;

  Resampler(source, duty).Run(table);
  if (source.curveSet != nullptr) ApplyGrayDiagonal(*source.curveSet, source.outChannels, table);
  return RC_OK;
}

}  // namespace pzn::blocked
