/*
 * Finds and loads a built profile and answers questions about its inks. LoadProfile must come
 * first: it checks that the manifest has the "rows" and "engines" that later lookups rely on.
 * InksOf then gives an engine's ink names, and ColoursOf turns such names into preview colours in
 * the same order.
 */
#include "pzn/profile_directory.h"

#include <filesystem>
#include <fstream>

#include "pzn/command_error.h"

namespace pzn::cli {

namespace fs = std::filesystem;

std::string DefaultProfileDirectory() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // The error_code overload does not throw, so a system without /proc falls through to the path
  // set at build time.
  if (!error) {
    // Three steps up from the executable: /b/tools/pzn/pzn leads to /b/profiles/demo.
    const fs::path besides =
        executable.parent_path().parent_path().parent_path() / "profiles" / "demo";
    if (fs::exists(besides / "profile.manifest.json")) return besides.string();
  }
  return PZN_DEMO_PROFILE_DIR;
}

Profile LoadProfile(const std::string& directory) {
  Profile profile;
  profile.directory = directory;
  const std::string manifestPath = directory + "/profile.manifest.json";
  std::ifstream in(manifestPath);
  if (!in) {
    throw CommandError("no profile in " + directory +
                       " (profile.manifest.json is missing; `pzn build-profile` writes it)");
  }
  try {
    profile.manifest = nlohmann::json::parse(in);
    // Called only for the exception that at() throws on a missing key, so that the message names
    // the manifest.
    profile.manifest.at("rows");
    profile.manifest.at("engines");
  } catch (const nlohmann::json::exception& e) {
    throw CommandError(manifestPath + ": " + e.what());
  }
  profile.rows = scenario::ReadRows(directory);
  if (profile.rows.empty())
    throw CommandError(directory + "/profile.rows.txt holds no profile rows");
  return profile;
}

std::vector<std::string> InksOf(const Profile& profile, const std::string& engine) {
  const auto& engines = profile.manifest.at("engines");
  if (!engines.contains(engine)) {
    throw CommandError(profile.directory + ": the manifest names no inks for engine " + engine);
  }
  return engines.at(engine).at("inks").get<std::vector<std::string>>();
}

std::vector<image::InkColour> ColoursOf(const Profile& profile,
                                        const std::vector<std::string>& inks) {
  std::vector<image::InkColour> colours;
  const auto& table = profile.manifest.value("ink_colours", nlohmann::json::object());
  for (const std::string& ink : inks) {
    // An ink without a colour shows as a neutral gray.
    colours.push_back(table.contains(ink) ? table.at(ink).get<image::InkColour>()
                                          : image::InkColour{0.5, 0.5, 0.5});
  }
  return colours;
}

}  // namespace pzn::cli
