// One student's returned sheet judged against his key: the protocol exactly as
// the checker writes it, and what the checker does not tell.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/own_files.h"
#include "class/result_explanation.h"
#include "class/student_feedback.h"
#include "class/table_format.h"
#include "common/line_sink.h"
#include "common/platform.h"
#include "common/text_file.h"

namespace zorbi {

// Where the sheet to judge lies: the file `name` of `folder` (the student's
// folder, or kNoFolder with a path), shown as `path`; or its bytes, read
// before (and checked as the file would be), so that it is read once.
struct SheetPlace {
  HostFolder folder = kNoFolder;
  std::string name;
  std::string path;
  const std::string* bytes = nullptr;
};

// What judging one student's sheet gave: the counts of his results and
// what his row, the report and his feedback tell of them.
struct StudentGrade {
  std::string left_out;  // why the student was left out, nothing written; empty when judged
  int accepted = 0;
  int total = 0;
  std::vector<std::string> notes;         // what went wrong beside the answers
  std::vector<std::string> wrong_labels;  // the results that are not accepted
  std::vector<FeedbackLine> results;      // every result, for his feedback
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

  // The words of the tables, the report and the reasons (English until set).
  void SetWords(const PageWords& words) { words_ = &words; }
  // How results.csv is written (commas and decimal points until set).
  void SetFormat(const TableFormat& format) { format_ = format; }

  // Writes the protocol from the student's key (in `student_folder`, his
  // folder held open) and `sheet` through the checker's own walk into the
  // new file `protocol_name` of his folder, behind the beginning of his
  // report section, and returns the counts. When the key or the sheet
  // cannot be used (no regular file, a symbolic link, one of the class's
  // own files under another name) or the protocol cannot be made, nothing
  // is written and `left_out` says why.
  StudentGrade Grade(const ClassFolder& folder, HostFolder student_folder, const Student& student,
                     const SheetPlace& sheet, const std::string& protocol_name, const OwnFiles& own);

 private:
  // The key's results that no line of the sheet met, up to the key's
  // closing marker line; how many.
  int WriteResultsNotJudged(TextReader& key_file, const Student& student, StudentGrade& grade);

  LineSink& results_;
  LineSink& report_;
  const PageWords* words_ = &WordsFor(PageLanguage::kEnglish);
  TableFormat format_;
  HeadLines key_head_;
  HeadLines sheet_head_;
  std::string line_;  // a key line behind the walk
  std::string row_;   // a row of results.csv
  std::string report_line_;  // a line of the report
};

}  // namespace zorbi
