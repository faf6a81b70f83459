/*
 * Maps each halftone mode to its band limits and the functions that serve it, so that callers go
 * through one table row instead of switching on the mode themselves. An engine may serve several
 * modes: the two three-size rows differ only in their mode number.
 */
#include "halftone/engine.h"

#include "engines/blocked/blocked.h"
#include "engines/mode10/mode10.h"
#include "engines/onebit/onebit.h"
#include "engines/threesize/threesize.h"

namespace pzn {
namespace {

constexpr HalftoneEngine kEngines[] = {
    {kModeThreeSizeSelected, kThreeSizeBandLimits, ThreeSizeResourceStep, ThreeSizeCompleteSequence,
     ThreeSizeBand},
    {kModeThreeSize, kThreeSizeBandLimits, ThreeSizeResourceStep, ThreeSizeCompleteSequence,
     ThreeSizeBand},
    {kModeTwoBitBlocks, kTwoBitBandLimits, Mode7ResourceStep, BlockedCompleteSequence, BlockedBand},
    {kModeOneBitBlocks, kOneBitBandLimits, Mode8ResourceStep, BlockedCompleteSequence, BlockedBand},
    {kModeFourInk, kFourInkBandLimits, Mode10ResourceStep, nullptr, Mode10Band},
    {kModeOneBit, kOneInkBandLimits, Mode11ResourceStep, Mode11CompleteSequence, Mode11Band},
};

}  // namespace

// The row returned lives in a constant table for the whole run, so an instance can keep the
// pointer without owning it.
const HalftoneEngine* EngineOfMode(int32_t mode) {
  for (const HalftoneEngine& engine : kEngines) {
    if (engine.mode == mode) return &engine;
  }
  return nullptr;
}

}  // namespace pzn
