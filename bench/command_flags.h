// The benchmark programs' own flags, given as --NAME=VALUE beside
// Google Benchmark's.
#pragma once

#include <string>

namespace pzn::bench {

// True when argument is --flag=VALUE; VALUE goes to *value.
inline bool TakeFlag(const std::string& argument, const std::string& flag, std::string* value) {
  const std::string prefix = "--" + flag + "=";
  if (argument.rfind(prefix, 0) != 0) return false;
  *value = argument.substr(prefix.size());
  return true;
}

}  // namespace pzn::bench
