// The optional tables and the gamma resource share the chunked directory;
// the library keeps the optional grids but reads nothing from them.
#include <cstring>

#include "api/memory.h"
#include "cm/tables/chunk_directory.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

// Shape and place of one "clut" chunk's grid; gridOffset counts from the start of the resource,
// not of the chunk.
struct OptionalGrid {
  uint8_t channels;
  uint8_t counts[3];
  size_t gridOffset;
  uint32_t gridBytes;
};

bool ReadOptionalClut(const ResourceView& resource, size_t at, OptionalGrid* grid) {
  if (!resource.U8(at + 5, &grid->channels) || !resource.U8(at + 7, &grid->counts[0]) ||
      !resource.U8(at + 8, &grid->counts[1]) || !resource.U8(at + 9, &grid->counts[2])) {
    return false;
  }
  // Ten header bytes, then channels bytes and one byte per node of each axis, precede the grid.
  // With 4 channels and 17 nodes per axis it starts at at + 65 and takes 17 * 17 * 17 * 4 = 19652
  // bytes.
  grid->gridOffset = at + 10 + grid->channels + grid->counts[0] + grid->counts[1] + grid->counts[2];
  // Four byte-sized factors give at most 255^4 = 4228250625, which still fits 32 bits.
  grid->gridBytes =
      static_cast<uint32_t>(grid->counts[0]) * grid->counts[1] * grid->counts[2] * grid->channels;
  return resource.Has(grid->gridOffset, grid->gridBytes);
}

}  // namespace

int32_t ReadOptionalTable(const ResourceView& resource, ExtraTable* table) {
  uint32_t count;
  if (!ReadChunkCount(resource, &count)) return RC_BAD_RESOURCE;
  OptionalGrid last{};
  bool seen = false;
  for (uint32_t e = 0; e < count; ++e) {
    ChunkEntry entry;
    if (!ReadChunkEntry(resource, e, &entry)) return RC_BAD_RESOURCE;
    if (entry.tag != "clut") continue;
    // Each "clut" chunk overwrites last, and one that cannot be read fails the call even if others
    // are good.
    if (!ReadOptionalClut(resource, entry.offset, &last)) return RC_BAD_RESOURCE;
    seen = true;
  }
  if (!seen) return RC_BAD_RESOURCE;

  // One block for the grid that is kept: the last "clut" chunk's.
  void* data;
  // The table is first written here, after every chunk has passed; its handle and data pointer
  // then refer to the same block.
  const int32_t rc = AllocLocked(last.gridBytes, true, &data, &table->dataHandle);
  if (rc != RC_OK) return rc;
  table->channels = last.channels;
  for (int a = 0; a < 3; ++a) table->nodeCounts[a] = last.counts[a];
  table->data = static_cast<uint8_t*>(data);
  std::memcpy(table->data, resource.data + last.gridOffset, last.gridBytes);
  return RC_OK;
}

int32_t CheckGammaResource(const ResourceView& resource) {
  uint32_t count;
  if (!ReadChunkCount(resource, &count)) return RC_BAD_RESOURCE;
  bool hasClut = false;
  bool hasGamma = false;
  // Runs through the whole directory, so the two tags may come in either order or repeat. Only
  // tags count; the chunks' contents are not examined.
  for (uint32_t e = 0; e < count; ++e) {
    ChunkEntry entry;
    if (!ReadChunkEntry(resource, e, &entry)) return RC_BAD_RESOURCE;
    hasClut |= entry.tag == "clut";
    hasGamma |= entry.tag == "gama";
  }
  return hasClut && hasGamma ? RC_OK : RC_BAD_RESOURCE;
}

}  // namespace pzn
