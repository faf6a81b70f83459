// Readable text for a decoded resource: nested keys indented, short lists
// of numbers on one line, long ones cut with a count.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pzn::cli {

std::string ToText(const nlohmann::ordered_json& value);

// The value with every byte of its texts and keys that is not part of a
// well-formed UTF-8 sequence written as \xHH (and a backslash as \\), so
// that any bytes can be shown.
nlohmann::ordered_json WithUtf8Text(const nlohmann::ordered_json& value);

// As above, for one text.
std::string EscapeNonUtf8(const std::string& text);

}  // namespace pzn::cli
