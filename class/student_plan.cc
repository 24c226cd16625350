#include "class/student_plan.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "class/password_maker.h"
#include "class/student_id.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

// Why a password cannot be given on zorbi-gen's command line, if it cannot.
std::optional<std::string> NotForCommandLine(const std::string& password) {
  if (IdFolding(password) == "xxx") return std::string("is XXX, which asks for the password at the prompt");
  if (password == "--help" || password == "--version") return "is the option " + password;
  if (password.find_first_of(" \t") != std::string::npos) return std::string("holds a blank");
  return std::nullopt;
}

std::string Who(const StudentRow& student) {
  return std::string(student.name) + " (" + std::string(student.id) + ")";
}

std::string Who(const PlannedStudent& student) {
  return std::string(student.name()) + " (" + std::string(student.id) + ")";
}

// The key and variant of the planned student's password; false when it forms none.
bool GiveKey(PlannedStudent& planned) {
  Student student;
  student.password = std::string(planned.password);
  if (!KeyFromPassword(student)) return false;
  planned.key = student.key;
  planned.variant = student.variant;
  return true;
}

// Who holds an id or a key: a student of the record, or a planned one (with
// his roster line where the message names it).
struct Owner {
  std::int32_t record = -1;
  std::int32_t planned = -1;
  bool with_line = false;
  bool empty() const { return record < 0 && planned < 0; }
};

class Planner {
 public:
  Planner(const Roster& roster, const ClassRecord& record, const PlanOptions& options)
      : roster_(roster), record_(record), roster_name_(options.roster_name),
        allow_same_(options.allow_same_assignment), new_passwords_(options.new_passwords),
        key_owner_(kLargestKey + 1) {}

  StudentPlan Make() {
    MatchRecord();
    GiveIds();
    GivePasswords();
    std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (const PlannedStudent& planned : plan_.students) plan_.new_students += planned.is_new() ? 1 : 0;
    return std::move(plan_);
  }

 private:
  void Problem(int line, std::string message) { plan_.problems.emplace_back(line, std::move(message)); }

  std::string Describe(const Owner& owner) const {
    if (owner.record >= 0) return Who(record_.row(static_cast<std::size_t>(owner.record)));
    const PlannedStudent& planned = plan_.students[static_cast<std::size_t>(owner.planned)];
    std::string who = Who(planned);
    if (owner.with_line) who += " on line " + std::to_string(planned.entry->line);
    return who;
  }

  // Each roster entry that the class record already holds: by id when the
  // roster gives one, else by name, the n-th of a name to the n-th of it.
  void MatchRecord() {
    std::map<std::string_view, std::vector<std::size_t>> by_name;
    for (std::size_t i = 0; i < record_.size(); ++i) {
      by_id_[IdFolding(record_.row(i).id)] = i;
      by_name[record_.row(i).name].push_back(i);
    }
    claimed_.assign(record_.size(), false);
    plan_.students.reserve(roster_.entries.size());
    std::map<std::string_view, std::size_t> name_taken;  // how many of a name are claimed
    for (const RosterEntry& entry : roster_.entries) {
      std::optional<std::size_t> match;
      if (!entry.id.empty()) {
        auto found = by_id_.find(IdFolding(entry.id));
        if (found != by_id_.end() && !claimed_[found->second]) match = found->second;
      } else if (auto same = by_name.find(entry.name); same != by_name.end()) {
        std::vector<std::size_t>& same_name = same->second;
        std::size_t& next = name_taken[same->first];
        while (next < same_name.size() && claimed_[same_name[next]]) ++next;
        if (next < same_name.size()) match = same_name[next];
      }
      if (match) {
        claimed_[*match] = true;
        plan_.students.push_back({&entry, *match, {}, {}, 0, {}});
        const StudentRow row = record_.row(*match);
        if (!entry.password.empty() && entry.password != row.password)
          Problem(entry.line, "the password of " + Who(row) +
                                  " differs from the one in the class record roster.csv; a student keeps "
                                  "his password (leave the cell empty to keep it)");
      } else {
        plan_.students.push_back({&entry, PlannedStudent::kNew, entry.id, entry.password, 0, {}});
      }
    }
  }

  void GiveIds() {
    std::map<std::string, Owner> taken;  // folded id -> who has it
    for (std::size_t i = 0; i < record_.size(); ++i)
      taken[IdFolding(record_.row(i).id)] = {static_cast<std::int32_t>(i), -1, false};
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || planned.entry->id.empty()) continue;
      if (std::optional<std::string> problem = IdProblem(planned.id)) {
        Problem(planned.entry->line, *problem + ": \"" + std::string(planned.id) + "\"");
        continue;
      }
      auto [place, added] =
          taken.emplace(IdFolding(planned.id), Owner{-1, static_cast<std::int32_t>(p), true});
      if (!added)
        Problem(planned.entry->line, "the id \"" + std::string(planned.id) + "\" of " + std::string(planned.name()) +
                                         " is already that of " + Describe(place->second));
    }
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || !planned.entry->id.empty()) continue;
      std::string base = IdFromName(planned.name());
      if (base.empty()) {
        Problem(planned.entry->line, "no id can be made from the name \"" + std::string(planned.name()) +
                                         "\"; give one in an id column");
        continue;
      }
      // A record student whom the roster no longer names, with the id this
      // name gives: most likely the same student with his name spelt anew.
      if (auto same = by_id_.find(IdFolding(base)); same != by_id_.end() && !claimed_[same->second]) {
        Problem(planned.entry->line, std::string(planned.name()) + " would be a new student, but the id \"" + base +
                                         "\" made from the name is that of " + Who(record_.row(same->second)) +
                                         " in the class record, whom the roster no longer names; if it is the "
                                         "same student, write the name as roster.csv does, else give an id");
      }
      std::string id = base;
      for (int n = 2; taken.count(IdFolding(id)) != 0 || IdProblem(id); ++n) id = base + "-" + std::to_string(n);
      if (id != base)
        plan_.notes.push_back("note: " + roster_name_ + ":" + std::to_string(planned.entry->line) + ": " +
                         std::string(planned.name()) + " gets the id " + id + ", since " +
                         (taken.count(IdFolding(base)) != 0 ? base + " is taken" : IdProblem(base).value_or(base)) +
                         "; give an id column to choose others");
      planned.id = plan_.made.Keep(id);
      taken.emplace(IdFolding(id), Owner{-1, static_cast<std::int32_t>(p), false});
    }
  }

  void TakeKey(std::size_t p) {
    const PlannedStudent& planned = plan_.students[p];
    const PlannedStudent& student = planned;
    const int line = planned.entry->line;
    if (!key_owner_[student.key].empty()) {
      std::string message = "the password of " + Who(student) + " gives the same assignment (key " +
                            std::to_string(student.key) + ") as that of " + Describe(key_owner_[student.key]);
      if (!allow_same_) {
        Problem(line, message + "; choose another password, or let it through with --allow-same-assignment");
        return;
      }
      plan_.warnings.push_back("warning: " + roster_name_ + ":" + std::to_string(line) + ": " + message);
    }
    key_owner_[student.key] = {-1, static_cast<std::int32_t>(p), line > 0};
  }

  void GivePasswords() {
    std::vector<bool> taken(kLargestKey + 1);
    for (std::size_t i = 0; i < record_.size(); ++i) {
      const uint16_t key = record_.row(i).key;
      if (key_owner_[key].empty()) key_owner_[key] = {static_cast<std::int32_t>(i), -1, false};
      taken[key] = true;
    }
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || planned.password.empty()) continue;
      const std::string password(planned.password);
      if (std::any_of(password.begin(), password.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        Problem(planned.entry->line, "the password of " + Who(planned) + " holds a control character");
      } else if (!GiveKey(planned)) {
        Problem(planned.entry->line, "the password of " + Who(planned) +
                                         " is too long to form a key (up to 24 characters always fit)");
      } else {
        TakeKey(p);
        taken[planned.key] = true;
        if (std::optional<std::string> why = NotForCommandLine(password))
          plan_.notes.push_back("warning: " + roster_name_ + ":" + std::to_string(planned.entry->line) +
                           ": the password of " + Who(planned) + " " + *why +
                           ", so zorbi-gen takes it only at its prompt (give XXX)");
      }
    }
    if (!plan_.problems.empty() || !new_passwords_) return;
    for (PlannedStudent& planned : plan_.students) {
      if (!planned.is_new() || !planned.password.empty()) continue;
      planned.password = plan_.made.Keep(NewPassword(taken));
      GiveKey(planned);
      taken[planned.key] = true;
    }
  }

  const Roster& roster_;
  const ClassRecord& record_;
  const std::string& roster_name_;
  const bool allow_same_;
  const bool new_passwords_;
  StudentPlan plan_;
  std::map<std::string, std::size_t> by_id_;  // folded id -> his row of the record
  std::vector<Owner> key_owner_;              // who has each key
  std::vector<bool> claimed_;                 // the record students that the roster names
};

}  // namespace

StudentPlan PlanNewStudents(const Roster& roster, const ClassRecord& record, const PlanOptions& options) {
  return Planner(roster, record, options).Make();
}

}  // namespace zorbi
