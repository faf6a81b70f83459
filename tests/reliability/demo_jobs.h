// Whole jobs on the demo profile: which profile row and mode a job runs, and
// the colour-conversion options it adds.
#pragma once

#include <cstdint>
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
};

struct Job {
  std::string name;
  scenario::ProfileRow row;
  int mode = 0;
  scenario::CmOptions options;
};

// Directory of the demo profile built with the tests.
std::string DemoProfileDir();

// One job per mode and resolution pair of the demo profile, and the mode-7
// job at 720 x 720 and 1440 x 720 with ink control.
std::vector<JobRecipe> DemoJobSpecs();

// The job a recipe names; fails the calling test when the profile lacks it.
Job MakeJob(const JobRecipe& recipe);

std::string JobName(const JobRecipe& recipe);

// Names the job in test output.
inline void PrintTo(const JobRecipe& recipe, std::ostream* out) { *out << JobName(recipe); }

}  // namespace pzn::reliability
