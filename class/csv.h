// Comma-separated values as spreadsheets read and write them (RFC 4180).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

struct CsvRecord {
  int line;  // the line of the file on which the record begins, from 1
  std::vector<std::string> fields;
};

struct CsvParse {
  std::vector<CsvRecord> records;
  int unclosed_quote_line = 0;  // the line of a quote that never closes, else 0
};

// The records of `text` one at a time, under the rules of ParseCsv, so that
// a caller keeps only what it takes from each.
class CsvReader {
 public:
  CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}
  // The next record that is not blank into `record` (the room of its fields
  // kept); false at the end.
  bool Next(CsvRecord& record);
  // The line of a quote that never closes, once the end is reached; else 0.
  int unclosed_quote_line() const { return unclosed_quote_line_; }
  // True when the record given last ended with the text, without a line end.
  bool last_without_line_end() const { return !line_ended_; }

 private:
  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
  bool finished_ = false;
  bool line_ended_ = true;
  int unclosed_quote_line_ = 0;
};

// Splits `text` into records: fields separated by `separator`, records by
// CR LF, LF or CR; a field in double quotes may hold separators, line ends and
// doubled quotes. Records of only blanks are left out.
CsvParse ParseCsv(std::string_view text, char separator);

// The separator of a file whose first line is `header`: the one of ",", ";"
// and tab that occurs most often outside quotes there (spreadsheets in many
// languages write ";"), "," when none does.
char GuessCsvSeparator(std::string_view header);

// One record with CR LF behind it left to the writer: each cell made valid
// UTF-8 and quoted where it holds a comma, a quote, a line end or blanks at
// its ends.
std::string CsvLine(std::initializer_list<std::string_view> cells);
// The same with `separator` between the cells, a cell that holds it quoted.
std::string CsvLine(std::initializer_list<std::string_view> cells, char separator);
// The same into `line`, whose room is kept from record to record.
void CsvLine(std::initializer_list<std::string_view> cells, std::string& line);
// The same with `separator`, into `line`; without `quote_commas` a comma
// asks for quotes only where it is the separator (a decimal comma).
void CsvLine(std::initializer_list<std::string_view> cells, char separator, std::string& line,
             bool quote_commas = true);

// One cell behind what `line` holds, as CsvLine writes it (no separator in
// front).
void AppendCsvCell(std::string& line, std::string_view cell, char separator, bool quote_commas = true);

// A cell that came from outside (a student's answer, a name): text that a
// spreadsheet would take for a formula (beginning with "=", "+", "-", "@", a
// tab or a CR, and not a plain number, with `point` as its decimal sign and
// perhaps a unit behind it) gets a blank in front, so that opening the file
// runs nothing and the text shows as written.
std::string InertCell(std::string_view text, char point = '.');
// True when InertCell puts a blank in front of `text`.
bool NeedsInertBlank(std::string_view text, char point = '.');

}  // namespace zorbi
