/*
 * Computes the ink amounts that fill the colour grids, their black curves and the dot-split
 * tables. The colour grids start from SeparateGrid, which solves each RGB node and smooths those
 * the inks cannot reach; the black-only grids instead find a coverage by bisection on lightness.
 * Node data is laid out with the last axis fastest, and the index arithmetic throughout depends on
 * that. Coverages are fractions until ToByte makes them bytes.
 */
#include "profile/ink_model.h"

#include <algorithm>
#include <cmath>

namespace pzn::profile {
namespace {

// Clamping comes before rounding, so the cast cannot wrap; halves round up, 127.5 to 128.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// One code per table channel, in channel order. The 0 at index 5 marks black, which is why the
// grids below write and read black at channel 5.
std::vector<uint8_t> SevenInkCodes() { return {1, 17, 2, 18, 3, 0, 16, 255}; }

// Channels beyond separation.inks keep the 0 they start with.
InkAmounts TableBytes(const Separation& separation) {
  InkAmounts out{};
  for (int i = 0; i < separation.inks; ++i) out[i] = ToByte(255.0 * separation.coverage[i]);
  return out;
}

// Returns n x n x n separations, node (r, g, b) at (r * n + g) * n + b; the grid builders index
// the result the same way. At least two levels are needed, so that each node has a neighbour to
// average.
std::vector<Separation> SeparateGrid(const SeparationModel& model,
                                     const std::vector<uint8_t>& levels) {
  const int n = static_cast<int>(levels.size());
  std::vector<Separation> grid;
  grid.reserve(static_cast<size_t>(n) * n * n);
  for (int r = 0; r < n; ++r)
    for (int g = 0; g < n; ++g)
      for (int b = 0; b < n; ++b) {
        grid.push_back(Separate(model, {levels[r] / 255.0, levels[g] / 255.0, levels[b] / 255.0}));
      }
  // Colours out of the inks' reach are clipped each on its own, and
  // neighbours may land on quite different inks. Their amounts are drawn
  // towards the mean of their six neighbours (screened smoothing), so that
  // the table has no creases there; colours in reach keep their exact
  // separations. The own clipped solution's weight falls from 1 at the
  // edge of the gamut to kOwnWeight two CIEDE2000 units beyond it, so that
  // no seam runs along the edge either.
  constexpr double kOutOfReach = 0.25;
  constexpr double kFarOut = 2.0;
  std::vector<std::array<double, 4>> solved(grid.size());
  std::vector<std::array<double, 4>> amounts(grid.size());
  // solved stays fixed as the anchor of each node, while amounts moves from pass to pass.
  for (size_t i = 0; i < grid.size(); ++i) solved[i] = amounts[i] = grid[i].amounts;
  const int stride[3] = {n * n, n, 1};
  constexpr double kOwnWeight = 0.1;
  for (int pass = 0; pass < 100; ++pass) {
    // Each pass reads the previous pass alone, so the result does not depend on the order of the
    // nodes. The copy also carries the nodes in reach over unchanged.
    std::vector<std::array<double, 4>> next = amounts;
    for (int r = 0; r < n; ++r)
      for (int g = 0; g < n; ++g)
        for (int b = 0; b < n; ++b) {
          const size_t i = (static_cast<size_t>(r) * n + g) * n + b;
          if (grid[i].deltaE <= kOutOfReach) continue;
          const int at[3] = {r, g, b};
          std::array<double, 4> sum{};
          int count = 0;
          for (int axis = 0; axis < 3; ++axis) {
            for (int dir : {-1, 1}) {
              // Nodes on the cube's surface have fewer neighbours, three at a corner, hence the
              // division by count.
              if (at[axis] + dir < 0 || at[axis] + dir >= n) continue;
              const auto& other = amounts[i + dir * stride[axis]];
              for (int k = 0; k < 4; ++k) sum[k] += other[k];
              ++count;
            }
          }
          const auto bounds =
              AmountBounds({levels[r] / 255.0, levels[g] / 255.0, levels[b] / 255.0});
          // Worked through: a deltaE of 1.125 gives out = 0.875 / 1.75 = 0.5 and own = 1 - 0.5 *
          // 0.9 = 0.55; from 2.0 upwards own stays at 0.1.
          const double out =
              std::clamp((grid[i].deltaE - kOutOfReach) / (kFarOut - kOutOfReach), 0.0, 1.0);
          const double own = 1.0 - out * (1.0 - kOwnWeight);
          for (int k = 0; k < 4; ++k) {
            const double v = own * solved[i][k] + (1 - own) * sum[k] / count;
            next[i][k] = std::clamp(v, bounds.first[k], bounds.second[k]);
          }
        }
    amounts.swap(next);
  }
  for (size_t i = 0; i < grid.size(); ++i) {
    if (grid[i].deltaE <= kOutOfReach) continue;
    const double deltaE = grid[i].deltaE;
    // Coverages must be derived afresh from the smoothed amounts, and the ink limit applied after
    // that. deltaE is put back so that it still tells how far the node's own solution missed its
    // colour.
    CoverageOf(model, amounts[i], &grid[i]);
    LimitInk(model, &grid[i]);
    grid[i].deltaE = deltaE;
  }
  return grid;
}

// Adding half the divisor rounds to the nearest level: 17 nodes give 0, 16, 32 and so on to 128 in
// the middle and 255 at the end. count must be at least 2.
std::vector<uint8_t> EvenNodes(int count) {
  std::vector<uint8_t> nodes(count);
  for (int i = 0; i < count; ++i)
    nodes[i] = static_cast<uint8_t>((i * 255 + (count - 1) / 2) / (count - 1));
  return nodes;
}

// The three colour inputs are separated once, and the fourth is applied to each result by
// WithBlackInput, which saves solving the same colour again for each black level.
ColourGrid FourInputSevenInkGrid(int nodes, const SeparationModel& model) {
  ColourGrid g;
  g.inputs = 4;
  for (auto& n : g.nodes) n = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.dutyAt0 = 100;
  g.dutyAt255 = 100;
  g.inkCodes = SevenInkCodes();
  // NodeCount depends on the node lists, so they are filled first. Seventeen nodes per axis make
  // 83521 nodes of 8 bytes.
  g.data.reserve(g.NodeCount() * g.outChannels);
  const auto& v = g.nodes[0];
  const std::vector<Separation> colours = SeparateGrid(model, v);
  for (int a = 0; a < nodes; ++a)
    for (int b = 0; b < nodes; ++b)
      for (int c = 0; c < nodes; ++c) {
        const Separation& colour = colours[(static_cast<size_t>(a) * nodes + b) * nodes + c];
        for (int d = 0; d < nodes; ++d) {
          // The fourth input is inverted: level 0 passes 1.0 and level 255 passes 0.0.
          const InkAmounts inks = TableBytes(WithBlackInput(model, colour, 1.0 - v[d] / 255.0));
          g.data.insert(g.data.end(), inks.begin(), inks.end());
        }
      }
  // The black channel of the nodes (0, 0, 0, d).
  for (int d = 0; d < nodes; ++d) g.blackCurve.push_back(g.data[d * g.outChannels + 5]);
  return g;
}

GrayCurves FourInputEdgeCurves(const ColourGrid& grid) {
  GrayCurves c;
  c.valueBits = 12;
  c.channels = kTableChannels;
  const auto& v = grid.nodes[0];
  const size_t n = v.size();
  // The table along the diagonal (0, x, x, x) runs straight between its
  // nodes (0, j, j, j), so the curves take it from there.
  auto node = [&](size_t j, int channel) {
    return grid.data[((j * n + j) * n + j) * grid.outChannels + channel];
  };
  // Seventeen levels, cut down to whole numbers: 0, 15, 31 and so on to 255. They can differ from
  // the grid's rounded nodes (127 against 128 in the middle), so the values are interpolated.
  for (int e = 0; e < 17; ++e) {
    const int level = e * 255 / 16;
    c.entryLevels.push_back(static_cast<uint8_t>(level));
    size_t j = 1;
    while (j + 1 < n && v[j] < level) ++j;
    // Starting j at 1 keeps j - 1 valid, and level 0 gives t = 0. Level 127 between nodes 112 and
    // 128 gives t = 15 / 16.
    const double t = static_cast<double>(level - v[j - 1]) / (v[j] - v[j - 1]);
    for (int ch = 0; ch < kTableChannels; ++ch) {
      const double value = node(j - 1, ch) * (1 - t) + node(j, ch) * t;
      // Times 16 takes a byte to the 12-bit scale, 255 becoming 4080.
      c.values.push_back(static_cast<uint16_t>(std::lround(value * 16.0)));
    }
  }
  return c;
}

ColourGrid RgbToCmykGrid(int nodes, const SeparationModel& model) {
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = 4;
  g.tableKind = 3;
  g.inkCodes = {1, 2, 3, 0};
  const auto& v = g.nodes[0];
  const std::vector<Separation> colours = SeparateGrid(model, v);
  for (int r = 0; r < nodes; ++r)
    for (int gr = 0; gr < nodes; ++gr)
      for (int b = 0; b < nodes; ++b) {
        const Separation& s = colours[(static_cast<size_t>(r) * nodes + gr) * nodes + b];
        for (int ch = 0; ch < 4; ++ch) {
          g.data.push_back(ToByte(255.0 * s.coverage[ch]));
        }
      }
  const size_t n = static_cast<size_t>(nodes);
  // With three inputs the black curve follows the gray diagonal (j, j, j), channel 3 of 4.
  for (size_t j = 0; j < n; ++j) g.blackCurve.push_back(g.data[((j * n + j) * n + j) * 4 + 3]);
  return g;
}

// Bisects on the lightness of black printed on paper, which falls as coverage grows: too light
// means more ink, so low moves up. A gray darker than solid black drives the result towards 1.
double BlackCoverageForGray(const Rgb& black, double lightness) {
  const double wanted = LabOfSrgb({lightness / 255.0, lightness / 255.0, lightness / 255.0})[0];
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2;
    (LabOfSrgb(PaperColour({black}, &mid))[0] > wanted ? low : high) = mid;
  }
  return (low + high) / 2;
}

ColourGrid GrayDiagonalGrid(int nodes, const Rgb& black) {
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.inkCodes = SevenInkCodes();
  const auto& v = g.nodes[0];
  auto blackFor = [&black](double lightness) {
    return ToByte(255.0 * BlackCoverageForGray(black, lightness));
  };
  for (int r = 0; r < nodes; ++r)
    for (int gr = 0; gr < nodes; ++gr)
      for (int b = 0; b < nodes; ++b) {
        InkAmounts inks{};
        // Black follows the plain mean of the three levels, off the diagonal too. On the diagonal
        // the mean is v[j], so blackCurve agrees with the table.
        inks[5] = blackFor((v[r] + v[gr] + v[b]) / 3.0);
        g.data.insert(g.data.end(), inks.begin(), inks.end());
      }
  for (int j = 0; j < nodes; ++j) g.blackCurve.push_back(blackFor(v[j]));
  return g;
}

ColourGrid InkAxisGrid(int nodes, int dutyAt0, const Rgb& black,
                       const std::vector<std::array<double, 2>>& response) {
  // The level whose coverage is the wanted one, between the measured
  // points; the points rise in both level and coverage.
  auto levelFor = [&response](double coverage) {
    // Takes the first segment that reaches the coverage, or the last one. With points {0, 0} and
    // {128, 60}, a coverage of 30 gives level 64; a flat segment yields its upper end instead of
    // dividing by zero.
    for (size_t i = 1; i < response.size(); ++i) {
      if (response[i][1] >= coverage || i + 1 == response.size()) {
        const auto& lo = response[i - 1];
        const auto& hi = response[i];
        const double t = hi[1] > lo[1] ? (coverage - lo[1]) / (hi[1] - lo[1]) : 1.0;
        return lo[0] + std::clamp(t, 0.0, 1.0) * (hi[0] - lo[0]);
      }
    }
    return 255.0;
  };
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.dutyAt0 = dutyAt0;
  g.dutyAt255 = 100;
  g.inkCodes = SevenInkCodes();
  const auto& v = g.nodes[0];
  // Black depends on the third axis alone, so the same run of nodes repeats for each pair of the
  // first two. That axis is inverted: level 0 asks for the lightness of white.
  for (int plane = 0; plane < nodes * nodes; ++plane)
    for (int c = 0; c < nodes; ++c) {
      InkAmounts inks{};
      inks[5] = ToByte(levelFor(100.0 * BlackCoverageForGray(black, 255.0 - v[c])));
      g.data.insert(g.data.end(), inks.begin(), inks.end());
    }
  return g;
}

// Counting small as 1/3, medium as 2/3 and large as 1, the mix adds up to x in each branch, so ink
// grows evenly across the changes of size. Level 128 with three sizes gives small 126 and medium
// 129.
std::array<uint8_t, 3> DotSizesForLevel(int level, DotSizes sizes) {
  const double x = std::clamp(level, 0, 255) / 255.0;
  double small = 0;
  double medium = 0;
  double large = 0;
  if (x <= 1.0 / 3.0) {
    small = 3.0 * x;
  } else if (sizes == DotSizes::kSmallAndLarge) {
    large = (3.0 * x - 1.0) / 2.0;
    small = 1.0 - large;
  } else if (x <= 2.0 / 3.0) {
    medium = 3.0 * x - 1.0;
    small = 1.0 - medium;
  } else {
    large = 3.0 * x - 2.0;
    medium = 1.0 - large;
  }
  // Two halves can both round up, as 82.5 and 172.5 at level 200 with two sizes, making 256; the
  // loop takes the excess from small, or from medium once small is 0.
  std::array<uint8_t, 3> out = {ToByte(255.0 * small), ToByte(255.0 * medium),
                                ToByte(255.0 * large)};
  while (out[0] + out[1] + out[2] > 255) --out[out[0] > 0 ? 0 : 1];
  return out;
}

}  // namespace pzn::profile
