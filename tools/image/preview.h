// A viewable picture of halftoned planes: every dot is laid on white paper
// in its ink's colour, with the share of the pixel its size covers, and the
// dots are averaged down to the preview's size.
#pragma once

#include <array>
#include <vector>

#include "image/dot_planes.h"
#include "image/image.h"

namespace pzn::image {

// Reflectance of full ink coverage in red, green and blue (0 ... 1).
using InkColour = std::array<double, 3>;

// Paper covered by a dot of each code: one-bit dots cover their pixel; the
// small, medium and large two-bit dots a third, two thirds and all of it.
double Coverage(int bits, int code);

// Inks overlap as independent layers: the reflectance of a pixel is the
// product over the planes of (1 - coverage x (1 - ink reflectance)).
Image MakePreview(const DotPlanes& dots, const std::vector<InkColour>& inks, int width, int height);

}  // namespace pzn::image
