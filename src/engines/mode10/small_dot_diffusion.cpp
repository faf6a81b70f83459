/*
 * Spreads a printed small dot's error by its small-dot amount, updating a local carry copy for the
 * caller to store.
 */
#include "engines/mode10/small_dot_diffusion.h"

namespace pzn::mode10 {

int32_t SpreadLightInkError(int32_t* cell, int32_t error, uint32_t small, bool oddCell,
                            int32_t carry) {
  // DiffuseSmallDots passes 1 to 15 here: 1 takes K5, 2 and 3 K4, 4 and up K3.
  const SpreadClass spreadClass =
      small >= 4 ? SpreadClass::kK3 : (small >= 2 ? SpreadClass::kK4 : SpreadClass::kK5);
  SpreadError(cell, error, spreadClass, oddCell, &carry);
  return carry;
}

}  // namespace pzn::mode10
