#include "pzn/output_folder.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "pzn/command_error.h"

namespace pzn::cli {
namespace {

namespace fs = std::filesystem;

// A plain name inside the folder: nothing a job description names may
// reach outside it.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The files a job.json names as its own.
std::set<std::string> NamedFiles(const fs::path& jobFile) {
  std::set<std::string> names;
  std::ifstream in(jobFile);
  const nlohmann::json job = nlohmann::json::parse(in, nullptr, false);
  if (!job.is_object()) return names;
  auto add = [&](const nlohmann::json& entry) {
    if (!entry.is_object()) return;
    for (const char* key : {"file", "packed_file", "viewable_file"}) {
      if (entry.contains(key) && entry.at(key).is_string()) {
        names.insert(entry.at(key).get<std::string>());
      }
    }
  };
  if (job.contains("planes") && job.at("planes").is_array()) {
    for (const auto& plane : job.at("planes")) add(plane);
  }
  if (job.contains("preview")) add(job.at("preview"));
  return names;
}

// Plane files and the preview, by the names a job gives them.
bool JobFileName(const std::string& name) {
  return (name.rfind("plane", 0) == 0 && name.size() > 5 &&
          std::isdigit(static_cast<unsigned char>(name[5]))) ||
         name.rfind("preview.", 0) == 0 || name == "job.json";
}

void Remove(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) throw CommandError("cannot remove " + path.string() + ": " + error.message());
}

// What replacing the jobs of a folder would remove, files before the
// folders holding them, and what it would leave.
struct Replacement {
  std::vector<fs::path> removed;
  std::vector<fs::path> left;  // what no job wrote
};

// Finds the job files of `folder` and of the job folders below it; a
// folder that would be emptied so goes too.
void PlanReplacement(const fs::path& folder, Replacement& plan) {
  std::set<std::string> named;
  std::error_code error;
  if (fs::exists(folder / "job.json", error)) named = NamedFiles(folder / "job.json");
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  if (error) throw CommandError("cannot list " + folder.string() + ": " + error.message());
  for (const fs::path& entry : entries) {
    const std::string name = entry.filename().string();
    if (fs::is_directory(fs::symlink_status(entry, error))) {
      Replacement inner;
      PlanReplacement(entry, inner);
      plan.removed.insert(plan.removed.end(), inner.removed.begin(), inner.removed.end());
      plan.left.insert(plan.left.end(), inner.left.begin(), inner.left.end());
      if (!inner.left.empty()) continue;
      // A folder no job wrote into is someone else's, even when empty.
      if (inner.removed.empty()) {
        plan.left.push_back(entry);
      } else {
        plan.removed.push_back(entry);
      }
    } else if ((PlainName(name) && named.count(name) > 0) || JobFileName(name)) {
      plan.removed.push_back(entry);
    } else {
      plan.left.push_back(entry);
    }
  }
}

}  // namespace

void CreateFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw CommandError("cannot create folder " + folder + ": " + error.message());
}

void PrepareOutputFolder(const std::string& folder, bool replace) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) {
    CreateFolder(folder);
    return;
  }
  if (!fs::is_directory(status)) throw CommandError(folder + ": exists and is not a folder");
  if (fs::is_empty(folder, error) && !error) return;
  if (error) throw CommandError("cannot list " + folder + ": " + error.message());
  if (!replace) {
    throw CommandError(folder + ": the output folder is not empty (give --force to replace the " +
                       "job there, or choose an empty folder)");
  }
  // Nothing is removed unless the whole folder can be given to the job.
  Replacement plan;
  PlanReplacement(folder, plan);
  if (!plan.left.empty()) {
    throw CommandError(folder + ": holds " + plan.left.front().string() +
                       ", which no print job wrote; --force replaces only a job's own files");
  }
  for (const fs::path& path : plan.removed) Remove(path);
}

}  // namespace pzn::cli
