// The memory layer on the Windows global-memory functions.
#include <windows.h>

#include "api/memory.h"

namespace pzn {

// GMEM_MOVEABLE makes GlobalAlloc return a handle instead of an address, so MemLock must come
// before any access. Without zeroFill the contents are undefined.
MemHandle MemAllocate(uint32_t size, bool zeroFill) {
  const UINT flags = zeroFill ? (GMEM_MOVEABLE | GMEM_ZEROINIT) : GMEM_MOVEABLE;
  return reinterpret_cast<MemHandle>(GlobalAlloc(flags, size));
}

void* MemLock(MemHandle handle) { return GlobalLock(reinterpret_cast<HGLOBAL>(handle)); }

int32_t MemUnlock(MemHandle handle) {
  // GlobalUnlock returns non-zero while other locks remain.
  return GlobalUnlock(reinterpret_cast<HGLOBAL>(handle)) ? 1 : 0;
}

MemHandle MemFree(MemHandle handle) {
  return reinterpret_cast<MemHandle>(GlobalFree(reinterpret_cast<HGLOBAL>(handle)));
}

bool MemBlockSize(MemHandle handle, const void* address, uint32_t* size) {
  // A locked block's address leads back to its handle; anything else is not
  // a block of this layer, or not the one the address lies in.
  if (handle == 0 || address == nullptr) return false;
  const HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  if (GlobalHandle(address) != block || (GlobalFlags(block) & GMEM_LOCKCOUNT) == 0) return false;
  const SIZE_T bytes = GlobalSize(block);
  if (bytes == 0 || bytes > UINT32_MAX) return false;
  *size = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace pzn
