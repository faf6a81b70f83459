#include "engines/blocked/block/fetch.h"

namespace pzn::blocked {

bool IsFetchablePixelRepeat(int32_t pixelRepeat) {
  return pixelRepeat == 0 || pixelRepeat == 1 || pixelRepeat == 3 || pixelRepeat == -1;
}

}  // namespace pzn::blocked
