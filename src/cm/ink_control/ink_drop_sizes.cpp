#include "cm/ink_control/ink_drop_sizes.h"

#include "api/memory.h"

namespace pzn {
namespace {

constexpr uint32_t kMinTotalSize = 32;
constexpr uint8_t kTag[4] = {0xFB, 0x69, 0xF7, 0xDC};
constexpr uint32_t kOneByteSamples = 0;
constexpr uint32_t kTwoByteSamples = 3;
constexpr uint16_t kTwoByteSampleBits = 16;
constexpr int16_t kMaxTwoByteShift = 4;
constexpr uint16_t kDropSizes = 3;
constexpr uint16_t kFullEntries = 512;
constexpr uint16_t kLevels = 256;
constexpr size_t kEntriesStart = 32;

struct DropSizeEntry {
  int32_t samples[kDropSizes];
  int32_t sampleTotal;
};

// Room for a full table before it is reduced to one entry per level.
struct DropSizeScratch {
  DropSizeEntry entries[kFullEntries];
};
static_assert(sizeof(DropSizeScratch) == 8192);

struct TableShape {
  uint32_t sampleSize;
  uint16_t entries;
};

bool ReadShape(const ResourceView& resource, TableShape* shape) {
  uint32_t totalSize, kind;
  uint16_t drops, entries;
  if (!resource.U32(0, &totalSize) || totalSize < kMinTotalSize || !resource.Has(4, 4)) {
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    if (resource.data[4 + i] != kTag[i]) return false;
  }
  if (!resource.U32(8, &kind)) return false;
  if (kind == kTwoByteSamples) {
    uint16_t bits;
    int16_t shift;
    if (!resource.U16(20, &bits) || bits != kTwoByteSampleBits || !resource.I16(22, &shift) ||
        shift > kMaxTwoByteShift) {
      return false;
    }
  } else if (kind != kOneByteSamples) {
    return false;
  }
  if (!resource.U16(16, &drops) || drops != kDropSizes || !resource.U16(18, &entries) ||
      (entries != kLevels && entries != kFullEntries)) {
    return false;
  }
  shape->sampleSize = kind == kTwoByteSamples ? 2 : 1;
  shape->entries = entries;
  return totalSize >= kDropSizes * (entries * shape->sampleSize + 14);
}

bool ReadSample(const ResourceView& resource, size_t at, uint32_t sampleSize, int32_t* sample) {
  if (sampleSize == 1) {
    uint8_t value;
    if (!resource.U8(at, &value)) return false;
    *sample = value;
    return true;
  }
  uint16_t value;
  if (!resource.U16(at, &value)) return false;
  *sample = value;
  return true;
}

// Reads the entries and the weight and reduces a full table to one entry
// per level. False when the resource ends early or a level from 1 on has a
// weighted sum of 0.
bool ReadEntries(const ResourceView& resource, const TableShape& shape, DropSizeScratch* scratch,
                 int16_t* weight) {
  size_t at = kEntriesStart;
  for (uint16_t e = 0; e < shape.entries; ++e) {
    for (int t = 0; t < kDropSizes; ++t, at += shape.sampleSize) {
      if (!ReadSample(resource, at, shape.sampleSize, &scratch->entries[e].samples[t])) {
        return false;
      }
    }
  }
  if (!resource.I16(at, weight)) return false;
  if (shape.entries == kFullEntries) {
    for (int i = 1; i < kLevels; ++i) scratch->entries[i] = scratch->entries[2 * i + 1];
  }
  for (int i = 0; i < kLevels; ++i) {
    DropSizeEntry& entry = scratch->entries[i];
    entry.sampleTotal = entry.samples[0] + entry.samples[1] + entry.samples[2];
    if (i > 0 && (*weight == 0 || entry.sampleTotal == 0)) return false;
  }
  return true;
}

// Level i: the printer numbers of the three targets weighted by the
// level's drop-size samples and the weight W, in 64 bits since the
// products of two-byte samples and W pass 32 bits.
void FillLevelIds(const DropSizeScratch& scratch, int16_t weight, InkControl* record) {
  const InkIdTargets& printer = record->printerIds;
  for (int32_t r = 0; r < printer.count; ++r) {
    record->levelIds[r][0] = printer.ids[0][r];
    for (int i = 1; i < kLevels; ++i) {
      const DropSizeEntry& entry = scratch.entries[i];
      int64_t weighted = 0;
      for (int t = 0; t < kDropSizes; ++t) {
        weighted += int64_t{printer.ids[t][r]} * entry.samples[t] * weight;
      }
      const int64_t total = int64_t{weight} * entry.sampleTotal;
      record->levelIds[r][i] = static_cast<uint8_t>(weighted / total);
    }
  }
}

}  // namespace

int32_t ReadDropSizes(const ResourceView& resource, InkControl* record) {
  TableShape shape;
  if (!ReadShape(resource, &shape)) return RC_BAD_RESOURCE;
  void* address = nullptr;
  int32_t rc = AllocLocked(sizeof(DropSizeScratch), true, &address, &record->scratchHandle);
  if (rc != RC_OK) return rc;
  auto* scratch = static_cast<DropSizeScratch*>(address);
  int16_t weight;
  const bool read = ReadEntries(resource, shape, scratch, &weight);
  if (read) FillLevelIds(*scratch, weight, record);
  // A block that cannot be released stays with the record, whose own
  // release tries again.
  rc = ReleaseLocked(record->scratchHandle);
  if (rc != RC_OK) return rc;
  record->scratchHandle = 0;
  return read ? RC_OK : RC_BAD_RESOURCE;
}

}  // namespace pzn
