// The one kind of failure a subcommand reports: a single line for stderr.
#pragma once

#include <stdexcept>

namespace pzn::cli {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pzn::cli
