// Whole jobs on the demo profile: which profile row and mode a job runs, and
// the colour-conversion options it adds.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace pzn::reliability {

struct JobRecipe {
  int mode = 0;
  int hRes = 0;
  int vRes = 0;
  // Identification records handed in under key 512; none for the plain
  // colour-conversion sequence.
  enum class Inks { None, Single, Dual } inks = Inks::None;
  // The output scale handed in under key 768; 1024 hands in none.
  int32_t outputScale = 1024;
  // Replaces the profile row's pixelRepeat in the halftone parameters.
  std::optional<int32_t> pixelRepeat = std::nullopt;
  // HalftoneNew gets the colour table twice, as primary and secondary.
  bool secondTable = false;
};

struct Job {
  std::string name;
  scenario::ProfileRow row;
  int mode = 0;
  scenario::CmOptions options;
  std::optional<int32_t> pixelRepeat = std::nullopt;
  bool secondTable = false;
};

// Directory of the demo profile built with the tests.
std::string DemoProfileDir();

// One job per mode and resolution pair of the demo profile, and the mode-7
// job at 720 x 720 and 1440 x 720 with ink control.
std::vector<JobRecipe> DemoJobRecipes();

// The job a recipe names; fails the calling test when the profile lacks it.
Job MakeJob(const JobRecipe& recipe);

// Jobs beyond the profile rows' own settings: an output scale, with and
// without ink control; input pixels replicated or covering several dots;
// two pixels per dot; a secondary colour table.
std::vector<JobRecipe> VariantJobRecipes();

std::string JobName(const JobRecipe& recipe);

// The halftone parameters of a job for rows of rowWidth dots.
HalftoneParams BandParams(const Job& job, int32_t rowWidth);

// Input pixels (and attribute bytes) each dot reads: 2 when pixelRepeat is
// -1 in modes 7 and 8, else 1.
int ValuesPerDot(const Job& job);

// Names the job in test output.
inline void PrintTo(const JobRecipe& recipe, std::ostream* out) { *out << JobName(recipe); }

}  // namespace pzn::reliability
