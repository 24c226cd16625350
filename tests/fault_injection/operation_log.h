// The log that the fault tracer writes: one counted file operation a line.
#pragma once

#include <string>
#include <vector>

namespace zorbi::testing {

struct LoggedOperation {
  long number = 0;
  std::string kind;  // open, read, pread, write, close, fstat, ftruncate, lseek
  std::string path;  // as the program named it when it opened the file
  int open_flags = 0;  // the flags of that open
  long result = 0;     // descriptor, byte count or 0; -errno on failure
  bool injected = false;

  bool operator==(const LoggedOperation&) const = default;
};

std::vector<LoggedOperation> ParseOperationLog(const std::string& text);

// One line for failure messages: "7 write b/zorbi_z.txt flags 0x2 -> 1188".
std::string Describe(const LoggedOperation& operation);

}  // namespace zorbi::testing
