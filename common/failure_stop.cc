#include "common/failure_stop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zorbi {

void StopWithError(int code, FailureSite site) {
  char line[64];
  int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code,
                             static_cast<unsigned>(site.segment), static_cast<unsigned>(site.offset));
  // Standard output may itself be broken; there is nothing left to report to then.
  const char* next = line;
  while (length > 0) {
    ssize_t written = ::write(STDOUT_FILENO, next, static_cast<size_t>(length));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    next += written;
    length -= static_cast<int>(written);
  }
  ::_exit(code);
}

}  // namespace zorbi
