// How the horizontal resolution relates to the vertical one: the one
// classification every engine picks its kernels, threshold curves and
// spread limits from, plus the exact resolution pairs some rules single out.
//
// The relations are tested exactly (in 64 bits), so that no pair of 32-bit
// resolutions matches by a wrapped product. Only 0 x 0 satisfies several
// relations at once; it gets a class of its own, and each rule says which of
// its cases it falls to (the first of that rule's cases that holds for it).
#pragma once

#include <cstdint>

namespace pzn {

enum class ResolutionRatio : uint8_t {
  kEqual,            // hRes == vRes
  kTwiceAsWide,      // hRes == 2 x vRes
  kFourTimesAsWide,  // hRes == 4 x vRes
  kTwiceAsTall,      // 2 x hRes == vRes
  kZeroByZero,       // 0 x 0, for which each of the above holds
  kUnlisted,         // any other pair
};

ResolutionRatio ClassifyResolutionRatio(int32_t hRes, int32_t vRes);

struct ResolutionPair {
  int32_t hRes;
  int32_t vRes;
};

inline constexpr ResolutionPair k720By360{720, 360};
inline constexpr ResolutionPair k1440By720{1440, 720};
inline constexpr ResolutionPair k2880By720{2880, 720};

constexpr bool IsResolution(int32_t hRes, int32_t vRes, ResolutionPair pair) {
  return hRes == pair.hRes && vRes == pair.vRes;
}

// The pattern-matrix choice compares rather than matches, so that pairs
// without a listed ratio (1080 x 720, 2880 x 360) still find a matrix.
enum class ResolutionWidth : uint8_t {
  kNotWider,               // hRes <= vRes
  kWider,                  // vRes < hRes < 4 x vRes
  kAtLeastFourTimesWider,  // hRes >= 4 x vRes
};

ResolutionWidth CompareResolutionWidth(int32_t hRes, int32_t vRes);

}  // namespace pzn
