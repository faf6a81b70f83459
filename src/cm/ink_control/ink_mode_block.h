// The "mode" block of the "ic_data" text: resolution conditions, then
// entries that name single or dual correction and, per target, how the
// identification rows are compared.
#pragma once

#include "cm/ink_control/ink_control_record.h"
#include "cm/ink_control/ink_text_cursor.h"

namespace pzn {

// Reads the block from just after its opening tag through its closing
// tag, and fills printerIds, tableIds and correctionMode from the first
// entry whose conditions match the instance's resolutions. False refuses
// the text.
bool ReadModeBlock(InkTextCursor& cursor, InkControl* record);

}  // namespace pzn
