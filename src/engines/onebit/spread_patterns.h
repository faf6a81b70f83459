// How a mode-11 dot spreads its error: one pattern per spread class, chosen
// from the dot's level, its decision and the matrix cell.
#pragma once

#include <cstdint>

namespace pzn::mode11 {

// A weight of kHalf stands for half the error (an arithmetic shift by one),
// not for a multiple of it.
constexpr int8_t kHalf = -1;

// The same weight on every offset from first to last (offsets relative to
// the dot); the default run is empty.
struct WeightRun {
  int8_t first = 1;
  int8_t last = 0;
  int8_t weight = 0;
};

struct SpreadPattern {
  WeightRun currentRow[3];  // positive offsets, dots still to come in this row
  WeightRun nextRow[3];     // negative offsets, next row behind the dot
  int8_t own;               // next row, the dot's own cell
  int8_t carry;             // next row, one dot ahead; 0 when none is passed
};

// Adds the pattern's shares of error to the cells around cell (the dot's
// own), sets the dot's own cell to its share plus the carry coming in and
// returns the carry going out.
int32_t SpreadError(const SpreadPattern& pattern, int32_t error, int32_t carry, int32_t* cell);

using PatternChooser = const SpreadPattern& (*)(int32_t level, bool dot, uint16_t matrixCell,
                                                const int32_t limits[4]);

// Classes S1 to S6, for hRes equal to vRes.
const SpreadPattern& ChooseSquarePattern(int32_t level, bool dot, uint16_t matrixCell,
                                         const int32_t limits[4]);
// Classes W1 to W6, for hRes twice vRes.
const SpreadPattern& ChooseWidePattern(int32_t level, bool dot, uint16_t matrixCell,
                                       const int32_t limits[4]);

}  // namespace pzn::mode11
