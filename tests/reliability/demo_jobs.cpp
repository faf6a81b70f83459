/*
 * Turns short job recipes into complete halftone jobs backed by the demo profile. The recipe lists
 * give mode, resolution and optional overrides; MakeJob finds the matching profile row and adds
 * the ink settings, and BandParams later derives the engine parameters from that job. The
 * overrides travel in the job and are applied only in BandParams, so code that needs the effective
 * pixelRepeat should ask there and not read the row.
 */
#include "reliability/demo_jobs.h"

#include <gtest/gtest.h>

#include "support/halftone_records.h"

namespace pzn::reliability {
namespace {

// Expects exactly seven ids, as the count byte is fixed and the length is not checked. The result
// is 4 + 7 + 2 = 13 bytes, ending in 0xFE 0xFF.
std::vector<uint8_t> InkIds(const std::vector<uint8_t>& ids) {
  // Key byte 7: seven inks, each named by its identification number.
  std::vector<uint8_t> bytes = {'C', 'W', ':', 7};
  bytes.reserve(bytes.size() + ids.size() + 2);
  bytes.insert(bytes.end(), ids.begin(), ids.end());
  bytes.push_back(0xFE);
  bytes.push_back(0xFF);
  return bytes;
}

bool Serves(const scenario::ProfileRow& row, int mode) {
  for (int m : scenario::ModesOf(row)) {
    if (m == mode) return true;
  }
  return false;
}

}  // namespace

std::string DemoProfileDir() { return PZN_DEMO_PROFILE_DIR; }

// Each resolution listed needs a profile row that serves its mode, or MakeJob reports a failure.
// The list holds 12 recipes for modes 7 and 8, 14 for modes 3 and 6, 2 for mode 10, 5 for mode 11
// and 2 with ink controls, 35 in all.
std::vector<JobRecipe> DemoJobRecipes() {
  using Inks = JobRecipe::Inks;
  std::vector<JobRecipe> specs;
  const int blockPairs[][2] = {{720, 720}, {1440, 1440}, {1440, 720},
                               {720, 360}, {720, 1440},  {2880, 720}};
  for (int mode : {7, 8}) {
    for (const auto& pair : blockPairs) specs.push_back({mode, pair[0], pair[1]});
  }
  for (int mode : {3, 6}) {
    for (const auto& pair : blockPairs) specs.push_back({mode, pair[0], pair[1]});
    specs.push_back({mode, 360, 360});
  }
  specs.push_back({10, 360, 360});
  specs.push_back({10, 360, 720});
  // The first element spells out its type because none can be deduced from inner braces alone.
  for (const auto& pair :
       {std::pair{360, 360}, {720, 720}, {1440, 1440}, {720, 360}, {1440, 720}}) {
    specs.push_back({11, pair.first, pair.second});
  }
  specs.push_back({7, 720, 720, Inks::Single});
  specs.push_back({7, 1440, 720, Inks::Dual});
  return specs;
}

std::vector<JobRecipe> VariantJobRecipes() {
  using Inks = JobRecipe::Inks;
  // Each mode and resolution here also occurs in DemoJobRecipes, so the variants need no further
  // profile rows.
  return {
      {.mode = 11, .hRes = 720, .vRes = 720, .outputScale = 1536},
      {.mode = 3, .hRes = 720, .vRes = 1440, .outputScale = 800},
      {.mode = 7, .hRes = 720, .vRes = 720, .inks = Inks::Single, .outputScale = 512},
      {.mode = 7, .hRes = 1440, .vRes = 720, .inks = Inks::Dual, .outputScale = 900},
      {.mode = 6, .hRes = 720, .vRes = 720, .pixelRepeat = 2},
      {.mode = 6, .hRes = 1440, .vRes = 720, .pixelRepeat = 3},
      {.mode = 6, .hRes = 720, .vRes = 1440, .pixelRepeat = 5},
      {.mode = 7, .hRes = 720, .vRes = 720, .pixelRepeat = 7, .secondTable = true},
      {.mode = 7, .hRes = 1440, .vRes = 720, .pixelRepeat = -1, .secondTable = true},
      {.mode = 7, .hRes = 720, .vRes = 1440, .pixelRepeat = 1},
      {.mode = 7, .hRes = 2880, .vRes = 720, .pixelRepeat = 3, .secondTable = true},
      {.mode = 8, .hRes = 720, .vRes = 720, .pixelRepeat = 7, .secondTable = true},
      {.mode = 8, .hRes = 1440, .vRes = 720, .pixelRepeat = -1},
      {.mode = 10, .hRes = 360, .vRes = 360, .pixelRepeat = 1, .secondTable = true},
      {.mode = 10, .hRes = 360, .vRes = 720, .secondTable = true},
      {.mode = 11, .hRes = 720, .vRes = 720, .pixelRepeat = 2},
  };
}

// Names only what departs from the plain job, so distinct recipes keep distinct names. Mode 7 at
// 1440 x 720 with pixelRepeat -1 and a second table becomes
// mode7_1440x720_pixelRepeatMinus1_twoTables; the word Minus keeps a hyphen out of the name.
std::string JobName(const JobRecipe& recipe) {
  std::string name = "mode" + std::to_string(recipe.mode) + "_" + std::to_string(recipe.hRes) +
                     "x" + std::to_string(recipe.vRes);
  if (recipe.inks == JobRecipe::Inks::Single) name += "_inkControlSingle";
  if (recipe.inks == JobRecipe::Inks::Dual) name += "_inkControlDual";
  if (recipe.outputScale != 1024) name += "_outputScale" + std::to_string(recipe.outputScale);
  // Tests for presence and not for the value, so an explicit 0 would still be named.
  if (recipe.pixelRepeat) {
    name +=
        "_pixelRepeat" + (*recipe.pixelRepeat < 0 ? "Minus" + std::to_string(-*recipe.pixelRepeat)
                                                  : std::to_string(*recipe.pixelRepeat));
  }
  if (recipe.secondTable) name += "_twoTables";
  return name;
}

Job MakeJob(const JobRecipe& recipe) {
  Job job;
  job.name = JobName(recipe);
  job.mode = recipe.mode;
  bool found = false;
  for (const scenario::ProfileRow& row : scenario::ReadRows(DemoProfileDir())) {
    if (Serves(row, recipe.mode) && row.hRes == recipe.hRes && row.vRes == recipe.vRes) {
      job.row = row;
      found = true;
      // The first matching row wins, so the order of the profile rows matters if several fit.
      break;
    }
  }
  // A missing row fails the test but does not stop it: the job is still returned, with its row
  // left as constructed.
  EXPECT_TRUE(found) << "the demo profile has no row for " << job.name;
  if (recipe.inks == JobRecipe::Inks::Single)
    job.options.inkIds = InkIds({56, 44, 50, 61, 50, 47, 50});
  if (recipe.inks == JobRecipe::Inks::Dual)
    job.options.inkIds = InkIds({58, 42, 50, 50, 66, 50, 40});
  job.options.outputScale = recipe.outputScale;
  job.pixelRepeat = recipe.pixelRepeat;
  job.secondTable = recipe.secondTable;
  return job;
}

HalftoneParams BandParams(const Job& job, int32_t rowWidth) {
  HalftoneParams params = scenario::ParamsFor(job.row, job.mode, rowWidth);
  if (job.pixelRepeat) params.pixelRepeat = *job.pixelRepeat;
  // HalftoneNew takes pixelRepeat -1 only with this tag.
  if (params.pixelRepeat == -1) params.extensionTag = pzn::testing::kThreeSizeExtensionTag;
  return params;
}

// Goes through BandParams so that a pixelRepeat from the row counts as well as an override; the
// row width of 0 does not affect the answer. Mode 7 with -1 gives 2, while mode 6 with -1 gives 1.
int ValuesPerDot(const Job& job) {
  const bool blockEngine = job.mode == 7 || job.mode == 8;
  return blockEngine && BandParams(job, 0).pixelRepeat == -1 ? 2 : 1;
}

}  // namespace pzn::reliability
