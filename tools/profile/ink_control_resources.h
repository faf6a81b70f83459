// Writers of the ink-control resources: the channel map, the reference
// numbers as "ic_data" text and the correction curves.
#pragma once

#include <string>
#include <vector>

#include "profile/byte_writer.h"

namespace pzn::profile {

struct ChannelMapRecord {
  int key = 0;
  std::vector<int> channels;
};
Bytes ChannelMap(const std::vector<ChannelMapRecord>& records);

struct ModeEntry {
  std::string hRes = "*";  // a number or "*"
  std::string vRes = "*";
  bool dual = false;
  // One {operation, row} per target: "n", "a" or "m" and a row from 1.
  std::vector<std::pair<std::string, int>> targets;
};

struct InkControlText {
  int inkCount = 7;
  std::vector<std::vector<int>> idRows;  // reference numbers, up to 4 rows
  int idStep = 2;
  int lowestValue = 30;
  int rankLowerLimit = 0;
  int rankUpperLimit = 20;
  int noCorrectionRange = 3;
  std::vector<ModeEntry> modes;
};
Bytes InkControlData(const InkControlText& text);

// count curves of 256 bytes; curve c scales ink by 1 + (c - identity) x step,
// so curve `identity` leaves every level unchanged.
Bytes CorrectionCurves(int count, int identity, double step);

}  // namespace pzn::profile
