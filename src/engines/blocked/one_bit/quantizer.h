// The one-bit block quantizer of mode 8: decides the four dots of one ink in
// a 2 x 2 block and carries the quantization error on. Values are on the
// 0 .. 4080 scale, 4080 being one dot at one position.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/quantizer_steps.h"
#include "engines/blocked/one_bit/levels.h"
#include "engines/blocked/setup/table_layout.h"

namespace pzn::blocked {

// The ink-presence register of a fresh band: seven inkless blocks empty it.
constexpr int32_t kOneBitInkPresenceStart = 0x40;

// How an inkless block passes its incoming error on: three-eighths shares
// in general, quarter shares for the flat zero-ink shortcut of ink byte 5.
enum class InklessShares { kEighths, kQuarters };

// One ink's view of a run of looked-up blocks.
struct OneBitInkRun {
  const BlockLevels* levels;  // levels of each block
  const int16_t* pools;       // the random pool after this ink's advance, by block
  int32_t blocks;
  int32_t firstColumn;  // left column of the first block
  int inkByte;
  // Whether flat white blocks skip the quantizer, passing their error on
  // with `shortcutShares`.
  bool zeroInkShortcut;
  InklessShares shortcutShares;
};

// Quantizes the blocks of the run and writes each block's flags to
// flags[b]. Working on one ink at a time keeps the channel in registers
// across blocks.
void QuantizeBlockRun1(const OneBitInkRun& run, const int16_t* blockThresholds,
                       ChannelState& channel, uint8_t* flags);

}  // namespace pzn::blocked

// Seams for tests, which drive one block at a time with values the level
// decoding would not produce.
namespace pzn::testing {

// Quantizes the block whose left column is `column`. `pool` is the random
// pool value, `penalty` the threshold raise for positions that fired
// recently; `blockThresholds` has 256 entries indexed by the block sum / 64.
void QuantizeOneBitBlock(const blocked::BlockValues& values, int32_t pool, int32_t penalty,
                         int32_t column, const int16_t* blockThresholds,
                         blocked::ChannelState& channel);

// A block without ink: passes the incoming error on while the ink was
// present in one of the last seven blocks, else drops it.
void QuantizeOneBitInklessBlock(int32_t column, blocked::InklessShares shares,
                                blocked::ChannelState& channel);

}  // namespace pzn::testing
