#include "engines/blocked/setup/working_set.h"

#include <cstring>
#include <limits>

#include "engines/blocked/blocked.h"
#include "engines/blocked/setup/tables.h"
#include "engines/shared/shared_records.h"

namespace pzn::blocked {
namespace {

constexpr uint8_t kFillerByte = 255;

// Sizes beyond 32 bits cannot be had.
bool BlockBytes(int64_t length, int32_t* size) {
  if (length < 0 || length > std::numeric_limits<int32_t>::max()) return false;
  *size = static_cast<int32_t>(length);
  return true;
}

bool RowBytes(int64_t length, int32_t* size) { return BlockBytes((length + 3) / 4 * 4, size); }

int64_t Width(const HalftoneInstance* instance) { return BandLimit(instance); }

// A dot of a pixelRepeat -1 row carries two pixels (or attribute bytes).
int64_t EntriesPerRow(const HalftoneInstance* instance) {
  return instance->params.pixelRepeat == -1 ? 2 * Width(instance) : Width(instance);
}

}  // namespace

int32_t AllocFillerRows(HalftoneInstance* instance) {
  // The error rows are the largest of the working rows: a width whose rows
  // cannot be had is refused before anything is allocated.
  const int64_t errorRowBytes = kErrorRowCount * (4 * Width(instance) + 8 * kErrorRowMargin);
  if (Width(instance) < 1 || errorRowBytes > std::numeric_limits<int32_t>::max()) {
    return RC_BAD_ARG1;
  }
  int32_t result = AllocAttributeRow(instance, kAttrFillSlot, &instance->attrFillRow,
                                     BandLimit(instance), instance->params.pixelRepeat);
  if (result != RC_OK) return result;

  // Every byte of a filler pixel is 255, the fourth as well, so that a filler
  // pixel carries no ink in any component.
  int32_t pixelBytes = 0;
  if (!RowBytes(4 * EntriesPerRow(instance), &pixelBytes)) return RC_BAD_ARG1;
  result = AllocBlock(instance, kPixelFillSlot, pixelBytes, false);
  if (result != RC_OK) return result;
  instance->pixelFillRow = static_cast<uint8_t*>(instance->blocks[kPixelFillSlot].ptr);
  std::memset(instance->pixelFillRow, kFillerByte, static_cast<size_t>(pixelBytes));

  int32_t scratchBytes = 0;
  if (!RowBytes(Width(instance) * instance->params.outputBits * 7, &scratchBytes)) {
    return RC_BAD_ARG1;
  }
  result = AllocBlock(instance, kScratchOutSlot, scratchBytes, true);
  if (result != RC_OK) return result;
  instance->scratchOutRow = static_cast<uint8_t*>(instance->blocks[kScratchOutSlot].ptr);
  return RC_OK;
}

int32_t SetUpReplication(HalftoneInstance* instance) {
  const int32_t repeat = instance->params.pixelRepeat;
  if (kBlockPixelRepeats.Has(repeat)) {
    instance->replicate = 1;
    return RC_OK;
  }
  if (repeat != kDoubledPixelRepeat) return RC_UNSUPPORTED;
  instance->replicate = 2;
  instance->params.pixelRepeat = 3;
  // The kernels read four bytes per pixel whatever the input format says.
  int32_t bufferBytes = 0;
  if (!BlockBytes(kInputPixelBytes * Width(instance), &bufferBytes)) {
    return RC_BAD_ARG1;
  }
  for (int slot = kReplicationSlot; slot < kReplicationSlot + 2; ++slot) {
    const int32_t result = AllocBlock(instance, slot, bufferBytes, true);
    if (result != RC_OK) return result;
  }
  return RC_OK;
}

int32_t AllocAttributeExpansion(HalftoneInstance* instance) {
  int32_t rowBytes = 0;
  if (!RowBytes(Width(instance), &rowBytes) || rowBytes > std::numeric_limits<int32_t>::max() / 2) {
    return RC_BAD_ARG1;
  }
  const int32_t result = AllocBlock(instance, kAttrExpansionSlot, 2 * rowBytes, true);
  if (result != RC_OK) return result;
  auto* rows = static_cast<uint8_t*>(instance->blocks[kAttrExpansionSlot].ptr);
  ViewBlock(instance, kAttrExpansionSlot + 1, rows + rowBytes, 0, rowBytes);
  return RC_OK;
}

}  // namespace pzn::blocked
