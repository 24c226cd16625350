/*
 * Keeps the sessions in one map, each with its time of last use, behind one mutex. Open makes room
 * first and then inserts, Find restarts the idle time, and an expired session is dropped when it
 * is looked up or when room is needed.
 */
#include "web/session_store.h"

#include <algorithm>

#include "web/secret_text.h"

namespace zorbi {

std::string SessionStore::Open(Session session) {
  std::string id = RandomToken(16);
  std::lock_guard lock(mutex_);
  MakeRoom();
  sessions_[id] = {std::move(session), Clock::now()};
  return id;
}

std::optional<Session> SessionStore::Find(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(id);
  if (found == sessions_.end()) return std::nullopt;
  const Clock::time_point now = Clock::now();
  if (now - found->second.last_use > idle_) {
    sessions_.erase(found);
    return std::nullopt;
  }
  found->second.last_use = now;
  // Returns a copy, so the caller can use it after the lock is released.
  return found->second.session;
}

void SessionStore::Close(const std::string& id) {
  std::lock_guard lock(mutex_);
  sessions_.erase(id);
}

// Must be called with mutex_ held.
void SessionStore::MakeRoom() {
  if (sessions_.size() < most_) return;
  // Expired sessions go first; when none has, visitors that never signed in
  // make room before anyone signed in, the longest unused first.
  const Clock::time_point now = Clock::now();
  std::erase_if(sessions_, [&](const auto& entry) { return now - entry.second.last_use > idle_; });
  while (sessions_.size() >= most_) {
    auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
      // A visitor seen a second ago therefore goes before a student idle for hours; last use
      // decides only between two of the same sort.
      const bool a_visitor = a.second.session.kind == Session::Kind::kVisitor;
      const bool b_visitor = b.second.session.kind == Session::Kind::kVisitor;
      if (a_visitor != b_visitor) return a_visitor;
      return a.second.last_use < b.second.last_use;
    });
    sessions_.erase(oldest);
  }
}

}  // namespace zorbi
