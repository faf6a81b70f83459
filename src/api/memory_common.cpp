/*
 * Joins the platform's memory calls in pairs, so that after AllocLocked a caller holds either a
 * locked block with its handle or nothing.
 */
#include "api/memory.h"

namespace pzn {

int32_t AllocLocked(uint32_t size, bool zeroFill, void** address, MemHandle* handle) {
  *address = nullptr;
  *handle = 0;
  const MemHandle h = MemAllocate(size, zeroFill);
  if (h == 0) return RC_ALLOC_FAILED;
  void* p = MemLock(h);
  if (p == nullptr) {
    MemFree(h);
    return RC_LOCK_FAILED;
  }
  *address = p;
  *handle = h;
  return RC_OK;
}

int32_t ReleaseLocked(MemHandle handle) {
  // A block that stays locked is not freed.
  if (MemUnlock(handle) != 0) return RC_UNLOCK_FAILED;
  if (MemFree(handle) != 0) return RC_FREE_FAILED;
  return RC_OK;
}

}  // namespace pzn
