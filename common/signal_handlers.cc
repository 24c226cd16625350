/*
 * Swaps a set of signal actions in and out again: Install saves each old action in before_, and
 * Restore puts back the first count_ of them. A second Install without a Restore between would
 * overwrite the saved actions.
 */
#include "common/signal_handlers.h"

#include <cstdlib>

namespace zorbi {

void SignalHandlers::Install(std::span<const SignalHandler> handlers) {
  if (handlers.size() > kMaxSignals) std::abort();  // a fixed set, far below the limit
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const SignalHandler& handler : handlers) sigaddset(&action.sa_mask, handler.signal_number);

  count_ = 0;
  for (const SignalHandler& handler : handlers) {
    signal_numbers_[count_] = handler.signal_number;
    ::sigaction(handler.signal_number, nullptr, &before_[count_]);
    // The old action is saved for an ignored signal as well, so Restore can treat all entries
    // alike.
    if (before_[count_].sa_handler != SIG_IGN) {
      action.sa_handler = handler.handler;
      ::sigaction(handler.signal_number, &action, nullptr);
    }
    ++count_;
  }
}

void SignalHandlers::Restore() {
  for (std::size_t i = 0; i < count_; ++i) ::sigaction(signal_numbers_[i], &before_[i], nullptr);
  count_ = 0;
}

// The default action has to be set before the raise, or the pending signal would enter the handler
// again.
void EndBySignal(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // blocked while its handler runs, delivered when it returns
}

}  // namespace zorbi
