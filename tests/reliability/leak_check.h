// Lets a run keep library blocks allocated on purpose: the blocks a failed
// release leaves behind stay allocated to the end of the process, as they
// would in a driver, and the leak checker of sanitizer builds is told so.
// The tests count those blocks exactly through the memory layer instead.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PZN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PZN_LEAK_CHECKER 1
#endif
#endif

#ifdef PZN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace pzn::reliability {

// Covers the allocations of the thread that creates it.
class KeptBlocksAllowed {
 public:
#ifdef PZN_LEAK_CHECKER
  KeptBlocksAllowed() { __lsan_disable(); }
  ~KeptBlocksAllowed() { __lsan_enable(); }
#else
  KeptBlocksAllowed() = default;
#endif
  KeptBlocksAllowed(const KeptBlocksAllowed&) = delete;
  KeptBlocksAllowed& operator=(const KeptBlocksAllowed&) = delete;
};

}  // namespace pzn::reliability
