// A mode-7 or mode-8 instance made from a small colour table, with the
// resources of its sequence.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "T_pzn73q.h"
#include "engines/shared/instance.h"
#include "support/halftone_records.h"

namespace pzn::blocked::testing {

constexpr int32_t kListResource = 100;
constexpr int32_t kFinalResource = 500;
constexpr int16_t kSquareMatrix = 301;
constexpr int16_t kWideMatrix = 302;
constexpr int16_t kWide4Matrix = 303;
constexpr int16_t kTallMatrix = 304;
constexpr int32_t kRowWidth = 64;  // BlockParams' rows; the band limit is one more

// An eight-channel colour table over four axes of `levels.size()` nodes.
struct SourceTable {
  std::vector<uint8_t> grid;
  CmLut lut{};

  explicit SourceTable(std::initializer_list<uint8_t> levels = {0, 255})
      : SourceTable(std::vector<uint8_t>(levels)) {}
  explicit SourceTable(const std::vector<uint8_t>& levels) {
    const auto points = static_cast<int32_t>(levels.size());
    grid.assign(static_cast<size_t>(points) * points * points * points * 8, 0);
    pzn::testing::LutBuilder builder;
    builder.TableKind(1)
        .OutChannels(8)
        .Resources(kListResource, kFinalResource)
        .Grid(grid.data(), 1);
    for (int axis = 0; axis < 4; ++axis) builder.Axis(axis, levels);
    lut = builder;
  }
  // Byte offset of source node (i0, i1, i2, i3).
  size_t Node(int i0, int i1, int i2, int i3) const {
    const size_t n = static_cast<size_t>(lut.gridPoints[0]);
    return (((i0 * n + i1) * n + i2) * n + i3) * 8;
  }
};

// A source table whose every channel is `level` at every node.
inline SourceTable UniformTable(uint8_t level) {
  SourceTable table;
  std::fill(table.grid.begin(), table.grid.end(), level);
  return table;
}

using pzn::testing::BlockParams;

inline std::vector<uint8_t> ResourceList(std::initializer_list<int16_t> numbers) {
  std::vector<uint8_t> bytes;
  for (int16_t n : numbers) {
    bytes.push_back(static_cast<uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
  }
  return bytes;
}

inline std::vector<uint8_t> StandardList() {
  return ResourceList({200, kSquareMatrix, kWideMatrix, kWide4Matrix, kTallMatrix, -1});
}

// A 2 x 2 pattern matrix.
inline std::vector<uint8_t> PatternMatrix() { return {2, 2, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}; }

// A DotSplitTable of 512 entries; sample(entry, amount) gives each sample.
template <typename Sample>
std::vector<uint8_t> DotSplitTable(uint16_t sampleWidth, uint16_t scaleExponent, Sample sample,
                                   int16_t count = 512) {
  const bool wide = sampleWidth == 16;
  std::vector<uint8_t> bytes(32 + 512 * 3 * (wide ? 2 : 1), 0);
  const uint32_t total = static_cast<uint32_t>(bytes.size());
  std::memcpy(&bytes[0], &total, 4);
  const uint8_t tag[4] = {0xFB, 0x69, 0xF7, 0xDC};
  std::memcpy(&bytes[4], tag, 4);
  bytes[16] = 3;
  bytes[18] = static_cast<uint8_t>(count & 0xFF);
  bytes[19] = static_cast<uint8_t>((count >> 8) & 0xFF);
  bytes[20] = static_cast<uint8_t>(sampleWidth);
  bytes[22] = static_cast<uint8_t>(scaleExponent);
  for (int entry = 0; entry < 512; ++entry) {
    for (int amount = 0; amount < 3; ++amount) {
      const uint32_t value = sample(entry, amount);
      const size_t at = 32 + (static_cast<size_t>(entry) * 3 + amount) * (wide ? 2 : 1);
      bytes[at] = static_cast<uint8_t>(value & 0xFF);
      if (wide) bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
  }
  return bytes;
}

inline std::vector<uint8_t> FlatDotSplitTable() {
  return DotSplitTable(8, 0, [](int, int amount) { return 10u * (amount + 1); });
}

// Entry r holds a large-dot amount of r / 2 (8-bit samples, worth 16
// each): a source level L comes out as about L x 16 of the 4080 of a dot,
// and the top entries as a large dot everywhere.
inline std::vector<uint8_t> LargeDotSplitTable() {
  return DotSplitTable(8, 0, [](int entry, int amount) {
    return amount == 2 ? static_cast<uint32_t>(entry / 2) : 0u;
  });
}

// An instance created through the library's entry points, deleted at the end.
class BlockedInstance {
 public:
  BlockedInstance(const HalftoneParams& params, const CmLut& primary,
                  const CmLut* secondary = nullptr) {
    const HalftoneLuts luts{&primary, secondary};
    created = HalftoneNew(&params, &luts, 0, &next, &instance);
  }
  ~BlockedInstance() {
    if (created == RC_OK) {
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    }
  }
  BlockedInstance(const BlockedInstance&) = delete;
  BlockedInstance& operator=(const BlockedInstance&) = delete;

  int32_t Step(const std::vector<uint8_t>& resource) {
    return HalftoneSetResourceEx(instance, resource.data(), static_cast<uint32_t>(resource.size()),
                                 &next);
  }
  // Runs steps 1 to 3 (the whole sequence of mode 8); every step must pass.
  void TakeTablesAndMatrix() {
    ASSERT_EQ(created, RC_OK);
    ASSERT_EQ(Step(StandardList()), RC_OK);
    ASSERT_EQ(Step({}), RC_OK);
    ASSERT_EQ(Step(PatternMatrix()), RC_OK);
  }
  void Complete() {
    TakeTablesAndMatrix();
    if (instance->mode == kModeTwoBitBlocks) {
      ASSERT_EQ(Step(FlatDotSplitTable()), RC_OK);
    }
  }

  int32_t created = -1;
  int32_t next = 0;
  HalftoneInstance* instance = nullptr;
};

}  // namespace pzn::blocked::testing
