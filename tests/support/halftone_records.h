// Parameter blocks and colour-table records for the tests of every engine.
// Each engine has a starting point with values like the demo profile's for
// it; a test names only the fields it is about:
//
//   HalftoneParams params = BlockParams(2).Resolution(1440, 720).PixelRepeat(7);
//   CmLut lut = LutBuilder().OutChannels(8).Resources(4100, 0);
//
// Fields not set stay 0, as in a zero-filled record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "T_pzn73q.h"

namespace pzn::testing {

// The value of extensionTag that lets pixelRepeat -1 choose a mode.
inline constexpr int32_t kThreeSizeExtensionTag = 196808;

class ParamsBuilder {
 public:
  ParamsBuilder() { params_.paramKind = 1; }
  // Starts from a block a test already has.
  explicit ParamsBuilder(const HalftoneParams& start) : params_(start) {}

  ParamsBuilder& InputFormat(int32_t format) {
    params_.inputFormat = format;
    return *this;
  }
  ParamsBuilder& Method(int32_t method) {
    params_.method = method;
    return *this;
  }
  ParamsBuilder& Resolution(int32_t hRes, int32_t vRes) {
    params_.hRes = hRes;
    params_.vRes = vRes;
    return *this;
  }
  ParamsBuilder& OutputBits(int32_t bits) {
    params_.outputBits = bits;
    return *this;
  }
  ParamsBuilder& PixelRepeat(int32_t repeat) {
    params_.pixelRepeat = repeat;
    return *this;
  }
  ParamsBuilder& PlaneMode(int32_t planeMode) {
    params_.planeMode = planeMode;
    return *this;
  }
  ParamsBuilder& RowWidth(int32_t width) {
    params_.rowWidth = width;
    return *this;
  }
  ParamsBuilder& ModeSelect(int32_t select) {
    params_.modeSelect = select;
    return *this;
  }
  ParamsBuilder& ExtensionTag(int32_t tag) {
    params_.extensionTag = tag;
    return *this;
  }

  HalftoneParams Build() const { return params_; }
  operator HalftoneParams() const { return params_; }

 private:
  HalftoneParams params_{};
};

// Mode 6 (mode 3 with pixelRepeat -1, the extension tag and modeSelect 1):
// one level byte per pixel, 720 x 720, two-bit dots, rows of 1024.
inline ParamsBuilder ThreeSizeParams() {
  return ParamsBuilder().InputFormat(0).Method(0).Resolution(720, 720).OutputBits(2).RowWidth(1024);
}

// Mode 11: the three-size block with one-bit dots.
inline ParamsBuilder OneInkParams() { return ThreeSizeParams().OutputBits(1); }

// Modes 7 (outputBits 2) and 8 (outputBits 1): four-byte pixels through
// colour tables, 720 x 720, rows of 64.
inline ParamsBuilder BlockParams(int32_t outputBits) {
  return ParamsBuilder()
      .InputFormat(4)
      .Method(4)
      .Resolution(720, 720)
      .OutputBits(outputBits)
      .RowWidth(64);
}

// Mode 10: three-byte pixels, 360 x 360, two-bit dots, rows of 100.
inline ParamsBuilder FourInkParams() {
  return ParamsBuilder().InputFormat(3).Method(5).Resolution(360, 360).OutputBits(2).RowWidth(100);
}

class LutBuilder {
 public:
  // The duty factors start at 1.0, the factor that leaves levels alone.
  LutBuilder() { DutyFactors(1.0f, 1.0f, 1.0f, 1.0f); }
  // Starts from a record a test already has.
  explicit LutBuilder(const CmLut& start) : lut_(start) {}

  LutBuilder& TableKind(uint32_t kind) {
    lut_.tableKind = kind;
    return *this;
  }
  LutBuilder& OutChannels(uint32_t channels) {
    lut_.outChannels = channels;
    return *this;
  }
  // The resource the halftone instance asks for first, and the final one.
  LutBuilder& Resources(int32_t first, int32_t finalResource) {
    lut_.halftoneResource = first;
    lut_.halftoneFinalResource = finalResource;
    return *this;
  }
  LutBuilder& DutyPercent(int32_t at0, int32_t at255) {
    lut_.dutyAt0 = at0;
    lut_.dutyAt255 = at255;
    return *this;
  }
  LutBuilder& DutyFactors(float c, float m, float y, float k) {
    lut_.dutyC = c;
    lut_.dutyM = m;
    lut_.dutyY = y;
    lut_.dutyK = k;
    return *this;
  }
  // Gray to black falling from 255 at level 0 to 0 at level 255.
  LutBuilder& FallingGrayToBlack() {
    for (int i = 0; i < 256; ++i) lut_.grayBlackCurve[i] = static_cast<uint8_t>(255 - i);
    return *this;
  }
  LutBuilder& Axis(int axis, const std::vector<uint8_t>& nodes) {
    lut_.gridPoints[axis] = static_cast<int32_t>(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k) lut_.gridNodes[axis][k] = nodes[k];
    return *this;
  }
  // The grid stays the test's; a non-zero handle is never released by the
  // library.
  LutBuilder& Grid(uint8_t* data, MemHandle handle = 0) {
    lut_.gridData = data;
    lut_.gridDataHandle = handle;
    return *this;
  }

  // The bytes of a grid over the axes and channels set so far, for the
  // test to allocate before handing it to Grid().
  size_t GridBytes() const {
    size_t bytes = lut_.outChannels;
    for (int32_t nodes : lut_.gridPoints) bytes *= static_cast<size_t>(nodes);
    return bytes;
  }

  CmLut Build() const { return lut_; }
  operator CmLut() const { return lut_; }

 private:
  CmLut lut_{};
};

}  // namespace pzn::testing
