#include <algorithm>
#include <cmath>

#include "engines/blocked/setup/ink_curves.h"
#include "engines/blocked/setup/resample_lut.h"
#include "engines/blocked/setup/tables.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kMaxCurveEntries = 256;

// A curve value read with the table's channel stride; values the curve set
// does not hold are not read.
bool CurveValue(const CurveSet& curves, int64_t index, double* value) {
  if (index >= static_cast<int64_t>(curves.entries) * curves.channels) return false;
  *value = curves.values[index];
  return true;
}

// The curve value in table levels, kept within the encoder's range 0 .. 255.
uint8_t EncodeCurveLevel(double value, int32_t valueBits) {
  const double level = std::clamp(std::ldexp(value, 8 - valueBits), 0.0, 255.0);
  return static_cast<uint8_t>(RoundHalfUp(InkEncode(level)));
}

}  // namespace

void ApplyGrayDiagonal(const CurveSet& curves, uint32_t outChannels, uint8_t* table) {
  if (curves.values == nullptr || curves.channels <= 0) return;
  const int32_t entries = std::min(curves.entries, kMaxCurveEntries);
  const uint8_t* levels = curves.entryLevels;
  int32_t c = 0;
  for (int j = 0; j < kDenseNodesPerAxis; ++j) {
    const int32_t g = kGrid32[j];
    while (c < entries && levels[c] < g) ++c;
    // Gray levels beyond the curve, or before its first entry, keep the
    // resampled node.
    if (c == entries) return;
    if (levels[c] != g && c == 0) continue;
    uint8_t* node = table + DenseNodeOffset(0, j, j, j);
    for (uint32_t ch = 0; ch < outChannels; ++ch) {
      const int64_t at = static_cast<int64_t>(c) * outChannels + ch;
      double value = 0;
      if (levels[c] == g) {
        if (!CurveValue(curves, at, &value)) continue;
      } else {
        double below = 0;
        if (!CurveValue(curves, at, &value) || !CurveValue(curves, at - outChannels, &below)) {
          continue;
        }
        value =
            ((levels[c] - g) * below + (g - levels[c - 1]) * value) / (levels[c] - levels[c - 1]);
      }
      node[ch] = EncodeCurveLevel(value, curves.valueBits);
    }
  }
}

}  // namespace pzn::blocked
