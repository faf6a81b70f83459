// The caller's ink identification records (option key 512).
#pragma once

#include <cstdint>

#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// Reads the records into key, printerIdLength, printerIdRecords and
// printerIdTable. False for a list that breaks the rules (different key
// bytes or lengths, more than four records or twenty inks, a number above
// 127, no record at all); such a list counts as absent.
bool ReadPrinterIds(const uint8_t* list, InkControl* record);

}  // namespace pzn
