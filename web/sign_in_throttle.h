// Sign-ins slowed down after failures, per id and per address: after a few
// failures each further try waits longer, up to a few seconds, and is then
// checked. Nobody is ever locked out: a classmate who types someone's id
// wrongly costs him a short wait at most, and a classroom behind one address
// still signs in.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zorbi {

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  struct Rule {
    int free_failures;                   // failures before any wait
    std::chrono::milliseconds first_wait;  // doubled with each further failure
  };
  static constexpr std::chrono::milliseconds kLongestWait{4000};

  // How long a try for `id` from `address` waits before it is checked.
  std::chrono::milliseconds WaitBefore(const std::string& id, const std::string& address);
  void NoteFailure(const std::string& id, const std::string& address);
  // A right code: the id's failures are forgotten (the address's fade with time).
  void NoteSuccess(const std::string& id);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
  };
  std::chrono::milliseconds WaitFor(const Failures& failures, const Rule& rule, Clock::time_point now) const;
  void Forget(std::unordered_map<std::string, Failures>& table, Clock::time_point now);

  static constexpr Rule kPerId{3, std::chrono::milliseconds(250)};
  static constexpr Rule kPerAddress{20, std::chrono::milliseconds(100)};
  static constexpr std::size_t kMostKept = 10000;

  std::mutex mutex_;
  std::unordered_map<std::string, Failures> by_id_;
  std::unordered_map<std::string, Failures> by_address_;
};

}  // namespace zorbi
