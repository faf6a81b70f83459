/*
 * Parses the tagged text form of the reference numbers by recursive descent over one shared
 * InkTextCursor. ReadReferenceText checks the magic and the root tag, then ReadElements handles
 * one element per turn until the closing root tag. Plain values go straight into the record, while
 * a "mode" element is handed to ReadModeBlock, which uses the rows and limits stored by the
 * elements before it. The first refusal ends the parse, and values stored up to then stay in the
 * record.
 */
#include "cm/ink_control/ink_reference_text.h"

#include <string_view>

#include "cm/ink_control/ink_mode_block.h"
#include "cm/ink_control/ink_text_cursor.h"

namespace pzn {
namespace {

constexpr size_t kMaxName = 40;
constexpr int32_t kMaxIdRow = 3;
constexpr std::string_view kMagic = "zzzz";
constexpr std::string_view kRootTag = "ic_data";
constexpr std::string_view kVersionValue = "\"10_00\"";

enum class Element {
  kVersion,
  kInkNum,
  kIdRow,
  kId,
  kIdStep,
  kLowestValue,
  kRankLowerLimit,
  kRankUpperLimit,
  kNoCorrectionRange,
  kMode,
};

struct Keyword {
  std::string_view text;
  Element element;
};

// Matched in this order against the beginning of the name, so "id_row"
// has to come before "id".
constexpr Keyword kKeywords[] = {
    {"version", Element::kVersion},
    {"ink_num", Element::kInkNum},
    {"id_row", Element::kIdRow},
    {"id", Element::kId},
    {"default_id_step", Element::kIdStep},
    {"default_id_lowest_value", Element::kLowestValue},
    {"default_rank_lower_limmt", Element::kRankLowerLimit},
    {"default_rank_upper_limmt", Element::kRankUpperLimit},
    {"default_nc_range", Element::kNoCorrectionRange},
    {"mode", Element::kMode},
};

// Only the beginning of the name has to agree, so "ink_number" is taken as "ink_num", and a name
// that starts with "id" but not with "id_row" is taken as "id".
bool FindKeyword(std::string_view name, Element* element) {
  for (const Keyword& keyword : kKeywords) {
    if (name.starts_with(keyword.text)) {
      *element = keyword.element;
      return true;
    }
  }
  return false;
}

bool EndsElement(InkTextCursor& cursor) {
  cursor.SkipBlanks();
  return cursor.Take('>');
}

// Reads a row such as "1:10-20-30", which puts three numbers into idRows[1]. Rows count from 0
// here, whereas the mode block names the same row as 2. No blanks are allowed inside.
bool ReadIdRow(InkTextCursor& cursor, InkControl* record) {
  int32_t row;
  if (!cursor.ReadNumber(&row) || row < 0 || row > kMaxIdRow || !cursor.Take(':')) return false;
  int32_t count = 0;
  do {
    int32_t value;
    if (count == kMaxInks || !cursor.ReadNumber(&value)) return false;
    // Only the low 8 bits are kept, so 300 is stored as 44.
    record->idRows[row][count++] = static_cast<uint8_t>(value);
  } while (cursor.Take('-'));
  // There is one count for all rows, so the last row read decides it.
  record->idCount = count;
  return true;
}

// The field a numeric element is stored in.
int32_t* NumberField(Element element, InkControl* record) {
  // The elements that fall to the default have no numeric field. ReadValue and ReadElements deal
  // with them before this function is asked.
  switch (element) {
    case Element::kInkNum:
      return &record->tableIds.count;
    case Element::kIdRow:
      return &record->idRowLimit;
    case Element::kIdStep:
      return &record->correction.idStep;
    case Element::kLowestValue:
      return &record->correction.lowestValue;
    case Element::kRankLowerLimit:
      return &record->correction.rankLowerLimit;
    case Element::kRankUpperLimit:
      return &record->correction.rankUpperLimit;
    case Element::kNoCorrectionRange:
      return &record->correction.noCorrectionRange;
    default:
      return nullptr;
  }
}

// A value element after its keyword: '=', the value, '>'.
bool ReadValue(InkTextCursor& cursor, Element element, InkControl* record) {
  cursor.SkipBlanks();
  if (!cursor.Take('=')) return false;
  switch (element) {
    case Element::kVersion:
      // Any other value passes only when it is empty.
      cursor.TakeLiteral(kVersionValue);
      break;
    case Element::kId:
      if (!ReadIdRow(cursor, record)) return false;
      break;
    default:
      if (!cursor.ReadNumber(NumberField(element, record))) return false;
      break;
  }
  return EndsElement(cursor);
}

bool ReadTagName(InkTextCursor& cursor, std::string_view full) {
  cursor.SkipBlanks();
  std::string_view name;
  return cursor.ReadName(kMaxName, &name) && IsTagName(name, full) && EndsElement(cursor);
}

bool ReadRootOpening(InkTextCursor& cursor) {
  if (!cursor.TakeLiteral(kMagic)) return false;
  cursor.SkipBlanks();
  return cursor.Take('<') && ReadTagName(cursor, kRootTag);
}

// Elements up to and including the closing tag of "ic_data".
bool ReadElements(InkTextCursor& cursor, InkControl* record) {
  for (;;) {
    cursor.SkipBlanks();
    if (!cursor.Take('<')) return false;
    cursor.SkipBlanks();
    // A comment ends at its first '>', so it cannot contain a tag.
    if (cursor.Take('!')) {
      if (!cursor.SkipPast('>')) return false;
      continue;
    }
    // Success is possible only here, and whatever follows the closing root tag is not looked at.
    if (cursor.Take('/')) return ReadTagName(cursor, kRootTag);
    std::string_view name;
    Element element;
    if (!cursor.ReadName(kMaxName, &name) || !FindKeyword(name, &element)) return false;
    // The '>' of the opening tag has to be consumed first, because ReadModeBlock starts just after
    // it and takes the closing tag itself.
    const bool read = element == Element::kMode
                          ? EndsElement(cursor) && ReadModeBlock(cursor, record)
                          : ReadValue(cursor, element, record);
    if (!read) return false;
  }
}

}  // namespace

int32_t ReadReferenceText(const ResourceView& resource, InkControl* record) {
  InkTextCursor cursor{resource};
  const bool read = ReadRootOpening(cursor) && ReadElements(cursor, record);
  return read ? RC_OK : RC_BAD_RESOURCE;
}

}  // namespace pzn
