#include "class/student_grading.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "checker/checker_files.h"
#include "checker/line_value.h"
#include "checker/protocol_walk.h"
#include "class/file_bytes.h"
#include "class/grade_report.h"
#include "class/utf8_text.h"
#include "common/text_file.h"
#include "common/trimmed_text.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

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

// A line without blanks at its ends and without the byte order mark that an
// editor may have put in front of the first.
std::string_view Bare(std::string_view line) {
  return TrimmedText(WithoutByteOrderMark(line));
}

// True when a line of the sheet gives what the key's line gives: the same
// label and the same number, however an editor wrote it (blanks added or
// dropped, e for E); a line without "=" alike but for the blanks at its ends.
bool SameGivenLine(std::string_view key_line, std::string_view sheet_line) {
  // Most sheets keep the key's head as it was handed out.
  if (key_line == sheet_line) return true;
  const std::size_t key_equals = key_line.find('=');
  const std::size_t sheet_equals = sheet_line.find('=');
  if (key_equals == std::string_view::npos || sheet_equals == std::string_view::npos)
    return Bare(key_line) == Bare(sheet_line);
  if (Bare(key_line.substr(0, key_equals)) != Bare(sheet_line.substr(0, sheet_equals))) return false;
  const LineReading key = read_line_value(key_line);
  const LineReading sheet = read_line_value(sheet_line);
  if (key.number_read && sheet.number_read) return key.value == sheet.value;
  return key.number_read == sheet.number_read &&
         Bare(key_line.substr(key_equals + 1)) == Bare(sheet_line.substr(sheet_equals + 1));
}

// True when the two lines have the same label (LineLabel); most lines of a
// sheet begin as the key's do, up to their "=".
bool SameLabel(std::string_view key_line, std::string_view sheet_line) {
  const std::size_t equals = key_line.find('=');
  if (equals != std::string_view::npos && sheet_line.starts_with(key_line.substr(0, equals + 1))) return true;
  return LineLabel(key_line) == LineLabel(sheet_line);
}

// True when the sheet's lines in front of its marker end with the key's head:
// the same variant and the same given values.
bool SameGivenValues(const HeadLines& key_head, const HeadLines& sheet_head) {
  if (sheet_head.size() < key_head.size()) return false;
  const std::size_t offset = sheet_head.size() - key_head.size();
  for (std::size_t i = 0; i < key_head.size(); ++i)
    if (!SameGivenLine(key_head[i], sheet_head[offset + i])) return false;
  return true;
}

// Opens a file of the student's for reading; why it cannot be used, else empty.
std::string OpenStudentFile(TextReader& reader, HostFolder folder, const std::string& name, const std::string& path,
                            const OwnFiles& own) {
  FileIdentity identity;
  if (int error = reader.TryOpenRegular(folder, name, &identity)) return path + ": " + UnusableFileText(error);
  if (!own.Which(identity).empty()) return path + ": " + own.Refusal(identity);
  return {};
}

// What went wrong beside the answers, from how the walk went.
void AddNotes(StudentGrade& grade, int pairs, bool same_given_values, int first_shifted_line, int not_judged,
              const PageWords& words) {
  if (pairs == 0) {
    grade.notes.emplace_back(words.note_no_results);
  } else if (!same_given_values) {
    grade.notes.emplace_back(words.note_other_assignment);
  }
  if (first_shifted_line != 0)
    grade.notes.push_back(Filled(words.note_labels_shift, {std::to_string(first_shifted_line)}));
  if (not_judged != 0 && pairs != 0) grade.notes.push_back(Filled(words.note_not_judged, {std::to_string(not_judged)}));
}

// As many results as the longest key has: room taken once for any sheet.
std::size_t ResultsOfTheLongestKey() {
  static const std::size_t most = std::max({LineTableFor(ProblemVariant::kVoltage).output_rows.size(),
                                            LineTableFor(ProblemVariant::kInterfaceField).output_rows.size(),
                                            LineTableFor(ProblemVariant::kPotentialAtRe).output_rows.size()});
  return most;
}

}  // namespace

void HeadLines::Add(const std::string& line) {
  lines_[next_].assign(line);
  next_ = (next_ + 1) % kKept;
  if (size_ < kKept) ++size_;
}

StudentGrade StudentGrader::Grade(const ClassFolder& folder, HostFolder student_folder, const Student& student,
                                  const SheetPlace& sheet_place, const std::string& protocol_name,
                                  const OwnFiles& own) {
  StudentGrade grade;
  // Nothing in the student's folder is opened through a link, and none of
  // the class's own files: a key that is the record would copy every
  // password into the protocol and the report.
  const std::string key_path = folder.key(student.id);
  TextReader key_file(key_path, kKeySegment);
  TextReader sheet_file(sheet_place.path, kSheetSegment);
  TextWriter protocol(folder.student(student.id) + "/" + protocol_name, kProtocolSegment);
  grade.left_out = OpenStudentFile(key_file, student_folder, kKeyFileName, key_path, own);
  if (grade.left_out.empty() && (sheet_place.bytes == nullptr || !sheet_file.OpenBytes(*sheet_place.bytes)))
    grade.left_out = OpenStudentFile(sheet_file, sheet_place.folder, sheet_place.name, sheet_place.path, own);
  if (!grade.left_out.empty()) return grade;
  if (int error = protocol.TryCreateNew(student_folder, protocol_name)) {
    grade.left_out = folder.protocol(student.id) + ": " + UnusableFileText(error);
    return grade;
  }
  LineSink& report = report_;
  BeginReportSection(report, student, report_line_);
  grade.results.reserve(ResultsOfTheLongestKey());

  RecordingSource key(key_file, key_head_);
  RecordingSource sheet(sheet_file, sheet_head_);
  int pairs = 0;
  int first_shifted_line = 0;
  bool key_results_ended = false;
  auto write_key_head = [&] {
    for (std::size_t i = 0; i < key.head().size(); ++i) WriteReportLine(report, key.head()[i], report_line_);
  };
  auto on_pair = [&](const JudgedPair& pair) {
    const std::string& key_line = pair.key_line;
    const std::string& sheet_line = pair.sheet_line;
    if (pairs++ == 0) write_key_head();
    bool key_marker = ContainsMarkerProbe(key_line);
    bool sheet_marker = ContainsMarkerProbe(sheet_line);
    key_results_ended = key_marker;
    if (first_shifted_line == 0 && (key_marker != sheet_marker || !SameLabel(key_line, sheet_line)))
      first_shifted_line = sheet.lines_read();
    if (key_marker) {
      WriteReportLine(report, pair.protocol_line, report_line_);
      return;
    }
    ResultExplanation why = ExplainResult(key_line, sheet_line, pair.key, pair.sheet, pair.accepted, *words_);
    WriteResultRow(results_, student.id, why, pair.accepted, row_, *words_, format_);
    ++grade.total;
    if (pair.accepted) {
      ++grade.accepted;
      WriteReportLine(report, pair.protocol_line, report_line_, why.reason);
    } else {
      grade.wrong_labels.emplace_back(why.label);
      WriteMarkedReportLine(report, pair.protocol_line, why, *words_, report_line_);
    }
    // Its reason is told everywhere else by now.
    grade.results.push_back(
        {std::string(why.label), std::string(why.student_text), pair.accepted, std::move(why.reason)});
  };
  WriteProtocol(key, sheet, protocol, on_pair);
  if (pairs == 0) write_key_head();

  const int not_judged = key.marker_seen() && !key_results_ended ? WriteResultsNotJudged(key_file, student, grade) : 0;
  sheet_file.Close();
  key_file.Close();
  protocol.Close();
  AddNotes(grade, pairs, pairs != 0 && SameGivenValues(key.head(), sheet.head()), first_shifted_line, not_judged, *words_);
  return grade;
}

int StudentGrader::WriteResultsNotJudged(TextReader& key_file, const Student& student, StudentGrade& grade) {
  int not_judged = 0;
  while (!key_file.AtEnd()) {
    key_file.ReadLine(line_);
    if (ContainsMarkerProbe(line_)) break;
    ResultExplanation why = ExplainNotJudged(line_, *words_);
    WriteResultRow(results_, student.id, why, false, row_, *words_, format_);
    WriteMarkedReportLine(report_, "", why, *words_, report_line_);
    grade.results.push_back({std::string(why.label), {}, false, std::move(why.reason)});
    grade.wrong_labels.emplace_back(why.label);
    ++grade.total;
    ++not_judged;
  }
  return not_judged;
}

}  // namespace zorbi
