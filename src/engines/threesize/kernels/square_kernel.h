// Kernel for equal resolutions (and the 4 : 1 pairs other than 2880 x 720).
#pragma once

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

  static constexpr int kBandCount = 2;
  static constexpr LevelBand kBand0{
      &kPatternD, {&kPatternD, &kPatternD, &kPatternF}, {&kPatternD, &kPatternD, &kPatternF}};
  static constexpr LevelBand kBand1{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kPatternF},
                                    {&kErrorDropped, &kErrorDropped, &kPatternF}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    if (level > 0 && level > limits.t1 && level > limits.t2 && level > limits.t3) return 0;
    return level == 0 ? 1 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.t3) return context.oddM ? kPatternAOdd : kPatternAEven;
    if (level <= context.limits.t2) return kPatternB;
    if (level <= context.limits.t1) return context.oddM ? kPatternCOdd : kPatternCEven;
    return kPatternD;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    if (plane == kSmallPlane) return &kPatternF;
    if (level == 0) return nullptr;
    if (plane == kMediumPlane && level <= context.limits.t1) return &kPatternE;
    return &kPatternD;
  }
};

void SquareKernel(const RowJob& job);

}  // namespace pzn::threesize
