// Blue-noise dither matrices by the void-and-cluster method.
#pragma once

#include <cstdint>
#include <vector>

namespace pzn::profile {

// Ranks 0 ... width x height - 1, row by row, for a toroidal matrix whose
// sides are powers of two. The same seed gives the same matrix.
std::vector<uint32_t> VoidAndClusterRanks(int width, int height, uint32_t seed);

}  // namespace pzn::profile
