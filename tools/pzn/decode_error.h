// The failure of a resource decoder: what is wrong and where.
#pragma once

#include <stdexcept>

namespace pzn::cli {

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pzn::cli
