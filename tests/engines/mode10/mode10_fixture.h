// Builders of the engine's resources and an instance record put together
// by hand, for driving the resource sequence and the band kernel directly.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "T_pzn73q.h"
#include "api/memory.h"
#include "api/resource_view.h"
#include "engines/mode10/mode10.h"
#include "engines/mode10/setup/tables.h"
#include "engines/shared/instance.h"
#include "halftone/engine.h"
#include "support/halftone_records.h"
#include "support/resource_bytes.h"

namespace pzn::mode10::testing {

using pzn::testing::Bytes;
using pzn::testing::IdList;
using pzn::testing::Put16;
using pzn::testing::Put32;
using Split = pzn::testing::SplitEntry;  // {small, medium, large}

// 0, 8, 16, ..., 247, 255: 32 rising levels.
inline std::vector<uint8_t> EvenLevels() {
  std::vector<uint8_t> levels(kGridNodes);
  for (int n = 0; n < kGridNodes; ++n) levels[n] = static_cast<uint8_t>(n * 255 / 31);
  return levels;
}

inline Bytes NodeList(const std::vector<uint8_t>& levels, uint16_t count = kGridNodes) {
  Bytes b(2 + levels.size());
  Put16(b, 0, count);
  std::memcpy(b.data() + 2, levels.data(), levels.size());
  return b;
}

// cells row by row; a side of 256 is stored as 255.
inline Bytes Matrix(int width, int height, const std::vector<uint16_t>& cells) {
  return pzn::testing::PatternMatrix(static_cast<uint8_t>(width == 256 ? 255 : width),
                                     static_cast<uint8_t>(height == 256 ? 255 : height), cells);
}

// Ranks 0 .. W*H-1 row by row.
inline Bytes RankMatrix(int width, int height) {
  std::vector<uint16_t> cells(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint16_t>(i);
  return Matrix(width, height, cells);
}

// The header's count is the number of entries.
inline Bytes SplitTable(const std::vector<Split>& entries) {
  Bytes b = pzn::testing::SplitTable(entries);
  Put16(b, 20, 8);
  return b;
}

inline std::vector<Split> UniformSplit(Split split) { return std::vector<Split>(256, split); }

// A colour grid of points^3 nodes, four bytes per node, on the given levels.
struct OldGrid {
  std::vector<uint8_t> levels;
  Bytes data;

  int Points() const { return static_cast<int>(levels.size()); }
  uint8_t* Node(int a, int b, int c) {
    const int n = Points();
    return data.data() + 4 * ((static_cast<size_t>(a) * n + b) * n + c);
  }
  static OldGrid Filled(std::vector<uint8_t> levels, uint8_t value) {
    OldGrid g{std::move(levels), {}};
    g.data.assign(4 * static_cast<size_t>(g.Points()) * g.Points() * g.Points(), value);
    return g;
  }
};

constexpr int16_t kNodeListNumber = 100;
constexpr int16_t kSquareMatrixNumber = 101;
constexpr int16_t kWideMatrixNumber = 102;
constexpr int16_t kTallMatrixNumber = 104;
constexpr int32_t kSplitTableNumber = 4321;

// An instance record as creation leaves it for mode 10, with its buffers
// released through the memory layer at the end.
class Mode10Instance {
 public:
  explicit Mode10Instance(int32_t rowWidth = 100, int32_t hRes = 360, int32_t vRes = 360) {
    std::memset(&in_, 0, sizeof in_);
    // HalftoneNew's copy: the band limit is one more than the caller's.
    in_.params = pzn::testing::FourInkParams().Resolution(hRes, vRes).RowWidth(rowWidth + 1);
    in_.mode = kModeFourInk;
    in_.bandLimits = EngineOfMode(kModeFourInk)->bandLimits;
    in_.replicate = 1;
    in_.lutCount = 1;
    in_.luts[0] = pzn::testing::LutBuilder().Resources(0, kSplitTableNumber);
    in_.luts[1] = pzn::testing::LutBuilder();
  }
  ~Mode10Instance() { Release(); }
  Mode10Instance(const Mode10Instance&) = delete;
  Mode10Instance& operator=(const Mode10Instance&) = delete;

  HalftoneInstance* get() { return &in_; }
  HalftoneInstance& operator*() { return in_; }
  HalftoneInstance* operator->() { return &in_; }

  // Gives table copy `copy` this grid (kept alive by the fixture).
  void UseGrid(int copy, OldGrid grid) {
    grids_[copy] = std::move(grid);
    const std::vector<uint8_t>& levels = grids_[copy].levels;
    in_.luts[copy] = pzn::testing::LutBuilder(in_.luts[copy])
                         .OutChannels(4)
                         .Axis(0, levels)
                         .Axis(1, levels)
                         .Axis(2, levels)
                         .Axis(3, {0})
                         .Grid(grids_[copy].data.data(), kForeignHandle);
    if (copy == 1) in_.lutCount = 2;
  }

  int32_t Step(const Bytes& resource, int32_t* next) {
    return Mode10ResourceStep(&in_, ResourceView::Unbounded(resource.data()), next);
  }
  int32_t StepBounded(const Bytes& resource, int32_t* next) {
    return Mode10ResourceStep(&in_, ResourceView::Bounded(resource.data(), resource.size()), next);
  }

  // Runs the four steps; returns the first failure (or RC_OK).
  int32_t Complete(const Bytes& nodeList, const Bytes& matrix, const Bytes& splits) {
    int32_t next = 0;
    const Bytes ids = IdList({kNodeListNumber, kSquareMatrixNumber, kWideMatrixNumber,
                              kSquareMatrixNumber, kTallMatrixNumber});
    for (const Bytes* resource : {&ids, &nodeList, &matrix, &splits}) {
      const int32_t rc = Step(*resource, &next);
      if (rc != RC_OK) return rc;
    }
    return next == -1 ? RC_OK : RC_BAD_RESOURCE;
  }

  // One ink's cells in the interleaved error rows, from the band's first dot.
  class ErrorRowView {
   public:
    explicit ErrorRowView(int32_t* first) : first_(first) {}
    int32_t& operator[](int x) const { return first_[kErrorLanes * x]; }

   private:
    int32_t* first_;
  };
  ErrorRowView ErrorRow(int lane) {
    return ErrorRowView(ErrorCells(in_) + kErrorLanes * 40 + lane);
  }

  void Release() {
    for (MemBlock& block : in_.blocks) {
      if (block.handle != 0) ReleaseLocked(block.handle);
      block = MemBlock{};
    }
  }

 private:
  // Grid memory of the colour-conversion side: never released here.
  static constexpr MemHandle kForeignHandle = 1;
  HalftoneInstance in_;
  OldGrid grids_[2];
};

}  // namespace pzn::mode10::testing
