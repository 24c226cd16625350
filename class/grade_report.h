// report.html: the class table, then every student's protocol with the wrong
// lines marked. One page, no script, nothing fetched.
#pragma once

#include <string>
#include <string_view>

#include "class/class_folder.h"
#include "class/class_statistics.h"
#include "class/page_words.h"
#include "class/result_explanation.h"
#include "class/table_format.h"
#include "common/line_sink.h"
#include "common/text_file.h"

namespace zorbi {

struct GradeRow {
  Student student;
  bool graded = false;
  int accepted = 0;
  int total = 0;
  std::string percent;  // of the results accepted, with a decimal point; empty when not judged
  std::string mark;     // by the class's scale; empty without one
  std::string status;  // a short word: judged, no sheet returned, left out
  std::string detail;  // what is told beside it; may be empty
  std::string wrong;   // the labels of the wrong results
};

// One student's part of the page: his protocol, the marked lines with the
// reason and the key's value beside them, then his counts and status.
// Each line is made in `line`, room kept from line to line.
void BeginReportSection(LineSink& part, const Student& student, std::string& line);
// `note` (may be empty) is told beside an accepted line.
void WriteReportLine(LineSink& part, std::string_view protocol_line, std::string& line, std::string_view note = {});
void WriteMarkedReportLine(LineSink& part, std::string_view protocol_line, const ResultExplanation& why,
                           const PageWords& words, std::string& line);
void EndReportSection(LineSink& part, const GradeRow& row, const PageWords& words);

// One row of results.csv, made in `row`, room kept from row to row.
void WriteResultRow(LineSink& results, std::string_view id, const ResultExplanation& why, bool accepted,
                    std::string& row, const PageWords& words, const TableFormat& format);

// One row of the class table, made in `line`, room kept from row to row.
void WriteReportTableRow(LineSink& table, const GradeRow& row, std::string& line, const PageWords& words);
// One item of the list of what was left out.
void WriteLeftOutItem(LineSink& left, std::string_view text);

// The files the page is put together from, each written as the students
// were graded.
struct ReportParts {
  std::string table;     // the rows of the class table
  std::string left_out;  // the items of what was left out
  bool any_left_out = false;
  std::string sections;  // every graded student's section
};

// The status and its detail in one text, as a student's section and his
// feedback tell it.
std::string StatusWithDetail(const GradeRow& row);

// The whole page into `page`: the class at a glance, the class table, what
// was left out, then the sections.
void WriteReport(const ClassFolder& folder, TextWriter& page, const ReportParts& parts,
                 const ClassStatistics& statistics, const PageWords& words);

}  // namespace zorbi
