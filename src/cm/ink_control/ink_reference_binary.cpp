#include "cm/ink_control/ink_reference_binary.h"

#include <algorithm>
#include <cstring>

namespace pzn {
namespace {

constexpr uint8_t kFirstTypeless = 30;
constexpr uint8_t kLastTypeless = 70;
constexpr uint8_t kTypeLimit = 10;
constexpr int32_t kTypeless = 1;

CorrectionParams ParamsOfType(int32_t type) {
  switch (type) {
    case 2:
      return {1, 0, 32, 36, 0};
    case 3:
      return {1, 0, 25, 50, 0};
    default:
      return {2, 3, 30, 20, 0};
  }
}

// Eight-channel tables carry seven inks with reference numbers.
int32_t ReferenceCount(const CmLut& lut) {
  return lut.outChannels == 8 ? 7 : static_cast<int32_t>(lut.outChannels);
}

}  // namespace

bool IsBinaryReference(uint8_t firstByte) {
  return firstByte < kTypeLimit || (firstByte >= kFirstTypeless && firstByte <= kLastTypeless);
}

int32_t ReadBinaryReference(const ResourceView& resource, InkControl* record) {
  uint8_t first;
  if (!resource.U8(0, &first)) return RC_BAD_RESOURCE;
  const bool typeless = first >= kFirstTypeless;
  const int32_t type = typeless ? kTypeless : first;
  const size_t start = typeless ? 0 : 1;
  const int32_t count = ReferenceCount(*record->lut);
  if (!resource.Has(start, static_cast<size_t>(count))) return RC_BAD_RESOURCE;
  // A table with more channels than inks can be identified keeps its
  // count, which then differs from the caller's and stops the correction.
  const int32_t stored = std::min(count, kMaxInks);
  record->tableIds.count = count;
  record->tableIds.targets = 1;
  std::memcpy(record->tableIds.ids[0], resource.data + start, static_cast<size_t>(stored));
  record->correction = ParamsOfType(type);
  record->printerIds.count = record->printerIdLength;
  record->printerIds.targets = 1;
  std::memcpy(record->printerIds.ids[0], record->printerIdTable[0], kMaxInks);
  record->correctionMode = kSingleMode;
  return RC_OK;
}

}  // namespace pzn
