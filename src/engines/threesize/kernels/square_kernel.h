// Kernel for equal resolutions (and the 4 : 1 pairs other than 2880 x 720).
#pragma once

#include <algorithm>

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

struct SquareRules {
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = false;
  static constexpr bool kReadsBytePairs = false;

  static constexpr int kBandCount = 3;
  static constexpr LevelBand kBand0{&kSquareDark,
                                    {&kSquareDark, &kSquareDark, &kSquareSmallNoDot},
                                    {&kSquareDark, &kSquareDark, &kSquareSmallNoDot}};
  static constexpr LevelBand kBand1{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kSquareSmallNoDot},
                                    {&kErrorDropped, &kErrorDropped, &kSquareSmallNoDot}};
  // Most medium-plane levels of a photo: the no-dot spreads written out,
  // the dot's pattern (which turns on the lower limits and the parity)
  // left to the general spread.
  static constexpr LevelBand kBand2{&kGeneralSpread,
                                    {&kSquareDark, &kSquareMediumNoDot, &kSquareSmallNoDot},
                                    {&kSquareDark, &kSquareMediumNoDot, &kSquareSmallNoDot}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    // One comparison for the dark band: the highest limit does not change
    // along a row, so it is worked out once.
    const int32_t highestLimit = std::max({0, limits.first, limits.second, limits.third});
    if (level == 0) [[likely]]
      return 1;
    if (level > highestLimit) return 0;
    return level <= limits.first ? 2 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.third)
      return context.oddCell ? kSquarePaleOddCell : kSquarePaleEvenCell;
    if (level <= context.limits.second) return kSquareLight;
    if (level <= context.limits.first)
      return context.oddCell ? kSquareMidOddCell : kSquareMidEvenCell;
    return kSquareDark;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    if (plane == kSmallPlane) return &kSquareSmallNoDot;
    if (level == 0) return nullptr;
    if (plane == kMediumPlane && level <= context.limits.first) return &kSquareMediumNoDot;
    return &kSquareDark;
  }
};

void SquareKernel(const RowJob& job);

}  // namespace pzn::threesize
