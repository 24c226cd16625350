#include "class/given_values.h"

#include <algorithm>

#include "checker/line_value.h"
#include "checker/protocol_line.h"
#include "common/line_sink.h"
#include "common/trimmed_text.h"
#include "generator/assignment.h"
#include "generator/solution_key.h"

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

// The lines of a key's head with "=" as the writer makes them.
class GivenLines : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    if (marker_seen_) return;
    marker_seen_ = ContainsMarkerProbe(text);
    if (!marker_seen_ && text.find('=') != std::string_view::npos) AppendGivenValue(given_, text);
  }
  std::string& given() { return given_; }

 private:
  bool marker_seen_ = false;
  std::string given_;
};

}  // namespace

std::string GivenValuesOfKey(uint16_t key) {
  const Assignment assignment = DrawAssignment(key);
  GivenLines lines;
  WriteKeyLines(lines, assignment.variant, assignment.inputs, assignment.results);
  return std::move(lines.given());
}

std::size_t CountOfGivenValues(std::string_view given_values) {
  return static_cast<std::size_t>(std::count(given_values.begin(), given_values.end(), '\n'));
}

std::string GivenValuesOfSheet(std::string_view sheet, std::size_t count) {
  // The lines with "=" in front of the first marker line, the last `count` kept.
  std::vector<std::string_view> lines;
  while (!sheet.empty()) {
    const std::size_t end = std::min(sheet.find_first_of("\r\n"), sheet.size());
    const std::string_view line = sheet.substr(0, end);
    if (ContainsMarkerProbe(line)) break;
    if (line.find('=') != std::string_view::npos) lines.push_back(line);
    sheet.remove_prefix(end);
    if (sheet.starts_with("\r\n")) {
      sheet.remove_prefix(2);
    } else if (!sheet.empty()) {
      sheet.remove_prefix(1);
    }
  }
  if (sheet.empty() || lines.size() < count) return {};  // no result section: no head to compare
  std::string given;
  for (std::size_t i = lines.size() - count; i < lines.size(); ++i) AppendGivenValue(given, lines[i]);
  return given;
}

void GivenValuesIndex::Build() {
  built_ = true;
  for (std::size_t i = 0; i < record_.size(); ++i) Of(i);
  for (std::size_t i = 0; i < by_row_.size(); ++i) {
    rows_[by_row_[i]].push_back(i);
    const std::size_t count = CountOfGivenValues(by_row_[i]);
    if (std::find(counts_.begin(), counts_.end(), count) == counts_.end()) counts_.push_back(count);
  }
}

const std::string& GivenValuesIndex::Of(std::size_t index) {
  if (!made_[index]) {
    by_row_[index] = GivenValuesOfKey(record_.row(index).key);
    made_[index] = true;
  }
  return by_row_[index];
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
