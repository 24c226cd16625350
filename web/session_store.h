// The server's sign-ins: a random session id in a cookie names who is signed
// in and the session's CSRF token. Held in memory only: a restart signs
// everybody out and loses nothing else.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zorbi {

struct Session {
  enum class Kind { kVisitor, kStudent, kTeacher } kind = Kind::kVisitor;
  std::string student_id;  // for kStudent
  std::string csrf;        // the token every form of the session carries
};

class SessionStore {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SessionStore(std::size_t most = 20000, std::chrono::minutes idle = std::chrono::hours(12))
      : most_(most), idle_(idle) {}

  // A new session of `kind`; returns its id.
  std::string Open(Session session);
  // The session of `id`, its idle time restarted; nullopt when unknown or expired.
  std::optional<Session> Find(const std::string& id);
  void Close(const std::string& id);

 private:
  struct Entry {
    Session session;
    Clock::time_point last_use;
  };
  void MakeRoom();

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> sessions_;
  std::size_t most_;
  std::chrono::minutes idle_;
};

}  // namespace zorbi
