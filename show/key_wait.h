// Waiting for a key, with or without a time limit.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace zorbi {

enum class WaitOutcome { kKey, kTimeLimit, kEndOfInput };

// Waits until `input` has a key (and swallows it together with whatever
// arrived with it, such as the rest of an escape sequence), the input ends,
// or `limit` has passed. `on_wake` runs whenever a signal interrupted the
// wait; the time limit keeps counting through it.
WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake = {});

}  // namespace zorbi
