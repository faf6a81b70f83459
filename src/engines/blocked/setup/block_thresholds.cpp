/*
 * Turns short lists of level and threshold breakpoints into the 256 dot thresholds of a block
 * quantizer by straight-line interpolation. The ratio of hRes to vRes selects one of four curves,
 * and both public functions go through that same selection, so a ratio reported as covered is also
 * one that gets filled. Without a curve the table keeps its old contents, so the test belongs
 * before the build wherever the thresholds must be valid.
 */
#include "engines/blocked/setup/block_thresholds.h"

#include <cstddef>
#include <iterator>

#include "engines/blocked/setup/ink_curves.h"
#include "engines/shared/resolution_ratio.h"

namespace pzn::blocked {
namespace {

// Levels rise strictly from 0 to 255 within a curve: their difference is a divisor, and the two
// end levels make the fill reach every table entry. Thresholds may fall from one breakpoint to the
// next.
struct Breakpoint {
  int16_t level;
  int16_t threshold;  // a quarter of the threshold on the dot scale
};

constexpr Breakpoint kSquare[] = {{0, 105},   {12, 297},  {13, 177},  {20, 220},  {21, 223},
                                  {36, 265},  {37, 274},  {45, 298},  {55, 285},  {70, 300},
                                  {102, 344}, {125, 389}, {145, 420}, {160, 463}, {180, 550},
                                  {200, 550}, {255, 650}};
constexpr Breakpoint kWide[] = {{0, 70},   {1, 80},    {2, 100},   {5, 183},  {8, 242},
                                {14, 170}, {23, 190},  {40, 220},  {41, 280}, {48, 280},
                                {49, 290}, {102, 340}, {180, 550}, {255, 640}};
constexpr Breakpoint kWide4[] = {{0, 48},    {5, 127},   {8, 171},   {9, 204},   {16, 302},
                                 {17, 208},  {24, 236},  {28, 241},  {29, 243},  {38, 271},
                                 {48, 277},  {49, 294},  {55, 287},  {70, 294},  {85, 327},
                                 {100, 341}, {120, 382}, {135, 402}, {150, 430}, {165, 482},
                                 {180, 546}, {200, 549}, {220, 586}, {230, 605}, {255, 645}};
constexpr Breakpoint kTall[] = {
    {0, 120},   {5, 195},   {6, 255},   {10, 292},  {11, 169},  {16, 201},  {17, 213}, {24, 237},
    {25, 241},  {29, 250},  {35, 269},  {45, 295},  {50, 293},  {55, 286},  {70, 297}, {85, 324},
    {102, 342}, {125, 390}, {145, 415}, {160, 463}, {180, 547}, {200, 550}, {255, 650}};

const Breakpoint* CurveFor(int32_t hRes, int32_t vRes, size_t* breakpoints) {
  switch (ClassifyResolutionRatio(hRes, vRes)) {
    case ResolutionRatio::kEqual:
    case ResolutionRatio::kZeroByZero:  // equal is tested first
      *breakpoints = std::size(kSquare);
      return kSquare;
    case ResolutionRatio::kTwiceAsWide:
      *breakpoints = std::size(kWide);
      return kWide;
    case ResolutionRatio::kFourTimesAsWide:
      *breakpoints = std::size(kWide4);
      return kWide4;
    case ResolutionRatio::kTwiceAsTall:
      *breakpoints = std::size(kTall);
      return kTall;
    case ResolutionRatio::kUnlisted:
      break;
  }
  *breakpoints = 0;
  return nullptr;
}

}  // namespace

bool HasThresholdCurve(int32_t hRes, int32_t vRes) {
  size_t breakpoints = 0;
  return CurveFor(hRes, vRes, &breakpoints) != nullptr;
}

void BuildBlockThresholds(int32_t hRes, int32_t vRes, int16_t thresholds[256]) {
  size_t breakpoints = 0;
  const Breakpoint* curve = CurveFor(hRes, vRes, &breakpoints);
  // Comparing k + 1 lets a count of zero end the loop at once; breakpoints - 1 would wrap around
  // in size_t.
  for (size_t k = 0; k + 1 < breakpoints; ++k) {
    const double from = 4.0 * curve[k].threshold;
    const double to = 4.0 * curve[k + 1].threshold;
    const int32_t span = curve[k + 1].level - curve[k].level;
    // Both ends are included, so an inner breakpoint is written twice with the same value. In
    // kTall between levels 11 and 16 the threshold goes from 676 to 804: level 12 gets 676 + 128 x
    // 1 / 5 = 701.6, stored as 702.
    for (int32_t i = curve[k].level; i <= curve[k + 1].level; ++i) {
      thresholds[i] =
          static_cast<int16_t>(RoundHalfUp(from + (to - from) * (i - curve[k].level) / span));
    }
  }
}

}  // namespace pzn::blocked
