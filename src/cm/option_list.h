// Lookups in the caller's keyed list of extra settings.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

enum OptionKey : int32_t {
  kOptionFirstTableEnable = 272,
  kOptionFirstTableOffset = 288,
  kOptionInkIds = 512,
  kOptionOutputScale = 768,
};

// The value address of the first pair with this key; null when the list or
// the key is missing.
const void* FindOption(const OptionList* options, int32_t key);

}  // namespace pzn
