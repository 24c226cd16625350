#include "class/roster.h"

#include <algorithm>

#include "checker/protocol_line.h"
#include "class/csv.h"
#include "class/utf8_text.h"
#include "common/text_file.h"
#include "common/trimmed_text.h"
#include "common/upper_case_text.h"

namespace zorbi {
namespace {

// A roster cell as a spreadsheet may have written it, with blanks or tabs around.
std::string_view Trimmed(std::string_view text) { return TrimmedText(text, " \t"); }

// Why `name` cannot stand on a sheet, or empty.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (!IsValidUtf8(name)) return "the name is not UTF-8 text (save the roster as UTF-8 CSV)";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "the name holds a line end or a control character";
  }
  if (name.find(marker_probe) != std::string::npos) return "the name holds 13 plus signs in a row";
  if (name.find('(') != std::string::npos || name.find(')') != std::string::npos)
    return "the name holds a parenthesis, which the name line on the sheet keeps for the id";
  return {};
}

void AddEntry(Roster& roster, int line, std::string_view name, std::string_view id, std::string_view password) {
  std::string problem = NameProblem(name);
  if (problem.empty() && NameLine(name, id.empty() ? std::string(64, 'x') : id).size() > kMaxLineLength)
    problem = "the name is too long for the first line of a sheet (at most about 180 characters)";
  if (!problem.empty()) {
    roster.problems.push_back({line, problem});
    return;
  }
  roster.Add(line, name, id, password);
}

}  // namespace

void Roster::Add(int line, std::string_view name, std::string_view id, std::string_view password) {
  entries.push_back({line, cells_.Keep(name), cells_.Keep(id), cells_.Keep(password)});
}

namespace {

// Where a header puts the columns that are read; -1 for one it does not name.
struct RosterColumns {
  int name = -1;
  int id = -1;
  int password = -1;
};

// A header is a first line with a column "name"; a title given twice is a
// problem of its line.
RosterColumns ColumnsOfHeader(const CsvRecord& header, Roster& roster) {
  RosterColumns columns;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    std::string title = LowerCaseText(std::string(Trimmed(header.fields[i])));
    int& column = title == "name" ? columns.name : title == "id" ? columns.id : columns.password;
    if (title == "name" || title == "id" || title == "password") {
      if (column >= 0) roster.problems.push_back({header.line, "the column \"" + title + "\" is named twice"});
      column = static_cast<int>(i);
    }
  }
  return columns;
}

// A plain list: every line one whole name, commas and all.
void ReadPlainList(std::string_view bytes, Roster& roster) {
  int line = 1;
  while (!bytes.empty()) {
    std::size_t end = std::min(bytes.find('\n'), bytes.find('\r'));
    std::string_view name = Trimmed(bytes.substr(0, end));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = Trimmed(name.substr(1, name.size() - 2));
    if (!name.empty()) AddEntry(roster, line, name, {}, {});
    if (end == std::string_view::npos) break;
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    bytes.remove_prefix(end + 1);
    ++line;
  }
}

// The rows behind the header, each an entry of the cells of `columns`.
void ReadRows(CsvReader& csv, const RosterColumns& columns, Roster& roster) {
  auto cell = [](const CsvRecord& record, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < record.fields.size()
               ? Trimmed(record.fields[static_cast<std::size_t>(column)])
               : std::string_view();
  };
  const std::size_t header_problems = roster.problems.size();
  CsvRecord record;
  // Counted first, so that the entries take their room once.
  CsvReader counting = csv;
  std::size_t records = 0;
  while (counting.Next(record)) ++records;
  roster.entries.reserve(records);
  while (csv.Next(record)) {
    AddEntry(roster, record.line, cell(record, columns.name), cell(record, columns.id), cell(record, columns.password));
  }
  // A quote that never closes took the rest of the file into one cell: it
  // is the only problem told behind the header's.
  if (csv.unclosed_quote_line() != 0) {
    roster.entries.clear();
    roster.problems.resize(header_problems);
    roster.problems.push_back({csv.unclosed_quote_line(), "a quote opens here and never closes"});
  }
}

}  // namespace

Roster ParseRoster(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  Roster roster;
  // One record at a time: the entries are all that is kept of the file.
  const char separator = GuessCsvSeparator(bytes);
  CsvReader csv(bytes, separator);
  CsvRecord header;
  if (!csv.Next(header)) return roster;
  const RosterColumns columns = ColumnsOfHeader(header, roster);
  if (columns.name >= 0) {
    ReadRows(csv, columns, roster);
  } else if (columns.id >= 0 || columns.password >= 0) {
    roster.problems.push_back({header.line, "the header names no column \"name\""});
  } else if (header.fields.size() >= (separator == ',' ? 3u : 2u)) {
    // A first line of columns (";" or a tab between its cells, or three
    // cells or more) is a header without the column of the names; a name
    // may hold one comma ("Müller, Jörg").
    roster.problems.push_back({header.line, "the first line has columns, but none is named \"name\"; name the "
                                            "column of the students' names \"name\" (or give a plain list, one "
                                            "name a line)"});
  } else {
    ReadPlainList(bytes, roster);
  }
  return roster;
}

std::string NameLine(std::string_view name, std::string_view id) {
  return std::string(kNameLineStart) + std::string(name) + " (" + std::string(id) + ")";
}

std::string IdInNameLine(std::string_view line) {
  if (line.substr(0, kNameLineStart.size()) != kNameLineStart) return {};
  // Blanks an editor may have left behind the line.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.empty() || line.back() != ')') return {};
  std::size_t open = line.rfind('(');
  if (open == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, line.size() - open - 2));
}

}  // namespace zorbi
