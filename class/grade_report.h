// report.html: the class table, then every student's protocol with the wrong
// lines marked. One page, no script, nothing fetched.
#pragma once

#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/result_explanation.h"
#include "common/line_sink.h"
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
// reason and the key's value beside them, then his counts and status.
void BeginReportSection(LineSink& part, const Student& student);
void WriteReportLine(LineSink& part, std::string_view protocol_line);
void WriteMarkedReportLine(LineSink& part, std::string_view protocol_line, const ResultExplanation& why);
void EndReportSection(LineSink& part, const GradeRow& row);

// One row of results.csv, made in `row`, room kept from row to row.
void WriteResultRow(LineSink& results, std::string_view id, const ResultExplanation& why, bool accepted,
                    std::string& row);

// The whole page: the table of `rows`, the sheets left out, then the sections
// that `part_path` holds.
void WriteReport(const ClassFolder& folder, const std::vector<GradeRow>& rows,
                 const std::vector<std::string>& left_out, const std::string& part_path);

}  // namespace zorbi
