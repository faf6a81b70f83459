// Parameter blocks and colour-table records built by hand for creating
// halftone instances, with a check that every test gives back its memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "engines/shared/instance.h"

namespace pzn::testing {

inline HalftoneParams OneBitParams() {
  HalftoneParams params{};
  params.paramKind = 1;
  params.inputFormat = 0;
  params.method = 0;
  params.hRes = 720;
  params.vRes = 720;
  params.outputBits = 1;
  params.pixelRepeat = 0;
  params.rowWidth = 1024;
  return params;
}

inline CmLut PlainLut(uint32_t outChannels) {
  CmLut lut{};
  lut.outChannels = outChannels;
  lut.halftoneResource = 4100;
  lut.halftoneFinalResource = 0;
  lut.dutyC = lut.dutyM = lut.dutyY = lut.dutyK = 1.0f;
  return lut;
}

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

  CmLut primary = PlainLut(8);
  CmLut secondary = PlainLut(8);
  bool hasSecondary = false;
  HalftoneInstance* instance = nullptr;
  int32_t firstResource = 0;

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace pzn::testing
