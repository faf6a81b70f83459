// The chunked colour-table format: a directory of tagged chunks, of which
// "clut" carries the grid, "cdbg"/"mdbg" the duty percentages, "mlut" the
// black curve and "egry" the per-entry ink curves.
#include <cstring>
#include <string_view>

#include "api/memory.h"
#include "cm/grid_geometry.h"
#include "cm/tables/chunk_directory.h"
#include "cm/tables/gray_axis.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

constexpr uint8_t kThreeInputCode = 3;
constexpr uint32_t kMaxChunkedChannels = 16;
constexpr uint8_t kNoInk = 255;

// Holds the parsed "clut" header. The grid itself stays in the resource, with gridOffset counted
// from the resource's start, until ReadChunkedTable copies it.
struct ClutChunk {
  bool seen;
  bool fourInput;
  uint8_t outChannels;
  uint8_t tableKind;
  uint8_t counts[4];
  uint8_t inkCodes[16];
  uint8_t nodes[4][kMaxAxisNodes];
  size_t gridOffset;
  uint64_t gridBytes;
};

struct DutyChunk {
  bool seen;
  int16_t dutyAt0;
  int16_t dutyAt255;
};

struct CurveChunk {
  bool seen;
  size_t curveOffset;
};

struct EgryChunk {
  bool seen;
  uint8_t channels;
  uint8_t entries;
  uint16_t chunkValue;
  uint8_t valueBits;
  uint8_t entryLevels[256];
  size_t valuesOffset;
};

// Collects everything the directory leads to before the table is touched. A repeated chunk
// overwrites the earlier one of its kind.
struct ChunkedLayout {
  ClutChunk clut;
  // The last channel with ink code 0 over all "clut" chunks so far.
  int16_t blackIndex;
  DutyChunk duty;
  CurveChunk blackCurve;
  EgryChunk egry;
};

bool ReadClut(const ResourceView& resource, size_t at, ClutChunk* clut) {
  uint8_t inputCode;
  if (!resource.U8(at + 4, &inputCode) || !resource.U8(at + 5, &clut->outChannels) ||
      !resource.U8(at + 6, &clut->tableKind) || !resource.U8(at + 7, &clut->counts[0]) ||
      !resource.U8(at + 8, &clut->counts[1]) || !resource.U8(at + 9, &clut->counts[2])) {
    return false;
  }
  // Any input code other than 3 is read as four inputs, which adds a fourth count byte and a
  // fourth node list.
  clut->fourInput = inputCode != kThreeInputCode;
  size_t next = at + 10;
  // One node on axis 4 keeps the size product right for three inputs. BuildGrayBlackCurve also
  // recognises a three-input table by this 1.
  clut->counts[3] = 1;
  if (clut->fourInput && !resource.U8(next++, &clut->counts[3])) return false;
  // Kind 2 is stored as kind 1, so later steps that test the kind, such as ApplyOutputScale, treat
  // both alike.
  if (clut->tableKind == 2) clut->tableKind = 1;
  if (clut->outChannels == 0 || clut->outChannels > kMaxChunkedChannels) return false;
  // Inputs 3 and 4 are interpolated on one node list.
  if (clut->fourInput && clut->counts[3] != clut->counts[2]) return false;

  if (!resource.Has(next, clut->outChannels)) return false;
  std::memcpy(clut->inkCodes, resource.data + next, clut->outChannels);
  next += clut->outChannels;
  const int axes = clut->fourInput ? 4 : 3;
  for (int a = 0; a < axes; ++a) {
    const uint8_t n = clut->counts[a];
    // The count is limited before the copy because nodes[a] has room for kMaxAxisNodes bytes only.
    if (n > kMaxAxisNodes || !resource.Has(next, n)) return false;
    std::memcpy(clut->nodes[a], resource.data + next, n);
    if (!IsUsableNodeList(clut->nodes[a], n)) return false;
    next += n;
  }
  clut->gridOffset = next;
  clut->gridBytes = clut->outChannels;
  // A three-input grid with 17 nodes per axis and 4 channels takes 17 * 17 * 17 * 4 = 19652 bytes.
  // The product is formed in 64 bits and then held to 32, since AllocateGrid takes a 32-bit size.
  for (const uint8_t n : clut->counts) clut->gridBytes *= n;
  clut->seen = true;
  return clut->gridBytes <= UINT32_MAX && resource.Has(clut->gridOffset, clut->gridBytes);
}

// Both "cdbg" and "mdbg" land here, so whichever comes later in the directory supplies the
// percentages.
bool ReadDuty(const ResourceView& resource, size_t at, DutyChunk* duty) {
  duty->seen = true;
  return resource.I16(at + 4, &duty->dutyAt0) && resource.I16(at + 6, &duty->dutyAt255);
}

bool ReadBlackCurve(const ResourceView& resource, size_t at, CurveChunk* curve) {
  uint8_t skip;
  if (!resource.U8(at + 7, &skip)) return false;
  curve->seen = true;
  // Byte 7 tells how many bytes lie between the 8-byte header and the curve: a chunk at 100 with
  // skip 4 has its curve at 112. Its length depends on the grid, so ReadLayout checks the fit.
  curve->curveOffset = at + 8 + skip;
  return true;
}

bool ReadEgry(const ResourceView& resource, size_t at, EgryChunk* egry) {
  if (!resource.U8(at + 5, &egry->channels) || !resource.U8(at + 7, &egry->entries) ||
      !resource.U16(at + 8, &egry->chunkValue) || !resource.U8(at + 10, &egry->valueBits)) {
    return false;
  }
  // One byte per channel is passed over before the entry levels. With 4 channels and 10 entries,
  // the levels start at byte 18 of the chunk and the 80 bytes of 16-bit values at byte 28.
  const size_t levels = at + 14 + egry->channels;
  if (!resource.Has(levels, egry->entries)) return false;
  std::memcpy(egry->entryLevels, resource.data + levels, egry->entries);
  egry->valuesOffset = levels + egry->entries;
  egry->seen = true;
  return resource.Has(egry->valuesOffset, 2u * egry->entries * egry->channels);
}

bool ReadChunk(const ResourceView& resource, const ChunkEntry& entry, ChunkedLayout* layout) {
  const std::string_view tag = entry.tag;
  if (tag == "clut") {
    if (!ReadClut(resource, entry.offset, &layout->clut)) return false;
    // When no channel has code 0, blackIndex keeps its former value, which at first is the
    // instance's own.
    for (int ch = 0; ch < layout->clut.outChannels; ++ch) {
      if (layout->clut.inkCodes[ch] == 0) layout->blackIndex = static_cast<int16_t>(ch);
    }
    return true;
  }
  if (tag == "cdbg" || tag == "mdbg") return ReadDuty(resource, entry.offset, &layout->duty);
  if (tag == "mlut") return ReadBlackCurve(resource, entry.offset, &layout->blackCurve);
  if (tag == "egry") return ReadEgry(resource, entry.offset, &layout->egry);
  // Chunks with other tags are ignored and do not make the table unreadable.
  return true;
}

// Walks the directory; false when a chunk does not fit, a grid is unusable
// or there is no grid at all.
bool ReadLayout(const ResourceView& resource, ChunkedLayout* layout) {
  uint32_t count;
  if (!ReadChunkCount(resource, &count)) return false;
  for (uint32_t e = 0; e < count; ++e) {
    ChunkEntry entry;
    if (!ReadChunkEntry(resource, e, &entry) || !ReadChunk(resource, entry, layout)) return false;
  }
  if (!layout->clut.seen) return false;
  const ClutChunk& clut = layout->clut;
  // The curve has one byte per node of the black axis, or of axis 1 with three inputs. This is
  // checked after the walk because "mlut" may stand before "clut" in the directory.
  const uint8_t curveNodes = clut.fourInput ? clut.counts[3] : clut.counts[0];
  return !layout->blackCurve.seen || resource.Has(layout->blackCurve.curveOffset, curveNodes);
}

void StoreGeometry(const ChunkedLayout& layout, CmInstance* instance) {
  CmLut* lut = instance->lut;
  const ClutChunk& clut = layout.clut;
  lut->tableKind = clut.tableKind;
  lut->outChannels = clut.outChannels;
  for (int a = 0; a < 4; ++a) {
    lut->gridPoints[a] = clut.counts[a];
    std::memcpy(lut->gridNodes[a], clut.nodes[a], kMaxAxisNodes);
  }
  // Unused channels get 255 so that they are not mistaken for code 0, which marks black.
  std::memset(lut->channelCodes, kNoInk, sizeof lut->channelCodes);
  std::memcpy(lut->channelCodes, clut.inkCodes, clut.outChannels);
  instance->blackIndex = layout.blackIndex;
  // Without a duty chunk the percentages already in the table stay in force.
  if (layout.duty.seen) {
    lut->dutyAt0 = layout.duty.dutyAt0;
    lut->dutyAt255 = layout.duty.dutyAt255;
  }
  if (layout.egry.seen) {
    // The curve set has to exist already when an "egry" chunk is present; only its values are
    // allocated later, by LoadCurveValues.
    CurveSet* curves = lut->curveSet;
    curves->valueBits = layout.egry.valueBits;
    curves->entries = layout.egry.entries;
    curves->channels = layout.egry.channels;
    curves->chunkValue = layout.egry.chunkValue;
    std::memcpy(curves->entryLevels, layout.egry.entryLevels, sizeof curves->entryLevels);
  }
}

// The grid keeps its handle when locking fails, for deletion to release.
int32_t AllocateGrid(CmLut* lut, uint32_t bytes) {
  lut->gridDataHandle = MemAllocate(bytes, true);
  if (lut->gridDataHandle == 0) return RC_ALLOC_FAILED;
  lut->gridData = static_cast<uint8_t*>(MemLock(lut->gridDataHandle));
  return lut->gridData == nullptr ? RC_LOCK_FAILED : RC_OK;
}

int32_t LoadCurveValues(const ResourceView& resource, const EgryChunk& egry, CurveSet* curves) {
  const uint32_t count = static_cast<uint32_t>(egry.entries) * egry.channels;
  void* values;
  const int32_t rc = AllocLocked(2u * count, true, &values, &curves->valuesHandle);
  if (rc != RC_OK) return rc;
  curves->values = static_cast<uint16_t*>(values);
  // ReadEgry has already checked that the whole value block fits, so the result of each read needs
  // no test.
  for (uint32_t v = 0; v < count; ++v) resource.U16(egry.valuesOffset + 2u * v, &curves->values[v]);
  return RC_OK;
}

int32_t RebuildGray(const CmInstance& instance, const ChunkedLayout& layout,
                    const ResourceView& resource) {
  CmLut* lut = instance.lut;
  // Duty correction during the rebuild applies to kinds 3 to 6 only, and only when the halftone
  // method is not 0.
  const bool dutyCorrect =
      lut->tableKind >= 3 && lut->tableKind <= 6 && instance.params.method != 0;
  const uint8_t* blackCurve = resource.data + layout.blackCurve.curveOffset;
  return layout.clut.fourInput
             ? RebuildBlackSlices(lut, instance.blackIndex, blackCurve, dutyCorrect)
             : RebuildDiagonal(lut, instance.blackIndex, blackCurve, dutyCorrect);
}

}  // namespace

int32_t ReadChunkedTable(CmInstance* instance, const ResourceView& resource) {
  CmLut* lut = instance->lut;
  ChunkedLayout layout{};
  // Seeding the layout lets the instance's black channel survive a grid that names none.
  layout.blackIndex = instance->blackIndex;
  if (!ReadLayout(resource, &layout)) return RC_BAD_RESOURCE;
  // A black channel left from an earlier chunk must exist in the grid kept.
  if (layout.blackIndex >= layout.clut.outChannels) return RC_BAD_RESOURCE;

  lut->profileId = instance->profileId;
  lut->halftoneResource = instance->halftoneResource;
  // From here on the table is being overwritten, which is why the whole resource was checked
  // first.
  StoreGeometry(layout, instance);
  lut->auxBlockHandle = 0;
  lut->halftoneFinalResource = instance->halftoneFinal;
  lut->halftoneExtra = instance->halftoneExtra;
  lut->keepTableGray = KeepsTableGray(*instance) ? 1 : 0;

  int32_t rc = AllocateGrid(lut, static_cast<uint32_t>(layout.clut.gridBytes));
  if (rc != RC_OK) return rc;
  // A table without "egry" gives up its curve set. If either branch fails, the grid allocated
  // above stays attached to the table through its handle.
  rc = layout.egry.seen ? LoadCurveValues(resource, layout.egry, lut->curveSet)
                        : ReleaseCurveSet(lut);
  if (rc != RC_OK) return rc;
  std::memcpy(lut->gridData, resource.data + layout.clut.gridOffset, layout.clut.gridBytes);

  // The rebuild comes last because it works on the table with its geometry and grid in place. It
  // is skipped when the table's own gray is to be kept.
  if (layout.blackCurve.seen && lut->keepTableGray == 0 && GrayRebuildKind(lut->tableKind)) {
    return RebuildGray(*instance, layout, resource);
  }
  return RC_OK;
}

}  // namespace pzn
