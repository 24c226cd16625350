// Handlers for the signals that end or stop a program while it holds the
// terminal in modes of its own, and the actions from before them.
#pragma once

#include <signal.h>

#include <cstddef>
#include <span>

namespace zorbi {

struct SignalHandler {
  int signal_number;
  void (*handler)(int);
};

// Installs a set of handlers for as long as the terminal is in the program's
// modes, and puts back what each signal did before. A signal the caller
// ignores (nohup, a background job) stays ignored. While one of the handlers
// runs, every signal of the set is blocked, so that one restore of the
// terminal is never interrupted by another.
class SignalHandlers {
 public:
  static constexpr std::size_t kMaxSignals = 8;

  void Install(std::span<const SignalHandler> handlers);
  // Puts back the actions from before Install; nothing when none are installed.
  void Restore();

 private:
  int signal_numbers_[kMaxSignals] = {};
  struct sigaction before_[kMaxSignals] = {};
  std::size_t count_ = 0;
};

// For a handler that has put the terminal back: the program ends by
// `signal_number` as it would have without the handler, as soon as the
// handler returns.
void EndBySignal(int signal_number);

}  // namespace zorbi
