// Writers of the colour-table resources: the standard and the chunked
// formats, optional tables and the gamma resource.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/byte_writer.h"

namespace pzn::profile {

// A grid of ink amounts over three or four inputs.
struct ColourGrid {
  int inputs = 3;                 // 3 or 4
  std::vector<uint8_t> nodes[4];  // node levels per axis, 0 ... 255 rising
  int outChannels = 8;
  std::vector<uint8_t> data;  // node by node, last axis fastest
  int tableKind = 3;
  int dutyAt0 = 100;  // percentages
  int dutyAt255 = 100;
  std::vector<uint8_t> blackCurve;  // one entry per axis-1 node (axis 4 for four inputs)
  std::vector<uint8_t> inkCodes;    // one per channel; 0 marks black
  size_t NodeCount() const;
};

// Per-entry ink curves carried by a chunked table ("egry").
struct GrayCurves {
  int valueBits = 12;
  std::vector<uint8_t> entryLevels;  // ascending input levels
  int channels = 8;
  std::vector<uint16_t> values;  // entries x channels
};

// All axes of a standard table must have the same node count.
Bytes StandardTable(const ColourGrid& grid, const Bytes& auxBlock);
Bytes ChunkedTable(const ColourGrid& grid, const GrayCurves* curves);
// A table of three inputs holding only a "clut" chunk (optional tables).
Bytes OptionalTable(const ColourGrid& grid);
// A resource with a "clut" and a "gama" entry.
Bytes GammaResource();

}  // namespace pzn::profile
