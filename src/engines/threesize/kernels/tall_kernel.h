// Kernel for a vertical resolution twice the horizontal one. With
// pixelRepeat -1 it reads two input bytes per dot.
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

// Rules that RunRow takes as a template argument. The bands restate, for whole ranges of levels,
// what DotPattern and NoDotPattern return dot by dot, so a change to either form has to be matched
// in the other.
struct TallRules {
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = false;
  static constexpr bool kReadsBytePairs = true;

  static constexpr int kBandCount = 3;
  static constexpr LevelBand kBand0{
      &kTallDark, {&kTallMid, &kTallMid, &kTallMid}, {&kTallMid, &kTallMid, &kTallMid}};
  static constexpr LevelBand kBand1{
      &kTallMid, {&kTallMid, &kTallMid, &kTallMid}, {&kTallMid, &kTallMid, &kTallMid}};
  // The dot side stays general because at level 0 DotPattern still depends on the limits:
  // kTallPale when third is 0 or more, else kTallLight.
  static constexpr LevelBand kBand2{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kTallNoDotLight},
                                    {&kErrorDropped, &kErrorDropped, &kTallNoDotLight}};
  static int BandOf(int32_t level, const DotContext& context) {
    const SpreadLimits& limits = context.limits;
    // A negative second limit would make NoDotPattern give kTallMid for the small plane at level
    // 0, which kBand2 does not hold, so such a level gets no band.
    if (level == 0) [[likely]]
      return limits.second >= 0 ? 2 : kNoBand;
    // Third is compared as well because DotPattern tests it first. With limits 100, 50 and 20,
    // level 120 falls in band 0, 80 in band 1, and 50 in none.
    if (level > 0 && level > limits.second && level > limits.third)
      return level > limits.first ? 0 : 1;
    return kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext& context) {
    if (level <= context.limits.third) return kTallPale;
    if (level <= context.limits.second) return kTallLight;
    if (level <= context.limits.first) return kTallMid;
    return kTallDark;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    // Null corresponds to the kErrorDropped entries of kBand2: at level 0 only the small plane
    // still spreads its error when no dot is placed.
    if (plane != kSmallPlane && level == 0) return nullptr;
    return level <= context.limits.second ? &kTallNoDotLight : &kTallMid;
  }
};

void TallKernel(const RowJob& job);

}  // namespace pzn::threesize
