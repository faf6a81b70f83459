// The failures a subcommand reports, each a single line for stderr: a
// UsageError (exit 2) when the command line asks for something the tool
// or the profile does not offer, a CommandError (exit 1) for the rest.
#pragma once

#include <stdexcept>

namespace pzn::cli {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UsageError : public CommandError {
 public:
  using CommandError::CommandError;
};

}  // namespace pzn::cli
