/*
 * Cuts index text into tokens and numbers around one shared position, pos, which only moves
 * forward. Bytes are fetched through the view's checked reads, and a zero byte, byte 26 or the
 * bound ends the text.
 */
#include "cm/index/index_text.h"

namespace pzn {
namespace {

constexpr uint8_t kEndOfFile = 26;

bool EndsContent(uint8_t c) { return c == 0 || c == kEndOfFile || c == '\r' || c == '\n'; }
bool IsLineEnd(uint8_t c) { return c == '\r' || c == '\n'; }
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
bool EndsToken(uint8_t c) { return EndsContent(c) || IsBlank(c) || c == '@'; }

}  // namespace

bool IndexTextReader::AtEnd() const {
  uint8_t c;
  return !text.U8(pos, &c) || c == 0 || c == kEndOfFile;
}

uint8_t IndexTextReader::Peek() const {
  uint8_t c = 0;
  text.U8(pos, &c);
  return c;
}

bool IndexTextReader::SkipToVersionMarker() {
  while (!AtEnd()) {
    uint8_t next = 0;
    if (Peek() == '/' && text.U8(pos + 1, &next) && next == '/') {
      pos += 2;
      return true;
    }
    ++pos;
  }
  return false;
}

// Returns a view into the resource, not a copy. At a line end the token is empty and pos stays put
// until SkipLine; an '@' drops the rest of the line.
std::string_view IndexTextReader::NextToken() {
  while (!AtEnd() && IsBlank(Peek())) ++pos;
  const size_t start = pos;
  while (!AtEnd() && !EndsToken(Peek())) ++pos;
  const std::string_view token(reinterpret_cast<const char*>(text.data) + start, pos - start);
  if (token.size() > kMaxTokenLength) overlongToken = true;
  if (!AtEnd() && Peek() == '@') SkipLine();
  return token;
}

// Takes all consecutive line-end bytes, so blank lines vanish too.
void IndexTextReader::SkipLine() {
  while (!AtEnd() && !EndsContent(Peek())) ++pos;
  while (!AtEnd() && IsLineEnd(Peek())) ++pos;
}

// Doesn't validate: a '-' anywhere negates, so "12-3" gives -123, and overflow wraps.
int32_t TokenNumber(std::string_view token) {
  uint32_t value = 0;
  bool negative = false;
  for (const char ch : token) {
    if (ch == '-') {
      negative = true;
    } else {
      value = value * 10u + (static_cast<uint32_t>(static_cast<uint8_t>(ch)) - '0');
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace pzn
