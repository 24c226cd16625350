/*
 * Writes straight to the descriptor without a buffer of its own, so a failed write shows in the
 * call that made it. NoteStandardOutputAtStart sets the flag that makes the later calls return
 * EBADF.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/standard_output.h"

namespace zorbi {
namespace {

bool closed_at_start = false;

}  // namespace

void NoteStandardOutputAtStart() { closed_at_start = ::fcntl(STDOUT_FILENO, F_GETFD) == -1; }

int WriteStandardOutput(std::string_view text) {
  if (closed_at_start) return EBADF;
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    // A signal came before any byte was taken, so the same piece is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    // The host may take only a part: after 4096 of 10000 bytes, the other 5904 go next.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int CloseStandardOutput() {
  if (closed_at_start) return EBADF;
  // After an interrupted close the descriptor is gone on Linux: not again.
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace zorbi
