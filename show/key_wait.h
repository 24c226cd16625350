// Waiting for a key, with or without a time limit.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace zorbi {

enum class WaitOutcome { kKey, kTimeLimit, kEndOfInput };

// Waits until `input` has a key (and swallows it together with whatever
// arrived with it, such as the rest of an escape sequence), the input ends,
// or `limit` has passed. `on_wake` runs before the wait and again whenever a
// signal interrupted it; the time limit keeps counting through it. A stop
// (SIGTSTP) is held back while the caller is not waiting, so that whatever
// its handler asks of on_wake is never left for the next key.
WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake = {});

}  // namespace zorbi
