// What the web pages ask of the class, in plain values: the students of the
// record, a student's sheet and the rows of his variant, his kept sheets and
// what each got, a new kept sheet, and a grading of the whole class. What
// goes wrong with a file is a value the page shows; the server goes on.
// Everything lies in the class folder, as the other commands read it.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "generator/problem_variant.h"

namespace zorbi {

// One result of a variant as the sheet shows it.
struct FormRow {
  std::string label;
  std::string unit;
};
// The results of `variant` in the sheet's order (the generator's line table).
std::vector<FormRow> FormRows(ProblemVariant variant);

// The sheet filled in as the student would have typed it: each answer in the
// blank field of its line, label, "=" and unit kept. Empty with `problem`
// set when an answer cannot stand in a line (a line end, a control
// character, the marker's plus signs, too long) or the sheet lacks a line.
struct FilledSheet {
  std::string bytes;
  std::string problem;
};
FilledSheet FillSheet(std::string_view sheet, ProblemVariant variant, const std::vector<std::string>& answers);

struct ResultMark {
  std::string label;
  bool accepted = false;
  std::string reason;  // why not; never the key's value
};

// One kept sheet of a student and its grading.
struct Attempt {
  int number = 0;
  std::string arrived;  // "YYYY-MM-DD HH:MM" UTC
  bool judged = false;
  std::string left_out;  // why not judged
  int accepted = 0;
  int total = 0;
  std::vector<ResultMark> marks;
};

class ClassAccess {
 public:
  explicit ClassAccess(std::string root) : folder_(std::move(root)) {}
  const ClassFolder& folder() const { return folder_; }

  std::vector<Student> Students();
  std::optional<Student> StudentById(std::string_view id);
  // By id or by name, letter case aside.
  std::optional<Student> StudentForSignIn(std::string_view id_or_name);

  // The student's sheet as it was handed out; nullopt with `error` set.
  std::optional<std::string> SheetText(const Student& student, std::string* error);
  // How many sheets of the student arrived.
  int KeptCount(const Student& student);
  // When his last sheet arrived (UTC, "YYYY-MM-DD HH:MM"); empty when none did.
  std::string LastArrival(const Student& student);
  // Keeps `sheet` as the student's next kept sheet, on the disk before this
  // returns, and grades it. False with `error` (a full disk) when it was not kept.
  bool Submit(const Student& student, std::string_view sheet, Attempt* attempt, std::string* error);
  // Every kept sheet of the student, the first first, each graded.
  std::vector<Attempt> Attempts(const Student& student);
  // zorbi-class grade over the class, as the teacher would run it: the
  // protocols, grades.csv, results.csv and report.html. False with `error`.
  bool GradeClass(std::string* error);
  // A table or the report as the last grading wrote it.
  std::optional<std::string> ClassFile(const std::string& path, std::string* error);

 private:
  struct Arrival {
    int number;
    std::string arrived;
  };
  // The student's arrivals, a row each (a sheet given again with the same
  // bytes arrives again under its number).
  std::vector<Arrival> Arrivals(const Student& student);
  // 0 when the disk has room to keep `sheet`, else the host's error.
  int TryRoomFor(std::string_view sheet);
  // Grades his kept sheet of `arrival`; `keep_protocol` puts its protocol in place.
  Attempt GradeKept(const ClassLock& lock, const Student& student, const Arrival& arrival, bool keep_protocol);

  ClassFolder folder_;
  // Beside the class's lock (which this process's requests take in turn as
  // other programs do): exclusive while the grading of the whole class runs
  // as its own program.
  std::shared_mutex lock_;
};

}  // namespace zorbi
