// The four resources of the engine, in the order it asks for them: the
// ResourceIdList, the GridNodeList, the PatternMatrix and the
// DotSplitTable.
#include "engines/mode10/setup/resource_steps.h"

#include <cstring>
#include <iterator>

#include "api/wrapping.h"
#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/kernels/small_dot_diffusion.h"
#include "engines/mode10/mode10.h"
#include "engines/shared/resource_sequence.h"
#include "engines/shared/shared_records.h"

namespace pzn {

namespace {

using namespace mode10;

constexpr size_t kSplitEntriesOffset = 32;
// ReadDotSplits reads kLevels entries whatever the header says, so the header's count has to be
// exactly this.
constexpr int32_t kSplitEntryCount = 256;

// A step whose predecessor failed is refused, so that a caller going on
// after a failure cannot complete an instance with missing tables.
bool ErrorRowsReady(const HalftoneInstance& in) {
  for (int row = 0; row < kErrorRowCount; ++row) {
    if (in.blocks[kErrorRowSlot + row].ptr == nullptr) return false;
  }
  return true;
}

// Each copy must point at its slot's block, which ResampleGrid32 arranges only once it has
// succeeded. With a single table, both copies must share the first block.
bool GridsResampled(const HalftoneInstance& in) {
  const void* first = in.blocks[kGridSlot[0]].ptr;
  const void* second = in.lutCount == 2 ? in.blocks[kGridSlot[1]].ptr : first;
  return first != nullptr && second != nullptr && in.luts[0].gridData == first &&
         in.luts[1].gridData == second;
}

bool TablesReady(const HalftoneInstance& in) { return in.blocks[kCoverageSlot].ptr != nullptr; }

int32_t ReadIdList(HalftoneInstance* in, const ResourceView& data, int32_t* nextResource) {
  int32_t rc = ReadResourceIdList(in->resourceIds, data);
  if (rc != RC_OK) return rc;
  *nextResource = in->resourceIds[0];
  in->engineWord = kErrorRowCount;
  // A limit of 1000 dots gives rows of 4 * 1000 + 320 = 4320 bytes. The slots filled here are what
  // ErrorRowsReady tests in the next step.
  return AllocMode10ErrorRows(in, BandLimit(in));
}

int32_t ResampleGrids(HalftoneInstance* in, const ResourceView& nodeList, int32_t* nextResource) {
  if (!ErrorRowsReady(*in)) return RC_BAD_RESOURCE;
  // Settled before any grid is touched, so a resolution that finds no resource leaves both table
  // copies as they were.
  int32_t rc =
      PickResourceByResolution(nextResource, in->resourceIds, in->params.hRes, in->params.vRes);
  if (rc != RC_OK) return rc;
  // Success clears the copy's gridDataHandle, which HasUsableGrid requires to be non-zero, so the
  // same copy cannot be resampled twice.
  rc = ResampleGrid32(in, kGridSlot[0], &in->luts[0], nodeList);
  if (rc != RC_OK) return rc;
  if (in->lutCount == 2) return ResampleGrid32(in, kGridSlot[1], &in->luts[1], nodeList);
  // Must follow the resampling: the second copy then takes over the new grid pointer and levels.
  // Copied earlier, it would still point at the old grid and GridsResampled would refuse the next
  // step.
  std::memcpy(&in->luts[1], &in->luts[0], sizeof(CmLut));
  return RC_OK;
}

int32_t ReadMatrixAndTables(HalftoneInstance* in, const ResourceView& matrix,
                            int32_t* nextResource) {
  if (!GridsResampled(*in)) return RC_BAD_RESOURCE;
  int32_t rc = FindSplitTableResource(nextResource, in->luts[0]);
  if (rc != RC_OK) return rc;
  rc = ReadPatternMatrix(in, matrix, &in->matrixWidth, &in->matrixHeight, &in->matrixCells,
                         kMatrixSlot, kCellCountSlot);
  if (rc != RC_OK) return rc;
  rc = AllocMode10Tables(in);
  if (rc != RC_OK) return rc;
  // Needs the block from AllocMode10Tables. One axis of one table is enough, because resampling
  // put the same 32 levels on all three axes of both copies.
  BuildNodeWeights(NodeWeightTable(*in), in->luts[0].gridNodes[0]);
  return BuildMode10Thresholds(ThresholdTable(*in), in->params.hRes);
}

int32_t ReadSplitTable(HalftoneInstance* in, const ResourceView& table, int32_t* nextResource) {
  *nextResource = -1;
  if (!TablesReady(*in)) return RC_BAD_RESOURCE;
  BuildCellCounts(CellCountTable(*in), in->matrixCells);
  int32_t count = 0;
  if (CheckSplitTableHeader(table, &count) != 1 || count != kSplitEntryCount) {
    return RC_BAD_RESOURCE;
  }
  int32_t rc = ReadDotSplits(DotSplits(*in), table.From(kSplitEntriesOffset));
  if (rc != RC_OK) return rc;
  // Works from the splits just stored. With 25500 cells, a split of small 10, medium 20 and large
  // 30 gives 3000 large cells, 5000 large plus medium and 6000 in all.
  rc = BuildCoverageTables(Coverage(*in), DotSplits(*in), in->matrixCells);
  if (rc != RC_OK) return rc;
  // The last step: the level records are gathered and the kernel chosen
  // here, once.
  BuildInkLevels(*Coverage(*in), ThresholdTable(*in), InkLevels(*in));
  // Stored under a generic function type, so it must be cast back to the kernel's own type before
  // it is called.
  in->bandKernel = reinterpret_cast<void (*)()>(ChooseDiffusionKernel(in->simdTarget));
  return RC_OK;
}

constexpr ResourceStep kSteps[] = {
    ReadIdList,
    ResampleGrids,
    ReadMatrixAndTables,
    ReadSplitTable,
};

constexpr ResourceSequence kSequence{nullptr, kSteps, std::size(kSteps)};

}  // namespace

int32_t Mode10ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                           int32_t* nextResource) {
  return RunResourceStep(instance, kSequence, resource, nextResource);
}

}  // namespace pzn
