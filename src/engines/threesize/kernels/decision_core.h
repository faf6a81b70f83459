// The three-plane cascade that decides one dot: large first, then medium,
// then small, each against its own error plane. The kernels differ only in
// their Rules: the sign of the threshold offset in each test and the spread
// pattern for each outcome.
#pragma once

#include <cstdint>

#include "api/wrapping.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/kernels/spread_patterns.h"
#include "engines/threesize/kernels/unrolled_spread.h"
#include "engines/threesize/setup/dot_shares.h"

namespace pzn::threesize {

enum Plane { kLargePlane = 0, kMediumPlane = 1, kSmallPlane = 2, kPlaneCount = 3 };

enum DotCode : uint8_t { kNoDot = 0, kSmallDot = 1, kMediumDot = 2, kLargeDot = 3 };

// T1 > T2 > T3: the levels at which the spread narrows.
struct SpreadLimits {
  int32_t t1;
  int32_t t2;
  int32_t t3;
};

// What the matrix and tables say about the dot being decided.
struct DotContext {
  const int16_t* thresholds;  // 256 entries, indexed by share
  int32_t offset;             // from the matrix cell m
  bool oddM;                  // parity of m; picks a pattern's form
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

// The plane is undecided and the cascade goes on to the next size.
template <class Rules>
void SettleWithoutDot(ErrorPlane& plane, Plane which, int32_t x, int32_t value, int32_t level,
                      const DotContext& context) {
  const SpreadPattern* pattern = Rules::NoDotPattern(which, level, context);
  if (pattern == nullptr) {
    DropError(plane, x);
  } else {
    Spread<Rules>(plane, x, value, *pattern);
  }
}

// Rules provide:
//   kUnrolledSpreads: see Spread;
//   kLargeOffsetSign, kMediumOffsetSign, kSmallOffsetSign: how the offset
//     enters each plane's threshold test (-1, 0 or +1);
//   DotPattern(level, context): the pattern after a dot;
//   NoDotPattern(plane, level, context): the pattern after no dot, or null
//     when that plane's error is dropped.
template <class Rules>
DotCode DecideDot(ErrorPlane (&planes)[kPlaneCount], int32_t x, const DotShare& share,
                  const DotContext& context) {
  ErrorPlane& large = planes[kLargePlane];
  ErrorPlane& medium = planes[kMediumPlane];
  ErrorPlane& small = planes[kSmallPlane];

  const int32_t largeValue = WrapAdd(share.large, RoundedLevel(large.cells[x]));
  if (PlaneThreshold(share.large, Rules::kLargeOffsetSign, context) < largeValue) {
    Spread<Rules>(large, x, WrapSub(largeValue, 255), Rules::DotPattern(share.large, context));
    PushHalfError(medium, x);
    PushHalfError(small, x);
    return kLargeDot;
  }
  SettleWithoutDot<Rules>(large, kLargePlane, x, largeValue, share.large, context);

  const int32_t mediumValue = WrapAdd(share.medium, RoundedLevel(medium.cells[x]));
  if (PlaneThreshold(share.medium, Rules::kMediumOffsetSign, context) < mediumValue) {
    Spread<Rules>(medium, x, WrapSub(mediumValue, 255), Rules::DotPattern(share.medium, context));
    PushHalfError(small, x);
    return kMediumDot;
  }
  SettleWithoutDot<Rules>(medium, kMediumPlane, x, mediumValue, share.medium, context);

  const int32_t smallValue = WrapAdd(share.small, RoundedLevel(small.cells[x]));
  if (PlaneThreshold(share.small, Rules::kSmallOffsetSign, context) < smallValue) {
    Spread<Rules>(small, x, WrapSub(smallValue, 255), Rules::DotPattern(share.small, context));
    return kSmallDot;
  }
  SettleWithoutDot<Rules>(small, kSmallPlane, x, smallValue, share.small, context);
  return kNoDot;
}

}  // namespace pzn::threesize
