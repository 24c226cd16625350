/*
 * Counts failed sign-ins in two tables, by id and by address, and turns the counts into a wait.
 * The caller asks WaitBefore, sleeps, checks the code and then notes the outcome. One mutex guards
 * both tables.
 */
#include "web/sign_in_throttle.h"

#include <algorithm>

namespace zorbi {
namespace {

// Failures older than this are forgotten.
constexpr std::chrono::minutes kMemory{15};

}  // namespace

std::chrono::milliseconds SignInThrottle::WaitFor(const Failures& failures, const Rule& rule,
                                                   Clock::time_point now) const {
  if (failures.count <= rule.free_failures) return std::chrono::milliseconds(0);
  // With kPerId the fourth failure gives 250 ms, the fifth 500, the eighth 4000. The cap of 16
  // keeps the shift in range however high the count goes.
  const int doublings = std::min(failures.count - rule.free_failures - 1, 16);
  const auto wait = std::min(rule.first_wait * (1 << doublings), kLongestWait);
  // Time since the last failure counts towards the wait, so a slow typist may not wait at all.
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - failures.last);
  return passed >= wait ? std::chrono::milliseconds(0) : wait - passed;
}

std::chrono::milliseconds SignInThrottle::WaitBefore(const std::string& id, const std::string& address) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  std::chrono::milliseconds wait(0);
  if (auto found = by_id_.find(id); found != by_id_.end()) wait = std::max(wait, WaitFor(found->second, kPerId, now));
  if (auto found = by_address_.find(address); found != by_address_.end())
    wait = std::max(wait, WaitFor(found->second, kPerAddress, now));
  return std::min(wait, kLongestWait);
}

void SignInThrottle::Forget(std::unordered_map<std::string, Failures>& table, Clock::time_point now) {
  if (table.size() < kMostKept) return;
  std::erase_if(table, [&](const auto& entry) { return now - entry.second.last > kMemory; });
  // Under a flood of made-up ids the table is emptied rather than grown.
  if (table.size() >= kMostKept) table.clear();
}

void SignInThrottle::NoteFailure(const std::string& id, const std::string& address) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  for (auto* table : {&by_id_, &by_address_}) {
    Forget(*table, now);
    Failures& failures = (*table)[table == &by_id_ ? id : address];
    // A count left alone for longer than kMemory starts again at one.
    if (failures.count > 0 && now - failures.last > kMemory) failures.count = 0;
    ++failures.count;
    failures.last = now;
  }
}

void SignInThrottle::NoteSuccess(const std::string& id) {
  std::lock_guard lock(mutex_);
  by_id_.erase(id);
}

}  // namespace zorbi
