// Input pixel layout and the expansion of input rows whose pixels cover
// several dots.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn {

int32_t BytesPerPixel(int32_t inputFormat);
uint32_t InputPixelCount(const HalftoneInstance* instance, int32_t dotCount);
void ReplicatePixels(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                     int32_t bytesPerPixel, int32_t repeat);
// Returns the row to use: source itself when replicate is 1, else buffer.
const uint8_t* ExpandInputRow(const uint8_t* source, uint8_t* buffer,
                              const HalftoneInstance* instance, int32_t bytesPerPixel,
                              int32_t dotCount);

}  // namespace pzn
