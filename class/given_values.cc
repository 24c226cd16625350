#include "class/given_values.h"

#include <algorithm>

#include "checker/line_value.h"
#include "checker/protocol_line.h"
#include "common/byte_scan.h"
#include "common/line_sink.h"
#include "common/trimmed_text.h"
#include "generator/assignment.h"
#include "generator/assignment_body.h"

namespace zorbi {
namespace {

// One given value as the whole set's text compares it: the label without its
// blanks, and the number as the checker reads it (1.6E+0000 is 1.60e0),
// else the text behind the "=".
void AppendGivenValue(std::string& given, std::string_view line) {
  const std::size_t equals = line.find('=');
  given.append(TrimmedText(line.substr(0, equals))).push_back('=');
  const LineReading reading = read_line_value(line);
  if (reading.number_read) {
    given.append(std::to_string(reading.value.sign)).push_back(' ');
    given.append(std::to_string(reading.value.exponent)).push_back(' ');
    given.append(std::to_string(reading.value.fraction));
  } else {
    given.push_back('"');
    given.append(TrimmedText(line.substr(equals + 1)));
  }
  given.push_back('\n');
}

// Keeps the lines with "=" it is handed.
class LinesWithEquals final : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    if (text.find('=') != std::string_view::npos) lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

// The given-value lines of a key as its writer makes them: the lines with "="
// of the body's input part. They are all of the key's lines with "=" in front
// of its first marker line: the result part opens with an empty line and its
// heading, which have none, and then the marker line.
std::vector<std::string> GivenLinesOfKey(uint16_t key) {
  const AssignmentInputs drawn = DrawAssignmentInputs(key);
  LinesWithEquals given;
  WriteAssignmentInputPart(given, drawn.variant, drawn.inputs);
  return std::move(given.lines);
}

}  // namespace

std::string GivenValuesOfKey(uint16_t key) {
  std::string given;
  for (const std::string& line : GivenLinesOfKey(key)) AppendGivenValue(given, line);
  return given;
}

std::size_t CountOfGivenValues(std::string_view given_values) {
  return static_cast<std::size_t>(std::count(given_values.begin(), given_values.end(), '\n'));
}

namespace {

// The lines with "=" of a sheet in front of its first marker line; false
// when it has none (no result section: no head to compare).
bool GivenLinesOfSheet(std::string_view sheet, std::vector<std::string_view>& lines) {
  while (!sheet.empty()) {
    const std::size_t end = static_cast<std::size_t>(
        FindFirstByteOf<false, '\r', '\n'>(sheet.data(), sheet.data() + sheet.size()) - sheet.data());
    const std::string_view line = sheet.substr(0, end);
    if (ContainsMarkerProbe(line)) return true;
    if (line.find('=') != std::string_view::npos) lines.push_back(line);
    sheet.remove_prefix(end);
    if (sheet.starts_with("\r\n")) {
      sheet.remove_prefix(2);
    } else if (!sheet.empty()) {
      sheet.remove_prefix(1);
    }
  }
  return false;
}

}  // namespace

std::string GivenValuesOfSheet(std::string_view sheet, std::size_t count) {
  // The last `count` of the lines with "=" in front of the first marker line.
  std::vector<std::string_view> lines;
  if (!GivenLinesOfSheet(sheet, lines) || lines.size() < count) return {};
  std::string given;
  for (std::size_t i = lines.size() - count; i < lines.size(); ++i) AppendGivenValue(given, lines[i]);
  return given;
}

bool HoldsGivenValuesOfKey(std::string_view sheet, uint16_t key) {
  // The sheet first: without a result section there is nothing to draw for.
  std::vector<std::string_view> lines;
  if (!GivenLinesOfSheet(sheet, lines)) return true;
  const std::vector<std::string> own_lines = GivenLinesOfKey(key);
  if (lines.size() < own_lines.size()) return true;
  const std::size_t offset = lines.size() - own_lines.size();
  // Lines as the key writes them (the sheet as handed out) are the same
  // values without reading their numbers.
  bool same_text = true;
  for (std::size_t i = 0; i < own_lines.size() && same_text; ++i) same_text = lines[offset + i] == own_lines[i];
  if (same_text) return true;
  std::string held, given;
  for (std::size_t i = 0; i < own_lines.size(); ++i) {
    AppendGivenValue(held, lines[offset + i]);
    AppendGivenValue(given, own_lines[i]);
  }
  return held == given;
}

void GivenValuesIndex::Build() {
  by_row_.reserve(record_.size());
  for (std::size_t i = 0; i < record_.size(); ++i) by_row_.push_back(GivenValuesOfKey(record_.row(i).key));
  built_ = true;
  for (std::size_t i = 0; i < by_row_.size(); ++i) {
    rows_[by_row_[i]].push_back(i);
    const std::size_t count = CountOfGivenValues(by_row_[i]);
    if (std::find(counts_.begin(), counts_.end(), count) == counts_.end()) counts_.push_back(count);
  }
}

std::string_view GivenValuesIndex::OwnerOf(std::string_view sheet) {
  if (!built_) Build();
  std::string_view owner;
  for (std::size_t count : counts_) {
    const auto found = rows_.find(GivenValuesOfSheet(sheet, count));
    if (found == rows_.end()) continue;
    // Two students of one set, or sets of two lengths that both fit: not told apart.
    if (found->second.size() != 1 || !owner.empty()) return {};
    owner = record_.row(found->second.front()).id;
  }
  return owner;
}

}  // namespace zorbi
