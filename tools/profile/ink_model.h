// A plausible seven-ink printer: how page colours become ink amounts.
//
// Table channels: 0 cyan, 1 light cyan, 2 magenta, 3 light magenta,
// 4 yellow, 5 black, 6 light black, 7 unused. Page inputs follow the
// tables' convention that 255 is no colour (blank paper) on every axis.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "profile/colour_table.h"
#include "profile/separation.h"

namespace pzn::profile {

constexpr int kTableChannels = 8;
using InkAmounts = std::array<uint8_t, kTableChannels>;

// Ink codes of the eight channels (0 marks black, 255 no ink).
std::vector<uint8_t> SevenInkCodes();

// Table bytes of a separation: coverage x 255 in the table's channels.
InkAmounts TableBytes(const Separation& separation);

// Evenly spread node levels from 0 to 255.
std::vector<uint8_t> EvenNodes(int count);

// Four-input table over (255 - C, 255 - M, 255 - Y, 255 - K) into seven
// inks. The first three inputs stand for the sRGB colour (255 - C,
// 255 - M, 255 - Y), separated as such, and K is black ink laid over it:
// an RGB pixel, (R, G, B, 255), prints as its sRGB colour and the black of
// a CMYK pixel as black ink.
ColourGrid FourInputSevenInkGrid(int nodes, const SeparationModel& model);
// The four-input table's curves over the inputs (0, level, level, level).
GrayCurves FourInputEdgeCurves(const ColourGrid& grid);

// Separations of every node of an RGB grid with the given levels on each
// axis (blue fastest); colours out of reach are smoothed across nodes.
std::vector<Separation> SeparateGrid(const SeparationModel& model,
                                     const std::vector<uint8_t>& levels);
// Three-input table over RGB into C, M, Y, K (four channels). The engine
// prints yellow once per pair of rows, the union of both rows' dots; its
// matrix gives the two cells of a pair consecutive ranks, so the union
// covers what the level asks of one row.
ColourGrid RgbToCmykGrid(int nodes, const SeparationModel& model);
// The black coverage whose modelled lightness (CIELAB L*) is that of the
// sRGB gray level (0 ... 255); full coverage where the ink is lighter.
double BlackCoverageForGray(const Rgb& black, double lightness);

// Three-input table over RGB whose black channel follows the gray level
// (the two-bit single-ink engine reads the gray diagonal), matching the
// level's lightness with black ink of the given colour.
ColourGrid GrayDiagonalGrid(int nodes, const Rgb& black);
// Three-input table whose black channel is an ink amount along the last
// axis: the one-bit single-ink engine reads the first nodes in table order.
// Its input is the ink amount 255 minus the gray level; each node holds
// the level whose dot coverage matches that gray's lightness with black
// ink of the given colour. The engine's dots weigh dutyAt0 percent, and
// its coverage is measured: response holds {level, coverage percent}
// points, both rising, from {0, 0} to {255, 100}.
ColourGrid InkAxisGrid(int nodes, int dutyAt0, const Rgb& black,
                       const std::vector<std::array<double, 2>>& response);

// The dot sizes a split uses: all three, or small and large only.
enum class DotSizes { kThree, kSmallAndLarge };

// Dot-size split by ink level: {small, medium, large} out of 255. Small,
// medium and large dots cover a third, two thirds and all of their pixel,
// and the split keeps the covered area equal to the level: level 85 is a
// small dot on every pixel, 170 a medium one, 255 a large one, and levels
// between mix the two neighbouring sizes (small and large only: small dots
// give way to large ones above 85). Tables can thus hold coverage for
// one-bit and two-bit printing alike.
std::array<uint8_t, 3> DotSizesForLevel(int level, DotSizes sizes = DotSizes::kThree);

}  // namespace pzn::profile
