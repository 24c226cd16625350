#include "web/class_access.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "class/csv.h"
#include "class/student_grading.h"
#include "class/student_id.h"
#include "common/line_sink.h"
#include "common/own_program.h"
#include "common/platform.h"
#include "common/text_file.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

constexpr std::size_t kLargestFile = 16 << 20;
// An answer longer than this is no number a sheet asks for.
constexpr std::size_t kLongestAnswer = 40;
constexpr std::string_view kMarker = "+++++++++++++";
constexpr std::string_view kBlankField = "          ";
// More kept sheets than any student sends; the count stops there.
constexpr int kMostKept = 100000;

class CollectedLines final : public LineSink {
 public:
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The bytes of the regular file `path`; the host's error, else 0.
int ReadWhole(const std::string& path, std::string* bytes) {
  HostFile file = kNoFile;
  if (StatusOfPath(path).kind != PathKind::kRegular) return ENOENT;
  if (int error = OpenFileForReadingRefusingLink(path, &file)) {
    if (file != kNoFile) CloseFile(file);
    return error;
  }
  bytes->clear();
  char buffer[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (int error = ReadFromFile(file, buffer, sizeof buffer, &got)) {
      CloseFile(file);
      return error;
    }
    if (got == 0) break;
    bytes->append(buffer, got);
    if (bytes->size() > kLargestFile) {
      CloseFile(file);
      return EFBIG;
    }
  }
  return CloseFile(file);
}

std::string Problem(int error) { return HostErrorText(error); }

std::string ArrivalTime(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return {};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
  // The C library's one broken-down time, taken under a lock.
  static std::mutex local_time;
  std::lock_guard lock(local_time);
  const std::tm* parts = std::localtime(&seconds);
  if (parts == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", parts);
  return text;
}

}  // namespace

std::vector<FormRow> FormRows(ProblemVariant variant) {
  std::vector<FormRow> rows;
  for (const LineRow& row : LineTableFor(variant).output_rows)
    if (!row.is_free_text) rows.push_back({std::string(row.label), std::string(row.unit)});
  return rows;
}

FilledSheet FillSheet(std::string_view sheet, ProblemVariant variant, const std::vector<std::string>& answers) {
  const std::vector<FormRow> rows = FormRows(variant);
  if (answers.size() != rows.size()) return {{}, "the form does not fit the sheet; open it again"};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::string& answer = answers[i];
    const std::string where = rows[i].label + ": ";
    if (answer.size() > kLongestAnswer) return {{}, where + "the answer is too long"};
    if (answer.find(kMarker) != std::string::npos) return {{}, where + "an answer cannot hold 13 plus signs"};
    for (char c : answer)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return {{}, where + "an answer cannot hold a line end or a control character"};
  }
  // The sheet's result lines follow its marker line in the rows' order.
  FilledSheet filled;
  std::size_t next = 0;
  bool in_results = false;
  while (!sheet.empty()) {
    std::size_t end = sheet.find('\n');
    std::string_view line = sheet.substr(0, end == std::string_view::npos ? sheet.size() : end + 1);
    sheet.remove_prefix(line.size());
    std::string_view text = line;
    std::string_view ending;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    ending = line.substr(text.size());
    if (in_results && next < rows.size()) {
      const std::string blank = " " + rows[next].label + "=" + std::string(kBlankField) + " " + rows[next].unit;
      if (text == blank) {
        std::string answer = answers[next];
        // Typed over the blanks: a short answer keeps the rest of them.
        if (answer.size() < kBlankField.size()) answer.resize(kBlankField.size(), ' ');
        filled.bytes += " " + rows[next].label + "=" + answer + " " + rows[next].unit;
        filled.bytes += ending;
        ++next;
        continue;
      }
    }
    if (text.find(kMarker) != std::string_view::npos) in_results = true;
    filled.bytes += line;
  }
  if (next != rows.size()) return {{}, "the sheet in the class folder lacks the line of " + rows[next].label};
  return filled;
}

std::vector<Student> ClassAccess::Students() {
  std::shared_lock lock(lock_);
  return ReadClassRecord(folder_);
}

std::optional<Student> ClassAccess::StudentById(std::string_view id) {
  for (Student& student : Students())
    if (student.id == id) return student;
  return std::nullopt;
}

std::optional<Student> ClassAccess::StudentForSignIn(std::string_view id_or_name) {
  const std::string folded = IdFolding(id_or_name);
  std::vector<Student> students = Students();
  for (Student& student : students)
    if (IdFolding(student.id) == folded) return student;
  std::optional<Student> named;
  for (Student& student : students) {
    if (IdFolding(student.name) != folded) continue;
    if (named) return std::nullopt;  // two of that name: the id tells them apart
    named = student;
  }
  return named;
}

std::optional<std::string> ClassAccess::SheetText(const Student& student, std::string* error) {
  std::string bytes;
  // The print copy is the sheet as handed out, whatever the student's folder holds now.
  if (int failed = ReadWhole(folder_.print_copy(student.id), &bytes)) {
    *error = Problem(failed);
    return std::nullopt;
  }
  return bytes;
}

std::string ClassAccess::KeptName(const Student& student, int number) const {
  return std::filesystem::path(folder_.kept_sheet(student.id, number)).filename().string();
}

int ClassAccess::KeptCountUnlocked(const Student& student) {
  int number = 0;
  while (number < kMostKept && StatusOfPath(folder_.kept_sheet(student.id, number + 1)).kind != PathKind::kMissing)
    ++number;
  return number;
}

std::mutex& ClassAccess::StudentLock(const Student& student) {
  return student_locks_[std::hash<std::string>{}(student.id) % student_locks_.size()];
}

int ClassAccess::KeptCount(const Student& student) {
  std::shared_lock lock(lock_);
  std::lock_guard his(StudentLock(student));
  return KeptCountUnlocked(student);
}

std::string ClassAccess::LastArrival(const Student& student) {
  const int kept = KeptCount(student);
  return kept > 0 ? ArrivalTime(folder_.kept_sheet(student.id, kept)) : std::string();
}

bool ClassAccess::Submit(const Student& student, std::string_view sheet, Attempt* attempt, std::string* error) {
  std::shared_lock lock(lock_);
  std::lock_guard his(StudentLock(student));
  std::error_code made;
  {
    // Made once, by whichever student comes first.
    static std::mutex making;
    std::lock_guard first(making);
    std::filesystem::create_directory(folder_.returned(), made);
  }
  int failed = StatusOfPath(folder_.returned()).kind == PathKind::kFolder ? 0 : ENOTDIR;
  const int number = KeptCountUnlocked(student) + 1;
  const std::string kept = folder_.kept_sheet(student.id, number);
  // Written beside its place and renamed in once on the disk, so that no
  // reader ever sees half of it.
  const std::string part = folder_.returned() + "/.web-" + std::to_string(number) + "-" + KeptName(student, number);
  HostFile file = kNoFile;
  if (failed == 0) failed = CreateFileRefusingLink(part, &file);
  if (failed == 0) failed = WriteToFile(file, sheet.data(), sheet.size());
  if (failed == 0) failed = FlushFileToDisk(file);
  if (file != kNoFile) {
    const int closed = CloseFile(file);
    if (failed == 0) failed = closed;
  }
  if (failed == 0) failed = RenameFileOver(part, kept);
  if (failed != 0) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    *error = Problem(failed);
    return false;
  }
  *attempt = GradeKept(student, number);
  return true;
}

Attempt ClassAccess::GradeKept(const Student& student, int number) {
  Attempt attempt;
  attempt.number = number;
  const std::string path = folder_.kept_sheet(student.id, number);
  attempt.arrived = ArrivalTime(path);
  CollectedLines results;
  CollectedLines report;
  StudentGrader grader(results, report);
  const StudentGrade grade = grader.Grade(folder_, student, path);
  if (!grade.left_out.empty()) {
    attempt.left_out = grade.left_out;
    return attempt;
  }
  attempt.judged = true;
  attempt.accepted = grade.accepted;
  attempt.total = grade.total;
  // The rows of results.csv: id, label, key value, student text, value
  // read, deviation, accepted, reason. Only the label, the verdict and the
  // reason reach the student.
  for (const std::string& line : results.lines) {
    CsvParse row = ParseCsv(line, ',');
    if (row.records.empty() || row.records.front().fields.size() < 8) continue;
    const std::vector<std::string>& cells = row.records.front().fields;
    attempt.marks.push_back({cells[1], cells[6] == "yes", cells[6] == "yes" ? std::string() : cells[7]});
  }
  return attempt;
}

std::vector<Attempt> ClassAccess::Attempts(const Student& student) {
  std::shared_lock lock(lock_);
  std::lock_guard his(StudentLock(student));
  std::vector<Attempt> attempts;
  const int count = KeptCountUnlocked(student);
  // The newest last, so that the protocol left is the newest's, as grade leaves it.
  for (int number = 1; number <= count; ++number) attempts.push_back(GradeKept(student, number));
  return attempts;
}

bool ClassAccess::GradeClass(std::string* error) {
  std::unique_lock lock(lock_);
  int exit_code = 0;
  if (int failed = RunOwnProgram({"grade", folder_.root()}, &exit_code)) {
    *error = "cannot start the grading: " + HostErrorText(failed);
    return false;
  }
  // 1: graded, some students left out (the report names them).
  if (exit_code != 0 && exit_code != 1) {
    *error = "the grading failed with exit code " + std::to_string(exit_code) + " (the server's log tells why)";
    return false;
  }
  return true;
}

std::optional<std::string> ClassAccess::ClassFile(const std::string& path, std::string* error) {
  std::shared_lock lock(lock_);
  std::string bytes;
  if (int failed = ReadWhole(path, &bytes)) {
    *error = Problem(failed);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace zorbi
