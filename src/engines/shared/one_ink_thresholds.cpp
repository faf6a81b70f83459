/*
 * Looks up four spread limits by resolution, and for kind 1 also by dutyAt0, and computes a
 * 256-entry threshold table from the dot-weight ramp. The two public functions share no state and
 * can run in either order, but the ramp must be filled before the threshold table is built from
 * it. An engine kind other than 1 takes the kind-2 limits.
 */
#include "engines/shared/one_ink_thresholds.h"

#include "api/wrapping.h"
#include "engines/shared/resolution_ratio.h"

namespace pzn {

namespace {

struct SpreadRow {
  int32_t dutyAt0;
  int32_t limits[4];
};

// Mode-11 limits by resolution class, one row per accepted dutyAt0.
constexpr SpreadRow kKind1Wide1440[] = {
    {250, {17, 9, 4, 2}}, {350, {20, 10, 5, 3}}, {500, {52, 20, 8, 4}}};
constexpr SpreadRow kKind1Square[] = {
    {250, {32, 9, 4, 2}}, {350, {37, 20, 5, 2}}, {500, {55, 22, 8, 3}}};
// The limits are the same in all three rows, but the rows are still needed: a dutyAt0 without a
// row is refused.
constexpr SpreadRow kKind1Wide[] = {
    {250, {40, 5, 2, 0}}, {350, {40, 5, 2, 0}}, {500, {40, 5, 2, 0}}};

constexpr int32_t kKind2Wide[4] = {14, 3, 0, 0};
constexpr int32_t kKind2Square[4] = {15, 3, 1, 0};
constexpr int32_t kKind2Tall[4] = {111, 8, 2, 0};

void CopyLimits(const int32_t source[4], int32_t destination[4]) {
  for (int i = 0; i < 4; ++i) destination[i] = source[i];
}

int32_t PickKind1(int32_t hRes, int32_t vRes, int32_t dutyAt0, int32_t limits[4]) {
  const SpreadRow* rows = nullptr;
  // 1440 x 720 is also 2 : 1, so it must be tested before the ratio or it would get kKind1Wide.
  if (IsResolution(hRes, vRes, k1440By720)) {
    rows = kKind1Wide1440;
  } else {
    switch (ClassifyResolutionRatio(hRes, vRes)) {
      case ResolutionRatio::kEqual:
      case ResolutionRatio::kZeroByZero:  // equal is tested first
        rows = kKind1Square;
        break;
      case ResolutionRatio::kTwiceAsWide:
        rows = kKind1Wide;
        break;
      case ResolutionRatio::kFourTimesAsWide:
      case ResolutionRatio::kTwiceAsTall:
      case ResolutionRatio::kUnlisted:
        return RC_BAD_ARG1;
    }
  }
  // rows is a bare pointer here, so the count of 3 must match the length of each kKind1 table.
  for (int i = 0; i < 3; ++i) {
    if (rows[i].dutyAt0 == dutyAt0) {
      CopyLimits(rows[i].limits, limits);
      return RC_OK;
    }
  }
  return RC_BAD_RESOURCE;
}

int32_t PickKind2(int32_t hRes, int32_t vRes, int32_t limits[4]) {
  switch (ClassifyResolutionRatio(hRes, vRes)) {
    case ResolutionRatio::kTwiceAsWide:
    case ResolutionRatio::kFourTimesAsWide:
    case ResolutionRatio::kZeroByZero:  // 2 : 1 is tested first
      CopyLimits(kKind2Wide, limits);
      return RC_OK;
    case ResolutionRatio::kEqual:
      CopyLimits(kKind2Square, limits);
      return RC_OK;
    case ResolutionRatio::kTwiceAsTall:
      CopyLimits(kKind2Tall, limits);
      return RC_OK;
    case ResolutionRatio::kUnlisted:
      break;
  }
  return RC_BAD_ARG1;
}

}  // namespace

int32_t PickSpreadLimits(int engineKind, int32_t hRes, int32_t vRes, int32_t dutyAt0,
                         int32_t limits[4]) {
  if (engineKind == 1) return PickKind1(hRes, vRes, dutyAt0, limits);
  return PickKind2(hRes, vRes, limits);
}

void BuildThresholdTable(int engineKind, int32_t hRes, int32_t vRes, const int16_t ramp[256],
                         int16_t destination[256]) {
  int32_t entry[256];
  for (int32_t j = 1; j <= 254; ++j) entry[j] = (2 * j + 128) / 3;
  // A steeper line replaces nine entries at each end: entry 1 becomes 22 instead of 43, entry 254
  // becomes 233 instead of 212.
  for (int32_t j = 1; j <= 9; ++j) {
    entry[j] = (29 * j) / 10 + 20;
    entry[255 - j] = 235 - (29 * j) / 10;
  }
  // A dot weight above 255 raises the threshold in proportion, so that a
  // heavier dot needs more accumulated ink; the second term tilts the table
  // from +19 at the light end to -19 at the dark end.
  for (int32_t j = 1; j <= 254; ++j) {
    // A ramp value of 255 gives weight 255 and changes nothing; 510 gives 340, which takes entry
    // 128 from 128 to 170.
    const int32_t weight = 255 + (ramp[j] - 255) / 3;
    entry[j] = WrapMul(entry[j], weight) / 255 + (2560 - 20 * j) / 128;
  }
  entry[0] = 128;
  entry[255] = 128;
  if (engineKind == 2 && IsResolution(hRes, vRes, k1440By720)) {
    // The order matters, as entry[0] derives from the reduced entry[1]: with ramp[1] at 255,
    // entry[1] goes from 41 to 35 and entry[0] becomes 30.
    entry[1] = 7 * entry[1] / 8;
    entry[0] = 6 * entry[1] / 7;
  }
  for (int j = 0; j < 256; ++j) destination[j] = static_cast<int16_t>(entry[j]);
}

}  // namespace pzn
