// Kernel for 720 x 360. Its medium test lowers the threshold where the
// others raise it, and every undecided plane spreads, at share 0 too.
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

// The bands cover all levels, so BandOf never answers kNoBand. Its cuts at 6 and 11 must stay
// equal to those in DotPattern, or the written-out and general spreads would differ.
struct LowResWideRules {
  static constexpr int kLargeOffsetSign = 1;
  // A matrix cell of 100 gives offset 20: the large and small thresholds rise by 20, the medium
  // one falls by 20.
  static constexpr int kMediumOffsetSign = -1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = true;
  static constexpr bool kReadsBytePairs = false;

  static constexpr int kBandCount = 3;
  static constexpr LevelBand kBand0{&kWideDark,
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot},
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot}};
  static constexpr LevelBand kBand1{&kLowResWideMid,
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot},
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot}};
  // Only the spread after no dot is written out here; a dot takes the general one, where the 21
  // cells of kElevenBackNineAhead are padded to 24.
  static constexpr LevelBand kBand2{&kGeneralSpread,
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot},
                                    {&kLowResWideNoDot, &kLowResWideNoDot, &kLowResWideNoDot}};
  static int BandOf(int32_t level, const DotContext&) {
    if (level > 11) [[likely]]
      return 0;
    return level > 6 ? 1 : 2;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext&) {
    if (level <= 6) return kElevenBackNineAhead;
    if (level <= 11) return kLowResWideMid;
    return kWideDark;
  }

  // Never null. The weights, carry included, add up to 32, 16 of them at x + 1, so the whole error
  // is passed on.
  static const SpreadPattern* NoDotPattern(Plane, int32_t, const DotContext&) {
    return &kLowResWideNoDot;
  }
};

void LowResWideKernel(const RowJob& job);

}  // namespace pzn::threesize
