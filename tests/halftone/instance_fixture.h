// A fixture creating halftone instances from the shared parameter and
// colour-table builders, with a check that every test gives back its memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "engines/shared/instance.h"
#include "support/halftone_records.h"

namespace pzn::testing {

class InstanceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    memtest::Reset();
    liveAtStart_ = memtest::LiveBlocks();
  }
  void TearDown() override {
    EXPECT_EQ(memtest::LiveBlocks(), liveAtStart_);
    memtest::Reset();
  }
  int64_t LiveSinceStart() const { return memtest::LiveBlocks() - liveAtStart_; }

  // Creates an instance from params and the fixture's tables.
  int32_t Create(const HalftoneParams& params) {
    const HalftoneLuts luts{&primary, hasSecondary ? &secondary : nullptr};
    instance = nullptr;
    firstResource = 0;
    return HalftoneNew(&params, &luts, 0, &firstResource, &instance);
  }

  CmLut primary = LutBuilder().OutChannels(8).Resources(4100, 0);
  CmLut secondary = LutBuilder().OutChannels(8).Resources(4100, 0);
  bool hasSecondary = false;
  HalftoneInstance* instance = nullptr;
  int32_t firstResource = 0;

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace pzn::testing
