/*
 * Finds, reads and checks a built printer profile, and tells which inks an engine has and what
 * colour each one shows as. LoadProfile tests the folder, the manifest file, its JSON syntax, the
 * shape of its entries and then the separate rows, stopping at the first failure. Because
 * ManifestCheck has run by then, InksOf and ColoursOf read the manifest with at() and get() and
 * add no type checks of their own. Failures are thrown as CommandError with the path in the text.
 */
#include "pzn/profile_directory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "pzn/command_error.h"

namespace pzn::cli {

namespace fs = std::filesystem;

// The link /proc/self/exe names the running binary, so the search does not depend on the current
// directory or on how the tool was started.
std::string DefaultProfileDirectory() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) throw CommandError("cannot find the demo profile: /proc/self/exe: " + error.message());
  const fs::path home = executable.parent_path();
  // Joining with an absolute path replaces the left side, so PZN_INSTALLED_PROFILE may be absolute
  // or relative to the executable's folder.
  const fs::path places[] = {home / ".." / "profiles" / "demo", home / PZN_INSTALLED_PROFILE};
  for (const fs::path& place : places) {
    // The error_code overload answers false instead of throwing, so a place that cannot be
    // examined is passed over like one that is absent.
    if (fs::exists(place / "profile.manifest.json", error)) {
      // The dots are folded by text alone: /b/bin/../profiles/demo becomes /b/profiles/demo.
      return place.lexically_normal().string();
    }
  }
  throw CommandError("no demo profile beside " + executable.string() + " (looked in " +
                     places[0].lexically_normal().string() + " and " +
                     places[1].lexically_normal().string() + "); give --profile DIR");
}

namespace {

using nlohmann::json;

// Checks every entry of the manifest the tool reads, so that a damaged one
// is named by its place rather than met later as a bare type error.
class ManifestCheck {
 public:
  explicit ManifestCheck(std::string path) : path_(std::move(path)) {}

  void Check(const json& manifest) const {
    // Without this test a manifest that is, say, a list would be reported as lacking rows, since
    // contains() is false for anything but an object.
    if (!manifest.is_object()) Fail("the manifest", "an object");
    if (manifest.contains("printer") && !manifest.at("printer").is_string())
      Fail("printer", "text");
    const json& rows = Member(manifest, "rows", "", json::value_t::array);
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string at = "rows[" + std::to_string(i) + "]";
      if (!rows[i].is_object()) Fail(at, "an object");
      for (const char* key : {"engine", "modes", "media", "colour"}) Text(rows[i], key, at);
      for (const char* key : {"bits", "hRes", "vRes", "profileId"}) Number(rows[i], key, at);
    }
    const json& engines = Member(manifest, "engines", "", json::value_t::object);
    for (const auto& [name, engine] : engines.items()) {
      const std::string at = "engines." + name;
      if (!engine.is_object()) Fail(at, "an object");
      const json& inks = Member(engine, "inks", at, json::value_t::array);
      for (size_t i = 0; i < inks.size(); ++i) {
        if (!inks[i].is_string()) Fail(at + ".inks[" + std::to_string(i) + "]", "text");
      }
    }
    // From here on the entries are optional and are checked only when present. ColoursOf falls
    // back to gray for inks without a colour, so a manifest may leave out the table or single
    // inks.
    if (manifest.contains("ink_colours")) {
      const json& colours = Member(manifest, "ink_colours", "", json::value_t::object);
      for (const auto& [ink, colour] : colours.items()) {
        const bool threeNumbers =
            colour.is_array() && colour.size() == 3 &&
            std::all_of(colour.begin(), colour.end(), [](const json& v) { return v.is_number(); });
        if (!threeNumbers) Fail("ink_colours." + ink, "three numbers");
      }
    }
    if (manifest.contains("resources")) {
      const json& kinds = Member(manifest, "resources", "", json::value_t::object);
      for (const auto& [number, kind] : kinds.items()) {
        if (!kind.is_string()) Fail("resources." + number, "text");
      }
    }
    if (manifest.contains("ink_control")) {
      const json& control = Member(manifest, "ink_control", "", json::value_t::object);
      Number(control, "key", "ink_control");
      Number(control, "inks", "ink_control");
    }
  }

 private:
  // Marked noreturn because the checks carry on after a call to it as if the entry had passed.
  [[noreturn]] void Fail(const std::string& entry, const std::string& wanted) const {
    throw CommandError(path_ + ": entry " + entry + " must be " + wanted);
  }
  // Returns a reference into the manifest, valid as long as the manifest is. An empty at means a
  // top-level entry, named by its key alone; at "engines.photo" with key "inks" is reported as
  // engines.photo.inks. A missing entry and one of the wrong type get different messages.
  const json& Member(const json& object, const char* key, const std::string& at,
                     json::value_t type) const {
    const std::string entry = at.empty() ? key : at + "." + key;
    if (!object.contains(key)) throw CommandError(path_ + ": entry " + entry + " is missing");
    const json& value = object.at(key);
    if (value.type() != type) Fail(entry, type == json::value_t::array ? "a list" : "an object");
    return value;
  }
  void Text(const json& object, const char* key, const std::string& at) const {
    if (!object.contains(key) || !object.at(key).is_string()) Fail(at + "." + key, "text");
  }
  // A value written as 720.0 is a float to the parser and is refused, although it is whole.
  void Number(const json& object, const char* key, const std::string& at) const {
    if (!object.contains(key) || !object.at(key).is_number_integer())
      Fail(at + "." + key, "a whole number");
  }

  std::string path_;
};

}  // namespace

// The rows are held in two forms: those in the manifest serve the listing of `pzn profiles`, and
// profile.rows serves the choice of a row for printing.
Profile LoadProfile(const std::string& directory) {
  Profile profile;
  profile.directory = directory;
  const std::string manifestPath = directory + "/profile.manifest.json";
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw CommandError("no profile in " + directory + " (no such folder)");
  }
  std::ifstream in(manifestPath);
  if (!in) {
    throw CommandError("no profile in " + directory +
                       " (profile.manifest.json is missing; `pzn build-profile` writes it)");
  }
  try {
    profile.manifest = json::parse(in);
  } catch (const json::parse_error& e) {
    // e.byte counts from 1.
    throw CommandError(manifestPath + ": not valid JSON (at byte offset " +
                       std::to_string(e.byte - 1) + ")");
  }
  // Must come before the manifest is handed out, as later readers rely on the entry types it has
  // established.
  ManifestCheck(manifestPath).Check(profile.manifest);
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

// The result has the length and order of inks, so one plane number indexes both lists.
std::vector<image::InkColour> ColoursOf(const Profile& profile,
                                        const std::vector<std::string>& inks) {
  std::vector<image::InkColour> colours;
  // value() returns a new object; binding it to a const reference keeps it alive until the
  // function returns.
  const auto& table = profile.manifest.value("ink_colours", nlohmann::json::object());
  for (const std::string& ink : inks) {
    // An ink without a colour shows as a neutral gray.
    colours.push_back(table.contains(ink) ? table.at(ink).get<image::InkColour>()
                                          : image::InkColour{0.5, 0.5, 0.5});
  }
  return colours;
}

}  // namespace pzn::cli
