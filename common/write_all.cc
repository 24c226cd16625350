#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace zorbi {

void WriteAll(int fd, std::string_view text) {
  int saved_errno = errno;  // a signal handler must leave errno as it found it
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  errno = saved_errno;
}

}  // namespace zorbi
