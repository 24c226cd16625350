#include "show/key_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zorbi {
namespace {

// Reads what is there without blocking again; false when the input ended.
bool SwallowPending(int input) {
  char bytes[64];
  ssize_t count;
  do {
    count = ::read(input, bytes, sizeof bytes);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return false;
  pollfd more{input, POLLIN, 0};
  while (::poll(&more, 1, 0) > 0 && (more.revents & POLLIN) != 0) {
    if (::read(input, bytes, sizeof bytes) <= 0) break;
  }
  return true;
}

}  // namespace

WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  for (;;) {
    // A redraw asked for while the program was drawing is taken here too,
    // not only when a signal interrupts the wait.
    if (on_wake) on_wake();
    int timeout_ms = -1;
    if (limit) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return WaitOutcome::kTimeLimit;
      timeout_ms = static_cast<int>(left.count());
    }
    pollfd ready{input, POLLIN, 0};
    int events = ::poll(&ready, 1, timeout_ms);
    if (events < 0) {
      if (errno != EINTR) return WaitOutcome::kEndOfInput;
      continue;
    }
    if (events == 0) continue;  // the deadline test above decides
    if ((ready.revents & POLLIN) != 0) return SwallowPending(input) ? WaitOutcome::kKey : WaitOutcome::kEndOfInput;
    return WaitOutcome::kEndOfInput;  // hang-up or error without data
  }
}

}  // namespace zorbi
