#include "class/roster.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "checker/protocol_line.h"
#include "class/csv.h"
#include "class/utf8_text.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string SmallAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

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

void AddEntry(Roster& roster, int line, std::string_view name, std::string_view id, std::string_view password,
              std::string_view email = {}, std::span<const std::string_view> kept = {}) {
  std::string problem = NameProblem(name);
  if (problem.empty() && NameLine(name, id.empty() ? std::string(64, 'x') : id).size() > kMaxLineLength)
    problem = "the name is too long for the first line of a sheet (at most about 180 characters)";
  if (!problem.empty()) {
    roster.problems.push_back({line, problem});
    return;
  }
  roster.Add(line, name, id, password, email, kept);
}

enum class Heading { kOther, kName, kFirstName, kLastName, kId, kPassword, kEmail };

struct HeadingWord {
  std::string_view word;  // small ASCII letters and digits only
  Heading heading;
};

// The headings as teachers write them, reduced as HeadingOf reduces them
// ("Příjmení" is "prijmeni", "E-Mail" is "email").
constexpr HeadingWord kHeadingWords[] = {
    {"name", Heading::kName},           {"fullname", Heading::kName},
    {"jmeno", Heading::kName},          {"celejmeno", Heading::kName},
    {"jmenoaprijmeni", Heading::kName}, {"meno", Heading::kName},
    {"celemeno", Heading::kName},       {"menoapriezvisko", Heading::kName},
    {"firstname", Heading::kFirstName}, {"givenname", Heading::kFirstName},
    {"krestnijmeno", Heading::kFirstName}, {"krstnemeno", Heading::kFirstName},
    {"vorname", Heading::kFirstName},   {"lastname", Heading::kLastName},
    {"surname", Heading::kLastName},    {"familyname", Heading::kLastName},
    {"prijmeni", Heading::kLastName},   {"priezvisko", Heading::kLastName},
    {"nachname", Heading::kLastName},   {"familienname", Heading::kLastName},
    {"id", Heading::kId},               {"login", Heading::kId},
    {"cislo", Heading::kId},            {"username", Heading::kId},
    {"password", Heading::kPassword},   {"heslo", Heading::kPassword},
    {"passwort", Heading::kPassword},   {"kennwort", Heading::kPassword},
    {"email", Heading::kEmail},         {"mail", Heading::kEmail},
    {"emailaddress", Heading::kEmail},  {"emailadresse", Heading::kEmail},
    {"emailovaadresa", Heading::kEmail},
};

// A heading without accents, letter case, blanks or punctuation.
Heading HeadingOf(std::string_view title) {
  std::string word;
  for (char c : SmallAscii(TransliterateToAscii(title)))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) word.push_back(c);
  for (const HeadingWord& known : kHeadingWords)
    if (known.word == word) return known.heading;
  return Heading::kOther;
}

// Where a header row puts what zorbi-class uses, -1 where it does not.
struct Columns {
  int name = -1, first_name = -1, last_name = -1, id = -1, password = -1, email = -1;
  std::vector<int> kept;
  bool names_student() const { return name >= 0 || first_name >= 0 || last_name >= 0; }
};

Columns ColumnsOf(const CsvRecord& header, Roster& roster) {
  Columns columns;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string title(Trimmed(header.fields[i]));
    if (title.empty()) continue;
    Heading heading = HeadingOf(title);
    int* column = heading == Heading::kName        ? &columns.name
                  : heading == Heading::kFirstName ? &columns.first_name
                  : heading == Heading::kLastName  ? &columns.last_name
                  : heading == Heading::kId        ? &columns.id
                  : heading == Heading::kPassword  ? &columns.password
                  : heading == Heading::kEmail     ? &columns.email
                                                   : nullptr;
    if (column == nullptr) {
      columns.kept.push_back(static_cast<int>(i));
      continue;
    }
    if (*column >= 0) {
      roster.problems.push_back({header.line, "the columns \"" + std::string(Trimmed(header.fields[static_cast<std::size_t>(*column)])) +
                                                  "\" and \"" + title + "\" say the same; keep one"});
    }
    *column = static_cast<int>(i);
  }
  // "Jméno" beside "Příjmení" is the first name, German "Name" beside
  // "Vorname" the last name.
  if (columns.name >= 0 && columns.first_name >= 0 && columns.last_name >= 0) {
    roster.problems.push_back({header.line, "the columns of the whole name and of the first and last names "
                                            "all name the student; keep the whole name or the two parts"});
  } else if (columns.name >= 0 && columns.last_name >= 0) {
    columns.first_name = std::exchange(columns.name, -1);
  } else if (columns.name >= 0 && columns.first_name >= 0) {
    columns.last_name = std::exchange(columns.name, -1);
  } else if (columns.first_name >= 0 && columns.last_name < 0) {
    roster.problems.push_back({header.line, "a column of first names, but none of last names (\"příjmení\", "
                                            "\"surname\", \"Nachname\")"});
  }
  return columns;
}

std::string_view Cell(const CsvRecord& record, int column) {
  return column >= 0 && static_cast<std::size_t>(column) < record.fields.size()
             ? Trimmed(record.fields[static_cast<std::size_t>(column)])
             : std::string_view();
}

// The kept columns' headings, once for the roster.
void KeepHeadings(Roster& roster, const Columns& columns, const CsvRecord& header) {
  roster.email_column = columns.email >= 0;
  roster.kept_headings.reserve(columns.kept.size());
  for (int column : columns.kept) roster.kept_headings.push_back(roster.Keep(Cell(header, column)));
}

// One record under the header's columns; `name` and `kept` are room kept
// from record to record.
void AddRecord(Roster& roster, const Columns& columns, const CsvRecord& record, std::string& name,
               std::vector<std::string_view>& kept) {
  name.assign(Cell(record, columns.name));
  if (columns.name < 0) {
    std::string_view first = Cell(record, columns.first_name), last = Cell(record, columns.last_name);
    name.assign(first);
    if (!first.empty() && !last.empty()) name.push_back(' ');
    name.append(last);
  }
  kept.clear();
  for (int column : columns.kept) kept.push_back(Cell(record, column));
  AddEntry(roster, record.line, name, Cell(record, columns.id), Cell(record, columns.password),
           Cell(record, columns.email), kept);
}

// The problem of a header that names no column of names.
void AddNoNameColumn(Roster& roster, const CsvRecord& header) {
  roster.problems.push_back({header.line, "the header names no column \"name\" (nor \"jméno\", nor a first and a "
                                          "last name)"});
}

bool NamesStudent(const CsvRecord& record) {
  return std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& field) {
    Heading heading = HeadingOf(Trimmed(field));
    return heading == Heading::kName || heading == Heading::kFirstName || heading == Heading::kLastName;
  });
}

// How many title lines (a class's name above its list, one cell each) stand
// above the header, 0 when the first record is the header or there is none.
std::size_t TitleLines(std::span<const CsvRecord> records, Roster& roster) {
  constexpr std::size_t kMostTitleLines = 4;
  for (std::size_t i = 0; i < records.size() && i <= kMostTitleLines; ++i) {
    if (NamesStudent(records[i])) {
      if (i > 0)
        roster.notes.push_back({records[i].line, "the headings are read from this line; the " +
                                                     (i == 1 ? std::string("line") : std::to_string(i) + " lines") +
                                                     " above, a title, left out"});
      return i;
    }
    auto cells = std::count_if(records[i].fields.begin(), records[i].fields.end(),
                               [](const std::string& field) { return !Trimmed(field).empty(); });
    if (cells > 1) break;
  }
  return 0;
}

// The separator of the header: that of the first line that holds one, past
// title lines (which hold none); "," when a line of one heading comes first.
char SeparatorOf(std::string_view bytes) {
  for (std::size_t i = 0; i <= 4; ++i) {
    while (!bytes.empty() && (bytes.front() == '\n' || bytes.front() == '\r')) bytes.remove_prefix(1);
    if (bytes.empty()) break;
    std::string_view line = bytes.substr(0, std::min(bytes.find('\n'), bytes.find('\r')));
    if (line.find_first_of(",;\t") != std::string_view::npos) return GuessCsvSeparator(line);
    if (NamesStudent({0, {std::string(line)}})) break;
    bytes.remove_prefix(std::min(line.size() + 1, bytes.size()));
  }
  return ',';
}

constexpr std::string_view kColumnsWithoutName =
    "the first line has columns, but none is named \"name\"; name the column of the students' names \"name\" (or "
    "give a plain list, one name a line)";

}  // namespace

void Roster::Add(int line, std::string_view name, std::string_view id, std::string_view password,
                 std::string_view email, std::span<const std::string_view> kept) {
  const auto kept_at = static_cast<std::uint32_t>(kept_cells_.size());
  for (std::size_t i = 0; i < kept_headings.size(); ++i) kept_cells_.push_back(i < kept.size() ? Keep(kept[i]) : std::string_view());
  entries.push_back({line, Keep(name), Keep(id), Keep(password), Keep(email), kept_at});
}

Roster ParseRoster(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  Roster roster;
  // One record at a time: the entries are all that is kept of the file,
  // beside the few first records that may be titles above the header.
  CsvReader csv(bytes, SeparatorOf(bytes));
  std::vector<CsvRecord> first(1);
  while (first.size() <= 5 && csv.Next(first.back())) first.emplace_back();
  first.pop_back();
  if (first.empty()) return roster;

  // A header is a first line that names a column of names; anything else
  // is a list.
  const std::size_t titles = TitleLines(first, roster);
  const CsvRecord& header = first[titles];
  Columns columns = ColumnsOf(header, roster);
  if (!roster.problems.empty()) return roster;

  if (!columns.names_student()) {
    if (columns.id >= 0 || columns.password >= 0 || columns.email >= 0) {
      AddNoNameColumn(roster, header);
      return roster;
    }
    // A first line of columns (";" or a tab between its cells, or three
    // cells or more) is a header without the column of the names; a name
    // may hold one comma ("Müller, Jörg").
    const char separator = GuessCsvSeparator(bytes);
    if (header.fields.size() >= (separator == ',' ? 3u : 2u)) {
      roster.problems.push_back({header.line, std::string(kColumnsWithoutName)});
      return roster;
    }
    // A plain list: every line one whole name, commas and all.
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
    return roster;
  }

  KeepHeadings(roster, columns, header);
  const std::size_t header_problems = roster.problems.size();
  // Counted first, so that the entries take their room once.
  CsvRecord record;
  CsvReader counting = csv;
  std::size_t records = first.size() - titles - 1;
  while (counting.Next(record)) ++records;
  roster.entries.reserve(records);
  std::string name;
  std::vector<std::string_view> kept;
  for (std::size_t i = titles + 1; i < first.size(); ++i) AddRecord(roster, columns, first[i], name, kept);
  while (csv.Next(record)) AddRecord(roster, columns, record, name, kept);
  // A quote that never closes took the rest of the file into one cell: it
  // is the only problem told behind the header's.
  if (csv.unclosed_quote_line() != 0) {
    roster.entries.clear();
    roster.problems.resize(header_problems);
    roster.problems.push_back({csv.unclosed_quote_line(), "a quote opens here and never closes"});
  }
  return roster;
}

Roster RosterFromTable(const std::vector<CsvRecord>& rows) {
  Roster roster;
  auto filled = [](const CsvRecord& row) {
    return std::count_if(row.fields.begin(), row.fields.end(),
                         [](const std::string& cell) { return !Trimmed(cell).empty(); });
  };
  std::vector<CsvRecord> records;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(records), [&](const CsvRecord& row) { return filled(row) > 0; });
  if (records.empty()) return roster;
  const std::size_t titles = TitleLines(records, roster);
  const CsvRecord& header = records[titles];
  Columns columns = ColumnsOf(header, roster);
  if (!roster.problems.empty()) return roster;
  if (columns.names_student()) {
    KeepHeadings(roster, columns, header);
    roster.entries.reserve(records.size() - titles - 1);
    std::string name;
    std::vector<std::string_view> kept;
    for (std::size_t i = titles + 1; i < records.size(); ++i) AddRecord(roster, columns, records[i], name, kept);
    return roster;
  }
  if (columns.id >= 0 || columns.password >= 0 || columns.email >= 0) {
    AddNoNameColumn(roster, header);
    return roster;
  }
  // One column of names, the sheet's own cells (a comma in one is part of
  // the name).
  for (const CsvRecord& row : records) {
    if (filled(row) > 1) {
      roster.problems.push_back({records.front().line, std::string(kColumnsWithoutName)});
      return roster;
    }
    for (const std::string& cell : row.fields) {
      if (!Trimmed(cell).empty()) AddEntry(roster, row.line, Trimmed(cell), {}, {});
    }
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
