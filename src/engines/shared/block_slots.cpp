// Block slots of the halftone instance and the buffers the engines share:
// error rows, the attribute row and the level-table group.
#include <cstdint>
#include <cstring>

#include "api/memory.h"
#include "engines/shared/shared_records.h"

namespace pzn {
namespace {

constexpr int64_t kMaxBlockSize = INT32_MAX;
// Each row has 40 cells of 4 bytes before its first dot and 40 after its last, 320 bytes in all,
// so that shares spread sideways past either end still have a cell.
constexpr int32_t kErrorRowMarginBytes = 2 * 40 * 4;
constexpr int32_t kSingleBlockLimit = 65535;
constexpr uint8_t kBlankAttribute = 0x55;

}  // namespace

// The slot is cleared first, so a refused size leaves a null pointer and size 0, and size is set
// only on success. The slot must no longer own a buffer, because its handle is overwritten.
int32_t AllocBlock(HalftoneInstance* instance, int slot, int32_t size, bool zeroFill) {
  MemBlock& block = instance->blocks[slot];
  block.size = 0;
  block.ptr = nullptr;
  block.handle = 0;
  // A negative size has no block; the memory layer would read it as huge.
  if (size < 0) return RC_ALLOC_FAILED;
  const int32_t result =
      AllocLocked(static_cast<uint32_t>(size), zeroFill, &block.ptr, &block.handle);
  if (result != RC_OK) return result;
  block.size = size;
  return RC_OK;
}

void ViewBlock(HalftoneInstance* instance, int slot, void* ptr, MemHandle handle, int32_t size) {
  MemBlock& block = instance->blocks[slot];
  block.ptr = ptr;
  block.handle = handle;
  block.size = size;
}

// Rows share one block when together they take at most 65535 bytes; otherwise each gets its own.
// At width 5760 a row is 23360 bytes: two rows share, as each may take 32767, but three do not, as
// each may take only 21845. rowCount must be at least 1. If a later row fails, the earlier ones
// stay in their slots.
int32_t AllocErrorRows(HalftoneInstance* instance, int firstSlot, int rowCount, int32_t width) {
  // A negative band limit would let every band pass the engines' range check
  // while the rows hold fewer cells than it claims.
  const int64_t rowSize64 = 4 * static_cast<int64_t>(width) + kErrorRowMarginBytes;
  if (width < 0 || rowSize64 * rowCount > kMaxBlockSize) return RC_BAD_ARG1;
  const int32_t rowSize = static_cast<int32_t>(rowSize64);
  if (rowSize <= kSingleBlockLimit / rowCount) {
    const int32_t result = AllocBlock(instance, firstSlot, rowSize * rowCount, true);
    if (result != RC_OK) return result;
    auto* rows = static_cast<uint8_t*>(instance->blocks[firstSlot].ptr);
    for (int i = 1; i < rowCount; ++i) {
      // The first slot owns the block and its size covers all the rows; the later slots are views
      // of one row each.
      ViewBlock(instance, firstSlot + i, rows + static_cast<ptrdiff_t>(i) * rowSize, 0, rowSize);
    }
    return RC_OK;
  }
  for (int i = 0; i < rowCount; ++i) {
    const int32_t result = AllocBlock(instance, firstSlot + i, rowSize, true);
    if (result != RC_OK) return result;
  }
  return RC_OK;
}

int32_t AllocAttributeRow(HalftoneInstance* instance, int slot, uint8_t** row, int32_t width,
                          int32_t pixelRepeat) {
  const int64_t length = pixelRepeat == -1 ? 2 * static_cast<int64_t>(width) : width;
  if (width < 0 || length + 3 > kMaxBlockSize) return RC_BAD_ARG1;
  // Rounds up to whole groups of 4 bytes: width 5 takes 8 bytes, or 12 when pixelRepeat is -1 and
  // the length doubles to 10.
  int32_t size = static_cast<int32_t>((length + 3) / 4 * 4);
  if (size < 4) size = 4;
  const int32_t result = AllocBlock(instance, slot, size, false);
  if (result != RC_OK) return result;
  *row = static_cast<uint8_t*>(instance->blocks[slot].ptr);
  std::memset(*row, kBlankAttribute, static_cast<size_t>(length));
  return RC_OK;
}

// Carves one zeroed block into tables at bytes 0, 512 and 1536, with the optional part at 2048;
// one extra unit makes 6144 bytes. Slot firstSlot + 3 is left untouched when extraUnits is zero or
// negative.
int32_t AllocTableGroup(HalftoneInstance* instance, int firstSlot, int32_t extraUnits) {
  constexpr int32_t kFirstTableBytes = 512;
  constexpr int32_t kSecondTableBytes = 1024;
  constexpr int32_t kThirdTableBytes = 512;
  constexpr int32_t kFixedBytes = kFirstTableBytes + kSecondTableBytes + kThirdTableBytes;
  const int64_t extra = extraUnits > 0 ? 4096 * static_cast<int64_t>(extraUnits) : 0;
  if (kFixedBytes + extra > kMaxBlockSize) return RC_ALLOC_FAILED;
  const int32_t result =
      AllocBlock(instance, firstSlot, kFixedBytes + static_cast<int32_t>(extra), true);
  if (result != RC_OK) return result;
  auto* group = static_cast<uint8_t*>(instance->blocks[firstSlot].ptr);
  ViewBlock(instance, firstSlot + 1, group + kFirstTableBytes, 0, kSecondTableBytes);
  ViewBlock(instance, firstSlot + 2, group + kFirstTableBytes + kSecondTableBytes, 0,
            kThirdTableBytes);
  if (extra != 0) {
    ViewBlock(instance, firstSlot + 3, group + kFixedBytes, 0, static_cast<int32_t>(extra));
  }
  return RC_OK;
}

}  // namespace pzn
