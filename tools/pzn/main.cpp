// pzn: the command-line tool around the library.
//
// Every failure is one line on stderr, "pzn: ...", naming the file or the
// option concerned; the exit status is 2 when the command line is at
// fault and 1 when the work failed.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "pzn/command_error.h"
#include "pzn/commands.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::string VersionText() {
  return std::string("pzn ") + PZN_VERSION + " (library T_pzn73q " + PZN_VERSION + ", " +
         PZN_BUILD + ")";
}

// Error texts reach stderr as exactly one line.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "; ";
    } else if (c != '\r') {
      line += c;
    }
  }
  return line;
}

int Fail(int status, const std::string& message) {
  std::cerr << "pzn: " << OneLine(message) << "\n";
  return status;
}

std::string CommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return names;
}

// `pzn help [COMMAND]`: the same text as --help, on stdout.
void AddHelp(CLI::App& app) {
  auto command = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", "Show the options of the tool or of one command");
  help->add_option("COMMAND", *command, "A command, e.g. print");
  help->callback([&app, command] {
    if (command->empty()) {
      // app.help() would describe the command being run, this one.
      std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
      return;
    }
    CLI::App* sub = nullptr;
    try {
      sub = app.get_subcommand(*command);
    } catch (const CLI::OptionNotFound&) {
      throw pzn::cli::UsageError("help: unknown command \"" + *command +
                                 "\" (commands: " + CommandNames(app) + ")");
    }
    std::cout << sub->help(app.get_name());
  });
}

// The first argument must name a command, or ask for help or the version:
// the parser would otherwise answer "A subcommand is required" to a
// misspelt command.
std::string CheckCommandWord(const CLI::App& app, int argc, char** argv) {
  if (argc < 2) return "no command given (commands: " + CommandNames(app) + "; see `pzn help`)";
  const std::string_view word = argv[1];
  if (word == "-h" || word == "--help" || word == "--version") return {};
  if (word.starts_with("-")) {
    return "unknown option " + std::string(word) + " (commands: " + CommandNames(app) +
           "; see `pzn help`)";
  }
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->check_name(std::string(word))) return {};
  }
  return "unknown command \"" + std::string(word) + "\" (commands: " + CommandNames(app) +
         "; see `pzn help`)";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"pzn: colour tables and halftoning for inkjet printer drivers", "pzn"};
  app.set_version_flag("--version", VersionText(), "Show the version of the tool and library");
  app.require_subcommand(1);
  pzn::cli::AddBuildProfile(app);
  pzn::cli::AddPrint(app);
  pzn::cli::AddInspect(app);
  pzn::cli::AddProfiles(app);
  pzn::cli::AddTestChart(app);
  pzn::cli::AddQuality(app);
  AddHelp(app);
  const std::string badWord = CheckCommandWord(app, argc, argv);
  if (!badWord.empty()) return Fail(kUsage, badWord);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are answers, not errors.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::string command = "help";
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    if (!parsed.empty()) command += " " + parsed.back()->get_name();
    const std::string where = parsed.empty() ? "" : parsed.back()->get_name() + ": ";
    return Fail(kUsage, where + e.what() + " (see `pzn " + command + "`)");
  } catch (const pzn::cli::UsageError& e) {
    return Fail(kUsage, e.what());
  } catch (const pzn::cli::CommandError& e) {
    return Fail(kFailed, e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    return Fail(kFailed, e.path1().string() + ": " + e.code().message());
  } catch (const std::bad_alloc&) {
    return Fail(kFailed, "out of memory");
  } catch (const std::exception& e) {
    return Fail(kFailed, e.what());
  }
  return 0;
}
