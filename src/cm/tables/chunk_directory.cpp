/*
 * Decodes directory entries on demand, leaving tags as views into the resource bytes.
 */
#include "cm/tables/chunk_directory.h"

namespace pzn {
namespace {

constexpr size_t kCountOffset = 20;
constexpr size_t kEntriesOffset = 24;
constexpr size_t kEntrySize = 8;
constexpr size_t kTagSize = 4;

}  // namespace

bool ReadChunkCount(const ResourceView& resource, uint32_t* count) {
  return resource.U32(kCountOffset, count);
}

bool ReadChunkEntry(const ResourceView& resource, uint32_t index, ChunkEntry* entry) {
  // Entry 2 starts at 24 + 2 * 8 = 40, with its tag at 40 and its offset at 44.
  const size_t at = kEntriesOffset + static_cast<size_t>(index) * kEntrySize;
  if (!resource.Has(at, kEntrySize)) return false;
  entry->tag = std::string_view(reinterpret_cast<const char*>(resource.data) + at, kTagSize);
  return resource.U32(at + kTagSize, &entry->offset);
}

}  // namespace pzn
