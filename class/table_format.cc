/*
 * Builds lines of a delimited text table for a given separator and decimal point. Numbers are
 * written with '.', as PercentText does, and take the format's point only through NumberCell; both
 * TableLine and AppendNumberCell pass their cells on to AppendTableCell.
 */
#include "class/table_format.h"

#include <algorithm>
#include <string>

#include "class/csv.h"

namespace zorbi {

// Any text but a lone "," or ";" returns false and leaves `format` untouched.
bool TableFormatFromText(std::string_view separator, TableFormat* format) {
  if (separator != "," && separator != ";") return false;
  format->separator = separator.front();
  return true;
}

std::string NumberCell(std::string_view number, const TableFormat& format) {
  std::string cell(number);
  if (format.point() != '.') std::replace(cell.begin(), cell.end(), '.', format.point());
  return cell;
}

void AppendTableCell(std::string& line, std::string_view cell, const TableFormat& format) {
  if (NeedsInertBlank(cell, format.point())) {
    AppendCsvCell(line, InertCell(cell, format.point()), format.separator, /*quote_commas=*/false);
    return;
  }
  AppendCsvCell(line, cell, format.separator, /*quote_commas=*/false);
}

void AppendNumberCell(std::string& line, std::string_view number, const TableFormat& format) {
  if (format.point() == '.') {
    AppendTableCell(line, number, format);
    return;
  }
  // Our numbers are short: the copy stays in the string's own room.
  AppendTableCell(line, NumberCell(number, format), format);
}

// Replaces what `line` held, so no cell may be a view into it; no line end is added.
void TableLine(std::initializer_list<std::string_view> cells, const TableFormat& format, std::string& line) {
  line.clear();
  bool first = true;
  for (std::string_view cell : cells) {
    // Tested by flag, not by an empty `line`, so an empty first cell still gets its separator.
    if (!first) line.push_back(format.separator);
    first = false;
    AppendTableCell(line, cell, format);
  }
}

// Without a positive total the text is empty. For 1 of 16, (2000 + 16) / 32 gives 63 tenths, so
// "6.3".
std::string PercentText(int accepted, int total) {
  if (total <= 0) return {};
  // Tenths of a percent, rounded half up, in integers.
  const long long tenths = (2000LL * accepted + total) / (2LL * total);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace zorbi
