// The standard colour-table format: a fixed header with big-endian 16-bit
// values, node lists, the grid and, for three inputs, a black curve.
#include <cstring>

#include "api/memory.h"
#include "cm/grid_geometry.h"
#include "cm/tables/gray_axis.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

constexpr uint8_t kFourInputFormat = 0x80;
// A channel index, so a table of kind 4 needs at least six output channels.
constexpr uint32_t kBlackChannelOfKind4 = 5;
// The halftone side reads the first 20 bytes of an auxiliary block as its
// header, so a shorter block cannot be handed on.
constexpr uint32_t kAuxHeaderBytes = 20;

// The header as read, plus the places derived from it. Offsets count from the start of the
// resource; gridBytes is 64 bits wide so that the product can be range-checked before it is
// narrowed.
struct StandardLayout {
  bool fourInput;
  uint32_t auxOffset;
  uint32_t auxLength;
  uint8_t tableKind;
  int16_t dutyAt0;
  int16_t dutyAt255;
  int16_t headerWords[4];
  uint8_t counts[4];
  uint8_t outChannels;
  size_t listsOffset;
  size_t gridOffset;
  uint64_t gridBytes;
};

// Reinterprets the raw 16 bits as signed, so 0xFFFE reads as -2; value is left alone when the read
// fails.
bool ReadBigEndianI16(const ResourceView& resource, size_t offset, int16_t* value) {
  uint16_t raw;
  if (!resource.U16BE(offset, &raw)) return false;
  *value = static_cast<int16_t>(raw);
  return true;
}

// Reads and checks the header; every later read lies inside what it checked.
bool ReadLayout(const ResourceView& resource, uint8_t format, StandardLayout* layout) {
  layout->fourInput = format == kFourInputFormat;
  bool read = resource.U32(16, &layout->auxOffset) && resource.U32(20, &layout->auxLength) &&
              resource.U8(24, &layout->tableKind) &&
              ReadBigEndianI16(resource, 48, &layout->dutyAt0) &&
              ReadBigEndianI16(resource, 50, &layout->dutyAt255);
  for (int w = 0; w < 4 && read; ++w)
    read = ReadBigEndianI16(resource, 64 + 2 * w, &layout->headerWords[w]);
  read = read && resource.U8(72, &layout->counts[0]) && resource.U8(73, &layout->counts[1]) &&
         resource.U8(74, &layout->counts[2]);
  if (!read) return false;
  if (layout->fourInput) {
    if (!resource.U8(75, &layout->counts[3]) || !resource.U8(76, &layout->outChannels))
      return false;
  } else {
    // A count of 1 keeps the grid size product below valid for three inputs.
    layout->counts[3] = 1;
    if (!resource.U8(75, &layout->outChannels)) return false;
  }
  // Kind 2 is treated as kind 1 from here on, so later tests on the kind, such as GrayRebuildKind,
  // need not list it.
  if (layout->tableKind == 2) layout->tableKind = 1;

  // The grid's place is computed from the first count alone, so the format
  // only holds tables whose axes all have the same node count.
  const uint8_t n = layout->counts[0];
  if (layout->counts[1] != n || layout->counts[2] != n) return false;
  if (layout->fourInput && layout->counts[3] != n) return false;
  // The bound on n must hold before StoreGeometry copies n bytes into each node list, and a
  // channel count of 0 would make the black index wrap around.
  if (n > kMaxAxisNodes || layout->outChannels == 0) return false;
  if (layout->auxLength != 0 && layout->auxLength < kAuxHeaderBytes) return false;

  // The lists start right after the channel count, which sits one byte later with four inputs.
  layout->listsOffset = layout->fourInput ? 77 : 76;
  const size_t listBytes = layout->fourInput ? 4u * n : 3u * n;
  // With 17 nodes per axis the grid starts at 76 + 51 = 127 for three inputs and at 77 + 68 = 145
  // for four.
  layout->gridOffset = layout->listsOffset + 3u * n + (layout->fourInput ? layout->counts[3] : 0);
  layout->gridBytes = static_cast<uint64_t>(n) * n * n * layout->counts[3] * layout->outChannels;
  const size_t curveBytes = layout->fourInput ? 0 : n;
  if (layout->gridBytes > UINT32_MAX) return false;
  // The black curve, one byte per node, directly follows a three-input grid, so its range is
  // checked here as well.
  return resource.Has(layout->listsOffset, listBytes) &&
         resource.Has(layout->gridOffset, layout->gridBytes) &&
         resource.Has(layout->gridOffset + layout->gridBytes, curveBytes) &&
         (layout->auxLength == 0 || resource.Has(layout->auxOffset, layout->auxLength));
}

// Called twice by ReadStandardTable: first on a scratch copy to test the node lists, then on the
// real table. The layout must have passed ReadLayout, as the lists are copied without further
// bounds checks.
void StoreGeometry(const ResourceView& resource, const StandardLayout& layout, CmLut* lut) {
  lut->tableKind = layout.tableKind;
  lut->dutyAt0 = layout.dutyAt0;
  lut->dutyAt255 = layout.dutyAt255;
  for (int w = 0; w < 4; ++w) lut->headerWords[w] = layout.headerWords[w];
  for (int a = 0; a < 4; ++a) lut->gridPoints[a] = layout.counts[a];
  lut->outChannels = layout.outChannels;
  const uint8_t* lists = resource.data + layout.listsOffset;
  const uint8_t n = layout.counts[0];
  // With four inputs, the third list copied here is replaced just below by the fourth.
  for (int a = 0; a < 3; ++a) std::memcpy(lut->gridNodes[a], lists + a * n, n);
  if (layout.fourInput) {
    // One list serves inputs 3 and 4.
    std::memcpy(lut->gridNodes[2], lists + 3 * n, n);
    std::memcpy(lut->gridNodes[3], lists + 3 * n, n);
  }
}

bool NodeListsUsable(const CmLut& lut, bool fourInput) {
  for (int a = 0; a < (fourInput ? 4 : 3); ++a) {
    if (!IsUsableNodeList(lut.gridNodes[a], lut.gridPoints[a])) return false;
  }
  return true;
}

}  // namespace

// Validates everything it can on local copies, then fills the instance's table: auxiliary block,
// geometry, grid, and last the gray axis. A malformed header or node list therefore leaves the
// instance unchanged, whereas a failed allocation or rebuild returns with the table partly filled.
int32_t ReadStandardTable(CmInstance* instance, const ResourceView& resource) {
  CmLut* lut = instance->lut;
  uint8_t format;
  StandardLayout layout;
  if (!resource.U8(15, &format) || !ReadLayout(resource, format, &layout)) return RC_BAD_RESOURCE;
  const uint32_t blackIndex =
      layout.tableKind == 4 ? kBlackChannelOfKind4 : layout.outChannels - 1u;
  // Can only fail for kind 4, since the last channel is always in range.
  if (blackIndex >= layout.outChannels) return RC_BAD_RESOURCE;
  // A member-wise copy: the scratch table shares the real one's pointers, and only its geometry
  // fields are overwritten.
  CmLut geometry = *lut;
  StoreGeometry(resource, layout, &geometry);
  if (!NodeListsUsable(geometry, layout.fourInput)) return RC_BAD_RESOURCE;

  lut->profileId = instance->profileId;
  lut->halftoneResource = instance->halftoneResource;
  instance->tableFormat = format;
  if (layout.auxLength != 0) {
    void* aux;
    const int32_t rc = AllocLocked(layout.auxLength, true, &aux, &lut->auxBlockHandle);
    if (rc != RC_OK) return rc;
    lut->auxBlock = static_cast<uint8_t*>(aux);
    std::memcpy(lut->auxBlock, resource.data + layout.auxOffset, layout.auxLength);
  } else {
    lut->auxBlockHandle = 0;
  }
  StoreGeometry(resource, layout, lut);
  instance->blackIndex = static_cast<int16_t>(blackIndex);
  lut->keepTableGray = KeepsTableGray(*instance) ? 1 : 0;

  void* grid;
  // ReadLayout refused sizes above UINT32_MAX, so the cast loses nothing.
  const int32_t rc =
      AllocLocked(static_cast<uint32_t>(layout.gridBytes), true, &grid, &lut->gridDataHandle);
  if (rc != RC_OK) return rc;
  lut->gridData = static_cast<uint8_t*>(grid);
  std::memcpy(lut->gridData, resource.data + layout.gridOffset, layout.gridBytes);

  // Runs after the grid copy because the rebuilds edit the table's own grid, not the resource.
  if (lut->keepTableGray == 0 && GrayRebuildKind(lut->tableKind)) {
    int32_t rebuilt;
    if (layout.fourInput) {
      rebuilt = RebuildInverseDuty(lut);
    } else {
      // Kinds 1, 5 and 6 take the curve bytes as they stand.
      const bool dutyCorrect =
          (lut->tableKind == 3 || lut->tableKind == 4) && instance->params.method != 0;
      // With 17 nodes and 4 channels the curve starts at 127 + 19652 = 19779. All axes have equal
      // counts, so RebuildDiagonal reads exactly the n bytes that ReadLayout checked.
      const uint8_t* blackCurve = resource.data + layout.gridOffset + layout.gridBytes;
      rebuilt = RebuildDiagonal(lut, instance->blackIndex, blackCurve, dutyCorrect);
    }
    if (rebuilt != RC_OK) return rebuilt;
  }
  // Left to the end, so an earlier error returns with the old curve set still held.
  return ReleaseCurveSet(lut);
}

}  // namespace pzn
