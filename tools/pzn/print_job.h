// `pzn print`: one image through the colour-conversion and halftone
// sequences of a profile row, band by band, into viewable planes, a
// preview and a job description.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "image/image.h"
#include "pzn/profile_directory.h"
#include "pzn/progress.h"

namespace pzn::cli {

struct PrintSettings {
  std::string engine = "auto";  // auto, photo, cmyk, gray (or gray1, gray2)
  std::string media;            // empty: the first the engine offers
  std::string colour;           // empty: the first the row offers
  std::string resolution;       // "HxV"; empty: the first the engine offers
  int bits = 2;
  int pixelsPerInch = 180;  // image pixels per inch on paper
  std::vector<int> inkIds;  // identification numbers of the installed inks
  std::string inputIcc;
  std::string outputIcc;
};

struct ChosenRow {
  scenario::ProfileRow row;
  int mode = 0;
};

// Throws CommandError naming the settings the profile lacks.
ChosenRow ChooseRow(const Profile& profile, const PrintSettings& settings,
                    image::ColourSpace space);

// Writes job.json, one file per ink plane and preview.png into outDir and
// returns the job description. Throws CommandError.
nlohmann::json PrintPage(const Profile& profile, const PrintSettings& settings,
                         const std::string& imagePath, const std::string& outDir,
                         Progress& progress);

}  // namespace pzn::cli
