// The directory of a chunked resource: a count at byte 20, then one
// {4-character tag, 32-bit offset} entry per chunk from byte 24.
#pragma once

#include <cstdint>
#include <string_view>

#include "api/resource_view.h"

namespace pzn {

struct ChunkEntry {
  std::string_view tag;
  uint32_t offset;
};

// False when the count does not fit in the resource.
bool ReadChunkCount(const ResourceView& resource, uint32_t* count);

// False when the entry does not fit in the resource.
bool ReadChunkEntry(const ResourceView& resource, uint32_t index, ChunkEntry* entry);

}  // namespace pzn
