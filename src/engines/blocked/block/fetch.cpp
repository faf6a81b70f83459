/*
 * Accepts exactly the pixel repeats -1, 0, 1 and 3.
 */
#include "engines/blocked/block/fetch.h"

#include "engines/blocked/limits.h"

namespace pzn::blocked {

bool IsFetchablePixelRepeat(int32_t pixelRepeat) { return kBlockPixelRepeats.Has(pixelRepeat); }

}  // namespace pzn::blocked
