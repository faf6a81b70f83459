/*
 * Turns a JSON value into indented text, and separately makes its strings valid UTF-8. Write and
 * WriteMember call each other to walk nested values, adding two spaces a level and appending to
 * one shared string. The escaping builds a new value and leaves its argument alone; ToText does
 * not escape, so a caller with raw bytes runs WithUtf8Text first.
 */
#include "pzn/json_text.h"

#include <algorithm>

namespace pzn::cli {
namespace {

constexpr size_t kShownValues = 24;

bool Scalar(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

// Strings come out without the quotes and escapes dump would add; null prints as "null".
std::string ScalarText(const nlohmann::ordered_json& v) {
  return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string Label(std::string key) {
  std::replace(key.begin(), key.end(), '_', ' ');
  return key;
}

void Write(const nlohmann::ordered_json& v, int indent, std::string& out);

// True for an empty array too, which ArrayLine then prints as "(none)".
bool ScalarArray(const nlohmann::ordered_json& v) {
  return v.is_array() &&
         std::all_of(v.begin(), v.end(), [](const nlohmann::ordered_json& e) { return Scalar(e); });
}

std::string ArrayLine(const nlohmann::ordered_json& v) {
  std::string line;
  size_t shown = 0;
  for (const auto& e : v) {
    // Trips at the 25th element: 24 values print in full, while 30 print the first 24 and then
    // "... (30 values)".
    if (shown++ == kShownValues) {
      line += " ... (" + std::to_string(v.size()) + " values)";
      break;
    }
    if (!line.empty()) line += ' ';
    line += ScalarText(e);
  }
  return line.empty() ? "(none)" : line;
}

void WriteMember(const std::string& key, const nlohmann::ordered_json& v, int indent,
                 std::string& out) {
  const std::string pad(indent, ' ');
  if (Scalar(v)) {
    out += pad + key + ": " + ScalarText(v) + "\n";
  } else if (ScalarArray(v)) {
    out += pad + key + ": " + ArrayLine(v) + "\n";
  } else {
    out += pad + key + ":\n";
    Write(v, indent + 2, out);
  }
}

void Write(const nlohmann::ordered_json& v, int indent, std::string& out) {
  if (v.is_object()) {
    for (const auto& [key, member] : v.items()) WriteMember(Label(key), member, indent, out);
  } else if (v.is_array()) {
    size_t i = 0;
    // Elements are labelled by index from [0], and skip Label, which is for object keys.
    for (const auto& e : v) WriteMember('[' + std::to_string(i++) + ']', e, indent, out);
  } else {
    // Reached only when the outermost value is a scalar, since WriteMember handles nested ones
    // itself.
    out += std::string(indent, ' ') + ScalarText(v) + "\n";
  }
}

// Length of the well-formed UTF-8 sequence at text[at], 0 if there is none
// (overlong forms, surrogates and values past U+10FFFF are not).
size_t SequenceLength(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Range allowed for the second byte; some leads narrow it. E0 needs A0 or more and F0 needs 90
  // or more to rule out overlong forms, ED stops at 9F before the surrogates, and F4 at 8F, the
  // end of Unicode.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected before its missing bytes are read.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string EscapeNonUtf8(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) {
      const auto b = static_cast<unsigned char>(text[at]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      // Only one byte is skipped, so the next is tried as a lead itself: E2 28 gives \xE2 followed
      // by "(".
      ++at;
    } else {
      // Doubling a real backslash keeps the text \xE9 distinct from an escaped byte E9.
      if (text[at] == '\\') out += '\\';
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

nlohmann::ordered_json WithUtf8Text(const nlohmann::ordered_json& value) {
  if (value.is_string()) return EscapeNonUtf8(value.get_ref<const std::string&>());
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& element : value) out.push_back(WithUtf8Text(element));
    return out;
  }
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Different keys stay different once escaped, so no member overwrites another.
    for (const auto& [key, member] : value.items()) out[EscapeNonUtf8(key)] = WithUtf8Text(member);
    return out;
  }
  return value;
}

std::string ToText(const nlohmann::ordered_json& value) {
  std::string out;
  Write(value, 0, out);
  return out;
}

}  // namespace pzn::cli
