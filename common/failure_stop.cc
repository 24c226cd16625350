#include "common/failure_stop.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "common/write_all.h"

namespace zorbi {

void StopWithError(int code, FailureSite site) {
  char line[64];
  int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code,
                             static_cast<unsigned>(site.segment), static_cast<unsigned>(site.offset));
  // Standard output may itself be broken; there is nothing left to report to then.
  WriteAll(STDOUT_FILENO, std::string_view(line, static_cast<std::size_t>(length)));
  ::_exit(code);
}

}  // namespace zorbi
