// pzn: the command-line tool around the library.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "profile/demo_profile.h"

int main(int argc, char** argv) {
  CLI::App app{"pzn: colour tables and halftoning for inkjet printer drivers"};
  app.require_subcommand(1);

  std::string source;
  std::string outDir;
  CLI::App* build = app.add_subcommand("build-profile", "Build a profile's numbered resources");
  build->add_option("SRC", source, "Readable profile description (JSON)")->required();
  build->add_option("OUTDIR", outDir, "Directory for the resources")->required();
  build->callback([&] {
    std::ifstream in(source);
    if (!in) throw CLI::Error("build-profile", "cannot open " + source, 2);
    nlohmann::json description;
    try {
      description = nlohmann::json::parse(in, nullptr, true, true);
      pzn::profile::WriteProfile(pzn::profile::BuildProfile(description), outDir);
    } catch (const std::exception& e) {
      throw CLI::Error("build-profile", source + ": " + e.what(), 2);
    }
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const CLI::Error& e) {
    std::cerr << "pzn: " << e.what() << "\n";
    return e.get_exit_code();
  }
  return 0;
}
