// One student's returned sheet judged against his key: the protocol exactly as
// the checker writes it, and what the checker does not tell.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/result_explanation.h"
#include "common/line_sink.h"

namespace zorbi {

struct StudentGrade {
  int accepted = 0;
  int total = 0;
  std::vector<std::string> notes;         // what went wrong beside the answers
  std::vector<std::string> wrong_labels;  // the results that are not accepted
};

// The last lines in front of a file's first marker line, in room kept from
// student to student.
class HeadLines {
 public:
  // More head lines than any key has; a template may be longer, and only the
  // lines in front of the sheet's first marker line that a key could match are kept.
  static constexpr std::size_t kKept = 64;

  void Clear() { size_ = next_ = 0; }
  void Add(const std::string& line);
  std::size_t size() const { return size_; }
  // The i-th of the kept lines, the oldest first.
  const std::string& operator[](std::size_t i) const { return lines_[(next_ + kKept - size_ + i) % kKept]; }

 private:
  std::array<std::string, kKept> lines_;
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // where the next line goes
};

// Grades the students of a class one after the other; its room for lines and
// rows is kept from student to student.
class StudentGrader {
 public:
  // Each result goes to `results` as a row of results.csv, and each protocol
  // line, marked and explained where wrong, to the report's sections in `report`.
  StudentGrader(LineSink& results, LineSink& report) : results_(results), report_(report) {}

  // Writes students/<id>/zorbi_p.txt from the student's key and `sheet_path`
  // (a path just found to be a regular file)
  // through the checker's own walk, behind the beginning of the student's
  // report section. Returns the counts; nothing, and nothing written, when a
  // symbolic link stands in the place of the protocol.
  std::optional<StudentGrade> Grade(const ClassFolder& folder, const Student& student, const std::string& sheet_path);

 private:
  LineSink& results_;
  LineSink& report_;
  HeadLines key_head_;
  HeadLines sheet_head_;
  std::string line_;  // a key line behind the walk
  std::string row_;   // a row of results.csv
};

}  // namespace zorbi
