/*
 * Registers the build-profile subcommand, whose callback parses a JSON description, builds the
 * resources in memory and only then creates the output folder and writes them. A description that
 * fails to parse or build therefore leaves no new folder behind. Parse, build and write failures
 * are rethrown as CommandError.
 */
#include <filesystem>
#include <fstream>

#include "profile/demo_profile.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/output_folder.h"

namespace pzn::cli {
namespace {

// A JSON library message without its "[json.exception.kind.N] " tag.
std::string WithoutTag(const std::string& message) {
  // The search runs backwards from the first space, which in a tagged message directly follows the
  // tag's bracket, so a "] " later in the text is not mistaken for the tag's end.
  const size_t tagEnd = message.rfind("] ", message.find(' '));
  return message.rfind("[json.exception.", 0) == 0 && tagEnd != std::string::npos
             ? message.substr(tagEnd + 2)
             : message;
}

}  // namespace

void AddBuildProfile(CLI::App& app) {
  struct Options {
    std::string source;
    std::string outDir;
  };
  // The callback runs after this function has returned; its copy of the shared pointer keeps alive
  // the strings the parser fills.
  auto options = std::make_shared<Options>();
  CLI::App* build = app.add_subcommand("build-profile", "Build a profile's numbered resources");
  build->add_option("SRC", options->source, "Readable profile description (JSON)")->required();
  build->add_option("OUTDIR", options->outDir, "Folder for the resources")->required();
  build->callback([options] {
    const std::string& source = options->source;
    std::error_code error;
    if (std::filesystem::is_directory(source, error)) {
      throw CommandError(source + ": is a folder, not a profile description");
    }
    std::ifstream in(source);
    if (!in) {
      throw CommandError(source + ": cannot open" +
                         (std::filesystem::exists(source, error) ? "" : " (no such file)"));
    }
    nlohmann::json description;
    try {
      // The two flags make the parser throw on errors and skip comments in the JSON.
      description = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
      // e.byte counts from 1.
      throw CommandError(source + ": not valid JSON (at byte offset " + std::to_string(e.byte - 1) +
                         ")");
    }
    pzn::profile::BuiltProfile built;
    try {
      // JSON exceptions derive from std::exception, so their handler has to come first for the tag
      // to be removed.
      built = pzn::profile::BuildProfile(description);
    } catch (const nlohmann::json::exception& e) {
      throw CommandError(source + ": " + WithoutTag(e.what()));
    } catch (const std::exception& e) {
      throw CommandError(source + ": " + e.what());
    }
    CreateFolder(options->outDir);
    try {
      pzn::profile::WriteProfile(built, options->outDir);
    } catch (const std::filesystem::filesystem_error& e) {
      throw CommandError("cannot write into " + options->outDir + ": " + e.code().message());
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
  });
}

}  // namespace pzn::cli
