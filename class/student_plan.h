// The plan of a run of `new`: each roster entry matched with his row of the
// class record, or a new student with his id, password and key. Nothing is
// written while planning; what the roster asks that cannot be is a problem
// of its line, and with any problem nothing may be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "class/class_folder.h"
#include "class/class_record.h"
#include "class/key_avoidance.h"
#include "class/roster.h"
#include "class/text_blocks.h"

namespace zorbi {

struct PlannedStudent {
  static constexpr std::uint32_t kNew = static_cast<std::uint32_t>(-1);
  const RosterEntry* entry = nullptr;
  std::uint32_t in_record = kNew;  // his row in the class record, kNew for a new student
  // A new student as he will be made, his name the roster's; the views live
  // as long as the plan and the roster.
  std::string_view id;
  std::string_view password;
  uint16_t key = 0;
  ProblemVariant variant{};
  bool is_new() const { return in_record == kNew; }
  std::string_view name() const { return entry->name; }
};

struct StudentPlan {
  std::vector<PlannedStudent> students;  // in the roster's order
  TextBlocks made;                       // the ids and passwords made for them
  std::size_t new_students = 0;
  std::vector<std::pair<int, std::string>> problems;  // by roster line, in its order
  // For the teacher: warnings, told in any case, and notes, told once the
  // roster is taken (when there are no problems).
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
};

struct PlanOptions {
  std::string roster_name;  // how messages name the roster
  // A given password whose assignment another student has is let through
  // with a warning.
  bool allow_same_assignment = false;
  // False for a plan that only looks for problems: the students without a
  // password get none.
  bool new_passwords = true;
  // The folded ids of students withdrawn from the class: never given to a
  // new student, and a roster entry that names one is a problem.
  const std::vector<std::string>* withdrawn_ids = nullptr;
  // The keys of the classes avoided (--avoid): no new password gets one, and
  // a given password that has one is a repeat as one within the class is.
  const AvoidedKeys* avoided = nullptr;
};

StudentPlan PlanNewStudents(const Roster& roster, const ClassRecord& record, const PlanOptions& options);

}  // namespace zorbi
