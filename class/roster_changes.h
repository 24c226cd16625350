// What changed in the roster since the class was made, told by `new` as
// warnings while it goes on: students of the class record whom the roster no
// longer names, and new names close to one of theirs (a spelling fixed in
// the roster makes a new student unless the id is given).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_record.h"
#include "class/student_plan.h"

namespace zorbi {

// The warnings for `plan` of the roster named `roster_name`, made for the
// class in `class_dir` with `record`; told by the caller.
std::vector<std::string> RosterChangeWarnings(const StudentPlan& plan, const ClassRecord& record,
                                              const std::string& roster_name, const std::string& class_dir);

// The number of single-character insertions, deletions and substitutions
// that turn `a` into `b`, when it is at most `limit`; else limit + 1.
std::size_t EditDistanceUpTo(std::string_view a, std::string_view b, std::size_t limit);

// True when two names, each folded as an id is made from it, are close
// enough to be one name spelt two ways: Tereza and Terezie.
bool NamesAreClose(std::string_view a, std::string_view b);

}  // namespace zorbi
