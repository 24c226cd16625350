#include "class/csv.h"

#include <algorithm>
#include <array>

#include "class/utf8_text.h"

namespace zorbi {
namespace {

bool IsBlankRecord(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(), [](const std::string& field) {
    return field.find_first_not_of(" \t") == std::string::npos;
  });
}

// [+-] digits [. digits] [e [+-] digits], then nothing, or a blank and a
// unit of letters, digits and "/*%.^ ".
bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i == text.size()) return true;
  if (text[i] != ' ') return false;
  return std::all_of(text.begin() + static_cast<long>(i), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/*%.^ ").find(c) != std::string_view::npos;
  });
}

}  // namespace

CsvParse ParseCsv(std::string_view text, char separator) {
  CsvParse parse;
  std::vector<std::string> fields(1);
  int line = 1;
  int record_line = 1;
  bool quoted = false;
  int quote_line = 0;
  auto end_record = [&] {
    if (!IsBlankRecord(fields)) parse.records.push_back({record_line, std::move(fields)});
    fields.assign(1, {});
    record_line = line;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool line_end = c == '\n' || c == '\r';
    if (line_end && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          fields.back().push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else if (line_end) {
        fields.back().append("\n");
        ++line;
      } else {
        fields.back().push_back(c);
      }
    } else if (c == '"' && fields.back().find_first_not_of(' ') == std::string::npos) {
      fields.back().clear();
      quoted = true;
      quote_line = line;
    } else if (c == separator) {
      fields.emplace_back();
    } else if (line_end) {
      ++line;
      end_record();
    } else {
      fields.back().push_back(c);
    }
  }
  if (quoted) parse.unclosed_quote_line = quote_line;
  end_record();
  return parse;
}

char GuessCsvSeparator(std::string_view header) {
  std::size_t counts[3] = {};
  const char separators[3] = {',', ';', '\t'};
  bool quoted = false;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    if (c == '\n' || c == '\r') break;
    for (int i = 0; i < 3; ++i)
      if (!quoted && c == separators[i]) ++counts[i];
  }
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (counts[i] > counts[best]) best = i;
  return separators[best];
}

namespace {

// One cell behind the others: quoted where it holds a comma, a quote, a line
// end or blanks at its ends; made valid UTF-8 first where it is not ASCII.
// What a byte asks of its cell: to be made valid UTF-8, to be quoted.
constexpr unsigned char kNotAscii = 1;
constexpr unsigned char kQuoted = 2;
constexpr auto kCellByte = [] {
  std::array<unsigned char, 256> kinds{};
  for (int byte = 0x80; byte < 0x100; ++byte) kinds[byte] = kNotAscii;
  for (char c : {',', '"', '\r', '\n'}) kinds[static_cast<unsigned char>(c)] = kQuoted;
  return kinds;
}();

void AppendMadeCell(std::string& line, std::string_view cell, unsigned char kinds);

void AppendCell(std::string& line, std::string_view cell) {
  unsigned char kinds = 0;
  for (char c : cell) kinds |= kCellByte[static_cast<unsigned char>(c)];
  // Most cells are plain ASCII that needs no quotes.
  if (kinds == 0 && (cell.empty() || (cell.front() != ' ' && cell.back() != ' '))) {
    line.append(cell);
    return;
  }
  AppendMadeCell(line, cell, kinds);
}

void AppendMadeCell(std::string& line, std::string_view cell, unsigned char kinds) {
  const bool ascii = (kinds & kNotAscii) == 0;
  const bool quote = (kinds & kQuoted) != 0 || (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
  std::string valid;
  if (!ascii) {
    valid = ValidUtf8(cell);
    cell = valid;
  }
  if (!quote) {
    line.append(cell);
    return;
  }
  line.push_back('"');
  for (char c : cell) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

}  // namespace

std::string CsvLine(std::initializer_list<std::string_view> cells) {
  std::string line;
  CsvLine(cells, line);
  return line;
}

std::string CsvLine(std::initializer_list<std::string_view> cells, char separator) {
  if (separator == ',') return CsvLine(cells);
  std::string line;
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) line.push_back(separator);
    first = false;
    if (cell.find(separator) == std::string_view::npos) {
      AppendCell(line, cell);
      continue;
    }
    line.push_back('"');
    for (char c : ValidUtf8(cell)) {
      if (c == '"') line.push_back('"');
      line.push_back(c);
    }
    line.push_back('"');
  }
  return line;
}

void CsvLine(std::initializer_list<std::string_view> cells, std::string& line) {
  line.clear();
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) line.push_back(',');
    first = false;
    AppendCell(line, cell);
  }
}

std::string InertCell(std::string_view text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) return std::string(text);
  if (IsPlainNumber(text)) return std::string(text);
  // Appended, not "'" + std::string(text): GCC 12 at -O3 takes that
  // insertion in front for an overlapping copy (a false -Wrestrict).
  return std::string("'").append(text);
}

}  // namespace zorbi
