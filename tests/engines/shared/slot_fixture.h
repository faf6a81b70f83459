// A zeroed halftone instance whose owning slots are released at the end of
// each test, so that shared builders can be tested without an engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "api/memory.h"
#include "api/memory_testing.h"
#include "engines/shared/instance.h"

namespace pzn::testing {

class SlotFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    memtest::Reset();
    liveAtStart_ = memtest::LiveBlocks();
  }
  void TearDown() override {
    ReleaseSlots();
    EXPECT_EQ(memtest::LiveBlocks(), liveAtStart_);
    memtest::Reset();
  }
  void ReleaseSlots() {
    for (MemBlock& block : instance.blocks) {
      if (block.handle != 0) {
        EXPECT_EQ(ReleaseLocked(block.handle), RC_OK);
      }
      block = MemBlock{};
    }
  }
  int64_t LiveSinceStart() const { return memtest::LiveBlocks() - liveAtStart_; }
  template <typename T>
  T* Slot(int slot) {
    return static_cast<T*>(instance.blocks[slot].ptr);
  }

  HalftoneInstance instance{};

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace pzn::testing
