// The fault tracer for builds on processors whose system calls it does not
// decode: it reports why, and the tests that need it skip.
#include <stdexcept>

#include "tests/fault_injection/fault_tracer.h"

namespace zorbi::testing {

std::optional<std::string> FaultTracerUnavailable() {
  return "the fault tracer decodes the system calls of Linux on x86-64 only; this build is for another "
         "processor (and ptrace does not work under qemu-user)";
}

TracedRun RunTraced(const std::string&, const std::vector<std::string>&, const RunOptions&, long,
                    const TracerPause&) {
  throw std::logic_error(*FaultTracerUnavailable());
}

}  // namespace zorbi::testing
