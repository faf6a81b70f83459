// The record of one ink-control sequence and the parameters that choose a
// correction curve from the difference between two identification numbers.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "cm/cm_instance.h"

namespace pzn {

constexpr int32_t kMaxInks = 20;
constexpr int32_t kMaxIdRecords = 4;
constexpr int32_t kMaxTargets = 3;
constexpr int32_t kCurveLength = 256;

struct CorrectionParams {
  int32_t idStep;
  int32_t noCorrectionRange;
  int32_t lowestValue;
  int32_t rankUpperLimit;
  int32_t rankLowerLimit;
};

// Identification numbers per target: one target per drop size in dual
// mode, a single one otherwise.
struct InkIdTargets {
  int32_t count;
  int32_t targets;
  uint8_t ids[kMaxTargets][kMaxInks];
};

enum CorrectionMode : int32_t { kSingleMode = 1, kDualMode = 2 };

struct InkControl {
  MemHandle selfHandle;
  int32_t step;
  CmInstance* instance;
  CmLut* lut;
  int32_t key;
  uint8_t channelMap[kMaxInks];
  int32_t printerIdLength;
  int32_t printerIdRecords;
  uint8_t printerIdTable[kMaxIdRecords][kMaxInks];
  InkIdTargets printerIds;
  int32_t idCount;
  int32_t idRowLimit;
  uint8_t idRows[kMaxIdRecords][kMaxInks];
  InkIdTargets tableIds;
  uint8_t levelIds[kMaxInks][kCurveLength];
  int32_t correctionMode;
  MemHandle curveBufferHandle;
  uint8_t* curveBuffer;
  CorrectionParams correction;
  // The drop-size table's scratch block while it is held.
  MemHandle scratchHandle;
};

}  // namespace pzn
