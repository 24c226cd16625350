// A failure at one of the class's own files, as a value: a command ends in
// the failure stop with it, a long-running caller shows it and goes on.
#pragma once

#include <string>

#include "common/failure_stop.h"

namespace zorbi {

struct ClassFileError {
  int error = 0;  // the host's error number (or a platform kError*); 0 when nothing failed
  std::string path;
  FailureSite site{};
  explicit operator bool() const { return error != 0; }
};

// The failure stop for `failure`, with the platform's error table and words.
[[noreturn]] void StopWithClassFileError(const ClassFileError& failure);

}  // namespace zorbi
