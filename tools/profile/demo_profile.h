// Builds the numbered resources of a printer profile from its readable
// description (profiles/demo/profile.json is the demo printer).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "profile/byte_writer.h"

namespace pzn::profile {

struct BuiltProfile {
  std::map<int, Bytes> resources;  // by resource number
  nlohmann::json manifest;         // rows, their settings and every resource's kind
};

// Throws std::invalid_argument with a readable message on a bad description.
BuiltProfile BuildProfile(const nlohmann::json& description);

// Writes <number>.res for every resource (removing numbered resources the
// profile does not hold), profile.rows.txt and profile.manifest.json.
void WriteProfile(const BuiltProfile& profile, const std::string& directory);

}  // namespace pzn::profile
