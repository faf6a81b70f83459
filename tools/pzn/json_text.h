// Readable text for a decoded resource: nested keys indented, short lists
// of numbers on one line, long ones cut with a count.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pzn::cli {

std::string ToText(const nlohmann::ordered_json& value);

}  // namespace pzn::cli
