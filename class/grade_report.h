// report.html: the class table, then every student's protocol with the wrong
// lines marked. One page, no script, nothing fetched.
#pragma once

#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/student_grading.h"
#include "common/text_file.h"

namespace zorbi {

struct GradeRow {
  Student student;
  bool graded = false;
  int accepted = 0;
  int total = 0;
  std::string status;
  std::string wrong;  // the labels of the wrong results
};

// One student's part of the page: his protocol, the marked lines with the
// reason and the key's value beside them.
void WriteReportSection(TextWriter& part, const GradeRow& row, const StudentGrade& grade);

// The whole page: the table of `rows`, the sheets left out, then the sections
// that `part_path` holds.
void WriteReport(const ClassFolder& folder, const std::vector<GradeRow>& rows,
                 const std::vector<std::string>& left_out, const std::string& part_path);

}  // namespace zorbi
