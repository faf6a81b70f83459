/*
 * Parses a byte list of records, each made of "CW:", a key byte, the ink numbers and 0xFE, with
 * 0xFF after the last record.
 */
#include "cm/ink_control/ink_printer_ids.h"

namespace pzn {
namespace {

constexpr uint8_t kRecordEnd = 0xFE;
constexpr uint8_t kListEnd = 0xFF;
constexpr uint8_t kMaxIdNumber = 127;

bool StartsRecord(const uint8_t* at) { return at[0] == 'C' && at[1] == 'W' && at[2] == ':'; }

}  // namespace

bool ReadPrinterIds(const uint8_t* list, InkControl* record) {
  int32_t records = 0;
  int32_t length = 0;
  int32_t key = 0;
  const uint8_t* at = list;
  while (*at != kListEnd) {
    if (records == kMaxIdRecords || !StartsRecord(at)) return false;
    const uint8_t recordKey = at[3];
    at += 4;
    int32_t inks = 0;
    for (; *at != kRecordEnd; ++at) {
      // This also refuses a 0xFF inside a record, so a missing 0xFE cannot carry the loop past the
      // list's end mark.
      if (*at > kMaxIdNumber || inks == kMaxInks) return false;
      record->printerIdTable[records][inks++] = *at;
    }
    ++at;
    if (records == 0) {
      key = recordKey;
      length = inks;
    } else if (recordKey != key || inks != length) {
      return false;
    }
    ++records;
  }
  if (records == 0) return false;
  // The key and both counts change only on success, although printerIdTable may already hold rows
  // of a refused list.
  record->key = key;
  record->printerIdLength = length;
  record->printerIdRecords = records;
  return true;
}

}  // namespace pzn
