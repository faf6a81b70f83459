// Tetrahedral resampling of a three-axis colour grid, four bytes per node,
// onto 32 new levels per axis.
#pragma once

#include <cstdint>

#include "engines/mode10/setup/tables.h"

namespace pzn::mode10 {

constexpr int kNodeBytes = 4;
constexpr int kFractionOne = 128;

// Where a level falls in the old grid: the segment's lower node and the
// fraction 0 .. 128 of the way to the upper one.
struct AxisPosition {
  int segment;
  int fraction;
};

// oldLevels: oldPoints strictly rising levels from 0 to 255 (oldPoints >= 2).
AxisPosition LocateLevel(const uint8_t* oldLevels, int oldPoints, uint8_t level);

// Writes 32 x 32 x 32 nodes of four bytes, first axis slowest.
void ResampleNodes(const uint8_t* oldGrid, const uint8_t* oldLevels, int oldPoints,
                   const uint8_t newLevels[kGridNodes], uint8_t* newGrid);

}  // namespace pzn::mode10
