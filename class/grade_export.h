// The grades of a class as a learning platform imports them, from the last
// grading and the columns of the roster kept with each student:
//   moodle  an identifier the gradebook import can map (the email, else the
//           ID number) and the grade, plus the mark where a scale is set;
//   canvas  the gradebook's own columns (Student, ID, SIS User ID, SIS Login
//           ID, Section) and the assignment's column;
//   csv     id, name, every kept column, percent and mark, for a spreadsheet.
// The grade is the percentage of results accepted.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "class/table_format.h"

namespace zorbi {

enum class ExportFormat { kMoodle, kCanvas, kCsv };

// The format named `name`; false for any other.
bool ExportFormatFromName(std::string_view name, ExportFormat* format);

struct ExportStudent {
  std::string id;
  std::string name;
  std::vector<std::string> kept;  // by the kept headings
  std::string percent;            // with a decimal point; empty when no sheet was judged
  std::string mark;               // empty without a scale
};

struct ExportTable {
  std::string bytes;
  std::vector<std::string> missing;  // each student left out for want of the identifier, and why
};

// The file's bytes. `title` heads the grade's column where the platform
// names assignments by it; `with_mark` adds the mark's column; `csv` is the
// format of the csv export (the platforms' files are always "," and ".").
ExportTable MakeExport(ExportFormat format, const std::vector<std::string>& kept_headings,
                       const std::vector<ExportStudent>& students, bool with_mark, std::string_view title,
                       const TableFormat& csv);

}  // namespace zorbi
