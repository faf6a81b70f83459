// One channel of a two-bit block quantizer over a zeroed error row, with
// every threshold at one value: the fixture the quantizer tests share.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engines/blocked/two_bit/square_quantizer.h"

namespace pzn::blocked::testing {

using Quantizer = void (*)(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                           const int16_t* thresholds, int32_t column, ChannelState& channel,
                           uint8_t previousFlags);

inline BlockValues Even(int32_t value) { return BlockValues{{value, value, value, value}}; }

template <Quantizer kQuantize>
class QuantizerTest : public ::testing::Test {
 protected:
  static constexpr int32_t kColumn = 40;

  QuantizerTest(int32_t inkPresenceTop, int32_t penalty)
      : row_(200, 0), inkPresenceTop_(inkPresenceTop), penalty_(penalty) {
    Reset();
    SetThresholds(1000);
  }

  void Reset() {
    row_.assign(row_.size(), 0);
    ResetChannel();
  }
  // A fresh channel over the row as it stands.
  void ResetChannel() { channel_ = FreshChannel(row_.data() + 60, inkPresenceTop_); }
  void SetThresholds(int16_t value) {
    for (int16_t& t : thresholds_) t = value;
  }
  int32_t& E(int32_t offset) { return channel_.errors[kColumn + offset]; }

  void Run(int level, BlockValues values, int32_t pool, uint8_t previousFlags = 0) {
    RunAt(kColumn, level, values, pool, previousFlags);
  }
  void RunAt(int32_t column, int level, BlockValues values, int32_t pool,
             uint8_t previousFlags = 0) {
    kQuantize(level, values, pool, penalty_, thresholds_, column, channel_, previousFlags);
  }

  // A run of blank blocks from column 22 on, each receiving `incoming`: the
  // first `passing` carry at least `least` on, the next two drop the error.
  // The run starts on a fresh channel and again after a block with ink
  // (m = 100, no dot), which leaves the ink-presence register at
  // `presenceAfterInk`.
  void ExpectBlankRun(int level, int32_t incoming, int passing, int32_t least,
                      int32_t presenceAfterInk) {
    for (bool inkedFirst : {false, true}) {
      Reset();
      int32_t column = 20;
      if (inkedFirst) {
        RunAt(column, level, Even(25), 0);
        EXPECT_EQ(channel_.inkPresence, presenceAfterInk);
      }
      for (int blank = 1; blank <= passing + 2; ++blank) {
        column += 2;
        channel_.errors[column] = incoming;
        RunAt(column, level, Even(0), 0);
        if (blank <= passing) {
          EXPECT_GE(channel_.carryTop, least)
              << "blank block " << blank << " inked first " << inkedFirst;
        } else {
          EXPECT_EQ(channel_.carryTop, 0)
              << "blank block " << blank << " inked first " << inkedFirst;
        }
      }
      EXPECT_EQ(channel_.inkPresence, 0);
    }
  }

  // The cells from i - 20 to i + 20 that differ from `expected` (absent
  // offsets expect 0), as "offset: value" text.
  std::string CellsApartFrom(const std::map<int32_t, int32_t>& expected) {
    std::string apart;
    for (int32_t offset = -20; offset <= 20; ++offset) {
      const auto found = expected.find(offset);
      const int32_t want = found == expected.end() ? 0 : found->second;
      if (E(offset) != want)
        apart += std::to_string(offset) + ": " + std::to_string(E(offset)) + " ";
    }
    return apart;
  }

  // Error held by the row, the carries and the pending cells.
  int32_t Held() const {
    int32_t total = channel_.carryTop + channel_.carryBottom + channel_.pending0 +
                    channel_.pending1 + channel_.pending2;
    for (int32_t cell : row_) total += cell;
    return total;
  }

  std::vector<int32_t> row_;
  int32_t inkPresenceTop_;
  int32_t penalty_;
  ChannelState channel_;
  int16_t thresholds_[256];
};

}  // namespace pzn::blocked::testing
