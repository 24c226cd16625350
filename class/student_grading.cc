#include "class/student_grading.h"

#include <deque>
#include <string_view>

#include "checker/answer_comparison.h"
#include "checker/protocol_walk.h"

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

// The verdict that the protocol line shows: the student's line unchanged when
// accepted, the mark and the line cut to 255 characters when not. Only a line
// of 255 marks reads alike both ways; the comparison is asked then.
bool WasAccepted(const std::string& key_line, const std::string& sheet_line, const std::string& protocol_line) {
  if (sheet_line.size() < kMaxLineLength) return protocol_line.size() == sheet_line.size();
  if (protocol_line != sheet_line) return false;
  if (sheet_line.find_first_not_of(wrong_mark) != std::string::npos) return true;
  return answer_accepted(key_line, sheet_line);
}

}  // namespace

StudentGrade GradeStudent(const ClassFolder& folder, const Student& student, const std::string& sheet_path) {
  StudentGrade grade;
  TextReader key_file(folder.key(student.id), kKeySegment);
  TextReader sheet_file(sheet_path, kSheetSegment);
  TextWriter protocol(folder.protocol(student.id), kProtocolSegment);
  key_file.Open();
  sheet_file.Open();
  protocol.Create();

  RecordingSource key(key_file);
  RecordingSource sheet(sheet_file);
  int pairs = 0;
  int first_shifted_line = 0;
  bool key_results_ended = false;
  auto on_pair = [&](const std::string& key_line, const std::string& sheet_line, const std::string& protocol_line) {
    if (pairs++ == 0) {
      for (const std::string& line : key.head()) grade.lines.push_back(JudgedLine::Head(line));
    }
    bool key_marker = ContainsMarkerProbe(key_line);
    bool sheet_marker = ContainsMarkerProbe(sheet_line);
    key_results_ended = key_marker;
    if (first_shifted_line == 0 && (key_marker != sheet_marker || LineLabel(key_line) != LineLabel(sheet_line)))
      first_shifted_line = sheet.lines_read();
    JudgedLine judged = JudgedLine::Head(protocol_line);
    if (!key_marker) {
      judged.is_result = true;
      judged.accepted = WasAccepted(key_line, sheet_line, protocol_line);
      judged.explanation = ExplainResult(key_line, sheet_line, judged.accepted);
      ++grade.total;
      if (judged.accepted) {
        ++grade.accepted;
      } else {
        grade.wrong_labels.push_back(judged.explanation.label);
      }
    }
    grade.lines.push_back(std::move(judged));
  };
  WriteProtocol(key, sheet, protocol, on_pair);
  if (pairs == 0) {
    for (const std::string& line : key.head()) grade.lines.push_back(JudgedLine::Head(line));
  }

  // The key's results that no line of the sheet met.
  int not_judged = 0;
  if (key.marker_seen()) {
    while (!key_results_ended && !key_file.AtEnd()) {
      std::string key_line = key_file.ReadLine();
      if (ContainsMarkerProbe(key_line)) break;
      JudgedLine judged;
      judged.is_result = true;
      judged.accepted = false;
      judged.explanation = ExplainResult(key_line, "", false);
      judged.explanation.reason = kNotJudged;
      grade.wrong_labels.push_back(judged.explanation.label);
      grade.lines.push_back(std::move(judged));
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
