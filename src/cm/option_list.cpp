#include "cm/option_list.h"

namespace pzn {

const void* FindOption(const OptionList* options, int32_t key) {
  if (options == nullptr) return nullptr;
  // The pairs run past the declared one-element array.
  const OptionPair* pairs = options->pairs;
  for (int32_t i = 0; i < options->count; ++i) {
    if (pairs[i].key == key) return pairs[i].value;
  }
  return nullptr;
}

}  // namespace pzn
