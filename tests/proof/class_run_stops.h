// zorbi-class stopped at one of its file operations: the operation failing,
// a kill in front of it, or an interrupt in front of it.
#pragma once

#include <string>
#include <vector>

#include "tests/fault_injection/fault_tracer.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {

enum class Stop { kFailure, kKill, kInterrupt };

struct StopCase {
  const char* name;
  Stop stop;
};
inline constexpr StopCase kStopCases[] = {
    {"failure", Stop::kFailure}, {"kill", Stop::kKill}, {"interrupt", Stop::kInterrupt}};

// Runs zorbi-class with `arguments` in `root`, stopped by `stop` at its
// file operation `at` (counted from 1, as the tracer counts them).
TracedRun RunClassStopped(const TempDir& root, const std::vector<std::string>& arguments, Stop stop, long at);

}  // namespace zorbi::testing
