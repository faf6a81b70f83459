#include "halftone/engine.h"

#include "engines/blocked/blocked.h"
#include "engines/mode10/mode10.h"
#include "engines/onebit/onebit.h"
#include "engines/threesize/threesize.h"

namespace pzn {
namespace {

constexpr HalftoneEngine kEngines[] = {
    {kModeThreeSizeSelected, ThreeSizeResourceStep, ThreeSizeCompleteSequence, ThreeSizeBand},
    {kModeThreeSize, ThreeSizeResourceStep, ThreeSizeCompleteSequence, ThreeSizeBand},
    {kModeTwoBitBlocks, Mode7ResourceStep, BlockedCompleteSequence, BlockedBand},
    {kModeOneBitBlocks, Mode8ResourceStep, BlockedCompleteSequence, BlockedBand},
    {kModeFourInk, Mode10ResourceStep, nullptr, Mode10Band},
    {kModeOneBit, Mode11ResourceStep, Mode11CompleteSequence, Mode11Band},
};

}  // namespace

const HalftoneEngine* EngineOfMode(int32_t mode) {
  for (const HalftoneEngine& engine : kEngines) {
    if (engine.mode == mode) return &engine;
  }
  return nullptr;
}

}  // namespace pzn
