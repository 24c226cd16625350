// The cells of a spreadsheet file (.xlsx, .ods) as text, for a roster given
// as the spreadsheet itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/csv.h"

namespace zorbi {

struct SpreadsheetCells {
  // The first sheet in the workbook's order: one record per row that holds
  // text, `line` its row number, every cell in the column of its reference
  // (empty cells in between are empty fields), UTF-8.
  std::vector<CsvRecord> rows;
  std::string sheet_name;
  // Why the file gives no rows ("a text document (.docx), not a
  // spreadsheet"), else empty.
  std::string problem;
};

// False in a build without the zip and XML libraries; ReadSpreadsheetCells
// then says so.
bool ReadsSpreadsheets();

// `bytes`, a zip archive: the first sheet of the .xlsx or .ods workbook in
// it. Every kind of string counts alike (shared, inline, rich text runs,
// paragraphs and spans), numbers as the sheet shows them (00123 stays
// 00123). The archive is read in memory, through the zip library.
SpreadsheetCells ReadSpreadsheetCells(std::string_view bytes);

}  // namespace zorbi
