// From the dot split of each ink amount to the matrix cells each dot size
// takes in the ordered dither.
#include "engines/mode10/setup/resource_steps.h"

namespace pzn::mode10 {

namespace {
constexpr uint32_t kMaxCells = 0xFFFFu;
constexpr size_t kEntryBytes = 3;
}  // namespace

void BuildCellCounts(uint16_t table[kLevels], int32_t matrixCells) {
  for (uint32_t k = 0; k < kLevels; ++k) {
    table[k] = static_cast<uint16_t>(CellCount(k, matrixCells));
  }
}

int32_t ReadDotSplits(DotSplit records[kLevels], const ResourceView& entries) {
  if (!entries.Has(0, kEntryBytes * kLevels)) return RC_BAD_RESOURCE;
  for (int i = 0; i < kLevels; ++i) {
    const uint8_t* entry = entries.data + kEntryBytes * i;
    records[i] = DotSplit{entry[0], entry[1], entry[2]};
    if (entry[0] + entry[1] + entry[2] > 255) return RC_BAD_DOT_SPLIT;
  }
  return RC_OK;
}

int32_t BuildCoverageTables(CoverageTables* tables, const DotSplit records[kLevels],
                            int32_t matrixCells) {
  // Counts are taken at full width: with 65536 cells an amount of 255
  // covers 65536 cells, which the 16-bit halves cannot hold.
  for (int i = 0; i < kLevels; ++i) {
    const DotSplit& split = records[i];
    const uint32_t large = CellCount(split.large, matrixCells);
    const uint32_t largeMedium = CellCount(split.medium, matrixCells) + large;
    const uint32_t all = CellCount(split.small, matrixCells) + largeMedium;
    if (largeMedium > kMaxCells || all > kMaxCells) return RC_BAD_RESOURCE;
    tables->largeMediumCells[i] = large | largeMedium << 16;
    tables->allDotCells[i] = all;
    const uint32_t total = split.small + split.medium + split.large;
    tables->smallTotal[i] = split.small | total << 16;
  }
  return RC_OK;
}

}  // namespace pzn::mode10
