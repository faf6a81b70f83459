// The state one block quantizer keeps for one ink at one dot level while a
// band is converted, and the wrapping arithmetic its error terms use.
#pragma once

#include <cstdint>

#include "api/wrapping.h"

namespace pzn::blocked {

// Block positions, in the order the values of a block are passed, and
// their flag bits.
enum BlockPosition { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };
constexpr uint8_t kFlagTopLeft = 1;
constexpr uint8_t kFlagTopRight = 2;
constexpr uint8_t kFlagBottomLeft = 4;
constexpr uint8_t kFlagBottomRight = 8;
constexpr uint8_t kAllFlags = 15;

constexpr uint8_t PositionFlag(int position) { return static_cast<uint8_t>(1u << position); }

// Error terms are signed 32-bit with wrap-around, so that no table content
// can make them undefined.
constexpr int32_t Sum(int32_t a) { return a; }
template <class... Rest>
constexpr int32_t Sum(int32_t a, int32_t b, Rest... rest) {
  return Sum(WrapAdd(a, b), rest...);
}
inline void AddTo(int32_t& cell, int32_t share) { cell = WrapAdd(cell, share); }

struct ChannelState {
  // The channel's error row, indexed by dot (margins of 40 cells both
  // sides). At and right of the block it holds the error arriving for the
  // current row pair, left of it the error for the next row pair.
  int32_t* errors;
  // Shifted right by every block, its top bit set again by every block with
  // ink; while it is non-zero, blank blocks still pass error on.
  int32_t inkPresence;
  // Flags of recent blocks, newest in bits 0 .. 3.
  uint32_t dotHistory;
  // Error carried into the next block's top-left and bottom-left dot.
  int32_t carryTop;
  int32_t carryBottom;
  // Error-row values waiting for the next block: pending0 becomes the cell
  // of this block's left column, pending1 part of the right column's,
  // pending2 feeds the next pending0.
  int32_t pending0;
  int32_t pending1;
  int32_t pending2;
  // Dot flags of the last block.
  uint8_t flags;
};

// The state every channel starts a band call with.
inline ChannelState FreshChannel(int32_t* errors, int32_t inkPresenceStart) {
  return ChannelState{errors, inkPresenceStart, 0, 0, 0, 0, 0, 0, 0};
}

// Asks for the error cells a little ahead of the block at `column`: the
// channels read 21 rows side by side, more streams than the processor
// follows on its own, and the rows are too long to stay in its near cache.
inline void PrefetchErrorsAhead(const ChannelState& channel, int32_t column) {
#if defined(__GNUC__)
  // In integers: near the row's end the address lies past it, which only a
  // prefetch may touch.
  constexpr uintptr_t kBytesAhead = 48 * sizeof(int32_t);
  __builtin_prefetch(reinterpret_cast<const void*>(
      reinterpret_cast<uintptr_t>(channel.errors + column) + kBytesAhead));
#else
  (void)channel;
  (void)column;
#endif
}

}  // namespace pzn::blocked
