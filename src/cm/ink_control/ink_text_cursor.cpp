/*
 * Scans the text byte by byte through bounds-checked reads, with Peek returning 0 at the end so
 * that the scanning loops stop there. A failed TakeLiteral leaves the position alone, but a failed
 * SkipPast, ReadName or ReadNumber may already have moved it.
 */
#include "cm/ink_control/ink_text_cursor.h"

namespace pzn {
namespace {

constexpr uint8_t kLastBlank = 32;
constexpr int kMaxDigits = 10;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool ContinuesName(uint8_t c) { return IsDigit(c) || c > 'A'; }

}  // namespace

uint8_t InkTextCursor::Peek() const {
  uint8_t c = 0;
  text.U8(pos, &c);
  return c;
}

void InkTextCursor::SkipBlanks() {
  for (uint8_t c = Peek(); c != 0 && c <= kLastBlank; c = Peek()) ++pos;
}

bool InkTextCursor::Take(char c) {
  // Without the test for 0, taking a NUL would succeed at the end of the text and move past it.
  if (c == 0 || Peek() != static_cast<uint8_t>(c)) return false;
  ++pos;
  return true;
}

bool InkTextCursor::TakeLiteral(std::string_view literal) {
  for (size_t i = 0; i < literal.size(); ++i) {
    uint8_t c;
    if (!text.U8(pos + i, &c) || c != static_cast<uint8_t>(literal[i])) return false;
  }
  pos += literal.size();
  return true;
}

bool InkTextCursor::SkipPast(char c) {
  for (uint8_t at = Peek(); at != 0; at = Peek()) {
    ++pos;
    if (at == static_cast<uint8_t>(c)) return true;
  }
  return false;
}

bool InkTextCursor::ReadName(size_t maxLength, std::string_view* name) {
  const size_t start = pos;
  if (Peek() < 'A') return false;
  ++pos;
  while (ContinuesName(Peek())) {
    // A limit of 20 admits names of at most 19 bytes.
    if (pos - start + 1 >= maxLength) return false;
    ++pos;
  }
  *name = std::string_view(reinterpret_cast<const char*>(text.data) + start, pos - start);
  return true;
}

bool InkTextCursor::ReadNumber(int32_t* value) {
  uint32_t accumulated = 0;
  int digits = 0;
  for (uint8_t c = Peek(); IsDigit(c); c = Peek()) {
    if (digits == kMaxDigits) return false;
    // Unsigned arithmetic makes the wrap well defined: "4294967295" comes out as -1.
    accumulated = accumulated * 10u + (c - '0');
    ++digits;
    ++pos;
  }
  *value = static_cast<int32_t>(accumulated);
  return digits > 0;
}

bool IsTagName(std::string_view name, std::string_view full) { return full.starts_with(name); }

}  // namespace pzn
