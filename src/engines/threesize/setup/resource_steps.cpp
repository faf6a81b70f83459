// The resource sequence of modes 3 and 6: id list, the (unread) first data
// resource, pattern matrix, dot split table.
#include <cmath>
#include <iterator>

#include "T_pzn73q.h"
#include "api/wrapping.h"
#include "engines/shared/one_ink_thresholds.h"
#include "engines/shared/resource_sequence.h"
#include "engines/shared/shared_records.h"
#include "engines/threesize/setup/dot_shares.h"
#include "engines/threesize/setup/jitter_curve.h"
#include "engines/threesize/setup/replication.h"
#include "engines/threesize/setup/tables.h"
#include "engines/threesize/setup/threshold_override.h"
#include "engines/threesize/threesize.h"

namespace pzn {

namespace {

using namespace threesize;

constexpr int kEngineKind = 2;
constexpr int32_t kTableGroupUnits = 1;

// A negative or non-numeric product gives 0 rather than wrapping into the
// byte, since the curve indexes tables.
void ScaleByDuty(uint8_t curve[256], float duty) {
  for (int i = 0; i < 256; ++i) {
    const double product = std::trunc(static_cast<double>(curve[i]) * duty);
    // Clamping comes before the cast, so 200 at a duty of 1.5 gives 255 and not a wrapped 300.
    if (product >= 255) {
      curve[i] = 255;
    } else if (product > 0) {
      curve[i] = static_cast<uint8_t>(product);
    } else {
      curve[i] = 0;
    }
  }
}

int32_t ReadIdList(HalftoneInstance* instance, const ResourceView& data, int32_t* nextResource) {
  int32_t rc = ReadResourceIdList(instance->resourceIds, data);
  if (rc != RC_OK) return rc;
  *nextResource = instance->resourceIds[0];
  // The rows come before SetUpReplication, whose size product relies on the width having passed
  // this allocation.
  rc = AllocErrorRows(instance, kFirstErrorRowSlot, kErrorRowCount, BandLimit(instance));
  if (rc != RC_OK) return rc;
  // Rewrites pixelRepeat in the instance's parameters: 5 becomes 1 with replicate 3, so a pixel
  // still covers 3 * 2 = 6 dots, and 4 becomes 0 with replicate 5.
  return SetUpReplication(instance);
}

// Picks the next resource from the ids that ReadIdList stored, then builds the jitter curve from
// the first LUT, so it depends on that step but on no resource data of its own.
int32_t PrepareJitter(HalftoneInstance* instance, int32_t* nextResource) {
  const int32_t rc = PickResourceByResolution(nextResource, instance->resourceIds,
                                              instance->params.hRes, instance->params.vRes);
  if (rc != RC_OK) return rc;
  CmLut& lut = instance->luts[0];
  // Scaling has to come before BuildJitterCurve, which derives the jitter span from where the
  // scaled curve fades out. A duty of exactly 1 would change no entry, so the pass is skipped.
  if (lut.dutyK != 1.0f) ScaleByDuty(lut.grayBlackCurve, lut.dutyK);
  return BuildJitterCurve(lut.grayBlackCurve, instance, kJitterSlot);
}

int32_t ReadMatrixAndThresholds(HalftoneInstance* instance, const ResourceView& data,
                                int32_t* nextResource) {
  *nextResource = instance->finalResourceId;
  int32_t rc = ReadPatternMatrix(instance, data, &instance->matrixWidth, &instance->matrixHeight,
                                 &instance->matrixCells, kMatrixSlot, kMatrixCompanionSlot);
  if (rc != RC_OK) return rc;
  // The kernels take rows modulo the height and mask columns by the width.
  if (instance->matrixCells == 0) return RC_BAD_RESOURCE;
  // The ramp and the thresholds are written below through pointers held in block slots, so the
  // table group must be allocated before either is built.
  rc = AllocTableGroup(instance, kTableGroupSlot, kTableGroupUnits);
  if (rc != RC_OK) return rc;
  const HalftoneParams& params = instance->params;
  rc = PickSpreadLimits(kEngineKind, params.hRes, params.vRes, instance->luts[0].dutyAt0,
                        instance->spreadLimits);
  if (rc != RC_OK) return rc;
  int16_t* ramp = RampTable(instance);
  BuildRampTable(kEngineKind, params.method, instance->luts[0], ramp);
  // Takes the finished ramp as input, so it follows BuildRampTable. The result is not yet what the
  // kernels use: ReadSplitTable still passes it through OverrideThresholds.
  BuildThresholdTable(kEngineKind, params.hRes, params.vRes, ramp, Thresholds(instance));
  return RC_OK;
}

// Each earlier step leaves these behind only when it succeeded. The caller
// may go on after a failed step; the sequence must then not complete over
// missing tables.
bool EarlierStepsSucceeded(const HalftoneInstance* instance) {
  for (int row = 0; row < kErrorRowCount; ++row) {
    if (instance->blocks[kFirstErrorRowSlot + row].ptr == nullptr) return false;
  }
  // Without replication the slot rightly stays null, so it is required only when replicate was
  // raised above 1.
  if (instance->replicate > 1 && instance->blocks[kReplicationSlot].ptr == nullptr) return false;
  // The slots alone cannot show that the matrix step finished, since they are filled before
  // PickSpreadLimits runs. The record starts zero-filled, so a positive first limit shows that the
  // limits were set too.
  return instance->blocks[kJitterSlot].ptr != nullptr &&
         instance->blocks[kMatrixSlot].ptr != nullptr &&
         instance->blocks[kDotSharesSlot].ptr != nullptr && instance->spreadLimits[0] > 0;
}

int32_t ReadSplitTable(HalftoneInstance* instance, const ResourceView& data,
                       int32_t* nextResource) {
  *nextResource = -1;
  // Has to precede the use of DotShares and Thresholds, which return whatever pointer the slot
  // holds, null included.
  if (!EarlierStepsSucceeded(instance)) return RC_BAD_RESOURCE;
  DotShare* shares = DotShares(instance);
  const int32_t rc = ReadDotShares(data, shares);
  if (rc != RC_OK) return rc;
  // Runs only once the split table has been accepted. At most resolutions it edits the table
  // already built instead of replacing it, so the matrix step must have filled it.
  OverrideThresholds(Thresholds(instance), instance->params.hRes);
  ConvertDotShares(shares);
  return RC_OK;
}

// The order is fixed by what each step leaves for the next. The ids handed on are the first of the
// id list, the pick by resolution, the final resource id, and lastly -1.
constexpr ResourceStep kSteps[] = {
    ReadIdList,
    [](HalftoneInstance* instance, const ResourceView&, int32_t* nextResource) {
      return PrepareJitter(instance, nextResource);
    },
    ReadMatrixAndThresholds,
    ReadSplitTable,
};

constexpr ResourceSequence kSequence{nullptr, kSteps, std::size(kSteps)};

}  // namespace

int32_t ThreeSizeResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                              int32_t* nextResource) {
  return RunResourceStep(instance, kSequence, resource, nextResource);
}

}  // namespace pzn
