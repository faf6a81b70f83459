// pzn: the command-line tool around the library.
#include <CLI/CLI.hpp>
#include <iostream>

#include "pzn/command_error.h"
#include "pzn/commands.h"

// Registers the subcommands, requires one on the command line and maps errors to exit codes. Their
// callbacks run inside parse, so a CommandError from a running command is caught here and gives 1.
int main(int argc, char** argv) {
  CLI::App app{"pzn: colour tables and halftoning for inkjet printer drivers"};
  app.require_subcommand(1);
  pzn::cli::AddBuildProfile(app);
  pzn::cli::AddPrint(app);
  pzn::cli::AddInspect(app);
  pzn::cli::AddProfiles(app);
  pzn::cli::AddTestChart(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const pzn::cli::CommandError& e) {
    std::cerr << "pzn: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
