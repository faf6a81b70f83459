#include "profile/ink_model.h"

#include <algorithm>
#include <cmath>

namespace pzn::profile {
namespace {

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

std::vector<uint8_t> SevenInkCodes() { return {1, 17, 2, 18, 3, 0, 16, 255}; }

InkAmounts TableBytes(const Separation& separation) {
  InkAmounts out{};
  for (int i = 0; i < separation.inks; ++i) out[i] = ToByte(255.0 * separation.coverage[i]);
  return out;
}

Separation FourInputSeparation(const SeparationModel& model, int a, int b, int c, int d) {
  return WithBlackInput(model, Separate(model, {a / 255.0, b / 255.0, c / 255.0}), 1.0 - d / 255.0);
}

std::vector<uint8_t> EvenNodes(int count) {
  std::vector<uint8_t> nodes(count);
  for (int i = 0; i < count; ++i)
    nodes[i] = static_cast<uint8_t>((i * 255 + (count - 1) / 2) / (count - 1));
  return nodes;
}

ColourGrid FourInputSevenInkGrid(int nodes, const SeparationModel& model) {
  ColourGrid g;
  g.inputs = 4;
  for (auto& n : g.nodes) n = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.dutyAt0 = 100;
  g.dutyAt255 = 100;
  g.inkCodes = SevenInkCodes();
  g.data.reserve(g.NodeCount() * g.outChannels);
  const auto& v = g.nodes[0];
  for (int a = 0; a < nodes; ++a)
    for (int b = 0; b < nodes; ++b)
      for (int c = 0; c < nodes; ++c) {
        const Separation colour = Separate(model, {v[a] / 255.0, v[b] / 255.0, v[c] / 255.0});
        for (int d = 0; d < nodes; ++d) {
          const InkAmounts inks = TableBytes(WithBlackInput(model, colour, 1.0 - v[d] / 255.0));
          g.data.insert(g.data.end(), inks.begin(), inks.end());
        }
      }
  // The black channel of the nodes (0, 0, 0, d).
  for (int d = 0; d < nodes; ++d) g.blackCurve.push_back(g.data[d * g.outChannels + 5]);
  return g;
}

GrayCurves FourInputEdgeCurves(const SeparationModel& model) {
  GrayCurves c;
  c.valueBits = 12;
  c.channels = kTableChannels;
  for (int e = 0; e < 17; ++e) {
    const int level = e * 255 / 16;
    c.entryLevels.push_back(static_cast<uint8_t>(level));
    const Separation s = FourInputSeparation(model, 0, level, level, level);
    for (int ch = 0; ch < kTableChannels; ++ch) {
      const double coverage = ch < s.inks ? s.coverage[ch] : 0.0;
      c.values.push_back(static_cast<uint16_t>(std::lround(coverage * 255.0 * 16.0)));
    }
  }
  return c;
}

double PairedRowCoverage(int level) {
  const auto sizes = DotSizesForLevel(level);
  const double share[4] = {1.0 - (sizes[0] + sizes[1] + sizes[2]) / 255.0, sizes[0] / 255.0,
                           sizes[1] / 255.0, sizes[2] / 255.0};
  double covered = 0;
  for (int first = 0; first < 4; ++first) {
    for (int second = 0; second < 4; ++second)
      covered += share[first] * share[second] * ((first | second) / 3.0);
  }
  return covered;
}

namespace {

// The level whose paired-row coverage is the wanted coverage; levels past
// a fall of the curve are never chosen, so the result rises with coverage.
double PairedRowLevel(double coverage) {
  double reached = 0;
  for (int level = 1; level <= 255; ++level) {
    const double below = reached;
    reached = std::max(reached, PairedRowCoverage(level));
    if (reached >= coverage) {
      return reached > below ? level - 1 + (coverage - below) / (reached - below) : level;
    }
  }
  return 255;
}

}  // namespace

ColourGrid RgbToCmykGrid(int nodes, const SeparationModel& model) {
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = 4;
  g.tableKind = 3;
  g.inkCodes = {1, 2, 3, 0};
  const auto& v = g.nodes[0];
  for (int r = 0; r < nodes; ++r)
    for (int gr = 0; gr < nodes; ++gr)
      for (int b = 0; b < nodes; ++b) {
        const Separation s = Separate(model, {v[r] / 255.0, v[gr] / 255.0, v[b] / 255.0});
        for (int ch = 0; ch < 4; ++ch) {
          g.data.push_back(
              ToByte(ch == 2 ? PairedRowLevel(s.coverage[ch]) : 255.0 * s.coverage[ch]));
        }
      }
  const size_t n = static_cast<size_t>(nodes);
  for (size_t j = 0; j < n; ++j) g.blackCurve.push_back(g.data[((j * n + j) * n + j) * 4 + 3]);
  return g;
}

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
        inks[5] = blackFor((v[r] + v[gr] + v[b]) / 3.0);
        g.data.insert(g.data.end(), inks.begin(), inks.end());
      }
  for (int j = 0; j < nodes; ++j) g.blackCurve.push_back(blackFor(v[j]));
  return g;
}

ColourGrid InkAxisGrid(int nodes, int dutyAt0) {
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.dutyAt0 = dutyAt0;
  g.dutyAt255 = 100;
  g.inkCodes = SevenInkCodes();
  const auto& v = g.nodes[0];
  for (int plane = 0; plane < nodes * nodes; ++plane)
    for (int c = 0; c < nodes; ++c) {
      InkAmounts inks{};
      inks[5] = ToByte(255.0 * std::pow(v[c] / 255.0, 0.6));
      g.data.insert(g.data.end(), inks.begin(), inks.end());
    }
  return g;
}

std::array<uint8_t, 3> DotSizesForLevel(int level) {
  const double x = std::clamp(level, 0, 255) / 255.0;
  double small = 0;
  double medium = 0;
  double large = 0;
  if (x <= 1.0 / 3.0) {
    small = 3.0 * x;
  } else if (x <= 2.0 / 3.0) {
    medium = 3.0 * x - 1.0;
    small = 1.0 - medium;
  } else {
    large = 3.0 * x - 2.0;
    medium = 1.0 - large;
  }
  std::array<uint8_t, 3> out = {ToByte(255.0 * small), ToByte(255.0 * medium),
                                ToByte(255.0 * large)};
  while (out[0] + out[1] + out[2] > 255) --out[out[0] > 0 ? 0 : 1];
  return out;
}

}  // namespace pzn::profile
