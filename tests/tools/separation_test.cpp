// The paper model and the separations the demo tables are built from.
#include "profile/separation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "profile/ink_model.h"
#include "quality/print_quality.h"

namespace pzn::tools_test {
namespace {

using profile::InkSet;
using profile::Rgb;
using profile::Separation;
using profile::SeparationModel;

// The demo profile's ink colours, in the seven-ink coverage order.
const std::vector<Rgb> kSevenInks = {{0.0, 0.76, 0.95},  {0.62, 0.93, 0.99}, {0.95, 0.0, 0.72},
                                     {0.98, 0.62, 0.93}, {1.0, 0.96, 0.05},  {0.08, 0.08, 0.09},
                                     {0.62, 0.62, 0.63}};

SeparationModel SevenInk() {
  SeparationModel m;
  m.set = InkSet::kSevenInk;
  m.inks = kSevenInks;
  m.inkLimit = 2.9;
  return m;
}

SeparationModel FourInk() {
  SeparationModel m;
  m.set = InkSet::kFourInk;
  m.inks = {kSevenInks[0], kSevenInks[2], kSevenInks[4], kSevenInks[5]};
  m.inkLimit = 2.9;
  return m;
}

double Total(const Separation& s) {
  double t = 0;
  for (int i = 0; i < s.inks; ++i) t += s.coverage[i];
  return t;
}

profile::Lab Printed(const SeparationModel& m, const Separation& s) {
  return profile::LabOfSrgb(profile::PaperColour(m.inks, s.coverage.data()));
}

// Published CIEDE2000 test pairs (Sharma, Wu and Dalal, 2005), checked
// against both the separation's own formula and LittleCMS's.
TEST(ColourDifference, Ciede2000MatchesPublishedPairs) {
  struct Pair {
    profile::Lab first;
    profile::Lab second;
    double deltaE;
  };
  const std::vector<Pair> pairs = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
      {{90.8027, -2.0831, 1.441}, {91.1528, -1.6435, 0.0447}, 1.4441},
      {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Pair& p : pairs) {
    EXPECT_NEAR(profile::DeltaE2000(p.first, p.second), p.deltaE, 1e-4);
    EXPECT_NEAR(quality::DeltaE2000(p.first, p.second), p.deltaE, 1e-4);
  }
}

// Both conversions to CIELAB agree with worked values: white is L* 100
// with no colour (sRGB white is the D50 white after adaptation), sRGB 128
// is 21.6 percent luminance, L* 53.59.
TEST(ColourDifference, SrgbToLabWorkedValues) {
  struct Case {
    std::array<uint8_t, 3> rgb;
    profile::Lab lab;
    double tolerance;
  };
  const std::vector<Case> cases = {
      {{255, 255, 255}, {100.0, 0.0, 0.0}, 0.02},
      {{0, 0, 0}, {0.0, 0.0, 0.0}, 0.02},
      {{128, 128, 128}, {53.59, 0.0, 0.0}, 0.05},
  };
  for (const Case& c : cases) {
    image::Image one(1, 1, image::ColourSpace::kRgb);
    std::copy(c.rgb.begin(), c.rgb.end(), one.pixels.begin());
    const quality::Lab viaLittleCms = quality::LabOf(one)[0];
    const profile::Lab own =
        profile::LabOfSrgb({c.rgb[0] / 255.0, c.rgb[1] / 255.0, c.rgb[2] / 255.0});
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(viaLittleCms[k], c.lab[k], c.tolerance) << int(c.rgb[0]) << " channel " << k;
      EXPECT_NEAR(own[k], c.lab[k], c.tolerance) << int(c.rgb[0]) << " channel " << k;
    }
  }
}

// Inks multiply as layers: half cyan over half yellow leaves red at
// (1 - 0.5) x 1 = 0.5, green at (1 - 0.5 x 0.24) x (1 - 0.5 x 0.04).
TEST(PaperModel, InkLayersMultiply) {
  const std::vector<Rgb> inks = {kSevenInks[0], kSevenInks[4]};
  const double coverage[2] = {0.5, 0.5};
  const Rgb paper = profile::PaperColour(inks, coverage);
  EXPECT_NEAR(paper[0], 0.5, 1e-12);
  EXPECT_NEAR(paper[1], 0.88 * 0.98, 1e-12);
  EXPECT_NEAR(paper[2], (1 - 0.5 * 0.05) * (1 - 0.5 * 0.95), 1e-12);
}

// The light ink carries the highlights, the dark ink the shadows, and the
// printed darkness rises steadily through the hand-over.
TEST(PaperModel, LightInkHandsOverSmoothly) {
  double dark = 0;
  double light = 0;
  profile::SplitDarkLight(0.05, &dark, &light);
  EXPECT_EQ(dark, 0.0);
  EXPECT_GT(light, 0.1);
  profile::SplitDarkLight(1.0, &dark, &light);
  EXPECT_EQ(dark, 1.0);
  EXPECT_EQ(light, 0.0);
  double previousRed = 1.0;
  double previousLight = 0;
  for (int i = 1; i <= 100; ++i) {
    profile::SplitDarkLight(i / 100.0, &dark, &light);
    const double coverage[2] = {dark, light};
    const double red = profile::PaperColour({kSevenInks[0], kSevenInks[1]}, coverage)[0];
    EXPECT_LT(red, previousRed) << i;
    // No jumps: a step of 0.01 in amount moves the light ink by little.
    EXPECT_LT(std::fabs(light - previousLight), 0.05) << i;
    previousRed = red;
    previousLight = light;
  }
}

// Colours the inks reach print within a fraction of a CIEDE2000 unit,
// within the ink limit, for both ink sets.
TEST(Separation, ReachableColoursMatch) {
  const std::vector<Rgb> colours = {{235 / 255.0, 190 / 255.0, 160 / 255.0},
                                    {120 / 255.0, 170 / 255.0, 230 / 255.0},
                                    {0.8, 0.8, 0.8},
                                    {0.3, 0.25, 0.2},
                                    {0.9, 0.6, 0.6},
                                    {0.5, 0.6, 0.3}};
  for (const SeparationModel& m : {SevenInk(), FourInk()}) {
    for (const Rgb& c : colours) {
      const Separation s = profile::Separate(m, c);
      EXPECT_LT(profile::DeltaE2000(profile::LabOfSrgb(c), Printed(m, s)), 0.5)
          << c[0] << " " << c[1] << " " << c[2];
      EXPECT_LE(Total(s), m.inkLimit + 1e-9);
    }
  }
}

// Grays print neutral at every level, with black growing with darkness
// and total ink staying within the limit.
TEST(Separation, GraysPrintNeutral) {
  for (const SeparationModel& m : {SevenInk(), FourInk()}) {
    double previousBlack = -1;
    for (int level = 255; level >= 0; level -= 5) {
      const double v = level / 255.0;
      const Separation s = profile::Separate(m, {v, v, v});
      const profile::Lab lab = Printed(m, s);
      EXPECT_LT(std::hypot(lab[1], lab[2]), 1.0) << level;
      EXPECT_LE(Total(s), m.inkLimit + 1e-9) << level;
      EXPECT_GE(s.amounts[3], previousBlack) << level;
      previousBlack = s.amounts[3];
    }
    EXPECT_EQ(profile::Separate(m, {1, 1, 1}).amounts, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(profile::Separate(m, {0, 0, 0}).amounts[3], 1.0);
  }
}

// A primary or a two-ink mixture prints on its own inks at full coverage
// and with nothing else.
TEST(Separation, PrimariesKeepTheirInks) {
  struct Case {
    Rgb colour;
    std::array<double, 4> amounts;  // cyan, magenta, yellow, black
  };
  const std::vector<Case> cases = {{{0, 1, 1}, {1, 0, 0, 0}}, {{1, 0, 1}, {0, 1, 0, 0}},
                                   {{1, 1, 0}, {0, 0, 1, 0}}, {{1, 0, 0}, {0, 1, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 1, 0}}, {{0, 0, 1}, {1, 1, 0, 0}}};
  for (const SeparationModel& m : {SevenInk(), FourInk()}) {
    for (const Case& c : cases) {
      const Separation s = profile::Separate(m, c.colour);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(s.amounts[k], c.amounts[k], 1e-9) << c.colour[0] << c.colour[1] << c.colour[2];
      }
    }
  }
}

// Black of a four-input (CMYK) pixel is black ink over the colour's own
// separation; the ink limit holds under it.
TEST(Separation, BlackInputIsBlackInk) {
  const SeparationModel m = SevenInk();
  const Separation paper = profile::Separate(m, {1, 1, 1});
  const Separation black = profile::WithBlackInput(m, paper, 1.0);
  for (int i = 0; i < black.inks; ++i) EXPECT_EQ(black.coverage[i], i == 5 ? 1.0 : 0.0) << i;
  const Separation red = profile::Separate(m, {1, 0, 0});
  EXPECT_LE(Total(profile::WithBlackInput(m, red, 1.0)), m.inkLimit + 1e-9);
}

// The demo's tables, seven inks (the RGB slice of the four-input table)
// and four: within the ink limit everywhere; free of creases, judged on
// the printed colour: between three neighbouring nodes the printed colour
// bends by little more than the wanted colour does, wherever the wanted
// colour is in reach.
TEST(DemoTable, InkLimitAndNoCreases) {
  constexpr int kNodes = 17;
  struct Case {
    const char* name;
    SeparationModel model;
    profile::ColourGrid grid;
    size_t nodeStride;  // table nodes from one RGB node to the next
    size_t nodeOffset;  // the node of black input 0 within an RGB node's
  };
  const SeparationModel seven = SevenInk();
  const SeparationModel four = FourInk();
  const std::vector<Case> cases = {
      {"seven inks", seven, profile::FourInputSevenInkGrid(kNodes, seven), kNodes, kNodes - 1},
      {"four inks", four, profile::RgbToCmykGrid(kNodes, four), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SeparationModel& m = c.model;
    const profile::ColourGrid& grid = c.grid;
    const int inks = static_cast<int>(m.inks.size());
    const auto& v = grid.nodes[0];
    auto at = [&](int a, int b, int cc) {
      const size_t rgbNode = (static_cast<size_t>(a) * kNodes + b) * kNodes + cc;
      return &grid.data[(rgbNode * c.nodeStride + c.nodeOffset) * grid.outChannels];
    };
    int worstTotal = 0;
    for (size_t node = 0; node < grid.NodeCount(); ++node) {
      int total = 0;
      for (int ch = 0; ch < inks; ++ch) total += grid.data[node * grid.outChannels + ch];
      worstTotal = std::max(worstTotal, total);
    }
    EXPECT_LE(worstTotal, 3 * 255);
    auto printed = [&](int a, int b, int cc) {
      const uint8_t* bytes = at(a, b, cc);
      double coverage[7];
      for (int ch = 0; ch < inks; ++ch) coverage[ch] = bytes[ch] / 255.0;
      return profile::LabOfSrgb(profile::PaperColour(m.inks, coverage));
    };
    auto wanted = [&](int a, int b, int cc) {
      return profile::LabOfSrgb({v[a] / 255.0, v[b] / 255.0, v[cc] / 255.0});
    };
    auto bend = [](const profile::Lab& lo, const profile::Lab& mid, const profile::Lab& hi) {
      return std::sqrt(std::pow(lo[0] - 2 * mid[0] + hi[0], 2) +
                       std::pow(lo[1] - 2 * mid[1] + hi[1], 2) +
                       std::pow(lo[2] - 2 * mid[2] + hi[2], 2));
    };
    std::vector<bool> reachable(static_cast<size_t>(kNodes) * kNodes * kNodes);
    for (int a = 0; a < kNodes; ++a)
      for (int b = 0; b < kNodes; ++b)
        for (int cc = 0; cc < kNodes; ++cc) {
          const Separation s = profile::Separate(m, {v[a] / 255.0, v[b] / 255.0, v[cc] / 255.0});
          reachable[(static_cast<size_t>(a) * kNodes + b) * kNodes + cc] = s.deltaE < 0.5;
        }
    double worstExcess = 0;
    int bends = 0;
    for (int a = 1; a + 1 < kNodes; ++a)
      for (int b = 1; b + 1 < kNodes; ++b)
        for (int cc = 1; cc + 1 < kNodes; ++cc) {
          const int node[3] = {a, b, cc};
          for (int axis = 0; axis < 3; ++axis) {
            int lo[3] = {a, b, cc};
            int hi[3] = {a, b, cc};
            --lo[axis];
            ++hi[axis];
            bool inReach = true;
            for (const int* n : {static_cast<const int*>(lo), node, static_cast<const int*>(hi)}) {
              inReach =
                  inReach && reachable[(static_cast<size_t>(n[0]) * kNodes + n[1]) * kNodes + n[2]];
            }
            if (!inReach) continue;
            ++bends;
            const double excess =
                bend(printed(lo[0], lo[1], lo[2]), printed(a, b, cc),
                     printed(hi[0], hi[1], hi[2])) -
                bend(wanted(lo[0], lo[1], lo[2]), wanted(a, b, cc), wanted(hi[0], hi[1], hi[2]));
            worstExcess = std::max(worstExcess, excess);
          }
        }
    EXPECT_GT(bends, 1000);
    EXPECT_LT(worstExcess, 2.0);
  }
}

}  // namespace
}  // namespace pzn::tools_test
