// One student's returned sheet judged against his key: the protocol exactly as
// the checker writes it, and what the checker does not tell.
#pragma once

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

// Writes students/<id>/zorbi_p.txt from the student's key and `sheet_path`
// through the checker's own walk; each result goes to `results` as a row of
// results.csv, and each protocol line, marked and explained where wrong, to
// the student's section of the report in `report`. Returns the counts.
StudentGrade GradeStudent(const ClassFolder& folder, const Student& student, const std::string& sheet_path,
                          LineSink& results, LineSink& report);

}  // namespace zorbi
