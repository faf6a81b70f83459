// Kernel for a horizontal resolution twice the vertical one (720 x 360
// excepted).
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

// Rules that RunRow takes as a template argument. Unlike the tall rules, the pattern without a dot
// depends on the parity of the cell and not on the limits.
struct WideRules {
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = true;
  static constexpr bool kReadsBytePairs = false;

  static constexpr int kBandCount = 2;
  // The first triple without a dot serves odd cells and the second even ones, in step with the
  // choice NoDotPattern makes from oddCell.
  static constexpr LevelBand kBand0{
      &kWideDark,
      {&kWideNoDotOddCell, &kWideNoDotOddCell, &kWideNoDotOddCell},
      {&kWideNoDotEvenCell, &kWideNoDotEvenCell, &kWideNoDotEvenCell}};
  static constexpr LevelBand kBand1{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kWideNoDotOddCell},
                                    {&kErrorDropped, &kErrorDropped, &kWideNoDotEvenCell}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    // Level 0 needs no look at the limits: NoDotPattern ignores them, and the dot side of kBand1
    // is left general.
    if (level == 0) [[likely]]
      return 1;
    // With first 100 and second 50, level 120 is in band 0, while 80 has no band because
    // DotPattern gives kWideMid there and no band holds that pattern.
    return level > 0 && level > limits.first && level > limits.second ? 0 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.second) return kTenEachWay;
    if (level <= context.limits.first) return kWideMid;
    return kWideDark;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    if (plane != kSmallPlane && level == 0) return nullptr;
    return context.oddCell ? &kWideNoDotOddCell : &kWideNoDotEvenCell;
  }
};

void WideKernel(const RowJob& job);

}  // namespace pzn::threesize
