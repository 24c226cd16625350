// How the class's tables are written for the spreadsheets that open them:
// UTF-8 with a byte-order mark (so that a double-click reads UTF-8), and
// either "," between the cells with decimal points, or ";" with decimal
// commas for the locales that write numbers so.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorbi {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct TableFormat {
  char separator = ',';
  char point() const { return separator == ';' ? ',' : '.'; }
};

// The format of `separator` as given to `grade --csv` ("," or ";"); false
// for any other text.
bool TableFormatFromText(std::string_view separator, TableFormat* format);

// `number` (written by us, with a decimal point) with the format's decimal sign.
std::string NumberCell(std::string_view number, const TableFormat& format);

// One row into `line` (room kept from row to row): every cell made inert
// (see InertCell) and quoted where it needs it.
void TableLine(std::initializer_list<std::string_view> cells, const TableFormat& format, std::string& line);

// One cell of a row behind what `line` holds (no separator in front), as
// TableLine writes it.
void AppendTableCell(std::string& line, std::string_view cell, const TableFormat& format);
// NumberCell(number, format) behind what `line` holds, as AppendTableCell
// writes it.
void AppendNumberCell(std::string& line, std::string_view number, const TableFormat& format);

// `accepted` of `total` in percent with one decimal, rounded half up; empty
// when `total` is 0.
std::string PercentText(int accepted, int total);

}  // namespace zorbi
