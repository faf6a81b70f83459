// Writers of the halftone resources: resource-number lists, pattern
// matrices, dot-split tables, grid node lists and auxiliary headers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "profile/byte_writer.h"

namespace pzn::profile {

// Up to 14 numbers, then the terminator.
Bytes ResourceIdList(const std::vector<int16_t>& numbers);

// width and height 1 ... 256; cells row by row.
Bytes PatternMatrix(int width, int height, const std::vector<uint16_t>& cells);

// One {small, medium, large} amount triple per entry.
using DotSplit = std::array<uint16_t, 3>;
// 8-bit samples (sampleBits 8) or 16-bit samples with a scale exponent.
Bytes DotSplitTable(const std::vector<DotSplit>& entries, int sampleBits, int scaleExponent);

Bytes GridNodeList(const std::vector<uint8_t>& levels);

// The auxiliary header that names the final halftone resource.
Bytes AuxBlock(int16_t finalResource, int16_t methodZeroResource);

}  // namespace pzn::profile
