// The movable-memory layer: every record and buffer of the library comes
// from these four operations, with the answers the callers rely on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

// Returns a handle, or 0 when no memory could be had.
MemHandle MemAllocate(uint32_t size, bool zeroFill);
// Returns the block's address, or null on failure.
void* MemLock(MemHandle handle);
// Returns non-zero when the block is still locked afterwards (a failure).
int32_t MemUnlock(MemHandle handle);
// Returns 0 on success, the handle back on failure.
MemHandle MemFree(MemHandle handle);
// True when handle names a live block of this layer that is locked at
// address; *size is then its size in bytes (at least what was asked for).
// Makes no change and is not one of the counted operations.
bool MemBlockSize(MemHandle handle, const void* address, uint32_t* size);

// Allocates and locks a block; on a lock failure the handle is freed again.
// Returns RC_OK, RC_ALLOC_FAILED or RC_LOCK_FAILED; outputs are cleared on
// failure.
int32_t AllocLocked(uint32_t size, bool zeroFill, void** address, MemHandle* handle);

// Unlocks and frees a block: RC_OK, RC_UNLOCK_FAILED or RC_FREE_FAILED.
int32_t ReleaseLocked(MemHandle handle);

}  // namespace pzn
