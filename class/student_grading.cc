#include "class/student_grading.h"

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

// A line source that counts its lines and keeps the last lines up to its
// first marker line: the key's head, the end of the sheet's head.
class RecordingSource {
 public:
  RecordingSource(TextReader& reader, HeadLines& head) : reader_(reader), head_(head) { head_.Clear(); }

  bool AtEnd() { return reader_.AtEnd(); }
  void ReadLine(std::string& line) {
    reader_.ReadLine(line);
    ++lines_read_;
    if (!marker_seen_) {
      head_.Add(line);
      marker_seen_ = ContainsMarkerProbe(line);
    }
  }

  int lines_read() const { return lines_read_; }
  bool marker_seen() const { return marker_seen_; }
  const HeadLines& head() const { return head_; }

 private:
  TextReader& reader_;
  HeadLines& head_;
  int lines_read_ = 0;
  bool marker_seen_ = false;
};

// True when the sheet's lines in front of its marker end with the key's head:
// the same variant and the same given values.
bool SameGivenValues(const HeadLines& key_head, const HeadLines& sheet_head) {
  if (sheet_head.size() < key_head.size()) return false;
  const std::size_t offset = sheet_head.size() - key_head.size();
  for (std::size_t i = 0; i < key_head.size(); ++i)
    if (key_head[i] != sheet_head[offset + i]) return false;
  return true;
}

}  // namespace

void HeadLines::Add(const std::string& line) {
  lines_[next_].assign(line);
  next_ = (next_ + 1) % kKept;
  if (size_ < kKept) ++size_;
}

std::optional<StudentGrade> StudentGrader::Grade(const ClassFolder& folder, const Student& student,
                                                 const std::string& sheet_path) {
  StudentGrade grade;
  TextReader key_file(folder.key(student.id), kKeySegment);
  TextReader sheet_file(sheet_path, kSheetSegment);
  TextWriter protocol(folder.protocol(student.id), kProtocolSegment);
  key_file.Open();
  sheet_file.OpenRegularFile();  // the matching of the sheets found it a regular file
  if (!protocol.CreateUnlessLink()) return std::nullopt;
  LineSink& report = report_;
  BeginReportSection(report, student);

  RecordingSource key(key_file, key_head_);
  RecordingSource sheet(sheet_file, sheet_head_);
  int pairs = 0;
  int first_shifted_line = 0;
  bool key_results_ended = false;
  auto write_key_head = [&] {
    for (std::size_t i = 0; i < key.head().size(); ++i) WriteReportLine(report, key.head()[i]);
  };
  auto on_pair = [&](const JudgedPair& pair) {
    const std::string& key_line = pair.key_line;
    const std::string& sheet_line = pair.sheet_line;
    if (pairs++ == 0) write_key_head();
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
    WriteResultRow(results_, student.id, why, pair.accepted, row_);
    ++grade.total;
    if (pair.accepted) {
      ++grade.accepted;
      WriteReportLine(report, pair.protocol_line);
    } else {
      grade.wrong_labels.emplace_back(why.label);
      WriteMarkedReportLine(report, pair.protocol_line, why);
    }
  };
  WriteProtocol(key, sheet, protocol, on_pair);
  if (pairs == 0) write_key_head();

  // The key's results that no line of the sheet met.
  int not_judged = 0;
  if (key.marker_seen()) {
    while (!key_results_ended && !key_file.AtEnd()) {
      key_file.ReadLine(line_);
      if (ContainsMarkerProbe(line_)) break;
      ResultExplanation why = ExplainResult(line_, "", false);
      why.reason = kNotJudged;
      WriteResultRow(results_, student.id, why, false, row_);
      WriteMarkedReportLine(report, "", why);
      grade.wrong_labels.emplace_back(why.label);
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
