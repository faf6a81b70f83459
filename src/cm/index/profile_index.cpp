/*
 * Parses the profile index text into a scratch block and picks the row that fits the instance's
 * settings. The text is read strictly in order: version, rows, three name lists, a default line
 * and, above version 400, an offsets line. Rows come before the lists, so they keep their names as
 * text until the whole table is read; the names are then turned into list positions and compared
 * with the instance. Parsing writes into the instance as it goes, so a refused text can leave some
 * fields changed although 0 is returned.
 */
#include "cm/index/profile_index.h"

#include <cstring>
#include <string_view>

#include "api/memory.h"
#include "api/wrapping.h"
#include "cm/index/index_text.h"

namespace pzn {
namespace {

constexpr int kMaxRows = 512;
constexpr int kShortListNames = 12;
constexpr int kLongListNames = 255;
constexpr size_t kShortNameLength = 11;
constexpr size_t kLongNameLength = 49;
constexpr int kMaxOffsets = 3;

template <size_t kCapacity>
struct Name {
  uint8_t length;
  char text[kCapacity + 1];

  // False when the token does not fit.
  bool Assign(std::string_view token) {
    if (token.size() > kCapacity) return false;
    length = static_cast<uint8_t>(token.size());
    std::memcpy(text, token.data(), token.size());
    return true;
  }
  std::string_view View() const { return std::string_view(text, length); }
};

using ShortName = Name<kShortNameLength>;
using LongName = Name<kLongNameLength>;

struct IndexRow {
  int32_t profileId;
  int32_t optionalTable1;
  int32_t optionalTable2;
  int32_t gammaResource;
  int32_t inkTableOffset;
  int32_t halftoneFinal[2];  // [0] for inputFormat not 0, [1] for 0
  int32_t halftoneResource;
  int32_t hRes;
  int32_t vRes;
  int32_t key;
  int32_t bits;
  int32_t halftoneExtra[2];
  ShortName nameA;
  LongName nameB;
  ShortName nameC;
  int32_t positionA;
  int32_t positionB;
  int32_t positionC;
};

template <typename NameType, int kCapacity>
struct NameList {
  int32_t count;
  NameType names[kCapacity];

  // The position of the last equal name, or -1.
  int32_t Find(std::string_view name) const {
    for (int32_t i = count - 1; i >= 0; --i) {
      if (names[i].View() == name) return i;
    }
    return -1;
  }
};

// Nothing here sets rowCount, the list counts or listBBase before they are first used, so the
// block has to arrive zeroed.
struct IndexScratch {
  int32_t rowCount;
  IndexRow rows[kMaxRows];
  NameList<ShortName, kShortListNames> listA;
  NameList<LongName, kLongListNames> listB;
  int32_t listBBase;
  NameList<ShortName, kShortListNames> listC;
};

struct IndexParse {
  CmInstance* instance;
  IndexTextReader reader;
  IndexScratch* scratch;
  int32_t version;
};

int32_t Number(IndexParse& parse) { return TokenNumber(parse.reader.NextToken()); }

template <size_t kCapacity>
bool ReadName(IndexParse& parse, Name<kCapacity>* name) {
  return name->Assign(parse.reader.NextToken());
}

int32_t HalftoneNumber(int32_t value) { return value == 0 ? -1 : value; }

// Row layout below version 500. Columns this layout lacks are set to -1 or 0 so that SelectRow can
// copy a row without asking for the version.
bool ReadOldRow(IndexParse& parse, std::string_view first, IndexRow* row) {
  CmInstance* instance = parse.instance;
  row->profileId = TokenNumber(first);
  row->halftoneResource = HalftoneNumber(Number(parse));
  if (!ReadName(parse, &row->nameA) || !ReadName(parse, &row->nameB)) return false;
  row->hRes = Number(parse);
  row->vRes = Number(parse);
  if (!ReadName(parse, &row->nameC)) return false;
  row->key = Number(parse);
  row->bits = Number(parse);
  row->optionalTable1 = row->optionalTable2 = row->gammaResource = -1;
  row->inkTableOffset = -1;
  row->halftoneFinal[0] = row->halftoneFinal[1] = -1;
  row->halftoneExtra[0] = row->halftoneExtra[1] = 0;
  instance->optionalTable1 = instance->optionalTable2 = instance->gammaResource = -1;
  instance->inkTableOffset = -1;
  // lut is a pointer, so these two writes reach the shared CmLut even when the instance is a copy.
  instance->lut->halftoneFinalResource = -1;
  instance->lut->halftoneExtra = 1;
  return true;
}

// Row layout from version 500 on. The instance fields are overwritten by each row, so after the
// rows they hold the last row's values unless SelectRow finds a match.
bool ReadRow(IndexParse& parse, std::string_view first, IndexRow* row) {
  constexpr int kIgnoredColumns = 9;
  CmInstance* instance = parse.instance;
  row->profileId = TokenNumber(first);
  row->optionalTable1 = instance->optionalTable1 = Number(parse);
  row->optionalTable2 = instance->optionalTable2 = Number(parse);
  row->gammaResource = instance->gammaResource = Number(parse);
  row->inkTableOffset = instance->inkTableOffset = Number(parse);
  row->halftoneFinal[0] = Number(parse);
  row->halftoneFinal[1] = Number(parse);
  row->halftoneResource = HalftoneNumber(Number(parse));
  if (!ReadName(parse, &row->nameA) || !ReadName(parse, &row->nameB)) return false;
  row->hRes = Number(parse);
  row->vRes = Number(parse);
  if (!ReadName(parse, &row->nameC)) return false;
  row->key = Number(parse);
  row->bits = Number(parse);
  for (int i = 0; i < kIgnoredColumns; ++i) parse.reader.NextToken();
  row->halftoneExtra[0] = Number(parse);
  row->halftoneExtra[1] = Number(parse);
  return true;
}

// Each line is a row until one whose first token starts with '/'; a text that ends before that
// line is refused. An empty line is taken as a row too, because an empty first token does not end
// the loop.
bool ReadRows(IndexParse& parse) {
  IndexScratch* scratch = parse.scratch;
  for (;;) {
    if (parse.reader.AtEnd()) return false;
    const std::string_view first = parse.reader.NextToken();
    if (!first.empty() && first[0] == '/') break;
    if (scratch->rowCount == kMaxRows) return false;
    IndexRow* row = &scratch->rows[scratch->rowCount++];
    const bool read =
        parse.version < 500 ? ReadOldRow(parse, first, row) : ReadRow(parse, first, row);
    if (!read) return false;
    parse.reader.SkipLine();
  }
  parse.reader.SkipLine();
  return true;
}

// The caller passes the line's first token because ReadLists has to look at it before knowing
// whether it is a name. An empty token gives an empty list.
template <typename NameType, int kCapacity>
bool ReadNames(IndexParse& parse, std::string_view token, NameList<NameType, kCapacity>* list) {
  for (; !token.empty(); token = parse.reader.NextToken()) {
    if (list->count == kCapacity || !list->names[list->count].Assign(token)) return false;
    ++list->count;
  }
  parse.reader.SkipLine();
  return true;
}

bool ReadLists(IndexParse& parse) {
  IndexTextReader& reader = parse.reader;
  IndexScratch* scratch = parse.scratch;
  if (reader.AtEnd() || !ReadNames(parse, reader.NextToken(), &scratch->listA)) return false;
  if (reader.AtEnd()) return false;
  std::string_view first = reader.NextToken();
  // A first token that does not start with 'P' is the base for listB positions. With a line of 5
  // P1 P2, P2 has position 1 in the list and resolves to 6.
  if (first.empty() || first[0] != 'P') {
    scratch->listBBase = TokenNumber(first);
    first = reader.NextToken();
  }
  if (!ReadNames(parse, first, &scratch->listB)) return false;
  return !reader.AtEnd() && ReadNames(parse, reader.NextToken(), &scratch->listC);
}

// defaultNameC keeps its earlier value when the token starts with CA, or when, above version 300,
// the token is not in listC.
bool ReadDefaultLine(IndexParse& parse) {
  if (parse.reader.AtEnd()) return false;
  const std::string_view token = parse.reader.NextToken();
  if (!token.starts_with("CA")) {
    if (parse.version <= 300) {
      parse.instance->defaultNameC = 0;
    } else if (const int32_t position = parse.scratch->listC.Find(token); position >= 0) {
      parse.instance->defaultNameC = position;
    }
  }
  parse.reader.SkipLine();
  return true;
}

// A text that ends where the offsets line would start has an empty one:
// no offsets. A line cut short inside its numbers is refused below.
bool ReadOffsetsLine(IndexParse& parse) {
  IndexTextReader& reader = parse.reader;
  std::string_view token = reader.NextToken();
  if (token.starts_with("//")) {
    reader.SkipLine();
    token = reader.NextToken();
  }
  const int32_t count = TokenNumber(token);
  if (count > kMaxOffsets) return false;
  for (int32_t i = 0; i < count; ++i) {
    token = reader.NextToken();
    if (token.empty()) return false;
    parse.instance->optionalOffsets[i] = TokenNumber(token);
  }
  return reader.NextToken().empty();
}

bool ReadVersion(IndexParse& parse) {
  IndexTextReader& reader = parse.reader;
  if (!reader.SkipToVersionMarker()) return false;
  int32_t version = 200;
  // Only a byte of '3' or above right after the marker is read as a number; with a space or a '2'
  // there the version stays 200.
  if (reader.Peek() >= '3') {
    version = TokenNumber(reader.NextToken());
  }
  reader.SkipLine();
  // The narrowed value is used for both, so all later version tests agree with the stored one:
  // 65836 becomes 300 in each.
  parse.instance->indexVersion = static_cast<int16_t>(version);
  parse.version = parse.instance->indexVersion;
  reader.SkipLine();
  if (parse.version >= 500) reader.SkipLine();
  return true;
}

bool ReadTable(IndexParse& parse) {
  const bool complete = ReadVersion(parse) && ReadRows(parse) && ReadLists(parse) &&
                        ReadDefaultLine(parse) && (parse.version <= 400 || ReadOffsetsLine(parse));
  // The flag is looked at once, after parsing, so one overlong token anywhere in the part read,
  // even in an ignored column, refuses the text.
  return complete && !parse.reader.overlongToken;
}

// A name missing from its list keeps position 0, without the list's base.
template <typename NameType, int kCapacity>
int32_t PositionIn(const NameList<NameType, kCapacity>& list, std::string_view name, int32_t base) {
  const int32_t position = list.Find(name);
  return position < 0 ? 0 : WrapAdd(position, base);
}

void ResolveNames(IndexScratch* scratch) {
  for (int32_t r = 0; r < scratch->rowCount; ++r) {
    IndexRow& row = scratch->rows[r];
    row.positionA = PositionIn(scratch->listA, row.nameA.View(), 0);
    row.positionB = PositionIn(scratch->listB, row.nameB.View(), scratch->listBBase);
    row.positionC = PositionIn(scratch->listC, row.nameC.View(), 0);
  }
}

// Copies the values of every matching row, so the last match wins, and returns its profileId. With
// no match it returns 0 and leaves the resource numbers as parsing set them.
int32_t SelectRow(IndexParse& parse) {
  CmInstance* instance = parse.instance;
  const HalftoneParams& params = instance->params;
  const IndexScratch* scratch = parse.scratch;
  if (params.inputFormat == 0) {
    // Set before the loop because the comparison of positionC reads nameCSel; for other input
    // formats the caller's value is used.
    instance->nameCSel = static_cast<int16_t>(parse.version > 300 ? instance->defaultNameC : 0);
  }
  const int pair = params.inputFormat != 0 ? 0 : 1;
  int32_t selected = 0;
  for (int32_t r = 0; r < scratch->rowCount; ++r) {
    const IndexRow& row = scratch->rows[r];
    // The bits column takes part only from version 300 on. positionB already includes listBBase,
    // so nameBIndex has to include it too.
    const bool matches = row.positionA == params.paramKind && row.positionC == instance->nameCSel &&
                         row.positionB == instance->settings.nameBIndex &&
                         row.key == instance->settings.rowKey && row.hRes == params.hRes &&
                         row.vRes == params.vRes &&
                         (parse.version < 300 || row.bits == params.outputBits);
    if (!matches) continue;
    selected = row.profileId;
    instance->profileId = row.profileId;
    instance->halftoneResource = row.halftoneResource;
    instance->inkTableOffset = row.inkTableOffset;
    instance->optionalTable1 = row.optionalTable1;
    instance->optionalTable2 = row.optionalTable2;
    instance->gammaResource = row.gammaResource;
    instance->halftoneFinal = row.halftoneFinal[pair];
    instance->halftoneExtra = row.halftoneExtra[pair];
  }
  return selected;
}

}  // namespace

int32_t ReadProfileIndex(CmInstance* instance, const ResourceView& text) {
  void* address = nullptr;
  MemHandle handle = 0;
  if (AllocLocked(sizeof(IndexScratch), true, &address, &handle) != RC_OK) return -1;
  IndexParse parse{instance, IndexTextReader{text}, static_cast<IndexScratch*>(address), 0};
  int32_t selected = 0;
  if (ReadTable(parse)) {
    ResolveNames(parse.scratch);
    selected = SelectRow(parse);
  }
  ReleaseLocked(handle);
  return selected;
}

}  // namespace pzn
