#include "show/key_wait.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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

// A stop (SIGTSTP) asks for a redraw once the program goes on. It is let in
// only while the wait itself is under way: arriving between the on_wake call
// and the wait, it would leave its redraw waiting for the next key.
class StopsOnlyWhileWaiting {
 public:
  StopsOnlyWhileWaiting() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, &outside_);
  }
  ~StopsOnlyWhileWaiting() { ::sigprocmask(SIG_SETMASK, &outside_, nullptr); }
  StopsOnlyWhileWaiting(const StopsOnlyWhileWaiting&) = delete;
  StopsOnlyWhileWaiting& operator=(const StopsOnlyWhileWaiting&) = delete;

  // poll with the signal mask from before, for `timeout_ms` (-1: no limit).
  int Poll(pollfd& ready, int timeout_ms) const {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    return ::ppoll(&ready, 1, timeout_ms < 0 ? nullptr : &timeout, &outside_);
  }

 private:
  sigset_t outside_;
};

}  // namespace

WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  const StopsOnlyWhileWaiting stops;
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
    int events = stops.Poll(ready, timeout_ms);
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
