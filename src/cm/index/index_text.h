// Token reader for the profile index text. A NUL, a byte 26 or the end of
// a bounded resource ends the text: the reader never moves past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/resource_view.h"

namespace pzn {

constexpr size_t kMaxTokenLength = 255;

struct IndexTextReader {
  ResourceView text;
  size_t pos = 0;
  // Set once a token longer than kMaxTokenLength has been read.
  bool overlongToken = false;

  // True when no further content can be read.
  bool AtEnd() const;
  // Moves past the first "//"; false when the text ends before one.
  bool SkipToVersionMarker();
  // The byte at the reading position, 0 at the end of the text.
  uint8_t Peek() const;
  // The next token of the current line; empty at the line end. A token
  // ended by '@' also consumes the comment and its line end.
  std::string_view NextToken();
  // Moves past the rest of the current line and its line end.
  void SkipLine();
};

// Digits accumulate with 32-bit wrap-around; a '-' anywhere negates.
int32_t TokenNumber(std::string_view token);

}  // namespace pzn
