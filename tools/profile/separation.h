// Separation: the ink amounts that print a wanted colour.
//
// The paper model is the one previews are drawn with: every ink lays its
// full-coverage colour (red, green and blue reflectance) over white paper
// in proportion to the area it covers, and the inks multiply as
// independent layers. The preview's reflectances are the pixel values of an
// sRGB picture, so a wanted sRGB pixel is matched when the modelled
// reflectances equal its values / 255. Colours are compared in CIELAB (D50,
// sRGB white = paper white: relative colorimetric); colours the inks cannot
// reach are printed as the nearest colour they can.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace pzn::profile {

using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;

// sRGB values (0 ... 1, encoded) to CIELAB under D50.
Lab LabOfSrgb(const Rgb& srgb);

// CIEDE2000 colour difference.
double DeltaE2000(const Lab& first, const Lab& second);

// Reflectance of paper covered by the inks: coverage[i] (0 ... 1) of ink i.
Rgb PaperColour(const std::vector<Rgb>& inks, const double* coverage);

// Splits a colour amount (0 ... 1) between a dark ink and its light
// companion: the light ink carries the highlights and hands over to the
// dark one smoothly through the mid-tones.
void SplitDarkLight(double amount, double* dark, double* light);

// Ink sets the solver separates into. Coverages are listed in the order
// of `Separation::coverage`.
enum class InkSet {
  kSevenInk,  // cyan, light cyan, magenta, light magenta, yellow, black, light black
  kFourInk,   // cyan, magenta, yellow, black
};

struct SeparationModel {
  InkSet set = InkSet::kSevenInk;
  std::vector<Rgb> inks;  // full-coverage colours, in coverage order
  double inkLimit = 2.9;  // largest sum of coverages (1.0 = one ink at full coverage)
};

struct Separation {
  std::array<double, 7> coverage{};  // per ink, 0 ... 1
  int inks = 0;
  std::array<double, 4> amounts{};  // cyan, magenta, yellow and black amounts before the split
  double deltaE = 0;                // between the printed and the wanted colour
};

// The black amount the separation leans towards for a colour: none for
// colours with one channel at paper white, rising smoothly with the
// colour's gray part and reaching full black at black.
double PreferredBlack(const SeparationModel& model, const Rgb& srgb);

// The smallest and largest amount of each ink the separation of an sRGB
// colour may use: an ink only as far as the colour asks for it, and the
// full inks of the primaries and their two-ink mixtures.
std::pair<std::array<double, 4>, std::array<double, 4>> AmountBounds(const Rgb& srgb);

// Coverages from the four amounts, under the model's ink set.
void CoverageOf(const SeparationModel& model, const std::array<double, 4>& amounts,
                Separation* out);

// Holds the sum of the coverages to the model's limit: the colour inks
// give way, black stays.
void LimitInk(const SeparationModel& model, Separation* separation);

// A separation with black ink of an input (0 ... 1) laid over it: the
// black amount becomes 1 - (1 - its own) x (1 - black), then the limit
// holds. Black of a CMYK input thus prints as black ink.
Separation WithBlackInput(const SeparationModel& model, const Separation& colour, double black);

// The separation of one wanted sRGB colour (values 0 ... 1).
Separation Separate(const SeparationModel& model, const Rgb& srgb);

}  // namespace pzn::profile
