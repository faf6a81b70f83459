// A three-size instance assembled by hand, its tables held by the fixture,
// so that the band routine and the kernels can be run on chosen tables.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engines/shared/instance.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/setup/dot_shares.h"
#include "engines/threesize/setup/tables.h"
#include "engines/threesize/threesize.h"
#include "halftone/engine.h"
#include "support/halftone_records.h"

namespace pzn::threesize::testing {

// Each table lives in a vector here, and the instance's blocks hold bare pointers into those
// vectors. A setter that replaces a vector must therefore call Attach again, and this object must
// outlive every use of the pointer from get().
class HandBuiltInstance {
 public:
  HandBuiltInstance(int32_t hRes, int32_t vRes, int32_t width) : instance_{} {
    instance_.params = pzn::testing::ThreeSizeParams().Resolution(hRes, vRes).RowWidth(width);
    instance_.replicate = 1;
    instance_.mode = kModeThreeSize;
    instance_.bandLimits = EngineOfMode(kModeThreeSize)->bandLimits;
    instance_.spreadLimits[0] = 15;
    instance_.spreadLimits[1] = 3;
    instance_.spreadLimits[2] = 1;
    // The margins on both sides take the error that dots near the row's ends spread past them; a
    // row of 32 dots holds 32 + 2 x kErrorRowMargin cells.
    for (auto& row : errorRows_) row.assign(width + 2 * kErrorRowMargin, 0);
    thresholds_.assign(256, 128);
    shares_.assign(256, DotShare{0, 0, 0});
    // Span 1 and the curve 255 - i: the level index of input g is g.
    jitter_.assign(257, 0);
    jitter_[0] = 1;
    // Entry 0 is the span, so input g is looked up at entry 1 + 255 - g; input 200 reads entry 56,
    // which holds 255 - 55 = 200.
    for (int i = 0; i < 256; ++i) jitter_[1 + i] = static_cast<int16_t>(255 - i);
    SetMatrix(1, 1, {100});
    Attach();
  }

  // A copied instance would keep pointing into the source's vectors.
  HandBuiltInstance(const HandBuiltInstance&) = delete;
  HandBuiltInstance& operator=(const HandBuiltInstance&) = delete;

  HalftoneInstance* get() { return &instance_; }

  void SetMatrix(int32_t width, int32_t height, std::vector<uint16_t> cells) {
    matrix_ = std::move(cells);
    instance_.matrixWidth = width;
    instance_.matrixHeight = height;
    instance_.matrixCells = width * height;
    Attach();
  }
  void SetJitter(std::vector<int16_t> entries) {
    jitter_ = std::move(entries);
    Attach();
  }
  // Assigning the same 256 elements again keeps the vector's buffer, so the block stays valid
  // without Attach.
  void SetAllShares(DotShare share) { shares_.assign(256, share); }
  void SetReplication(int32_t pixelRepeat, int32_t replicate) {
    instance_.params.pixelRepeat = pixelRepeat;
    instance_.replicate = replicate;
    // The fill is not 0, so a byte read before it is written would count as inked input, not as a
    // blank.
    replication_.assign(instance_.params.rowWidth, 0xEE);
    Attach();
  }

  std::vector<int16_t>& thresholds() { return thresholds_; }
  std::vector<DotShare>& shares() { return shares_; }
  // Cell of dot x of a plane (0 large, 1 medium, 2 small).
  int32_t& Cell(int plane, int32_t x) { return errorRows_[plane][kErrorRowMargin + x]; }
  std::vector<int32_t>& Row(int plane) { return errorRows_[plane]; }

 private:
  void Attach() {
    for (int plane = 0; plane < 3; ++plane) View(kFirstErrorRowSlot + plane, errorRows_[plane]);
    View(kThresholdSlot, thresholds_);
    View(kDotSharesSlot, shares_);
    View(kJitterSlot, jitter_);
    View(kMatrixSlot, matrix_);
    View(kReplicationSlot, replication_);
    // Runs last, when the slots above are filled.
    ThreeSizeCompleteSequence(&instance_);
  }
  template <class T>
  void View(int slot, std::vector<T>& data) {
    // Handle 0 marks the block as not owned here: the vector frees the memory.
    instance_.blocks[slot] = MemBlock{static_cast<int32_t>(data.size() * sizeof(T)),
                                      data.empty() ? nullptr : data.data(), 0};
  }

  HalftoneInstance instance_;
  std::vector<int32_t> errorRows_[3];
  std::vector<int16_t> thresholds_;
  std::vector<DotShare> shares_;
  std::vector<int16_t> jitter_;
  std::vector<uint16_t> matrix_;
  std::vector<uint8_t> replication_;
};

}  // namespace pzn::threesize::testing
