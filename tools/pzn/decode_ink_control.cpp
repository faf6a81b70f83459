/*
 * Decodes three resources: records of channel numbers, reference numbers in binary or text form,
 * and correction curves of 256 bytes. The binary forms are walked directly with offsets. The text
 * form goes through InkControlText, a cursor parser whose Parse runs once from the first byte and
 * returns the elements in text order. Its helpers either move the cursor past what they accept or
 * throw DecodeError with the byte position.
 */
#include <algorithm>
#include <cctype>

#include "pzn/byte_reader.h"
#include "pzn/decoders.h"

namespace pzn::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr uint8_t kRecordEnd = 0xFE;
constexpr uint8_t kListEnd = 0xFF;
constexpr int kCurveSize = 256;

// Every byte up to 32 counts as blank, so control characters and NUL separate text just as a space
// does.
bool Blank(uint8_t c) { return c <= 32; }

// The element tree of an "ic_data" text, as a flat list in text order.
class InkControlText {
 public:
  explicit InkControlText(const Bytes& bytes) : b_(bytes) {}

  json Parse() {
    for (size_t i = 0; i < 4; ++i) {
      if (i >= b_.size() || b_[i] != 'z')
        throw DecodeError("the text form starts with zzzz (byte " + std::to_string(i) + ")");
    }
    at_ = 4;
    const std::string root = OpeningTag();
    // Tests whether the name read is a beginning of ic_data, not the reverse: <ic> is accepted,
    // <ic_data2> is not. The closing tag and the mode block are matched in the same way.
    if (root.empty() || std::string("ic_data").rfind(root, 0) != 0) {
      throw DecodeError("the element tree must start with <ic_data> (byte " + std::to_string(at_) +
                        ")");
    }
    json elements = json::array();
    for (;;) {
      SkipBlanks();
      Expect('<');
      // The cursor is just past '<', and the next character decides: '/' closes the tree, '!'
      // starts a comment, and anything else must be a name. Text after the closing tag is not
      // looked at.
      if (Peek() == '/') {
        ++at_;
        const std::string name = Name(40);
        SkipBlanks();
        Expect('>');
        if (std::string("ic_data").rfind(name, 0) != 0)
          throw DecodeError("closing tag </" + name + "> does not close ic_data");
        break;
      }
      if (Peek() == '!') {
        // A comment ends at the first '>', so it cannot contain one; <!abc> gives "abc".
        const size_t end = Find('>');
        elements.push_back({{"comment", std::string(b_.begin() + at_ + 1, b_.begin() + end)}});
        at_ = end + 1;
        continue;
      }
      const size_t start = at_;
      const std::string name = Name(40);
      SkipBlanks();
      // A name followed by '>' opens a block with content; otherwise '=' must follow and the value
      // runs up to the next '>'.
      if (Peek() == '>') {
        ++at_;
        if (std::string("mode").rfind(name, 0) != 0)
          throw DecodeError("block <" + name + "> at byte " + std::to_string(start) +
                            " is not a mode block");
        // The block reaches to the next "</", and the cursor is then set on the closing name, two
        // bytes further on.
        const size_t close = FindText("</");
        const std::string block(b_.begin() + at_, b_.begin() + close);
        at_ = close + 2;
        Name(40);
        SkipBlanks();
        Expect('>');
        elements.push_back({{"mode", ModeBlock(block)}});
        continue;
      }
      Expect('=');
      const size_t end = Find('>');
      std::string value(b_.begin() + at_, b_.begin() + end);
      while (!value.empty() && Blank(value.back())) value.pop_back();
      at_ = end + 1;
      elements.push_back({{"element", name}, {"value", value}});
    }
    return elements;
  }

 private:
  // Splits at '&': the part before the first one is the header, the others are entries, and empty
  // ones are dropped. "h & a  b && c" gives header "h" and entries "a b" and "c". Without any '&'
  // the whole text is the header.
  static json ModeBlock(const std::string& text) {
    json out;
    const size_t headerEnd = text.find('&');
    out["header"] = Trim(text.substr(0, headerEnd == std::string::npos ? text.size() : headerEnd));
    json entries = json::array();
    size_t from = headerEnd == std::string::npos ? text.size() : headerEnd + 1;
    while (from < text.size()) {
      const size_t end = text.find('&', from);
      const std::string entry =
          Trim(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (!entry.empty()) entries.push_back(entry);
      if (end == std::string::npos) break;
      from = end + 1;
    }
    out["entries"] = entries;
    return out;
  }
  // Also reduces each inner run of blanks to one space. A blank is only remembered and is written
  // before the next visible character, so trailing blanks vanish; leading ones are not remembered
  // because the output is still empty.
  static std::string Trim(std::string s) {
    std::string out;
    bool space = false;
    for (char c : s) {
      if (Blank(static_cast<uint8_t>(c))) {
        space = !out.empty();
      } else {
        if (space) out += ' ';
        out += c;
        space = false;
      }
    }
    return out;
  }
  // Gives -1 at the end of the text, which equals no expected character and is below 'A', so
  // Expect and Name fail there without a test of their own.
  int Peek() const { return at_ < b_.size() ? b_[at_] : -1; }
  void SkipBlanks() {
    while (at_ < b_.size() && Blank(b_[at_])) ++at_;
  }
  void Expect(char c) {
    if (Peek() != c) {
      throw DecodeError(std::string("expected '") + c + "' at byte " + std::to_string(at_) +
                        (at_ >= b_.size() ? " (the text ends there)" : ""));
    }
    ++at_;
  }
  std::string OpeningTag() {
    SkipBlanks();
    Expect('<');
    const std::string name = Name(40);
    SkipBlanks();
    Expect('>');
    return name;
  }
  // Stops at blanks, '=', '>' and '/', which all lie below 'A'. The length must stay under the
  // limit, so 40 allows 39 characters.
  std::string Name(size_t limit) {
    const size_t start = at_;
    if (Peek() < 'A') throw DecodeError("a name must start at byte " + std::to_string(at_));
    ++at_;
    while (at_ < b_.size() && (std::isdigit(b_[at_]) || b_[at_] > 'A')) ++at_;
    if (at_ - start >= limit)
      throw DecodeError("the name at byte " + std::to_string(start) + " is too long");
    return std::string(b_.begin() + start, b_.begin() + at_);
  }
  // Leaves the cursor where it is; the caller cuts out the text up to the result and then moves
  // on.
  size_t Find(char c) const {
    for (size_t i = at_; i < b_.size(); ++i) {
      if (b_[i] == c) return i;
    }
    throw DecodeError(std::string("no '") + c + "' after byte " + std::to_string(at_) +
                      " (the text ends)");
  }
  size_t FindText(const char* text) const {
    const std::string s(b_.begin(), b_.end());
    const size_t found = s.find(text, at_);
    if (found == std::string::npos)
      throw DecodeError("the mode block starting at byte " + std::to_string(at_) +
                        " has no closing tag");
    return found;
  }
  const Bytes& b_;
  size_t at_ = 0;
};

}  // namespace

json DecodeChannelMap(const Bytes& bytes) {
  const ByteReader r(bytes);
  json records = json::array();
  size_t at = 0;
  for (;;) {
    // 41 01 02 FE FF gives one record, key 65 with channels 1 and 2, and then the end. FF ends the
    // list only where a key is expected; inside a record it is taken as a channel.
    const uint8_t key =
        r.U8(at, "key byte of record " + std::to_string(records.size()) + " (or the end byte FF)");
    if (key == kListEnd) break;
    const size_t start = at;
    std::vector<int> channels;
    for (++at; r.U8(at, "record starting at byte " + std::to_string(start) +
                            ", before its end byte FE") != kRecordEnd;
         ++at) {
      // Direct indexing is in range here because the loop condition has just read the same byte
      // through the reader.
      channels.push_back(bytes[at]);
    }
    ++at;
    records.push_back({{"key", key}, {"channels", channels}});
  }
  return {{"records", records}};
}

json DecodeReferenceNumbers(const Bytes& bytes) {
  const ByteReader r(bytes);
  const uint8_t first = r.U8(0, "first byte");
  // The first byte selects the form. From 30 to 70 it is already a reference number and the type
  // is taken as 1: 28 29 gives 40 and 41. Below 10 it is the type itself: 05 28 29 gives type 5
  // with the same numbers.
  if (first >= 30 && first <= 70) {
    return {{"form", "binary"}, {"parameter_type", 1}, {"reference_numbers", bytes}};
  }
  if (first < 10) {
    return {{"form", "binary"},
            {"parameter_type", first},
            {"reference_numbers", Bytes(bytes.begin() + 1, bytes.end())}};
  }
  // The values left, 10 to 29 and above 70, go to the text parser, which accepts only 'z' (122) as
  // the first byte.
  return {{"form", "ic_data text"}, {"elements", InkControlText(bytes).Parse()}};
}

json DecodeCorrectionCurves(const Bytes& bytes) {
  // The test for empty is needed because 0 is a multiple of 256 too.
  if (bytes.empty() || bytes.size() % kCurveSize != 0) {
    throw DecodeError("a curve resource holds whole curves of 256 bytes; this one has " +
                      std::to_string(bytes.size()) + " bytes (" +
                      std::to_string(bytes.size() % kCurveSize) + " past the last whole curve)");
  }
  json curves = json::array();
  for (size_t c = 0; c < bytes.size() / kCurveSize; ++c) {
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(c * kCurveSize);
    bool identity = true;
    bool rising = true;
    for (int i = 0; i < kCurveSize; ++i) {
      // A curve is an identity when each byte equals its index. Monotone allows equal neighbours,
      // so a constant curve counts as rising.
      identity = identity && begin[i] == i;
      rising = rising && (i == 0 || begin[i] >= begin[i - 1]);
    }
    curves.push_back({{"curve", c},
                      {"identity", identity},
                      {"monotone", rising},
                      {"at_64", begin[64]},
                      {"at_128", begin[128]},
                      {"at_192", begin[192]},
                      {"at_255", begin[255]}});
  }
  return {{"count", curves.size()}, {"curves", curves}};
}

}  // namespace pzn::cli
