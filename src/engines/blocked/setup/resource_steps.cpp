// The resource sequences of modes 7 and 8: working rows and resource list,
// resampled colour tables, the pattern matrix with the level tables, and
// (mode 7) the dot mix.
#include <cstring>
#include <iterator>

#include "engines/blocked/blocked.h"
#include "engines/blocked/setup/block_thresholds.h"
#include "engines/blocked/setup/dot_mix.h"
#include "engines/blocked/setup/resample_lut.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/setup/working_set.h"
#include "engines/shared/resource_sequence.h"
#include "engines/shared/shared_records.h"

namespace pzn::blocked {
namespace {

// Stored as the next resource by the last step of either sequence.
constexpr int32_t kNoFurtherResource = -1;
// The table group holds the dot mix after its three fixed tables in mode 7.
constexpr int32_t kDotMixUnits = 2;

// Refuses the parameter kinds 0, 2 and 3 and any output depth other than the caller's: 2 bits for
// mode 7, 1 bit for mode 8.
int32_t CheckEntry(const HalftoneInstance* instance, int32_t outputBits) {
  const int32_t kind = instance->params.paramKind;
  if (kind == 0 || kind == 2 || kind == 3) return RC_UNSUPPORTED;
  if (instance->params.outputBits != outputBits) return RC_UNSUPPORTED;
  return RC_OK;
}

int32_t CheckTwoBitEntry(const HalftoneInstance* instance) { return CheckEntry(instance, 2); }
int32_t CheckOneBitEntry(const HalftoneInstance* instance) { return CheckEntry(instance, 1); }

// Reads the id list that ResampleTables later picks from, then allocates the rows and expansion
// data. The first failure ends the step without undoing earlier allocations here, and
// *nextResource may be set by then, so only the returned code tells whether the step succeeded.
int32_t TakeResourceList(HalftoneInstance* instance, const ResourceView& resource,
                         int32_t* nextResource) {
  int32_t result = AllocFillerRows(instance);
  if (result != RC_OK) return result;
  result = ReadResourceIdList(instance->resourceIds, resource);
  if (result != RC_OK) return result;
  *nextResource = instance->resourceIds[0];
  result = AllocErrorRows(instance, kErrorRowFirstSlot, kErrorRowCount, BandLimit(instance));
  if (result != RC_OK) return result;
  result = SetUpReplication(instance);
  if (result != RC_OK) return result;
  return AllocAttributeExpansion(instance);
}

// Chooses the id of the next resource by resolution and resamples the instance's one or two colour
// tables. It cannot simply be repeated: ResampleLut clears gridDataHandle and refuses a table
// whose handle is 0.
int32_t ResampleTables(HalftoneInstance* instance, int32_t* nextResource) {
  const HalftoneParams& params = instance->params;
  int32_t result =
      PickResourceByResolution(nextResource, instance->resourceIds, params.hRes, params.vRes);
  if (result != RC_OK) return result;
  if (params.method == 0) return RC_UNSUPPORTED;
  result = ResampleLut(instance, &instance->luts[0], kDenseLutSlot);
  if (result != RC_OK) return result;
  if (instance->lutCount == 2) return ResampleLut(instance, &instance->luts[1], kDenseLutSlot + 1);
  // With a single table both entries share the block in kDenseLutSlot. The copy has to follow the
  // resampling, or luts[1] would still describe the source grid and its data.
  std::memcpy(&instance->luts[1], &instance->luts[0], sizeof(CmLut));
  return RC_OK;
}

// Needs the colour tables resampled first, since the node weights are built from the grid levels
// that ResampleLut stores in luts[0]. extraUnits enlarges the table group: mode 7 asks for room
// for the dot mix, mode 8 for none.
int32_t TakePatternMatrix(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t extraUnits) {
  const HalftoneParams& params = instance->params;
  // Mode 7 refuses such resolutions at band time; mode 8 has no kernel choice
  // to refuse them later.
  if (instance->mode == kModeOneBitBlocks && !HasThresholdCurve(params.hRes, params.vRes))
    return RC_UNSUPPORTED;
  int32_t result =
      ReadPatternMatrix(instance, resource, &instance->matrixWidth, &instance->matrixHeight,
                        &instance->matrixCells, kPatternMatrixSlot, kMatrixCompanionSlot);
  if (result != RC_OK) return result;
  // The group has to exist before the two builders below run, because they write straight through
  // its block pointers.
  result = AllocTableGroup(instance, kTableGroupSlot, extraUnits);
  if (result != RC_OK) return result;
  BuildNodeWeights(static_cast<uint8_t*>(instance->blocks[kLevelSplitSlot].ptr),
                   instance->luts[0].gridNodes[0]);
  // For a mode 7 ratio without a curve this writes nothing and the step still succeeds.
  BuildBlockThresholds(params.hRes, params.vRes,
                       static_cast<int16_t*>(instance->blocks[kBlockThresholdSlot].ptr));
  return RC_OK;
}

// Writes into the block reserved through kDotMixUnits, so TakePatternMatrix must have succeeded
// before. Input formats 6 and 8 carry linear levels and skip the ink decoding.
int32_t TakeDotSplitTable(HalftoneInstance* instance, const ResourceView& resource) {
  const int32_t format = instance->params.inputFormat;
  const bool decode = format != 6 && format != 8;
  return BuildDotMix(resource, decode,
                     static_cast<DotMixEntry*>(instance->blocks[kDotMixSlot].ptr));
}

// Gives ResampleTables the signature of a step. The resource goes unused because the colour tables
// are already in the instance.
int32_t ResampleStep(HalftoneInstance* instance, const ResourceView&, int32_t* nextResource) {
  return ResampleTables(instance, nextResource);
}

// The order is binding: the id list feeds the choice by resolution, the resampled grid feeds the
// node weights, and the table group holds the dot mix. Each step names the resource for the one
// after it, here ending with finalResourceId for the dot mix.
constexpr ResourceStep kTwoBitSteps[] = {
    TakeResourceList,
    ResampleStep,
    [](HalftoneInstance* instance, const ResourceView& resource, int32_t* nextResource) {
      *nextResource = instance->finalResourceId;
      return TakePatternMatrix(instance, resource, kDotMixUnits);
    },
    [](HalftoneInstance* instance, const ResourceView& resource, int32_t* nextResource) {
      *nextResource = kNoFurtherResource;
      return TakeDotSplitTable(instance, resource);
    },
};

// Shares the first two steps with mode 7 and ends at the pattern matrix, as no dot mix is built
// for one-bit output.
constexpr ResourceStep kOneBitSteps[] = {
    TakeResourceList,
    ResampleStep,
    [](HalftoneInstance* instance, const ResourceView& resource, int32_t* nextResource) {
      *nextResource = kNoFurtherResource;
      return TakePatternMatrix(instance, resource, 0);
    },
};

// The step count comes from the array, so a step added there is counted without a change here.
constexpr ResourceSequence kTwoBitSequence{CheckTwoBitEntry, kTwoBitSteps, std::size(kTwoBitSteps)};
constexpr ResourceSequence kOneBitSequence{CheckOneBitEntry, kOneBitSteps, std::size(kOneBitSteps)};

}  // namespace
}  // namespace pzn::blocked

namespace pzn {

// The two entry points differ only in the sequence they hand over, which brings its own entry
// check.
int32_t Mode7ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource) {
  return RunResourceStep(instance, blocked::kTwoBitSequence, resource, nextResource);
}

int32_t Mode8ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource) {
  return RunResourceStep(instance, blocked::kOneBitSequence, resource, nextResource);
}

}  // namespace pzn
