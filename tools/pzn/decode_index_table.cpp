/*
 * Parses the text form of the profile index table in one forward pass: the version marker, header
 * lines, profile rows, the name lists A, B and C, the default line and, above version 400, a line
 * of offsets. IndexText holds the cursor and line number that each step moves on, so the calls
 * must follow the order of the text. Rows refer to names in lists that come after them, so their
 * positions are filled in by a second loop at the end. Broken structure throws; an unknown name
 * only adds a warning.
 */
#include <algorithm>

#include "pzn/byte_reader.h"
#include "pzn/decoders.h"

namespace pzn::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr size_t kMaxRows = 512;
constexpr size_t kMaxShortNames = 12;
constexpr size_t kMaxLongNames = 255;

// The token reader of the profile index table: tokens within a line, '@'
// comments, and explicit moves to the next line.
class IndexText {
 public:
  // Keeps a reference to the bytes, which must outlive this object.
  explicit IndexText(const Bytes& bytes) : b_(bytes) {
    // A NUL or a byte 26 ends the readable text.
    end_ = std::find_if(b_.begin(), b_.end(), [](uint8_t c) { return c == 0 || c == 26; }) -
           b_.begin();
  }

  // Searches from the start of the text, not from the cursor, and counts the lines before the
  // match, so it belongs before every other read; a second call would count those lines again. The
  // cursor moves on by two characters, the length the marker must have.
  bool Find(const char* marker) {
    const std::string text(b_.begin(), b_.begin() + static_cast<std::ptrdiff_t>(end_));
    const size_t found = text.find(marker);
    if (found == std::string::npos) return false;
    for (size_t i = 0; i < found; ++i) CountLine(i);
    at_ = found + 2;
    return true;
  }
  int PeekChar() const { return at_ < end_ ? b_[at_] : -1; }
  bool AtEnd() const { return at_ >= end_; }
  int line() const { return line_; }

  // Stays within the line: at a line end or the end of the text it returns an empty string,
  // however often it is called. The exception is a token that stops at '@', which also uses up the
  // comment and the line end, so the next call reads from the following line.
  std::string Token() {
    while (at_ < end_ && (b_[at_] == ' ' || b_[at_] == '\t')) ++at_;
    const size_t start = at_;
    while (at_ < end_ && !Separator(b_[at_])) ++at_;
    std::string token(b_.begin() + static_cast<std::ptrdiff_t>(start),
                      b_.begin() + static_cast<std::ptrdiff_t>(at_));
    if (at_ < end_ && b_[at_] == '@') ConsumeLine();
    return token;
  }
  // Moves past the rest of the line and its line end; false at the end of
  // the text.
  bool SkipLine(const std::string& before) {
    // Throws at the end of the text, with the argument naming the part that should have followed.
    if (AtEnd())
      throw DecodeError("the text ends at line " + std::to_string(line_) + " before " + before);
    ConsumeLine();
    return true;
  }

 private:
  static bool LineEnd(uint8_t c) { return c == '\r' || c == '\n'; }
  static bool Separator(uint8_t c) { return c == ' ' || c == '\t' || LineEnd(c) || c == '@'; }
  // Counts CR LF once, at the LF; a CR counts by itself only when no LF follows.
  void CountLine(size_t i) {
    if (b_[i] == '\n' || (b_[i] == '\r' && (i + 1 >= b_.size() || b_[i + 1] != '\n'))) ++line_;
  }
  // Takes a whole run of line ends, so empty lines between two parts of the table are passed over
  // but still counted.
  void ConsumeLine() {
    while (at_ < end_ && !LineEnd(b_[at_])) ++at_;
    while (at_ < end_ && LineEnd(b_[at_])) CountLine(at_++);
  }
  const Bytes& b_;
  size_t end_ = 0;
  size_t at_ = 0;
  int line_ = 1;
};

// Digits accumulate; a '-' anywhere makes the number negative.
int32_t ToNumber(const std::string& token) {
  // Unsigned, so that a long run of digits wraps instead of overflowing a signed int. An empty
  // token gives 0, and 12-3 gives -123.
  uint32_t value = 0;
  bool negative = false;
  for (char c : token) {
    if (c == '-') {
      negative = true;
    } else {
      value = value * 10 + static_cast<uint32_t>(c - '0');
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

std::vector<std::string> NameList(IndexText& text, const std::string& what, size_t limit) {
  std::vector<std::string> names;
  for (std::string t = text.Token(); !t.empty(); t = text.Token()) {
    names.push_back(t);
    // Tested after the push: a list of exactly the limit passes and the next name throws.
    if (names.size() > limit)
      throw DecodeError(what + " at line " + std::to_string(text.line()) + " holds more than " +
                        std::to_string(limit) + " names");
  }
  return names;
}

// Searches from the back, so a name that occurs twice gives its last position.
int Position(const std::vector<std::string>& list, const std::string& name) {
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

json DecodeIndexTable(const Bytes& bytes) {
  IndexText text(bytes);
  if (!text.Find("//")) throw DecodeError("no \"//\" version marker in the text");
  const int versionLine = text.line();
  // Only a marker followed directly by a character from '3' up has its number read: //520 gives
  // 520. A lower character, a blank or the end of the text (-1) gives 200.
  const int version = text.PeekChar() >= '3' ? ToNumber(text.Token()) : 200;
  text.SkipLine("the header lines");
  for (int i = 0; i < (version >= 500 ? 2 : 1); ++i) text.SkipLine("the profile rows");

  json rows = json::array();
  struct Names {
    std::string a, b, c;
  };
  // Runs parallel to rows: index i in both is the same profile row, which the last loop relies on.
  std::vector<Names> rowNames;
  for (;;) {
    if (text.AtEnd()) {
      throw DecodeError("the text ends at line " + std::to_string(text.line()) +
                        " before the line starting with '/' that ends the rows");
    }
    const int line = text.line();
    const std::string first = text.Token();
    if (!first.empty() && first[0] == '/') {
      text.SkipLine("list A");
      break;
    }
    if (rows.size() == kMaxRows)
      throw DecodeError("more than 512 profile rows (line " + std::to_string(line) + ")");
    std::vector<std::string> c = {first};
    // A row that ends early, without an '@', is filled up with empty tokens, which read as 0 or as
    // an empty name. Columns beyond the count are dropped by the SkipLine at the end of the loop.
    const size_t columns = version >= 500 ? 26 : 9;
    while (c.size() < columns) c.push_back(text.Token());
    json row = {{"line", line}, {"profile_id", ToNumber(c[0])}};
    Names names;
    if (version >= 500) {
      row["optional_table_1"] = ToNumber(c[1]);
      row["optional_table_2"] = ToNumber(c[2]);
      row["gamma_resource"] = ToNumber(c[3]);
      row["ink_table_offset"] = ToNumber(c[4]);
      row["halftone_final"] = ToNumber(c[5]);
      row["halftone_final_format_0"] = ToNumber(c[6]);
      // 0, which is also what a missing column reads as, becomes -1.
      row["halftone_resource"] = ToNumber(c[7]) == 0 ? -1 : ToNumber(c[7]);
      names = {c[8], c[9], c[12]};
      row["h_res"] = ToNumber(c[10]);
      row["v_res"] = ToNumber(c[11]);
      row["key"] = ToNumber(c[13]);
      row["bits"] = ToNumber(c[14]);
      // Columns 15 to 23 are read to get here but are not reported.
      row["halftone_extra"] = ToNumber(c[24]);
      row["halftone_extra_format_0"] = ToNumber(c[25]);
    } else {
      row["halftone_resource"] = ToNumber(c[1]) == 0 ? -1 : ToNumber(c[1]);
      names = {c[2], c[3], c[6]};
      row["h_res"] = ToNumber(c[4]);
      row["v_res"] = ToNumber(c[5]);
      row["key"] = ToNumber(c[7]);
      row["bits"] = ToNumber(c[8]);
    }
    row["name_a"] = names.a;
    row["name_b"] = names.b;
    row["name_c"] = names.c;
    rows.push_back(row);
    rowNames.push_back(names);
    text.SkipLine("the line starting with '/' that ends the rows");
  }
  if (rows.empty()) throw DecodeError("the table has no profile rows");

  const std::vector<std::string> listA = NameList(text, "list A", kMaxShortNames);
  text.SkipLine("list B");
  int base = 0;
  std::string firstB = text.Token();
  std::vector<std::string> listB;
  // List B may open with a number, which is added to each of its positions. "40 P1 P2" gives base
  // 40, and P2 is reported as 1 + 40 = 41; "P1 P2" leaves the base at 0.
  if (!firstB.empty() && firstB[0] != 'P') {
    base = ToNumber(firstB);
  } else if (!firstB.empty()) {
    listB.push_back(firstB);
  }
  for (const std::string& n : NameList(text, "list B", kMaxLongNames)) listB.push_back(n);
  // Needed besides the limit in NameList, because a first name taken above is not counted there
  // and the total could reach 256.
  if (listB.size() > kMaxLongNames) throw DecodeError("list B holds more than 255 names");
  text.SkipLine("list C");
  const std::vector<std::string> listC = NameList(text, "list C", kMaxShortNames);
  text.SkipLine("the default line");
  const std::string defaultName = text.Token();
  int defaultPosition = 0;
  // A name starting with CA, a version up to 300 and a name absent from list C all leave position
  // 0.
  if (defaultName.rfind("CA", 0) != 0 && version > 300) {
    defaultPosition = std::max(0, Position(listC, defaultName));
  }
  json out = {{"version", version}, {"version_line", versionLine}};
  std::vector<int> offsets;
  if (version > 400) {
    text.SkipLine("the offsets line");
    std::string t = text.Token();
    // A line starting with // in this place is taken as a heading, and the numbers are read from
    // the line after it.
    if (t.rfind("//", 0) == 0) {
      text.SkipLine("the offsets line");
      t = text.Token();
    }
    // An empty line reads as count 0 and gives an empty list of offsets.
    const int count = ToNumber(t);
    if (count < 0 || count > 3)
      throw DecodeError("the offsets line (line " + std::to_string(text.line()) +
                        ") gives a count of " + std::to_string(count) + "; at most 3");
    for (int i = 0; i < count; ++i) {
      const std::string n = text.Token();
      if (n.empty())
        throw DecodeError("the offsets line (line " + std::to_string(text.line()) + ") has " +
                          std::to_string(i) + " of its " + std::to_string(count) + " numbers");
      offsets.push_back(ToNumber(n));
    }
    if (!text.Token().empty())
      throw DecodeError("the offsets line (line " + std::to_string(text.line()) +
                        ") has more than its " + std::to_string(count) + " numbers");
  }

  json warnings = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int a = Position(listA, rowNames[i].a);
    const int b = Position(listB, rowNames[i].b);
    const int c = Position(listC, rowNames[i].c);
    rows[i]["position_a"] = std::max(0, a);
    // The base is added after the clamp, so a name missing from list B is reported at the base
    // itself.
    rows[i]["position_b"] = std::max(0, b) + base;
    rows[i]["position_c"] = std::max(0, c);
    const std::string where = "row at line " + rows[i]["line"].dump() + ": ";
    if (a < 0)
      warnings.push_back(where + "\"" + rowNames[i].a +
                         "\" is not in list A (reads as position 0)");
    if (b < 0)
      warnings.push_back(where + "\"" + rowNames[i].b +
                         "\" is not in list B (reads as position 0)");
    if (c < 0)
      warnings.push_back(where + "\"" + rowNames[i].c +
                         "\" is not in list C (reads as position 0)");
  }
  out["rows"] = rows;
  out["list_a"] = listA;
  out["list_b"] = {{"base", base}, {"names", listB}};
  out["list_c"] = listC;
  out["default"] = {{"name", defaultName}, {"position", defaultPosition}};
  if (version > 400) out["optional_offsets"] = offsets;
  if (!warnings.empty()) out["warnings"] = warnings;
  return out;
}

}  // namespace pzn::cli
