// Reading position in the "ic_data" text. A NUL or the end of a bounded
// resource ends the text; no read goes past it, and every read that would
// answers false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/resource_view.h"

namespace pzn {

struct InkTextCursor {
  ResourceView text;
  size_t pos = 0;

  // The byte at the reading position, 0 at the end of the text.
  uint8_t Peek() const;
  // Moves past bytes of value 1 to 32.
  void SkipBlanks();
  // Moves past c when it stands at the reading position.
  bool Take(char c);
  // Moves past literal when the text continues with it.
  bool TakeLiteral(std::string_view literal);
  // Moves past the next c; false when the text ends first.
  bool SkipPast(char c);
  // A name: a first byte of 'A' or above, then digits or bytes above 'A'.
  // False when none starts here or it is not shorter than maxLength.
  bool ReadName(size_t maxLength, std::string_view* name);
  // One to ten decimal digits, wrapping to 32 bits; false for none or more.
  bool ReadNumber(int32_t* value);
};

// A tag name matches when it is a beginning of the full name.
bool IsTagName(std::string_view name, std::string_view full);

}  // namespace pzn
