/*
 * Evens out lists of ink identification numbers by computing one list-wide offset d from the sum
 * and applying it to every value.
 */
#include "cm/ink_control/ink_id_lists.h"

#include <cstring>

namespace pzn {
namespace {

constexpr int32_t kMean = 50;

int32_t Sum(const uint8_t* values, int32_t count) {
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += values[i];
  return sum;
}

}  // namespace

void TransformIds(IdOperation operation, const uint8_t* source, int32_t count, uint8_t* target) {
  if (count <= 0) return;
  const int32_t sum = Sum(source, count);
  switch (operation) {
    case IdOperation::kCopy:
      std::memcpy(target, source, static_cast<size_t>(count));
      return;
    case IdOperation::kAddToMean: {
      // The count / 2 term rounds d: {10, 20, 30} has sum 60, so d = (1 + 150 - 60) / 3 = 30 and
      // the list becomes {40, 50, 60}.
      const int32_t d = (count / 2 + count * kMean - sum) / count;
      for (int32_t i = 0; i < count; ++i) target[i] = static_cast<uint8_t>(source[i] + d);
      return;
    }
    case IdOperation::kScaleToMean: {
      // Here {10, 20, 30} gives d = -30, and 10 becomes (90 * 70 + 50) / 100 - 50 = 13.
      const int32_t d = (sum - count * kMean) / count;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t v = source[i];
        target[i] = static_cast<uint8_t>(((v - d + kMean) * (d + 100) + 50) / 100 - kMean);
      }
      return;
    }
  }
}

}  // namespace pzn
