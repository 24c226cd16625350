// A build without the zip and XML libraries (the Windows build): no
// spreadsheet is read, and the teacher is told what to give instead.
#include "class/spreadsheet_cells.h"

namespace zorbi {

bool ReadsSpreadsheets() { return false; }

SpreadsheetCells ReadSpreadsheetCells(std::string_view) {
  SpreadsheetCells cells;
  cells.problem = "this build reads no .xlsx or .ods files; save the roster as CSV (UTF-8)";
  return cells;
}

}  // namespace zorbi
