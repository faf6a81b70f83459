// Resources of a complete three-size sequence, built by hand: the list, the
// unread first data resource, a small pattern matrix and a split table.
#pragma once

#include <cstdint>
#include <vector>

#include "T_pzn73q.h"
#include "support/halftone_records.h"
#include "support/resource_bytes.h"

namespace pzn::testing {

constexpr int32_t kListResource = 4100;
constexpr int32_t kFirstDataResource = 10;
constexpr int32_t kSquareMatrixResource = 20;
constexpr int32_t kSplitTableResource = 77;

inline Bytes ResolutionList() {
  return IdList({kFirstDataResource, kSquareMatrixResource, 21, 22, 23});
}

// A 4 x 4 matrix of ranks 0 to 15 spread over the 16-bit range.
inline Bytes SmallMatrix() {
  const uint16_t ranks[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  std::vector<uint16_t> cells;
  for (uint16_t rank : ranks) cells.push_back(static_cast<uint16_t>(rank * 4096));
  return PatternMatrix(4, 4, cells);
}

// 256 entries: the level as large dots up to 128, then shared.
inline Bytes LinearSplitTable() {
  Bytes out(32 + 3 * 256 + 10);
  const uint32_t total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(total >> (8 * i));
  out[4] = 0xFB;
  out[5] = 0x69;
  out[6] = 0xF7;
  out[7] = 0xDC;
  Put16(out, 16, 3);
  Put16(out, 18, 256);
  for (int level = 0; level < 256; ++level) {
    out[32 + 3 * level + 0] = static_cast<uint8_t>(level / 4);
    out[32 + 3 * level + 1] = static_cast<uint8_t>(level / 4);
    out[32 + 3 * level + 2] = static_cast<uint8_t>(level / 2);
  }
  return out;
}

// A colour table whose gray-to-black curve falls from 255 to 0.
inline CmLut ThreeSizeLut() {
  return LutBuilder()
      .OutChannels(8)
      .Resources(kListResource, kSplitTableResource)
      .DutyPercent(100, 100)
      .FallingGrayToBlack();
}

// The three-size block with the extension tag, so that pixelRepeat -1
// chooses the mode by modeSelect.
inline HalftoneParams TaggedThreeSizeParams(int32_t pixelRepeat, int32_t modeSelect) {
  return ThreeSizeParams()
      .PixelRepeat(pixelRepeat)
      .ModeSelect(modeSelect)
      .ExtensionTag(kThreeSizeExtensionTag);
}

}  // namespace pzn::testing
