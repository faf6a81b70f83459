// `pzn print`: one image through the colour-conversion and halftone
// sequences of a profile row, band by band, into plane files, a preview
// and a job description.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "image/image.h"
#include "pzn/profile_directory.h"
#include "pzn/progress.h"

namespace pzn::cli {

// Which files each ink plane gets: the packed rows as the library wrote
// them, the viewable PGM (two bits) or PBM (one bit), or both.
enum class PlaneFiles { kPacked, kViewable, kBoth };

struct PrintSettings {
  std::string engine = "auto";  // auto, photo, cmyk, gray (or gray1, gray2)
  std::string media;            // empty: the first the engine offers
  std::string colour;           // empty: the first the row offers
  std::string resolution;       // "HxV"; empty: the first the engine offers
  int bits = 0;                 // 0: the first the engine offers
  int mode = 0;                 // 0: the last of the row's modes
  int pixelsPerInch = 180;      // image pixels per inch on paper
  std::vector<int> inkIds;      // identification numbers of the installed inks
  std::string inputIcc;
  std::string outputIcc;
  PlaneFiles planeFiles = PlaneFiles::kPacked;
  // A page rendered at the row's resolution: one pixel per dot across and
  // down, whatever pixelsPerInch says.
  bool pixelPerDot = false;
  // How job.json and the summary name the input; empty: by its path.
  std::string inputName;
};

struct ChosenRow {
  scenario::ProfileRow row;
  int mode = 0;
};

// Throws CommandError naming the settings the profile lacks.
ChosenRow ChooseRow(const Profile& profile, const PrintSettings& settings,
                    image::ColourSpace space);

// Writes job.json, the files of every ink plane and preview.png into
// outDir and returns the job description. Throws CommandError.
nlohmann::json PrintPage(const Profile& profile, const PrintSettings& settings,
                         const std::string& imagePath, const std::string& outDir,
                         Progress& progress);

// One line per page for the terminal: the time and share of the wall
// time of every stage, and the process's peak memory.
std::string StageSummary(const nlohmann::json& job);

}  // namespace pzn::cli
