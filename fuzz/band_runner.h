// What the halftone fuzz targets share: the demo profile's finished colour
// tables for the target's mode, and a band run on rows of exactly the bytes the band
// covers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "fuzz_format.h"
#include "scenario/scenario.h"

namespace pzn::fuzz {

// A finished colour table of the demo profile for one row of a mode.
struct DemoTable {
  scenario::ProfileRow row;
  CmInstance* instance;
};

// The demo profile's directory: PZN_FUZZ_PROFILE_DIR, else the one built
// with the targets.
std::string ProfileDir();

// The tables of every profile row of the target's mode (PZN_FUZZ_MODE),
// made on first use; the instances stay alive for the whole run. Aborts when
// there is none.
const std::vector<DemoTable>& Tables();

// One Halftone call on a finished instance: the recipe's values are brought
// into the documented ranges, the input, attribute and output rows are heap
// blocks of exactly the bytes the band covers, filled from pixels.
void RunBand(HalftoneInstance* instance, const BandRecipe& recipe, int32_t rowNumber,
             const FuzzInput& pixels);

}  // namespace pzn::fuzz
