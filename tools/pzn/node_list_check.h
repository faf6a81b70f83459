// The rule every node list the library interpolates over must keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pzn/byte_reader.h"

namespace pzn::cli {

// Throws DecodeError unless the levels start at 0, end at 255 and rise
// strictly; firstByte is where the list starts in the resource.
inline void CheckNodeList(const std::vector<uint8_t>& levels, size_t firstByte,
                          const std::string& what) {
  if (levels.size() < 2)
    throw DecodeError(what + " at byte " + std::to_string(firstByte) + " has fewer than 2 nodes");
  if (levels.front() != 0) {
    throw DecodeError(what + " starts at level " + std::to_string(levels.front()) +
                      ", not 0 (byte " + std::to_string(firstByte) + ")");
  }
  if (levels.back() != 255) {
    throw DecodeError(what + " ends at level " + std::to_string(levels.back()) +
                      ", not 255 (byte " + std::to_string(firstByte + levels.size() - 1) + ")");
  }
  for (size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] <= levels[i - 1]) {
      throw DecodeError(what + " does not rise at node " + std::to_string(i) + " (byte " +
                        std::to_string(firstByte + i) + ": " + std::to_string(levels[i - 1]) +
                        " then " + std::to_string(levels[i]) + ")");
    }
  }
}

}  // namespace pzn::cli
