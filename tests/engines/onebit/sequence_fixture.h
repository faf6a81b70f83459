// A colour-table record and the resources of a mode-11 instance, built by
// hand, with helpers that run the resource sequence through the public
// entry points and check that every test gives its memory back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "support/halftone_records.h"

namespace pzn::testing {

constexpr int32_t kIdListResource = 500;
constexpr int32_t kEntryZeroResource = 600;
// Pattern matrices for entries 1 to 4 of the list.
constexpr int32_t kMatrixResources[5] = {0, 701, 702, 703, 704};

// 16-bit little-endian values, as the resources carry them.
inline std::vector<uint8_t> Words(const std::vector<int32_t>& values) {
  std::vector<uint8_t> bytes;
  for (int32_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

// A width x height pattern matrix whose cells run through 0 to 255 in a
// scattered order.
inline std::vector<uint8_t> PatternMatrix(int width, int height) {
  std::vector<int32_t> cells;
  uint32_t state = 12345;
  for (int i = 0; i < width * height; ++i) {
    state = state * 1103515245u + 12345u;
    cells.push_back(static_cast<int32_t>((state >> 16) & 0xFF));
  }
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(width == 256 ? 255 : width),
                                static_cast<uint8_t>(height == 256 ? 255 : height), 0, 0};
  const std::vector<uint8_t> body = Words(cells);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

class Mode11Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    memtest::Reset();
    liveAtStart_ = memtest::LiveBlocks();
    // Five nodes per axis at 0, 64, 128, 192, 255; the black channel of the
    // nodes read by the level table holds the node's own level.
    const std::vector<uint8_t> positions = {0, 64, 128, 192, 255};
    grid.assign(5 * 5 * 5 * 8, 0);
    for (int k = 0; k < 5; ++k) grid[5 + 8 * k] = positions[k];
    lut = LutBuilder()
              .OutChannels(8)
              .Axis(0, positions)
              .Axis(1, positions)
              .Axis(2, positions)
              .Axis(3, {0})
              .Grid(grid.data())
              .DutyPercent(250, 100)
              .Resources(kIdListResource, 0);

    params = OneInkParams().RowWidth(256);

    idList = Words({kEntryZeroResource, 701, 702, 703, 704, -1});
    entryZero = {0xDE, 0xAD};
    matrix = PatternMatrix(16, 16);
  }
  void TearDown() override {
    if (instance != nullptr) {
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    }
    EXPECT_EQ(memtest::LiveBlocks(), liveAtStart_);
    memtest::Reset();
  }
  int64_t LiveSinceStart() const { return memtest::LiveBlocks() - liveAtStart_; }

  int32_t Create() {
    const HalftoneLuts luts{&lut, nullptr};
    int32_t first = 0;
    const int32_t result = HalftoneNew(&params, &luts, 0, &first, &instance);
    if (result != RC_OK) {
      instance = nullptr;
    } else {
      EXPECT_EQ(first, kIdListResource);
    }
    return result;
  }
  int32_t Feed(const std::vector<uint8_t>& resource, int32_t* next) {
    return HalftoneSetResourceEx(instance, resource.data(), static_cast<uint32_t>(resource.size()),
                                 next);
  }
  // Creates the instance and runs the three steps; stops at the first
  // failure and returns its code.
  int32_t Complete() {
    int32_t result = Create();
    if (result != RC_OK) return result;
    int32_t next = 0;
    if ((result = Feed(idList, &next)) != RC_OK) return result;
    if ((result = Feed(entryZero, &next)) != RC_OK) return result;
    return Feed(matrix, &next);
  }
  void Delete() {
    ASSERT_EQ(HalftoneDelete(instance), RC_OK);
    instance = nullptr;
  }
  int32_t Band(const std::vector<const uint8_t*>& inputs, const std::vector<uint8_t*>& outputs,
               int32_t count, int32_t rowNumber = 0) {
    return Halftone(instance, inputs.data(), outputs.data(), 0, 0, count, 0,
                    static_cast<int32_t>(inputs.size()), rowNumber, 0, 0);
  }

  std::vector<uint8_t> grid;
  CmLut lut{};
  HalftoneParams params{};
  std::vector<uint8_t> idList;
  std::vector<uint8_t> entryZero;
  std::vector<uint8_t> matrix;
  HalftoneInstance* instance = nullptr;

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace pzn::testing
