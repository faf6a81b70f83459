// Readers of the resource formats several engines share: the resource
// number list, the pattern matrix and the dot-split table header.
#include <cstdint>

#include "api/memory.h"
#include "engines/shared/resolution_ratio.h"
#include "engines/shared/shared_records.h"

namespace pzn {

// The first byte is the length MatchTag reads; only the four after it are compared with the
// resource.
const uint8_t kSplitTableTag[5] = {4, 0xFB, 0x69, 0xF7, 0xDC};

namespace {

constexpr int kResourceIdSlots = 16;
// The terminator must be among the first 15 values.
constexpr int kMaxListValues = 15;
constexpr size_t kSplitTableHeaderBytes = 32;
constexpr size_t kPatternMatrixHeaderBytes = 4;
constexpr int32_t kCompanionTableBytes = 512;

// Indexes into the resource number list. MatrixEntry never yields index 0.
enum ResourceEntry { kEntrySquare = 1, kEntryWide = 2, kEntryVeryWide = 3, kEntryTall = 4 };

// 1440 x 720 takes the entry of the 4 : 1 pairs, although it is 2 : 1.
int MatrixEntry(int32_t hRes, int32_t vRes) {
  if (IsResolution(hRes, vRes, k1440By720)) return kEntryVeryWide;
  switch (CompareResolutionWidth(hRes, vRes)) {
    case ResolutionWidth::kAtLeastFourTimesWider:
      return kEntryVeryWide;
    case ResolutionWidth::kWider:
      return kEntryWide;
    case ResolutionWidth::kNotWider:
      break;
  }
  // Here hRes is at most vRes. Only an exact 1 : 2 pair such as 360 x 720 is tall; 720 x 1080
  // falls to the square entry.
  return ClassifyResolutionRatio(hRes, vRes) == ResolutionRatio::kTwiceAsTall ? kEntryTall
                                                                              : kEntrySquare;
}

// A byte cannot hold 256, so 255 stands for it and a side of 255 cannot be stored. Zero passes
// through and is refused by ReadPatternMatrix.
int32_t MatrixSide(uint8_t stored) { return stored == 255 ? 256 : stored; }

}  // namespace

// The view is bounded only when there is a handle and the memory layer reports a size for it.
ResourceView AuxBlockView(const CmLut& lut) {
  uint32_t size = 0;
  if (lut.auxBlockHandle != 0 && MemBlockSize(lut.auxBlockHandle, lut.auxBlock, &size)) {
    return ResourceView::Bounded(lut.auxBlock, size);
  }
  return ResourceView::Unbounded(lut.auxBlock);
}

bool MatchTag(const uint8_t* tag, const ResourceView& data) {
  const size_t length = tag[0];
  if (!data.Has(0, length)) return false;
  for (size_t i = 0; i < length; ++i) {
    if (data.data[i] != tag[1 + i]) return false;
  }
  return true;
}

// Copies values up to the terminator and fills the rest with -1, so 7, 9, -1 gives 7, 9 and
// fourteen times -1. PickResourceByResolution relies on that fill to recognise an entry the list
// does not have. On failure the values read so far remain in destination.
int32_t ReadResourceIdList(int16_t destination[16], const ResourceView& data) {
  for (int j = 0;; ++j) {
    if (j == kMaxListValues) return RC_BAD_RESOURCE;
    int16_t value;
    if (!data.I16(2 * static_cast<size_t>(j), &value)) return RC_BAD_RESOURCE;
    if (value == -1) {
      for (int k = j; k < kResourceIdSlots; ++k) destination[k] = -1;
      return RC_OK;
    }
    destination[j] = value;
  }
}

int32_t PickResourceByResolution(int32_t* number, const int16_t resourceIds[16], int32_t hRes,
                                 int32_t vRes) {
  *number = resourceIds[MatrixEntry(hRes, vRes)];
  return *number == -1 ? RC_BAD_RESOURCE : RC_OK;
}

// Returns 1 when the header matches and the body is present, else 0. count is written as soon as
// the entry field is read, so it can be nonzero although the result is 0; callers must go by the
// result.
int CheckSplitTableHeader(const ResourceView& data, int32_t* count) {
  *count = 0;
  uint32_t zeroField;
  uint16_t components;
  int16_t entries;
  uint32_t totalSize;
  if (!MatchTag(kSplitTableTag, data.From(4))) return 0;
  if (!data.U32(8, &zeroField) || zeroField != 0) return 0;
  if (!data.U16(16, &components) || components != 3) return 0;
  if (!data.I16(18, &entries)) return 0;
  *count = entries;
  if (!data.U32(0, &totalSize)) return 0;
  if (static_cast<int32_t>(totalSize) < 3 * *count + 42) return 0;
  // The body takes 3 bytes an entry, so 256 entries need 32 + 768 = 800 bytes. A negative count is
  // kept out of the conversion to size_t, where it would become huge.
  const size_t bodyBytes = entries > 0 ? 3 * static_cast<size_t>(entries) : 0;
  return data.Has(0, kSplitTableHeaderBytes + bodyBytes) ? 1 : 0;
}

// width, height and cells are written once the data has proved long enough but before the
// allocation, so they are set even when that fails.
int32_t ReadPatternMatrix(HalftoneInstance* instance, const ResourceView& data, int32_t* width,
                          int32_t* height, int32_t* cells, int matrixSlot, int companionSlot) {
  uint8_t storedWidth;
  uint8_t storedHeight;
  if (!data.U8(0, &storedWidth) || !data.U8(1, &storedHeight)) return RC_BAD_RESOURCE;
  const int32_t w = MatrixSide(storedWidth);
  const int32_t h = MatrixSide(storedHeight);
  // The engines take rows modulo the height and need at least one column.
  if (w == 0 || h == 0) return RC_BAD_RESOURCE;
  const int32_t cellCount = w * h;
  if (!data.Has(kPatternMatrixHeaderBytes, 2 * static_cast<size_t>(cellCount))) {
    return RC_BAD_RESOURCE;
  }
  *width = w;
  *height = h;
  *cells = cellCount;
  // The matrix is padded to a multiple of 4 bytes and the companion table follows it in the same
  // block: 3 x 3 cells take 18 bytes, padded to 20, and the block is 532 bytes. The companion
  // table is not filled here.
  const int32_t cellBytes = (2 * cellCount + 3) / 4 * 4;
  const int32_t result = AllocBlock(instance, matrixSlot, cellBytes + kCompanionTableBytes, false);
  if (result != RC_OK) return result;
  auto* matrix = static_cast<uint8_t*>(instance->blocks[matrixSlot].ptr);
  ViewBlock(instance, companionSlot, matrix + cellBytes, 0, kCompanionTableBytes);
  auto* destination = static_cast<uint16_t*>(instance->blocks[matrixSlot].ptr);
  for (int32_t i = 0; i < cellCount; ++i) {
    // The result can be ignored, because the Has check above covered every cell.
    data.U16(kPatternMatrixHeaderBytes + 2 * static_cast<size_t>(i), &destination[i]);
  }
  return RC_OK;
}

}  // namespace pzn
