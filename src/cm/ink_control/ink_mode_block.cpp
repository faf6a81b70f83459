/*
 * Parses a small table of resolution-dependent entries and carries out the first one that fits the
 * instance. The header names which resolutions the columns hold, and each entry then gives one
 * value per column. A matching entry is parsed completely into an Entry before ApplyEntry writes
 * the record. That step copies from printerIdTable and idRows, so the caller's records and the
 * text's identification rows have to be in the record before the block is read.
 */
#include "cm/ink_control/ink_mode_block.h"

#include <algorithm>
#include <string_view>

#include "cm/ink_control/ink_id_lists.h"

namespace pzn {
namespace {

constexpr size_t kMaxHeaderName = 20;
constexpr size_t kMaxWord = 40;
constexpr int kMaxConditions = 6;

enum class Condition { kHorizontal, kVertical };

struct Header {
  int count = 0;
  Condition conditions[kMaxConditions];
};

struct Target {
  IdOperation operation;
  int32_t row;
};

struct Entry {
  int32_t mode;
  int32_t targets;
  Target target[kMaxTargets];
};

// The names before "mode" set the order of the condition columns, and a name may repeat up to the
// limit of six. With no names at all, the first entry matches unconditionally.
bool ReadHeader(InkTextCursor& cursor, Header* header) {
  for (;;) {
    cursor.SkipBlanks();
    std::string_view name;
    if (!cursor.ReadName(kMaxHeaderName, &name)) return false;
    if (name == "mode") break;
    if (header->count == kMaxConditions) return false;
    if (name == "h_res") {
      header->conditions[header->count++] = Condition::kHorizontal;
    } else if (name == "v_res") {
      header->conditions[header->count++] = Condition::kVertical;
    } else {
      return false;
    }
  }
  return cursor.SkipPast('&');
}

// Reads the entry's condition values; *matches tells whether all match.
bool ReadConditions(InkTextCursor& cursor, const Header& header, const HalftoneParams& params,
                    bool* matches) {
  *matches = true;
  // Reading goes on after a mismatch so that the cursor stays in step with the columns. With
  // columns h_res and v_res, "600 *" matches any vertical resolution when hRes is 600.
  for (int i = 0; i < header.count; ++i) {
    cursor.SkipBlanks();
    if (cursor.Take('*')) continue;
    int32_t value;
    if (!cursor.ReadNumber(&value)) return false;
    const int32_t wanted =
        header.conditions[i] == Condition::kHorizontal ? params.hRes : params.vRes;
    if (value != wanted) *matches = false;
  }
  return true;
}

bool ReadOperation(InkTextCursor& cursor, IdOperation* operation) {
  cursor.SkipBlanks();
  std::string_view word;
  if (!cursor.ReadName(kMaxWord, &word)) return false;
  if (word == "n") {
    *operation = IdOperation::kCopy;
  } else if (word == "a") {
    *operation = IdOperation::kAddToMean;
  } else if (word == "m") {
    *operation = IdOperation::kScaleToMean;
  } else {
    return false;
  }
  return true;
}

bool ReadTargets(InkTextCursor& cursor, const InkControl& record, Entry* entry) {
  cursor.SkipBlanks();
  std::string_view word;
  if (!cursor.ReadName(kMaxWord, &word)) return false;
  if (word == "single") {
    entry->mode = kSingleMode;
    entry->targets = 1;
  } else if (word == "dual") {
    entry->mode = kDualMode;
    entry->targets = kMaxTargets;
  } else {
    return false;
  }
  for (int32_t t = 0; t < entry->targets; ++t) {
    Target& target = entry->target[t];
    if (!ReadOperation(cursor, &target.operation)) return false;
    cursor.SkipBlanks();
    if (!cursor.ReadNumber(&target.row)) return false;
    // Rows count from 1 here. The row must exist both among the caller's records and in the text's
    // tables, because ApplyEntry indexes the two with row - 1.
    if (target.row < 1 || target.row > record.printerIdRecords || target.row > record.idRowLimit) {
      return false;
    }
  }
  return true;
}

void ApplyEntry(const Entry& entry, InkControl* record) {
  // The shorter of the two lists decides, so no number is compared that one side lacks. This count
  // replaces one stored earlier by an "ink_num" element.
  const int32_t count = std::min(record->idCount, record->printerIdLength);
  record->correctionMode = entry.mode;
  record->printerIds.count = record->tableIds.count = count;
  record->printerIds.targets = record->tableIds.targets = entry.targets;
  for (int32_t t = 0; t < entry.targets; ++t) {
    const Target& target = entry.target[t];
    TransformIds(target.operation, record->printerIdTable[target.row - 1], count,
                 record->printerIds.ids[t]);
    TransformIds(target.operation, record->idRows[target.row - 1], count, record->tableIds.ids[t]);
  }
}

bool ReadClosingTag(InkTextCursor& cursor) {
  cursor.SkipBlanks();
  if (!cursor.Take('/')) return false;
  cursor.SkipBlanks();
  std::string_view name;
  if (!cursor.ReadName(kMaxWord, &name) || !IsTagName(name, "mode")) return false;
  cursor.SkipBlanks();
  return cursor.Take('>');
}

}  // namespace

bool ReadModeBlock(InkTextCursor& cursor, InkControl* record) {
  Header header;
  if (!ReadHeader(cursor, &header)) return false;
  const HalftoneParams& params = record->instance->params;
  for (;;) {
    cursor.SkipBlanks();
    // The closing tag before a matching entry.
    if (cursor.Peek() == '<' || cursor.Peek() == 0) return false;
    bool matches;
    if (!ReadConditions(cursor, header, params, &matches)) return false;
    // '&' ends an entry, so the skip lands on the next entry's first condition.
    if (!matches) {
      if (!cursor.SkipPast('&')) return false;
      continue;
    }
    Entry entry;
    if (!ReadTargets(cursor, *record, &entry)) return false;
    ApplyEntry(entry, record);
    // Later entries are passed over unread, up to the '<' of the closing tag.
    return cursor.SkipPast('<') && ReadClosingTag(cursor);
  }
}

}  // namespace pzn
