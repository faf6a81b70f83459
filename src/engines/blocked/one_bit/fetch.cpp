/*
 * Arranges a kernel's input pointers as the pixel source from which its blocks are fetched.
 */
#include "engines/blocked/one_bit/fetch.h"

namespace pzn::blocked {

PixelSource OneBitPixelSource(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow) {
  if (sharedRow) {
    // Each row gets its own copy of the pointer, since fetching moves the two on separately.
    return PixelSource{{args.inputRows[0], args.inputRows[0]},
                       {args.inputRows[1], args.inputRows[1]},
                       pixelRepeat,
                       0};
  }
  return PixelSource{{args.inputRows[0], args.inputRows[1]},
                     {args.inputRows[2], args.inputRows[3]},
                     pixelRepeat,
                     0};
}

}  // namespace pzn::blocked
