#include "class/table_format.h"

#include <algorithm>
#include <string>

#include "class/csv.h"

namespace zorbi {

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

void TableLine(std::initializer_list<std::string_view> cells, const TableFormat& format, std::string& line) {
  line.clear();
  std::string cell_line;
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) line.push_back(format.separator);
    first = false;
    const std::string inert = InertCell(cell, format.point());
    CsvLine({inert}, format.separator, cell_line, /*quote_commas=*/false);
    line.append(cell_line);
  }
}

std::string PercentText(int accepted, int total) {
  if (total <= 0) return {};
  // Tenths of a percent, rounded half up, in integers.
  const long long tenths = (2000LL * accepted + total) / (2LL * total);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace zorbi
