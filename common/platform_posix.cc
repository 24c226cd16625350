#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/write_all.h"

namespace zorbi {

// ---- Secure random bytes ----

void SecureRandomBytes(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // getrandom blocks only until the kernel's pool is first seeded.
    ssize_t got = ::getrandom(bytes + done, size - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      WriteAll(STDERR_FILENO, "The system's secure random source failed; no password was made.\n");
      StopWithError(kGeneralFailure, {0x00F0, 0x0010});
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace zorbi
