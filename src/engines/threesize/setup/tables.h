// Where this engine keeps its tables among the instance's block slots.
#pragma once

#include "engines/shared/instance.h"

namespace pzn::threesize {

inline constexpr int kJitterSlot = 1;
inline constexpr int kFirstErrorRowSlot = 3;  // large, medium, small rows in 3, 4, 5
inline constexpr int kErrorRowCount = 3;
inline constexpr int kMatrixSlot = 24;
inline constexpr int kMatrixCompanionSlot = 25;
inline constexpr int kTableGroupSlot = 26;  // ramp table
inline constexpr int kThresholdSlot = 27;
inline constexpr int kDotSharesSlot = 29;
inline constexpr int kReplicationSlot = 30;

template <class T>
T* SlotData(const HalftoneInstance* instance, int slot) {
  return static_cast<T*>(instance->blocks[slot].ptr);
}

}  // namespace pzn::threesize
