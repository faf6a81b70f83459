// Per-level shares of the three dot sizes, read from the DotSplitTable and
// turned into the cascade's conditional shares.
#pragma once

#include <cstdint>

#include "api/resource_view.h"

namespace pzn::threesize {

// One ink level's amounts, each 0 to 255. As read: dots of each size out of
// 255. After ConvertDotShares: medium is its share of the pixels without a
// large dot, small its share of the pixels with neither.
struct DotShare {
  int16_t small;
  int16_t medium;
  int16_t large;
};

inline constexpr int kLevels = 256;

// RC_OK or RC_BAD_RESOURCE; the entry whose sum exceeds 255 is stored
// before the refusal, the ones after it are not.
int32_t ReadDotShares(const ResourceView& data, DotShare destination[kLevels]);

void ConvertDotShares(DotShare shares[kLevels]);

}  // namespace pzn::threesize
