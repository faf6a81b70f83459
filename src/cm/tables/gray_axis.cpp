/*
 * Rewrites grid nodes of a loaded colour table in place, clearing every channel but one. Two of
 * the rebuilds fill that channel from a caller's curve through a shared helper, while the third
 * remaps the value already in the grid. The table's grid, node counts, channel count and duty
 * values must be set beforehand. An error from a curve-driven rebuild can leave earlier nodes
 * changed; the inverse rebuild fails only before its first write.
 */
#include "cm/tables/gray_axis.h"

#include <algorithm>
#include <cstring>

#include "cm/duty_curve.h"
#include "cm/grid_geometry.h"

namespace pzn {
namespace {

// Clears a node and sets its black channel.
int32_t SetBlackNode(CmLut* lut, size_t offset, int32_t blackIndex, uint8_t black,
                     bool dutyCorrect) {
  uint8_t value = black;
  // Corrected before the clear, so a failure leaves this node as it was.
  if (dutyCorrect && !DutyCorrect(black, lut->dutyAt0, lut->dutyAt255, &value)) {
    return RC_BAD_RESOURCE;
  }
  std::memset(lut->gridData + offset, 0, lut->outChannels);
  lut->gridData[offset + blackIndex] = value;
  return RC_OK;
}

}  // namespace

bool GrayRebuildKind(uint32_t tableKind) {
  return tableKind == 1 || (tableKind >= 3 && tableKind <= 6);
}

int32_t RebuildDiagonal(CmLut* lut, int32_t blackIndex, const uint8_t* blackCurve,
                        bool dutyCorrect) {
  const int32_t nodes = std::min({lut->gridPoints[0], lut->gridPoints[1], lut->gridPoints[2]});
  for (int32_t j = 0; j < nodes; ++j) {
    const int32_t rc =
        SetBlackNode(lut, NodeOffset(*lut, j, j, j, 0), blackIndex, blackCurve[j], dutyCorrect);
    if (rc != RC_OK) return rc;
  }
  return RC_OK;
}

int32_t RebuildBlackSlices(CmLut* lut, int32_t blackIndex, const uint8_t* blackCurve,
                           bool dutyCorrect) {
  for (int32_t l = 0; l < lut->gridPoints[3]; ++l) {
    const int32_t rc =
        SetBlackNode(lut, NodeOffset(*lut, 0, 0, 0, l), blackIndex, blackCurve[l], dutyCorrect);
    if (rc != RC_OK) return rc;
  }
  return RC_OK;
}

int32_t RebuildInverseDuty(CmLut* lut) {
  uint32_t percent[256];
  for (uint32_t i = 0; i < 256; ++i)
    percent[i] = DutyPercentUnsigned(i, lut->dutyAt0, lut->dutyAt255);

  // inverse[j]: the node position, in node units, at which the duty-scaled
  // node values reach level j.
  uint8_t inverse[256];
  inverse[0] = 0;
  int32_t k = 0;
  double current = 0.0;
  double previous = 0.0;
  for (int32_t j = 1; j < 256; ++j) {
    // k never moves back as j rises. When the loop stops below 255, previous < j <= current, so
    // the interpolation's divisor is positive.
    while (j > current && k < 255) {
      ++k;
      if (percent[k] == 0) return RC_BAD_RESOURCE;
      previous = current;
      current = k * 255.0 / percent[k];
    }
    if (k == 255) {
      inverse[j] = 255;
    } else {
      // Interpolates between nodes k - 1 and k and truncates. With percent 170 throughout, j = 2
      // stops at k = 2, previous 1.5, current 3: (1 * 1 + 0.5 * 2) / 1.5 = 1.33, stored as 1.
      const double position = ((current - j) * (k - 1) + (j - previous) * k) / (current - previous);
      inverse[j] = static_cast<uint8_t>(static_cast<int32_t>(position));
    }
  }

  const uint32_t last = lut->outChannels - 1;
  for (int32_t l = 0; l < lut->gridPoints[3]; ++l) {
    uint8_t* node = lut->gridData + NodeOffset(*lut, 0, 0, 0, l);
    // Stops short of the last channel, whose old value is the index into inverse.
    std::memset(node, 0, last);
    node[last] = inverse[node[last]];
  }
  return RC_OK;
}

}  // namespace pzn
