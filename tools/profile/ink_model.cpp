#include "profile/ink_model.h"

#include <algorithm>
#include <cmath>

namespace pzn::profile {
namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double Smoothstep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Splits one colour amount (0 ... 1) between a dark and a light ink: the
// light ink carries the highlights and hands over to the dark ink in the
// mid-tones, keeping the total density monotone.
void SplitDarkLight(double amount, double* dark, double* light) {
  constexpr double kLightStrength = 0.33;  // a light dot is worth a third
  const double handOver = Smoothstep(0.25, 0.75, amount);
  *dark = amount * handOver;
  *light = std::min(1.0, (amount - *dark) / kLightStrength);
}

}  // namespace

std::vector<uint8_t> SevenInkCodes() { return {1, 17, 2, 18, 3, 0, 16, 255}; }

InkAmounts SevenInks(double c, double m, double y, double k) {
  c /= 255.0;
  m /= 255.0;
  y /= 255.0;
  k /= 255.0;
  // Gray component replacement: black grows with the common part of C, M
  // and Y and reaches full strength at paper black; C, M and Y give up 70
  // percent of what black takes over, so that the shadows stay rich but the
  // total ink stays near three full layers.
  const double gray = std::min({c, m, y});
  const double generated = gray * Smoothstep(0.25, 1.0, gray);
  const double black = std::min(1.0, k + generated * (1.0 - k));
  const double replaced = 0.7 * generated;
  c -= replaced;
  m -= replaced;
  y -= replaced;
  InkAmounts out{};
  double dark;
  double light;
  SplitDarkLight(c, &dark, &light);
  out[0] = ToByte(255.0 * dark);
  out[1] = ToByte(255.0 * light);
  SplitDarkLight(m, &dark, &light);
  out[2] = ToByte(255.0 * dark);
  out[3] = ToByte(255.0 * light);
  out[4] = ToByte(255.0 * y);
  SplitDarkLight(black, &dark, &light);
  out[5] = ToByte(255.0 * dark);
  out[6] = ToByte(255.0 * light);
  out[7] = 0;
  return out;
}

std::vector<uint8_t> EvenNodes(int count) {
  std::vector<uint8_t> nodes(count);
  for (int i = 0; i < count; ++i)
    nodes[i] = static_cast<uint8_t>((i * 255 + (count - 1) / 2) / (count - 1));
  return nodes;
}

ColourGrid FourInputSevenInkGrid(int nodes) {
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
      for (int c = 0; c < nodes; ++c)
        for (int d = 0; d < nodes; ++d) {
          const InkAmounts inks = SevenInks(255 - v[a], 255 - v[b], 255 - v[c], 255 - v[d]);
          g.data.insert(g.data.end(), inks.begin(), inks.end());
        }
  for (int d = 0; d < nodes; ++d) g.blackCurve.push_back(SevenInks(0, 0, 0, 255 - v[d])[5]);
  return g;
}

ColourGrid RgbToCmykGrid(int nodes) {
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
        double c = (255 - v[r]) / 255.0;
        double m = (255 - v[gr]) / 255.0;
        double y = (255 - v[b]) / 255.0;
        const double k = std::min({c, m, y}) * Smoothstep(0.2, 1.0, std::min({c, m, y}));
        c -= k * 0.9;
        m -= k * 0.9;
        y -= k * 0.9;
        for (double ink : {c, m, y, k}) g.data.push_back(ToByte(255.0 * ink));
      }
  for (int j = 0; j < nodes; ++j) {
    const double gray = (255 - v[j]) / 255.0;
    g.blackCurve.push_back(ToByte(255.0 * gray * Smoothstep(0.2, 1.0, gray)));
  }
  return g;
}

ColourGrid GrayDiagonalGrid(int nodes) {
  ColourGrid g;
  g.inputs = 3;
  for (int a = 0; a < 3; ++a) g.nodes[a] = EvenNodes(nodes);
  g.outChannels = kTableChannels;
  g.tableKind = 3;
  g.inkCodes = SevenInkCodes();
  const auto& v = g.nodes[0];
  auto blackFor = [](double lightness) {
    return ToByte(255.0 * std::pow(1.0 - lightness / 255.0, 1.15));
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
  const double x = level / 255.0;
  // Small dots carry the highlights, medium the mid-tones, large the
  // shadows; each size hands over smoothly to the next.
  double large = Smoothstep(0.55, 1.0, x);
  double medium = Smoothstep(0.2, 0.6, x) * (1.0 - large);
  double small = std::min(1.0, x * 3.0) * (1.0 - medium - large);
  small = std::max(0.0, small);
  std::array<uint8_t, 3> out = {ToByte(255.0 * small), ToByte(255.0 * medium),
                                ToByte(255.0 * large)};
  while (out[0] + out[1] + out[2] > 255) --out[out[0] > 0 ? 0 : 1];
  return out;
}

}  // namespace pzn::profile
