// How closely a print's preview matches the picture it was printed from.
//
// Both pictures are sRGB; LittleCMS converts them to CIELAB under D50 with
// the relative colorimetric intent (sRGB white is paper white), the same
// intent the demo tables are separated with. The preview is compared at
// its own size with the original averaged down to it. Coverage is read
// back from the print's plane files: a one-bit dot covers its pixel, the
// small, medium and large two-bit dots a third, two thirds and all of it;
// 100 percent of ink is one ink at full coverage.
#pragma once

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "image/image.h"

namespace pzn::quality {

using Lab = std::array<double, 3>;

// sRGB pixels to CIELAB (D50) through LittleCMS.
std::vector<Lab> LabOf(const image::Image& rgb);

// CIEDE2000 colour difference.
double DeltaE2000(const Lab& first, const Lab& second);

// Gray and CMYK pictures as the sRGB colours they stand for: a CMYK pixel
// is R = (255 - C) x (255 - K) / 255 and so on.
image::Image AsRgb(const image::Image& picture);

// An image averaged down by box filtering to width x height, each output
// pixel taking the input pixels whose position maps into it.
image::Image Shrink(const image::Image& picture, int width, int height);

// Coverage of one ink plane averaged over each preview pixel (0 ... 1).
struct CoverageMap {
  int width = 0;
  int height = 0;
  std::vector<float> values;
  float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Reads a plane file of the print (PGM of maxval 3 holding 3 - code, or a
// PBM) into a coverage map of the preview's size. Throws ImageError.
CoverageMap ReadCoverage(const std::string& path, int previewWidth, int previewHeight);

struct InkPlane {
  std::string name;
  std::array<double, 3> colour{};  // reflectance at full coverage
  CoverageMap coverage;
};

struct PrintedPage {
  image::Image original;  // sRGB, at its own size
  image::Image preview;   // sRGB
  std::vector<InkPlane> inks;
  std::string engine;
  // Gamut test of the engine's inks: whether a colour can be printed.
  std::function<bool(const std::array<uint8_t, 3>&)> inGamut;
};

// Whether an engine's inks print an sRGB colour within 1 CIEDE2000 of it,
// by the paper model of the profile's ink colours (manifest keys
// "ink_colours" and "separation"): the colour engines separate it, the
// single-ink engines print grays no darker than their black.
std::function<bool(const std::array<uint8_t, 3>&)> EngineGamut(const nlohmann::json& manifest,
                                                               const std::string& engine);

// Analyses the page, writes report.json and the pictures into outDir and
// returns the report. Throws ImageError when a picture cannot be written.
nlohmann::json WriteQualityReport(const PrintedPage& page, const nlohmann::json& job,
                                  const std::string& outDir);

}  // namespace pzn::quality
