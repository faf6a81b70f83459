// The contract between the block error-diffusion band frame and its
// kernels: two rows at once, an even number of dots. A kernel sees only the
// job record the band frame fills from the instance and the band's rows.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "engines/blocked/block/upkeep.h"
#include "engines/blocked/limits.h"
#include "engines/blocked/setup/table_layout.h"

namespace pzn {

struct KernelArgs {
  const uint8_t* inputRows[4];  // pixels row 1, pixels row 2, attributes row 1, row 2
  uint8_t* outputRows[2];
  int32_t planeStride;
  int32_t bitOffset;
  int32_t count;  // even
  int32_t start;  // index of the first dot in the page row
  int32_t rowCount;
  int32_t rowNumber;
  int32_t passThroughA;
  int32_t passThroughB;
};

// What a kernel works with besides the band's rows: the instance's fixed
// parameters and tables, its error rows, and where the last band ended,
// which every kernel call reads and moves on.
struct BlockJob {
  const uint8_t* denseLuts[2];                 // by attribute: 0x55 the first, else the second
  const blocked::LevelSplitEntry* levelSplit;  // 256 entries, by axis level
  // 256 dot thresholds on the 0 .. 4080 scale, by block sum >> 6.
  const int16_t* blockThresholds;
  const blocked::DotMixEntry* dotMix;  // mode 7 only: 512 entries
  // The cell of dot 0 of each error row; cells -40 .. bandLimit + 39 exist.
  int32_t* errorRows[blocked::kErrorRowCount];
  int32_t bandLimit;
  int32_t pixelRepeat;  // as the kernels read it (KernelPixelRepeat)
  int32_t outputBits;
  // One input row serves both rows (plane mode 1); the second input pointer
  // is then the attribute row.
  bool sharesInputRow;
  blocked::BandHistory history;
};

using BlockKernel = int32_t (*)(BlockJob& job, const KernelArgs& args);

// Two-bit kernels of mode 7, by resolution ratio.
int32_t TwoBitKernelSquare(BlockJob& job, const KernelArgs& args);  // hRes == vRes
int32_t TwoBitKernelTall(BlockJob& job, const KernelArgs& args);    // 2 hRes == vRes
int32_t TwoBitKernelWide(BlockJob& job, const KernelArgs& args);    // hRes == 2 vRes
int32_t TwoBitKernel2880(BlockJob& job, const KernelArgs& args);    // 2880 x 720
// One-bit kernel of mode 8.
int32_t OneBitKernel(BlockJob& job, const KernelArgs& args);

}  // namespace pzn
