// The subcommands of pzn, each registered on the application with its
// options. Failures are thrown as CommandError or UsageError.
#pragma once

#include <CLI/CLI.hpp>

namespace pzn::cli {

void AddBuildProfile(CLI::App& app);
void AddPrint(CLI::App& app);
void AddInspect(CLI::App& app);
void AddProfiles(CLI::App& app);
void AddTestChart(CLI::App& app);
void AddQuality(CLI::App& app);

}  // namespace pzn::cli
