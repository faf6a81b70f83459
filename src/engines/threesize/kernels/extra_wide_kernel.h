// Kernel for 2880 x 720. Its patterns are chosen by fixed level bands
// rather than by the spread limits.
#pragma once

#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

// RunRow takes this type as a template argument, so the signs and bands are compile-time
// constants. The bands must hold the same patterns as DotPattern and NoDotPattern give for their
// levels, or the written-out spread would differ from the general one.
struct ExtraWideRules {
  // At matrix offset 20 the large threshold stays put, while medium and small rise by 20.
  static constexpr int kLargeOffsetSign = 0;
  static constexpr int kMediumOffsetSign = 1;
  static constexpr int kSmallOffsetSign = 1;
  static constexpr bool kUnrolledSpreads = true;
  static constexpr bool kReadsBytePairs = false;

  static constexpr int kBandCount = 2;
  static constexpr LevelBand kBand0{
      &kTenEachWay,
      {&kExtraWideNoDotDark, &kExtraWideNoDotDark, &kExtraWideNoDotDark},
      {&kExtraWideNoDotDark, &kExtraWideNoDotDark, &kExtraWideNoDotDark}};
  static constexpr LevelBand kBand1{&kGeneralSpread,
                                    {&kErrorDropped, &kErrorDropped, &kWideNoDotOddCell},
                                    {&kErrorDropped, &kErrorDropped, &kWideNoDotEvenCell}};
  static int BandOf(int32_t level, const DotContext&) {
    if (level > 15) [[likely]]
      return 0;
    // Levels 1 to 15 lie in no band.
    return level == 0 ? 1 : kNoBand;
  }

  static const SpreadPattern& DotPattern(int32_t level, const DotContext&) {
    if (level <= 1) return kExtraWidePalest;
    if (level <= 5) return kExtraWidePale;
    if (level <= 15) return kElevenBackNineAhead;
    return kTenEachWay;
  }

  static const SpreadPattern* NoDotPattern(Plane plane, int32_t level, const DotContext& context) {
    // Null stands where kBand1 has kErrorDropped; at level 1 all three planes spread by parity.
    if (plane != kSmallPlane && level == 0) return nullptr;
    if (level <= 1) return context.oddCell ? &kWideNoDotOddCell : &kWideNoDotEvenCell;
    if (level <= 15) return &kExtraWideNoDotLight;
    return &kExtraWideNoDotDark;
  }
};

void ExtraWideKernel(const RowJob& job);

}  // namespace pzn::threesize
