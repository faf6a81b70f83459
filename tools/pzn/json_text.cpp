/*
 * Turns a JSON value into indented text by recursion. ToText starts Write at indent 0, and Write
 * passes each member of an object or array to WriteMember, which either finishes it on one line or
 * writes a heading and calls Write again two spaces deeper. All of them append to the one string
 * that ToText returns.
 */
#include "pzn/json_text.h"

#include <algorithm>

namespace pzn::cli {
namespace {

constexpr size_t kShownValues = 24;

bool Scalar(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

std::string ScalarText(const nlohmann::ordered_json& v) {
  return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string Label(std::string key) {
  std::replace(key.begin(), key.end(), '_', ' ');
  return key;
}

void Write(const nlohmann::ordered_json& v, int indent, std::string& out);

// An empty array passes too, as all_of holds for no elements, and ArrayLine then writes it as
// "(none)".
bool ScalarArray(const nlohmann::ordered_json& v) {
  return v.is_array() &&
         std::all_of(v.begin(), v.end(), [](const nlohmann::ordered_json& e) { return Scalar(e); });
}

std::string ArrayLine(const nlohmann::ordered_json& v) {
  std::string line;
  size_t shown = 0;
  for (const auto& e : v) {
    // The count is tested before the value is added: with 25 values, 24 are written and the 25th
    // is replaced by " ... (25 values)".
    if (shown++ == kShownValues) {
      line += " ... (" + std::to_string(v.size()) + " values)";
      break;
    }
    line += (line.empty() ? "" : " ") + ScalarText(e);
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
    for (const auto& e : v) WriteMember("[" + std::to_string(i++) + "]", e, indent, out);
  } else {
    out += std::string(indent, ' ') + ScalarText(v) + "\n";
  }
}

}  // namespace

std::string ToText(const nlohmann::ordered_json& value) {
  std::string out;
  Write(value, 0, out);
  return out;
}

}  // namespace pzn::cli
