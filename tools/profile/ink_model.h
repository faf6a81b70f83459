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

namespace pzn::profile {

constexpr int kTableChannels = 8;
using InkAmounts = std::array<uint8_t, kTableChannels>;

// Ink codes of the eight channels (0 marks black, 255 no ink).
std::vector<uint8_t> SevenInkCodes();

// Page value to seven inks: c, m, y, k are 0 (none) ... 255 (full).
InkAmounts SevenInks(double c, double m, double y, double k);

// Evenly spread node levels from 0 to 255.
std::vector<uint8_t> EvenNodes(int count);

// Four-input table over (255 - C, 255 - M, 255 - Y, 255 - K).
ColourGrid FourInputSevenInkGrid(int nodes);
// Three-input table over RGB into C, M, Y, K (four channels).
ColourGrid RgbToCmykGrid(int nodes);
// Three-input table over RGB whose black channel follows the gray level
// (the two-bit single-ink engine reads the gray diagonal).
ColourGrid GrayDiagonalGrid(int nodes);
// Three-input table whose black channel is an ink amount along the last
// axis: the one-bit single-ink engine reads the first nodes in table order.
ColourGrid InkAxisGrid(int nodes, int dutyAt0);

// Dot-size split by ink level: {small, medium, large} out of 255.
std::array<uint8_t, 3> DotSizesForLevel(int level);

}  // namespace pzn::profile
