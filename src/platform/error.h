#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A missing or damaged data file, picture or wave: the game cannot go on and says which.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
