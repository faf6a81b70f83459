// The colour-conversion instance record and the buffers it owns.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

// A copy of one optional table's grid, kept with the instance.
struct ExtraTable {
  MemHandle dataHandle;
  uint8_t* data;
  int32_t channels;
  int32_t nodeCounts[3];
  int32_t nodeData[3][64];
};

struct ExtraTableSlot {
  MemHandle handle;
  ExtraTable* table;
};

struct InkControl;

}  // namespace pzn

struct CmInstance {
  MemHandle selfHandle;
  CmSettings settings;
  HalftoneParams params;
  int32_t state;
  CmLut* lut;
  MemHandle lutHandle;
  pzn::InkControl* inkControl;
  int16_t nameCSel;
  int16_t tableFormat;
  int32_t defaultNameC;
  int16_t blackIndex;
  int16_t pixelStride;
  int16_t inputOffset1;
  int16_t inputOffset2;
  int16_t inputOffset3;
  int16_t indexVersion;
  int32_t resourceBase;
  int32_t profileId;
  int32_t halftoneResource;
  int32_t inkTableOffset;
  int32_t optionalTable1;
  int32_t optionalTable2;
  int32_t gammaResource;
  int32_t halftoneFinal;
  int32_t halftoneExtra;
  int32_t optionalOffsets[3];
  pzn::ExtraTableSlot extraTableA;
  pzn::ExtraTableSlot extraTableB;
  // Set by a failed resource step: what the step left may be incomplete, so
  // every later step is refused and only deletion remains.
  int32_t stepFailed;
};
