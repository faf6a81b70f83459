// Level tables derived from a colour-table record: node weights along an
// axis and the dot-weight ramp.
#include <cstdint>

#include "api/wrapping.h"
#include "engines/shared/shared_records.h"

namespace pzn {

void BuildNodeWeights(uint8_t destination[512], const uint8_t* nodeValues) {
  int k = 0;
  for (int level = 0; level < 256; ++level) {
    const int node = nodeValues[k];
    uint8_t* entry = destination + 2 * level;
    if (node == level) {
      entry[0] = static_cast<uint8_t>(k);
      entry[1] = 255;
      ++k;
    } else if (k == 0 || node < level) {
      // Only a list that does not rise strictly from 0 to 255 gets here; the
      // readers refuse such lists, and the last node reached takes the level
      // whole instead of a weight against a neighbour that is not there.
      entry[0] = static_cast<uint8_t>(k == 0 ? 0 : k - 1);
      entry[1] = 255;
    } else {
      // The lower node equals an earlier level, so it lies below this one.
      const int lower = nodeValues[k - 1];
      entry[0] = static_cast<uint8_t>(k - 1);
      entry[1] = static_cast<uint8_t>((node - level) * 255 / (node - lower));
    }
  }
}

void BuildRampTable(int engineKind, int32_t method, const CmLut& lut, int16_t destination[256]) {
  int32_t atZero = 100;
  int32_t atFull = 100;
  if (engineKind == 1 && method == 0) {
    atZero = lut.dutyAt0;
    atFull = lut.dutyAt255;
  }
  for (int32_t k = 0; k < 256; ++k) {
    const int32_t distance = (255 - k) * (255 - k);
    const int32_t curve = TruncDiv(WrapAdd(WrapMul(WrapSub(atZero, atFull), distance), 1), 255);
    destination[k] = static_cast<int16_t>(TruncDiv(WrapAdd(WrapMul(atFull, 255), curve), 100));
  }
}

}  // namespace pzn
