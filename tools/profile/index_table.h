// Writer of the profile index table text (version 500 layout).
#pragma once

#include <string>
#include <vector>

namespace pzn::profile {

struct IndexRow {
  int profileId = 0;
  int optionalTable1 = -1;
  int optionalTable2 = -1;
  int gammaResource = -1;
  int inkTableOffset = -1;
  int halftoneFinal = -1;         // used when inputFormat is not 0
  int halftoneFinalFormat0 = -1;  // used when inputFormat is 0
  int halftoneResource = 0;
  std::string nameA;
  std::string nameB;
  int hRes = 0;
  int vRes = 0;
  std::string nameC;
  int key = 0;
  int bits = 2;
  int halftoneExtra = 0;
  int halftoneExtraFormat0 = 0;
  std::string comment;
};

struct IndexTable {
  std::string title;
  std::vector<IndexRow> rows;
  std::vector<std::string> listA;  // at most 12 names of at most 11 characters
  int listBBase = 0;
  std::vector<std::string> listB;    // at most 255 names of at most 49 characters
  std::vector<std::string> listC;    // at most 12 names of at most 11 characters
  std::string defaultNameC;          // a list-C name
  std::vector<int> optionalOffsets;  // at most 3
};

std::string IndexTableText(const IndexTable& table);

}  // namespace pzn::profile
