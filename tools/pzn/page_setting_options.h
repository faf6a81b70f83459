// The options that choose a page's profile row and how it is printed,
// shared by the commands that print.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "pzn/print_job.h"

namespace pzn::cli {

// --profile, --engine, --bits, --mode, --resolution, --media, --colour,
// --ink-ids, --ppi, --input-icc and --output-icc, with their defaults shown.
void AddPageSettingOptions(CLI::App& app, PrintSettings& settings, std::string& profileDir,
                           std::string& inkIds);

// "56,44,50": identification numbers from 0 to 127. Throws UsageError.
std::vector<int> ParseInkIds(const std::string& text);

}  // namespace pzn::cli
