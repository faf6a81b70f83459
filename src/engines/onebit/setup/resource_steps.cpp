#include <iterator>

#include "api/wrapping.h"
#include "engines/onebit/onebit.h"
#include "engines/onebit/setup/black_levels.h"
#include "engines/onebit/setup/tables.h"
#include "engines/shared/one_ink_thresholds.h"
#include "engines/shared/resource_sequence.h"
#include "engines/shared/shared_records.h"

namespace pzn {

namespace {

constexpr int kEngineKind = 1;
constexpr int kNodeListLength = 64;

// The node weights divide by the steps between first-axis positions and the
// kernels index the level table by node, so the list must run from 0 to 255,
// rising strictly, within the positions a table holds.
bool FirstAxisNodesUsable(const CmLut& lut) {
  const int32_t nodes = lut.gridPoints[0];
  if (nodes < 2 || nodes > kNodeListLength) return false;
  const uint8_t* positions = lut.gridNodes[0];
  if (positions[0] != 0 || positions[nodes - 1] != 255) return false;
  for (int32_t k = 1; k < nodes; ++k) {
    if (positions[k] <= positions[k - 1]) return false;
  }
  return true;
}

int32_t ReadIdList(HalftoneInstance* instance, const ResourceView& resource,
                   int32_t* nextResource) {
  const int32_t result = ReadResourceIdList(instance->resourceIds, resource);
  if (result != RC_OK) return result;
  *nextResource = instance->resourceIds[0];
  return AllocErrorRows(instance, onebit::kErrorRowSlot, 1, BandLimit(instance));
}

int32_t BuildLevels(HalftoneInstance* instance, int32_t* nextResource) {
  const int32_t result = PickResourceByResolution(nextResource, instance->resourceIds,
                                                  instance->params.hRes, instance->params.vRes);
  if (result != RC_OK) return result;
  const CmLut& lut = instance->luts[0];
  if (!FirstAxisNodesUsable(lut)) return RC_BAD_ARG1;
  return BuildBlackLevels(instance, onebit::kBlackLevelSlot, lut);
}

int32_t BuildTables(HalftoneInstance* instance, const ResourceView& resource,
                    int32_t* nextResource) {
  *nextResource = -1;
  int32_t result =
      ReadPatternMatrix(instance, resource, &instance->matrixWidth, &instance->matrixHeight,
                        &instance->matrixCells, onebit::kMatrixSlot, onebit::kMatrixCompanionSlot);
  if (result != RC_OK) return result;
  // The kernels take the row modulo the height and mask the column.
  if (instance->matrixWidth == 0 || instance->matrixHeight == 0) return RC_BAD_RESOURCE;
  result = AllocTableGroup(instance, onebit::kRampSlot, 0);
  if (result != RC_OK) return result;

  const CmLut& lut = instance->luts[0];
  auto* nodeWeights = onebit::NodeWeights(instance);
  BuildNodeWeights(nodeWeights, lut.gridNodes[0]);
  result = PickSpreadLimits(kEngineKind, instance->params.hRes, instance->params.vRes, lut.dutyAt0,
                            instance->spreadLimits);
  if (result != RC_OK) return result;
  auto* ramp = onebit::RampTable(instance);
  BuildRampTable(kEngineKind, 0, lut, ramp);
  BuildThresholdTable(kEngineKind, instance->params.hRes, instance->params.vRes, ramp,
                      onebit::Thresholds(instance));
  return RC_OK;
}

int32_t RequireOneBitOutput(const HalftoneInstance* instance) {
  return instance->params.outputBits != 1 ? RC_UNSUPPORTED : RC_OK;
}

constexpr ResourceStep kSteps[] = {
    ReadIdList,
    // The resource named by list entry 0 carries nothing this engine uses.
    [](HalftoneInstance* instance, const ResourceView&, int32_t* nextResource) {
      return BuildLevels(instance, nextResource);
    },
    BuildTables,
};

constexpr ResourceSequence kSequence{RequireOneBitOutput, kSteps, std::size(kSteps)};

}  // namespace

int32_t Mode11ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                           int32_t* nextResource) {
  return RunResourceStep(instance, kSequence, resource, nextResource);
}

}  // namespace pzn
