// The cells of the first sheet, from the parts of the workbook that hold
// them: for .xlsx the workbook (which sheet is first), its relationships
// (which part holds it), the shared strings and the number formats; for
// .ods the content. The zip and XML libraries do the reading; what is here
// only picks the cells out of their elements.
#include "class/spreadsheet_cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "class/xml_events.h"
#include "class/zip_members.h"

namespace zorbi {
namespace {

constexpr std::size_t kPartLimit = std::size_t{64} << 20;
// A roster is shorter and narrower than this; cells beyond are left out, so
// a repeat count of a million costs nothing.
constexpr long kMostRows = 100000;
constexpr long kMostColumns = 1024;
constexpr long kMostCells = 1000000;

// The cells found so far, by row and column.
class SheetRows {
 public:
  void Put(long row, long column, std::string text) {
    if (row < 1 || row > kMostRows || column < 0 || column >= kMostColumns || text.empty()) return;
    if (++cells_ > kMostCells) return;
    std::vector<std::string>& cells = rows_[row];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = std::move(text);
  }
  std::vector<CsvRecord> Records() && {
    std::vector<CsvRecord> records;
    for (auto& [row, cells] : rows_) records.push_back({static_cast<int>(row), std::move(cells)});
    return records;
  }
  bool too_many() const { return cells_ > kMostCells; }

 private:
  std::map<long, std::vector<std::string>> rows_;
  long cells_ = 0;
};

// A whole number of the XML text from `least` up, else `fallback`.
long Number(std::string_view text, long least, long fallback) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= least ? value : fallback;
}

// A count or a row number: 1 or more.
long Count(std::string_view text, long fallback) { return Number(text, 1, fallback); }

// --- .xlsx ---

// The column (from 0) and row (from 1) of a reference such as "AB12"; -1
// where the reference gives none.
void CellReference(std::string_view reference, long& column, long& row) {
  std::size_t i = 0;
  long letters = 0;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && letters <= kMostColumns) {
    letters = letters * 26 + (reference[i] - 'A' + 1);
    ++i;
  }
  column = i == 0 ? -1 : letters - 1;
  row = i < reference.size() ? Count(reference.substr(i), -1) : -1;
}

struct WorkbookEvents : XmlEvents {
  std::string sheet_name, relationship;
  bool found = false;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "sheet" || found) return;
    found = true;
    sheet_name = attributes["name"];
    relationship = attributes["id"];
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

struct RelationshipEvents : XmlEvents {
  std::string wanted;
  std::string sheet, shared_strings, styles;  // the targets, as written
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "Relationship") return;
    std::string_view type = attributes["Type"];
    if (attributes["Id"] == wanted) sheet = attributes["Target"];
    if (type.ends_with("/sharedStrings")) shared_strings = attributes["Target"];
    if (type.ends_with("/styles")) styles = attributes["Target"];
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

// Text of <t> elements, those of phonetic runs (<rPh>) left out: the text of
// a shared string, or of a cell's inline string.
struct RunText {
  std::string text;
  int phonetic = 0;
  bool in_text = false;
  void Start(std::string_view name) {
    if (name == "rPh") ++phonetic;
    if (name == "t" && phonetic == 0) in_text = true;
  }
  void End(std::string_view name) {
    if (name == "rPh") --phonetic;
    if (name == "t") in_text = false;
  }
  void Text(std::string_view piece) {
    if (in_text) text.append(piece);
  }
};

struct SharedStringEvents : XmlEvents {
  std::vector<std::string> strings;
  std::optional<RunText> current;
  void Start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") current.emplace();
    if (current) current->Start(name);
  }
  void End(std::string_view name) override {
    if (!current) return;
    current->End(name);
    if (name == "si") {
      strings.push_back(std::move(current->text));
      current.reset();
    }
  }
  void Text(std::string_view text) override {
    if (current) current->Text(text);
  }
};

// The number format of each cell style: its code, or the number of a
// built-in format.
struct StyleEvents : XmlEvents {
  std::map<long, std::string> codes;
  std::vector<long> style_formats;
  bool in_cell_styles = false;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "numFmt") codes[Number(attributes["numFmtId"], 0, 0)] = attributes["formatCode"];
    if (name == "cellXfs") in_cell_styles = true;
    if (name == "xf" && in_cell_styles) style_formats.push_back(Number(attributes["numFmtId"], 0, 0));
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") in_cell_styles = false;
  }
  void Text(std::string_view) override {}

  std::string CodeOf(long style) const {
    if (style < 0 || static_cast<std::size_t>(style) >= style_formats.size()) return {};
    long format = style_formats[static_cast<std::size_t>(style)];
    if (auto code = codes.find(format); code != codes.end()) return code->second;
    switch (format) {
      case 1: return "0";
      case 2: return "0.00";
      case 49: return "@";
      default: return format >= 14 && format <= 22 ? "yyyy-mm-dd" : "";
    }
  }
};

// A date of the workbook's day count (the 1900 system, whose count has the
// day 1900-02-29 that never was) as YYYY-MM-DD.
std::string DayCountDate(double count) {
  long days = static_cast<long>(std::floor(count));
  if (days < 1 || days > 2958465) return {};
  days += days < 60 ? 1 : 0;
  // Days since 1899-12-30 to a civil date (H. Hinnant's civil_from_days).
  long z = days - 25569 + 719468;  // 1899-12-30 is day -25569 of 1970-01-01
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long day_of_era = z - era * 146097;
  long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  long month_part = (5 * day_of_year + 2) / 153;
  long day = day_of_year - (153 * month_part + 2) / 5 + 1;
  long month = month_part < 10 ? month_part + 3 : month_part - 9;
  long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[40];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
  return text;
}

bool IsDateCode(std::string_view code) {
  bool quoted = false, day_or_year = false;
  for (char c : code) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == 'd' || c == 'y' || c == 'D' || c == 'Y')) day_or_year = true;
  }
  return day_or_year;
}

// A number as the cell shows it: "0", "0.00" or "00000" in its format give
// the digits before and behind the point (so 123 under "00000" is 00123),
// a date format gives the date, any other format the number as stored.
std::string ShownNumber(std::string_view stored, std::string_view code) {
  double value;
  auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value)) return std::string(stored);
  if (IsDateCode(code)) {
    std::string date = DayCountDate(value);
    return date.empty() ? std::string(stored) : date;
  }
  std::size_t point = code.find('.');
  std::string_view whole = code.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : code.substr(point + 1);
  bool zeros = !whole.empty() && whole.find_first_not_of('0') == std::string_view::npos &&
               fraction.find_first_not_of('0') == std::string_view::npos &&
               (point == std::string_view::npos || !fraction.empty());
  if (zeros && std::fabs(value) < 1e15) {
    char text[64];
    int width = static_cast<int>(whole.size() + (fraction.empty() ? 0 : fraction.size() + 1)) + (value < 0 ? 1 : 0);
    std::snprintf(text, sizeof text, "%0*.*f", width, static_cast<int>(fraction.size()), value);
    return text;
  }
  // General: whole numbers without a point, others to 15 digits as shown.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

struct WorksheetEvents : XmlEvents {
  const std::vector<std::string>& shared;
  const StyleEvents& styles;
  SheetRows rows;
  long row = 0, column = -1;
  // The cell being read.
  std::string type;
  long style = 0;
  std::string value;
  bool in_value = false;
  std::optional<RunText> inline_text;

  WorksheetEvents(const std::vector<std::string>& shared_strings, const StyleEvents& cell_styles)
      : shared(shared_strings), styles(cell_styles) {}

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (inline_text) inline_text->Start(name);
    if (name == "row") {
      row = Count(attributes["r"], row + 1);
      column = -1;
    } else if (name == "c") {
      long reference_column, reference_row;
      CellReference(attributes["r"], reference_column, reference_row);
      column = reference_column >= 0 ? reference_column : column + 1;
      if (reference_row > 0) row = reference_row;
      type = attributes["t"];
      style = Number(attributes["s"], 0, 0);
      value.clear();
    } else if (name == "v") {
      in_value = true;
    } else if (name == "is") {
      inline_text.emplace();
    }
  }
  void End(std::string_view name) override {
    if (inline_text) inline_text->End(name);
    if (name == "v") in_value = false;
    if (name != "c") return;
    std::string text;
    if (type == "s") {
      long index = Number(value, 0, -1);
      if (index >= 0 && static_cast<std::size_t>(index) < shared.size()) text = shared[static_cast<std::size_t>(index)];
    } else if (type == "inlineStr") {
      if (inline_text) text = std::move(inline_text->text);
    } else if (type == "b") {
      text = value == "1" ? "TRUE" : "FALSE";
    } else if (type == "str" || type == "e" || type == "d") {
      text = value;
    } else if (!value.empty()) {
      text = ShownNumber(value, styles.CodeOf(style));
    }
    inline_text.reset();
    rows.Put(row, column, std::move(text));
  }
  void Text(std::string_view text) override {
    if (in_value) value.append(text);
    if (inline_text) inline_text->Text(text);
  }
};

// A relationship's target as a path in the archive: relative to xl/, or
// from the archive's root when it begins with "/".
std::string PartPath(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  return "xl/" + std::string(target);
}

// One XML part read into `events`: false and `problem` when it is missing,
// damaged or not XML (a part that may be missing is asked with `needed` false).
bool ReadPart(ZipMembers& zip, const std::string& path, XmlEvents& events, std::string& problem, bool needed = true) {
  std::optional<std::string> part = zip.Read(path, kPartLimit, problem);
  if (!part) {
    if (problem.empty() && needed) problem = "the spreadsheet has no part " + path;
    return problem.empty() && !needed;
  }
  std::string xml_problem;
  if (!ReadXml(*part, events, xml_problem)) {
    problem = "the spreadsheet's part " + path + " is not well-formed XML (" + xml_problem + ")";
    return false;
  }
  return true;
}

SpreadsheetCells ReadXlsx(ZipMembers& zip) {
  SpreadsheetCells cells;
  WorkbookEvents workbook;
  if (!ReadPart(zip, "xl/workbook.xml", workbook, cells.problem)) return cells;
  if (!workbook.found) {
    cells.problem = "the workbook has no sheet";
    return cells;
  }
  cells.sheet_name = workbook.sheet_name;
  RelationshipEvents relationships;
  relationships.wanted = workbook.relationship;
  if (!ReadPart(zip, "xl/_rels/workbook.xml.rels", relationships, cells.problem)) return cells;
  if (relationships.sheet.empty()) {
    cells.problem = "the workbook does not say which part holds its first sheet";
    return cells;
  }
  SharedStringEvents shared;
  if (!relationships.shared_strings.empty() &&
      !ReadPart(zip, PartPath(relationships.shared_strings), shared, cells.problem, false))
    return cells;
  StyleEvents styles;
  if (!relationships.styles.empty() && !ReadPart(zip, PartPath(relationships.styles), styles, cells.problem, false))
    return cells;
  WorksheetEvents sheet(shared.strings, styles);
  if (!ReadPart(zip, PartPath(relationships.sheet), sheet, cells.problem)) return cells;
  if (sheet.rows.too_many()) cells.problem = "the sheet is larger than a roster can be";
  cells.rows = std::move(sheet.rows).Records();
  return cells;
}

// --- .ods ---

struct ContentEvents : XmlEvents {
  SheetRows rows;
  std::string sheet_name;
  bool in_spreadsheet = false, sheet_seen = false;
  int table_depth = 0;  // inside the first table; a table in a cell counts deeper and is left out
  long row = 1, rows_repeated = 1, column = 0, columns_repeated = 1;
  std::vector<std::pair<long, std::string>> row_cells;  // column, text
  bool in_cell = false;
  int paragraphs = 0, paragraph_depth = 0, annotation_depth = 0;
  std::string cell_text;

  bool InFirstTable() const { return table_depth == 1; }
  bool InCellText() const { return in_cell && paragraph_depth > 0 && annotation_depth == 0; }

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "spreadsheet") in_spreadsheet = true;
    if (name == "table" && in_spreadsheet) {
      if (table_depth > 0 || !sheet_seen) {
        if (table_depth == 0) sheet_name = attributes["name"];
        sheet_seen = true;
        ++table_depth;
      }
      return;
    }
    if (!InFirstTable()) return;
    if (name == "table-row" && !in_cell) {
      rows_repeated = Count(attributes["number-rows-repeated"], 1);
      column = 0;
      row_cells.clear();
    } else if ((name == "table-cell" || name == "covered-table-cell") && !in_cell) {
      columns_repeated = Count(attributes["number-columns-repeated"], 1);
      in_cell = true;
      paragraphs = 0;
      cell_text.clear();
    } else if (name == "annotation" && in_cell) {
      ++annotation_depth;
    } else if ((name == "p" || name == "h") && in_cell && annotation_depth == 0) {
      if (paragraph_depth == 0 && paragraphs++ > 0) cell_text.push_back('\n');
      ++paragraph_depth;
    } else if (InCellText()) {
      if (name == "s") cell_text.append(static_cast<std::size_t>(std::min(Count(attributes["c"], 1), 1000L)), ' ');
      if (name == "tab") cell_text.push_back('\t');
      if (name == "line-break") cell_text.push_back('\n');
    }
  }
  void End(std::string_view name) override {
    if (name == "table" && table_depth > 0) {
      --table_depth;
      return;
    }
    if (!InFirstTable()) return;
    if (name == "annotation" && in_cell) {
      --annotation_depth;
    } else if ((name == "p" || name == "h") && in_cell && annotation_depth == 0) {
      --paragraph_depth;
    } else if ((name == "table-cell" || name == "covered-table-cell") && in_cell) {
      in_cell = false;
      for (long i = 0; i < columns_repeated && column + i < kMostColumns && !cell_text.empty(); ++i)
        row_cells.emplace_back(column + i, cell_text);
      column = std::min(column + columns_repeated, kMostColumns);
    } else if (name == "table-row" && !in_cell) {
      for (long i = 0; i < rows_repeated && row + i <= kMostRows && !row_cells.empty(); ++i)
        for (const auto& [cell_column, text] : row_cells) rows.Put(row + i, cell_column, text);
      row = std::min(row + rows_repeated, kMostRows + 1);
    }
  }
  void Text(std::string_view text) override {
    if (InCellText()) cell_text.append(text);
  }
};

SpreadsheetCells ReadOds(ZipMembers& zip) {
  SpreadsheetCells cells;
  ContentEvents content;
  if (!ReadPart(zip, "content.xml", content, cells.problem)) return cells;
  if (!content.sheet_seen) {
    cells.problem = "the workbook has no sheet";
    return cells;
  }
  cells.sheet_name = content.sheet_name;
  if (content.rows.too_many()) cells.problem = "the sheet is larger than a roster can be";
  cells.rows = std::move(content.rows).Records();
  return cells;
}

}  // namespace

bool ReadsSpreadsheets() { return true; }

SpreadsheetCells ReadSpreadsheetCells(std::string_view bytes) {
  SpreadsheetCells cells;
  ZipMembers zip(bytes);
  if (!zip.opened()) {
    cells.problem = "a zip archive that cannot be opened (damaged, or cut short)";
    return cells;
  }
  std::string problem;
  if (std::optional<std::string> type = zip.Read("mimetype", 256, problem)) {
    if (type->starts_with("application/vnd.oasis.opendocument.spreadsheet")) return ReadOds(zip);
    cells.problem = type->find("opendocument.text") != std::string::npos           ? "a text document (.odt), not a roster"
                    : type->find("opendocument.presentation") != std::string::npos ? "a presentation (.odp), not a roster"
                                                                                   : "a document, but not a spreadsheet";
    return cells;
  }
  if (!problem.empty()) {
    cells.problem = problem;
    return cells;
  }
  if (zip.Has("xl/workbook.xml")) return ReadXlsx(zip);
  cells.problem = zip.Has("word/document.xml")     ? "a text document (.docx), not a roster"
                  : zip.Has("ppt/presentation.xml") ? "a presentation (.pptx), not a roster"
                                                    : "a zip archive, not a roster";
  return cells;
}

}  // namespace zorbi
