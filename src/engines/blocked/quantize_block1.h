// The one-bit block quantizer of mode 8: decides the four dots of one ink in
// a 2 x 2 block and carries the quantization error on. Values are on the
// 0 .. 4080 scale, 4080 being one dot at one position.
#pragma once

#include <cstdint>

#include "engines/blocked/tables.h"

namespace pzn::blocked {

// Dot flags of the block positions; row 1 holds TL and TR, row 2 BL and BR.
constexpr int32_t kTopLeft = 1;
constexpr int32_t kTopRight = 2;
constexpr int32_t kBottomLeft = 4;
constexpr int32_t kBottomRight = 8;

// Block values in position order TL, TR, BL, BR.
struct BlockValues {
  int32_t topLeft;
  int32_t topRight;
  int32_t bottomLeft;
  int32_t bottomRight;
};

// The state of one ink while a band is quantized.
struct OneBitChannel {
  // Error row of the ink: errors[x] is the cell of dot x. At and right of
  // the block it holds error for the current row pair, left of it error for
  // the next pair.
  int32_t* errors;
  // Shifted right by every block; bit 6 set again by every block with ink.
  int32_t inkPresence;
  // Flags of recent blocks, newest in bits 0 to 3.
  uint32_t dotHistory;
  // Error carried right into the next block's TL and BL.
  int32_t carryTop;
  int32_t carryBottom;
  // Error-row values written when the next block runs: pendingLeft becomes
  // the cell two left of it, pendingRight part of the cell just left of it;
  // pendingNext feeds the next pendingLeft.
  int32_t pendingLeft;
  int32_t pendingRight;
  int32_t pendingNext;
  // Dot flags of the ink's last block.
  int32_t flags;
};

// How an inkless block passes its incoming error on: three-eighths shares
// in general, quarter shares for the flat zero-ink shortcut of ink byte 5.
enum class InklessShares { kEighths, kQuarters };

// The state every ink starts a band with.
OneBitChannel FreshOneBitChannel(int32_t* errors);

// Quantizes the block whose left column is `column`. `pool` is the random
// pool value, `penalty` the threshold raise for positions that fired
// recently; `blockThresholds` has 256 entries indexed by the block sum / 64.
void QuantizeBlock1(const BlockValues& values, int32_t pool, int32_t penalty, int32_t column,
                    const int16_t* blockThresholds, OneBitChannel& channel);

// A block without ink: passes the incoming error on while the ink was
// present in one of the last seven blocks, else drops it.
void QuantizeInklessBlock1(int32_t column, InklessShares shares, OneBitChannel& channel);

}  // namespace pzn::blocked
