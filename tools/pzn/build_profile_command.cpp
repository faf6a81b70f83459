/*
 * Registers the build-profile subcommand, whose callback parses the JSON description, builds the
 * profile and writes its resources to the output directory.
 */
#include <fstream>

#include "profile/demo_profile.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"

namespace pzn::cli {

void AddBuildProfile(CLI::App& app) {
  struct Options {
    std::string source;
    std::string outDir;
  };
  // Shared ownership keeps the options alive for the callback, which runs after this function has
  // returned.
  auto options = std::make_shared<Options>();
  CLI::App* build = app.add_subcommand("build-profile", "Build a profile's numbered resources");
  build->add_option("SRC", options->source, "Readable profile description (JSON)")->required();
  build->add_option("OUTDIR", options->outDir, "Directory for the resources")->required();
  build->callback([options] {
    std::ifstream in(options->source);
    if (!in) throw CommandError("cannot open " + options->source);
    try {
      // The last two arguments make parse errors throw and let the JSON hold comments.
      const nlohmann::json description = nlohmann::json::parse(in, nullptr, true, true);
      pzn::profile::WriteProfile(pzn::profile::BuildProfile(description), options->outDir);
    } catch (const std::exception& e) {
      throw CommandError(options->source + ": " + e.what());
    }
  });
}

}  // namespace pzn::cli
