// Builders of the resources the three-size engine reads.
#pragma once

#include "support/resource_bytes.h"

namespace pzn::threesize::testing {

using pzn::testing::Bytes;
using pzn::testing::IdList;
using pzn::testing::PatternMatrix;
using pzn::testing::Put16;
using pzn::testing::Put32;
using pzn::testing::SplitEntry;
using pzn::testing::SplitTable;

}  // namespace pzn::threesize::testing
