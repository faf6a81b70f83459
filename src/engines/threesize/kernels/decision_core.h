// The three-plane cascade that decides one dot: large first, then medium,
// then small, each against its own error plane. The kernels differ only in
// their Rules: the sign of the threshold offset in each test and the spread
// pattern for each outcome.
#pragma once

#include <cstdint>

#include "api/wrapping.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/kernels/level_bands.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/kernels/unrolled_spread.h"
#include "engines/threesize/setup/dot_shares.h"

namespace pzn::threesize {

enum Plane { kLargePlane = 0, kMediumPlane = 1, kSmallPlane = 2, kPlaneCount = 3 };

enum DotCode : uint8_t { kNoDot = 0, kSmallDot = 1, kMediumDot = 2, kLargeDot = 3 };

// The levels at which the spread narrows, the first the highest: above the
// first a dot's error goes to the nearest cells only.
struct SpreadLimits {
  int32_t first;
  int32_t second;
  int32_t third;
};

// What the matrix and tables say about the dot being decided.
struct DotContext {
  const int16_t* thresholds;  // 256 entries, indexed by share
  int32_t offset;             // from the threshold cell, the matrix cell of the dot's own column
  bool oddCell;               // parity of the threshold cell; picks a pattern's form
  SpreadLimits limits;
};

inline int32_t PlaneThreshold(int32_t level, int offsetSign, const DotContext& context) {
  return context.thresholds[level] + offsetSign * context.offset;
}

// Rules choose the spread: kUnrolledSpreads picks SpreadUnrolled over the
// padded spans of SpreadError.
template <class Rules>
void Spread(ErrorPlane& plane, int32_t x, int32_t error, const SpreadPattern& pattern) {
  if constexpr (Rules::kUnrolledSpreads) {
    SpreadUnrolled(plane, x, error, pattern);
  } else {
    SpreadError(plane, x, error, pattern);
  }
}

// Spreads in the level band's written-out code when the plane's level lies
// in a band that has the pattern; false when it does not.
template <const LevelBand& kBand, int kPlane, bool kDot>
[[gnu::always_inline]] inline bool SpreadInBand(ErrorPlane& plane, int32_t x, int32_t error,
                                                bool odd) {
  if constexpr (kDot && IsStandIn(*kBand.ifDot)) {
    return false;
  } else if constexpr (!kDot && IsStandIn(*kBand.ifNotOdd[kPlane])) {
    DropError(plane, x);
    return true;
  } else {
    SpreadWrittenOut<PatternsOf<kBand, kPlane, kDot>()>(plane, x, error, odd);
    return true;
  }
}

template <class Rules, int kPlane, bool kDot>
[[gnu::always_inline]] inline bool SpreadInLevelBand(ErrorPlane& plane, int32_t x, int32_t error,
                                                     int32_t level, const DotContext& context) {
  const int band = Rules::BandOf(level, context);
  if constexpr (Rules::kBandCount > 0) {
    if (band == 0)
      return SpreadInBand<Rules::kBand0, kPlane, kDot>(plane, x, error, context.oddCell);
  }
  if constexpr (Rules::kBandCount > 1) {
    if (band == 1)
      return SpreadInBand<Rules::kBand1, kPlane, kDot>(plane, x, error, context.oddCell);
  }
  if constexpr (Rules::kBandCount > 2) {
    if (band == 2)
      return SpreadInBand<Rules::kBand2, kPlane, kDot>(plane, x, error, context.oddCell);
  }
  return false;
}

// The plane made a dot.
template <class Rules, Plane kPlane>
[[gnu::always_inline]] inline void SpreadAfterDot(ErrorPlane& plane, int32_t x, int32_t error,
                                                  int32_t level, const DotContext& context) {
  if (SpreadInLevelBand<Rules, kPlane, true>(plane, x, error, level, context)) return;
  Spread<Rules>(plane, x, error, Rules::DotPattern(level, context));
}

// The plane is undecided and the cascade goes on to the next size.
template <class Rules, Plane kPlane>
[[gnu::always_inline]] inline void SettleWithoutDot(ErrorPlane& plane, int32_t x, int32_t value,
                                                    int32_t level, const DotContext& context) {
  if (SpreadInLevelBand<Rules, kPlane, false>(plane, x, value, level, context)) return;
  const SpreadPattern* pattern = Rules::NoDotPattern(kPlane, level, context);
  if (pattern == nullptr) {
    DropError(plane, x);
  } else {
    Spread<Rules>(plane, x, value, *pattern);
  }
}

// Each plane's threshold for one dot, its offset included.
struct DotThresholds {
  int32_t large;
  int32_t medium;
  int32_t small;
};

template <class Rules>
DotThresholds ThresholdsOf(const DotShare& share, const DotContext& context) {
  return DotThresholds{PlaneThreshold(share.large, Rules::kLargeOffsetSign, context),
                       PlaneThreshold(share.medium, Rules::kMediumOffsetSign, context),
                       PlaneThreshold(share.small, Rules::kSmallOffsetSign, context)};
}

// DecideDot with the thresholds already looked up: the row loop looks them
// up for many dots ahead, off the path from one decision to the next.
template <class Rules>
[[gnu::always_inline]] inline DotCode DecideDotAgainst(ErrorPlane (&planes)[kPlaneCount], int32_t x,
                                                       const DotShare& share,
                                                       const DotThresholds& thresholds,
                                                       const DotContext& context) {
  ErrorPlane& large = planes[kLargePlane];
  ErrorPlane& medium = planes[kMediumPlane];
  ErrorPlane& small = planes[kSmallPlane];

  const int32_t largeValue = WrapAdd(share.large, RoundedLevel(large.cells[x]));
  if (thresholds.large < largeValue) {
    SpreadAfterDot<Rules, kLargePlane>(large, x, WrapSub(largeValue, 255), share.large, context);
    PushHalfError(medium, x);
    PushHalfError(small, x);
    return kLargeDot;
  }
  SettleWithoutDot<Rules, kLargePlane>(large, x, largeValue, share.large, context);

  const int32_t mediumValue = WrapAdd(share.medium, RoundedLevel(medium.cells[x]));
  if (thresholds.medium < mediumValue) {
    SpreadAfterDot<Rules, kMediumPlane>(medium, x, WrapSub(mediumValue, 255), share.medium,
                                        context);
    PushHalfError(small, x);
    return kMediumDot;
  }
  SettleWithoutDot<Rules, kMediumPlane>(medium, x, mediumValue, share.medium, context);

  const int32_t smallValue = WrapAdd(share.small, RoundedLevel(small.cells[x]));
  if (thresholds.small < smallValue) {
    SpreadAfterDot<Rules, kSmallPlane>(small, x, WrapSub(smallValue, 255), share.small, context);
    return kSmallDot;
  }
  SettleWithoutDot<Rules, kSmallPlane>(small, x, smallValue, share.small, context);
  return kNoDot;
}

// Rules provide:
//   kUnrolledSpreads: see Spread;
//   kLargeOffsetSign, kMediumOffsetSign, kSmallOffsetSign: how the offset
//     enters each plane's threshold test (-1, 0 or +1);
//   DotPattern(level, context): the pattern after a dot;
//   NoDotPattern(plane, level, context): the pattern after no dot, or null
//     when that plane's error is dropped;
//   kBandCount level bands kBand0, kBand1, ... and BandOf(level, context),
//     the band the level lies in (kNoBand for none); a band must hold the
//     patterns DotPattern and NoDotPattern give for each of its levels.
template <class Rules>
[[gnu::always_inline]] inline DotCode DecideDot(ErrorPlane (&planes)[kPlaneCount], int32_t x,
                                                const DotShare& share, const DotContext& context) {
  return DecideDotAgainst<Rules>(planes, x, share, ThresholdsOf<Rules>(share, context), context);
}

}  // namespace pzn::threesize
