/*
 * Turns a logged operation into the one line GoogleTest prints for it.
 */
#include "tests/fault_injection/operation_log.h"

#include <sstream>

namespace zorbi::testing {

std::string Describe(const LoggedOperation& operation) {
  std::ostringstream text;
  // std::hex stays set until std::dec, without which a result of 16 would print as 10.
  text << operation.number << ' ' << operation.kind << ' ' << operation.path << " flags 0x" << std::hex
       << operation.open_flags << std::dec << " -> " << operation.result << (operation.injected ? " (injected)" : "");
  return text.str();
}

void PrintTo(const LoggedOperation& operation, std::ostream* out) { *out << Describe(operation); }

}  // namespace zorbi::testing
