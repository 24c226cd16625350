/*
 * Reads CSV text into records and writes cells back as CSV. CsvReader::Next walks the text once,
 * keeping its place and line number between calls, and ParseCsv collects what it returns. On the
 * way out CsvLine joins cells through AppendCsvCell, which copies plain cells straight and leaves
 * quoting and UTF-8 repair to AppendMadeCell. InertCell is a separate step that a caller applies
 * to a cell before writing it.
 */
#include "class/csv.h"

#include <algorithm>
#include <array>

#include "common/byte_scan.h"
#include "class/utf8_text.h"

namespace zorbi {
namespace {

// Empty fields count as blank, so a line of nothing but separators is a blank record.
bool IsBlankRecord(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(), [](const std::string& field) {
    return field.find_first_not_of(" \t") == std::string::npos;
  });
}

// [+-] digits [. digits] [e [+-] digits], then nothing, or a blank and a
// unit of letters, digits and "/*%.^ "; `point` is the decimal sign.
bool IsPlainNumber(std::string_view text, char point) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t count = digits();
  if (i < text.size() && text[i] == point) {
    ++i;
    count += digits();
  }
  // Digits on either side of the decimal sign are enough: "5." and ".5" pass, a lone "-" does not.
  if (count == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i == text.size()) return true;
  // A unit needs a blank before it: "-3 kg" passes, "-3kg" does not.
  if (text[i] != ' ') return false;
  return std::all_of(text.begin() + static_cast<long>(i), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/*%.^ ").find(c) != std::string_view::npos;
  });
}

}  // namespace

bool CsvReader::Next(CsvRecord& record) {
  std::vector<std::string>& fields = record.fields;
  while (!finished_) {
    // Shrinking to one field and clearing it keeps that string's memory for the next record.
    fields.resize(1);
    fields[0].clear();
    record.line = line_;
    bool quoted = false;
    int quote_line = 0;
    line_ended_ = false;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      const bool line_end = c == '\n' || c == '\r';
      // Steps onto the LF of a CR LF so that the pair counts as one line end; c still holds the
      // CR.
      if (line_end && c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
      if (quoted) {
        if (c == '"') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
            fields.back().push_back('"');
            ++at_;
          } else {
            quoted = false;
          }
        } else if (line_end) {
          // A line end of whatever form inside quotes is stored as a single LF, and the line count
          // goes on, so later records keep their true line.
          fields.back().append("\n");
          ++line_;
        } else {
          fields.back().push_back(c);
        }
      } else if (c == '"' && fields.back().find_first_not_of(' ') == std::string::npos) {
        fields.back().clear();
        quoted = true;
        quote_line = line_;
      } else if (c == separator_) {
        fields.emplace_back();
      } else if (line_end) {
        ++line_;
        // The break skips the loop's own step, so the line end has to be passed here or the next
        // record would begin on it.
        ++at_;
        line_ended_ = true;
        break;
      } else {
        fields.back().push_back(c);
      }
    }
    // The text ran out inside this record. It is still returned below unless it is blank; the next
    // call then gives false. A quote still open has taken in everything up to the end.
    if (!line_ended_) {
      finished_ = true;
      if (quoted) unclosed_quote_line_ = quote_line;
    }
    if (!IsBlankRecord(fields)) return true;
  }
  return false;
}

CsvParse ParseCsv(std::string_view text, char separator) {
  CsvParse parse;
  CsvReader reader(text, separator);
  CsvRecord record;
  while (reader.Next(record)) parse.records.push_back(record);
  // Read after the loop, because the reader sets it only on reaching the end.
  parse.unclosed_quote_line = reader.unclosed_quote_line();
  return parse;
}

char GuessCsvSeparator(std::string_view header) {
  std::size_t counts[3] = {};
  const char separators[3] = {',', ';', '\t'};
  bool quoted = false;
  for (char c : header) {
    // A doubled quote flips the state twice and so changes nothing.
    if (c == '"') quoted = !quoted;
    if (c == '\n' || c == '\r') break;
    for (int i = 0; i < 3; ++i)
      if (!quoted && c == separators[i]) ++counts[i];
  }
  int best = 0;
  // Strictly more, so a tie goes to the earlier in the list: "a;b,c" gives a comma, "a;b;c,d" a
  // semicolon.
  for (int i = 1; i < 3; ++i)
    if (counts[i] > counts[best]) best = i;
  return separators[best];
}

namespace {

// What a byte asks of its cell: to be made valid UTF-8, to be quoted.
constexpr unsigned char kNotAscii = 1;
constexpr unsigned char kQuoted = 2;
constexpr auto kCellByte = [] {
  std::array<unsigned char, 256> kinds{};
  for (int byte = 0x80; byte < 0x100; ++byte) kinds[byte] = kNotAscii;
  for (char c : {',', '"', '\r', '\n'}) kinds[static_cast<unsigned char>(c)] = kQuoted;
  return kinds;
}();

// True when `cell` holds no byte that could ask for quotes or for being made
// valid UTF-8 under `separator`: no quote, comma, semicolon, control byte or
// byte from 0x80 on. Sixteen bytes at a time; false where it cannot tell.
bool SurelyPlainBytes(std::string_view cell, char separator) {
  // The scan stops at commas, semicolons and control bytes, tab among them. It would run past
  // another separator such as "|", so cells under such a one go to the byte-by-byte check.
  const bool separator_sought = separator == ',' || separator == ';' || static_cast<unsigned char>(separator) < 0x20;
  const char* end = cell.data() + cell.size();
  return separator_sought && FindFirstControlHighOrByteOf<'"', ',', ';'>(cell.data(), end) == end;
}

// What the bytes of `cell` ask of it, byte by byte.
unsigned char KindsOfCell(std::string_view cell, char separator, bool quote_commas) {
  unsigned char kinds = 0;
  bool holds_separator = false;
  for (char c : cell) {
    // Commas are judged by quote_commas, not by the table. The separator asks for quotes in either
    // case, through holds_separator.
    kinds |= c == ',' ? (quote_commas ? kQuoted : 0) : kCellByte[static_cast<unsigned char>(c)];
    holds_separator = holds_separator || c == separator;
  }
  return holds_separator ? kinds | kQuoted : kinds;
}

bool BlankAtAnEnd(std::string_view cell) { return !cell.empty() && (cell.front() == ' ' || cell.back() == ' '); }

void AppendMadeCell(std::string& line, std::string_view cell, unsigned char kinds) {
  const bool quote = (kinds & kQuoted) != 0 || BlankAtAnEnd(cell);
  // Declared out here because cell may come to view it and is read until the end of the function.
  std::string valid;
  if ((kinds & kNotAscii) != 0 && !IsValidUtf8(cell)) {
    valid = ValidUtf8(cell);
    cell = valid;
  }
  if (!quote) {
    line.append(cell);
    return;
  }
  line.push_back('"');
  // Each quote doubled: the runs between the quotes appended whole.
  for (std::size_t quote_at; (quote_at = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote_at + 1))
    line.append(cell.substr(0, quote_at + 1)).push_back('"');
  line.append(cell).push_back('"');
}

}  // namespace

void AppendCsvCell(std::string& line, std::string_view cell, char separator, bool quote_commas) {
  // Most cells are plain ASCII that needs no quotes.
  if (SurelyPlainBytes(cell, separator) && !BlankAtAnEnd(cell)) {
    line.append(cell);
    return;
  }
  const unsigned char kinds = KindsOfCell(cell, separator, quote_commas || separator == ',');
  // Catches cells the quick scan stopped at without need, such as 1,5 with ";" as separator and
  // quote_commas off.
  if (kinds == 0 && !BlankAtAnEnd(cell)) {
    line.append(cell);
    return;
  }
  AppendMadeCell(line, cell, kinds);
}

std::string CsvLine(std::initializer_list<std::string_view> cells) {
  std::string line;
  CsvLine(cells, line);
  return line;
}

std::string CsvLine(std::initializer_list<std::string_view> cells, char separator) {
  std::string line;
  CsvLine(cells, separator, line);
  return line;
}

void CsvLine(std::initializer_list<std::string_view> cells, std::string& line) { CsvLine(cells, ',', line); }

void CsvLine(std::initializer_list<std::string_view> cells, char separator, std::string& line, bool quote_commas) {
  line.clear();
  // A flag rather than a test for an empty line: with an empty first cell the line is still empty
  // when the second comes, and its separator would be lost.
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) line.push_back(separator);
    first = false;
    AppendCsvCell(line, cell, separator, quote_commas);
  }
}

bool NeedsInertBlank(std::string_view text, char point) {
  if (text.empty()) return false;
  switch (text.front()) {
    // Signed numbers stay as they are: "-3.5" needs no blank, "-3+2" does. With a comma as point,
    // "-3,5" is a number too. "=" and "@" cannot begin a plain number, so they get the blank each
    // time.
    case '=': case '+': case '-': case '@': case '\t': case '\r': return !IsPlainNumber(text, point);
    default: return false;
  }
}

std::string InertCell(std::string_view text, char point) {
  // A blank in front keeps it text and, unlike an apostrophe, shows as nothing.
  if (NeedsInertBlank(text, point)) return std::string(" ").append(text);
  return std::string(text);
}

}  // namespace zorbi
