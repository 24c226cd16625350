#include "class/student_grading.h"

#include <deque>
#include <string_view>

#include "checker/protocol_walk.h"
#include "class/grade_report.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

// The segments of the checker's three files, so that a failure reads alike.
constexpr uint16_t kKeySegment = 0x0011;
constexpr uint16_t kSheetSegment = 0x0012;
constexpr uint16_t kProtocolSegment = 0x0013;

// More head lines than any key has; a template may be longer, and only the
// lines in front of the sheet's first marker line that a key could match are kept.
constexpr std::size_t kKeptHeadLines = 64;

// A line source that counts its lines and keeps the last lines up to its
// first marker line: the key's head, the end of the sheet's head.
class RecordingSource {
 public:
  explicit RecordingSource(TextReader& reader) : reader_(reader) {}

  bool AtEnd() { return reader_.AtEnd(); }
  std::string ReadLine() {
    std::string line = reader_.ReadLine();
    ++lines_read_;
    if (!marker_seen_) {
      head_.push_back(line);
      if (head_.size() > kKeptHeadLines) head_.pop_front();
      marker_seen_ = ContainsMarkerProbe(line);
    }
    return line;
  }

  int lines_read() const { return lines_read_; }
  bool marker_seen() const { return marker_seen_; }
  const std::deque<std::string>& head() const { return head_; }

 private:
  TextReader& reader_;
  int lines_read_ = 0;
  bool marker_seen_ = false;
  std::deque<std::string> head_;
};

// True when the sheet's lines in front of its marker end with the key's head:
// the same variant and the same given values.
bool SameGivenValues(const std::deque<std::string>& key_head, const std::deque<std::string>& sheet_head) {
  if (sheet_head.size() < key_head.size()) return false;
  return std::equal(key_head.begin(), key_head.end(), sheet_head.end() - static_cast<long>(key_head.size()));
}

}  // namespace

StudentGrade GradeStudent(const ClassFolder& folder, const Student& student, const std::string& sheet_path,
                          LineSink& results, LineSink& report) {
  StudentGrade grade;
  TextReader key_file(folder.key(student.id), kKeySegment);
  TextReader sheet_file(sheet_path, kSheetSegment);
  TextWriter protocol(folder.protocol(student.id), kProtocolSegment);
  key_file.Open();
  sheet_file.Open();
  protocol.CreateRefusingLink();

  RecordingSource key(key_file);
  RecordingSource sheet(sheet_file);
  int pairs = 0;
  int first_shifted_line = 0;
  bool key_results_ended = false;
  auto on_pair = [&](const JudgedPair& pair) {
    const std::string& key_line = pair.key_line;
    const std::string& sheet_line = pair.sheet_line;
    if (pairs++ == 0) {
      for (const std::string& line : key.head()) WriteReportLine(report, line);
    }
    bool key_marker = ContainsMarkerProbe(key_line);
    bool sheet_marker = ContainsMarkerProbe(sheet_line);
    key_results_ended = key_marker;
    if (first_shifted_line == 0 && (key_marker != sheet_marker || LineLabel(key_line) != LineLabel(sheet_line)))
      first_shifted_line = sheet.lines_read();
    if (key_marker) {
      WriteReportLine(report, pair.protocol_line);
      return;
    }
    ResultExplanation why = ExplainResult(key_line, sheet_line, pair.key, pair.sheet, pair.accepted);
    WriteResultRow(results, student.id, why, pair.accepted);
    ++grade.total;
    if (pair.accepted) {
      ++grade.accepted;
      WriteReportLine(report, pair.protocol_line);
    } else {
      grade.wrong_labels.push_back(why.label);
      WriteMarkedReportLine(report, pair.protocol_line, why);
    }
  };
  WriteProtocol(key, sheet, protocol, on_pair);
  if (pairs == 0) {
    for (const std::string& line : key.head()) WriteReportLine(report, line);
  }

  // The key's results that no line of the sheet met.
  int not_judged = 0;
  if (key.marker_seen()) {
    while (!key_results_ended && !key_file.AtEnd()) {
      std::string key_line = key_file.ReadLine();
      if (ContainsMarkerProbe(key_line)) break;
      ResultExplanation why = ExplainResult(key_line, "", false);
      why.reason = kNotJudged;
      WriteResultRow(results, student.id, why, false);
      WriteMarkedReportLine(report, "", why);
      grade.wrong_labels.push_back(why.label);
      ++grade.total;
      ++not_judged;
    }
  }
  sheet_file.Close();
  key_file.Close();
  protocol.Close();

  if (pairs == 0) {
    grade.notes.push_back("no result section: the sheet has no line of plus signs, nothing was judged");
  } else if (!SameGivenValues(key.head(), sheet.head())) {
    grade.notes.push_back("the given values differ from the key's: a sheet of another assignment?");
  }
  if (first_shifted_line != 0)
    grade.notes.push_back("the labels differ from the key's from sheet line " + std::to_string(first_shifted_line) +
                          " on: lines added or removed?");
  if (not_judged != 0 && pairs != 0)
    grade.notes.push_back(std::to_string(not_judged) + " results not judged: the sheet's result section is shorter");
  return grade;
}

}  // namespace zorbi
