// Kernel for a vertical resolution twice the horizontal one. With
// pixelRepeat -1 it reads two input bytes per dot.
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

struct TallRules {
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = false;
  static constexpr bool kReadsBytePairs = true;

  static constexpr int kBandCount = 3;
  static constexpr LevelBand kBand0{
      &kPatternJ, {&kPatternI, &kPatternI, &kPatternI}, {&kPatternI, &kPatternI, &kPatternI}};
  static constexpr LevelBand kBand1{
      &kPatternI, {&kPatternI, &kPatternI, &kPatternI}, {&kPatternI, &kPatternI, &kPatternI}};
  static constexpr LevelBand kBand2{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kPatternK},
                                    {&kErrorDropped, &kErrorDropped, &kPatternK}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    if (level > 0 && level > limits.t2 && level > limits.t3) return level > limits.t1 ? 0 : 1;
    return level == 0 && limits.t2 >= 0 ? 2 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.t3) return kPatternG;
    if (level <= context.limits.t2) return kPatternH;
    if (level <= context.limits.t1) return kPatternI;
    return kPatternJ;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    if (plane != kSmallPlane && level == 0) return nullptr;
    return level <= context.limits.t2 ? &kPatternK : &kPatternI;
  }
};

void TallKernel(const RowJob& job);

}  // namespace pzn::threesize
