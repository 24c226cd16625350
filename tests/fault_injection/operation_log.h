// The file operations that the fault tracer counts, one record each.
#pragma once

#include <ostream>
#include <string>

namespace zorbi::testing {

struct LoggedOperation {
  long number = 0;
  std::string kind;  // open, read, pread, write, close, fstat, ftruncate, lseek, fcntl, fdatasync
  std::string path;  // as the program named it when it opened the file
  int open_flags = 0;  // the flags of that open
  long result = 0;     // descriptor, byte count or 0; -errno on failure
  bool injected = false;

  bool operator==(const LoggedOperation&) const = default;
};

// One line for failure messages: "7 write b/zorbi_z.txt flags 0x2 -> 1188".
std::string Describe(const LoggedOperation& operation);

// How a test failure shows an operation.
void PrintTo(const LoggedOperation& operation, std::ostream* out);

}  // namespace zorbi::testing
