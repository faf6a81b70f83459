// Blue-noise dither matrices by the void-and-cluster method.
#pragma once

#include <cstdint>
#include <vector>

namespace pzn::profile {

// Ranks 0 ... width x height - 1, row by row, for a toroidal matrix whose
// sides are powers of two. The same seed gives the same matrix. Rows lie
// rowSpacing cell widths apart on paper (cells stand for rectangles of that
// aspect), so that the points spread evenly on paper rather than on the grid.
std::vector<uint32_t> VoidAndClusterRanks(int width, int height, uint32_t seed,
                                          double rowSpacing = 1.0);

// Ranks 0 ... width x height - 1 of a matrix whose rows are used in pairs,
// (0, 1), (2, 3) and so on, each pair printing the union of its two rows'
// dots: the two cells of a pair hold consecutive ranks, ordered by a
// blue-noise matrix of the pairs, so that the union is itself blue noise
// and covers what one row would. pairSpacing is the distance of two pairs
// on paper in cell widths.
std::vector<uint32_t> PairedRowRanks(int width, int height, uint32_t seed, double pairSpacing);

}  // namespace pzn::profile
