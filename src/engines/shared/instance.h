// The halftone instance record and the band arguments every engine gets.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "engines/shared/band_range.h"
#include "engines/shared/simd_target.h"

namespace pzn {

// A buffer of the instance: {size, locked address, handle}. A block with a
// zero handle and a set pointer is a view into another block.
struct MemBlock {
  int32_t size;
  void* ptr;
  MemHandle handle;
};

constexpr int kBlockSlots = 36;

// The halftone modes. HalftoneNew picks one from the parameter block; each
// is served by one engine.
inline constexpr int32_t kModeThreeSizeSelected = 3;  // three dot sizes, by modeSelect 1
inline constexpr int32_t kModeThreeSize = 6;          // three dot sizes
inline constexpr int32_t kModeTwoBitBlocks = 7;       // 2 x 2 blocks, two bits a dot
inline constexpr int32_t kModeOneBitBlocks = 8;       // 2 x 2 blocks, one bit a dot
inline constexpr int32_t kModeFourInk = 10;           // four inks, two bits a dot
inline constexpr int32_t kModeOneBit = 11;            // one ink, one bit a dot

struct HalftoneEngine;

}  // namespace pzn

// The halftone instance. `params` is the caller's parameter block as
// HalftoneNew copied it, with two fields rewritten during setup and read
// under their own names from then on:
//   rowWidth     one more than the caller's: the band limit, the first dot
//                a band may not reach (BandLimit);
//   pixelRepeat  after the replication setups of modes 3, 6 and 7, the
//                repeat within each replicated copy of a pixel, which is
//                what the kernels read (KernelPixelRepeat); `replicate`
//                holds the copies. Other modes keep the caller's value.
struct HalftoneInstance {
  HalftoneParams params;
  int16_t resourceIds[16];
  int32_t lutCount;
  CmLut luts[2];
  pzn::MemBlock blocks[pzn::kBlockSlots];
  int32_t engineWord;
  int32_t lastRow;
  int32_t lastEnd;
  int32_t resourceStep;
  MemHandle selfHandle;
  int32_t matrixWidth;
  int32_t matrixHeight;
  int32_t matrixCells;
  int32_t spreadLimits[4];
  int32_t finalResourceId;
  int32_t replicate;
  int32_t mode;
  // The engine of the mode, set by HalftoneNew; the routing calls through it.
  const pzn::HalftoneEngine* engine;
  // The limits of the engine's bands, copied from its row by HalftoneNew.
  pzn::BandLimits bandLimits;
  // The band kernel the engine chose once, when the sequence completed, for
  // the instance's resolution; stored untyped, read back by the engine in
  // its own kernel type. Null until then, and for engines that choose none.
  void (*bandKernel)();
  uint8_t* attrFillRow;
  uint8_t* pixelFillRow;
  uint8_t* scratchOutRow;
  // Set once the resource sequence has written -1; bands are refused before.
  int32_t sequenceComplete;
  // Set by a failed resource step: the tables may be incomplete, so every
  // later step and band is refused and only deletion remains.
  int32_t sequenceFailed;
  // The SIMD code the engine picks its kernels from when the sequence
  // completes: BestSimdTarget() from HalftoneNew, or a test's choice.
  pzn::SimdTarget simdTarget;
};

namespace pzn {

// The ten band arguments of Halftone, passed to the engines unchanged.
struct BandArgs {
  const uint8_t* const* inputRows;
  uint8_t* const* outputRows;
  int32_t planeStride;
  int32_t bitOffset;
  int32_t count;
  int32_t start;
  int32_t rowCount;
  int32_t rowNumber;
  int32_t spareArg;
  int32_t reservedArg;
};

}  // namespace pzn

namespace pzn {

inline int32_t BandLimit(const HalftoneInstance* instance) { return instance->params.rowWidth; }

inline int32_t KernelPixelRepeat(const HalftoneInstance* instance) {
  return instance->params.pixelRepeat;
}

}  // namespace pzn
