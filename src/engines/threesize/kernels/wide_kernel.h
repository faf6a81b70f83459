// Kernel for a horizontal resolution twice the vertical one (720 x 360
// excepted).
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

struct WideRules {
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = true;
  static constexpr bool kReadsBytePairs = false;

  static constexpr int kBandCount = 2;
  static constexpr LevelBand kBand0{&kPatternN,
                                    {&kPatternROdd, &kPatternROdd, &kPatternROdd},
                                    {&kPatternREven, &kPatternREven, &kPatternREven}};
  static constexpr LevelBand kBand1{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kPatternROdd},
                                    {&kErrorDropped, &kErrorDropped, &kPatternREven}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    if (level > 0 && level > limits.t1 && level > limits.t2) return 0;
    return level == 0 ? 1 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.t2) return kPatternP;
    if (level <= context.limits.t1) return kPatternQ;
    return kPatternN;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    if (plane != kSmallPlane && level == 0) return nullptr;
    return context.oddM ? &kPatternROdd : &kPatternREven;
  }
};

void WideKernel(const RowJob& job);

}  // namespace pzn::threesize
