// A built printer profile: its numbered resources and the manifest that
// `pzn build-profile` writes beside them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "image/preview.h"
#include "scenario/scenario.h"

namespace pzn::cli {

struct Profile {
  std::string directory;
  nlohmann::json manifest;
  std::vector<scenario::ProfileRow> rows;
};

// The demo profile built with the tool: beside the executable in a build
// tree, else where the build put it.
std::string DefaultProfileDirectory();

// Throws CommandError naming the directory and what is missing.
Profile LoadProfile(const std::string& directory);

// The inks of an engine's output planes, in plane order.
std::vector<std::string> InksOf(const Profile& profile, const std::string& engine);
std::vector<image::InkColour> ColoursOf(const Profile& profile,
                                        const std::vector<std::string>& inks);

}  // namespace pzn::cli
