// The operations the "ic_data" mode block applies to a list of
// identification numbers before they are compared.
#pragma once

#include <cstdint>

namespace pzn {

enum class IdOperation { kCopy, kAddToMean, kScaleToMean };

// Writes the first count values of source, transformed, to target. "a"
// (kAddToMean) shifts the list so that its mean is about 50; "m"
// (kScaleToMean) shifts it and stretches it around 50 by the same amount.
// An empty list changes nothing.
void TransformIds(IdOperation operation, const uint8_t* source, int32_t count, uint8_t* target);

}  // namespace pzn
