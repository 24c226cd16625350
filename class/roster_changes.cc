#include "class/roster_changes.h"

#include <algorithm>

#include "class/student_id.h"

namespace zorbi {
namespace {

// A longer list is cut, so that a roster of another class given by mistake
// tells a few lines, not hundreds.
constexpr std::size_t kLongestList = 20;
// Two folded names this close or closer are told as a possible spelling fix:
// two characters in all, and at most one in four.
constexpr std::size_t kCloseEdits = 2;

}  // namespace

std::size_t EditDistanceUpTo(std::string_view a, std::string_view b, std::size_t limit) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > limit) return limit + 1;
  // One row of the table at a time; a row whose least is over the limit ends it.
  std::vector<std::size_t> row(a.size() + 1);
  for (std::size_t i = 0; i <= a.size(); ++i) row[i] = i;
  for (std::size_t j = 1; j <= b.size(); ++j) {
    std::size_t diagonal = row[0];
    row[0] = j;
    std::size_t least = row[0];
    for (std::size_t i = 1; i <= a.size(); ++i) {
      const std::size_t above = row[i];
      row[i] = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      least = std::min(least, row[i]);
    }
    if (least > limit) return limit + 1;
  }
  return std::min(row[a.size()], limit + 1);
}

bool NamesAreClose(std::string_view a, std::string_view b) {
  const std::string folded_a = IdFromName(a);
  const std::string folded_b = IdFromName(b);
  if (folded_a.empty() || folded_b.empty()) return false;
  const std::size_t edits = EditDistanceUpTo(folded_a, folded_b, kCloseEdits);
  return edits > 0 && edits <= kCloseEdits && 4 * edits <= std::max(folded_a.size(), folded_b.size());
}

std::vector<std::string> RosterChangeWarnings(const StudentPlan& plan, const ClassRecord& record,
                                              const std::string& roster_name, const std::string& class_dir) {
  std::vector<std::string> warnings;
  std::vector<bool> named(record.size());
  for (const PlannedStudent& planned : plan.students)
    if (!planned.is_new()) named[planned.in_record] = true;
  std::vector<std::size_t> gone;
  for (std::size_t i = 0; i < record.size(); ++i)
    if (!named[i]) gone.push_back(i);
  if (gone.empty()) return warnings;

  for (std::size_t n = 0; n < gone.size() && n < kLongestList; ++n) {
    const StudentRow row = record.row(gone[n]);
    warnings.push_back("warning: " + std::string(row.name) + " (" + std::string(row.id) +
                       ") is in the class record but no longer in the roster " + roster_name +
                       "; the student stays in the class (zorbi-class remove " + class_dir + " " +
                       std::string(row.id) + " withdraws him)");
  }
  if (gone.size() > kLongestList)
    warnings.push_back("warning: and " + std::to_string(gone.size() - kLongestList) +
                       " more students of the class record whom the roster no longer names");

  // A new student without an id whose name is close to one of theirs.
  std::size_t close = 0;
  for (const PlannedStudent& planned : plan.students) {
    if (!planned.is_new() || !planned.entry->id.empty()) continue;
    for (std::size_t i : gone) {
      const StudentRow row = record.row(i);
      if (!NamesAreClose(planned.name(), row.name)) continue;
      if (++close <= kLongestList)
        warnings.push_back("warning: " + roster_name + ":" + std::to_string(planned.entry->line) + ": " +
                           std::string(planned.name()) + " is made a new student (" + std::string(planned.id) +
                           "), close to " + std::string(row.name) + " (" + std::string(row.id) +
                           ") whom the roster no longer names: a spelling fix? give the id " + std::string(row.id) +
                           " in an id column to keep the student made before");
      break;
    }
  }
  return warnings;
}

}  // namespace zorbi
