// One student's returned sheet judged against his key: the protocol exactly as
// the checker writes it, and what the checker does not tell.
#pragma once

#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/result_explanation.h"
#include "common/text_file.h"

namespace zorbi {

struct JudgedLine {
  static JudgedLine Head(std::string line) {
    JudgedLine judged;
    judged.protocol_line = std::move(line);
    return judged;
  }

  std::string protocol_line;
  bool is_result = false;  // false for the head and the closing marker pair
  bool accepted = true;
  ResultExplanation explanation;
};

struct StudentGrade {
  int accepted = 0;
  int total = 0;
  std::vector<std::string> notes;         // what went wrong beside the answers
  std::vector<std::string> wrong_labels;  // the results that are not accepted
  std::vector<JudgedLine> lines;          // the protocol, line by line; the key's remaining results behind it
};

// Writes students/<id>/zorbi_p.txt from the student's key and `sheet_path`
// through the checker's own walk, and returns what it judged. A result section
// holds at most as many pairs as the key has results, so the lines kept stay
// few whatever the sheet holds.
StudentGrade GradeStudent(const ClassFolder& folder, const Student& student, const std::string& sheet_path);

}  // namespace zorbi
