// Movable memory emulated with a handle table, for platforms without a
// global-memory API. A handle is (slot + 1) << 8 | generation, never an
// address, so a stale or foreign handle is recognised and refused.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "api/memory.h"
#include "api/memory_testing.h"

namespace pzn {
namespace {

// A slot outlives the blocks it holds. The generation is kept when a block is freed, which lets
// the next block in the same slot get a different handle.
struct Slot {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t lockCount = 0;
  uint8_t generation = 0;
  bool inUse = false;
};

// One mutex guards all of this. Slots are never removed, only listed in freeSlots for reuse, so an
// index taken from a handle keeps its meaning. calls and failAt are indexed by the numeric value
// of memtest::Op.
struct HandleTable {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  int64_t live = 0;
  int64_t calls[4] = {0, 0, 0, 0};
  int64_t failAt[4] = {0, 0, 0, 0};
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// Counts a call of op; true when the test hooks ask this call to fail.
bool CountAndCheckFailure(HandleTable& t, memtest::Op op) {
  const int i = static_cast<int>(op);
  // Counted before the comparison, so failed calls count too. failAt holds an absolute call number
  // and is cleared once hit, which makes each requested failure happen once.
  ++t.calls[i];
  if (t.failAt[i] != 0 && t.calls[i] == t.failAt[i]) {
    t.failAt[i] = 0;
    return true;
  }
  return false;
}

// The caller must hold the mutex, and may use the pointer only while holding it, because a new
// slot can make the vector move its elements. Handle 0x301 means index 3, slot 2, generation 1.
Slot* Find(HandleTable& t, MemHandle handle) {
  const uintptr_t index = (handle >> 8);
  if (index == 0 || index > t.slots.size()) return nullptr;
  Slot& s = t.slots[index - 1];
  if (!s.inUse || s.generation != static_cast<uint8_t>(handle & 0xFF)) return nullptr;
  return &s;
}

}  // namespace

MemHandle MemAllocate(uint32_t size, bool /*zeroFill*/) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (CountAndCheckFailure(t, memtest::Op::Allocate)) return 0;
  // Every block is zeroed, so results never depend on stale heap contents.
  void* data = std::calloc(size == 0 ? 1 : size, 1);
  // The memory is obtained before a slot is taken, so running out leaves the slot table unchanged.
  if (data == nullptr) return 0;
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.data = data;
  s.size = size;
  s.lockCount = 0;
  s.inUse = true;
  ++s.generation;
  ++t.live;
  // The first block in slot 0 gets (0 + 1) << 8 | 1 = 257. The added 1 keeps every handle
  // non-zero, even when the 8-bit generation wraps to 0.
  return (static_cast<MemHandle>(index) + 1) << 8 | s.generation;
}

void* MemLock(MemHandle handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (CountAndCheckFailure(t, memtest::Op::Lock)) return nullptr;
  Slot* s = Find(t, handle);
  if (s == nullptr) return nullptr;
  ++s->lockCount;
  return s->data;
}

// Locks nest: after two MemLock calls the first unlock returns 1 and the second 0. An unknown
// handle also gives 1, while a block that isn't locked gives 0.
int32_t MemUnlock(MemHandle handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (CountAndCheckFailure(t, memtest::Op::Unlock)) return 1;
  Slot* s = Find(t, handle);
  if (s == nullptr) return 1;
  if (s->lockCount > 0) --s->lockCount;
  return s->lockCount != 0 ? 1 : 0;
}

MemHandle MemFree(MemHandle handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  if (CountAndCheckFailure(t, memtest::Op::Free)) return handle;
  Slot* s = Find(t, handle);
  // A locked block is refused, so an address handed out by MemLock stays valid until the matching
  // unlock.
  if (s == nullptr || s->lockCount != 0) return handle;
  std::free(s->data);
  s->data = nullptr;
  s->inUse = false;
  t.freeSlots.push_back(static_cast<uint32_t>((handle >> 8) - 1));
  --t.live;
  return 0;
}

bool MemBlockSize(MemHandle handle, const void* address, uint32_t* size) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  const Slot* s = Find(t, handle);
  if (s == nullptr || s->lockCount == 0 || s->data != address) return false;
  *size = s->size;
  return true;
}

namespace memtest {

int64_t LiveBlocks() {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return t.live;
}

int64_t Calls(Op op) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return t.calls[static_cast<int>(op)];
}

void FailNth(Op op, int64_t k) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  // Stored as an absolute count: with 5 calls made, k = 1 gives 6, the very next call.
  t.failAt[static_cast<int>(op)] = k == 0 ? 0 : t.calls[static_cast<int>(op)] + k;
}

void Reset() {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.mutex);
  for (int i = 0; i < 4; ++i) {
    t.calls[i] = 0;
    t.failAt[i] = 0;
  }
}

}  // namespace memtest
}  // namespace pzn
